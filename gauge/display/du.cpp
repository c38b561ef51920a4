// Display units: not simulated yet. The gauges exist so that the panel can place them; they
// draw nothing yet.
#include "display/du.h"

#include "core/fs.h"
#include "core/log.h"
#include "core/state.h"

int32_t DU_PopupToggleRequest = 0;

// Not simulated yet: logs its install line and nothing else.
int32_t DU_U_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("DU_U install...");
  return 0;
}

// Not simulated yet: logs its install line and nothing else.
int32_t DU_L_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("DU_L install...");
  return 0;
}

// Not simulated yet.
void DU_TogglePopupWindow() {}

// Not simulated yet: the display gauges draw nothing.
int32_t MFDU_R_GaugeCallback(GaugeHeader*, uint32_t message, uint32_t) {
  // Its install shows that its window's gauges came up.
  if (message == PANEL_SERVICE_PRE_INSTALL) FS_StartupWindowFlags &= ~kStartupWindowMfduR;
  return 0;
}
int32_t MFDU_L_GaugeCallback(GaugeHeader*, uint32_t, uint32_t) { return 0; }
int32_t MFDU_L2_GaugeCallback(GaugeHeader*, uint32_t, uint32_t) { return 0; }
int32_t DU_U_DISP_GaugeCallback(GaugeHeader*, uint32_t, uint32_t) { return 0; }
int32_t DU_L_DISP_GaugeCallback(GaugeHeader*, uint32_t, uint32_t) { return 0; }
int32_t DU_LG_U_DISP_GaugeCallback(GaugeHeader*, uint32_t, uint32_t) { return 0; }
int32_t DU_LG_L_DISP_GaugeCallback(GaugeHeader*, uint32_t, uint32_t) { return 0; }

namespace {
// The display surfaces: one element the size of the display each (pixels).
constexpr ElementHeader Surface(int32_t width, int32_t height) {
  return ElementHeader{ELEMENT_TYPE_SURFACE, 0, 0, 0, width, height, 0, nullptr, 0, 0, nullptr, {}, nullptr, nullptr};
}
ElementHeader gMfduR = Surface(400, 400);
ElementHeader gMfduL = Surface(400, 400);
ElementHeader gMfduL2 = Surface(400, 400);
ElementHeader gDuU = Surface(426, 328);
ElementHeader gDuL = Surface(426, 328);
ElementHeader gDuLgU = Surface(852, 656);
ElementHeader gDuLgL = Surface(852, 656);
ElementHeader gTrpImage{ELEMENT_TYPE_STATIC_IMAGE, 0, 0, 0, 200, 60, 0, nullptr, 0, 0, nullptr, {}, nullptr, nullptr};
}  // namespace

ElementHeader* MFDU_R_Elements = &gMfduR;
ElementHeader* MFDU_L_Elements = &gMfduL;
ElementHeader* MFDU_L2_Elements = &gMfduL2;
ElementHeader* DU_U_DISP_Elements = &gDuU;
ElementHeader* DU_L_DISP_Elements = &gDuL;
ElementHeader* DU_LG_U_DISP_Elements = &gDuLgU;
ElementHeader* DU_LG_L_DISP_Elements = &gDuLgL;
ElementHeader* TRP_Elements = &gTrpImage;

// Not simulated yet: no mouse areas.
MouseRect MFDU_R_MouseRects[] = {{MOUSE_RECT_EOL, 0, 0, 0, 0, nullptr, 0, nullptr}};
MouseRect MFDU_L_MouseRects[] = {{MOUSE_RECT_EOL, 0, 0, 0, 0, nullptr, 0, nullptr}};
MouseRect DU_U_MouseRects[] = {{MOUSE_RECT_EOL, 0, 0, 0, 0, nullptr, 0, nullptr}};
MouseRect DU_L_MouseRects[] = {{MOUSE_RECT_EOL, 0, 0, 0, 0, nullptr, 0, nullptr}};
MouseRect TRP_MouseRects[] = {{MOUSE_RECT_EOL, 0, 0, 0, 0, nullptr, 0, nullptr}};

// Not simulated yet: the TRP gauge shows nothing; the texts are kept only for the saved state.
std::array<std::array<char, kTrpTextBytes>, kTrpTextCount> TRP_Texts{};
int32_t TRP_TextsShown = 0;

void TRP_TextsBlock(PanelStateFile& file) {
  for (auto& field : TRP_Texts) STATE_Bytes(file, field.data(), field.size());
}

void TRP_FlagBlock(PanelStateFile& file) {
  STATE_CheckedField(file, TRP_TextsShown, 0, 1, "TRP", "power flag");
}

// Not simulated yet: nothing to recompute.
void DU_UpdatePowerState() {}
void MFDU_ApplyBusPower() {}

// Not simulated yet: the displays draw nothing, so there is nothing to swap, recolour or redraw.
void DU_SwapUpperLower(int32_t) {}
void PFD_SetBrightness(uint8_t) {}
void ND_SetBrightness(uint8_t) {}
void ND_RequestWeatherRedraw() {}
void ND_RequestFullRedraw() {}
void ND_InvalidateMap() {}
void ND_InvalidateCourse() {}
void ND_InvalidateRoute() {}
void ND_SelectNavSource() {}
void PFD_InvalidateLocalizer() {}
void PFD_InvalidateAttitude() {}
void PFD_InvalidateMinimums() {}
void PFD_InvalidateAltitudeTape() {}
void PFD_InvalidateFlightDirector() {}
void ND_InvalidateHeadingBug() {}
