// Air data system and standby instruments.
//
// Owns ADS_Adc1Words and ADS_RadioAltitude, written only by this module.
#pragma once

#include <array>
#include <cstdint>

#include "core/units.h"

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t ADS_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Sets the air-data altitudes to their start values.
void ADS_InitAltitudes();

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void ADS_SaveState(PanelStateFile& file);
void ADS_LoadState(PanelStateFile& file);

// One side's air-data record: 13 words, kNoValue while the side computes nothing.
struct AdcWords {
  int32_t Altitude;       // ft, baro-corrected (pressure altitude with STD set)
  int32_t Ias;            // tenths of a knot
  int32_t Mach;           // thousandths
  int32_t SpeedTrend;     // thousandths of a knot per second
  int32_t Tas;            // tenths of a knot
  int32_t VerticalSpeed;  // ft/min
  int32_t StaticTemp;     // deg C as the host gives it
  int32_t Vmax;           // kt
  int32_t Vs;             // kt
  int32_t Vls;            // kt
  int32_t GreenDot;       // kt
  int32_t TakeoffSpeed;   // kt, -1 when none
  int32_t Vmin;           // kt
};
inline constexpr AdcWords kAdcNoValue = {kNoValue, kNoValue, kNoValue, kNoValue, kNoValue, kNoValue, kNoValue,
                                         kNoValue, kNoValue, kNoValue, kNoValue, kNoValue, kNoValue};

// The two air-data records, side 1 (captain) first. Not simulated yet: no side computes.
extern std::array<AdcWords, 2> ADS_Adc1Words;
// Radio altitude per altimeter, ft (0 to 2500). Not simulated yet: kNoValue.
extern std::array<int32_t, 2> ADS_RadioAltitude;
