// Transponder and TCAS control panel, and the traffic computer's words the displays read.
//
// Owns the XPNDR_Tcas* words and the TCAS_* words, written only by this module and the traffic
// evaluation (neither simulated yet: the words keep their no-value start values; tests set them).
// The navigation display clears TCAS_MapRequest when it has drawn the rebuilt lists.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t XPNDR_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void XPNDR_SaveState(PanelStateFile& file);
void XPNDR_LoadState(PanelStateFile& file);

// One step of the selected transponder's mode machine; -1 requests the current mode.
// A step of the refresh after a saved state is loaded.
void XPNDR_Refresh(int32_t request);

// The TCAS display mode: 0 off, 1 to 3 operating, 4 failed.
extern int8_t XPNDR_TcasMode;
// Traffic records in the resolution-advisory class; non-zero shows "TRAFFIC" on the PFD.
extern int32_t TCAS_RaCount;
// The pitch limits of a resolution advisory, degrees, below and above; kTcasNoPitchLimit or more
// means none. TCAS_GuidanceUpdated is 1 while the evaluation writes them.
inline constexpr float kTcasNoPitchLimit = 100.0f;
extern std::array<float, 2> TCAS_PitchLimits;
extern int32_t TCAS_GuidanceUpdated;
// The vertical-speed bands of a resolution advisory, in the PFD's world y units: the start of
// the lower red band (shown while below 52), the end of the upper red band (shown while above
// 19) and the two ends of the green band. Not simulated yet: no band (tests set them).
enum TcasVsBand : int {
  TCAS_BAND_LOWER_RED = 0,
  TCAS_BAND_UPPER_RED = 1,
  TCAS_BAND_GREEN_FIRST = 2,
  TCAS_BAND_GREEN_SECOND = 3,
  TCAS_BAND_COUNT = 4,
};
inline constexpr float kTcasNoLowerBand = 52.0f;
inline constexpr float kTcasNoUpperBand = 19.0f;
inline std::array<float, TCAS_BAND_COUNT> TCAS_VsBands = {kTcasNoLowerBand, kTcasNoUpperBand, 35.0f, 35.0f};

// The transponder's TCAS test state of each panel side (5 or more while the test runs), the
// effective mode selector (3 or less: traffic advisories only) and the above/below selector
// (0 below, 1 normal, 2 above).
inline constexpr int kXpndrSides = 2;
inline constexpr int32_t kXpndrTcasTestRunning = 5;
extern std::array<int32_t, kXpndrSides> XPNDR_TcasTestState;
extern int8_t XPNDR_TcasEffectiveMode;
extern int32_t XPNDR_TcasAboveBelow;

// The traffic computer's display block: one symbol record per classified aircraft and four lists
// of record numbers by threat class. The other and proximate lists count themselves; the traffic
// advisories count in TCAS_TaCount and the resolution advisories in TCAS_RaCount.
inline constexpr int kTcasSymbolCount = 128;
inline constexpr int kTcasTagUnits = 4;
struct TcasSymbol {
  float North = 0.0f;  // target latitude minus own latitude, degrees
  float East = 0.0f;   // (target longitude minus own longitude) x cos(own latitude), degrees
  int16_t Trend = 0;   // above 0 climbing, below 0 descending
  std::array<char16_t, kTcasTagUnits> Tag{};  // "+05", "-03": zero-terminated when shorter
};
enum TcasClass : int { TCAS_CLASS_OTHER = 0, TCAS_CLASS_PROXIMATE, TCAS_CLASS_TA, TCAS_CLASS_RA, TCAS_CLASS_COUNT };
struct TcasTraffic {
  std::array<TcasSymbol, kTcasSymbolCount> Symbols{};
  std::array<std::array<int32_t, kTcasSymbolCount>, TCAS_CLASS_COUNT> Lists{};
  int32_t OtherCount = 0;
  int32_t ProximateCount = 0;
};
extern TcasTraffic TCAS_Traffic;
extern int32_t TCAS_TaCount;
// Set to 1 after each rebuild of the lists; the navigation display repaints and clears it.
extern int32_t TCAS_MapRequest;
// The navigation display's acknowledgement of a drawn rebuild: TCAS_MapRequest back to 0.
void TCAS_ClearMapRequest();
// The number of records in class `cls`'s list, within 0 and kTcasSymbolCount.
int32_t TCAS_ListCount(int cls);
