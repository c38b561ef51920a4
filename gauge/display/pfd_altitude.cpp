/*
 * The primary flight display's altitude scale (step 9 of the frame), its minimums box and its
 * localizer and glideslope scales (step 11).
 *
 * Altitude scale, on the right of the sphere: a white tape moving 2.99 world units per 100 ft
 * under the yellow index at y 35, higher altitudes up, with a tick every 100 ft and a label every
 * 500 ft (with the standard setting the hundreds in small digits). Above it the rolling readout
 * PFD_AltitudeDrum: three digits of hundreds of feet that roll over when the drum passes 80, and
 * a drum of the last two digits in 20 ft steps, all moving with the altitude:
 *
 *      altitude   readout    drum (at the window, then above it)
 *      12345      123        40 60 80, moved 0.625 up
 *      9990       " 99"      80 00 20, the three digits rolling to 100
 *      -500       " -5"      00 20 40
 *      -1500      "-15"      00 20 40
 *
 * Negative altitudes are split with floor (the ticks keep their rows down to the scale's foot)
 * and the readout shows their magnitude behind a minus sign, which takes the first blank place.
 * On the tape: the amber ground line at the radio altitude below about 585 ft, the cyan MDA mark
 * and the selected altitude (amber while the altitude alert is on), parked at an end of the
 * scale with its digits when it lies beyond. The scale repaints on a change of altitude, radio
 * altitude or selected altitude, and on a minimums request.
 *
 * Minimums box under the altitude scale: "DH" with the decision height while the radio altitude
 * is below 2500 ft, otherwise "M/DA" with the minimum descent altitude.
 *
 * Deviation scales, with the approach selected on the EFIS panel: the localizer scale under the
 * sphere and the glideslope scale right of it, each with a magenta diamond (a half diamond at
 * the end from 110 on), only the ticks without a signal, and the amber "LOC" and "G/S" flags
 * while the ILS receiver of SRCSEL_IlsSource has failed. Selecting VOR clears both. Each scale
 * repaints only when its deviation, truncated, changes.
 */
#include "display/pfd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "core/units.h"
#include "display/du.h"
#include "fms/guidance.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/baro.h"
#include "guidance/efis.h"
#include "guidance/srcsel.h"
#include "guidance/vor.h"

