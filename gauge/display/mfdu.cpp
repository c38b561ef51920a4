/*
 * Multifunction display units and the TRP gauge.
 *
 * Two units, three gauges: the left unit is drawn by "MFDU_L" on the main panel, or by
 * "MFDU_L2" while panel window 5001 is shown; the right unit by "MFDU_R" in that window. The
 * left unit shows the engine page (display/mfdu_engine.cpp), the right one the system pages,
 * until MFDU_SwapDisplays exchanges them. Each unit draws on every second host draw, "MFDU_L"
 * where DU_HalfRateToggle is 0, the other two where it is 1.
 *
 * The drawing resources belong to the pages, not to the gauges: MFDU_EngineSet and
 * MFDU_SystemSet each hold colours, font family and fonts, pens, brushes and graphics. Whichever
 * gauge shows a page sets its set up on its own first element when the set is pending: after a
 * brightness change, a swap, a change of the left unit's gauge or a kill. A gauge's kill frees
 * only the sets set up on its own element. Colours follow the display selector's brightness bytes
 * (white b, red b+16, amber b, b/2, cyan b/2, b, b, green b; the background never changes); a
 * swap exchanges the sets' colours so that each physical unit keeps its own.
 *
 * The page words follow bus power: the engine page while any AC source is online, the system
 * page the selector asks for while AC bus 2 is powered. The ADV button (the right unit)
 * acknowledges a procedure line or pages the STATUS list; CANCEL and RECALL (the left unit's
 * halves) page the cautions of the engine page.
 *
 * The TRP gauge repeats EPR, N1, N2 and TGT of both engines in eight four-character windows. It
 * draws nothing itself: each window is one of the host's string elements, whose callback
 * formats its value into the window's string (TRP_Strings) and hands the host a copy, or four
 * blanks while the essential bus or the gauge's own power switch is off. The shown N1, N2 and
 * TGT carry the engines' display offsets. A value past its red line blinks with the fuel
 * system's blink phase: N1 and N2 above the limit in phases 9 to 15, TGT from the limit on in
 * phases 8 to 15.
 *
 *   window   value                format
 *   EPR      EPR x 100            "1.52"
 *   N1, N2   tenths of a percent  "96.5", "04.5", from 100 % "100 "
 *   TGT      degrees C            "612 "
 *
 * The strings and the switch are kept in the saved panel state; a loaded string shows until the
 * window's next update.
 */
#include "display/mfdu.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "display/du.h"
#include "display/surface.h"
#include "guidance/mfds.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/fuel.h"
#include "systems/fws.h"

// ---------------------------------------------------------------------------------------------
// Multifunction display units: state
// ---------------------------------------------------------------------------------------------

MfduPageSet MFDU_EngineSet;
MfduPageSet MFDU_SystemSet;
int32_t& MFDU_EngineSetupPending = MFDU_EngineSet.setupPending;
int32_t& MFDU_SystemSetupPending = MFDU_SystemSet.setupPending;
int32_t& MFDU_EnginePagePrepared = MFDU_EngineSet.preparedPage;
int32_t& MFDU_SystemPagePrepared = MFDU_SystemSet.preparedPage;

int32_t MFDU_PrimaryPage = 1;
int32_t MFDU_SecondaryPage = 2;
int32_t MFDU_DisplaysSwapped = 0;
int32_t MFDU_PopupActive = 0;
int32_t MFDU_AckRequest = 0;
int32_t FWS_AlertPage = 0;
int32_t FWS_StatusPage = 0;

std::array<int32_t, MFDU_ENGINE_CACHE_WORDS> MFDU_EngineCache = [] {
  std::array<int32_t, MFDU_ENGINE_CACHE_WORDS> words{};
  words.fill(kMfduCacheReset);
  return words;
}();
std::array<int32_t, kMfduSystemCacheWords> MFDU_SystemCache = [] {
  std::array<int32_t, kMfduSystemCacheWords> words{};
  words.fill(kMfduCacheReset);
  return words;
}();

void MFDU_InvalidateEngineCache() { MFDU_EngineCache.fill(kMfduCacheReset); }
void MFDU_InvalidateSystemCache() { MFDU_SystemCache.fill(kMfduCacheReset); }

// ---------------------------------------------------------------------------------------------
// Multifunction display units: colours and drawing sets
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int32_t kSoundSwitch = 48;

