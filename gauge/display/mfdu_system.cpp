/*
 * Multifunction display units: the system pages.
 *
 * The unit that shows the system pages draws the page the display selector asks for while AC bus
 * 2 is powered (MFDU_SecondaryPage): 0 blank, 1 STATUS, 2 engine secondary, 3 APU, 4 weather
 * radar. Pages 1 to 3 share an upper area of 12 text rows (row r at y = 2 + 4r) that shows the
 * warning system's procedure messages, acknowledged line by line with the ADV button, or else
 * the STATUS list, 8 texts a page:
 *
 *          N1 HI                        <- title (amber caution, red warning, white cancelled)
 *
 *    THRUST LEVER...............RETARD  <- done: green
 *   >N1.........................MONITOR <- the current line
 *     IF N1 CANNOT BE CONTROLLED:       <- a condition line (second character blank): white
 *
 * Page 2 adds the engines' fuel flow, fuel used, vibration and oil below; page 3 the APU's
 * exhaust temperature, speed and state. The lower areas redraw only the items whose inputs
 * changed (MFDU_SystemCache); the upper area only on the warning system's redraw flag. Page 4
 * shows the weather radar's picture at every draw, in device pixels across the whole width (half
 * as high), and stays clear while the radar gives none.
 */
#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "display/mfdu.h"
#include "display/wxr.h"
#include "guidance/mfds.h"
#include "systems/apu.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/fuel.h"
#include "systems/fws.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Painting helpers
// ---------------------------------------------------------------------------------------------

// The page's set, and the painting steps through it (mfdu.h).
MfduPageSet& Set() { return MFDU_SystemSet; }
void MarkChanged() { MFDU_MarkChanged(Set()); }
void Fill(const gfx::RectF& rect) { MFDU_Fill(Set(), rect); }
void Line(MfduPen pen, double x1, double y1, double x2, double y2) { MFDU_Line(Set(), pen, x1, y1, x2, y2); }
void Text(std::u16string_view text, const gfx::RectF& rect, MfduColour colour, MfduFont font = MFDU_FONT_BASE) {
  MFDU_Text(Set(), text, rect, colour, font);
}

std::u16string Wide(std::string_view text) { return std::u16string(text.begin(), text.end()); }

std::u16string Format(const char* format, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return Wide(text);
}

// A stroke of a legend: its pen and two points.
struct Stroke {
  MfduPen pen;
  double x1, y1, x2, y2;
};
// A text of a legend in the base font (the small one where said).
struct Legend {
  const char16_t* text;
  gfx::RectF rect;
  MfduFont font = MFDU_FONT_BASE;
};

void DrawStrokes(std::span<const Stroke> strokes) {
  for (const Stroke& s : strokes) Line(s.pen, s.x1, s.y1, s.x2, s.y2);
}
void DrawLegendTexts(std::span<const Legend> legends) {
  for (const Legend& l : legends) Text(l.text, l.rect, MFDU_COLOUR_WHITE, l.font);
}

// Four characters one below the other in a narrow column ("INOP").
void DrawColumn(std::u16string_view text, double x, double y, MfduColour colour) {
  constexpr double kRowHeight = 3.0;
  for (size_t i = 0; i < text.size(); ++i) Text(text.substr(i, 1), {x, y + kRowHeight * i, 1.8, kRowHeight}, colour);
}

// ---------------------------------------------------------------------------------------------
// Upper area: procedure messages and the STATUS list
// ---------------------------------------------------------------------------------------------

constexpr int kRows = 12;
constexpr int kLastMessageStartRow = 10;
constexpr int kStatusFirstRow = 2;
constexpr int kStatusTextsPerPage = 8;
constexpr int kStatusFooterRow = 10;
constexpr double kRowX = 11, kRowWidth = 90, kRowHeight = 3.5;
constexpr gfx::RectF kUpperArea{10, 1, 95, 48.5};
constexpr gfx::RectF kUpperAreaApu{10, 1, 95, 45};

gfx::RectF Row(int row, double heightScale = 1.0) { return {kRowX, 2.0 + 4.0 * row, kRowWidth, kRowHeight * heightScale}; }

