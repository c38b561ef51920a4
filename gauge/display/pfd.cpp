/*
 * Primary flight display: what every area of the PFD rests on.
 *
 * The PFD draws in world units (x about 4.0 to 74.7, y 3.2 to 63.85, y downwards) that PFD_Setup
 * maps onto the display-unit image. It draws with one palette of eleven colours, the one
 * PFD_Palette points to; the ND draws with the other. A brightness byte of the EFIS panel scales
 * every colour but the background; a swap of the units exchanges the palettes and the graphics,
 * so that each display keeps its colours and changes its image. Both rebuild the brushes and
 * pens and make the PFD redraw whole on its next frame.
 *
 * PfdDrawCache keeps the value each area last drew from; an area repaints only when an input
 * differs from its word, and other modules ask for a repaint through the PFD_Invalidate*
 * setters. PFD_Reset (power change, set-up, brightness, swap) invalidates every word, and on a
 * power loss clears the picture.
 *
 * Lifecycle: install (display/du.cpp) invalidates the cache; the first PFD frame runs PFD_Setup;
 * every frame compares the power word with the shown one and resets on a difference; the upper
 * unit's kill frees everything. A brightness change or a swap before the set-up only changes the
 * palettes and the swap flag: the set-up then makes the graphics on the image the flag names.
 */
#include "display/pfd.h"

#include <cmath>
#include <utility>

#include "core/log.h"
#include "core/fs.h"
#include "core/units.h"
#include "display/du.h"
#include "display/nd.h"
#include "guidance/afcas.h"
#include "systems/elec.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

DuPalette DU_PaletteA = kDuPaletteStart;
DuPalette DU_PaletteB = kDuPaletteStart;
DuPalette* PFD_Palette = &DU_PaletteA;
DuPalette* ND_Palette = &DU_PaletteB;

std::unique_ptr<gfx::Graphics> PFD_Graphics;
std::unique_ptr<gfx::Font> PFD_FontSmall;
std::unique_ptr<gfx::Font> PFD_FontMedium;
std::unique_ptr<gfx::Font> PFD_FontLarge;
std::array<std::unique_ptr<gfx::SolidBrush>, PFD_BRUSH_COUNT> PFD_Brushes;
std::array<std::unique_ptr<gfx::Pen>, PFD_PEN_COUNT> PFD_Pens;
std::unique_ptr<gfx::Path> PFD_AttitudeClip;
int32_t PFD_Width = 0;
int32_t PFD_Height = 0;

int32_t PFD_PanelSide = 0;
int32_t PFD_SetupPending = 0;
int32_t PFD_PowerState = 0;
int32_t ND_PowerState = 0;
int32_t PFD_ShownPowerState = 0;
int32_t DU_SwapFlag = 0;

int32_t PFD_FmaBlinkTimer = 0;
int32_t PFD_FmaLateralActiveShown = 1;
int32_t PFD_FdShown = 1;
int32_t PFD_AttitudeRedrawn = 0;
int32_t PFD_UnusualAttitude = 0;

std::array<int32_t, kPfdCacheWords> PfdDrawCache = [] {
  std::array<int32_t, kPfdCacheWords> words{};
  words.fill(kPfdCacheReset);
  return words;
}();

