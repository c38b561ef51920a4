/*
 * Navigation display traffic: the aircraft the traffic computer classified, drawn round the
 * aircraft symbol of the map (at the map's range) and of the navigation rose (at 9 NM), each with
 * its altitude tag above or below it and an arrow when it climbs or descends:
 *
 *   class          symbol                     tag and arrow
 *   other          cyan diamond outline       cyan
 *   proximate      cyan filled diamond        cyan
 *   advisory (TA)  amber filled circle        amber
 *   resolution     red filled square          red
 *
 * During the TCAS test a fixed picture of one target of each class takes their place at every
 * frame. The TCAS mode legend (also drawn by the PFD), the rose's range legend and the TRAFFIC /
 * OFF SCALE annunciations repaint when their inputs change.
 *
 * An advisory is off scale when its distance, in degrees before any scaling, lies beyond the
 * threshold of the range shown (ND_TrafficThresholds, the square of 0.868 times the range in
 * degrees of latitude); every TA and RA record counts, those too far to be drawn included.
 */
#include "display/nd.h"

#include <algorithm>
#include <cmath>

#include "display/pfd.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/srcsel.h"
#include "guidance/xpndr.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kUnitsPerDegree = 60.0;

// Per class: the colours of the tag and arrow, and the arrow's offset from the symbol.
struct ClassStyle {
  NdBrush brush;
  NdPen pen;
  double arrowDx;
};
constexpr std::array<ClassStyle, TCAS_CLASS_COUNT> kStyles = {{
    {ND_BRUSH_CYAN, ND_PEN_CYAN, 1.0},
    {ND_BRUSH_CYAN, ND_PEN_CYAN, 1.2},
    {ND_BRUSH_AMBER, ND_PEN_AMBER, 1.0},
    {ND_BRUSH_RED, ND_PEN_RED, 1.0},
}};

// The tag's rectangle above (a "+" tag) or below the symbol.
constexpr double kTagDx = -0.75;
constexpr double kTagAboveDy = -3.2;
constexpr double kTagBelowDy = 0.9;
constexpr double kTagWidth = 6.0;
constexpr double kTagHeight = 2.3;

int32_t TestState() { return XPNDR_Mode[PFD_PanelSide == 1 ? 1 : 0]; }

std::u16string_view Tag(const TcasSymbol& symbol) {
  const auto end = std::find(symbol.Tag.begin(), symbol.Tag.end(), u'\0');
  return {symbol.Tag.data(), static_cast<size_t>(end - symbol.Tag.begin())};
}

void FillPolygon(NdBrush brush, std::span<const gfx::PointF> points) {
  if (ND_Brushes[brush] != nullptr) ND_Graphics->FillPolygon(*ND_Brushes[brush], points);
}

void FillEllipse(NdBrush brush, const gfx::RectF& rect) {
  if (ND_Brushes[brush] != nullptr) ND_Graphics->FillEllipse(*ND_Brushes[brush], rect);
}

void DrawPolygon(NdPen pen, std::span<const gfx::PointF> points) {
  if (ND_Pens[pen] != nullptr) ND_Graphics->DrawPolygon(*ND_Pens[pen], points);
}

// Adds one symbol of class `cls` at (x, y) to the class's path.
void AddSymbol(gfx::Path& path, int cls, double x, double y) {
  switch (cls) {
    case TCAS_CLASS_OTHER: {
      const std::array<gfx::PointF, 4> diamond = {{{x - 0.75, y}, {x, y + 0.75}, {x + 0.75, y}, {x, y - 0.75}}};
      path.AddPolygon(diamond);
      break;
    }
    case TCAS_CLASS_PROXIMATE: {
      const std::array<gfx::PointF, 4> diamond = {{{x - 1.05, y}, {x, y + 1.05}, {x + 1.05, y}, {x, y - 1.05}}};
      path.AddPolygon(diamond);
      break;
    }
    case TCAS_CLASS_TA:
      path.AddEllipse({x - 0.75, y - 0.75, 1.5, 1.5});
      break;
    default:
      path.AddRectangle({x - 0.75, y - 0.75, 1.5, 1.5});
      break;
  }
}

// Adds the trend arrow of a climbing (trend above 0) or descending target to the arrows' path.
void AddTrend(gfx::Path& path, const ClassStyle& style, int16_t trend, double x, double y) {
  if (trend == 0) return;
  const double a = style.arrowDx;
  const double dy = trend > 0 ? -1.0 : 1.0;
  const std::array<gfx::PointF, 3> head = {{{x + a, y + 0.4 * dy}, {x + a + 0.5, y + 0.9 * dy}, {x + a + 1.0, y + 0.4 * dy}}};
  path.StartFigure();
  path.AddLines(head);
  path.StartFigure();
  path.AddLine(x + 1.4, y - 0.9, x + 1.4, y + 0.9);
}

