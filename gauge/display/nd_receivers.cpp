/*
 * Navigation display: the receivers, bearing pointers and data boxes.
 *
 *   every page          ground speed, true airspeed and wind (top left, wind bottom left); the
 *                       wind's arrow is turned by the heading the map is drawn with, and below
 *                       1500 ft of radio altitude by the compass heading, the direction then
 *                       corrected by the difference of the two
 *   navigation pages    the course pointer of the receiver ND_NavSource names (its course, the
 *                       lateral deviation bar over four dots, the to/from triangle of a VOR), or
 *                       "VOR" / "LOC" in amber while that receiver has failed; the VOR/ILS
 *                       legend, the DME and CRS boxes (top right) and, with the approach
 *                       selected, the glideslope scale on the right
 *   map and navigation  the two ADF pointers (magenta ADF 1, green ADF 2) with their legend bottom
 *   pages               left, and the failed receivers named in amber top left
 *   map page            the waypoint box (active waypoint, bearing, distance), the cross-track
 *                       error under the aircraft and, on the arc, the vertical deviation scale
 *
 * The receiver records are those of VOR_Receivers: 0 VOR 1, 1 VOR 2, 2 the ILS (the ND shows the
 * ILS record for either ILS source), a VOR's deviation taken with its needle's wander
 * (VOR_NdDeviation); a receiver has failed while its word of VOR_PowerFlags is
 * set (2 and 3: the ILS receivers of the two sides, for the glideslope flag by SRCSEL_IlsSource).
 * A deviation of -255 or less, or 134217728.0, is no deviation.
 *
 * Each box compares what it shows with its NdDrawCache entries and repaints only its own
 * rectangle when they differ; every box that paints sets the ND's gauge bits in DU_RedrawMask.
 * The course pointer is drawn by the frame (nd_frame.cpp) whenever it repaints the receiver area
 * inside the compass, which it does when the compass turned or ND_SourceInputsChanged says so.
 */
#include "display/nd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/units.h"
#include "display/pfd.h"
#include "fms/fms.h"
#include "fms/guidance.h"
#include "fms/navdb.h"
#include "guidance/adf.h"
#include "guidance/ads.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/srcsel.h"
#include "guidance/vor.h"

