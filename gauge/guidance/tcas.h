// Traffic computation (TCAS): the nearby aircraft from the host's traffic information, their
// threat classes, the resolution advisory's sense and strength, and what the navigation display
// and the PFD draw of them.
//
// Owns the TCAS_* words below, written only by this module (tcas.cpp): the cycle the transponder
// runs (TCAS_Update), the transponder's mode and range (TCAS_SetMode), its self-test pattern
// (TCAS_ShowTestPattern, TCAS_EndTestPattern) and its resets (TCAS_ClearCounts); the navigation
// display clears TCAS_MapRequest through TCAS_ClearMapRequest, the PFD TCAS_GuidanceUpdated
// through TCAS_ClearGuidanceUpdated.
//
// Some words of other chapters go by a second name; the name used in code is on the left:
//
//   TCAS_Traffic.Symbols            TCAS_DisplayTraffic
//   TCAS_Traffic.Lists, its counts  TCAS_OtherList .. TCAS_RaList, TCAS_OtherCount ..
//                                   TCAS_RaDisplayCount
//   TCAS_VsBands, TCAS_PitchLimits  TCAS_RaBand (its first four and its last two floats)
//   TCAS_MapRequest                 TCAS_NdRedraw
//   TCAS_GuidanceUpdated            TCAS_PfdRedraw
//
// TCAS_TaCount and TCAS_RaCount count the list entries in the TA and RA class as the evaluation
// moves them; the display lists count themselves (TcasTraffic.TaCount, .RaCount) as the last
// publication built them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// ---------------------------------------------------------------------------------------------
// What the displays read
// ---------------------------------------------------------------------------------------------

// Traffic entries in the TA and RA class; non-zero RA shows "TRAFFIC" on the PFD.
extern int32_t TCAS_TaCount;
extern int32_t TCAS_RaCount;

// The pitch limits of a resolution advisory, degrees, below and above; kTcasNoPitchLimit or
// more means none. TCAS_GuidanceUpdated is 1 once the evaluation wrote them and the bands.
inline constexpr float kTcasNoPitchLimit = 100.0f;
extern std::array<float, 2> TCAS_PitchLimits;
extern int32_t TCAS_GuidanceUpdated;
// The PFD's acknowledgement of drawn guidance: TCAS_GuidanceUpdated back to 0.
void TCAS_ClearGuidanceUpdated();
// The vertical-speed bands of a resolution advisory, in the PFD's world y units: the start of
// the lower red band (shown while below 52), the end of the upper red band (shown while above
// 19) and the two ends of the green band.
enum TcasVsBand : int {
  TCAS_BAND_LOWER_RED = 0,
  TCAS_BAND_UPPER_RED = 1,
  TCAS_BAND_GREEN_FIRST = 2,
  TCAS_BAND_GREEN_SECOND = 3,
  TCAS_BAND_COUNT = 4,
};
inline constexpr float kTcasNoLowerBand = 52.0f;
inline constexpr float kTcasNoUpperBand = 19.0f;
extern std::array<float, TCAS_BAND_COUNT> TCAS_VsBands;

// The display block: one symbol record per shown aircraft and four lists of record numbers by
// threat class, each with its count.
inline constexpr int kTcasSymbolCount = 128;
inline constexpr int kTcasTagUnits = 4;
struct TcasSymbol {
  float North = 0.0f;  // target latitude minus own latitude, degrees
  float East = 0.0f;   // (target longitude minus own longitude) x cos(own latitude), degrees
  int16_t Trend = 0;   // 1 climbing, -1 descending (500 ft/min or more), 0 level
  std::array<char16_t, kTcasTagUnits> Tag{};  // "+05", "-03": zero-terminated
};
enum TcasClass : int { TCAS_CLASS_OTHER = 0, TCAS_CLASS_PROXIMATE, TCAS_CLASS_TA, TCAS_CLASS_RA, TCAS_CLASS_COUNT };
struct TcasTraffic {
  std::array<TcasSymbol, kTcasSymbolCount> Symbols{};
  std::array<std::array<int32_t, kTcasSymbolCount>, TCAS_CLASS_COUNT> Lists{};
  int32_t OtherCount = 0;
  int32_t ProximateCount = 0;
  int32_t TaCount = 0;
  int32_t RaCount = 0;
};
extern TcasTraffic TCAS_Traffic;
// Set to 1 after each rebuild of the lists; the navigation display repaints and clears it.
extern int32_t TCAS_MapRequest;
// The navigation display's acknowledgement of a drawn rebuild: TCAS_MapRequest back to 0.
void TCAS_ClearMapRequest();
// The number of records in class `cls`'s display list, within 0 and kTcasSymbolCount.
int32_t TCAS_ListCount(int cls);

