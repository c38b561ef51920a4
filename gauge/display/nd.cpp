/*
 * Navigation display: what every area of the ND rests on.
 *
 * The ND is the page of the lower display unit. Its module callback (DU_L, the last module the
 * MASTER gauge forwards to) makes the unit's off-screen image at install and draws the ND on
 * every second draw message, the one after the upper unit flipped DU_HalfRateToggle to 1; the
 * first such frame sets the ND up. The display gauges "DU_L_DISP" and "DU_LG_L_DISP" copy the
 * image when the ND sets their bits in DU_RedrawMask.
 *
 * It draws in the PFD's world space with the palette ND_Palette points to: eight brushes and
 * nineteen pens, three bold fonts of the shared display family, and three clip outlines (the
 * forward arc, the navigation rose's circle, the map rose's ring). A brightness byte of the EFIS
 * panel recolours the palette and clears the page; the next frame redraws it whole.
 *
 * NdDrawCache keeps the value each area last drew from; an area repaints only when an input
 * differs from its word. Other modules force a repaint through the setters (declared in
 * display/du.h): the EFIS range and mode knobs, the source selection, the autoflight's heading
 * bug and every change of a flight plan (ND_InvalidateRoute, which the flight-plan code calls
 * through the CDU's installed page routines).
 *
 * The frame and compass are in nd_frame.cpp, the map in nd_map.cpp, the traffic in
 * nd_traffic.cpp, the receivers, bearing pointers and data boxes in nd_receivers.cpp.
 */
#include "display/nd.h"

#include <algorithm>
#include <utility>

#include "core/fs.h"
#include "core/log.h"
#include "core/units.h"
#include "display/pfd.h"
#include "guidance/efis.h"
#include "guidance/srcsel.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

std::unique_ptr<gfx::Graphics> ND_Graphics;
float ND_Width = 0.0f;
float ND_Height = 0.0f;
std::unique_ptr<gfx::Font> ND_FontSmall;
std::unique_ptr<gfx::Font> ND_FontMedium;
std::unique_ptr<gfx::Font> ND_FontLarge;
std::array<std::unique_ptr<gfx::SolidBrush>, ND_BRUSH_COUNT> ND_Brushes;
std::array<std::unique_ptr<gfx::Pen>, ND_PEN_COUNT> ND_Pens;
std::unique_ptr<gfx::Path> ND_ArcClip;
std::unique_ptr<gfx::Path> ND_RoseClip;
std::unique_ptr<gfx::Path> ND_MapRoseClip;

int32_t ND_ShownPowerState = 0;
int32_t ND_FullRedraw = 0;
int32_t ND_WeatherRedraw = 0;
int32_t ND_SetupPending = 0;
int32_t ND_NavSource = 0;
int32_t ND_RaOffScale = 0;
int32_t ND_TaOffScale = 0;
std::array<int32_t, 2> ND_AdfPointerShown{};

std::array<int32_t, ND_CACHE_WORDS> NdDrawCache = [] {
  std::array<int32_t, ND_CACHE_WORDS> words{};
  words.fill(kNdCacheReset);
  return words;
}();

NdPlanCentre ND_PlanCentre;