MfduColour TitleColour(int32_t type) {
  if (type == kAlertLevelWarning) return MFDU_COLOUR_RED;
  if (type == kMessagePriorityCancelled) return MFDU_COLOUR_WHITE;
  return MFDU_COLOUR_AMBER;
}
constexpr int32_t kTypeNoTitle = 4;

bool IsCondition(const char16_t* line) { return line[0] != u'\0' && line[1] == u' '; }
bool Exists(const char16_t* line) { return line != nullptr && line[0] != u'\0'; }

// Draws one message from `row`; returns the row after its last line.
int DrawMessage(const MfduMessage& m, int32_t& progress, int row) {
  const int32_t n = m.lineCount;
  if (m.priority != kTypeNoTitle) Text(m.title, Row(row, 1.5), TitleColour(m.priority), MFDU_FONT_LARGE);
  int next = row + 2;
  int lastDrawn = -1;
  for (int i = 0; i < n && i < kMessageLineCount && next <= kRows - 1; ++i, ++next) {
    const char16_t* line = m.lines[static_cast<size_t>(i)];
    if (!Exists(line)) break;
    if (IsCondition(line)) {
      Text(line, Row(next), MFDU_COLOUR_WHITE);
      if (i == progress) ++progress;
    } else if (i < progress) {
      Text(line, Row(next), MFDU_COLOUR_GREEN);
    } else {
      Text(line, Row(next), MFDU_COLOUR_WHITE);
      if (i == progress) Text(u">", Row(next), MFDU_COLOUR_WHITE);
    }
    lastDrawn = next;
  }
  if (progress == n - 2 && lastDrawn >= 0) Text(u"\u00A9", Row(lastDrawn), MFDU_COLOUR_GREEN);
  return next;
}

void DrawMessages() {
  int row = 0;
  for (int i = 0; i < FWS_MessageCount && row <= kLastMessageStartRow;) {
    MfduMessage* m = FWS_Messages[static_cast<size_t>(i)];
    if (m == nullptr || m->progress == nullptr || *m->progress >= m->lineCount) {
      ++i;
      continue;
    }
    int32_t& progress = *m->progress;
    FWS_MessagePending = 1;
    if (kRows - row < m->lineCount) break;
    progress += MFDU_AckRequest;
    MFDU_AckRequest = 0;
    if (progress == m->lineCount - 1) {
      FWS_RemoveMessage(m);  // the list closes up: the next message takes this place
      continue;
    }
    row = DrawMessage(*m, progress, row);
    ++i;
  }
}

void DrawStatusList() {
  Text(u"              STATUS", kUpperArea, MFDU_COLOUR_WHITE, MFDU_FONT_LARGE);
  if (FWS_StatusPage < 0 || FWS_StatusPage * kStatusTextsPerPage >= FWS_StatusTextCount) FWS_StatusPage = 0;
  const int first = FWS_StatusPage * kStatusTextsPerPage;
  const int last = std::min(first + kStatusTextsPerPage, static_cast<int>(FWS_StatusTextCount));
  for (int t = first; t < last; ++t) {
    const char16_t* text = FWS_StatusTexts[static_cast<size_t>(t)];
    if (text != nullptr) Text(text, Row(kStatusFirstRow + t - first), MFDU_COLOUR_WHITE);
  }
  std::u16string footer = u"                           ";
  if (FWS_StatusTextCount == 0) {
    footer += u"NO STATUS MESSAGES";
  } else if (last < FWS_StatusTextCount) {
    footer += u"PAGE ";
    footer += static_cast<char16_t>(u'1' + FWS_StatusPage);
  } else {
    footer += u"LAST PAGE";
  }
  Text(footer, Row(kStatusFooterRow), MFDU_COLOUR_WHITE);
}

// The APU state the page last drew: kApuNothingShown before any, kApuLegendsShown after the
// page's preparation drew the legends.
constexpr int32_t kApuNothingShown = -1;
constexpr int32_t kApuLegendsShown = -2;
int32_t gShownApuState = kApuNothingShown;