// The page space both sets draw in, and where each set's page sits in it.
constexpr double kPageWidthUnits = 239.0;
constexpr double kPageHeightUnits = 205.0;
constexpr double kPageScale = 2.55;
constexpr double kEngineOriginX = 3.0, kEngineOriginY = 4.75;
constexpr double kSystemOriginX = 5.0, kSystemOriginY = 0.0;
// Fonts: the base size puts the family's ascent at this many world units.
constexpr double kFontAscentUnits = 3.0;
constexpr double kFontSmallPart = 0.75;
constexpr double kFontLargePart = 1.33;

// Each pen's colour and width (world units), in MfduPen order.
struct PenStyle {
  MfduColour colour;
  double width;
};
constexpr std::array<PenStyle, MFDU_PEN_COUNT> kPens = {{
    {MFDU_COLOUR_WHITE, 0.3},
    {MFDU_COLOUR_BACKGROUND, 0.8},
    {MFDU_COLOUR_BACKGROUND, 1.0},
    {MFDU_COLOUR_GREEN, 0.3},
    {MFDU_COLOUR_GREEN, 0.6},
    {MFDU_COLOUR_GREEN, 0.8},
    {MFDU_COLOUR_AMBER, 0.3},
    {MFDU_COLOUR_AMBER, 0.6},
    {MFDU_COLOUR_RED, 0.3},
    {MFDU_COLOUR_RED, 0.6},
    {MFDU_COLOUR_CYAN, 0.3},
}};
// The system set's pens.
constexpr std::array<MfduPen, 8> kSystemPens = {MFDU_PEN_WHITE, MFDU_PEN_BACKGROUND, MFDU_PEN_GREEN,
                                                MFDU_PEN_GREEN_WIDE, MFDU_PEN_AMBER, MFDU_PEN_AMBER_WIDE,
                                                MFDU_PEN_RED, MFDU_PEN_RED_WIDE};

// True for the engine page's set.
bool IsEngineSet(const MfduPageSet& set) { return &set == &MFDU_EngineSet; }

// Makes what is missing of a set's family, metrics, brushes and pens.
void CreateSetObjects(MfduPageSet& set) {
  if (set.family == nullptr) {
    auto family = std::make_unique<gfx::FontFamily>(kMfduFontFamilyName);
    if (family->GetStatus() == gfx::Status::Ok) {
      set.emHeight = family->GetEmHeight(gfx::FontStyle::Regular);
      set.cellAscent = family->GetCellAscent(gfx::FontStyle::Regular);
      set.cellDescent = family->GetCellDescent(gfx::FontStyle::Regular);
      set.family = std::move(family);
    }
  }
  for (size_t c = 0; c < set.brushes.size(); ++c) {
    if (set.brushes[c] == nullptr) set.brushes[c] = std::make_unique<gfx::SolidBrush>(set.colours[c]);
  }
  auto makePen = [&set](MfduPen pen) {
    if (set.pens[pen] == nullptr) set.pens[pen] = std::make_unique<gfx::Pen>(set.colours[kPens[pen].colour], kPens[pen].width);
  };
  if (IsEngineSet(set)) {
    for (int pen = 0; pen < MFDU_PEN_COUNT; ++pen) makePen(static_cast<MfduPen>(pen));
  } else {
    for (MfduPen pen : kSystemPens) makePen(pen);
  }
}

// The set's bold fonts from its family's metrics; none without the family.
void CreateSetFonts(MfduPageSet& set) {
  for (auto& font : set.fonts) font.reset();
  if (set.family == nullptr || set.emHeight == 0 || set.cellAscent == 0) return;
  const double size = kFontAscentUnits * set.emHeight / set.cellAscent;
  set.fonts[MFDU_FONT_BASE] = std::make_unique<gfx::Font>(*set.family, size, gfx::FontStyle::Bold);
  set.fonts[MFDU_FONT_SMALL] = std::make_unique<gfx::Font>(*set.family, kFontSmallPart * size, gfx::FontStyle::Bold);
  if (!IsEngineSet(set)) {
    set.fonts[MFDU_FONT_LARGE] = std::make_unique<gfx::Font>(*set.family, kFontLargePart * size, gfx::FontStyle::Bold);
  }
}

