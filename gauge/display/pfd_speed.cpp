/*
 * The primary flight display's speed scale and vertical-speed scale (step 8 of the frame).
 *
 * Speed scale, on the left: a white tape that moves 0.45 world units per knot under the yellow
 * speed index at y 35, higher speeds up, with a tick every 10 kt and a label every 20 kt. The
 * tape ends at 30 kt (its foot lies at most at y 52.5). On it, all from the air-data record of
 * the side SRCSEL_AdcSource shows:
 *
 *   magenta trend vector     where the speed will be in 10 s (the trend word, 1/1000 kt/s)
 *   cyan target mark         AFCAS_SpeedTarget, in the air kept between VLS + 3 and Vmax - 1;
 *                            off the scale it parks at an end with its digits
 *   red bars                 Vmax down from the top, the stall speed up from the foot (air only)
 *   amber bar                VLS over the stall speed (air only)
 *   green circle, green tick green-dot speed and the flap-retraction speed (air only)
 *   cyan ticks "1", "2", "F" V1 and V2 of the CDU and the flap-retraction speed; "---V1" and
 *                            "/---V2" above the scale when they are below 60 kt
 *   foot                     the Mach number from M.450, or below it the ILS DME distance
 *
 * A limit word without a value (the air-data computer's -1 or 0x8000000) draws no bar or mark.
 * The tape repaints only when the airspeed or the trend word changes (or PFD_InvalidateSpeedTape
 * asks); every repaint covers the DME text, which the next check draws again.
 *
 * Vertical-speed scale, on the right: fixed ticks at 0, 500, 1000, 2000 and 6000 ft/min, a green
 * needle turning about (78.5, 35) by 30 degrees per 1000 ft/min up to 1000 and 15 degrees per
 * 1000 ft/min beyond (60 degrees at most), the hundreds of feet per minute in green above 500
 * ft/min (at the top climbing, at the foot descending), and the traffic system's red and green
 * vertical-speed bands (TCAS_VsBands), repainted on every frame while the traffic system writes
 * them.
 */
#include "display/pfd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "cdu/cdu_engine.h"
#include "core/fs.h"
#include "core/units.h"
#include "display/du.h"
#include "fms/guidance.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/efis.h"
#include "guidance/srcsel.h"
#include "guidance/vor.h"
#include "guidance/xpndr.h"

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------