void DrawUpperArea(int32_t page) {
  const bool apuChanged = page == 3 && APU_State != gShownApuState;
  if (FWS_StatusPageDirty == 0 && !apuChanged) return;
  FWS_StatusPageDirty = 0;
  Fill(page == 3 ? kUpperAreaApu : kUpperArea);
  MarkChanged();
  if (ELEC_DcBus2Powered == 0 && ELEC_Dc1OrAcPowered == 0) {
    if (page == 1 && Set().graphics != nullptr) {
      Set().graphics->Clear(Set().colours[MFDU_COLOUR_BACKGROUND]);
      Line(MFDU_PEN_WHITE, 20, 35, 80, 35);
    }
    return;
  }
  if (FWS_MessagePending != 0) {
    FWS_MessagePending = 0;  // set again by every message still to show
    DrawMessages();
  } else if (MFDS_StatusSelected != 0) {
    DrawStatusList();
  }
}

// ---------------------------------------------------------------------------------------------
// Page 2: engine secondary
// ---------------------------------------------------------------------------------------------

enum SystemCacheWord : int {
  CACHE_FLOW = 0,        // 2 words
  CACHE_USED = 2,        // 2 words
  CACHE_VIB = 4,         // 2 words
  CACHE_OIL_P = 6,       // pressure, mark a, mark b: 3 words per engine
  CACHE_OIL_T = 12,      // 2 words
  CACHE_OIL_LEGEND = 14,
  CACHE_APU_EGT = 15,
  CACHE_APU_SPEED = 16,
};

constexpr Legend kEngineLegends[] = {
    {u"VIB", {53.9, 76, 7, 3.5}},          {u"FUEL", {78, 76.5, 10, 3.5}}, {u"P", {11, 73, 3, 3.5}},
    {u"T", {25, 73, 3, 3.5}},              {u"FF", {80, 58, 6, 3.5}},      {u"USED", {78.5, 66, 10, 3.5}},
    {u"T", {81, 71, 3, 3.5}},
};
constexpr Stroke kEngineStrokes[] = {
    // fuel legend, vibration scale
    {MFDU_PEN_WHITE, 68, 78, 76, 78}, {MFDU_PEN_WHITE, 87.5, 78, 96, 78},
    {MFDU_PEN_WHITE, 52.5, 71.5, 59.5, 71.5}, {MFDU_PEN_WHITE, 56, 71.5, 56, 57},
    {MFDU_PEN_AMBER, 52.5, 52.5, 59.5, 52.5}, {MFDU_PEN_AMBER, 55.5, 52.5, 55.5, 56.5},
    {MFDU_PEN_AMBER, 56.5, 52.5, 56.5, 56.5}, {MFDU_PEN_AMBER, 55.5, 56.5, 54.5, 56.5},
    {MFDU_PEN_AMBER, 56.5, 56.5, 57.5, 56.5},
    // oil-pressure scale
    {MFDU_PEN_WHITE, 10, 71.5, 14.5, 71.5}, {MFDU_PEN_WHITE, 10, 52.5, 14.5, 52.5},
    {MFDU_PEN_WHITE, 12.2, 65.5, 12.2, 52.5},
    // oil-temperature scale
    {MFDU_PEN_WHITE, 23.5, 71.5, 28, 71.5}, {MFDU_PEN_WHITE, 23.5, 52.5, 28, 52.5},
    {MFDU_PEN_WHITE, 25.7, 68.6, 25.7, 57.6}, {MFDU_PEN_WHITE, 25.3, 64.4, 24.5, 64.4},
    {MFDU_PEN_WHITE, 26.1, 64.4, 26.9, 64.4},
    {MFDU_PEN_AMBER, 25.3, 71.2, 25.3, 69.4}, {MFDU_PEN_AMBER, 25.3, 69.4, 24.5, 69.4},
    {MFDU_PEN_AMBER, 26.1, 71.2, 26.1, 69.4}, {MFDU_PEN_AMBER, 26.1, 69.4, 26.9, 69.4},
    {MFDU_PEN_AMBER, 25.3, 56.8, 24.5, 56.8}, {MFDU_PEN_AMBER, 26.1, 56.8, 26.9, 56.8},
    {MFDU_PEN_RED, 25.3, 52.6, 25.3, 55.5}, {MFDU_PEN_RED, 25.3, 55.5, 24.5, 55.5},
    {MFDU_PEN_RED, 26.1, 52.6, 26.1, 55.5}, {MFDU_PEN_RED, 26.1, 55.5, 26.9, 55.5},
};