namespace {

// The altitude scale: the index's y, world units per 100 ft, the visible half height and the
// tape's ends.
constexpr double kIndexY = 35.0;
constexpr double kUnitsPer100Ft = 2.99;
constexpr double kHalfScale = 17.5;
constexpr double kTapeTopY = kIndexY - kHalfScale;
constexpr double kTapeFootY = kIndexY + kHalfScale;
constexpr double kSpineX = 60.0;
constexpr int kTickFirst = -6;
constexpr int kTickLast = 5;
constexpr int32_t kLabelEveryHundreds = 5;
constexpr double kLabelX = 62.5;
constexpr double kSmallDigitsStep = 1.5;

constexpr gfx::RectF kAltFlagTapeClear{59.5, 15.5, 10.5, 38.0};
constexpr gfx::RectF kReadoutClear{58.5, 8.0, 12.0, 6.0};
constexpr gfx::RectF kAltFlagText{63.5, 30.0, 9.5, 3.2};
constexpr gfx::RectF kTapeClear{57.5, 15.5, 12.5, 40.0};

// The rolling readout: its window, the rows of a digit and its successor above it, the columns.
constexpr gfx::RectF kReadoutClip{58.5, 8.65, 12.0, 5.0};
constexpr double kDigitRowY = 10.0;
constexpr double kRollStep = 2.5;
constexpr double kDigitHeight = 2.5;
struct Column {
  double x;
  double width;
};
constexpr Column kColumns[] = {{61.3, 3.1}, {62.9, 4.6}, {64.4, 4.6}};
constexpr Column kDrumColumn = {65.9, 4.6};
constexpr std::array<std::u16string_view, 5> kDrum = {u"00", u"20", u"40", u"60", u"80"};
constexpr int32_t kDrumSteps = 5;
constexpr int32_t kLastDrumStep = 4;

// The ground line is drawn while the radio altitude lies on the scale.
constexpr double kGroundUnitsPerFt = 0.0299;
constexpr double kGroundLineEndX = 69.0;

constexpr gfx::PointF kAltitudeIndex[] = {{57.0, 35.0}, {58.0, 35.0}, {58.0, 36.0},
                                          {60.0, 35.0}, {58.0, 34.0}, {58.0, 35.0}};
// The selected-altitude mark: its box, and where it parks above and below the scale.
constexpr double kSelectedBoxX = 62.5;
constexpr double kSelectedBoxWidth = 7.2;
constexpr double kSelectedBoxHeight = 3.2;
constexpr double kSelectedAboveY = 17.9;
constexpr double kSelectedBelowY = 52.1;

// Minimums box.
constexpr gfx::RectF kMinimumsClear{51.0, 54.0, 10.0, 7.0};
constexpr gfx::RectF kMinimumsLabel{51.5, 54.5, 9.2, 3.0};
constexpr gfx::RectF kMinimumsValue{51.5, 57.5, 9.2, 3.0};

// Deviation scales: their areas, tick rows, the full-scale deviation and the units per
// deviation step.
constexpr gfx::RectF kLocArea{21.75, 58.0, 27.5, 2.5};
constexpr gfx::RectF kGsArea{54.5, 20.55, 2.5, 28.9};
constexpr double kLocTicksX[] = {23.5, 47.5, 29.5, 41.5, 35.5};
constexpr double kGsTicksY[] = {23.0, 47.0, 29.0, 41.0, 35.0};
constexpr float kFullScale = 110.0f;
constexpr double kLocDeviationPerUnit = 10.58;
constexpr double kGsDeviationPerUnit = 10.0;
constexpr double kLocCentreX = 35.5;
constexpr gfx::PointF kLocHalfRight[] = {{47.3147, 58.5}, {48.814743, 59.25}, {47.314743, 60.0}};
constexpr gfx::PointF kLocHalfLeft[] = {{23.6853, 58.5}, {22.185255, 59.25}, {23.685255, 60.0}};
constexpr gfx::PointF kGsHalfBottom[] = {{55.0, 47.5}, {55.75, 49.0}, {56.5, 47.5}};
constexpr gfx::PointF kGsHalfTop[] = {{55.0, 22.5}, {55.75, 21.0}, {56.5, 22.5}};
constexpr int32_t kScalesRedraw = -255;

size_t Side(int32_t index) { return index == 1 ? 1u : 0u; }

int32_t RadioAltitude() { return ADS_RadioAltitude[Side(SRCSEL_RaSource)]; }

// A number's label on the scale: with the standard setting the hundreds in small digits after
// the medium ones, else all in the medium font.
void DrawAltitudeNumber(int32_t hundreds, double y, double mediumTop, PfdBrush brush, bool standard) {
  const PfdSignedNumber number = PFD_FormatSignedNumber(hundreds);
  if (standard) {
    PFD_Text(number.text, PFD_FontMedium.get(), {kLabelX, y - 1.5, 2.3 * number.length, 3.2}, brush);
    PFD_Text(u"00", PFD_FontSmall.get(), {kLabelX + kSmallDigitsStep * number.length, y - 0.9, 3.4, 3.2}, brush);
  } else {
    PFD_Text(number.text + u"00", PFD_FontMedium.get(), {kLabelX, y - mediumTop, 11.0, 3.2}, brush);
  }
}

void DrawTicks(int32_t altitude, bool standard) {
  const double hundreds = std::floor(altitude / 100.0);
  const double u = kUnitsPer100Ft * (altitude / 100.0 - hundreds);
  const int32_t whole = PFD_Truncate(hundreds);
  for (int i = kTickFirst; i <= kTickLast; ++i) {
    const double y = kIndexY + kUnitsPer100Ft * i + u;
    if (y < kTapeTopY) continue;
    PFD_Line(PFD_PEN_WHITE, kSpineX, y, kSpineX + 1.0, y);
    const int32_t label = whole - i;
    if (label % kLabelEveryHundreds == 0) DrawAltitudeNumber(label, y, 1.5, PFD_BRUSH_WHITE, standard);
  }
}

// The offset of altitude `feet` below the index (negative above it) at altitude `altitude`.
double Offset(int32_t altitude, int32_t feet) {
  return (static_cast<double>(altitude) - feet) / 100.0 * kUnitsPer100Ft;
}

void DrawSelectedAltitude(int32_t altitude, bool standard) {
  const bool alert = AFCAS_AltitudeAlertIndicator != 0;
  const PfdPen pen = alert ? PFD_PEN_AMBER : PFD_PEN_CYAN;
  const PfdBrush brush = alert ? PFD_BRUSH_AMBER : PFD_BRUSH_CYAN;
  const int32_t selected = AFCAS_AltSel;
  const double d = Offset(altitude, selected);
  double y = 0.0;
  if (std::abs(d) <= kHalfScale) {
    y = d + kIndexY;
    PFD_Fill({kSelectedBoxX, y - 1.6, kSelectedBoxWidth, kSelectedBoxHeight}, PFD_BRUSH_BACKGROUND);
    const gfx::PointF mark[] = {{69.5, y - 1.9}, {62.5, y - 1.9}, {kSpineX, y}, {62.5, y + 1.9}, {69.5, y + 1.9}};
    PFD_Polyline(pen, mark);
  } else if (d < -kHalfScale) {
    y = kSelectedAboveY;
    PFD_Fill({kSelectedBoxX, 16.3, kSelectedBoxWidth, kSelectedBoxHeight}, PFD_BRUSH_BACKGROUND);
    const gfx::PointF mark[] = {{69.5, 19.8}, {62.5, 19.8}, {kSpineX, y}};
    PFD_Polyline(pen, mark);
  } else {
    y = kSelectedBelowY;
    PFD_Fill({kSelectedBoxX, 50.5, kSelectedBoxWidth, kSelectedBoxHeight}, PFD_BRUSH_BACKGROUND);
    const gfx::PointF mark[] = {{69.5, 50.2}, {62.5, 50.2}, {kSpineX, y}};
    PFD_Polyline(pen, mark);
  }
  DrawAltitudeNumber(selected / 100, y, 1.6, brush, standard);
}

void DrawAltitudeTape(int32_t altitude) {
  const bool standard = BARO_StdFlags[Side(SRCSEL_AdcSource)] != 0;
  PFD_Fill(kTapeClear, PFD_BRUSH_BACKGROUND);
  PFD_Line(PFD_PEN_WHITE, kSpineX, kTapeTopY, kSpineX, kTapeFootY);
  DrawTicks(altitude, standard);
  PFD_AltitudeDrum(altitude);
  const int32_t radio = RadioAltitude();
  if (radio != kNoValue && radio >= 0 && radio * kGroundUnitsPerFt < kHalfScale) {
    const double y = radio * kGroundUnitsPerFt + kIndexY;
    PFD_Line(PFD_PEN_AMBER_WIDE, kSpineX, y, kGroundLineEndX, y);
    PFD_Line(PFD_PEN_AMBER_WIDE, kGroundLineEndX, y, kGroundLineEndX, kTapeFootY);
  }
  if (EFIS_MdaValue != 0) {
    const double d = Offset(altitude, EFIS_MdaValue);
    if (std::abs(d) <= kHalfScale) {
      const gfx::PointF mark[] = {{kSpineX, d + 34.5}, {58.0, d + 34.5}, {58.0, d + 35.5}, {kSpineX, d + 35.5}};
      PFD_Polyline(PFD_PEN_CYAN, mark);
    }
  }
  PFD_Polygon(PFD_PEN_YELLOW, kAltitudeIndex);
  if ((AFCAS_SelectedAltitudeFlags & kAfcasAltMarkHidden) == 0) DrawSelectedAltitude(altitude, standard);
  DU_RedrawMask |= PFD_GaugeBits();
}

// The character after `c` on a rolling digit: "9" to "0", a blank or a sign to "1".
char16_t Successor(char16_t c) {
  if (c == u'9') return u'0';
  if (c < u'0' || c > u'9') return u'1';
  return static_cast<char16_t>(c + 1);
}

void DrawDigit(char16_t c, const Column& column, double y) {
  if (c == u' ') return;
  PFD_Text(std::u16string(1, c), PFD_FontMedium.get(), {column.x, y, column.width, kDigitHeight}, PFD_BRUSH_WHITE);
}

// A digit in place, or rolling: itself `r` below its row, its successor one step above it.
void DrawColumn(char16_t c, const Column& column, bool rolling, double r) {
  if (!rolling) {
    DrawDigit(c, column, kDigitRowY);
    return;
  }
  DrawDigit(c, column, r + kDigitRowY);
  DrawDigit(Successor(c), column, r + kDigitRowY - kRollStep);
}

// The minimums box: DH below 2500 ft of radio altitude, else M/DA, else empty.
void DrawMinimumsBox() {
  const int32_t radio = RadioAltitude();
  const int32_t atLimit = radio != kNoValue && radio >= kRadioAltitudeMax ? 1 : 0;
  if (PfdDrawCache[PFD_CACHE_MINIMUMS_REQUEST] == 0 && atLimit == PfdDrawCache[PFD_CACHE_RA_AT_LIMIT]) return;
  PfdDrawCache[PFD_CACHE_MINIMUMS_REQUEST] = 0;
  PfdDrawCache[PFD_CACHE_RA_AT_LIMIT] = atLimit;
  PFD_Fill(kMinimumsClear, PFD_BRUSH_BACKGROUND);
  if (atLimit == 0 && EFIS_DecisionHeight != 0) {
    PFD_Text(u"DH  ", PFD_FontMedium.get(), kMinimumsLabel, PFD_BRUSH_CYAN);
    PFD_Text(PFD_Terminated(EFIS_DhText), PFD_FontMedium.get(), kMinimumsValue, PFD_BRUSH_CYAN);
  } else if (EFIS_MdaValue != 0) {
    PFD_Text(u"M/DA", PFD_FontMedium.get(), kMinimumsLabel, PFD_BRUSH_CYAN);
    PFD_Text(PFD_Terminated(EFIS_MdaText), PFD_FontMedium.get(), kMinimumsValue, PFD_BRUSH_CYAN);
  }
  DU_RedrawMask |= PFD_GaugeBits();
}

void ClearDeviationScales() {
  PFD_Fill(kLocArea, PFD_BRUSH_BACKGROUND);
  PFD_Fill(kGsArea, PFD_BRUSH_BACKGROUND);
  DU_RedrawMask |= PFD_GaugeBits();
}

void DrawLocalizer(float deviation) {
  PFD_Fill(kLocArea, PFD_BRUSH_BACKGROUND);
  for (double x : kLocTicksX) PFD_Line(PFD_PEN_WHITE, x, 58.5, x, 60.0);
  if (PFD_DeviationKey(deviation) != kPfdNoDeviationKey) {
    if (std::abs(deviation) < kFullScale) {
      const double x = deviation / kLocDeviationPerUnit + kLocCentreX;
      const gfx::PointF diamond[] = {{x - 1.5, 59.25}, {x, 58.5}, {x + 1.5, 59.25}, {x, 60.0}};
      PFD_Polygon(PFD_PEN_MAGENTA, diamond);
    } else {
      PFD_Polyline(PFD_PEN_MAGENTA, deviation > 0.0f ? std::span<const gfx::PointF>(kLocHalfRight)
                                                     : std::span<const gfx::PointF>(kLocHalfLeft));
    }
  }
  DU_RedrawMask |= PFD_GaugeBits();
}

// The glideslope diamond goes down for a positive deviation (the aircraft above the glideslope),
// as its half diamond at the foot does from 110 on.
void DrawGlideslope(float deviation) {
  PFD_Fill(kGsArea, PFD_BRUSH_BACKGROUND);
  for (double y : kGsTicksY) PFD_Line(PFD_PEN_WHITE, 55.0, y, 56.5, y);
  if (PFD_DeviationKey(deviation) != kPfdNoDeviationKey) {
    if (std::abs(deviation) < kFullScale) {
      const double y = kIndexY + deviation / kGsDeviationPerUnit;
      const gfx::PointF diamond[] = {{55.75, y + 1.5}, {55.0, y}, {55.75, y - 1.5}, {56.5, y}};
      PFD_Polygon(PFD_PEN_MAGENTA, diamond);
    } else {
      PFD_Polyline(PFD_PEN_MAGENTA, deviation > 0.0f ? std::span<const gfx::PointF>(kGsHalfBottom)
                                                     : std::span<const gfx::PointF>(kGsHalfTop));
    }
  }
  DU_RedrawMask |= PFD_GaugeBits();
}

void DrawDeviationScales() {
  if (EFIS_AppVorSelect != 0) {
    if (PfdDrawCache[PFD_CACHE_DEVIATION_CLEARED] == 1) return;
    PfdDrawCache[PFD_CACHE_DEVIATION_CLEARED] = 1;
    ClearDeviationScales();
    return;
  }
  PfdDrawCache[PFD_CACHE_DEVIATION_CLEARED] = 0;
  if (VOR_PowerFlags[kVorPowerFlagBusFirst + Side(SRCSEL_IlsSource)] != 0) {
    if (PfdDrawCache[PFD_CACHE_DEVIATION_FAIL] == 1) return;
    PfdDrawCache[PFD_CACHE_DEVIATION_FAIL] = 1;
    ClearDeviationScales();
    PFD_Text(u"LOC", PFD_FontMedium.get(), {30.0, 58.5, 6.9, 3.0}, PFD_BRUSH_AMBER);
    PFD_Text(u"G", PFD_FontMedium.get(), {55.0, 26.0, 2.3, 3.0}, PFD_BRUSH_AMBER);
    PFD_Text(u"/", PFD_FontMedium.get(), {55.0, 29.0, 2.3, 3.0}, PFD_BRUSH_AMBER);
    PFD_Text(u"S", PFD_FontMedium.get(), {55.0, 32.0, 2.3, 3.0}, PFD_BRUSH_AMBER);
    PfdDrawCache[PFD_CACHE_LOC_DEVIATION] = kScalesRedraw;
    PfdDrawCache[PFD_CACHE_GS_DEVIATION] = kScalesRedraw;
    return;
  }
  PfdDrawCache[PFD_CACHE_DEVIATION_FAIL] = 0;
  const NavReceiver& ils = VOR_Receivers[kVorIlsReceiver];
  const int32_t loc = PFD_DeviationKey(VOR_LocDeviation);
  if (loc != PfdDrawCache[PFD_CACHE_LOC_DEVIATION]) {
    PfdDrawCache[PFD_CACHE_LOC_DEVIATION] = loc;
    DrawLocalizer(VOR_LocDeviation);
  }
  const int32_t gs = PFD_DeviationKey(ils.GlideSlope);
  if (gs != PfdDrawCache[PFD_CACHE_GS_DEVIATION]) {
    PfdDrawCache[PFD_CACHE_GS_DEVIATION] = gs;
    DrawGlideslope(ils.GlideSlope);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

PfdSignedNumber PFD_FormatSignedNumber(int32_t value) {
  constexpr int32_t kShownMax = 999;
  const int32_t magnitude = value == INT32_MIN ? kShownMax : std::min(std::abs(value), kShownMax);
  PfdSignedNumber number;
  if (value < 0) number.text.push_back(u'-');
  const int32_t hundreds = magnitude / 100;
  const int32_t tens = magnitude / 10 % 10;
  number.hundreds = hundreds != 0;
  if (hundreds != 0) number.text.push_back(static_cast<char16_t>(u'0' + hundreds));
  if (tens != 0 || hundreds != 0) number.text.push_back(static_cast<char16_t>(u'0' + tens));
  number.text.push_back(static_cast<char16_t>(u'0' + magnitude % 10));
  number.length = static_cast<int32_t>(number.text.size());
  return number;
}

std::u16string PFD_FormatAltitudeDigits(int32_t hundreds, int32_t altitudeFt) {
  constexpr int32_t kShownMax = 999;
  const int32_t q = hundreds == INT32_MIN ? kShownMax : std::min(std::abs(hundreds), kShownMax);
  std::u16string text = {static_cast<char16_t>(u'0' + q / 100), static_cast<char16_t>(u'0' + q / 10 % 10),
                         static_cast<char16_t>(u'0' + q % 10)};
  if (text[0] == u'0') text[0] = u' ';
  if (text[0] == u' ' && text[1] == u'0') text[1] = u' ';
  if (altitudeFt < 0) {
    if (text[1] == u' ') {
      text[1] = u'-';
    } else if (text[0] == u' ') {
      text[0] = u'-';
    }
  }
  return text;
}

int32_t PFD_DeviationKey(float deviation) {
  constexpr float kNoSignalAtOrBelow = -255.0f;
  constexpr float kKeyRange = 1000.0f;
  if (!std::isfinite(deviation) || deviation == kNavNoGlideSlope || deviation <= kNoSignalAtOrBelow) {
    return kPfdNoDeviationKey;
  }
  return PFD_Truncate(std::clamp(deviation, -kKeyRange, kKeyRange));
}

// ---------------------------------------------------------------------------------------------
// The readout and the areas
// ---------------------------------------------------------------------------------------------

void PFD_AltitudeDrum(int32_t feet) {
  // Tens of feet of the magnitude, and how far the drum has turned towards the next 20 ft.
  const double tens = std::abs(static_cast<double>(feet)) / 10.0;
  const double whole = std::floor(tens);
  const int32_t n = PFD_Truncate(whole);
  double r = 1.25 * (tens - whole);
  if (n % 2 == 1) r += 1.25;
  const int32_t q = n / 10;
  const int32_t k = n % 10 / 2;
  const std::u16string c = PFD_FormatAltitudeDigits(q, feet);

  PFD_Fill(kReadoutClear, PFD_BRUSH_BACKGROUND);
  if (PFD_Graphics == nullptr) return;
  const gfx::GraphicsContainer container = PFD_Graphics->BeginContainer();
  PFD_Graphics->SetTextRenderingHint(gfx::TextRenderingHint::AntiAlias);
  PFD_Graphics->SetClip(kReadoutClip);
  const bool last = k == kLastDrumStep;
  DrawColumn(c[0], kColumns[0], last && c[1] == u'9' && c[2] == u'9', r);
  DrawColumn(c[1], kColumns[1], last && c[2] == u'9', r);
  DrawColumn(c[2], kColumns[2], last, r);
  for (int step = 0; step < 3; ++step) {
    const std::u16string_view drum = kDrum[static_cast<size_t>((k + step) % kDrumSteps)];
    PFD_Text(drum, PFD_FontMedium.get(), {kDrumColumn.x, r + kDigitRowY - kRollStep * step, kDrumColumn.width, kDigitHeight},
             PFD_BRUSH_WHITE);
  }
  PFD_Graphics->EndContainer(container);
}

namespace {

// The look of the selected altitude's mark for the cache word of its flags: the flag that hides
// it and, in bit value 1, the altitude alert that turns it amber.
int32_t SelectedAltitudeLook() {
  return (AFCAS_SelectedAltitudeFlags & kAfcasAltMarkHidden) | (AFCAS_AltitudeAlertIndicator != 0 ? 1 : 0);
}

}  // namespace

// The scale also repaints when the selected altitude's mark is hidden or shown, or the altitude
// alert comes or goes (its colour).
void PFD_DrawAltitudeArea() {
  const int32_t altitude = ADS_AirData[Side(SRCSEL_AdcSource)].Altitude;
  if (altitude == kNoValue) {
    if (PfdDrawCache[PFD_CACHE_ALTITUDE] == kNoValue) return;
    PfdDrawCache[PFD_CACHE_ALTITUDE] = kNoValue;
    PFD_Fill(kAltFlagTapeClear, PFD_BRUSH_BACKGROUND);
    PFD_Fill(kReadoutClear, PFD_BRUSH_BACKGROUND);
    PFD_Text(u"ALT", PFD_FontMedium.get(), kAltFlagText, PFD_BRUSH_AMBER);
    DU_RedrawMask |= PFD_GaugeBits();
    return;
  }
  const int32_t radio = RadioAltitude();
  const int32_t selected = AFCAS_AltSel;
  if (altitude == PfdDrawCache[PFD_CACHE_ALTITUDE] && radio == PfdDrawCache[PFD_CACHE_TAPE_RADIO_ALTITUDE] &&
      selected == PfdDrawCache[PFD_CACHE_SELECTED_ALTITUDE] &&
      SelectedAltitudeLook() == PfdDrawCache[PFD_CACHE_SELECTED_ALTITUDE_FLAGS] &&
      PfdDrawCache[PFD_CACHE_MINIMUMS_REQUEST] == 0) {
    return;
  }
  PfdDrawCache[PFD_CACHE_ALTITUDE] = altitude;
  PfdDrawCache[PFD_CACHE_TAPE_RADIO_ALTITUDE] = radio;
  PfdDrawCache[PFD_CACHE_SELECTED_ALTITUDE] = selected;
  PfdDrawCache[PFD_CACHE_SELECTED_ALTITUDE_FLAGS] = SelectedAltitudeLook();
  DrawAltitudeTape(altitude);
}

void PFD_DrawMinimumsAndDeviation() {
  DrawMinimumsBox();
  DrawDeviationScales();
}
