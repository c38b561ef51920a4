// Autoflight: not simulated yet.
#include "guidance/afcas.h"

#include "core/fs.h"
#include "core/log.h"

// Not simulated yet: logs its install line and takes its part in bringing up the start-up
// pop-up windows, nothing else.
int32_t AFCAS_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) {
    LOG_Write("AFCAS install...");
    FS_StartupWindowFlags &= ~kStartupWindowMainPanel;  // its window's gauges are up
  }
  if (message == PANEL_SERVICE_PRE_UPDATE && FS_StartupWindowFlags != 0) FS_RestorePanelWindows();
  return 0;
}

// Not simulated yet.
void AFCAS_Init() {}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void AFCAS_SaveState(PanelStateFile&) {}
void AFCAS_LoadState(PanelStateFile&) {}

// Not simulated yet: nothing to recompute.
void AFCAS_PowerChanged() {}

// Not simulated yet: the slew word is never read, so the aircraft never counts as slewing.
int32_t AFCAS_SlewWord = 0;

// Not simulated yet: no vertical mode is ever active.
int32_t AFCAS_VerticalMode = 0;
// Not simulated yet: the fields hold what their writers (and tests) put there, blank at start.
std::array<FmaField, kFmaFieldCount> AFCAS_FmaFields{};
int32_t AFCAS_FmaChanged = 0;
int32_t AFCAS_FoCalloutRequest = 0;

void AFCAS_SetFmaText(int32_t field, std::u16string_view text) {
  if (field < 0 || field >= kFmaFieldCount) return;
  std::array<char16_t, kFmaTextChars>& to = AFCAS_FmaFields[static_cast<size_t>(field)].text;
  to.fill(u'\0');
  text.copy(to.data(), to.size() - 1);
  AFCAS_FmaChanged = 1;
}

void AFCAS_MarkFmaChanged() { AFCAS_FmaChanged = 1; }

void AFCAS_RequestFoCallout(int32_t callout) { AFCAS_FoCalloutRequest = callout; }

// Not simulated yet: there is no ALT window to publish.
void AFCAS_PublishAltWindow() {}