namespace {

// Radio altitudes below this correct the wind to the compass heading, ft.
constexpr int32_t kWindCorrectedBelowFt = 1500;
// A wind of this speed or less is not shown, kt.
constexpr int32_t kWindShownAbove = 5;
// Deviation units per world unit of the course pointer's bar.
constexpr double kDeviationPerUnit = 12.1;
// The glideslope scale: full scale, deviation per world unit and the half diamond's offset.
constexpr float kGsFullScale = 110.0f;
constexpr double kGsDeviationPerUnit = 9.5;
constexpr double kGsHalfDiamond = 13.1579;
// What a box's cache entry holds while it shows its failure dashes.
constexpr int32_t kShowsDashes = -2;
constexpr int32_t kNoDme = -1;
constexpr int32_t kNoDeviation = -255;
// The map's waypoint box and the cross-track error: no lateral guidance.
constexpr float kNoCrossTrack = kLnavNoCrossTrack;
// The vertical deviation scale: feet per scale unit, where the circle leaves the scale and where
// the digits give way to stars; the flight phases above this have a descent profile.
constexpr double kFeetPerVnavUnit = 31.67;
constexpr double kVnavCircleLimit = 12.630249447426586;
constexpr double kVnavDigitsLimit = 63.94063782759709369;
constexpr int32_t kVnavFromPhaseAbove = 40;

const IrsRecord& Irs() { return IRS_SideWords[SRCSEL_AttSource == 1 ? 1 : 0]; }

int32_t RadioAltitude() { return ADS_RadioAltitude[SRCSEL_RaSource == 1 ? 1 : 0]; }

// The record of the receiver shown, and whether it has failed.
size_t SourceRecord() { return static_cast<size_t>(std::clamp(ND_NavSource, 0, kVorIlsReceiver)); }
bool SourceFailed() {
  return VOR_PowerFlags[static_cast<size_t>(std::clamp(ND_NavSource, 0, kVorPowerFlagCount - 1))] != 0;
}

std::u16string Ascii(const char* text) {
  std::u16string wide;
  for (const char* c = text; *c != '\0'; ++c) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
  return wide;
}

// Compares an input with its cache word and stores it; true when it differed.
bool Changed(NdCacheWord word, int32_t value) {
  if (NdDrawCache[word] == value) return false;
  NdDrawCache[word] = value;
  return true;
}

void Mark() { DU_RedrawMask |= ND_GaugeBits(); }

void Ellipse(NdPen pen, const gfx::RectF& rect) {
  if (ND_Graphics != nullptr && ND_Pens[pen] != nullptr) ND_Graphics->DrawEllipse(*ND_Pens[pen], rect);
}

// A heading word in degrees, or false without one.
bool HeadingDeg(int word, double* degrees) {
  const int32_t value = Irs()[static_cast<size_t>(word)];
  if (value == kNoValue) return false;
  *degrees = value / 10.0;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Speed and wind
// ---------------------------------------------------------------------------------------------

// One speed of the box: dashes while not supplied, else its digits when they changed.
void DrawSpeed(NdCacheWord word, int32_t value, int32_t shown, const gfx::RectF& dashesClear,
               std::u16string_view legend, const gfx::RectF& legendRect, const gfx::RectF& dashesRect,
               const gfx::RectF& valueClear, const gfx::RectF& valueRect, bool legendWithValue) {
  if (value == kNoValue) {
    if (!Changed(word, kNoValue)) return;
    ND_Fill(dashesClear, ND_BRUSH_BACKGROUND);
    ND_Text(legend, ND_FontMedium.get(), legendRect, ND_BRUSH_GREEN);
    ND_Text(u"---", ND_FontLarge.get(), dashesRect, ND_BRUSH_GREEN);
    Mark();
    return;
  }
  if (!Changed(word, value)) return;
  ND_Fill(valueClear, ND_BRUSH_BACKGROUND);
  if (legendWithValue) ND_Text(legend, ND_FontMedium.get(), legendRect, ND_BRUSH_GREEN);
  ND_Text(ND_FormatThreeDigitsBlank(shown), ND_FontLarge.get(), valueRect, ND_BRUSH_GREEN);
  Mark();
}

void DrawWind() {
  const IrsRecord& irs = Irs();
  const int32_t direction = irs[IRS_WIND_DIRECTION];
  const int32_t speed = irs[IRS_WIND_SPEED];
  const bool shown = direction != kNoValue && speed != kNoValue && speed > kWindShownAbove;
  if (!shown) {
    const int32_t cached = NdDrawCache[ND_CACHE_WIND_SPEED];
    if (cached == kNoValue || cached < kWindShownAbove) return;
    NdDrawCache[ND_CACHE_WIND_SPEED] = kNoValue;
    ND_Fill({4.35, 59.35, 12.5, 2.9}, ND_BRUSH_BACKGROUND);
    ND_Fill({6.0, 54.0, 4.0, 4.0}, ND_BRUSH_BACKGROUND);
    Mark();
    return;
  }
  // Low down the wind is given against the compass heading rather than the map's.
  const int32_t radio = RadioAltitude();
  const bool low = radio != kNoValue && radio < kWindCorrectedBelowFt;
  double mapHeading = 0.0;
  double compassHeading = 0.0;
  const bool headings = HeadingDeg(IRS_HEADING, &mapHeading) && HeadingDeg(IRS_COMPASS_HEADING, &compassHeading);
  double shownDirection = direction;
  if (low && headings) {
    shownDirection = direction + (compassHeading - mapHeading);
    if (shownDirection >= 360.0) shownDirection -= 360.0;
    if (shownDirection < 0.0) shownDirection += 360.0;
  }
  const int32_t reference = irs[low ? IRS_COMPASS_HEADING : IRS_HEADING];
  const bool a = Changed(ND_CACHE_WIND_SPEED, speed);
  const bool b = Changed(ND_CACHE_WIND_DIRECTION, PFD_Truncate(std::round(shownDirection * 10.0)));
  const bool c = Changed(ND_CACHE_WIND_REFERENCE, reference);
  if (!a && !b && !c) return;
  constexpr int32_t kShownMax = 999;
  char text[32];
  std::snprintf(text, sizeof text, "%03.0f/%-3d", std::clamp(shownDirection, 0.0, 360.0),
                static_cast<int>(std::min(speed, kShownMax)));
  ND_Fill({4.35, 59.35, 12.5, 2.9}, ND_BRUSH_BACKGROUND);
  ND_Text(Ascii(text), ND_FontMedium.get(), {4.5, 59.5, 12.2, 2.6}, ND_BRUSH_GREEN);
  ND_Fill({5.5, 53.5, 5.0, 5.0}, ND_BRUSH_BACKGROUND);
  if (reference != kNoValue && ND_Graphics != nullptr) {
    const gfx::GraphicsContainer container = ND_BeginLocal(8.0, 56.0, nullptr);
    ND_Graphics->RotateTransform(direction + 180.0 - reference / 10.0);
    const gfx::PointF head[] = {{-0.5, -1.0}, {0.0, -2.0}, {0.5, -1.0}};
    if (ND_Brushes[ND_BRUSH_GREEN] != nullptr) ND_Graphics->FillPolygon(*ND_Brushes[ND_BRUSH_GREEN], head);
    ND_Line(ND_PEN_GREEN, 0.0, 2.0, 0.0, -1.0);
    ND_Graphics->EndContainer(container);
  }
  Mark();
}

// ---------------------------------------------------------------------------------------------
// Course pointer
// ---------------------------------------------------------------------------------------------

struct PointerStyle {
  const NdLayout* layout;
  std::array<std::array<double, 2>, 6> shaft;  // pairs of y: from, to (x 0); unused pairs 0
  double crossbarY;
  double crossbarHalf;
};
const PointerStyle kArcPointer = {&kNdArcLayout,
                                  {{{-5.33, -13.33}, {-14.5, -17.3}, {-18.6, -21.3}, {-35.2, -37.75}, {35.2, 37.75},
                                    {0.0, 0.0}}},
                                  -12.0,
                                  1.0};
const PointerStyle kRosePointer = {&kNdNavRoseLayout,
                                   {{{7.5, 19.15}, {-7.5, -19.15}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}}},
                                   -17.0,
                                   1.5};
constexpr double kDotsX[] = {-10.5, -5.25, 5.25, 10.5};

void DrawDots() {
  for (double x : kDotsX) Ellipse(ND_PEN_WHITE, {x - 0.75, -0.75, 1.5, 1.5});
}

// The lateral deviation of the receiver shown (a VOR's with its needle's wander), or kNoDeviation.
float SourceDeviation() {
  const size_t record = SourceRecord();
  const float d = record < kVorTunableCount ? VOR_NdDeviation[record] : VOR_Receivers[record].Deviation;
  return std::isfinite(d) && d > kNoDeviation ? d : static_cast<float>(kNoDeviation);
}

// ---------------------------------------------------------------------------------------------
// The DME and CRS boxes
// ---------------------------------------------------------------------------------------------

// A box of the navigation pages: its legend with dashes while it has nothing to show (a negative
// value), else the value's text in its own rectangle.
struct NavBox {
  NdCacheWord word;
  std::u16string_view legend;
  NdBrush brush;
  double y;  // the box's top
};

void DrawNavBox(const NavBox& box, int32_t shown, std::u16string_view text) {
  if (!Changed(box.word, shown)) return;
  if (shown < 0) {
    ND_Fill({64.0, box.y, 13.5, 4.0}, ND_BRUSH_BACKGROUND);
    ND_Text(box.legend, ND_FontMedium.get(), {64.0, box.y + 0.4, 6.6, 2.8}, box.brush);
    ND_Text(u"---", ND_FontLarge.get(), {69.0, box.y, 8.0, 2.8}, box.brush);
  } else {
    ND_Fill({69.0, box.y, 8.0, 2.8}, ND_BRUSH_BACKGROUND);
    ND_Text(text, ND_FontLarge.get(), {69.0, box.y, 8.0, 2.5}, box.brush);
  }
  Mark();
}

// ---------------------------------------------------------------------------------------------
// Map page boxes
// ---------------------------------------------------------------------------------------------

// The cross-track error of the lateral guidance, tenths of a NM, or kNoCrossTrack.
float CrossTrack() {
  const float x = VOR_Receivers[kLnavActiveLeg].GlideSlope;
  return std::isfinite(x) ? x : kNoCrossTrack;
}

// ---------------------------------------------------------------------------------------------
// ADF
// ---------------------------------------------------------------------------------------------

// What the ND reads of ADF receiver n (0 or 1): the relative bearing in tenths of a degree
// (kAdfNoBearing without a signal), whether it has failed and whether it is selected for display.
constexpr int32_t kAdfNoBearing = -3610;
constexpr int32_t kAdfNeedleOffset = 3600;
struct Adf {
  int32_t bearing10 = kAdfNoBearing;
  bool failed = false;
  bool selected = false;
};
Adf ReadAdf(size_t n) {
  Adf adf;
  const int32_t needle = ADF_Receivers[n].Needle;
  adf.bearing10 = needle == kAdfNeedleNoSignal ? kAdfNoBearing : needle - kAdfNeedleOffset;
  adf.failed = ADF_Unpowered[n] != 0;
  adf.selected = (n == 0 ? SRCSEL_Adf1Selected : SRCSEL_Adf2Selected) != 0;
  return adf;
}

// One ADF pointer of one layout, in the frame turned to the bearing: the head (a chevron or an
// open arrow), the line through it and the tail line, and the dashed line inside (none on the
// navigation rose).
struct AdfPointer {
  std::array<gfx::PointF, 5> head;
  size_t headPoints;
  std::array<double, 4> lines;  // y from, y to of the head line and of the tail line (x 0)
  double dashFrom, dashTo;      // equal: no dashed line
};
constexpr double kAdfDashFrom = 29.9;
const AdfPointer kAdf1Pointers[] = {
    {{{{-2.0, 21.85}, {0.0, 23.85}, {2.0, 21.85}}}, 3, {21.1, 27.75, -24.0, -27.75}, kAdfDashFrom - 10.0, 6.6},
    {{{{-2.0, 31.85}, {0.0, 33.85}, {2.0, 31.85}}}, 3, {31.1, 37.75, -34.0, -37.75}, kAdfDashFrom, 6.6},
    {{{{-2.0, 13.25}, {0.0, 15.25}, {2.0, 13.25}}}, 3, {12.5, 19.15, -16.0, -19.15}, 0.0, 0.0},
};
const AdfPointer kAdf2Pointers[] = {
    {{{{-1.75, 21.6}, {-1.75, 23.6}, {0.0, 26.1}, {1.75, 23.6}, {1.75, 21.6}}}, 5, {26.1, 27.75, -26.1, -27.75},
     kAdfDashFrom - 10.0, 10.0},
    {{{{-1.75, 31.6}, {-1.75, 33.6}, {0.0, 36.1}, {1.75, 33.6}, {1.75, 31.6}}}, 5, {36.1, 37.75, -36.1, -37.75},
     kAdfDashFrom, 10.0},
    {{{{-1.75, 13.0}, {-1.75, 16.0}, {0.0, 17.5}, {1.75, 16.0}, {1.75, 13.0}}}, 5, {17.5, 19.15, -17.5, -19.15}, 0.0,
     0.0},
};

const NdLayout& LayoutOf(NdReceiverLayout layout) {
  if (layout == ND_LAYOUT_MAP_ROSE) return kNdMapRoseLayout;
  return layout == ND_LAYOUT_ARC ? kNdArcLayout : kNdNavRoseLayout;
}

void DrawAdfPointer(const AdfPointer& p, const NdLayout& layout, int32_t bearing10, NdPen pen, NdPen dashed) {
  const gfx::GraphicsContainer c = ND_BeginLocal(layout.cx, layout.cy, nullptr);
  ND_Graphics->RotateTransform(bearing10 / 10.0 + 180.0);
  ND_Polyline(pen, std::span<const gfx::PointF>(p.head.data(), p.headPoints));
  ND_Line(pen, 0.0, p.lines[0], 0.0, p.lines[1]);
  ND_Line(pen, 0.0, p.lines[2], 0.0, p.lines[3]);
  if (p.dashFrom != p.dashTo) ND_Line(dashed, 0.0, p.dashFrom, 0.0, p.dashTo);
  ND_Graphics->EndContainer(c);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Number formats
// ---------------------------------------------------------------------------------------------

std::u16string ND_FormatThreeDigits(int32_t value) {
  if (value < 0) return u"---";
  return PFD_FormatThreeDigits(value);
}

std::u16string ND_FormatThreeDigitsBlank(int32_t value) {
  if (value < 0) return u"---";
  std::u16string text = PFD_FormatThreeDigits(value);
  if (text[0] == u'0') {
    text[0] = u' ';
    if (text[1] == u'0') text[1] = u' ';
  }
  return text;
}

std::u16string ND_FormatDistance(int32_t tenths) {
  constexpr int32_t kWholeFrom = 100;
  if (tenths < 0) return u"---";
  if (tenths >= kWholeFrom) return ND_FormatThreeDigitsBlank(tenths / 10);
  return {static_cast<char16_t>(u'0' + tenths / 10), u'.', static_cast<char16_t>(u'0' + tenths % 10)};
}

// ---------------------------------------------------------------------------------------------
// Areas
// ---------------------------------------------------------------------------------------------

void ND_DrawSpeedAndWind() {
  const IrsRecord& irs = Irs();
  const int32_t groundSpeed = irs[IRS_GROUND_SPEED];
  DrawSpeed(ND_CACHE_GROUND_SPEED, groundSpeed, groundSpeed, {6.5, 6.0, 13.5, 2.8}, u"GS", {7.5, 6.9, 4.6, 2.8},
            {11.5, 6.5, 8.0, 3.0}, {11.5, 6.5, 8.0, 2.8}, {11.5, 6.5, 8.0, 2.5}, false);
  const int32_t tas = irs[IRS_TRUE_AIRSPEED];
  DrawSpeed(ND_CACHE_TRUE_AIRSPEED, tas, tas == kNoValue ? 0 : tas / 10, {5.5, 9.5, 13.5, 4.0}, u"TAS",
            {5.5, 9.9, 6.6, 2.8}, {11.5, 9.5, 8.0, 2.8}, {5.0, 9.5, 14.0, 2.8}, {11.5, 9.5, 8.0, 2.5}, true);
  DrawWind();
}

bool ND_SourceInputsChanged(bool withToFrom) {
  const NavReceiver& source = VOR_Receivers[SourceRecord()];
  bool changed = Changed(ND_CACHE_COURSE, source.Course);
  changed = Changed(ND_CACHE_SOURCE_FLAG, SourceFailed() ? 1 : 0) || changed;
  changed = Changed(ND_CACHE_DEVIATION, PFD_DeviationKey(SourceDeviation())) || changed;
  if (withToFrom) changed = Changed(ND_CACHE_TO_FROM, source.ToFrom) || changed;
  return changed;
}

void ND_DrawCoursePointer(NdReceiverLayout layout, bool repaint) {
  if (!repaint || layout == ND_LAYOUT_MAP_ROSE || ND_Graphics == nullptr) return;
  if (SourceFailed()) {
    ND_Text(EFIS_AppVorSelect != 0 ? u"VOR" : u"LOC", ND_FontLarge.get(), {36.5, 26.0, 7.5, 2.9}, ND_BRUSH_AMBER);
    return;
  }
  double heading = 0.0;
  if (!HeadingDeg(IRS_COMPASS_HEADING, &heading)) return;
  const PointerStyle& style = layout == ND_LAYOUT_ARC ? kArcPointer : kRosePointer;
  const NavReceiver& source = VOR_Receivers[SourceRecord()];
  const gfx::GraphicsContainer c = ND_BeginLocal(style.layout->cx, style.layout->cy, nullptr);
  ND_Graphics->RotateTransform(source.Course - heading);
  for (const auto& shaft : style.shaft) {
    if (shaft[0] != shaft[1]) ND_Line(ND_PEN_CYAN, 0.0, shaft[0], 0.0, shaft[1]);
  }
  ND_Line(ND_PEN_CYAN, -style.crossbarHalf, style.crossbarY, style.crossbarHalf, style.crossbarY);
  DrawDots();
  const float deviation = SourceDeviation();
  if (deviation > kNoDeviation) {
    const double d = deviation / kDeviationPerUnit;
    ND_Line(ND_PEN_CYAN_THICK, d, -5.0, d, 5.0);
    if (SourceRecord() < kVorIlsReceiver && (source.ToFrom == 1 || source.ToFrom == 2)) {
      const double tip = source.ToFrom == 1 ? 5.0 : -5.0;
      const double base = source.ToFrom == 1 ? 3.0 : -3.0;
      const gfx::PointF triangle[] = {{d - 1.0, base}, {d, tip}, {d + 1.0, base}};
      ND_Polyline(ND_PEN_CYAN, triangle);
    }
    DrawDots();
  }
  ND_Graphics->EndContainer(c);
}

void ND_DrawNavBoxes() {
  if (Changed(ND_CACHE_APP_VOR, EFIS_AppVorSelect)) {
    ND_Fill({36.0, 5.5, 8.5, 3.4}, ND_BRUSH_BACKGROUND);
    ND_Text(EFIS_AppVorSelect != 0 ? u"VOR" : u"ILS", ND_FontLarge.get(), {36.5, 6.0, 7.5, 2.9}, ND_BRUSH_CYAN);
    Mark();
  }
  // Dashes while the receiver has failed (or, in the DME box, has no DME).
  constexpr NavBox kDmeBox = {ND_CACHE_DME, u"DME", ND_BRUSH_GREEN, 9.5};
  constexpr NavBox kCourseBox = {ND_CACHE_COURSE_BOX, u"CRS", ND_BRUSH_CYAN, 6.5};
  const bool failed = SourceFailed();
  const NavReceiver& source = VOR_Receivers[SourceRecord()];
  const int32_t dme = failed ? kShowsDashes : (source.Dme10 < 0 ? kNoDme : source.Dme10);
  DrawNavBox(kDmeBox, dme, ND_FormatDistance(dme));
  const int32_t course = failed ? kShowsDashes : std::max(source.Course, 0);
  DrawNavBox(kCourseBox, course, ND_FormatThreeDigits(course));
}

void ND_DrawGlideslopeScale(NdReceiverLayout layout) {
  const double c = layout == ND_LAYOUT_ARC ? 45.0 : 34.0;
  const gfx::RectF area{65.0, c - 15.25, 5.5, 30.5};
  if (EFIS_AppVorSelect != 0) {
    if (!Changed(ND_CACHE_GS_SCALE, 1)) return;
    ND_Fill(area, ND_BRUSH_BACKGROUND);
    Mark();
    return;
  }
  const bool flag = VOR_PowerFlags[static_cast<size_t>(kVorPowerFlagBusFirst + (SRCSEL_IlsSource == 1 ? 1 : 0))] != 0;
  if (flag) {
    if (!Changed(ND_CACHE_GS_FLAG, 1)) return;
    NdDrawCache[ND_CACHE_GS_SCALE] = 0;
    NdDrawCache[ND_CACHE_GS_DEVIATION] = kNoDeviation;
    ND_Fill(area, ND_BRUSH_BACKGROUND);
    ND_Text(u"G", ND_FontMedium.get(), {67.3, 31.0, 2.3, 3.0}, ND_BRUSH_AMBER);
    ND_Text(u"/", ND_FontMedium.get(), {67.3, 34.0, 2.3, 3.0}, ND_BRUSH_AMBER);
    ND_Text(u"S", ND_FontMedium.get(), {67.3, 37.0, 2.3, 3.0}, ND_BRUSH_AMBER);
    Mark();
    return;
  }
  NdDrawCache[ND_CACHE_GS_FLAG] = 0;
  const float g = VOR_Receivers[kVorIlsReceiver].GlideSlope;
  const bool scale = Changed(ND_CACHE_GS_SCALE, 0);
  if (!Changed(ND_CACHE_GS_DEVIATION, PFD_DeviationKey(g)) && !scale) return;
  ND_Fill(area, ND_BRUSH_BACKGROUND);
  constexpr double kTicks[] = {-12.63, -6.32, 0.0, 6.31, 12.63};
  for (double t : kTicks) ND_Line(ND_PEN_WHITE, 67.3, c + t, 68.8, c + t);
  if (PFD_DeviationKey(g) != kPfdNoDeviationKey) {
    if (std::abs(g) < kGsFullScale) {
      const double e = c + g / kGsDeviationPerUnit;
      const gfx::PointF diamond[] = {{68.05, e + 1.5}, {67.3, e}, {68.05, e - 1.5}, {68.8, e}, {68.05, e + 1.5}};
      ND_Polyline(ND_PEN_MAGENTA_THICK, diamond);
    } else {
      const double s = g > 0.0f ? 1.0 : -1.0;
      const gfx::PointF half[] = {{67.3, c + s * kGsHalfDiamond},
                                  {68.05, c + s * (kGsHalfDiamond + 1.5)},
                                  {68.8, c + s * kGsHalfDiamond}};
      ND_Polyline(ND_PEN_MAGENTA_THICK, half);
    }
  }
  Mark();
}

void ND_DrawWaypointBox(bool mapRose) {
  const FlightPlan& plan = FPLN_Primary;
  const int32_t leg = ND_LegAtLine(plan, plan.SeqActivePos);
  const int32_t nav = leg >= 0 ? plan.Legs[leg].Nav : -1;
  const bool dashes = !ND_ValidNav(nav) || CrossTrack() <= kNoCrossTrack;
  const bool line = Changed(ND_CACHE_TO_LINE, dashes ? kShowsDashes : plan.SeqActivePos);
  const bool bearing = Changed(ND_CACHE_TO_BEARING, plan.ToBearing10);
  const bool distance = Changed(ND_CACHE_TO_DISTANCE, plan.ToDistance10);
  if (!line && !bearing && !distance) return;
  ND_Fill({62.5, 6.0, 10.0, 10.5}, ND_BRUSH_BACKGROUND);
  if (mapRose) ND_Fill({35.5, 46.0, 7.0, 3.0}, ND_BRUSH_BACKGROUND);
  Mark();
  if (dashes) {
    ND_Text(u"-----", ND_FontMedium.get(), {63.0, 6.9, 9.0, 2.5}, ND_BRUSH_GREEN);
    ND_Text(u"---", ND_FontLarge.get(), {63.0, 9.9, 9.0, 3.0}, ND_BRUSH_GREEN);
    ND_Text(u"---", ND_FontLarge.get(), {63.0, 13.1, 9.0, 3.0}, ND_BRUSH_GREEN);
    ND_Text(u"NM", ND_FontMedium.get(), {68.0, 13.6, 4.0, 2.5}, ND_BRUSH_GREEN);
    return;
  }
  const NavRecord& record = NAV_Records[nav];
  size_t length = 0;
  while (length < static_cast<size_t>(kNavIdentUnits) && record.Ident[length] != u'\0') ++length;
  ND_Text({record.Ident, length}, ND_FontMedium.get(), {63.0, 6.9, 9.0, 2.5}, ND_BRUSH_GREEN);
  constexpr int32_t kLargestTenths = 99999;
  const int32_t bearing10 = std::clamp(plan.ToBearing10, 0, 3600);
  const int32_t distance10 = std::clamp(plan.ToDistance10, 0, kLargestTenths);
  char text[32];
  std::snprintf(text, sizeof text, "%03d", static_cast<int>(bearing10 / 10));
  ND_Text(Ascii(text), ND_FontLarge.get(), {63.0, 9.9, 9.0, 3.0}, ND_BRUSH_GREEN);
  if (distance10 > 999) {
    std::snprintf(text, sizeof text, "%4d", static_cast<int>(distance10 / 10));
  } else {
    std::snprintf(text, sizeof text, "%4.1f", distance10 / 10.0);
  }
  ND_Text(Ascii(text), ND_FontLarge.get(), {63.0, 13.1, 9.0, 3.0}, ND_BRUSH_GREEN);
  ND_Text(u"NM", ND_FontMedium.get(), {70.0, 13.5, 4.0, 2.5}, ND_BRUSH_GREEN);
}

void ND_DrawCrossTrack() {
  ND_Fill({35.5, 56.0, 9.0, 3.0}, ND_BRUSH_BACKGROUND);
  const float x = CrossTrack();
  if (x <= kNoCrossTrack) return;
  char text[32];
  std::snprintf(text, sizeof text, x >= 0.0f ? "%1.1fL" : "%1.1fR", std::abs(x) / 10.0);
  ND_Text(Ascii(text), ND_FontMedium.get(), {36.0, 56.2, 8.0, 2.9}, ND_BRUSH_WHITE);
}

void ND_DrawVerticalDeviation() {
  if (!Changed(ND_CACHE_VERTICAL_DEVIATION, VNAV_Deviation)) return;
  ND_Fill({65.0, 30.0, 7.5, 31.0}, ND_BRUSH_BACKGROUND);
  Mark();
  const int32_t profile = VNAV_ProfileAltitude;
  const int32_t altitude = ADS_AirData[0].Altitude;
  if (profile == kNoValue || altitude == kNoValue || FMS_FlightPhase <= kVnavFromPhaseAbove) return;
  constexpr double kTicks[] = {32.37, 38.68, 45.0, 51.31, 57.63};
  for (double y : kTicks) ND_Line(ND_PEN_WHITE, 66.25, y, 69.25, y);
  const double feet = static_cast<double>(profile) - altitude;
  const double v = feet / kFeetPerVnavUnit;
  const gfx::RectF textRect{65.5, 42.0, 6.5, 2.3};
  if (std::abs(v) <= kVnavCircleLimit) {
    Ellipse(ND_PEN_GREEN, {66.25, 45.0 - v - 1.5, 3.0, 3.0});
    return;
  }
  if (std::abs(v) >= kVnavDigitsLimit) {
    ND_Text(u"***", ND_FontMedium.get(), textRect, ND_BRUSH_GREEN);
    return;
  }
  const bool below = v < -kVnavCircleLimit;
  const std::u16string digits = PFD_FormatVsDigits(PFD_Truncate(feet));
  ND_Text(below ? u"-" + digits : digits, ND_FontMedium.get(), textRect, ND_BRUSH_GREEN);
  if (ND_Graphics != nullptr && ND_Pens[ND_PEN_GREEN] != nullptr) {
    if (below) {
      ND_Graphics->DrawArc(*ND_Pens[ND_PEN_GREEN], {66.25, 56.13, 3.0, 3.0}, 0.0, 180.0);
    } else {
      ND_Graphics->DrawArc(*ND_Pens[ND_PEN_GREEN], {66.25, 30.87, 3.0, 3.0}, 180.0, 180.0);
    }
  }
}

bool ND_AdfInputsChanged() {
  const Adf adf1 = ReadAdf(0);
  const Adf adf2 = ReadAdf(1);
  bool changed = Changed(ND_CACHE_ADF1_BEARING, adf1.bearing10);
  changed = Changed(ND_CACHE_ADF2_BEARING, adf2.bearing10) || changed;
  changed = Changed(ND_CACHE_ADF1_FLAG, adf1.failed ? 1 : 0) || changed;
  changed = Changed(ND_CACHE_ADF2_FLAG, adf2.failed ? 1 : 0) || changed;
  return changed;
}

void ND_DrawAdfPointers(NdReceiverLayout layout, bool repaint) {
  double heading = 0.0;
  if (!HeadingDeg(IRS_COMPASS_HEADING, &heading)) {
    ND_AdfPointerShown = {0, 0};
    return;
  }
  for (size_t n = 0; n < ND_AdfPointerShown.size(); ++n) {
    const Adf adf = ReadAdf(n);
    // The navigation rose shows both needles whatever the selection.
    const bool wanted = !adf.failed && (adf.selected || layout == ND_LAYOUT_NAV_ROSE);
    if (!wanted) {
      ND_AdfPointerShown[n] = 0;
      continue;
    }
    if (!repaint || ND_Graphics == nullptr) continue;
    ND_AdfPointerShown[n] = adf.bearing10 != kAdfNoBearing ? 1 : 0;
    if (ND_AdfPointerShown[n] == 0) continue;
    const AdfPointer& pointer = (n == 0 ? kAdf1Pointers : kAdf2Pointers)[layout];
    DrawAdfPointer(pointer, LayoutOf(layout), adf.bearing10, n == 0 ? ND_PEN_MAGENTA : ND_PEN_GREEN,
                   n == 0 ? ND_PEN_MAGENTA_DASHED : ND_PEN_GREEN_DASHED);
  }
}

void ND_DrawAdfLegends() {
  if (Changed(ND_CACHE_ADF_LEGEND, 2 * ND_AdfPointerShown[0] + ND_AdfPointerShown[1])) {
    ND_Fill({16.5, 58.0, 11.75, 4.5}, ND_BRUSH_BACKGROUND);
    if (ND_AdfPointerShown[0] != 0 || ND_AdfPointerShown[1] != 0) {
      ND_Text(u"ADF", ND_FontMedium.get(), {17.0, 58.7, 6.0, 2.8}, ND_BRUSH_WHITE);
    }
    if (ND_AdfPointerShown[1] != 0) {
      const gfx::PointF arrow[] = {{26.0, 62.0}, {26.0, 60.5}, {26.875, 59.75}, {27.75, 60.5}, {27.75, 62.0}};
      ND_Polyline(ND_PEN_GREEN, arrow);
      ND_Line(ND_PEN_GREEN, 26.875, 59.75, 26.875, 58.5);
    }
    if (ND_AdfPointerShown[0] != 0) {
      const gfx::PointF chevron[] = {{23.0, 62.0}, {24.0, 61.0}, {25.0, 62.0}};
      ND_Polyline(ND_PEN_MAGENTA, chevron);
      ND_Line(ND_PEN_MAGENTA, 24.0, 62.0, 24.0, 58.5);
    }
    Mark();
  }
  const int32_t failures = (ReadAdf(0).failed ? 1 : 0) + 2 * (ReadAdf(1).failed ? 1 : 0);
  if (!Changed(ND_CACHE_ADF_FAILURE_LEGEND, failures)) return;
  ND_Fill({6.0, 13.0, 9.0, 3.6}, ND_BRUSH_BACKGROUND);
  constexpr std::array<std::u16string_view, 4> kLegends = {u"", u"ADF1 ", u"ADF2 ", u"ADF "};
  ND_Text(kLegends[static_cast<size_t>(failures)], ND_FontMedium.get(), {6.5, 13.33, 8.0, 2.5}, ND_BRUSH_AMBER);
  Mark();
}