namespace {

// Font sizes as parts of the size whose ascent is 3 world units.
constexpr double kFontSmallPart = 0.57;
constexpr double kFontMediumPart = 0.75;
constexpr double kFontLargePart = 0.9;

// The brushes' palette slots, in PfdBrush order.
constexpr std::array<int, PFD_BRUSH_COUNT> kBrushSlots = {
    DU_COLOUR_WHITE, DU_COLOUR_BACKGROUND, DU_COLOUR_GREEN, DU_COLOUR_AMBER, DU_COLOUR_RED,
    DU_COLOUR_CYAN,  DU_COLOUR_SKY,        DU_COLOUR_BROWN, DU_COLOUR_YELLOW, DU_COLOUR_MAGENTA};

// The pens' palette slots and widths (world units), in PfdPen order.
struct PenStyle {
  int slot;
  double width;
};
constexpr std::array<PenStyle, PFD_PEN_COUNT> kPens = {{
    {DU_COLOUR_WHITE, 0.3},  {DU_COLOUR_BACKGROUND, 0.8}, {DU_COLOUR_CYAN, 0.3},  {DU_COLOUR_GREEN, 0.6},
    {DU_COLOUR_GREEN, 0.3},  {DU_COLOUR_AMBER, 0.6},      {DU_COLOUR_YELLOW, 0.3}, {DU_COLOUR_AMBER, 0.3},
    {DU_COLOUR_RED, 0.6},    {DU_COLOUR_RED, 0.6},        {DU_COLOUR_MAGENTA, 0.3}, {DU_COLOUR_RED, 1.75},
}};

// The attitude sphere's outline: two arcs of this rectangle joined by the flat sides.
constexpr gfx::RectF kClipArcRect{14.7, 14.2, 41.6, 41.6};
constexpr double kClipArcStartDeg = 27.5;
constexpr double kClipArcSweepDeg = 125.0;
constexpr double kClipLeftX = 17.05;
constexpr double kClipRightX = 53.95;
constexpr double kClipTopY = 25.4;
constexpr double kClipBottomY = 44.6;

// True once PFD_Setup ran (until PFD_FreeAll).
bool gSetUp = false;

gfx::Argb Colour(int slot) { return PFD_Palette->colours[static_cast<size_t>(slot)]; }

// The image the PFD draws into by the swap flag, or null while it does not exist.
gfx::Bitmap* PfdImage() { return DU_SwapFlag != 0 ? DU_LowerImage.get() : DU_UpperImage.get(); }

// Graphics on `image` with the world mapping and the PFD's quality settings; null without one.
std::unique_ptr<gfx::Graphics> MakeGraphics(gfx::Bitmap* image) { return DU_MakeWorldGraphics(image); }

// The three bold fonts of the family, sized from its metrics; none without the family.
void MakeFonts() {
  PFD_FontSmall = DU_MakeFont(kFontSmallPart);
  PFD_FontMedium = DU_MakeFont(kFontMediumPart);
  PFD_FontLarge = DU_MakeFont(kFontLargePart);
}

std::unique_ptr<gfx::Path> MakeAttitudeClip() {
  auto path = std::make_unique<gfx::Path>();
  path->AddArc(kClipArcRect, -kClipArcStartDeg, -kClipArcSweepDeg);
  path->AddLine(kClipLeftX, kClipTopY, kClipLeftX, kClipBottomY);
  path->AddArc(kClipArcRect, kClipArcStartDeg, kClipArcSweepDeg);
  path->AddLine(kClipRightX, kClipBottomY, kClipRightX, kClipTopY);
  path->CloseFigure();
  return path;
}

// Clears the PFD's picture (unclipped) to the background colour.
void ClearPicture() {
  if (PFD_Graphics == nullptr) return;
  PFD_Graphics->ResetClip();
  PFD_Graphics->Clear(Colour(DU_COLOUR_BACKGROUND));
}

void InvalidateAll() {
  AFCAS_MarkFmaChanged();
  PfdDrawCache.fill(kPfdCacheReset);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Colours and resources
// ---------------------------------------------------------------------------------------------

DuPalette DU_PaletteForBrightness(const DuPalette& from, uint8_t brightness) {
  const int b = brightness;
  auto rgb = [](int r, int g, int bl) {
    return gfx::MakeArgb(0xFF, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(bl));
  };
  DuPalette palette = from;
  palette.colours[DU_COLOUR_GREEN] = rgb(0, b, 0);
  palette.colours[DU_COLOUR_AMBER] = rgb(b, (b & 0xFE) / 2, 0);
  palette.colours[DU_COLOUR_RED] = rgb(b, 0, 0);
  palette.colours[DU_COLOUR_CYAN] = rgb((b & 0xFE) / 2, b, b);
  palette.colours[DU_COLOUR_WHITE] = rgb(b, b, b);
  palette.colours[DU_COLOUR_YELLOW] = rgb(b, b, 0);
  palette.colours[DU_COLOUR_ORANGE] = rgb(b, 2 * b / 3, b / 3);
  palette.colours[DU_COLOUR_MAGENTA] = rgb(b, 0, b);
  palette.colours[DU_COLOUR_SKY] = rgb(static_cast<int>(0.18 * b), static_cast<int>(0.578 * b), static_cast<int>(0.902 * b));
  palette.colours[DU_COLOUR_BROWN] = rgb(static_cast<int>(0.68 * b), static_cast<int>(0.46 * b), static_cast<int>(0.1 * b));
  return palette;
}

void PFD_CreateResources() {
  DU_CreateFontFamily();
  for (size_t i = 0; i < PFD_Brushes.size(); ++i) {
    if (PFD_Brushes[i] == nullptr) PFD_Brushes[i] = std::make_unique<gfx::SolidBrush>(Colour(kBrushSlots[i]));
  }
  for (size_t i = 0; i < PFD_Pens.size(); ++i) {
    if (PFD_Pens[i] != nullptr) continue;
    PFD_Pens[i] = std::make_unique<gfx::Pen>(Colour(kPens[i].slot), kPens[i].width);
  }
  PFD_Pens[PFD_PEN_RED_DOTTED]->SetDashStyle(gfx::DashStyle::Dot);
}

void PFD_DeleteResources() {
  PFD_FontFamily.reset();
  for (auto& brush : PFD_Brushes) brush.reset();
  for (auto& pen : PFD_Pens) pen.reset();
}

void PFD_FreeAll() {
  PFD_DeleteResources();
  PFD_Graphics.reset();
  PFD_FontSmall.reset();
  PFD_FontMedium.reset();
  PFD_FontLarge.reset();
  PFD_AttitudeClip.reset();
  gSetUp = false;
}

// ---------------------------------------------------------------------------------------------
// Set-up, reset, brightness, swap and power
// ---------------------------------------------------------------------------------------------

void PFD_Setup(GaugeHeader* gauge, gfx::Bitmap* image, float width, float height) {
  PFD_CreateResources();
  // While the units are swapped the PFD draws into the other unit's image.
  gfx::Bitmap* target = DU_SwapFlag != 0 ? DU_LowerImage.get() : image;
  PFD_Graphics = MakeGraphics(target);
  PFD_Width = static_cast<int32_t>(width);
  PFD_Height = static_cast<int32_t>(height);
  MakeFonts();
  PFD_AttitudeClip = MakeAttitudeClip();
  gSetUp = true;
  PFD_Reset(PFD_ShownPowerState, gauge);
  InvalidateAll();
}

void PFD_Reset(int32_t state, GaugeHeader*) {
  if (state == 0) {
    PFD_ShownPowerState = 0;
    ClearPicture();
    DU_RedrawMask |= kDuAllGaugeBits;
  } else if (state == 1) {
    PFD_ShownPowerState = 1;
    DU_RedrawMask |= kDuAllGaugeBits;
  }
  InvalidateAll();
}

void PFD_SetBrightness(uint8_t brightness) {
  *PFD_Palette = DU_PaletteForBrightness(*PFD_Palette, brightness);
  // Before the set-up there is nothing to clear or rebuild: the set-up makes it all.
  if (!gSetUp) return;
  PFD_DeleteResources();
  ClearPicture();
  PFD_ShownPowerState = -1;
  PFD_CreateResources();
}

void DU_SwapUpperLower(int32_t swap) {
  DU_SwapFlag = swap;
  std::swap(PFD_Palette, ND_Palette);
  if (PFD_Graphics != nullptr && ND_Graphics != nullptr) {
    std::swap(PFD_Graphics, ND_Graphics);
  } else if (gSetUp) {
    // The other unit is not set up: its own set-up takes the image the flag leaves it.
    PFD_Graphics = MakeGraphics(PfdImage());
  } else if (ND_Graphics != nullptr) {
    ND_Graphics = MakeGraphics(DU_SwapFlag != 0 ? DU_UpperImage.get() : DU_LowerImage.get());
  }
  PFD_ShownPowerState = -1;
  ND_ShownPowerState = -1;
  ClearPicture();
  if (ND_Graphics != nullptr) {
    ND_Graphics->ResetClip();
    ND_Graphics->Clear(ND_Palette->colours[DU_COLOUR_BACKGROUND]);
  }
  if (gSetUp) {
    PFD_DeleteResources();
    PFD_CreateResources();
  }
  ND_DeleteResources();
  ND_CreateResources();
}

void PFD_ReadPanelSide(const GaugeHeader* gauge) {
  constexpr size_t kPanelSideOption = 2;
  PFD_PanelSide = FS_GaugeParameterChar(gauge, kPanelSideOption) == '1' ? 1 : 0;
  DU_UpdatePowerState();
}

void DU_UpdatePowerState() {
  const int32_t bus = PFD_PanelSide == 1 ? ELEC_AcBus2Powered : ELEC_BusAvionics2;
  PFD_PowerState = bus != 0 ? 1 : 0;
  ND_PowerState = PFD_PowerState;
}

// ---------------------------------------------------------------------------------------------
// Redraw requests
// ---------------------------------------------------------------------------------------------

void PFD_InvalidateFlightDirector() { PfdDrawCache[PFD_CACHE_FD_PITCH] = kNoValue; }
void PFD_InvalidateAttitude() { PfdDrawCache[PFD_CACHE_ROLL] = kNoValue; }
void PFD_InvalidateAltitudeTape() { PfdDrawCache[PFD_CACHE_ALTITUDE] = kNoValue; }
void PFD_InvalidateSpeedTape() { PfdDrawCache[PFD_CACHE_SPEED_TREND] = kNoValue; }
void PFD_InvalidateMinimums() { PfdDrawCache[PFD_CACHE_MINIMUMS_REQUEST] = 1; }

void PFD_InvalidateLocalizer() {
  constexpr int32_t kNoDeviation = -255;
  PfdDrawCache[PFD_CACHE_LOC_DEVIATION] = kNoDeviation;
  PfdDrawCache[PFD_CACHE_GS_DEVIATION] = kNoDeviation;
  PfdDrawCache[PFD_CACHE_DEVIATION_FAIL] = 0;
}

// ---------------------------------------------------------------------------------------------
// Painting helpers
// ---------------------------------------------------------------------------------------------

int32_t PFD_Truncate(double value) {
  if (!std::isfinite(value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return static_cast<int32_t>(0x80000000u);
  return static_cast<int32_t>(value);
}

int32_t PFD_GaugeBits() { return DU_SwapFlag != 0 ? kDuLowerGaugeBits : kDuUpperGaugeBits; }

void PFD_Text(std::u16string_view text, const gfx::Font* font, const gfx::RectF& rect, PfdBrush brush) {
  if (PFD_Graphics == nullptr || font == nullptr || PFD_Brushes[brush] == nullptr || text.empty()) return;
  PFD_Graphics->DrawString(text, *font, rect, nullptr, *PFD_Brushes[brush]);
}

void PFD_Fill(const gfx::RectF& rect, PfdBrush brush) {
  if (PFD_Graphics == nullptr || PFD_Brushes[brush] == nullptr) return;
  PFD_Graphics->FillRectangle(*PFD_Brushes[brush], rect);
}

void PFD_Line(PfdPen pen, double x1, double y1, double x2, double y2) {
  if (PFD_Graphics == nullptr || PFD_Pens[pen] == nullptr) return;
  PFD_Graphics->DrawLine(*PFD_Pens[pen], x1, y1, x2, y2);
}

void PFD_Polyline(PfdPen pen, std::span<const gfx::PointF> points) {
  if (PFD_Graphics == nullptr || PFD_Pens[pen] == nullptr) return;
  PFD_Graphics->DrawLines(*PFD_Pens[pen], points);
}

void PFD_Polygon(PfdPen pen, std::span<const gfx::PointF> points) {
  if (PFD_Graphics == nullptr || PFD_Pens[pen] == nullptr) return;
  PFD_Graphics->DrawPolygon(*PFD_Pens[pen], points);
}

// ---------------------------------------------------------------------------------------------
// The autoflight's words
// ---------------------------------------------------------------------------------------------

PfdAutoflight PFD_ReadAutoflight() {
  PfdAutoflight af;
  af.apState = AFCAS_ApState;
  af.stateWord = AFCAS_StateWord;
  af.lateralMode = AFCAS_LateralMode;
  af.fdSwitch = {AFCAS_SwitchWords[AFCAS_SW_FDFPV], AFCAS_SwitchWords[AFCAS_SW_FDFPV + 1]};
  af.pitchBarShown = AFCAS_SwitchWords[AFCAS_SW_PITCH_BAR];
  af.rollBarShown = AFCAS_SwitchWords[AFCAS_SW_ROLL_BAR];
  af.pathAngleDeg = AFCAS_SwitchFloat(AFCAS_SW_FPV_ANGLE);
  af.driftDeg = AFCAS_SwitchFloat(AFCAS_SW_FPV_DRIFT);
  af.bankDeg = AFCAS_BankAngle;
  af.bankCommandDeg = AFCAS_BankCommand;
  af.fdPitchCommandDeg = AFCAS_FdPitchCommand;
  af.selectedHeadingDeg = AFCAS_HdgSelect < 0 ? -1 : AFCAS_HdgSelect;
  return af;
}

PfdBrush PFD_FmaFieldBrush(int field) {
  if (field < 0 || field >= kFmaFieldCount) return PFD_BRUSH_WHITE;
  switch (AFCAS_FmaFields[static_cast<size_t>(field)].colour) {
    case FMA_AMBER: return PFD_BRUSH_AMBER;
    case FMA_CYAN: return PFD_BRUSH_CYAN;
    case FMA_GREEN: return PFD_BRUSH_GREEN;
    case FMA_MAGENTA: return PFD_BRUSH_MAGENTA;
    default: return PFD_BRUSH_WHITE;
  }
}

void PFD_StepFmaBlink() { AFCAS_StepFmaBlink(); }