namespace {

// Font sizes as parts of the size whose ascent is 3 world units.
constexpr double kFontSmallPart = 0.57;
constexpr double kFontMediumPart = 0.75;
constexpr double kFontLargePart = 0.9;

// The brushes' palette slots, in NdBrush order.
constexpr std::array<int, ND_BRUSH_COUNT> kBrushSlots = {DU_COLOUR_WHITE, DU_COLOUR_BACKGROUND, DU_COLOUR_GREEN,
                                                         DU_COLOUR_AMBER, DU_COLOUR_RED,        DU_COLOUR_CYAN,
                                                         DU_COLOUR_YELLOW, DU_COLOUR_MAGENTA};

// The pens' palette slots, widths (world units) and dashes, in NdPen order.
constexpr double kThick = 0.6;
constexpr double kThin = 0.3;
constexpr double kBackgroundPenWidth = 0.8;
struct PenStyle {
  int slot;
  double width;
  bool dashed;
};
constexpr std::array<PenStyle, ND_PEN_COUNT> kPens = {{
    {DU_COLOUR_WHITE, kThin, false},     {DU_COLOUR_BACKGROUND, kBackgroundPenWidth, false},
    {DU_COLOUR_GREEN, kThick, false},    {DU_COLOUR_GREEN, kThin, false},
    {DU_COLOUR_AMBER, kThick, false},    {DU_COLOUR_AMBER, kThin, false},
    {DU_COLOUR_RED, kThick, false},      {DU_COLOUR_RED, kThin, false},
    {DU_COLOUR_YELLOW, kThick, false},   {DU_COLOUR_YELLOW, kThin, false},
    {DU_COLOUR_MAGENTA, kThick, false},  {DU_COLOUR_MAGENTA, kThin, false},
    {DU_COLOUR_CYAN, kThick, false},     {DU_COLOUR_CYAN, kThin, false},
    {DU_COLOUR_MAGENTA, kThick, true},   {DU_COLOUR_MAGENTA, kThin, true},
    {DU_COLOUR_GREEN, kThick, true},     {DU_COLOUR_GREEN, kThin, true},
    {DU_COLOUR_YELLOW, kThin, true},
}};

// The image size the lower unit's frame sets the ND up with.
constexpr float kImageWidth = 426.0f;
constexpr float kImageHeight = 328.0f;

// The fixed legends of the data boxes (medium font).
struct FixedLegend {
  std::u16string_view text;
  gfx::RectF rect;
  NdBrush brush;
};
constexpr std::array<FixedLegend, 4> kFixedLegends = {{
    {u"TAS", {5.5, 9.9, 6.6, 2.8}, ND_BRUSH_GREEN},
    {u"GS", {7.5, 6.9, 4.6, 3.0}, ND_BRUSH_GREEN},
    {u"DME", {64.0, 9.9, 6.6, 2.8}, ND_BRUSH_GREEN},
    {u"CRS", {64.0, 6.9, 6.6, 2.8}, ND_BRUSH_CYAN},
}};

gfx::Argb Colour(int slot) { return ND_Palette->colours[static_cast<size_t>(slot)]; }

// The forward arc: the top of a circle of radius 37.5 round (39, 52.5) closed by the sides.
std::unique_ptr<gfx::Path> MakeArcClip() {
  auto path = std::make_unique<gfx::Path>();
  path->AddArc({1.5, 15.0, 75.0, 75.0}, -44.0, -92.0);
  const std::array<gfx::PointF, 4> sides = {{{12.02, 26.45}, {16.34, 55.86}, {61.61, 55.86}, {65.98, 26.45}}};
  path->AddLines(sides);
  path->CloseFigure();
  return path;
}

// The navigation rose: a circle of radius 19.25 round (39, 34).
std::unique_ptr<gfx::Path> MakeRoseClip() {
  auto path = std::make_unique<gfx::Path>();
  path->AddEllipse({19.75, 14.75, 38.5, 38.5});
  return path;
}

// The map rose: the ring between radius 27.5 over the top and 19.5 under the bottom of (39, 42.5).
std::unique_ptr<gfx::Path> MakeMapRoseClip() {
  auto path = std::make_unique<gfx::Path>();
  path->AddArc({11.5, 15.0, 55.0, 55.0}, 16.0, -212.0);
  path->AddLine(12.57, 50.0, 20.26, 47.87);
  path->AddArc({19.5, 23.0, 39.0, 39.0}, 164.0, -148.0);
  path->AddLine(57.74, 47.87, 63.39, 50.0);
  path->CloseFigure();
  return path;
}

// Clears the ND's picture (unclipped) to the background colour.
void ClearPicture() {
  if (ND_Graphics == nullptr) return;
  ND_Graphics->ResetClip();
  ND_Graphics->Clear(Colour(DU_COLOUR_BACKGROUND));
}

void InvalidateAll() {
  ND_WeatherRedraw = 1;
  NdDrawCache.fill(kNdCacheReset);
}

// The lower unit's install: its image from resource 25424, the cache invalid, set-up pending.
void InstallLowerUnit() {
  LOG_Write("DU_L install...");
  ND_SetupPending = 1;
  InvalidateAll();
  ND_SelectNavSource();
  const gfx::Bitmap* resource = gfx::FindResource(kDuImageResource);
  DU_LowerImage = resource != nullptr ? std::make_unique<gfx::Bitmap>(resource->Clone()) : nullptr;
  LOG_Write("DU_L PANEL_SERVICE_PRE_INSTALL");
}

// One draw message (the MASTER gauge forwards none during its start-up delay): the ND's frame when
// the upper unit's flip left DU_HalfRateToggle at 1.
void DrawLowerUnit(GaugeHeader* gauge) {
  if (DU_HalfRateToggle != 1) return;
  if (ND_SetupPending != 0) {
    ND_Setup(gauge, DU_LowerImage.get(), kImageWidth, kImageHeight);
    ND_SetupPending = 0;
  }
  ND_Draw(gauge);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Module callback
// ---------------------------------------------------------------------------------------------

int32_t DU_L_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      InstallLowerUnit();
      break;
    case PANEL_SERVICE_PRE_DRAW:
      DrawLowerUnit(gauge);
      break;
    case PANEL_SERVICE_PRE_KILL:
      ND_FreeAll();
      DU_LowerImage.reset();
      LOG_Write("DU L PANEL_SERVICE_PRE_KILL...");
      break;
    default:
      break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Set-up, resources and reset
// ---------------------------------------------------------------------------------------------

void ND_Setup(GaugeHeader* gauge, gfx::Bitmap* image, float width, float height) {
  ND_CreateResources();
  // While the units are swapped the ND draws into the other unit's image.
  ND_Graphics = DU_MakeWorldGraphics(DU_SwapFlag != 0 ? DU_UpperImage.get() : image);
  ND_Width = width;
  ND_Height = height;
  ND_FontSmall = DU_MakeFont(kFontSmallPart);
  ND_FontMedium = DU_MakeFont(kFontMediumPart);
  ND_FontLarge = DU_MakeFont(kFontLargePart);
  ND_ArcClip = MakeArcClip();
  ND_RoseClip = MakeRoseClip();
  ND_MapRoseClip = MakeMapRoseClip();
  ND_Reset(ND_ShownPowerState, gauge);
  InvalidateAll();
}

void ND_CreateResources() {
  DU_CreateFontFamily();
  for (size_t i = 0; i < ND_Brushes.size(); ++i) {
    if (ND_Brushes[i] == nullptr) ND_Brushes[i] = std::make_unique<gfx::SolidBrush>(Colour(kBrushSlots[i]));
  }
  for (size_t i = 0; i < ND_Pens.size(); ++i) {
    if (ND_Pens[i] != nullptr) continue;
    ND_Pens[i] = std::make_unique<gfx::Pen>(Colour(kPens[i].slot), kPens[i].width);
    if (kPens[i].dashed) ND_Pens[i]->SetDashStyle(gfx::DashStyle::Dash);
  }
}

void ND_DeleteResources() {
  PFD_FontFamily.reset();
  for (auto& brush : ND_Brushes) brush.reset();
  for (auto& pen : ND_Pens) pen.reset();
}

void ND_FreeAll() {
  ND_DeleteResources();
  ND_Graphics.reset();
  ND_FontSmall.reset();
  ND_FontMedium.reset();
  ND_FontLarge.reset();
  ND_ArcClip.reset();
  ND_RoseClip.reset();
  ND_MapRoseClip.reset();
}

void ND_Reset(int32_t state, GaugeHeader*) {
  if (state == 0) {
    ND_ShownPowerState = 0;
    ClearPicture();
    DU_RedrawMask |= kDuAllGaugeBits;
  } else if (state == 1) {
    ClearPicture();
    DU_RedrawMask |= kDuAllGaugeBits;
    ND_DrawFixedLegends();
    ND_ShownPowerState = 1;
  }
  InvalidateAll();
}

void ND_DrawFixedLegends() {
  for (const FixedLegend& legend : kFixedLegends) ND_Text(legend.text, ND_FontMedium.get(), legend.rect, legend.brush);
}

// ---------------------------------------------------------------------------------------------
// Setters
// ---------------------------------------------------------------------------------------------

void ND_SetBrightness(uint8_t brightness) {
  ND_DeleteResources();
  *ND_Palette = DU_PaletteForBrightness(*ND_Palette, brightness);
  ClearPicture();
  ND_ShownPowerState = -1;
  ND_CreateResources();
}

void ND_SelectNavSource() {
  ND_NavSource = EFIS_AppVorSelect != 0 ? PFD_PanelSide : SRCSEL_IlsSource + 2;
  NdDrawCache[ND_CACHE_COURSE] = kNoValue;
  NdDrawCache[ND_CACHE_APP_VOR] = kNoValue;
  NdDrawCache[ND_CACHE_DME] = kNoValue;
  NdDrawCache[ND_CACHE_COURSE_BOX] = kNoValue;
}

void ND_InvalidateMap() {
  NdDrawCache[ND_CACHE_ADF1_BEARING] = kNoValue;
  NdDrawCache[ND_CACHE_ADF2_BEARING] = kNoValue;
  NdDrawCache[ND_CACHE_ROUTE_LEGS] = kNoValue;
  NdDrawCache[ND_CACHE_GS_SCALE] = kNoValue;
}

void ND_InvalidateCourse() {
  constexpr int32_t kNoDeviation = -255;
  NdDrawCache[ND_CACHE_GS_DEVIATION] = kNoDeviation;
  NdDrawCache[ND_CACHE_GS_FLAG] = 0;
}

void ND_RequestFullRedraw() {
  ND_FullRedraw = 1;
  ND_WeatherRedraw = 1;
}

void ND_RequestWeatherRedraw() { ND_WeatherRedraw = 1; }

void ND_InvalidateHeadingBug() { NdDrawCache[ND_CACHE_HEADING] = kNoValue; }

// The no-value marker rather than -1: no leg count or deviation is ever 0x8000000, so the map
// always repaints after a plan change.
void ND_InvalidateRoute() {
  NdDrawCache[ND_CACHE_ROUTE_LEGS] = kNoValue;
  NdDrawCache[ND_CACHE_ALTERNATE_LEGS] = kNoValue;
  NdDrawCache[ND_CACHE_GS_SCALE] = kNoValue;
  NdDrawCache[ND_CACHE_GS_DEVIATION] = kNoValue;
}

// ---------------------------------------------------------------------------------------------
// Painting helpers
// ---------------------------------------------------------------------------------------------

void ND_Text(std::u16string_view text, const gfx::Font* font, const gfx::RectF& rect, NdBrush brush) {
  if (ND_Graphics == nullptr || font == nullptr || ND_Brushes[brush] == nullptr || text.empty()) return;
  ND_Graphics->DrawString(text, *font, rect, nullptr, *ND_Brushes[brush]);
}

void ND_Fill(const gfx::RectF& rect, NdBrush brush) {
  if (ND_Graphics == nullptr || ND_Brushes[brush] == nullptr) return;
  ND_Graphics->FillRectangle(*ND_Brushes[brush], rect);
}

void ND_Line(NdPen pen, double x1, double y1, double x2, double y2) {
  if (ND_Graphics == nullptr || ND_Pens[pen] == nullptr) return;
  ND_Graphics->DrawLine(*ND_Pens[pen], x1, y1, x2, y2);
}

void ND_Polyline(NdPen pen, std::span<const gfx::PointF> points) {
  if (ND_Graphics == nullptr || ND_Pens[pen] == nullptr) return;
  ND_Graphics->DrawLines(*ND_Pens[pen], points);
}

gfx::GraphicsContainer ND_BeginLocal(double cx, double cy, const gfx::Path* clip) {
  const gfx::GraphicsContainer container = ND_Graphics->BeginContainer();
  ND_Graphics->SetSmoothingMode(gfx::SmoothingMode::HighQuality);
  ND_Graphics->SetTextRenderingHint(gfx::TextRenderingHint::AntiAlias);
  if (clip != nullptr) ND_Graphics->SetClip(*clip);
  ND_Graphics->TranslateTransform(cx, cy);
  return container;
}

int32_t ND_LegAtLine(const FlightPlan& plan, int32_t line) {
  if (plan.SeqList == nullptr || plan.Legs == nullptr) return -1;
  if (line < 0 || line >= std::clamp(plan.SeqCount, 0, FPLN_LEG_SLOTS)) return -1;
  const int32_t leg = plan.SeqList[line];
  return leg >= 0 && leg < FPLN_LEG_SLOTS ? leg : -1;
}

int32_t ND_GaugeBits() { return DU_SwapFlag != 0 ? kDuUpperGaugeBits : kDuLowerGaugeBits; }