namespace {

// The speed scale: the index's y, world units per knot, the half height of the visible scale
// and the tape's top, the lowest speed on it and the foot's limits.
constexpr double kIndexY = 35.0;
constexpr double kUnitsPerKnot = 0.45;
constexpr double kHalfScale = 17.5;
constexpr double kTapeTopY = kIndexY - kHalfScale;
constexpr double kLowestKnots = 30.0;
constexpr double kFootFarthestY = 52.5;
constexpr double kFootClampFromY = 50.0;
// The tape's spine and ticks.
constexpr double kSpineX = 11.75;
constexpr double kTickLeftX = 10.75;
constexpr double kTickSpacing = 4.5;
constexpr int kTickFirst = -4;
constexpr int kTickLast = 3;
// The target mark: how far above the index it may go before it parks at the top, and where it
// goes on the ground when it is above the scale (off the picture).
constexpr double kTargetTopLimit = -16.5;
constexpr double kTargetOffPicture = -100.5;
constexpr int32_t kTargetAboveVls = 3;
// Limit bars.
constexpr double kDottedBarX = 12.625;
constexpr double kSolidBarX = 13.45;
constexpr double kVlsBarX = 12.5;
// V speeds: below this V1 and V2 show only as dashes above the scale.
constexpr int32_t kVSpeedOnScaleFrom = 60;
constexpr int32_t kFlapTextAbove = 59;
// Mach from 0.450 replaces the DME distance at the foot.
constexpr int32_t kMachShownFrom = 450;
// DME distances shown at the foot, tenths of a NM.
constexpr int32_t kDmeShownMax = 299;

constexpr gfx::RectF kSpeedFlagClear{4.0, 14.5, 7.9, 42.5};
constexpr gfx::RectF kSpeedFlagText{8.0, 32.0, 9.5, 3.2};
// The tape's clear (x 4 to 16.5, y 14.5 to 57) in two parts: beside the traffic-system legend's
// box (from x 15.7, y 44.6) it stops at the box, which the tape's repaints would else clip.
constexpr gfx::RectF kSpeedTapeClear{4.0, 14.5, 12.5, 30.1};
constexpr gfx::RectF kSpeedTapeClearBesideLegend{4.0, 44.6, 11.7, 12.4};
constexpr gfx::RectF kVSpeedLine{4.0, 14.8, 17.0, 2.3};
constexpr gfx::RectF kV1Text{4.0, 14.8, 11.0, 2.3};
constexpr gfx::RectF kV2Text{11.5, 14.8, 13.0, 2.3};
constexpr gfx::RectF kFootText{5.0, 53.95, 11.75, 3.2};
constexpr gfx::RectF kDmeClear{4.5, 53.5, 11.5, 4.2};
constexpr double kTargetTextX = 5.25;
constexpr double kTargetTextTopY = 17.3;
constexpr double kTargetTextWidth = 5.5;
constexpr double kTargetTextHeight = 2.3;

constexpr gfx::PointF kSpeedIndex[] = {{15.5, 35.0}, {14.0, 35.0}, {14.0, 36.0},
                                       {12.0, 35.0}, {14.0, 34.0}, {14.0, 35.0}};

// The vertical-speed scale: its area, the fixed ticks, the needle's pivot and clip, the digits.
constexpr gfx::RectF kVsClear{71.0, 18.5, 75.5, 35.0};
constexpr gfx::RectF kVsFlagV{72.5, 29.9, 2.5, 3.2};
constexpr gfx::RectF kVsFlagSlash{72.5, 33.4, 2.5, 3.2};
constexpr gfx::RectF kVsFlagS{72.5, 36.9, 2.5, 3.2};
struct Tick {
  double x1, y1, x2, y2;
};
constexpr Tick kVsTicks[] = {
    {73.0, 35.0, 71.5, 35.0},                                  // zero
    {72.25, 33.53, 71.5, 33.33}, {72.25, 36.47, 71.5, 36.67},  // 500
    {73.0, 31.82, 71.5, 30.96},  {73.0, 38.18, 71.5, 39.04},   // 1000
    {73.0, 29.5, 71.5, 28.0},    {73.0, 40.5, 71.5, 42.0},     // 2000
    {73.0, 25.47, 71.5, 22.88},  {73.0, 44.53, 71.5, 47.12},   // 6000
};
constexpr double kNeedlePivotX = 78.5;
constexpr double kNeedlePivotY = 35.0;
constexpr gfx::RectF kNeedleClip{-6.5, -12.0, 3.0, 24.0};
constexpr double kNeedleLength = 10.0;
// Needle: degrees per ft/min up to 1000 ft/min and beyond, and its stop.
constexpr double kFpmPerDegreeNear = 33.3333;
constexpr double kFpmPerDegreeFar = 66.6667;
constexpr double kNearFpm = 1000.0;
constexpr double kNearDeg = 30.0;
constexpr double kNeedleStopDeg = 60.0;
// Digits from 501 ft/min, at the top climbing and at the foot descending.
constexpr int32_t kVsDigitsFrom = 501;
constexpr gfx::RectF kVsDigitsUp{71.5, 19.0, 6.0, 3.2};
constexpr gfx::RectF kVsDigitsDown{71.5, 47.8, 6.0, 3.2};
// Traffic bands: the line's x and the scale's ends.
constexpr double kBandX = 74.0;
constexpr double kBandTopY = 19.0;
constexpr double kBandFootY = 52.0;
constexpr double kLowerBandFromY = 53.0;

// The air-data record of the side the PFD shows.
const AirDataRecord& AirData() { return ADS_AirData[SRCSEL_AdcSource == 1 ? 1u : 0u]; }

// True while the host says the aircraft is on the ground (token 60).
bool OnGround() {
  constexpr int32_t kTokenOnGround = 60;
  const HostVarRecord* record = FS_HostVar(kTokenOnGround);
  return record != nullptr && std::isfinite(record->value) && record->value != 0.0;
}

// A speed limit in knots when the air-data computer gives one.
bool HasLimit(int32_t knots) { return knots != kNoValue && knots > 0; }

// A text of plain characters.
std::u16string Ascii(const char* text) {
  std::u16string wide;
  for (const char* c = text; *c != '\0'; ++c) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
  return wide;
}

// A CDU text up to its terminator.
std::u16string_view CduTextView(const CduText& text) {
  size_t length = 0;
  while (length < static_cast<size_t>(kCduTextUnits) && text[length] != u'\0') ++length;
  return {text, length};
}

// The speed marks and the text of one frame's tape.
struct Tape {
  double s = 0.0;      // indicated airspeed, kt
  double footY = 0.0;  // the tape's lower end
  // Offset of speed `knots` below the index (negative above it).
  double Offset(double knots) const { return (s - knots) * kUnitsPerKnot; }
};

void DrawTicksAndLabels(const Tape& tape) {
  const double tens = std::floor(tape.s / 10.0);
  const double u = kTickSpacing * (tape.s / 10.0 - tens);
  const int32_t whole = PFD_Truncate(tens);
  PFD_Line(PFD_PEN_WHITE, kSpineX, kTapeTopY, kSpineX, tape.footY);
  for (int i = kTickFirst; i <= kTickLast; ++i) {
    const double y = kIndexY + kTickSpacing * i + u;
    if (y > tape.footY) continue;
    PFD_Line(PFD_PEN_WHITE, kSpineX, y, kTickLeftX, y);
    const int32_t label = whole - i;
    if ((label % 2 + 2) % 2 != 0 || label < 0) continue;
    PFD_Text(PFD_FormatSpeedLabel(label), PFD_FontMedium.get(), {5.0, y - 1.6, 6.6, 3.2}, PFD_BRUSH_WHITE);
  }
  if (u > 0.0) {
    const double e = -AirData().SpeedTrend / 100.0 * kUnitsPerKnot + (kIndexY - 0.5);
    PFD_Line(PFD_PEN_MAGENTA, 15.5, kIndexY - 0.5, 15.5, e);
    PFD_Line(PFD_PEN_MAGENTA, 15.5, e, 14.5, e);
  }
}

void DrawTarget(const Tape& tape, bool onGround) {
  const AirDataRecord& air = AirData();
  double target = AFCAS_SpeedTarget;
  double d = 0.0;
  const double lowest = tape.footY - (kIndexY - 1.0);
  if (onGround) {
    d = tape.Offset(target);
    if (d < kTargetTopLimit) d = kTargetOffPicture;
    if (d > lowest) d = lowest;
  } else {
    if (HasLimit(air.Vls) && target < air.Vls + kTargetAboveVls) target = air.Vls + kTargetAboveVls;
    if (HasLimit(air.Vmax) && target >= air.Vmax) target = air.Vmax - 1;
    d = tape.Offset(target);
    const std::u16string_view text = PFD_Terminated(AFCAS_SpeedTargetText);
    if (d < kTargetTopLimit) {
      d = kTargetTopLimit;
      const gfx::RectF rect{kTargetTextX, kTargetTextTopY, kTargetTextWidth, kTargetTextHeight};
      PFD_Fill(rect, PFD_BRUSH_BACKGROUND);
      PFD_Text(text, PFD_FontMedium.get(), rect, PFD_BRUSH_CYAN);
    }
    if (d > lowest) {
      d = lowest;
      const gfx::RectF rect{kTargetTextX, tape.footY - 1.2, kTargetTextWidth, kTargetTextHeight};
      PFD_Fill(rect, PFD_BRUSH_BACKGROUND);
      PFD_Text(text, PFD_FontMedium.get(), rect, PFD_BRUSH_CYAN);
    }
  }
  const gfx::PointF mark[] = {{9.75, d + kIndexY - 1.0}, {kSpineX, d + kIndexY}, {9.75, d + kIndexY + 1.0}};
  PFD_Polyline(PFD_PEN_CYAN, mark);
}

// The red, amber and green limit marks, in the air only.
void DrawLimits(const Tape& tape) {
  const AirDataRecord& air = AirData();
  if (HasLimit(air.Vmax)) {
    double m = (air.Vmax - tape.s) * kUnitsPerKnot;
    if (m < kHalfScale) {
      m = std::max(m, -kHalfScale);
      const double y = kIndexY - m;
      PFD_Line(PFD_PEN_RED_DOTTED, kDottedBarX, y, kDottedBarX, kTapeTopY);
      PFD_Line(PFD_PEN_RED_LIMIT, kSolidBarX, kTapeTopY, kSolidBarX, y);
    }
  }
  if (HasLimit(air.Vs)) {
    double l = tape.Offset(air.Vs);
    if (l < kHalfScale && tape.footY > l + kIndexY) {
      l = std::max(l, -kHalfScale);
      PFD_Line(PFD_PEN_RED_DOTTED, kDottedBarX, l + kIndexY, kDottedBarX, tape.footY);
      PFD_Line(PFD_PEN_RED_LIMIT, kSolidBarX, l + kIndexY, kSolidBarX, tape.footY);
    }
  }
  if (HasLimit(air.Vls)) {
    double a = tape.Offset(air.Vls);
    if (a < kHalfScale && tape.footY > a + kIndexY) {
      // Without a stall speed the bar reaches down to the tape's foot.
      const double b = HasLimit(air.Vs) ? std::clamp(tape.Offset(air.Vs), -kHalfScale, kHalfScale)
                                        : tape.footY - kIndexY;
      a = std::max(a, -kHalfScale);
      PFD_Line(PFD_PEN_AMBER_WIDE, kVlsBarX, b + kIndexY, kVlsBarX, a + kIndexY);
      PFD_Line(PFD_PEN_AMBER_WIDE, kVlsBarX, a + kIndexY, kSpineX, a + kIndexY);
    }
  }
  if (HasLimit(air.GreenDot)) {
    const double g = tape.Offset(air.GreenDot);
    if (std::abs(g) < kHalfScale && PFD_Graphics != nullptr && PFD_Pens[PFD_PEN_GREEN] != nullptr) {
      PFD_Graphics->DrawEllipse(*PFD_Pens[PFD_PEN_GREEN], {11.0, g + kIndexY - 1.0, 1.5, 1.5});
    }
  }
  if (HasLimit(air.TakeoffSpeed)) {
    const double r = tape.Offset(air.TakeoffSpeed);
    if (std::abs(r) < kHalfScale) PFD_Line(PFD_PEN_GREEN_WIDE, 11.25, r + kIndexY, 12.25, r + kIndexY);
  }
}

// A V speed of the CDU: dashes above the scale below 60 kt, its text above the scale when it is
// higher than the scale shows, its tick and number on it.
// Whether V-speed `knots` is written on the V-speed line (as dashes, or as its text while above
// the scale) rather than marked on the scale or not shown.
bool OnVSpeedLine(const Tape& tape, int32_t knots) {
  return knots >= 0 && (knots < kVSpeedOnScaleFrom || tape.Offset(knots) < -kHalfScale);
}

void DrawVSpeed(const Tape& tape, int32_t knots, const CduText& text, std::u16string_view dashes,
                const gfx::RectF& textRect, std::u16string_view number) {
  if (knots < 0) return;
  if (knots < kVSpeedOnScaleFrom) {
    PFD_Text(dashes, PFD_FontMedium.get(), textRect, PFD_BRUSH_CYAN);
    return;
  }
  const double k = tape.Offset(knots);
  if (k < -kHalfScale) {
    PFD_Text(CduTextView(text), PFD_FontMedium.get(), textRect, PFD_BRUSH_CYAN);
  } else if (k < kHalfScale) {
    PFD_Line(PFD_PEN_CYAN, kSpineX, k + kIndexY, 12.65, k + kIndexY);
    PFD_Text(number, PFD_FontMedium.get(), {12.75, k + kIndexY - 1.2, 2.3, 2.3}, PFD_BRUSH_CYAN);
  }
}

void DrawSpeedTape() {
  const AirDataRecord& air = AirData();
  Tape tape;
  tape.s = air.Ias / 10.0;
  tape.footY = kIndexY + (tape.s - kLowestKnots) * kUnitsPerKnot;
  if (tape.footY > kFootClampFromY) tape.footY = kFootFarthestY;
  if (tape.footY < kIndexY) tape.footY = kIndexY;
  const bool onGround = OnGround();

  PFD_Fill(kSpeedTapeClear, PFD_BRUSH_BACKGROUND);
  PFD_Fill(kSpeedTapeClearBesideLegend, PFD_BRUSH_BACKGROUND);
  DrawTicksAndLabels(tape);
  DrawTarget(tape, onGround);
  if (!onGround) DrawLimits(tape);
  // The line is cleared only for a V-speed written on it, so that the top label of the scale
  // stands whole without one.
  if (OnVSpeedLine(tape, CDU_V1Speed) || OnVSpeedLine(tape, CDU_V2Speed)) PFD_Fill(kVSpeedLine, PFD_BRUSH_BACKGROUND);
  DrawVSpeed(tape, CDU_V1Speed, CDU_V1Text, u"---V1", kV1Text, u"1");
  DrawVSpeed(tape, CDU_V2Speed, CDU_V2Text, u"/---V2", kV2Text, u"2");
  if (HasLimit(air.TakeoffSpeed) && air.TakeoffSpeed > kFlapTextAbove) {
    const double r = tape.Offset(air.TakeoffSpeed);
    if (std::abs(r) < kHalfScale) {
      PFD_Line(PFD_PEN_CYAN, kSpineX, r + kIndexY, 12.65, r + kIndexY);
      PFD_Text(u"F", PFD_FontMedium.get(), {12.75, r + kIndexY - 1.2, 2.3, 2.3}, PFD_BRUSH_CYAN);
    }
  }
  if (air.Mach != kNoValue && air.Mach >= kMachShownFrom) {
    PFD_Text(u"M." + PFD_FormatThreeDigits(air.Mach), PFD_FontLarge.get(), kFootText, PFD_BRUSH_WHITE);
  }
  PFD_Polygon(PFD_PEN_YELLOW, kSpeedIndex);
  PfdDrawCache[PFD_CACHE_DME] = kNoValue;
  DU_RedrawMask |= PFD_GaugeBits();
}

// The speed scale: the amber flag without an airspeed or trend, else the tape when either moved.
void DrawSpeedScale() {
  const AirDataRecord& air = AirData();
  if (air.Ias == kNoValue || air.SpeedTrend == kNoValue) {
    if (PfdDrawCache[PFD_CACHE_SPEED_TREND] == kNoValue && PfdDrawCache[PFD_CACHE_IAS] == kNoValue) return;
    PfdDrawCache[PFD_CACHE_SPEED_TREND] = kNoValue;
    PfdDrawCache[PFD_CACHE_IAS] = kNoValue;
    PFD_Fill(kSpeedFlagClear, PFD_BRUSH_BACKGROUND);
    PFD_Text(u"SPD", PFD_FontMedium.get(), kSpeedFlagText, PFD_BRUSH_AMBER);
    DU_RedrawMask |= PFD_GaugeBits();
    return;
  }
  if (air.SpeedTrend == PfdDrawCache[PFD_CACHE_SPEED_TREND] && air.Ias == PfdDrawCache[PFD_CACHE_IAS]) return;
  PfdDrawCache[PFD_CACHE_SPEED_TREND] = air.SpeedTrend;
  PfdDrawCache[PFD_CACHE_IAS] = air.Ias;
  DrawSpeedTape();
}

// The ILS DME distance at the scale's foot while the Mach number is not shown there, with the
// approach selected. A distance that is no longer shown is cleared rather than left standing.
void DrawDme() {
  const int32_t mach = AirData().Mach;
  if (mach != kNoValue && mach >= kMachShownFrom) return;
  constexpr int32_t kNotShown = -1;
  const int32_t dme = EFIS_AppVorSelect == 0 ? VOR_Receivers[kVorIlsReceiver].Dme10 : kNotShown;
  const int32_t before = PfdDrawCache[PFD_CACHE_DME];
  if (dme == before) return;
  PfdDrawCache[PFD_CACHE_DME] = dme;
  const bool shown = dme >= 0 && dme <= kDmeShownMax;
  const bool wasShown = before >= 0 && before <= kDmeShownMax;
  if (!shown && !wasShown) return;
  PFD_Fill(kDmeClear, PFD_BRUSH_BACKGROUND);
  if (shown) {
    char text[16];
    std::snprintf(text, sizeof text, "%4.1fNM", dme / 10.0);
    PFD_Text(Ascii(text), PFD_FontMedium.get(), kFootText, PFD_BRUSH_WHITE);
  }
  DU_RedrawMask |= PFD_GaugeBits();
}

// The needle's angle in degrees for a vertical speed in ft/min, up positive.
double NeedleAngle(int32_t fpm) {
  const double v = fpm;
  double a = v / kFpmPerDegreeNear;
  if (v > kNearFpm) a = kNearDeg + (v - kNearFpm) / kFpmPerDegreeFar;
  if (v < -kNearFpm) a = -kNearDeg + (v + kNearFpm) / kFpmPerDegreeFar;
  return std::clamp(a, -kNeedleStopDeg, kNeedleStopDeg);
}

// The traffic system's bands, on a copy of its words: the upper red band ends at the scale's top
// at most, the lower one starts at its foot at most.
void DrawTrafficBands() {
  std::array<float, TCAS_BAND_COUNT> bands = TCAS_VsBands;
  for (float value : bands) {
    if (!std::isfinite(value)) return;
  }
  double upper = bands[TCAS_BAND_UPPER_RED];
  const double lower = bands[TCAS_BAND_LOWER_RED];
  const double g1 = bands[TCAS_BAND_GREEN_FIRST];
  const double g2 = bands[TCAS_BAND_GREEN_SECOND];
  if (upper > kBandTopY) {
    upper = std::min(upper, kBandFootY);
    PFD_Line(PFD_PEN_RED_CUE, kBandX, kBandTopY, kBandX, upper);
    PFD_Line(PFD_PEN_GREEN_WIDE, kBandX, g2, kBandX, g1);
  }
  if (lower < kBandFootY) {
    PFD_Line(PFD_PEN_RED_CUE, kBandX, kLowerBandFromY, kBandX, lower);
    PFD_Line(PFD_PEN_GREEN_WIDE, kBandX, g2, kBandX, g1);
  }
}

void DrawVerticalSpeed() {
  const int32_t v = AirData().VerticalSpeed;
  if (v == kNoValue) {
    if (PfdDrawCache[PFD_CACHE_VERTICAL_SPEED] == kNoValue) return;
    PfdDrawCache[PFD_CACHE_VERTICAL_SPEED] = kNoValue;
    PFD_Fill(kVsClear, PFD_BRUSH_BACKGROUND);
    PFD_Text(u"V", PFD_FontMedium.get(), kVsFlagV, PFD_BRUSH_AMBER);
    PFD_Text(u"/", PFD_FontMedium.get(), kVsFlagSlash, PFD_BRUSH_AMBER);
    PFD_Text(u"S", PFD_FontMedium.get(), kVsFlagS, PFD_BRUSH_AMBER);
    DU_RedrawMask |= PFD_GaugeBits();
    return;
  }
  if (v == PfdDrawCache[PFD_CACHE_VERTICAL_SPEED] && TCAS_GuidanceUpdated != 1) return;
  PfdDrawCache[PFD_CACHE_VERTICAL_SPEED] = v;
  PFD_Fill(kVsClear, PFD_BRUSH_BACKGROUND);
  for (const Tick& t : kVsTicks) PFD_Line(PFD_PEN_WHITE, t.x1, t.y1, t.x2, t.y2);
  if (v >= kVsDigitsFrom) PFD_Text(PFD_FormatVsDigits(v), PFD_FontMedium.get(), kVsDigitsUp, PFD_BRUSH_GREEN);
  if (v <= -kVsDigitsFrom) PFD_Text(PFD_FormatVsDigits(v), PFD_FontMedium.get(), kVsDigitsDown, PFD_BRUSH_GREEN);
  DrawTrafficBands();
  if (PFD_Graphics != nullptr) {
    const gfx::GraphicsContainer c = PFD_Graphics->BeginContainer();
    PFD_Graphics->TranslateTransform(kNeedlePivotX, kNeedlePivotY);
    PFD_Graphics->SetClip(kNeedleClip);
    PFD_Graphics->RotateTransform(NeedleAngle(v));
    PFD_Line(PFD_PEN_GREEN_WIDE, -kNeedleLength, 0.0, 0.0, 0.0);
    PFD_Graphics->EndContainer(c);
  }
  DU_RedrawMask |= PFD_GaugeBits();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

std::u16string PFD_FormatSpeedLabel(int32_t tens) {
  const int32_t t = std::clamp(tens, 0, 99);
  std::u16string text(3, u'0');
  text[0] = t / 10 == 0 ? u' ' : static_cast<char16_t>(u'0' + t / 10);
  text[1] = static_cast<char16_t>(u'0' + t % 10);
  return text;
}

std::u16string PFD_FormatVsDigits(int32_t feet) {
  constexpr int32_t kShownMax = 9999;
  const int32_t magnitude = std::min(feet == INT32_MIN ? kShownMax : std::abs(feet), kShownMax);
  return {static_cast<char16_t>(u'0' + magnitude / 1000), static_cast<char16_t>(u'0' + magnitude / 100 % 10)};
}

std::u16string PFD_FormatThreeDigits(int32_t value) {
  const int32_t v = std::clamp(value, 0, 999);
  return {static_cast<char16_t>(u'0' + v / 100), static_cast<char16_t>(u'0' + v / 10 % 10),
          static_cast<char16_t>(u'0' + v % 10)};
}

// ---------------------------------------------------------------------------------------------
// The area
// ---------------------------------------------------------------------------------------------

void PFD_DrawSpeedArea() {
  DrawSpeedScale();
  DrawDme();
  DrawVerticalSpeed();
}