// Sets `set` up on the gauge's first element.
void SetupSet(MfduPageSet& set, GaugeHeader* gauge) {
  CreateSetObjects(set);
  set.graphics.reset();
  set.element = (gauge != nullptr && gauge->elementList != nullptr) ? *gauge->elementList : nullptr;
  if (set.element != nullptr && set.element->surface != nullptr) {
    set.width = set.element->surface->Width();
    set.height = set.element->surface->Height();
    set.graphics = std::make_unique<gfx::Graphics>(set.element->surface);
    MFDU_ApplyPageTransform(set);
    set.graphics->SetSmoothingMode(gfx::SmoothingMode::HighQuality);
    set.graphics->SetTextRenderingHint(gfx::TextRenderingHint::AntiAlias);
  }
  CreateSetFonts(set);
}

// Frees every object of a set; its colours and flags stay.
void ReleaseSet(MfduPageSet& set) {
  for (auto& brush : set.brushes) brush.reset();
  for (auto& pen : set.pens) pen.reset();
  set.graphics.reset();
  for (auto& font : set.fonts) font.reset();
  set.family.reset();
  set.element = nullptr;
}

// Both alert-service areas (the engine page's alerts, the STATUS list) draw again.
void MarkAlertAreasDirty() {
  FWS_AlertListDirty = 1;
  FWS_StatusPageDirty = 1;
}

// The set whose page the left unit (or the right one) shows.
MfduPageSet& LeftUnitSet() { return MFDU_DisplaysSwapped == 0 ? MFDU_EngineSet : MFDU_SystemSet; }
MfduPageSet& RightUnitSet() { return MFDU_DisplaysSwapped == 0 ? MFDU_SystemSet : MFDU_EngineSet; }

// A brightness change of one unit: the set it shows takes the colours, is released and set up
// again on its next draw; both pages redraw whole.
void ApplyBrightness(MfduPageSet& set, uint8_t brightness) {
  if (IsEngineSet(set)) {
    MFDU_ReleaseEngineSet();
  } else {
    MFDU_ReleaseSystemSet();
  }
  set.colours = MFDU_ColoursForBrightness(set.colours, brightness);
  set.setupPending = 1;
  MFDU_InvalidateEngineCache();
  MFDU_InvalidateSystemCache();
  MarkAlertAreasDirty();
}

}  // namespace

std::array<gfx::Argb, MFDU_COLOUR_COUNT> MFDU_ColoursForBrightness(const std::array<gfx::Argb, MFDU_COLOUR_COUNT>& colours,
                                                                   uint8_t brightness) {
  const int b = std::min<int>(brightness, kMfdsBrightnessMax);
  auto rgb = [](int r, int g, int bl) {
    return gfx::MakeArgb(0xFF, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(bl));
  };
  std::array<gfx::Argb, MFDU_COLOUR_COUNT> out = colours;
  out[MFDU_COLOUR_WHITE] = rgb(b, b, b);
  out[MFDU_COLOUR_RED] = rgb(b + 16, 0, 0);
  out[MFDU_COLOUR_AMBER] = rgb(b, b / 2, 0);
  out[MFDU_COLOUR_CYAN] = rgb(b / 2, b, b);
  out[MFDU_COLOUR_GREEN] = rgb(0, b, 0);
  return out;
}

void MFDU_ApplyPageTransform(MfduPageSet& set) {
  if (set.graphics == nullptr) return;
  const bool engine = IsEngineSet(set);
  set.graphics->ResetTransform();
  set.graphics->TranslateTransform(engine ? -kEngineOriginX : -kSystemOriginX, engine ? -kEngineOriginY : -kSystemOriginY,
                                   gfx::MatrixOrder::Prepend);
  set.graphics->ScaleTransform(set.width * kPageScale / kPageWidthUnits, set.height * kPageScale / kPageHeightUnits,
                               gfx::MatrixOrder::Append);
}

void MFDU_MarkChanged(MfduPageSet& set) {
  if (set.element != nullptr) set.element->flags |= IMAGE_ON_SCREEN_REDRAW;
}

void MFDU_Fill(MfduPageSet& set, const gfx::RectF& rect, MfduColour colour) {
  if (set.graphics == nullptr || set.brushes[colour] == nullptr) return;
  set.graphics->FillRectangle(*set.brushes[colour], rect);
}

void MFDU_Line(MfduPageSet& set, MfduPen pen, double x1, double y1, double x2, double y2) {
  if (set.graphics == nullptr || set.pens[pen] == nullptr) return;
  set.graphics->DrawLine(*set.pens[pen], x1, y1, x2, y2);
}

