/*
 * Display units: the upper and lower display-unit modules, the display gauges that copy their
 * pictures.
 *
 * The upper unit (DU_U) makes its off-screen image at install, a 426 x 328 copy of bitmap
 * resource 25424, and on each draw the MASTER gauge forwards flips DU_HalfRateToggle: after the
 * flip 0 is the primary flight display's frame (set up on the first one), 1 the lower unit's.
 * Each display so redraws on every second draw message. The PFD paints only what changed and
 * sets the upper gauges' bits in DU_RedrawMask; the lower unit (the navigation display,
 * display/nd.cpp) does the same with the lower bits. Both draw with the one font family made
 * here and in the same world space (DU_MakeWorldGraphics).
 *
 * The four display-unit gauges copy their unit's image when their bit is set:
 *
 *   gauge            image            blank while a pop-up display window is shown
 *   "DU_U_DISP"      DU_UpperImage    yes (5025, else 5028)
 *   "DU_L_DISP"      DU_LowerImage    yes
 *   "DU_LG_U_DISP"   DU_UpperImage    no
 *   "DU_LG_L_DISP"   DU_LowerImage    no
 *
 * A small gauge reads its bit at install and sets it again at panel open; a large one (it sits in
 * a pop-up window that may change size) deletes and makes its surface again at every panel open
 * and always gets a full picture on a new surface. A click on any of them asks the MASTER gauge
 * to toggle the pop-up display window on its next update.
 */
#include "display/du.h"

#include "core/fs.h"
#include "core/log.h"
#include "core/state.h"
#include "display/surface.h"

#include <utility>

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

int32_t DU_PopupToggleRequest = 0;
std::unique_ptr<gfx::Bitmap> DU_UpperImage;
std::unique_ptr<gfx::Bitmap> DU_LowerImage;
int32_t DU_RedrawMask = 0;
int32_t DU_HalfRateToggle = 0;

std::unique_ptr<gfx::FontFamily> PFD_FontFamily;

namespace {

// One display-unit gauge: its surface and bit, which image it shows, whether pop-ups blank it,
// and its trace lines (null: none).
struct DuGauge {
  DisplayGaugeState state;
  std::unique_ptr<gfx::Bitmap>* image;
  bool blankUnderPopups;
  bool large;
  const char* installLine;
  const char* killLine;
  const char* panelOpenLine;
};

// The world space of both displays: its origin on the image and its extent in world units.
constexpr double kWorldOriginX = 4.0;
constexpr double kWorldOriginY = 3.2;
constexpr double kWorldScale = 3.38;
constexpr double kWorldWidthUnits = 239.0;
constexpr double kWorldHeightUnits = 205.0;
// Font sizes are parts of the size whose ascent is this many world units.
constexpr double kFontAscentUnits = 3.0;

// The missing font family is logged once.
bool gFamilyMissingLogged = false;

DuGauge gDuU{{}, &DU_UpperImage, true, false, "DU UPPER DISP install...", "DU U DISP PANEL_SERVICE_PRE_KILL...",
             "DU UPPER DISP PANEL_SERVICE_PANEL_OPEN..."};
DuGauge gDuL{{}, &DU_LowerImage, true, false, "DU L DISP  install...", "DU L DISP PANEL_SERVICE_PRE_KILL...",
             "DU L DISP  PANEL_SERVICE_PANEL_OPEN..."};
DuGauge gDuLgU{{}, &DU_UpperImage, false, true, "DU UPPER LG DISP install...", "DU L LG PANEL_SERVICE_PRE_KILL...",
               "DU LG DISP  PANEL_SERVICE_PANEL_OPEN..."};
DuGauge gDuLgL{{}, &DU_LowerImage, false, true, nullptr, "DU LG L PANEL_SERVICE_PRE_KILL...",
               "DU LG L DISP  PANEL_SERVICE_PANEL_OPEN..."};

void LogLine(const char* line) {
  if (line != nullptr) LOG_Write(line);
}

void CreateSurface(DuGauge& gauge, GaugeHeader* header) { GFX_CreateSurface(gauge.state.surface, header); }
void DeleteSurface(DuGauge& gauge) { GFX_DeleteSurface(gauge.state.surface); }

// The copy of one draw; the small gauges show black while the picture is enlarged.
void CopyImage(DuGauge& gauge) {
  bool blank = gauge.blankUnderPopups && (FS_IsPanelWindowVisible(kDuPopupWindow) != 0 ||
                                          FS_IsPanelWindowVisible(kDuLargePopupWindow) != 0);
  GFX_CopyImage(gauge.state, gauge.image->get(), DU_RedrawMask, blank);
}

// The shared callback of the four display-unit gauges.
int32_t DisplayGaugeCallback(DuGauge& gauge, GaugeHeader* header, uint32_t message) {
  DisplayGaugeState& state = gauge.state;
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      if (gauge.large) DeleteSurface(gauge);
      LogLine(gauge.installLine);
      state.surfacePending = 1;
      state.redrawBit = GFX_ReadRedrawBit(header, state.redrawBit);
      if (gauge.large) DU_RedrawMask |= state.redrawBit;
      break;
    case PANEL_SERVICE_PRE_DRAW:
      if (state.surfacePending != 0) {
        CreateSurface(gauge, header);
        state.surfacePending = 0;
        if (gauge.large) DU_RedrawMask |= state.redrawBit;
      }
      CopyImage(gauge);
      break;
    case PANEL_SERVICE_PRE_KILL:
      DeleteSurface(gauge);
      LogLine(gauge.killLine);
      break;
    case PANEL_SERVICE_PANEL_OPEN:
      if (gauge.large) {
        DeleteSurface(gauge);
        state.surfacePending = 1;
        state.redrawBit = GFX_ReadRedrawBit(header, state.redrawBit);
        DU_RedrawMask |= state.redrawBit;
        LogLine(gauge.panelOpenLine);
      } else {
        LogLine(gauge.panelOpenLine);
        DU_RedrawMask |= state.redrawBit;
      }
      break;
    default:
      break;
  }
  return 0;
}


}  // namespace

