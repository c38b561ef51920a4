/*
 * The MFDU engine page: EPR, TGT, N1 and N2 of both engines as bars with their readouts, the
 * thrust rating box, the air temperatures, and the alert area with warnings, cautions and memos.
 *
 * The page draws through MFDU_EngineSet (display/mfdu.cpp) in the 239 x 205 page space, y
 * downwards. Its background (legends and scale ticks) is prepared once per set-up or page change;
 * a draw then repaints only the items whose inputs differ from MFDU_EngineCache, and the alert
 * area only while the alert service's FWS_AlertListDirty is set. A frame in which nothing
 * changed paints nothing.
 *
 *   scale      lower segment                    upper segment
 *   N1, N2     v <= 80.0 %: 53.7 - v / 47.619    36.9 - (v - 800) / 12.987
 *   TGT        v <= 600 C:  53.7 - v / 46.5116   41.2 - (v - 600) / 13.8249
 *   EPR        e < 1: 53.7 - 1.7 e;  below 1.2: 52 - (e - 1) x 21.5;  else 47.7 - (e - 1.2) x 40.125
 *
 * The alert area has twelve line slots, two columns of six; slot 11 is the footer. Warnings come
 * first, then one page of cautions (level 2 before level 1) that the CANCEL and RECALL buttons
 * turn; memos fill free slots from slot 10 upwards. EPR texts show EPR x 100 as whole and
 * hundredths ("1.52"), never as a float put through an integer format.
 *
 * Some inputs go by a second name; the name used in code is on the left:
 *
 *   AFCAS_EprLimit             AFCAS_RatingEprLimit
 *   AFCAS_EprCeiling           AFCAS_RatingEprFull
 *   AFCAS_EprCommand           AFCAS_AtsEprCommand
 *   ANTIICE_OutsideAirTemp     ANTIICE_StaticAirTemp (SAT)
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/units.h"
#include "display/mfdu.h"
#include "guidance/afcas.h"
#include "systems/antiice.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/fws.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Painting helpers
// ---------------------------------------------------------------------------------------------

// The page's set, and the painting steps through it; without the set's graphics, pen, brush or
// font a step paints nothing. A draw that painted marks the element for the host to copy.
MfduPageSet& Set() { return MFDU_EngineSet; }

void MarkChanged() { MFDU_MarkChanged(Set()); }
void Fill(const gfx::RectF& rect, MfduColour colour = MFDU_COLOUR_BACKGROUND) { MFDU_Fill(Set(), rect, colour); }
void Line(MfduPen pen, double x1, double y1, double x2, double y2) { MFDU_Line(Set(), pen, x1, y1, x2, y2); }
void Text(std::u16string_view text, const gfx::RectF& rect, MfduColour colour) { MFDU_Text(Set(), text, rect, colour); }

// An ASCII text as a drawn text.
std::u16string Wide(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// EPR x 100 as "d.dd", the TRP windows' format.
std::u16string EprText(int32_t epr) {
  const TrpString text = TRP_FormatEpr(epr);
  return Wide(std::string_view(text.data(), text.size()));
}

// ---------------------------------------------------------------------------------------------
// Legends and ticks
// ---------------------------------------------------------------------------------------------

constexpr double kLegendHeight = 3.5;
constexpr double kLegendWide = 8.0;
constexpr double kLegendNarrow = 6.0;
constexpr double kEprNumberWidth = 7.0;
constexpr double kDigitWidth = 2.5;
constexpr double kTenWidth = 5.0;
constexpr double kLegendY = 56.5;
constexpr double kBaseStrokeY = 54.1;

struct Legend {
  const char* text;
  double x, y, width;
};
constexpr Legend kLegends[] = {
    {"TAT", 43.5, 6, kLegendWide},       {"SAT", 65, 6, kLegendWide},        {"EPR", 16, kLegendY, kLegendWide},
    {"1.0", 15.5, 50.5, kEprNumberWidth}, {"1.2", 15.5, 46.5, kEprNumberWidth}, {"1.4", 15.5, 37.5, kEprNumberWidth},
    {"1.6", 15.5, 29.5, kEprNumberWidth}, {"1.8", 15.5, 21.5, kEprNumberWidth}, {"2.0", 15.5, 13.5, kEprNumberWidth},
    {"TGT", 40, kLegendY, kLegendWide},  {"2", 42.3, 48.5, kDigitWidth},     {"4", 42.3, 44.5, kDigitWidth},
    {"6", 42.3, 40.5, kDigitWidth},      {"7", 42.3, 33, kDigitWidth},       {"8", 42.3, 26, kDigitWidth},
    {"9", 42.3, 19, kDigitWidth},        {"N1", 61.5, kLegendY, kLegendNarrow}, {"2", 62.3, 48.5, kDigitWidth},
    {"4", 62.3, 44.5, kDigitWidth},      {"6", 62.3, 40.5, kDigitWidth},     {"8", 62.3, 35.5, kDigitWidth},
    {"9", 62.3, 28, kDigitWidth},        {"10", 61.7, 20.5, kTenWidth},      {"N2", 82, kLegendY, kLegendNarrow},
    {"2", 83, 48.5, kDigitWidth},        {"4", 83, 44.5, kDigitWidth},       {"6", 83, 40.5, kDigitWidth},
    {"8", 83, 35.5, kDigitWidth},        {"9", 83, 28, kDigitWidth},         {"10", 81.4, 20.5, kTenWidth},
};

// One scale's strokes between its bars: the base strokes, the ticks at its graduations and the
// shorter ticks at a few of them (x from-to per engine).
struct Span {
  double from, to;
};
constexpr int kTickHeightsMax = 13;
struct TickScale {
  Span base1, base2;
  Span tick1, tick2;
  Span short1, short2;
  int heightCount;
  std::array<double, kTickHeightsMax> heights;
  std::array<double, 3> shortHeights;  // unused entries 0: no tick sits there
};
constexpr TickScale kEprTicks{{12.5, 15.5}, {22.5, 25.5}, {13.7, 15.1}, {22.9, 24.2}, {}, {}, 11,
                              {52, 49.8, 47.7, 43.2, 38.7, 35, 31.2, 27.3, 23.4, 19.5, 15.6}, {}};
constexpr TickScale kTgtTicks{{38.9, 41.3}, {45.6, 48}, {39.5, 40.9}, {46, 47.4}, {39.5, 40.3}, {46.4, 47.4}, 13,
                              {51.9, 49.8, 47.7, 45.7, 43.4, 41.2, 37.6, 34, 30.4, 26.8, 23.1, 19.5, 17.5},
                              {37.6, 30.4, 23.1}};
constexpr TickScale kN1Ticks{{59.4, 61.8}, {65.9, 68.3}, {59.8, 61.2}, {66.3, 67.7}, {60.2, 61.2}, {66.3, 68.1}, 13,
                             {51.9, 49.7, 47.7, 45.5, 43.5, 41.5, 39.1, 36.9, 33.1, 29.1, 25.3, 21.5, 17.7},
                             {33.1, 25.3}};
constexpr TickScale kN2Ticks{{79.7, 82.1}, {86.4, 88.8}, {80.3, 81.7}, {86.8, 88.2}, {80.3, 81.4}, {87.2, 88.2}, 13,
                             {51.9, 49.7, 47.7, 45.5, 43.5, 41.5, 39.1, 36.9, 33.1, 29.1, 25.3, 21.5, 17.7},
                             {33.1, 25.3}};

// One scale's strokes between its two bars.
void DrawTicks(const TickScale& scale) {
  Line(MFDU_PEN_WHITE, scale.base1.from, kBaseStrokeY, scale.base1.to, kBaseStrokeY);
  Line(MFDU_PEN_WHITE, scale.base2.from, kBaseStrokeY, scale.base2.to, kBaseStrokeY);
  for (int i = 0; i < scale.heightCount; ++i) {
    const double y = scale.heights[static_cast<size_t>(i)];
    const bool shorter = std::find(scale.shortHeights.begin(), scale.shortHeights.end(), y) != scale.shortHeights.end();
    const Span& one = shorter ? scale.short1 : scale.tick1;
    const Span& two = shorter ? scale.short2 : scale.tick2;
    Line(MFDU_PEN_WHITE, one.from, y, one.to, y);
    Line(MFDU_PEN_WHITE, two.from, y, two.to, y);
  }
}

// The static background of page 1: legends, scale numbers and ticks.
void DrawLegends() {
  for (const Legend& legend : kLegends) {
    Text(Wide(legend.text), {legend.x, legend.y, legend.width, kLegendHeight}, MFDU_COLOUR_WHITE);
  }
  DrawTicks(kEprTicks);
  DrawTicks(kTgtTicks);
  DrawTicks(kN2Ticks);
  DrawTicks(kN1Ticks);
}

// ---------------------------------------------------------------------------------------------
// Scales and bars
// ---------------------------------------------------------------------------------------------

constexpr double kScaleBottomY = 53.7;
constexpr int32_t kSpeedBreak = 800;  // tenths of a percent
constexpr double kSpeedBreakY = 36.9;
constexpr int32_t kTgtBreak = 600;    // degrees C
constexpr double kTgtUpperStartY = 41.2;
constexpr double kEprBreak1Y = 52.0;
constexpr double kEprBreak2Y = 47.7;
constexpr double kEprTopY = 15.6;
constexpr double kN1RedMarkY = 24.2;   // 96.5 %
constexpr int32_t kAmberMarkBelow = 1100;

enum class BarKind { N1, N2, Tgt };

// One bar indicator: where its bar, its cleared rectangles and its limit marks are.
struct BarItem {
  double barX;
  gfx::RectF bar;
  gfx::RectF readout;
  double markX;
};
constexpr BarItem kTgtItems[kEngineCount] = {{39.2, {36.9, 17.4, 2.5, 36.7}, {35.2, 13.5, 8, 3.5}, 37.3},
                                             {47.8, {47.5, 17.4, 2.4, 36.7}, {43.8, 13.5, 8, 3.5}, 49.7}};
// The N1 and N2 readouts are 11.9 units wide but start 9.7 to 11 apart: each ends where the next
// one starts, so that its clear leaves its neighbour's first character standing ("106.1" takes
// 8.4 units).
constexpr BarItem kN1Items[kEngineCount] = {{59.5, {57.4, 17.4, 2.4, 36.3}, {53.3, 13.5, 10.7, 3.5}, 57.6},
                                            {68.2, {67.9, 17.4, 2.4, 36.3}, {64, 13.5, 9.7, 3.5}, 70.1}};
constexpr BarItem kN2Items[kEngineCount] = {{79.9, {77.8, 17.4, 2.4, 36.3}, {73.7, 13.5, 11, 3.5}, 78},
                                            {88.6, {88.3, 17.4, 2.4, 36.3}, {84.7, 13.5, 11.9, 3.5}, 90.5}};

// Readouts: N1 and N2 "%.1f" of the percentage in at most 5 characters, TGT whole degrees in at
// most 4 (a TGT of 1000 and up reads in full).
constexpr size_t kSpeedReadoutMax = 5;
constexpr size_t kTgtReadoutMax = 4;

// The readout text of a shown value.
std::u16string Readout(BarKind kind, int32_t shown) {
  char buffer[32];
  if (kind == BarKind::Tgt) {
    std::snprintf(buffer, sizeof buffer, "%d", shown);
    return Wide(std::string_view(buffer).substr(0, kTgtReadoutMax));
  }
  std::snprintf(buffer, sizeof buffer, "%.1f", shown / 10.0);
  return Wide(std::string_view(buffer).substr(0, kSpeedReadoutMax));
}

// The page height of `value` on the scale of `kind`.
double ScaleY(BarKind kind, int32_t value) {
  return kind == BarKind::Tgt ? MFDU_TgtToScale(value) : MFDU_SpeedToScale(value);
}

// One bar with its readout and limit marks, repainted when its value, red limit or alert state
// changed; the shown value carries the display offset. The bar stays inside the rectangle it
// clears, so that a value off the scale (a cold engine's TGT far below 0) leaves nothing behind.
void DrawBar(BarKind kind, const BarItem& item, const EngineLimitRecord& record, int32_t jitter, int32_t* cache) {
  const bool limits = kind != BarKind::N1;
  if (cache[0] == record.value && cache[1] == record.alertState && (!limits || cache[2] == record.redLimit)) return;
  cache[0] = record.value;
  cache[1] = record.alertState;
  if (limits) cache[2] = record.redLimit;

  Fill(item.bar);
  Fill(item.readout);
  MfduPen pen = MFDU_PEN_GREEN_WIDE;
  const int32_t shown = record.value + jitter;
  if (record.alertState == ENG_ALERT_AMBER || record.alertState == ENG_ALERT_RED) {
    const bool red = record.alertState == ENG_ALERT_RED;
    pen = red ? MFDU_PEN_RED_WIDE : MFDU_PEN_AMBER_WIDE;
    Text(Readout(kind, shown), item.readout, red ? MFDU_COLOUR_RED : MFDU_COLOUR_AMBER);
  }
  const int32_t breakValue = kind == BarKind::Tgt ? kTgtBreak : kSpeedBreak;
  const double breakY = kind == BarKind::Tgt ? kTgtUpperStartY : kSpeedBreakY;
  const double top = std::clamp(ScaleY(kind, shown), item.bar.y, kScaleBottomY);
  if (shown > breakValue) {
    Line(pen, item.barX, kScaleBottomY, item.barX, breakY);
    Line(pen, item.barX, breakY, item.barX, top);
  } else {
    Line(pen, item.barX, kScaleBottomY, item.barX, top);
  }
  if (!limits) {
    Line(MFDU_PEN_RED, item.barX, kN1RedMarkY, item.markX, kN1RedMarkY);
  } else {
    const double redY = ScaleY(kind, record.redLimit);
    Line(MFDU_PEN_RED, item.barX, redY, item.markX, redY);
    if (record.amberLimit < kAmberMarkBelow) {
      const double amberY = ScaleY(kind, record.amberLimit);
      Line(MFDU_PEN_AMBER, item.barX, amberY, item.markX, amberY);
    }
  }
  MarkChanged();
}

// EPR: bar x and readout rectangle per engine.
constexpr double kEprBarX[kEngineCount] = {13.2, 24.7};
constexpr gfx::RectF kEprReadout[kEngineCount] = {{5.6, 11.3, 9.5, 3.5}, {22.9, 11.3, 9.5, 3.5}};

// One engine's EPR bar and readout, repainted when EPR x 100 changed.
void DrawEpr(int engine) {
  const int32_t epr = ENG_Epr[engine].epr;
  int32_t& cache = MFDU_EngineCache[MFDU_CACHE_EPR + engine];
  if (cache == epr) return;
  cache = epr;
  const double x = kEprBarX[engine];
  Line(MFDU_PEN_BACKGROUND_WIDE, x, kScaleBottomY, x, kEprTopY);
  Fill(kEprReadout[engine]);
  Text(EprText(epr), kEprReadout[engine], MFDU_COLOUR_GREEN);
  const double e = epr / 100.0;
  std::vector<gfx::PointF> points = {{x, kScaleBottomY}};
  if (e > 1.0) points.push_back({x, kEprBreak1Y});
  if (e > 1.2) points.push_back({x, kEprBreak2Y});
  points.push_back({x, std::clamp(MFDU_EprToScale(e), kEprTopY, kScaleBottomY)});
  if (Set().graphics != nullptr && Set().pens[MFDU_PEN_GREEN_BAR] != nullptr) {
    Set().graphics->DrawLines(*Set().pens[MFDU_PEN_GREEN_BAR], points);
  }
  MarkChanged();
}

// ---------------------------------------------------------------------------------------------
// Thrust rating box
// ---------------------------------------------------------------------------------------------

enum RatingCacheWord : int {
  RATING_MODE = 0,
  RATING_LIMIT,
  RATING_FULL,
  RATING_TARGET_SHOWN,
  RATING_MARKER_SHOWN,
  RATING_ATS_ACTIVE,
  RATING_ATS_COMMAND,
  RATING_FLEX,
  RATING_REVERSER_1,
  RATING_REVERSER_2,
  RATING_MANUAL,
  RATING_WORDS,
};
static_assert(int{MFDU_CACHE_RATING} + int{RATING_WORDS} == int{MFDU_CACHE_TAT});

constexpr gfx::RectF kRatingText{5, 6, 33.5, 3.5};
constexpr gfx::RectF kMarkerColumns[kEngineCount] = {{7.5, 17.5, 5.5, 36}, {24.9, 17.5, 5.5, 36}};
constexpr gfx::RectF kReverserBoxes[kEngineCount] = {{6, 15.3, 3, 3.5}, {28.5, 15.3, 3, 3.5}};
constexpr double kMarkerInnerX1 = 12.5, kMarkerOuterX1 = 10.5;
constexpr double kMarkerInnerX2 = 25.4, kMarkerOuterX2 = 27.4;
constexpr double kAtsLetterX1 = 7.7, kAtsLetterX2 = 27.5;
// The flexible temperature shows in two digits with its sign (-99: none without AC power).
constexpr int32_t kFlexShownMin = -99, kFlexShownMax = 99;
// The autothrottle command taken as EPR x 100 within these bounds.
constexpr double kCommandShownMin = -1000.0, kCommandShownMax = 1000.0;

// The rating text and its colour; an empty text for ratings that show none.
std::pair<std::u16string, MfduColour> RatingText(const std::array<int32_t, RATING_WORDS>& in) {
  const bool target = in[RATING_TARGET_SHOWN] != 0;
  auto climbing = [&](const char* name) -> std::pair<std::u16string, MfduColour> {
    if (!target) return {Wide(name), MFDU_COLOUR_WHITE};
    return {Wide(name) + u" " + EprText(in[RATING_ATS_COMMAND]), MFDU_COLOUR_CYAN};
  };
  switch (in[RATING_MODE]) {
    case AFCAS_RATING_TO:
    case AFCAS_RATING_GA: return {u"TOGA", MFDU_COLOUR_WHITE};
    case AFCAS_RATING_FLEX: {
      char flex[16];
      const int flexC = std::clamp(in[RATING_FLEX], kFlexShownMin, kFlexShownMax);
      std::snprintf(flex, sizeof flex, "/%2d", flexC);
      return {u"FLX " + EprText(in[RATING_LIMIT]) + Wide(flex) + u"\u00B0c", MFDU_COLOUR_CYAN};
    }
    case AFCAS_RATING_CLB: return climbing("CLB");
    case AFCAS_RATING_MCT: return climbing("MCT");
    case AFCAS_RATING_CRZ: return climbing("CRZ");
    case AFCAS_RATING_MAN: return {u"MAN " + EprText(in[RATING_LIMIT]), MFDU_COLOUR_WHITE};
    case AFCAS_RATING_NONE: return {u"    -.--", MFDU_COLOUR_CYAN};
    default: return {u"", MFDU_COLOUR_WHITE};
  }
}

// The autothrottle's EPR command as a whole EPR x 100 (0 when not finite).
int32_t TruncatedCommand() {
  const double command = AFCAS_EprCommand;
  if (!std::isfinite(command)) return 0;
  return static_cast<int32_t>(std::clamp(command, kCommandShownMin, kCommandShownMax));
}

// The autothrottle's "D" beside both engines' EPR scales at height `y`.
void DrawAtsLetters(double y) {
  Text(u"D", {kAtsLetterX1, y - 1.5, 2.5, 3.5}, MFDU_COLOUR_WHITE);
  Text(u"D", {kAtsLetterX2, y - 1.5, 2.5, 3.5}, MFDU_COLOUR_WHITE);
}

// The thrust rating box: rating text, rating marker, EPR target bracket, the autothrottle's
// letters and the reverser boxes, repainted when any of their inputs changed.
void DrawRatingBox() {
  const std::array<int32_t, RATING_WORDS> in = {
      AFCAS_ThrustRating,         AFCAS_EprLimit,     AFCAS_EprCeiling,
      AFCAS_EprTargetShown,       AFCAS_RatingMarkerShown, AFCAS_AtsEprActive,
      TruncatedCommand(), AFCAS_FlexTemperature, ENG_Epr[0].reverserDeployed,
      ENG_Epr[1].reverserDeployed, AFCAS_ManualEpr};
  int32_t* cache = &MFDU_EngineCache[MFDU_CACHE_RATING];
  if (std::equal(in.begin(), in.end(), cache)) return;
  std::copy(in.begin(), in.end(), cache);

  Fill(kRatingText);
  const auto [text, colour] = RatingText(in);
  Text(text, kRatingText, colour);
  for (const gfx::RectF& column : kMarkerColumns) Fill(column);

  const bool manual = in[RATING_MODE] == AFCAS_RATING_MAN;
  if (in[RATING_MARKER_SHOWN] != 0 && Set().graphics != nullptr && Set().pens[MFDU_PEN_WHITE] != nullptr) {
    const double y = MFDU_EprToScale(in[RATING_FULL] / 100.0);
    const gfx::PointF one[] = {{kMarkerInnerX1, y}, {kMarkerOuterX1, y}, {kMarkerOuterX1, y - 1}};
    const gfx::PointF two[] = {{kMarkerInnerX2, y}, {kMarkerOuterX2, y}, {kMarkerOuterX2, y - 1}};
    Set().graphics->DrawPolygon(*Set().pens[MFDU_PEN_WHITE], one);
    Set().graphics->DrawPolygon(*Set().pens[MFDU_PEN_WHITE], two);
  }
  if (in[RATING_TARGET_SHOWN] != 0) {
    const int32_t value = manual                                    ? in[RATING_MANUAL]
                          : in[RATING_MODE] == AFCAS_RATING_FLEX ? in[RATING_LIMIT]
                                                                    : in[RATING_ATS_COMMAND];
    const MfduPen pen = manual ? MFDU_PEN_WHITE : MFDU_PEN_CYAN;
    const double y = MFDU_EprToScale(value / 100.0);
    Line(pen, kMarkerInnerX1, y, kMarkerOuterX1, y);
    Line(pen, kMarkerOuterX1, y - 1, kMarkerOuterX1, y + 1);
    Line(pen, kMarkerInnerX2, y, kMarkerOuterX2, y);
    Line(pen, kMarkerOuterX2, y - 1, kMarkerOuterX2, y + 1);
    if (in[RATING_ATS_ACTIVE] != 0) DrawAtsLetters(y);
  } else if (in[RATING_ATS_ACTIVE] != 0) {
    DrawAtsLetters(MFDU_EprToScale((manual ? in[RATING_MANUAL] : in[RATING_FULL]) / 100.0));
  }
  for (int e = 0; e < kEngineCount; ++e) {
    Fill(kReverserBoxes[e]);
    if (in[RATING_REVERSER_1 + e] != 0) Text(u"R", kReverserBoxes[e], MFDU_COLOUR_GREEN);
  }
  MarkChanged();
}

// ---------------------------------------------------------------------------------------------
// Air temperatures
// ---------------------------------------------------------------------------------------------

constexpr size_t kTemperatureTextMax = 5;

// A temperature in whole degrees C as "-54°C" (at most 5 characters); nothing while unknown.
void DrawTemperature(int32_t celsius, int32_t& cache, const gfx::RectF& rect) {
  if (cache == celsius) return;
  cache = celsius;
  Fill(rect);
  if (celsius != kNoValue) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", celsius);
    const std::u16string text = Wide(buffer) + u"\u00B0C";
    Text(std::u16string_view(text).substr(0, kTemperatureTextMax), rect, MFDU_COLOUR_GREEN);
  }
  MarkChanged();
}

// ---------------------------------------------------------------------------------------------
// Alert area
// ---------------------------------------------------------------------------------------------

constexpr gfx::RectF kAlertArea{7, 61.5, 90, 28};
constexpr int kAlertLinesMax = 11;      // slots 0 to 10; slot 11 is the footer
constexpr int kFooterSlot = 11;
constexpr int kMemoFirstSlot = 10;
constexpr int kSlotsPerColumn = 6;
constexpr double kSlotColumnX[2] = {7, 56};
constexpr double kSlotTopY = 61.5, kSlotStepY = 4.0, kSlotWidth = 40, kSlotHeight = 3.5;
constexpr gfx::RectF kStatusReminder{75, 81.5, 7.5, 3.5};

// The rectangle of line slot 0 to 11.
gfx::RectF SlotRect(int slot) {
  return {kSlotColumnX[slot / kSlotsPerColumn], kSlotTopY + kSlotStepY * (slot % kSlotsPerColumn), kSlotWidth,
          kSlotHeight};
}

// The alert behind entry `i` of level list `level` (0-based), or null for an entry out of range.
const AlertRecord* ListedAlert(int level, int i, int32_t& activeIndex) {
  activeIndex = FWS_LevelLists[level][i];
  if (activeIndex < 0 || activeIndex >= FWS_ActiveAlertCount || activeIndex >= kActiveAlertCapacity) return nullptr;
  return FWS_ActiveAlerts[activeIndex];
}

// The entries of level list `level` (0-based), within the list.
int32_t LevelCount(int level) { return std::clamp(FWS_LevelCounts[level], 0, kLevelListCapacity); }

// Writes one alert line into `slot`, with the newest alert's mark; true when it is the newest.
bool AlertLine(const AlertRecord* alert, int32_t activeIndex, int slot, MfduColour colour) {
  if (alert == nullptr || alert->text == nullptr) return false;
  Text(alert->text, SlotRect(slot), colour);
  if (activeIndex != FWS_ActiveAlertCount - 1) return false;
  Text(u">", SlotRect(slot), MFDU_COLOUR_WHITE);
  return true;
}

// The alert area, repainted whole while the alert service asks for it: warnings, one page of
// cautions with its footer, memos in the free lines and the status reminder.
void DrawAlertArea() {
  if (FWS_AlertListDirty == 0) return;
  FWS_AlertListDirty = 0;
  Fill(kAlertArea);
  MarkChanged();
  if (ELEC_DcBus2Powered == 0 && ELEC_Dc1OrAcPowered == 0) return;

  constexpr int kWarnings = kAlertLevelWarning - 1, kCautions2 = kAlertLevelCaution2 - 1,
                kCautions1 = kAlertLevelCaution1 - 1;
  int used = 0;
  bool newestShown = false;
  const int warnings = LevelCount(kWarnings);
  for (int i = 0; i < warnings && used < kAlertLinesMax; ++i) {
    int32_t index = 0;
    const AlertRecord* alert = ListedAlert(kWarnings, i, index);
    newestShown |= AlertLine(alert, index, used++, MFDU_COLOUR_RED);
  }

  const int cautions2 = LevelCount(kCautions2);
  const int cautions = cautions2 + LevelCount(kCautions1);
  const int total = warnings + cautions;
  const int pages = total / kAlertLinesMax + 1;
  FWS_AlertPage = std::clamp(FWS_AlertPage, 0, pages);
  const int first = (kAlertLinesMax - warnings) * FWS_AlertPage;
  if (cautions > 0 && (first >= cautions || used >= kAlertLinesMax)) {
    Text(u"  MSG CANCELLED", SlotRect(kFooterSlot), MFDU_COLOUR_WHITE);
  } else if (cautions > 0) {
    for (int c = std::max(first, 0); c < cautions && used < kAlertLinesMax; ++c) {
      const int level = c < cautions2 ? kCautions2 : kCautions1;
      int32_t index = 0;
      const AlertRecord* alert = ListedAlert(level, c < cautions2 ? c : c - cautions2, index);
      newestShown |= AlertLine(alert, index, used++, MFDU_COLOUR_AMBER);
    }
    if (total > kAlertLinesMax) {
      std::u16string footer = u"  PAGE ";
      footer += static_cast<char16_t>(u'1' + FWS_AlertPage);
      if (!newestShown) footer[0] = u'V';
      Text(footer, SlotRect(kFooterSlot), MFDU_COLOUR_WHITE);
    }
  }

  const int memos = std::clamp(FWS_MemoCount, 0, kMemoCapacity);
  if (memos > 0 && used < kAlertLinesMax) {
    for (int m = 0; m < memos; ++m) {
      const int slot = kMemoFirstSlot - m;
      if (FWS_Memos[m] != nullptr) Text(FWS_Memos[m], SlotRect(slot), MFDU_COLOUR_CYAN);
      if (slot <= used + 1) break;
    }
  }
  if (FWS_StatusTextCount > 0) Text(u"     STS", kStatusReminder, MFDU_COLOUR_WHITE);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scales
// ---------------------------------------------------------------------------------------------

double MFDU_SpeedToScale(int32_t tenths) {
  if (tenths <= kSpeedBreak) return kScaleBottomY - tenths / 47.619;
  return kSpeedBreakY - (tenths - kSpeedBreak) / 12.987;
}

double MFDU_TgtToScale(int32_t celsius) {
  if (celsius <= kTgtBreak) return kScaleBottomY - celsius / 46.5116;
  return kTgtUpperStartY - (celsius - kTgtBreak) / 13.8249;
}

double MFDU_EprToScale(double epr) {
  if (epr < 1.0) return kScaleBottomY - 1.7 * epr;
  if (epr < 1.2) return kEprBreak1Y - (epr - 1.0) * 21.5;
  return kEprBreak2Y - (epr - 1.2) * 40.125;
}

// ---------------------------------------------------------------------------------------------
// Page
// ---------------------------------------------------------------------------------------------

void MFDU_PrepareEnginePage(int32_t page) {
  if (page == 0 && Set().graphics != nullptr) {
    Set().graphics->Clear(Set().colours[MFDU_COLOUR_BACKGROUND]);
    MarkChanged();
  } else if (page == 1) {
    DrawLegends();
  }
  MFDU_EnginePagePrepared = page;
  MFDU_InvalidateEngineCache();
}

void MFDU_DrawEnginePage() {
  if (Set().graphics == nullptr) return;
  if (MFDU_PrimaryPage != MFDU_EnginePagePrepared) MFDU_PrepareEnginePage(MFDU_PrimaryPage);
  if (MFDU_EnginePagePrepared != 1) return;
  for (int e = 0; e < kEngineCount; ++e) DrawEpr(e);
  for (int e = 0; e < kEngineCount; ++e) {
    DrawBar(BarKind::Tgt, kTgtItems[e], ENG_Tgt[e], ENG_DisplayJitter[4 + e], &MFDU_EngineCache[MFDU_CACHE_TGT + 3 * e]);
    DrawBar(BarKind::N1, kN1Items[e], ENG_N1[e], ENG_DisplayJitter[e], &MFDU_EngineCache[MFDU_CACHE_N1 + 2 * e]);
    DrawBar(BarKind::N2, kN2Items[e], ENG_N2[e], ENG_DisplayJitter[2 + e], &MFDU_EngineCache[MFDU_CACHE_N2 + 3 * e]);
  }
  DrawRatingBox();
  DrawTemperature(ANTIICE_TotalAirTemp, MFDU_EngineCache[MFDU_CACHE_TAT], {52.2, 6, 12, 3.5});
  DrawTemperature(ANTIICE_OutsideAirTemp, MFDU_EngineCache[MFDU_CACHE_SAT], {73.7, 6, 12, 3.5});
  DrawAlertArea();
}