void MFDU_Text(MfduPageSet& set, std::u16string_view text, const gfx::RectF& rect, MfduColour colour, MfduFont font) {
  const gfx::Font* f = set.fonts[font].get();
  if (set.graphics == nullptr || f == nullptr || set.brushes[colour] == nullptr || text.empty()) return;
  set.graphics->DrawString(text, *f, rect, nullptr, *set.brushes[colour]);
}

void MFDU_ReleaseEngineSet() { ReleaseSet(MFDU_EngineSet); }
void MFDU_ReleaseSystemSet() { ReleaseSet(MFDU_SystemSet); }

void MFDU_SetColoursA() { ApplyBrightness(LeftUnitSet(), MFDS_LeftMfduBrightness); }
void MFDU_SetColoursB() { ApplyBrightness(RightUnitSet(), MFDS_RightMfduBrightness); }

void MFDU_SwapDisplays() {
  MFDU_DisplaysSwapped = MFDU_DisplaysSwapped != 0 ? 0 : 1;
  std::swap(MFDU_EngineSet.colours, MFDU_SystemSet.colours);
  MFDU_EngineSetupPending = 1;
  MFDU_SystemSetupPending = 1;
  MFDU_ReleaseEngineSet();
  MFDU_ReleaseSystemSet();
  MarkAlertAreasDirty();
  MFDU_EnginePagePrepared = -1;
  MFDU_SystemPagePrepared = -1;
}

void MFDU_ApplyBusPower() {
  MFDU_PrimaryPage = ELEC_AcPowerOnline != 0 ? 1 : 0;
  MFDU_SecondaryPage = ELEC_AcBus2Powered != 0 ? MFDS_PageRequest : 0;
}

void MFDU_InvalidateSystemPage() { MFDU_SystemPagePrepared = -1; }

void MFDU_SetupEngineSet(GaugeHeader* gauge) {
  SetupSet(MFDU_EngineSet, gauge);
  if (MFDU_EngineSet.graphics != nullptr) MFDU_EngineSet.graphics->Clear(MFDU_EngineSet.colours[MFDU_COLOUR_BACKGROUND]);
  MFDU_PrepareEnginePage(MFDU_EnginePagePrepared);
  MFDU_InvalidateEngineCache();
}

void MFDU_SetupSystemSet(GaugeHeader* gauge) {
  SetupSet(MFDU_SystemSet, gauge);
  MFDU_PrepareSystemPage(MFDU_SystemPagePrepared);
  MarkAlertAreasDirty();
  MFDU_InvalidateSystemCache();
}

// ---------------------------------------------------------------------------------------------
// Multifunction display units: gauges
// ---------------------------------------------------------------------------------------------

