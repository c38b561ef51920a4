// The control and display unit: not simulated yet.
#include "cdu/cdu.h"

#include "core/fs.h"
#include "core/log.h"

int32_t CDU_Redraw = 0;

// Not simulated yet: logs its install line and takes its part in bringing up the start-up
// pop-up windows, nothing else.
int32_t CDU_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) {
    LOG_Write("CDU install...");
    FS_StartupWindowFlags &= ~0x40u;  // window 5050 is up
  }
  if (message == PANEL_SERVICE_PRE_UPDATE && FS_StartupWindowFlags != 0) FS_RestorePanelWindows();
  return 0;
}

// Not simulated yet.
void CDU_ResetAtModuleInit() {}
// Not simulated yet.
void CDU_ClearScratchpad() {}

// Not simulated yet: the CDU display gauges draw nothing.
int32_t CDU_DISP_GaugeCallback(GaugeHeader*, uint32_t, uint32_t) { return 0; }
int32_t CDU_DISP_2_GaugeCallback(GaugeHeader*, uint32_t, uint32_t) { return 0; }
int32_t CDU_DISP_M_GaugeCallback(GaugeHeader*, uint32_t, uint32_t) { return 0; }
int32_t CDU_DISP_VCP_GaugeCallback(GaugeHeader*, uint32_t, uint32_t) { return 0; }

namespace {
constexpr ElementHeader Surface() {
  return ElementHeader{ELEMENT_TYPE_SURFACE, 0, 0, 0, 320, 260, 0, nullptr, 0, 0, nullptr, {}, nullptr, nullptr};
}
ElementHeader gCduDisp = Surface();
ElementHeader gCduDisp2 = Surface();
ElementHeader gCduDispM = Surface();
ElementHeader gCduDispVcp = Surface();
}  // namespace

ElementHeader* CDU_DISP_Elements = &gCduDisp;
ElementHeader* CDU_DISP_2_Elements = &gCduDisp2;
ElementHeader* CDU_DISP_M_Elements = &gCduDispM;
ElementHeader* CDU_DISP_VCP_Elements = &gCduDispVcp;