// The fixed picture of the TCAS test.
void DrawTestPicture() {
  const std::array<gfx::PointF, 4> other = {{{-5.75, -5.0}, {-5.0, -4.25}, {-4.25, -5.0}, {-5.0, -5.75}}};
  DrawPolygon(ND_PEN_CYAN, other);
  ND_Text(u"+10", ND_FontMedium.get(), {-5.75, -8.2, 6.0, 2.3}, ND_BRUSH_CYAN);
  const std::array<gfx::PointF, 4> proximate = {{{3.95, -5.0}, {5.0, -3.95}, {6.05, -5.0}, {5.0, -6.05}}};
  FillPolygon(ND_BRUSH_CYAN, proximate);
  ND_Text(u"+02", ND_FontMedium.get(), {4.25, -8.2, 6.0, 2.3}, ND_BRUSH_CYAN);
  const std::array<gfx::PointF, 3> up = {{{6.2, -4.6}, {6.7, -4.1}, {7.2, -4.6}}};
  ND_Polyline(ND_PEN_CYAN, up);
  ND_Line(ND_PEN_CYAN, 6.4, -5.9, 6.4, -4.1);
  FillEllipse(ND_BRUSH_AMBER, {-5.75, -0.75, 1.5, 1.5});
  ND_Text(u"-02", ND_FontMedium.get(), {-5.75, 0.9, 6.0, 2.3}, ND_BRUSH_AMBER);
  const std::array<gfx::PointF, 3> down = {{{-4.0, -0.4}, {-3.5, -0.9}, {-3.0, -0.4}}};
  ND_Polyline(ND_PEN_AMBER, down);
  ND_Line(ND_PEN_AMBER, -3.6, -0.9, -3.6, 0.9);
  ND_Fill({4.25, -0.75, 1.5, 1.5}, ND_BRUSH_RED);
  ND_Text(u"-10", ND_FontMedium.get(), {4.25, 0.9, 6.0, 2.3}, ND_BRUSH_RED);
}

bool AnyTraffic() {
  for (int cls = 0; cls < TCAS_CLASS_COUNT; ++cls) {
    if (TCAS_ListCount(cls) > 0) return true;
  }
  return false;
}

// The records of one class list: the off-scale flag of advisories, then the symbols in range,
// one path of symbols and one of trend arrows for the class, and each tag.
void DrawClass(int cls, float rangeNm, float radius, double headingDeg, double threshold) {
  const ClassStyle& style = kStyles[static_cast<size_t>(cls)];
  const double h = headingDeg * kPi / 180.0;
  const int32_t count = TCAS_ListCount(cls);
  gfx::Path symbols;
  gfx::Path arrows;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t record = TCAS_Traffic.Lists[static_cast<size_t>(cls)][static_cast<size_t>(i)];
    if (record < 0 || record >= kTcasSymbolCount) continue;
    const TcasSymbol& symbol = TCAS_Traffic.Symbols[static_cast<size_t>(record)];
    if (!std::isfinite(symbol.North) || !std::isfinite(symbol.East)) continue;
    const double q = double(symbol.North) * symbol.North + double(symbol.East) * symbol.East;
    if (q > threshold) {
      if (cls == TCAS_CLASS_TA) ND_TaOffScale = 1;
      if (cls == TCAS_CLASS_RA) ND_RaOffScale = 1;
    }
    const double n = symbol.North * (-kUnitsPerDegree * radius) / rangeNm;
    const double e = symbol.East * kUnitsPerDegree * radius / rangeNm;
    if (!(std::fabs(n) < radius) || !(std::fabs(e) < radius)) continue;
    const double x = e * std::cos(h) + n * std::sin(h);
    const double y = -e * std::sin(h) + n * std::cos(h);
    AddSymbol(symbols, cls, x, y);
    const std::u16string_view tag = Tag(symbol);
    const bool above = !tag.empty() && tag.front() == u'+';
    ND_Text(tag, ND_FontMedium.get(), {x + kTagDx, y + (above ? kTagAboveDy : kTagBelowDy), kTagWidth, kTagHeight},
            style.brush);
    AddTrend(arrows, style, symbol.Trend, x, y);
  }
  if (!symbols.Empty()) {
    if (cls == TCAS_CLASS_OTHER) {
      if (ND_Pens[ND_PEN_CYAN] != nullptr) ND_Graphics->DrawPath(*ND_Pens[ND_PEN_CYAN], symbols);
    } else if (ND_Brushes[style.brush] != nullptr) {
      ND_Graphics->FillPath(*ND_Brushes[style.brush], symbols);
    }
  }
  if (!arrows.Empty() && ND_Pens[style.pen] != nullptr) ND_Graphics->DrawPath(*ND_Pens[style.pen], arrows);
}

}  // namespace