void DrawEngineSecondaryLegends() {
  DrawLegendTexts(kEngineLegends);
  Text(FUEL_WeightUnitKg != 0 ? u"(KG)" : u"(LB)", {79, 62.5, 7.5, 3}, MFDU_COLOUR_WHITE, MFDU_FONT_SMALL);
  DrawStrokes(kEngineStrokes);
}

constexpr double kBarBase = 71.2;
constexpr double kEngineColumnX[2] = {68, 88};

// A fuel value in its window: "%4d" green, dashes green for no flow and amber unpowered.
void DrawFuelValue(int32_t value, int32_t shown, const gfx::RectF& rect) {
  Fill(rect);
  if (value == kEngFlowLow || value == kEngUnpowered) {
    Text(u"----", rect, value == kEngFlowLow ? MFDU_COLOUR_GREEN : MFDU_COLOUR_AMBER);
  } else {
    Text(Format("%4d", shown), rect, MFDU_COLOUR_GREEN);
  }
}

void DrawFuel(int e) {
  int32_t& flowCache = MFDU_SystemCache[CACHE_FLOW + e];
  if (ENG_FuelFlow[e] != flowCache) {
    flowCache = ENG_FuelFlow[e];
    DrawFuelValue(flowCache, flowCache, {kEngineColumnX[e], 58, 10, 3.5});
    MarkChanged();
  }
  const int32_t used = ENG_FuelUsed[e];
  const int32_t key = used < 0 ? used : used / 10;  // -1 and -2 keep their own cache value
  int32_t& usedCache = MFDU_SystemCache[CACHE_USED + e];
  if (key != usedCache || (used < 0) != (usedCache < 0)) {
    usedCache = key;
    DrawFuelValue(used, used / 10, {kEngineColumnX[e], 65, 10, 3.5});
    MarkChanged();
  }
}

void DrawVibration(int e) {
  int32_t& cache = MFDU_SystemCache[CACHE_VIB + e];
  if (ENG_Vibration[e] == cache) return;
  cache = ENG_Vibration[e];
  constexpr double kBarX[2] = {53, 58};
  const gfx::RectF texts[2][2] = {{{48, 48, 7, 3.5}, {46, 53, 7, 3.5}}, {{57, 48, 7, 3.5}, {60, 53, 7, 3.5}}};
  Fill({kBarX[e] - 0.4, 52.9, 1.8, 18.4});
  for (const gfx::RectF& r : texts[e]) Fill(r);
  const double v = std::clamp(cache / 1000.0, 0.0, 1.6);
  const bool high = v >= 1.0;
  const MfduPen pen = high ? MFDU_PEN_AMBER_WIDE : MFDU_PEN_GREEN_WIDE;
  const double top = kBarBase - 11.75 * v;
  Line(pen, kBarX[e], kBarBase, kBarX[e], top);
  Line(pen, kBarX[e] + 1, kBarBase, kBarX[e] + 1, top);
  if (high) {
    char text[16];
    std::snprintf(text, sizeof text, "%3f", v);
    const std::u16string shown = Wide(std::string_view(text).substr(0, 3));
    for (const gfx::RectF& r : texts[e]) Text(shown, r, MFDU_COLOUR_AMBER);
  }
  MarkChanged();
}

double OilPressureY(int32_t psi) { return kBarBase - 0.168 * psi; }

