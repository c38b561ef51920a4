// Transponder and TCAS control panel, and the traffic computer's words the displays read.
//
// Owns XPNDR_TcasMode and the TCAS_* words, written only by this module and the traffic
// evaluation (neither simulated yet: the words keep their no-value start values; tests set them).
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