// ---------------------------------------------------------------------------------------------
// What both displays draw with
// ---------------------------------------------------------------------------------------------

void DU_CreateFontFamily() {
  if (PFD_FontFamily != nullptr) return;
  auto family = std::make_unique<gfx::FontFamily>(kDuFontFamilyName);
  if (family->GetStatus() == gfx::Status::Ok) {
    PFD_FontFamily = std::move(family);
  } else if (!gFamilyMissingLogged) {
    LOG_Printf("QV GLASS VARKEL not loaded returned %d", static_cast<int>(family->GetStatus()));
    gFamilyMissingLogged = true;
  }
}

std::unique_ptr<gfx::Font> DU_MakeFont(double part) {
  if (PFD_FontFamily == nullptr) return nullptr;
  const double em = PFD_FontFamily->GetEmHeight(gfx::FontStyle::Regular);
  const double ascent = PFD_FontFamily->GetCellAscent(gfx::FontStyle::Regular);
  if (em <= 0.0 || ascent <= 0.0) return nullptr;
  return std::make_unique<gfx::Font>(*PFD_FontFamily, part * kFontAscentUnits * em / ascent, gfx::FontStyle::Bold);
}

std::unique_ptr<gfx::Graphics> DU_MakeWorldGraphics(gfx::Bitmap* image) {
  if (image == nullptr) return nullptr;
  auto graphics = std::make_unique<gfx::Graphics>(image);
  graphics->TranslateTransform(-kWorldOriginX, -kWorldOriginY, gfx::MatrixOrder::Prepend);
  graphics->ScaleTransform(image->Width() * kWorldScale / kWorldWidthUnits,
                           image->Height() * kWorldScale / kWorldHeightUnits, gfx::MatrixOrder::Append);
  graphics->SetSmoothingMode(gfx::SmoothingMode::HighQuality);
  graphics->SetTextRenderingHint(gfx::TextRenderingHint::AntiAlias);
  return graphics;
}

// ---------------------------------------------------------------------------------------------
// Display-unit gauges
// ---------------------------------------------------------------------------------------------