void DrawOilPressure(int e) {
  const int32_t p = ENG_OilPressure[e], r = ENG_OilPressureMarks[e][0], a = ENG_OilPressureMarks[e][1];
  int32_t* cache = &MFDU_SystemCache[CACHE_OIL_P + 3 * e];
  if (cache[0] == p && cache[1] == r && cache[2] == a) return;
  cache[0] = p;
  cache[1] = r;
  cache[2] = a;
  constexpr double kBarX[2] = {10.5, 13.9};
  constexpr double kMarkX[2] = {11.8, 12.6};
  constexpr double kTickX[2] = {11, 13.2};
  // Engine 2's number ends where engine 1's oil temperature begins (19.5), so that its clear
  // leaves that number whole.
  const gfx::RectF number[2] = {{6, 48, 7, 3.5}, {13.5, 48, 6, 3.5}};
  const gfx::RectF inop[2] = {{8, 58, 1.8, 12}, {14.5, 58, 1.8, 12}};
  Line(MFDU_PEN_BACKGROUND, kBarX[e], 53, kBarX[e], 71);
  Line(MFDU_PEN_BACKGROUND, kMarkX[e], 53, kMarkX[e], 71);
  Line(MFDU_PEN_WHITE, 12.2, 65.5, 12.2, 52.5);  // the scale's centre stroke, grazed by the erase
  Fill(number[e]);
  Fill(inop[e]);
  if (r > 0) {
    Line(MFDU_PEN_RED, kMarkX[e], kBarBase, kMarkX[e], OilPressureY(r));
    Line(MFDU_PEN_RED, kMarkX[e], OilPressureY(r), kTickX[e], OilPressureY(r));
  }
  if (a != 0) Line(MFDU_PEN_AMBER, kMarkX[e], OilPressureY(a), kTickX[e], OilPressureY(a));
  if (p == kEngOilPressureInop) {
    DrawColumn(u"INOP", inop[e].x, inop[e].y, MFDU_COLOUR_AMBER);
  } else if (p > a) {
    Line(MFDU_PEN_GREEN_WIDE, kBarX[e], kBarBase, kBarX[e], OilPressureY(p));
  } else {
    const bool amber = p > r;
    Line(amber ? MFDU_PEN_AMBER_WIDE : MFDU_PEN_RED_WIDE, kBarX[e], kBarBase, kBarX[e], OilPressureY(p));
    Text(Format("%3d", p), number[e], amber ? MFDU_COLOUR_AMBER : MFDU_COLOUR_RED);
  }
  MarkChanged();
}

// The colour of an oil temperature: green in the normal band, amber outside it, red from 120.
constexpr int32_t kOilTempGreenLow = -29, kOilTempGreenHigh = 104, kOilTempRed = 120;

void DrawOilTemperature(int e) {
  int32_t& cache = MFDU_SystemCache[CACHE_OIL_T + e];
  const int32_t t = ENG_OilTemperature[e];
  if (t == cache) return;
  cache = t;
  constexpr double kBarX[2] = {24, 27.4};
  const gfx::RectF number[2] = {{19.5, 48, 7, 3.5}, {28, 48, 7, 3.5}};
  const gfx::RectF inop[2] = {{21.5, 58, 1.8, 12}, {28, 58, 1.8, 12}};
  Line(MFDU_PEN_BACKGROUND, kBarX[e], 53, kBarX[e], 71.2);
  Fill(number[e]);
  Fill(inop[e]);
  if (t == kEngOilTempInop) {
    DrawColumn(u"INOP", inop[e].x, inop[e].y, MFDU_COLOUR_AMBER);
    MarkChanged();
    return;
  }
  const double top = std::clamp(64.4 - t / 12.52, 52.6, kBarBase);
  if (t >= kOilTempGreenLow && t <= kOilTempGreenHigh) {
    Line(MFDU_PEN_GREEN_WIDE, kBarX[e], kBarBase, kBarX[e], top);
  } else {
    const bool red = t >= kOilTempRed;
    Line(red ? MFDU_PEN_RED_WIDE : MFDU_PEN_AMBER_WIDE, kBarX[e], kBarBase, kBarX[e], top);
    Text(Format("%3d", t), number[e], red ? MFDU_COLOUR_RED : MFDU_COLOUR_AMBER);
  }
  MarkChanged();
}