namespace {

enum class MfduGauge { Left, LeftPopup, Right };

// Which half of the draws each gauge draws on.
int32_t HalfRateOf(MfduGauge which) { return which == MfduGauge::Left ? 0 : 1; }

// One draw of an MFDU gauge: only the gauge that carries its unit now draws; a change of the
// left unit's gauge rebuilds both sets; the page's set is set up when pending, and the page is
// drawn on the gauge's half of the draws.
void DrawGauge(MfduGauge which, GaugeHeader* gauge) {
  const int32_t popupShown = FS_IsPanelWindowVisible(kMfduPopupWindow) != 0 ? 1 : 0;
  if ((which == MfduGauge::Left) == (popupShown != 0)) return;
  const bool left = which != MfduGauge::Right;
  if (left && MFDU_PopupActive != popupShown) {
    MFDU_PopupActive = popupShown;
    MFDU_EngineSetupPending = 1;
    MFDU_SystemSetupPending = 1;
    MFDU_ReleaseEngineSet();
    MFDU_ReleaseSystemSet();
    MFDU_EnginePagePrepared = -1;
    MFDU_SystemPagePrepared = -1;
    MFDU_InvalidateEngineCache();
    MarkAlertAreasDirty();
  }
  const bool enginePage = left == (MFDU_DisplaysSwapped == 0);
  MfduPageSet& set = enginePage ? MFDU_EngineSet : MFDU_SystemSet;
  if (set.setupPending != 0) {
    if (enginePage) {
      MFDU_SetupEngineSet(gauge);
    } else {
      MFDU_SetupSystemSet(gauge);
    }
    set.setupPending = 0;
  }
  if (DU_HalfRateToggle != HalfRateOf(which)) return;
  if (enginePage) {
    MFDU_DrawEnginePage();
  } else {
    MFDU_DrawSystemPage();
  }
}

// A gauge's install: its line in the log, both alert areas and its page redrawn.
void Install(MfduGauge which) {
  MarkAlertAreasDirty();
  switch (which) {
    case MfduGauge::Left:
      LOG_Write("MFDU_L install...");
      MFDU_EngineSetupPending = 1;
      MFDU_InvalidateEngineCache();
      break;
    case MfduGauge::LeftPopup:
      LOG_Write("MFDU_L2 install...");
      break;
    case MfduGauge::Right:
      LOG_Write("MFDU_R install...");
      FS_StartupWindowFlags &= ~kStartupWindowMfduR;  // its window came up
      MFDU_SystemSetupPending = 1;
      MFDU_InvalidateSystemCache();
      break;
  }
}

// A gauge's kill frees the sets set up on its own element (whose surface the host is about to
// free), never a set another gauge draws with, and has the next draw of that page set it up.
void Kill(MfduGauge which, GaugeHeader* gauge) {
  const ElementHeader* element = (gauge != nullptr && gauge->elementList != nullptr) ? *gauge->elementList : nullptr;
  for (MfduPageSet* set : {&MFDU_EngineSet, &MFDU_SystemSet}) {
    if (element == nullptr || set->element != element) continue;
    ReleaseSet(*set);
    set->setupPending = 1;
  }
  switch (which) {
    case MfduGauge::Left: LOG_Write("MFDU L PANEL_SERVICE_PRE_KILL..."); break;
    case MfduGauge::LeftPopup: LOG_Write("MFDU L2 PANEL_SERVICE_PRE_KILL..."); break;
    case MfduGauge::Right: LOG_Write("MFDU R PANEL_SERVICE_PRE_KILL..."); break;
  }
}

// The three gauges' shared callback; other service messages do nothing.
int32_t MfduGaugeCallback(MfduGauge which, GaugeHeader* gauge, uint32_t message) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: Install(which); break;
    case PANEL_SERVICE_PRE_DRAW: DrawGauge(which, gauge); break;
    case PANEL_SERVICE_PRE_KILL: Kill(which, gauge); break;
    default: break;
  }
  return 0;
}

}  // namespace

int32_t MFDU_R_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  return MfduGaugeCallback(MfduGauge::Right, gauge, message);
}
int32_t MFDU_L_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  return MfduGaugeCallback(MfduGauge::Left, gauge, message);
}
int32_t MFDU_L2_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  return MfduGaugeCallback(MfduGauge::LeftPopup, gauge, message);
}

// ---------------------------------------------------------------------------------------------
// Multifunction display units: buttons
// ---------------------------------------------------------------------------------------------

int32_t MFDU_AdvanceButton(MousePoint*, uint32_t) {
  if (FWS_MessagePending != 0) {
    MFDU_AckRequest = 1;
  } else {
    ++FWS_StatusPage;
  }
  SND_Play(kSoundSwitch, 0);
  FWS_StatusPageDirty = 1;
  return 1;
}

int32_t MFDU_CancelButton(MousePoint*, uint32_t) {
  ++FWS_AlertPage;
  FWS_AlertListDirty = 1;
  return 1;
}

int32_t MFDU_RecallButton(MousePoint*, uint32_t) {
  FWS_AlertPage = 0;
  FWS_AlertListDirty = 1;
  return 1;
}

namespace {
// The MFDU surfaces: one element the size of the display each (pixels).
ElementHeader gMfduR = GFX_SurfaceElement(400, 400);
ElementHeader gMfduL = GFX_SurfaceElement(400, 400);
ElementHeader gMfduL2 = GFX_SurfaceElement(400, 400);

// The click areas, in the gauge's 239 x 205 units.
constexpr int32_t kMouseWidth = 239;
constexpr int32_t kMouseHeight = 205;
constexpr int32_t kMouseHalf = 119;
constexpr const char* kLeftToolTip = "Cancle/Recall switch";
constexpr const char* kRightToolTip = "ADV switch";
}  // namespace

ElementHeader* MFDU_R_Elements = &gMfduR;
ElementHeader* MFDU_L_Elements = &gMfduL;
ElementHeader* MFDU_L2_Elements = &gMfduL2;

