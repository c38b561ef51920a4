// Air data system and standby instruments: the two air-data records, pressure, density and radio
// altitude with the decision-height pulse, the speed limits, the standby horizon, airspeed and
// altimeter, the magnetic compass, the aircraft position, and the step of the IRS records.
//
// Owns the ADS_* words, each written only by this module's routines: its update, its handlers,
// ADS_InitAltitudes at module start and the saved state reading its block. The baro settings and
// STD flags it reads are the baro module's (guidance/baro.h); they travel in this block.
//
// Some words and types of other chapters go by a second name; the name used in code is on the
// left:
//
//   AirDataRecord                AirDataRecord
//   ADS_AirData                  ADS_Adc1Words, each record AdcWords (side 1 first, side 2
//                                right after it)
//   ADS_AirData[0].Altitude      ADS_Adc1Altitude
//   ADS_AirData[0].Ias           ADS_Adc1Speed
//   ADS_MinimumsPulse            ADS_DhReached
//   ADS_RadioAltOffset           ADS_HeightOffset
//   ADS_AirData[s].SpeedTrend    the speed trend, in thousandths of a knot per second
//   ADS_AirData[s].TakeoffSpeed  the take-off safety speed while flaps are out in a take-off or
//                                go-around vertical mode, else -1
//   IRS_SideWords[s][IRS_BANK]   the bank angle in tenths of a degree
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// ---------------------------------------------------------------------------------------------
// Air-data records
// ---------------------------------------------------------------------------------------------

// One side's air data: 13 signed words; kNoValue where the side computes none.
struct AirDataRecord {
  int32_t Altitude;       // ft, baro-corrected (pressure altitude while STD is set)
  int32_t Ias;            // tenths of a knot, at least 300
  int32_t Mach;           // thousandths
  int32_t SpeedTrend;     // thousandths of a knot per second, -3000 to 3000
  int32_t Tas;            // tenths of a knot
  int32_t VerticalSpeed;  // ft/min
  int32_t StaticTemp;     // host token 349 as read (deg C)
  int32_t Vmax;           // kt, 320 when no limit is computed
  int32_t Vs;             // kt, 1-g stall speed for the flaps and weight
  int32_t Vls;            // kt, lowest selectable speed
  int32_t GreenDot;       // kt, best clean speed for altitude and weight
  int32_t TakeoffSpeed;   // kt, see above
  int32_t Vmin;           // kt, equal to Vls
};
static_assert(sizeof(AirDataRecord) == 52);

inline constexpr int kAirDataSides = 2;
// Side 1 (index 0) from the captain's instruments, side 2 the first officer's.
extern std::array<AirDataRecord, kAirDataSides> ADS_AirData;

// Vmax when no limit is computed, kt.
inline constexpr int32_t kVmaxNoLimit = 320;

// ---------------------------------------------------------------------------------------------
// Altitudes, pressure and radio altitude
// ---------------------------------------------------------------------------------------------

inline constexpr int32_t kRadioAltitudeMax = 2500;  // ft
inline constexpr int32_t kMinimumsPulseMeasurements = 13;
inline constexpr int32_t kRadioAltPhaseLast = 3;

extern std::array<int32_t, kAirDataSides> ADS_RadioAltitude;    // ft 0..2500, kNoValue unpowered
extern int32_t ADS_RadioHeight;                                 // ft, side 1, before the limit
extern std::array<int32_t, kAirDataSides> ADS_MinimumsPulse;    // 1 while the DH pulse lasts
extern std::array<int32_t, kAirDataSides> ADS_MinimumsArmed;    // 1 once above 700 ft
extern std::array<int32_t, kAirDataSides> ADS_MinimumsCounter;  // measurements of pulse left
extern int32_t ADS_RadioAltPhase;                               // 0 side 1, 1 side 2, 3 a pause
extern double ADS_HeightAboveGround;                            // ft
extern int32_t ADS_RadioAltOffset;                              // ft, 8 at load, -9 from install
extern int32_t ADS_PressureAltitude;                            // ft
extern int32_t ADS_DensityAltitude;                             // ft, kNoValue without a temperature
extern double ADS_StaticPressure;                               // hPa, 1023.25 at load
extern double ADS_QnhDelta;                                     // hPa
extern double ADS_HostBaro;                                     // hPa, the host's baro setting

extern int32_t ADS_StbyAltitude;        // ft
extern int32_t ADS_StbyAltitudeMetric;  // m

// ---------------------------------------------------------------------------------------------
// Aircraft position, FSUIPC values, compass, speeds
// ---------------------------------------------------------------------------------------------

extern int32_t ADS_AircraftLat;     // micro-degrees
extern int32_t ADS_AircraftLon;
extern int32_t ADS_GroundSpeedRaw;  // FSUIPC 0x02B4: m/s x 65536
extern int32_t ADS_TasRaw;          // FSUIPC 0x02B8: kt x 128
extern double ADS_MassSlugs;        // FSUIPC 0x30C8
extern int32_t ADS_CompassValue;    // degrees
extern int32_t ADS_CompassLightSwitch;
// The take-off safety speed (kt): the TAKEOFF page's FLP RETR entry, else the table speed for
// the weight; -1 while no limits are computed.
extern int32_t ADS_TakeoffSafetySpeed;
// Updates until the next ISDU display refresh (one in 19).
extern int32_t ADS_IsduDivider;

// ---------------------------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------------------------

// The module callback: install, update, kill and the refresh after a state load.
int32_t ADS_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Fills words 7 to 12 (Vmax to Vmin) of `record` for gross weight `grossWeightKg`, and
// ADS_TakeoffSafetySpeed. Called by the update for both sides and by the FMS pages.
void ADS_ComputeSpeedLimits(int32_t grossWeightKg, AirDataRecord& record);
// The gross weight (kg) the update computes the speed limits for, from the host's weight
// variable; for a page that recomputes them while the FMS knows no weight.
int32_t ADS_GrossWeightKg();

// Publishes the standby baro setting in hPa and inches of mercury.
void ADS_PublishBaroSetting();

// The ground track (radians, 0 to 2 pi) implied by a heading (degrees), the TAS (times 1280) and
// a wind (speed kt, direction degrees); 0 when an argument is not finite.
double ADS_RelativeBearing(double windSpeed, double headingDeg, double windDirectionDeg, double tasTimes1280);

// Sets the air-data altitudes to their start values. Called by the module start.
void ADS_InitAltitudes();


// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void ADS_SaveState(PanelStateFile& file);
void ADS_LoadState(PanelStateFile& file);
inline constexpr size_t kAdsBlockBytes = 512;

// ---------------------------------------------------------------------------------------------
// XML command handlers; each returns 1
// ---------------------------------------------------------------------------------------------

int32_t ADS_StbyAttitudeCage(MousePoint* point, uint32_t mouseFlags);  // 50
int32_t ADS_StbyBaroDown(MousePoint* point, uint32_t mouseFlags);      // 78
int32_t ADS_StbyBaroUp(MousePoint* point, uint32_t mouseFlags);        // 79
int32_t ADS_CompassLight(MousePoint* point, uint32_t mouseFlags);      // 410