// "OIL" between its strokes; once the timer has run out, also the oil-quantity scale.
void DrawOilLegend() {
  const int32_t running = ENG_SecondaryTimer > 0 ? 1 : 0;
  int32_t& cache = MFDU_SystemCache[CACHE_OIL_LEGEND];
  if (running == cache) return;
  cache = running;
  Fill({35, 50, 10, 30});
  Fill({5, 75.8, 45, 5});
  if (running != 0) {
    Text(u"OIL", {16, 76, 8, 3.5}, MFDU_COLOUR_WHITE);
    Line(MFDU_PEN_WHITE, 10, 78, 14, 78);
    Line(MFDU_PEN_WHITE, 24, 78, 28, 78);
  } else {
    Text(u"OIL", {24, 76.5, 8, 3.5}, MFDU_COLOUR_WHITE);
    Text(u"Q", {39.8, 73, 3, 3.5}, MFDU_COLOUR_WHITE);
    constexpr Stroke kQuantity[] = {
        {MFDU_PEN_WHITE, 10, 78, 22, 78},        {MFDU_PEN_WHITE, 31.5, 78, 42.5, 78},
        {MFDU_PEN_WHITE, 38, 71.5, 42.5, 71.5},  {MFDU_PEN_WHITE, 38, 52.5, 42.5, 52.5},
        {MFDU_PEN_WHITE, 40.5, 52.5, 40.5, 57.7}, {MFDU_PEN_AMBER, 40.1, 71.2, 40.1, 57.8},
        {MFDU_PEN_AMBER, 40.1, 57.8, 39.3, 57.8}, {MFDU_PEN_AMBER, 40.9, 71.2, 40.9, 57.8},
        {MFDU_PEN_AMBER, 40.9, 57.8, 41.7, 57.8}, {MFDU_PEN_GREEN_WIDE, 38.8, 71.2, 38.8, 54},
        {MFDU_PEN_GREEN_WIDE, 42.2, 71.2, 42.2, 54},
    };
    DrawStrokes(kQuantity);
  }
  MarkChanged();
}

void DrawEngineSecondary() {
  for (int e = 0; e < kEngineCount; ++e) {
    DrawFuel(e);
    DrawVibration(e);
  }
  DrawOilLegend();
  for (int e = 0; e < kEngineCount; ++e) {
    DrawOilPressure(e);
    DrawOilTemperature(e);
  }
}

// ---------------------------------------------------------------------------------------------
// Page 3: APU
// ---------------------------------------------------------------------------------------------

constexpr Legend kApuLegends[] = {
    {u"APU", {15.5, 76, 7, 3.5}}, {u"EGT", {9, 73, 7, 3.5}}, {u"RPM", {22.5, 73, 7, 3.5}}};
constexpr Stroke kApuStrokes[] = {
    {MFDU_PEN_WHITE, 10, 78, 14, 78},       {MFDU_PEN_WHITE, 23.5, 78, 27.5, 78},
    {MFDU_PEN_WHITE, 10, 71.5, 14.5, 71.5}, {MFDU_PEN_WHITE, 10, 57, 10, 71.5},
    {MFDU_PEN_AMBER, 10, 57, 11.8, 57},     {MFDU_PEN_AMBER, 10, 53, 10, 57},
    {MFDU_PEN_AMBER, 10, 53, 14.5, 53},     {MFDU_PEN_WHITE, 28.5, 71.5, 24, 71.5},
    {MFDU_PEN_WHITE, 28.5, 53, 28.5, 71.5}, {MFDU_PEN_AMBER, 28.5, 53, 24, 53},
};

void DrawApuLegends() {
  DrawLegendTexts(kApuLegends);
  DrawStrokes(kApuStrokes);
}

// The state's two lines on the APU page.
struct ApuStateLines {
  const char16_t* first;
  const char16_t* second;
};
constexpr ApuStateLines kApuStateLines[] = {
    {u"APU OFF", u""},       {u"APU OFF", u""},
    {u"APU OFF", u"DOORS TRAVEL"},  {u"APU OFF", u"READY TO START"},
    {u"APU START IN PROGRESS", u""}, {u"APU START IN PROGRESS", u""},
    {u"APU AVAILABLE", u""}, {u"APU AVAILABLE", u""},
    {u"APU SHUTDOWN", u"DOORS TRAVEL"}, {u"APU SHUTDOWN", u"DOORS CLOSED"},
    {u"APU OFF", u"DOORS CLOSED"}, {u"APU FAIL", u""},
};

// The highest a bar reaches on the APU scales: just below their amber top strokes at 53.
constexpr double kApuBarTop = 53.3;