MouseRect MFDU_R_MouseRects[] = {
    {MOUSE_RECT_PARENT, 0, 0, kMouseWidth, kMouseHeight, nullptr, 0, nullptr},
    {MOUSE_RECT_CHILD, 0, 0, kMouseWidth, kMouseHeight, kRightToolTip, MOUSE_LEFTSINGLE, MFDU_AdvanceButton},
    {MOUSE_RECT_EOL, 0, 0, 0, 0, nullptr, 0, nullptr}};
MouseRect MFDU_L_MouseRects[] = {
    {MOUSE_RECT_PARENT, 0, 0, kMouseWidth, kMouseHeight, nullptr, 0, nullptr},
    {MOUSE_RECT_CHILD, 0, 0, kMouseHalf, kMouseHeight, kLeftToolTip, MOUSE_LEFTSINGLE, MFDU_CancelButton},
    {MOUSE_RECT_CHILD, kMouseHalf, 0, kMouseWidth - 1 - kMouseHalf, kMouseHeight, kLeftToolTip, MOUSE_LEFTSINGLE,
     MFDU_RecallButton},
    {MOUSE_RECT_EOL, 0, 0, 0, 0, nullptr, 0, nullptr}};

// ---------------------------------------------------------------------------------------------
// TRP gauge: state
// ---------------------------------------------------------------------------------------------

std::array<TrpString, kTrpStringCount> TRP_Strings{};
int32_t TRP_PowerOn = 0;

void TRP_StringsBlock(PanelStateFile& file) {
  for (auto& field : TRP_Strings) STATE_Bytes(file, field.data(), field.size());
}

void TRP_PowerBlock(PanelStateFile& file) {
  STATE_CheckedField(file, TRP_PowerOn, 0, 1, "TRP", "power flag");
}

// ---------------------------------------------------------------------------------------------
// TRP gauge: formats
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int32_t kEprShownMax = 999;     // EPR x 100: "9.99"
constexpr int32_t kSpeedShownMax = 9999;  // tenths: "999 "
constexpr int32_t kTempShownMax = 999;    // degrees C: "999 "
constexpr int32_t kSpeedBlinkFromPhase = 9;
constexpr int32_t kTempBlinkFromPhase = 8;
constexpr TrpString kBlank = {' ', ' ', ' ', ' '};

char Digit(int32_t value) { return static_cast<char>('0' + value % 10); }

}  // namespace

TrpString TRP_FormatEpr(int32_t epr) {
  const int32_t e = std::clamp(epr, 0, kEprShownMax);
  return {Digit(e / 100), '.', Digit(e / 10), Digit(e)};
}

TrpString TRP_FormatSpeed(int32_t tenths, int32_t limit) {
  if (tenths > limit && FUEL_BlinkPhase >= kSpeedBlinkFromPhase) return kBlank;
  const int32_t v = std::clamp(tenths, 0, kSpeedShownMax);
  if (v >= 1000) return {Digit(v / 1000), Digit(v / 100), Digit(v / 10), ' '};
  return {Digit(v / 100), Digit(v / 10), '.', Digit(v)};
}

TrpString TRP_FormatTemperature(int32_t celsius, int32_t limit) {
  if (celsius >= limit && FUEL_BlinkPhase >= kTempBlinkFromPhase) return kBlank;
  const int32_t t = std::clamp(celsius, 0, kTempShownMax);
  return {Digit(t / 100), Digit(t / 10), Digit(t), ' '};
}

// ---------------------------------------------------------------------------------------------
// TRP gauge: windows and switch
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int32_t kN1Limit = 965;
constexpr int32_t kN2Limit = 1035;
constexpr int32_t kTgtLimit = 800;

enum TrpWindow : int { TRP_EPR_1, TRP_EPR_2, TRP_N1_1, TRP_N1_2, TRP_N2_1, TRP_N2_2, TRP_TGT_1, TRP_TGT_2 };

