/*
 * The CDU screen and the CDU display gauges.
 *
 * The screen is drawn once, off-screen, into CDU_ScreenImage (311 x 254 pixels, a copy of the
 * module's bitmap resource 49153), and four display gauges copy that image to wherever the
 * aircraft's panels show a CDU: "CDU_DISP" and "CDU_DISP_2" on the 2D CDU window (5021),
 * "CDU_DISP_M" on the pop-up (5050) and "CDU_DISP_VCP" in the virtual cockpit (while the main
 * window 5000 is not shown). A gauge whose parameter (its redraw-mask value) is 16 or more
 * copies whatever window is shown.
 *
 * Drawing happens in two steps, so that a test can read the screen as text:
 *   1. CDU_ComposeScreen lays the page texts of CDU_ScreenLines and the scratchpad row out on
 *      14 rows of 24 cells, each cell in the large family "QV_VKL_FMS_SMALL" or the small one
 *      "QV_VKL_FMS": left texts from the first cell, right texts ending on the last, the small
 *      data texts over the large ones;
 *   2. CDU_PaintRows draws the composed rows, one string per row and font, into the image
 *      with a world transform of 4.653 pixels per unit (the screen is 66.8 x 54.6 units); both
 *      fonts are monospaced with 24 cells to the 55-unit row, so cells land where they were
 *      composed.
 * CDU_RenderScreen runs both when the redraw flags ask for it (the whole screen, or the
 * scratchpad row alone) and then sets the gauges' bits in CDU_DrawMask.
 *
 * Row layout, world units: x 6.0, width 55.0, height 3.7; title at y 2.0, label k at
 * 5.95 + 6.9 (k - 1), data k at 8.9 + 6.9 (k - 1), scratchpad at 49.35.
 *
 * While the FMS has no power (flight phase 0) the screen stays blank except on the pages that
 * work without it: REF INDEX, the maintenance pages 1/4 and 2/4, SELECT FILE, the two
 * interconnection pages and the company-route list.
 */
#include "cdu/cdu_screen.h"

#include <algorithm>

#include "cdu/cdu_engine.h"
#include "core/fs.h"
#include "core/log.h"
#include "display/surface.h"
#include "fms/fms.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

std::unique_ptr<gfx::Bitmap> CDU_ScreenImage;
std::unique_ptr<gfx::Graphics> CDU_Graphics;
gfx::Argb CDU_BackColour = kCduBackColour;
gfx::Argb CDU_TextColour = 0xFF000000u + kCduBrightnessStart * 256u;
uint8_t CDU_Brightness = kCduBrightnessStart;
int32_t CDU_DrawMask = 0;
int32_t CDU_GraphicsPending = 0;