void GFX_CreateDuUDispSurface(GaugeHeader* gauge) { CreateSurface(gDuU, gauge); }
void GFX_CreateDuLDispSurface(GaugeHeader* gauge) { CreateSurface(gDuL, gauge); }
void GFX_CreateDuLgUDispSurface(GaugeHeader* gauge) { CreateSurface(gDuLgU, gauge); }
void GFX_CreateDuLgLDispSurface(GaugeHeader* gauge) { CreateSurface(gDuLgL, gauge); }
void GFX_DeleteDuUDispSurface(GaugeHeader*) { DeleteSurface(gDuU); }
void GFX_DeleteDuLDispSurface(GaugeHeader*) { DeleteSurface(gDuL); }
void GFX_DeleteDuLgUDispSurface(GaugeHeader*) { DeleteSurface(gDuLgU); }
void GFX_DeleteDuLgLDispSurface(GaugeHeader*) { DeleteSurface(gDuLgL); }
void GFX_BlitDuUDispSurface(GaugeHeader*) { CopyImage(gDuU); }
void GFX_BlitDuLDispSurface(GaugeHeader*) { CopyImage(gDuL); }
void GFX_BlitDuLgUDispSurface(GaugeHeader*) { CopyImage(gDuLgU); }
void GFX_BlitDuLgLDispSurface(GaugeHeader*) { CopyImage(gDuLgL); }

int32_t DU_U_DISP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  return DisplayGaugeCallback(gDuU, gauge, message);
}
int32_t DU_L_DISP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  return DisplayGaugeCallback(gDuL, gauge, message);
}
int32_t DU_LG_U_DISP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  return DisplayGaugeCallback(gDuLgU, gauge, message);
}
int32_t DU_LG_L_DISP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  return DisplayGaugeCallback(gDuLgL, gauge, message);
}

int32_t DU_PopupClick(MousePoint*, uint32_t) {
  DU_PopupToggleRequest = 1;
  return 1;
}

void DU_TogglePopupWindow() {
  if (FS_IsPanelWindowVisible(kDuLargePopupWindow) != 0) {
    FS_TogglePanelWindow(kDuLargePopupWindow);
  } else {
    FS_TogglePanelWindow(kDuPopupWindow);
  }
  ND_RequestWeatherRedraw();
}

// ---------------------------------------------------------------------------------------------

namespace {
// The display surfaces: one element the size of the display each (pixels).
ElementHeader gDuUElement = GFX_SurfaceElement(426, 328);
ElementHeader gDuLElement = GFX_SurfaceElement(426, 328);
ElementHeader gDuLgUElement = GFX_SurfaceElement(852, 656);
ElementHeader gDuLgLElement = GFX_SurfaceElement(852, 656);

// The display-unit gauges' mouse area, in gauge units: the whole display enlarges or closes.
constexpr int32_t kDuMouseWidth = 239;
constexpr int32_t kDuMouseHeight = 205;
constexpr const char* kDuToolTip = "Enlarge Screen/Close Screen";
}  // namespace

ElementHeader* DU_U_DISP_Elements = &gDuUElement;
ElementHeader* DU_L_DISP_Elements = &gDuLElement;
ElementHeader* DU_LG_U_DISP_Elements = &gDuLgUElement;
ElementHeader* DU_LG_L_DISP_Elements = &gDuLgLElement;
// The upper and the lower gauges' lists, alike.
MouseRect DU_U_MouseRects[] = {
    {MOUSE_RECT_PARENT, 0, 0, kDuMouseWidth, kDuMouseHeight, kDuToolTip, 0, nullptr},
    {MOUSE_RECT_CHILD, 0, 0, kDuMouseWidth, kDuMouseHeight, nullptr, MOUSE_LEFTSINGLE, DU_PopupClick},
    {MOUSE_RECT_EOL, 0, 0, 0, 0, nullptr, 0, nullptr}};
MouseRect DU_L_MouseRects[] = {
    {MOUSE_RECT_PARENT, 0, 0, kDuMouseWidth, kDuMouseHeight, kDuToolTip, 0, nullptr},
    {MOUSE_RECT_CHILD, 0, 0, kDuMouseWidth, kDuMouseHeight, nullptr, MOUSE_LEFTSINGLE, DU_PopupClick},
    {MOUSE_RECT_EOL, 0, 0, 0, 0, nullptr, 0, nullptr}};