bool ND_TrafficSelected() { return EFIS_TrafficOption != 0 || EFIS_TrafficButtonHeld != 0; }

void ND_DrawTrafficSymbols(float rangeNm, float radius, int32_t redraw, double cx, double cy, const gfx::Path* clip,
                           double offScaleThreshold) {
  if (ND_Graphics == nullptr || !(rangeNm > 0.0f)) return;
  if (TestState() >= kXpndrTcasTestRunning) {
    const gfx::GraphicsContainer c = ND_BeginLocal(cx, cy, clip);
    DrawTestPicture();
    ND_Graphics->EndContainer(c);
    DU_RedrawMask |= ND_GaugeBits();
    return;
  }
  if (redraw == 0 || !ND_TrafficSelected() || !AnyTraffic()) return;
  const gfx::GraphicsContainer c = ND_BeginLocal(cx, cy, clip);
  const double heading = IRS_SideWords[SRCSEL_AttSource == 1 ? 1 : 0][IRS_HEADING] / 10.0;
  DrawClass(TCAS_CLASS_OTHER, rangeNm, radius, heading, offScaleThreshold);
  DrawClass(TCAS_CLASS_PROXIMATE, rangeNm, radius, heading, offScaleThreshold);
  ND_TaOffScale = 0;
  ND_RaOffScale = 0;
  DrawClass(TCAS_CLASS_TA, rangeNm, radius, heading, offScaleThreshold);
  DrawClass(TCAS_CLASS_RA, rangeNm, radius, heading, offScaleThreshold);
  ND_Graphics->EndContainer(c);
}

void ND_DrawTcasModeLegend(gfx::Graphics& graphics, double x, double y, const gfx::Brush& normal,
                           const gfx::Brush& alert, const gfx::Brush& advisory, bool aboveBelowLine,
                           const gfx::Font* font) {
  if (font == nullptr) return;
  const gfx::RectF line1{x + 0.2, y + 0.5, 8.0, 2.3};
  const gfx::RectF line2{x + 0.2, y + 3.3, 8.0, 2.3};
  const gfx::RectF line3{x + 0.2, y + 6.1, 8.0, 2.3};
  auto text = [&](std::u16string_view t, const gfx::RectF& rect, const gfx::Brush& brush) {
    graphics.DrawString(t, *font, rect, nullptr, brush);
  };
  if (TestState() >= kXpndrTcasTestRunning) {
    text(u"TCAS", line1, normal);
    text(u"TEST", line2, normal);
  } else if (XPNDR_TcasMode == 0) {
    text(u"TCAS", line1, normal);
    text(u"OFF", line2, normal);
  } else if (XPNDR_TcasMode >= 1 && XPNDR_TcasMode <= 3) {
    if (XPNDR_Units[0].TcasModeEff <= kXpndrKnobTaOnly) {
      const gfx::Brush& brush = TCAS_TaCount != 0 ? alert : normal;
      text(u" TA ", line1, brush);
      text(u"ONLY", line2, brush);
    }
  } else if (XPNDR_TcasMode == 4) {
    text(u"TCAS", line1, alert);
  }
  if (!aboveBelowLine) return;
  if (XPNDR_Units[0].TcasRange == 0) text(u"BELOW", line3, advisory);
  if (XPNDR_Units[0].TcasRange == 2) text(u"ABOVE", line3, advisory);
}