// A value as a green bar at `x` and its number, redrawn when it changed.
void DrawApuValue(int32_t value, int32_t& cache, double x, double scale, const gfx::RectF& number) {
  if (value == cache || APU_State == APU_STATE_OFF) return;
  cache = value;
  Line(MFDU_PEN_BACKGROUND, x, kApuBarTop, x, kBarBase);
  Fill(number);
  Line(MFDU_PEN_GREEN_WIDE, x, kBarBase, x, std::clamp(kBarBase - value / scale, kApuBarTop, kBarBase));
  Text(Format("%3d", value), number, MFDU_COLOUR_GREEN);
  MarkChanged();
}

void DrawApuState() {
  if (APU_State == gShownApuState) return;
  const int32_t before = gShownApuState;
  gShownApuState = APU_State;
  if (APU_State == APU_STATE_OFF && Set().graphics != nullptr) {
    Set().graphics->Clear(Set().colours[MFDU_COLOUR_BACKGROUND]);
    FWS_StatusPageDirty = 1;
  }
  Fill({40, 49, 68, 3.5});
  Fill({40, 53, 68, 3.5});
  MarkChanged();
  if (APU_State < 0 || APU_State > APU_STATE_LAST) return;
  if (APU_State != APU_STATE_OFF && before == APU_STATE_OFF) {
    DrawApuLegends();
    MFDU_SystemCache[CACHE_APU_EGT] = kMfduCacheReset;
    MFDU_SystemCache[CACHE_APU_SPEED] = kMfduCacheReset;
  }
  const ApuStateLines& lines = kApuStateLines[APU_State];
  Text(lines.first, {40, 49, 68, 3.5}, MFDU_COLOUR_WHITE);
  Text(lines.second, {40, 53, 68, 3.5}, MFDU_COLOUR_WHITE);
}

void DrawApuPage() {
  DrawApuState();
  DrawApuValue(APU_ExhaustTemp, MFDU_SystemCache[CACHE_APU_EGT], 12, 52.6315, {8.5, 49, 7, 3.5});
  DrawApuValue(APU_Speed, MFDU_SystemCache[CACHE_APU_SPEED], 26, 6.895, {23, 49, 7, 3.5});
}

// The weather radar's picture, or a clear page without one.
void DrawRadarPage() {
  gfx::Graphics& g = *Set().graphics;
  if (WXR_PictureRef != nullptr) {
    const double width = Set().width;
    g.DrawImage(*WXR_PictureRef, gfx::RectF{0.0, 0.0, width, width / 2.0});
  } else {
    g.Clear(Set().colours[MFDU_COLOUR_BACKGROUND]);
  }
  MarkChanged();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page
// ---------------------------------------------------------------------------------------------

void MFDU_PrepareSystemPage(int32_t page) {
  if (Set().graphics != nullptr && page >= 0 && page <= 4) {
    // Pages 1 to 3 draw in page units, whatever transform the radar page (in device pixels)
    // left behind.
    if (page >= 1 && page <= 3) MFDU_ApplyPageTransform(Set());
    Set().graphics->Clear(Set().colours[MFDU_COLOUR_BACKGROUND]);
    if (page == 2) DrawEngineSecondaryLegends();
    if (page == 3) DrawApuLegends();
    if (page == 4) Set().graphics->ResetTransform();
    MarkChanged();
  }
  MFDU_SystemPagePrepared = page;
  MFDU_InvalidateSystemCache();
  gShownApuState = page == 3 ? kApuLegendsShown : kApuNothingShown;
  FWS_StatusPageDirty = 1;
  FWS_AlertListDirty = 1;
}

void MFDU_DrawSystemPage() {
  if (MFDU_SecondaryPage != MFDU_SystemPagePrepared) MFDU_PrepareSystemPage(MFDU_SecondaryPage);
  if (Set().graphics == nullptr) return;
  const int32_t page = MFDU_SystemPagePrepared;
  if (page == 4) {
    DrawRadarPage();
    return;
  }
  if (page < 1 || page > 3) return;
  DrawUpperArea(page);
  if (page == 2) DrawEngineSecondary();
  if (page == 3) DrawApuPage();
}