// ---------------------------------------------------------------------------------------------
// The traffic list
// ---------------------------------------------------------------------------------------------

inline constexpr int kTcasNameBytes = 24;
enum TcasState : int32_t {
  TCAS_STATE_NEW = -1,  // rates not known yet
  TCAS_STATE_HIDDEN = 0,
  TCAS_STATE_OTHER = 1,
  TCAS_STATE_PROXIMATE = 2,
  TCAS_STATE_TA = 3,
  TCAS_STATE_RA = 4,
};
// One aircraft; the same record describes the own aircraft (TCAS_Own).
struct TcasTrafficObject {
  uint32_t ObjectId = 0;                  // the host's id (0 for the own aircraft)
  std::array<char, kTcasNameBytes> Name{};  // zero-terminated
  double Lat = 0.0, Lon = 0.0;            // degrees
  double Altitude = 0.0;                  // ft, true
  double RangeSq = 0.0;                   // (dlon x cos own lat)^2 + dlat^2, square degrees
  int32_t State = TCAS_STATE_NEW;
  int32_t RaTargetVs = 0;                 // ft/min
  int32_t RaOwnVs = 0;                    // ft/min, the own when the RA was chosen
  double DLon = 0.0, DLat = 0.0;          // degrees per scan
  int32_t VerticalSpeed = 0;              // ft/min
  double Closure = 0.0;                   // previous RangeSq - new (positive while closing)
  double TimeToCpa = 0.0;                 // scans; negative when not converging
  int32_t AltFlag = 0;
};
inline constexpr int kTcasListSlots = 144;
inline constexpr int kTcasListMax = 95;
inline constexpr int kTcasQueryMax = 96;
extern std::array<TcasTrafficObject, kTcasListSlots> TCAS_TrafficList;
extern int32_t TCAS_TrafficCount;
extern TcasTrafficObject TCAS_Own;

// The cycle: 0 scan, 1 evaluate (16 updates), 2 publish.
extern int32_t TCAS_Phase;
extern int32_t TCAS_EvalIndex;
extern int32_t TCAS_EvalPerUpdate;
extern int32_t TCAS_EvalFrames;

// The resolution advisory's band: the centre of the green band and the allowed range (ft/min,
// kTcasOpenVs on an open side).
inline constexpr int32_t kTcasOpenVs = 100000;
extern int32_t TCAS_RaTargetVsBand;
extern int32_t TCAS_RaVsLow;
extern int32_t TCAS_RaVsHigh;

// The callsign typed on the CDU's link page (8-bit); objects of this name are not traffic.
extern std::array<char, kTcasNameBytes> TCAS_OwnCallsign;
// Exactly kTcasNameBytes characters between the CDU's wide text and TCAS_OwnCallsign.
void TCAS_OwnCallsignToAnsi(const char16_t* wide);
void TCAS_OwnCallsignToWide(char16_t* wide);

// ---------------------------------------------------------------------------------------------
// Routines
// ---------------------------------------------------------------------------------------------

// Obtains the host's traffic information and its variable and unit ids; the transponder's
// install calls it.
void TCAS_Install();
// The transponder's TCAS mode (0, 3 TA ONLY, 4 TA/RA) and vertical range selector (0 to 2).
void TCAS_SetMode(int8_t mode, int8_t range);
// One step of the 18-update cycle.
void TCAS_Update();
// Both display redraw requests.
void TCAS_RequestRedraw();
// The display lists' counts back to 0; with `threats` the advisory counters too, and the PFD's
// RA bands and pitch limits to none.
void TCAS_ClearCounts(bool threats);
// The self-test's picture of the bands and pitch targets, and its end.
void TCAS_ShowTestPattern();
void TCAS_EndTestPattern();
// Plays voice `code`: 0 traffic (sound 37), 1 to 13 the advisories (sounds 24 to 36).
void TCAS_PlayVoice(int32_t code);
// The vertical-speed scale of the PFD: ft/min to world y.
double TCAS_VsScale(double feetPerMinute);