// What window `w` shows: its engine value with the display offset and its format.
TrpString Format(int w) {
  const int e = w % 2;
  switch (w) {
    case TRP_EPR_1:
    case TRP_EPR_2: return TRP_FormatEpr(ENG_Epr[e].epr);
    case TRP_N1_1:
    case TRP_N1_2: return TRP_FormatSpeed(ENG_N1[e].value + ENG_DisplayJitter[e], kN1Limit);
    case TRP_N2_1:
    case TRP_N2_2: return TRP_FormatSpeed(ENG_N2[e].value + ENG_DisplayJitter[2 + e], kN2Limit);
    default: return TRP_FormatTemperature(ENG_Tgt[e].value + ENG_DisplayJitter[4 + e], kTgtLimit);
  }
}

// The callback of window `w`: the window's string, or blanks without power, as the element's
// text (four characters and a terminator).
template <int w>
double WindowCallback(ElementHeader* element) {
  const bool powered = ELEC_EssBusPowered != 0 && TRP_PowerOn != 0;
  if (powered) TRP_Strings[w] = Format(w);
  if (element == nullptr) return 0.0;
  const TrpString& shown = powered ? TRP_Strings[w] : kBlank;
  std::memcpy(element->text, shown.data(), shown.size());
  element->text[shown.size()] = '\0';
  return 0.0;
}

// The windows on the gauge's 200 x 60 panel art: EPR, N1, N2 and TGT from left to right, engine
// 1 above engine 2, in a seven-segment face.
constexpr char kTrpFont[] = "DSEG7 Classic";
constexpr int32_t kTrpFontWeight = 700;
constexpr int32_t kWindowWidth = 44, kWindowHeight = 20, kWindowStep = 48, kRowOne = 8, kRowTwo = 32;

// The windows' light grey (176, 172, 165).
constexpr uint32_t kTrpTextColour = 0xFFB0ACA5;

constexpr ElementHeader Window(int w, StringCallback callback, ElementHeader* next) {
  return ElementHeader{ELEMENT_TYPE_STRING, 0, 4 + (w / 2) * kWindowStep, w % 2 == 0 ? kRowOne : kRowTwo,
                       kWindowWidth, kWindowHeight, 0, kTrpFont, kTrpFontWeight, kTrpStringBytes, callback, {},
                       nullptr, next, kTrpTextColour};
}

// The power switch's icon: its value is TRP_PowerOn (0 off, 1 on), over the switch's click area.
double PowerIconValue(ElementHeader*) { return TRP_PowerOn != 0 ? 1.0 : 0.0; }
ElementHeader gPowerIcon{ELEMENT_TYPE_ICON, 0, 21, 0, 7, 25, 0, nullptr, 0, 0, PowerIconValue, {}, nullptr, nullptr};

ElementHeader gTgt2 = Window(TRP_TGT_2, WindowCallback<TRP_TGT_2>, &gPowerIcon);
ElementHeader gTgt1 = Window(TRP_TGT_1, WindowCallback<TRP_TGT_1>, &gTgt2);
ElementHeader gN22 = Window(TRP_N2_2, WindowCallback<TRP_N2_2>, &gTgt1);
ElementHeader gN21 = Window(TRP_N2_1, WindowCallback<TRP_N2_1>, &gN22);
ElementHeader gN12 = Window(TRP_N1_2, WindowCallback<TRP_N1_2>, &gN21);
ElementHeader gN11 = Window(TRP_N1_1, WindowCallback<TRP_N1_1>, &gN12);
ElementHeader gEpr2 = Window(TRP_EPR_2, WindowCallback<TRP_EPR_2>, &gN11);
ElementHeader gEpr1 = Window(TRP_EPR_1, WindowCallback<TRP_EPR_1>, &gEpr2);
ElementHeader gTrpImage{ELEMENT_TYPE_STATIC_IMAGE, 0, 0, 0, 200, 60, 0, nullptr, 0, 0, nullptr, {}, nullptr, &gEpr1};

}  // namespace

ElementHeader* TRP_Elements = &gTrpImage;

int32_t TRP_PowerSwitch(MousePoint*, uint32_t) {
  TRP_PowerOn = TRP_PowerOn != 0 ? 0 : 1;
  SND_Play(kSoundSwitch, 0);
  return 1;
}

MouseRect TRP_MouseRects[] = {
    {MOUSE_RECT_PARENT, 0, 0, 200, 60, nullptr, 0, nullptr},
    {MOUSE_RECT_CHILD, 21, 0, 7, 25, "Power SEI Panel", MOUSE_LEFTSINGLE, TRP_PowerSwitch},
    {MOUSE_RECT_EOL, 0, 0, 0, 0, nullptr, 0, nullptr}};