namespace {

constexpr char kLargeFamilyName[] = "QV_VKL_FMS_SMALL";
constexpr char kSmallFamilyName[] = "QV_VKL_FMS";
constexpr double kFontEmSize = 3.3;  // world units

// Row boxes in world units.
constexpr double kRowX = 6.0;
constexpr double kRowWidth = 55.0;
constexpr double kRowHeight = 3.7;
constexpr double kTitleY = 2.0;
constexpr double kFirstLabelY = 5.95;
constexpr double kFirstDataY = 8.9;
constexpr double kRowPairStep = 6.9;
constexpr double kScratchpadY = 49.35;
constexpr int kLastPageRow = kCduScratchpadRow - 1;

// Brightness steps of a left and a right click.
constexpr int kBrightSmallStep = 1;
constexpr int kBrightLargeStep = 10;

// Pages that are drawn while the FMS has no power.
constexpr int32_t kUnpoweredPages[] = {CDU_PAGE_REF,       CDU_PAGE_MAINT,          CDU_PAGE_FILE_LIST,
                                       CDU_PAGE_MAINT2,    CDU_PAGE_INTERCON,       CDU_PAGE_INTERCON_DEBUG,
                                       CDU_PAGE_CO_RTE_LIST};

std::unique_ptr<gfx::FontFamily> gLargeFamily;
std::unique_ptr<gfx::FontFamily> gSmallFamily;
std::unique_ptr<gfx::Font> gLargeFont;
std::unique_ptr<gfx::Font> gSmallFont;
std::unique_ptr<gfx::SolidBrush> gBackBrush;
std::unique_ptr<gfx::SolidBrush> gTextBrush;

// The screen is blank while the FMS is unpowered on a page that needs it.
bool ScreenBlank() {
  if (FMS_FlightPhase != 0) return false;
  return std::find(std::begin(kUnpoweredPages), std::end(kUnpoweredPages), CDU_CurrentPage) ==
         std::end(kUnpoweredPages);
}

double RowY(int row) {
  if (row == kCduTitleRow) return kTitleY;
  if (row == kCduScratchpadRow) return kScratchpadY;
  int pair = (row - 1) / 2;
  return ((row % 2) == 1 ? kFirstLabelY : kFirstDataY) + kRowPairStep * pair;
}

// Lays one text onto a row: left-aligned from the first cell, or right-aligned so that its last
// non-blank character sits on the last cell. Blanks leave what is under them.
void Place(CduComposedScreen& screen, int row, const char16_t* text, int length, bool right, CduCellFont font) {
  int start = 0;
  if (right) {
    int visible = length;
    while (visible > 0 && text[visible - 1] == u' ') --visible;
    start = kCduScreenColumns - visible;
  }
  for (int i = 0; i < length; ++i) {
    int column = start + i;
    if (column < 0 || column >= kCduScreenColumns || text[i] == u' ') continue;
    screen.text[row][column] = text[i];
    screen.font[row][column] = font;
  }
}

// Places a whole page text.
void Place(CduComposedScreen& screen, int row, const CduText& text, bool right, CduCellFont font) {
  Place(screen, row, text, CDU_TextLength(text), right, font);
}

// Places a left/right pair of page texts.
void PlacePair(CduComposedScreen& screen, int row, const CduText& left, const CduText& right, CduCellFont font) {
  Place(screen, row, left, false, font);
  Place(screen, row, right, true, font);
}

// Clears the scratchpad box and draws the scratchpad row.
void PaintScratchpadRow(const CduComposedScreen& screen, bool blank) {
  if (gBackBrush != nullptr) {
    CDU_Graphics->FillRectangle(*gBackBrush, gfx::RectF{kRowX, kScratchpadY, kRowWidth, kRowHeight});
  }
  if (!blank) CDU_PaintRows(*CDU_Graphics, screen, kCduScratchpadRow, kCduScratchpadRow);
}

// A CDU display gauge: what it logs, when it copies, and its surface with its redraw bit.
struct CduDisplay {
  const char* installLine;
  const char* killLine;
  int32_t window;
  bool copiesWhileWindowShown;  // false: copies while the window is not shown
  DisplayGaugeState state{};
};

// Mask values of 16 or more copy whatever window is shown.
constexpr int32_t kAlwaysCopyMask = 16;
constexpr int32_t kCduWindow = 5021;
constexpr int32_t kCduPopupWindow = 5050;
constexpr int32_t kMainWindow = 5000;

CduDisplay gDisplays[] = {
    {"CDU DISP install...", "CDU_DISP PANEL_SERVICE_PRE_KILL...", kCduWindow, true},
    {"CDU DISP install...", "CDU DISP2 PANEL_SERVICE_PRE_KILL...", kCduWindow, true},
    {"CDU DISP install...", "CDU DISP M PANEL_SERVICE_PRE_KILL...", kCduPopupWindow, true},
    {"CDU DISP VCP install...", "CDU DISP VCP PANEL_SERVICE_PRE_KILL...", kMainWindow, false},
};
enum DisplayIndex { kDisp = 0, kDisp2 = 1, kDispM = 2, kDispVcp = 3 };

void CreateSurface(CduDisplay& display, GaugeHeader* gauge) { GFX_CreateSurface(display.state.surface, gauge); }

void BlitSurface(CduDisplay& display) {
  GFX_CopyImage(display.state, CDU_ScreenImage.get(), CDU_DrawMask, false);
}

// The shared callback of the four display gauges.
int32_t DisplayCallback(CduDisplay& display, void (*create)(GaugeHeader*), void (*blit)(GaugeHeader*),
                        GaugeHeader* gauge, uint32_t message) {
  DisplayGaugeState& state = display.state;
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      LOG_Write(display.installLine);
      state.surfacePending = 1;
      state.redrawBit = GFX_ReadRedrawBit(gauge, state.redrawBit);
      break;
    case PANEL_SERVICE_PRE_DRAW: {
      if (state.surfacePending != 0) {
        create(gauge);
        state.surfacePending = 0;
      }
      if (state.redrawBit >= kAlwaysCopyMask ||
          (FS_IsPanelWindowVisible(display.window) != 0) == display.copiesWhileWindowShown) {
        blit(gauge);
      }
      break;
    }
    case PANEL_SERVICE_PANEL_OPEN:
      CDU_DrawMask |= state.redrawBit;
      break;
    case PANEL_SERVICE_PRE_KILL:
      GFX_DeleteSurface(state.surface);
      LOG_Write(display.killLine);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Composing
// ---------------------------------------------------------------------------------------------

void CDU_ComposeScreen(CduComposedScreen& screen) {
  for (int row = 0; row < kCduScreenRows; ++row) {
    std::fill(std::begin(screen.text[row]), std::end(screen.text[row]), u' ');
    std::fill(std::begin(screen.font[row]), std::end(screen.font[row]), uint8_t{CDU_CELL_BLANK});
  }
  screen.advisoryShown = 0;
  if (ScreenBlank()) return;

  const CduScreenTexts& lines = CDU_ScreenLines;
  Place(screen, kCduTitleRow, lines.Title, false, CDU_CELL_LARGE);
  Place(screen, kCduTitleRow, lines.TitleSmall, false, CDU_CELL_SMALL);
  for (int k = 0; k < kCduRowsPerSide; ++k) {
    int labelRow = 1 + 2 * k;
    int dataRow = labelRow + 1;
    PlacePair(screen, dataRow, lines.Data[k], lines.Data[k + kCduRowsPerSide], CDU_CELL_LARGE);
    PlacePair(screen, dataRow, lines.DataSmall[k], lines.DataSmall[k + kCduRowsPerSide], CDU_CELL_SMALL);
    PlacePair(screen, labelRow, lines.Label[k], lines.Label[k + kCduRowsPerSide], CDU_CELL_SMALL);
  }
  CduScratchRow scratch{};
  screen.advisoryShown = CDU_ScratchpadRowText(scratch);
  int length = 0;
  while (length < kCduScreenColumns && scratch[length] != u'\0') ++length;
  Place(screen, kCduScratchpadRow, scratch, length, false, CDU_CELL_LARGE);
}

std::u16string CDU_ScreenRowText(const CduComposedScreen& screen, int row) {
  if (row < 0 || row >= kCduScreenRows) return {};
  return std::u16string(screen.text[row], kCduScreenColumns);
}

// ---------------------------------------------------------------------------------------------
// Graphics set-up
// ---------------------------------------------------------------------------------------------

void CDU_RegisterBitmapResources() {
  if (gfx::FindResource(kCduScreenResource) != nullptr) return;
  // The screen's glass: the background colour inside a one-pixel dark bezel.
  constexpr gfx::Argb kBezel = 0xFF1C1C1C;
  gfx::Bitmap screen(kCduScreenWidthPx, kCduScreenHeightPx);
  screen.Clear(kBezel);
  {
    gfx::Graphics g(&screen);
    gfx::SolidBrush glass(kCduBackColour);
    g.FillRectangle(glass, gfx::RectF{1.0, 1.0, kCduScreenWidthPx - 2.0, kCduScreenHeightPx - 2.0});
  }
  gfx::RegisterResource(kCduScreenResource, std::move(screen));
}

void CDU_CreateScreenImage() {
  CDU_RegisterBitmapResources();
  const gfx::Bitmap* resource = gfx::FindResource(kCduScreenResource);
  if (resource == nullptr) {
    LOG_Write("CDU screen image not loaded");
    return;
  }
  CDU_Graphics.reset();
  CDU_ScreenImage = std::make_unique<gfx::Bitmap>(resource->Clone());
}

void CDU_CreateFontsAndBrushes() {
  if (gLargeFamily == nullptr) {
    auto family = std::make_unique<gfx::FontFamily>(kLargeFamilyName);
    if (family->GetStatus() == gfx::Status::Ok) {
      gLargeFamily = std::move(family);
    } else {
      LOG_Printf("QV_VKL_FMS_SMALL not loaded returned %d", static_cast<int>(family->GetStatus()));
    }
  }
  if (gSmallFamily == nullptr) {
    auto family = std::make_unique<gfx::FontFamily>(kSmallFamilyName);
    if (family->GetStatus() == gfx::Status::Ok) {
      gSmallFamily = std::move(family);
    } else {
      LOG_Printf("QV_VKL_FMS not loaded returned %d", static_cast<int>(family->GetStatus()));
    }
  }
  if (gBackBrush == nullptr) gBackBrush = std::make_unique<gfx::SolidBrush>(CDU_BackColour);
  if (gTextBrush == nullptr) gTextBrush = std::make_unique<gfx::SolidBrush>(CDU_TextColour);
}

void CDU_DeleteFontsAndBrushes() {
  gLargeFamily.reset();
  gSmallFamily.reset();
  gBackBrush.reset();
  gTextBrush.reset();
}

void CDU_SetupGraphics() {
  CDU_CreateFontsAndBrushes();
  if (CDU_ScreenImage != nullptr) {
    CDU_Graphics = std::make_unique<gfx::Graphics>(CDU_ScreenImage.get());
    CDU_Graphics->ScaleTransform(kCduWorldScale, kCduWorldScale, gfx::MatrixOrder::Append);
    CDU_Graphics->SetTextRenderingHint(gfx::TextRenderingHint::AntiAlias);
  }
  // A font of a family that is missing keeps its failing status and draws nothing.
  gLargeFont = std::make_unique<gfx::Font>(gfx::FontFamily(kLargeFamilyName), kFontEmSize);
  gSmallFont = std::make_unique<gfx::Font>(gfx::FontFamily(kSmallFamilyName), kFontEmSize);
}

void CDU_FreeGraphics() {
  CDU_DeleteFontsAndBrushes();
  CDU_Graphics.reset();
  gLargeFont.reset();
  gSmallFont.reset();
  CDU_ScreenImage.reset();
}

// ---------------------------------------------------------------------------------------------
// Painting and rendering
// ---------------------------------------------------------------------------------------------

void CDU_PaintRows(gfx::Graphics& graphics, const CduComposedScreen& screen, int first, int last) {
  if (gTextBrush == nullptr) return;
  first = std::max(first, 0);
  last = std::min(last, kCduScreenRows - 1);
  for (int row = first; row <= last; ++row) {
    const gfx::RectF box{kRowX, RowY(row), kRowWidth, kRowHeight};
    for (CduCellFont font : {CDU_CELL_LARGE, CDU_CELL_SMALL}) {
      const gfx::Font* face = font == CDU_CELL_LARGE ? gLargeFont.get() : gSmallFont.get();
      if (face == nullptr) continue;
      // One string per font: the cells of the other font stay blank, trailing blanks dropped.
      char16_t line[kCduScreenColumns];
      int length = 0;
      for (int column = 0; column < kCduScreenColumns; ++column) {
        bool mine = screen.font[row][column] == font;
        line[column] = mine ? screen.text[row][column] : u' ';
        if (mine) length = column + 1;
      }
      if (length == 0) continue;
      graphics.DrawString(std::u16string_view(line, static_cast<size_t>(length)), *face, box, nullptr, *gTextBrush);
    }
  }
}

void CDU_RenderScreen() {
  CDU_ApplyPageGuards();
  if (CDU_Graphics == nullptr) return;
  if (CDU_Redraw == 0 && CDU_ScratchRedraw == 0) return;

  CduComposedScreen screen;
  CDU_ComposeScreen(screen);
  bool blank = ScreenBlank();
  if (CDU_Redraw != 0) {
    CDU_Redraw = 0;
    CDU_ScratchRedraw = 1;
    CDU_Graphics->Clear(CDU_BackColour);
    if (!blank) CDU_PaintRows(*CDU_Graphics, screen, kCduTitleRow, kLastPageRow);
  }
  CDU_ScratchRedraw = 0;
  PaintScratchpadRow(screen, blank);
  if (!blank && screen.advisoryShown != 0) CDU_AdvisoryShown = 1;
  CDU_DrawMask = kCduAllGaugeBits;
}

// ---------------------------------------------------------------------------------------------
// Brightness keys
// ---------------------------------------------------------------------------------------------

namespace {

// The text colour follows the level; the fonts and brushes are made again with it.
void ApplyBrightness() {
  CDU_DeleteFontsAndBrushes();
  CDU_TextColour = 0xFF000000u + static_cast<uint32_t>(CDU_Brightness) * 256u;
  if (CDU_Graphics != nullptr) CDU_Graphics->Clear(CDU_BackColour);
  CDU_CreateFontsAndBrushes();
  CDU_Redraw = 1;
  CDU_ScratchRedraw = 1;
}

}  // namespace

int32_t CDU_KeyBrightUp(MousePoint*, uint32_t mouseFlags) {
  int level = CDU_Brightness;
  if ((mouseFlags & MOUSE_LEFTSINGLE) != 0 && level < kCduBrightnessMax) level += kBrightSmallStep;
  if ((mouseFlags & MOUSE_RIGHTSINGLE) != 0 && level < kCduBrightnessMax + 1 - kBrightLargeStep) {
    level += kBrightLargeStep;
  }
  CDU_Brightness = static_cast<uint8_t>(std::min(level, static_cast<int>(kCduBrightnessMax)));
  ApplyBrightness();
  return 1;
}

int32_t CDU_KeyBrightDown(MousePoint*, uint32_t mouseFlags) {
  int level = CDU_Brightness;
  if ((mouseFlags & MOUSE_LEFTSINGLE) != 0 && level > kCduBrightnessMin) level -= kBrightSmallStep;
  if ((mouseFlags & MOUSE_RIGHTSINGLE) != 0 && level >= kCduBrightnessMin + kBrightLargeStep) {
    level -= kBrightLargeStep;
  }
  CDU_Brightness = static_cast<uint8_t>(std::max(level, static_cast<int>(kCduBrightnessMin)));
  ApplyBrightness();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Display gauges
// ---------------------------------------------------------------------------------------------

void GFX_CreateCduDispSurface(GaugeHeader* gauge) { CreateSurface(gDisplays[kDisp], gauge); }
void GFX_CreateCduDisp2Surface(GaugeHeader* gauge) { CreateSurface(gDisplays[kDisp2], gauge); }
void GFX_CreateCduDispMSurface(GaugeHeader* gauge) { CreateSurface(gDisplays[kDispM], gauge); }
void GFX_CreateCduDispVcpSurface(GaugeHeader* gauge) { CreateSurface(gDisplays[kDispVcp], gauge); }
void GFX_BlitCduDispSurface(GaugeHeader*) { BlitSurface(gDisplays[kDisp]); }
void GFX_BlitCduDisp2Surface(GaugeHeader*) { BlitSurface(gDisplays[kDisp2]); }
void GFX_BlitCduDispMSurface(GaugeHeader*) { BlitSurface(gDisplays[kDispM]); }
void GFX_BlitCduDispVcpSurface(GaugeHeader*) { BlitSurface(gDisplays[kDispVcp]); }

int32_t CDU_DISP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  return DisplayCallback(gDisplays[kDisp], GFX_CreateCduDispSurface, GFX_BlitCduDispSurface, gauge, message);
}
int32_t CDU_DISP_2_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  return DisplayCallback(gDisplays[kDisp2], GFX_CreateCduDisp2Surface, GFX_BlitCduDisp2Surface, gauge, message);
}
int32_t CDU_DISP_M_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  return DisplayCallback(gDisplays[kDispM], GFX_CreateCduDispMSurface, GFX_BlitCduDispMSurface, gauge, message);
}
int32_t CDU_DISP_VCP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  return DisplayCallback(gDisplays[kDispVcp], GFX_CreateCduDispVcpSurface, GFX_BlitCduDispVcpSurface, gauge,
                         message);
}

namespace {
ElementHeader gCduDisp = GFX_SurfaceElement(320, 260);
ElementHeader gCduDisp2 = GFX_SurfaceElement(320, 260);
ElementHeader gCduDispM = GFX_SurfaceElement(320, 260);
ElementHeader gCduDispVcp = GFX_SurfaceElement(320, 260);
}  // namespace

ElementHeader* CDU_DISP_Elements = &gCduDisp;
ElementHeader* CDU_DISP_2_Elements = &gCduDisp2;
ElementHeader* CDU_DISP_M_Elements = &gCduDispM;
ElementHeader* CDU_DISP_VCP_Elements = &gCduDispVcp;