void ND_DrawTrafficAnnunciations(GaugeHeader*, int32_t withAboveBelow) {
  if (ND_Graphics == nullptr) return;
  const int32_t taPresent = TCAS_TaCount != 0 ? 1 : 0;
  const int32_t raPresent = TCAS_RaCount != 0 ? 1 : 0;
  // Whatever else the legend shows is part of its key, as the traffic mode itself does not
  // change with it: the self-test (else "TEST" would stay once the test ends), TA ONLY (else it
  // would stay once the knob's TA/RA takes effect above 1500 ft), the above/below line, and the
  // traffic selection with the ND mode (the rose's range legend).
  const int32_t testShown = TestState() >= kXpndrTcasTestRunning ? 1 : 0;
  const int32_t taOnly = XPNDR_Units[0].TcasModeEff <= kXpndrKnobTaOnly ? 1 : 0;
  const bool traffic = ND_TrafficSelected();
  const int32_t legendKey = testShown | taOnly << 1 | (withAboveBelow != 0 ? XPNDR_Units[0].TcasRange : 1) << 2 |
                            (traffic ? 1 : 0) << 4 | EFIS_NdMode << 5;
  if (XPNDR_TcasMode != NdDrawCache[ND_CACHE_TRAFFIC_MODE] || taPresent != NdDrawCache[ND_CACHE_TA_LEGEND] ||
      legendKey != NdDrawCache[ND_CACHE_TCAS_TEST]) {
    NdDrawCache[ND_CACHE_TRAFFIC_MODE] = XPNDR_TcasMode;
    NdDrawCache[ND_CACHE_TCAS_TEST] = legendKey;
    NdDrawCache[ND_CACHE_TA_LEGEND] = taPresent;
    ND_Fill({10.0, 50.2, 9.0, 8.55}, ND_BRUSH_BACKGROUND);
    if (ND_Brushes[ND_BRUSH_WHITE] != nullptr && ND_Brushes[ND_BRUSH_AMBER] != nullptr &&
        ND_Brushes[ND_BRUSH_CYAN] != nullptr) {
      ND_DrawTcasModeLegend(*ND_Graphics, 10.0, 50.2, *ND_Brushes[ND_BRUSH_WHITE], *ND_Brushes[ND_BRUSH_AMBER],
                            *ND_Brushes[ND_BRUSH_CYAN], withAboveBelow != 0, ND_FontMedium.get());
    }
    if (EFIS_NdMode == ND_MODE_NAV_ROSE) ND_Fill({3.5, 38.2, 10.0, 6.6}, ND_BRUSH_BACKGROUND);
    if (XPNDR_TcasMode >= 1 && XPNDR_TcasMode <= 3 && traffic && EFIS_NdMode == ND_MODE_NAV_ROSE) {
      ND_Text(u"RANGE", ND_FontMedium.get(), {4.0, 38.7, 8.0, 2.3}, ND_BRUSH_WHITE);
      ND_Text(u" 9NM ", ND_FontMedium.get(), {4.0, 41.5, 8.0, 2.3}, ND_BRUSH_WHITE);
    }
    DU_RedrawMask |= ND_GaugeBits();
  }
  if (raPresent == NdDrawCache[ND_CACHE_RA_PRESENT] && taPresent == NdDrawCache[ND_CACHE_TA_PRESENT] &&
      ND_RaOffScale == NdDrawCache[ND_CACHE_RA_OFF_SCALE] && ND_TaOffScale == NdDrawCache[ND_CACHE_TA_OFF_SCALE]) {
    return;
  }
  NdDrawCache[ND_CACHE_RA_PRESENT] = raPresent;
  NdDrawCache[ND_CACHE_TA_PRESENT] = taPresent;
  NdDrawCache[ND_CACHE_RA_OFF_SCALE] = ND_RaOffScale;
  NdDrawCache[ND_CACHE_TA_OFF_SCALE] = ND_TaOffScale;
  ND_Fill({3.5, 44.1, 15.0, 6.6}, ND_BRUSH_BACKGROUND);
  DU_RedrawMask |= ND_GaugeBits();
  if (EFIS_NdMode != ND_MODE_PLAN && EFIS_NdMode != ND_MODE_NAV_ARC) return;
  if (raPresent != 0) {
    ND_Text(u"TRAFFIC", ND_FontMedium.get(), {4.0, 44.6, 14.0, 2.3}, ND_BRUSH_RED);
    if (ND_RaOffScale != 0) ND_Text(u"OFF SCALE", ND_FontMedium.get(), {4.0, 47.4, 14.0, 2.3}, ND_BRUSH_RED);
  } else if (taPresent != 0) {
    ND_Text(u"TRAFFIC", ND_FontMedium.get(), {4.0, 44.6, 14.0, 2.3}, ND_BRUSH_AMBER);
    if (ND_TaOffScale != 0) ND_Text(u"OFF SCALE", ND_FontMedium.get(), {4.0, 47.4, 14.0, 2.3}, ND_BRUSH_AMBER);
  }
}
