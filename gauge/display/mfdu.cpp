/*
 * Multifunction display units and the TRP gauge.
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
 * window's next update. The multifunction display units themselves are not simulated yet.
 */
#include "display/mfdu.h"

#include <algorithm>
#include <cstring>

#include "core/fs.h"
#include "core/sound.h"
#include "core/state.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/fuel.h"

// ---------------------------------------------------------------------------------------------
// Multifunction display units (not simulated yet)
// ---------------------------------------------------------------------------------------------

// Not simulated yet: the multifunction display gauges draw nothing.
int32_t MFDU_R_GaugeCallback(GaugeHeader*, uint32_t message, uint32_t) {
  // Its install shows that its window's gauges came up.
  if (message == PANEL_SERVICE_PRE_INSTALL) FS_StartupWindowFlags &= ~kStartupWindowMfduR;
  return 0;
}
int32_t MFDU_L_GaugeCallback(GaugeHeader*, uint32_t, uint32_t) { return 0; }
int32_t MFDU_L2_GaugeCallback(GaugeHeader*, uint32_t, uint32_t) { return 0; }

// Not simulated yet: nothing to recompute.
void MFDU_ApplyBusPower() {}

namespace {
// The MFDU surfaces: one element the size of the display each (pixels).
constexpr ElementHeader Surface(int32_t width, int32_t height) {
  return ElementHeader{ELEMENT_TYPE_SURFACE, 0, 0, 0, width, height, 0, nullptr, 0, 0, nullptr, {}, nullptr, nullptr};
}
ElementHeader gMfduR = Surface(400, 400);
ElementHeader gMfduL = Surface(400, 400);
ElementHeader gMfduL2 = Surface(400, 400);
}  // namespace

ElementHeader* MFDU_R_Elements = &gMfduR;
ElementHeader* MFDU_L_Elements = &gMfduL;
ElementHeader* MFDU_L2_Elements = &gMfduL2;

// Not simulated yet: no mouse areas.
MouseRect MFDU_R_MouseRects[] = {{MOUSE_RECT_EOL, 0, 0, 0, 0, nullptr, 0, nullptr}};
MouseRect MFDU_L_MouseRects[] = {{MOUSE_RECT_EOL, 0, 0, 0, 0, nullptr, 0, nullptr}};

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

constexpr int32_t kSoundSwitch = 48;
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

constexpr ElementHeader Window(int w, StringCallback callback, ElementHeader* next) {
  return ElementHeader{ELEMENT_TYPE_STRING, 0, 4 + (w / 2) * kWindowStep, w % 2 == 0 ? kRowOne : kRowTwo,
                       kWindowWidth, kWindowHeight, 0, kTrpFont, kTrpFontWeight, kTrpStringBytes, callback, {},
                       nullptr, next};
}

ElementHeader gTgt2 = Window(TRP_TGT_2, WindowCallback<TRP_TGT_2>, nullptr);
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
