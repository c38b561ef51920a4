/*
 * Audio/voice recorder panel.
 *
 * Three push buttons with lights: audio L (lit from DC bus 1), audio R (lit from DC bus 1 or
 * AC) and the cockpit voice recorder, CVR. The CVR button is a ground test: while AC power is
 * on line a running engine (either host fuel valve token open, as the air-data module last
 * refreshed it) clears it; without AC its light is dark and the button keeps its state. The CVR
 * switch variable shows the button only after a saved state was loaded, or at the install.
 *
 * The block in the saved state (12 bytes): the three buttons, each 0 or 1.
 */
#include "guidance/avp.h"

#include <array>

#include "core/fs.h"
#include "core/log.h"
#include "core/state.h"
#include "systems/elec.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

int32_t AVP_AudioL = 0;
int32_t AVP_AudioR = 0;
int32_t AVP_Cvr = 0;

namespace {

constexpr const char* kModule = "AVP";

constexpr int32_t kTokenEngine1 = 130;
constexpr int32_t kTokenEngine2 = 165;

enum AvpVar : int {
  VAR_SW_AUDIO_L,
  VAR_SW_AUDIO_R,
  VAR_SW_CVR,
  VAR_LIGHT_AUDIO_L,
  VAR_LIGHT_AUDIO_R,
  VAR_LIGHT_CVR,
  VAR_COUNT
};
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "XML_AVP_Switch_AUDIO_L", "XML_AVP_Switch_AUDIO_R", "XML_AVP_Switch_CVR",
    "XML_AVP_Light_AUDIO_L",  "XML_AVP_Light_AUDIO_R",  "XML_AVP_Light_CVR",
};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

void Publish(int var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }

void PublishSwitches() {
  Publish(VAR_SW_AUDIO_L, AVP_AudioL);
  Publish(VAR_SW_AUDIO_R, AVP_AudioR);
  Publish(VAR_SW_CVR, AVP_Cvr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

namespace {

void AvpBlock(PanelStateFile& file) {
  STATE_CheckedField(file, AVP_AudioL, 0, 1, kModule, "audio L");
  STATE_CheckedField(file, AVP_AudioR, 0, 1, kModule, "audio R");
  STATE_CheckedField(file, AVP_Cvr, 0, 1, kModule, "CVR");
}

}  // namespace

void AVP_SaveState(PanelStateFile& file) { AvpBlock(file); }
void AVP_LoadState(PanelStateFile& file) { STATE_WholeBlock(file, AvpBlock, kModule); }

// ---------------------------------------------------------------------------------------------
// Logic
// ---------------------------------------------------------------------------------------------

namespace {

// A host token's value as last refreshed, without asking the host again; 0 without a record.
double LastRefreshed(int32_t tokenId) {
  const HostVarRecord* record = FS_HostVar(tokenId);
  return record != nullptr ? record->value : 0.0;
}

void OnUpdate() {
  Publish(VAR_LIGHT_AUDIO_L, ELEC_DcBus1Powered != 0 ? AVP_AudioL : 0);
  Publish(VAR_LIGHT_AUDIO_R, ELEC_Dc1OrAcPowered != 0 ? AVP_AudioR : 0);
  if (ELEC_AcPowerOnline == 0) {
    Publish(VAR_LIGHT_CVR, 0.0);
    return;
  }
  if (LastRefreshed(kTokenEngine1) != 0.0 || LastRefreshed(kTokenEngine2) != 0.0) AVP_Cvr = 0;
  Publish(VAR_LIGHT_CVR, AVP_Cvr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t AVP_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      LOG_Write("AVP install...");
      SYS_RegisterNamedVars(kVarNames, gVarIds);
      PublishSwitches();
      break;
    case PANEL_SERVICE_PRE_UPDATE: OnUpdate(); break;
    case PANEL_SERVICE_STATE_LOADED: PublishSwitches(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse-command handlers
// ---------------------------------------------------------------------------------------------

int32_t AVP_AudioLButton(MousePoint*, uint32_t) {
  SYS_Toggle(AVP_AudioL);
  Publish(VAR_SW_AUDIO_L, AVP_AudioL);
  return 1;
}

int32_t AVP_AudioRButton(MousePoint*, uint32_t) {
  SYS_Toggle(AVP_AudioR);
  Publish(VAR_SW_AUDIO_R, AVP_AudioR);
  return 1;
}

// The CVR switch variable follows at the next state-loaded step.
int32_t AVP_CvrButton(MousePoint*, uint32_t) {
  SYS_Toggle(AVP_Cvr);
  return 1;
}
