/*
 * Navigation display frame: power, full redraw and the page of the EFIS mode.
 *
 *   mode            page                                         compass layout
 *   0 plan          north-up plan round a fix of the plans       fixed circles, no ticks
 *   1 map           heading-up map, routes, facilities, traffic  map rose (range index 0, 1) or arc
 *   2 navigation    receiver page, forward arc                   arc
 *   3 navigation    receiver page, full rose with traffic        navigation rose
 *
 * Outside the plan page every area repaints only when its inputs differ from the draw cache: the
 * compass when the IRS heading or track moved (or the heading bug was invalidated), the map when
 * the plans' leg counts, the FMS position or its mode changed, or the traffic computer rebuilt
 * its lists. The plan page redraws whole at every frame. The compass of each layout draws the
 * visible ticks and labels, the track mark, the selected heading (or, off the arc, the off-scale
 * marker with the heading digits) and the compass line.
 *
 * The receivers' areas, the ADF pointers and the data boxes are drawn by nd_receivers.cpp, called
 * from each page in its order. The plan page's centre follows the CDU: on the F-PLN A page the fix of its second line, across
 * the primary, missed-approach and alternate plans; elsewhere the primary plan's active fix.
 */
#include "display/nd.h"

#include <algorithm>
#include <cmath>

#include "cdu/cdu_engine.h"
#include "core/units.h"
#include "display/pfd.h"
#include "fms/fms.h"
#include "fms/geodesy.h"
#include "fms/nearby.h"
#include "guidance/afcas.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/srcsel.h"
#include "guidance/xpndr.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMicro = 1e-6;

// The compass tick tables: 72 segments relative to the compass centre, segment k (1 to 72) at
// bearing 5k degrees clockwise from up, from the inner radius to the outer one (odd k shorter).
struct TickSegment {
  double x1, y1, x2, y2;
};
using TickTable = std::array<TickSegment, 72>;
TickTable MakeTicks(double inner, double outerOdd, double outerEven) {
  TickTable table{};
  for (int k = 1; k <= 72; ++k) {
    const double b = 5.0 * k * kPi / 180.0;
    const double outer = (k % 2 == 1) ? outerOdd : outerEven;
    table[static_cast<size_t>(k - 1)] = {inner * std::sin(b), -inner * std::cos(b), outer * std::sin(b),
                                         -outer * std::cos(b)};
  }
  return table;
}
const TickTable kLargeTicks = MakeTicks(38.0, 39.33, 40.66);
const TickTable kSmallTicks = MakeTicks(19.5, 20.5, 21.5);

// The compass labels: every 30 degrees (" 3" for 30 up to "36") and every 10 degrees (" 1" up
// to "36").
constexpr std::array<std::u16string_view, 12> kLabels30 = {u" 3", u" 6", u" 9", u"12", u"15", u"18",
                                                           u"21", u"24", u"27", u"30", u"33", u"36"};
constexpr std::array<std::u16string_view, 36> kLabels10 = {
    u" 1", u" 2", u" 3", u" 4", u" 5", u" 6", u" 7", u" 8", u" 9", u"10", u"11", u"12",
    u"13", u"14", u"15", u"16", u"17", u"18", u"19", u"20", u"21", u"22", u"23", u"24",
    u"25", u"26", u"27", u"28", u"29", u"30", u"31", u"32", u"33", u"34", u"35", u"36"};

enum class Compass { MapRose, Arc, NavRose };

// What differs between the three compasses.
struct CompassStyle {
  const NdLayout* layout;
  const TickTable* ticks;
  double tickScale;
  int labelStepDeg;         // 30 or 10
  gfx::RectF labelRect;     // in the compass frame
  double markY;             // top of the track mark and the heading bug
  double bugTipY;
  gfx::RectF lineRect;      // the compass line (an ellipse rect for the rose)
  double lineStart, lineSweep;
  double offScaleTurnDeg;   // the off-scale marker's turn
  double offScaleY;         // its middle
};
const CompassStyle kMapRoseStyle = {&kNdMapRoseLayout, &kLargeTicks, 0.734, 30, {-2.625, -32.6, 5.5, 2.9},
                                  -29.5, -27.5, {11.0, 14.5, 56.0, 56.0}, 15.0, -210.0, 95.0, -25.25};
const CompassStyle kArcStyle = {&kNdArcLayout, &kLargeTicks, 1.0, 10, {-2.625, -42.6, 5.5, 2.9},
                              -39.5, -37.5, {1.0, 14.5, 76.0, 76.0}, -43.5, -93.0, 35.0, -35.25};
const CompassStyle kNavRoseStyle = {&kNdNavRoseLayout, &kSmallTicks, 1.0, 30, {-2.625, -24.5, 5.5, 2.9},
                                  -21.5, -20.0, {19.5, 14.5, 39.0, 39.0}, 0.0, 0.0, 0.0, 0.0};

// What one frame decided: the compass was redrawn, the map area repaints, and where the
// selected heading lies against the visible arc (-1 left, 1 right, 0 on it or none).
struct Frame {
  int32_t headingChanged = 0;
  int32_t mapRedraw = 0;
  int32_t headingOffScale = 0;
};

const IrsRecord& Irs() { return IRS_SideWords[SRCSEL_AttSource == 1 ? 1 : 0]; }

int RangeIndex() { return std::clamp<int>(EFIS_RangeIndex, 0, kNdRangeCount - 1); }

int Trunc(double value) { return PFD_Truncate(value); }

// j brought into 1..n.
int Wrap(int j, int n) {
  const int r = ((j - 1) % n + n) % n;
  return r + 1;
}

gfx::Pen* Pen(NdPen pen) { return ND_Pens[pen].get(); }
gfx::Brush* Brush(NdBrush brush) { return ND_Brushes[brush].get(); }

gfx::GraphicsContainer Begin(double cx, double cy) { return ND_BeginLocal(cx, cy, nullptr); }

const gfx::Path* ClipOf(Compass compass) {
  switch (compass) {
    case Compass::MapRose: return ND_MapRoseClip.get();
    case Compass::Arc: return ND_ArcClip.get();
    case Compass::NavRose: return ND_RoseClip.get();
  }
  return nullptr;
}

void SetClip(const gfx::Path* clip) {
  if (clip != nullptr) ND_Graphics->SetClip(*clip);
}

// The compass band cleared before the compass is drawn again.
void ClearCompassBand(Compass compass, bool headingMissing) {
  gfx::Brush* background = Brush(ND_BRUSH_BACKGROUND);
  if (background == nullptr) return;
  if (compass == Compass::NavRose) {
    ND_Graphics->FillEllipse(*background, {14.0, 9.0, 50.0, 50.0});
  } else if (compass == Compass::Arc || headingMissing) {
    ND_Graphics->FillPie(*background, {-4.33, 9.5, 86.66, 86.66}, -43.0, -94.0);
  } else {
    ND_Graphics->FillPie(*background, {5.67, 9.17, 66.66, 66.66}, 18.0, -216.0);
    ND_Graphics->FillEllipse(*background, {19.5, 23.0, 39.0, 39.0});
  }
}

// Turns the compass frame (inside its container) to `angleDeg` round the layout's centre.
void Turn(const NdLayout& l, double angleDeg) {
  ND_Graphics->ResetTransform();
  ND_Graphics->TranslateTransform(l.cx, l.cy);
  ND_Graphics->RotateTransform(angleDeg);
}

// Ticks and labels of the visible part of the compass for heading h (degrees).
void DrawTicksAndLabels(const CompassStyle& style, double h) {
  const NdLayout& l = *style.layout;
  const bool all = l.halfAngleDeg >= 180.0;
  Turn(l, -h);
  if (gfx::Pen* pen = Pen(ND_PEN_WHITE)) {
    const int first = all ? 0 : Trunc((h - l.halfAngleDeg) * 72.0 / 360.0);
    const int last = all ? 72 : Trunc((h + l.halfAngleDeg) * 72.0 / 360.0);
    for (int i = first; i < last; ++i) {
      const TickSegment& t = (*style.ticks)[static_cast<size_t>(Wrap(i + 1, 72) - 1)];
      ND_Graphics->DrawLine(*pen, t.x1 * style.tickScale, t.y1 * style.tickScale, t.x2 * style.tickScale,
                            t.y2 * style.tickScale);
    }
  }
  const int perTurn = 360 / style.labelStepDeg;
  const int first = all ? 1 : Trunc((h - l.halfAngleDeg) * perTurn / 360.0) + 1;
  const int last = all ? perTurn : Trunc((h + l.halfAngleDeg) * perTurn / 360.0);
  for (int j = first; j <= last; ++j) {
    const int n = Wrap(j, perTurn);
    const std::u16string_view label =
        style.labelStepDeg == 30 ? kLabels30[static_cast<size_t>(n - 1)] : kLabels10[static_cast<size_t>(n - 1)];
    Turn(l, double(j * style.labelStepDeg) - h);
    ND_Text(label, ND_FontLarge.get(), style.labelRect, ND_BRUSH_WHITE);
  }
}

// The track mark and the heading bug, in the compass frame's container.
void DrawMarks(const CompassStyle& style, double h, double trackDeg, Frame& frame) {
  const NdLayout& l = *style.layout;
  const bool all = l.halfAngleDeg >= 180.0;
  const int w = static_cast<int>(l.halfAngleDeg);
  int d = Trunc(trackDeg) - Trunc(h);
  if (d > 179) d -= 360;
  if (d < -178) d += 360;
  if ((all || (d >= -w && d <= w)) && Pen(ND_PEN_GREEN) != nullptr) {
    Turn(l, trackDeg - h);
    ND_Graphics->DrawEllipse(*Pen(ND_PEN_GREEN), {-0.75, style.markY, 1.5, 1.5});
  }
  const int32_t selected = AFCAS_HdgBug;
  if (selected < 0) return;
  const int32_t side = all ? 0 : PFD_ClassifyAngleDiff(Trunc(h), selected, -w, w);
  if (side != 0) {
    frame.headingOffScale = side;
    frame.mapRedraw = 1;
    return;
  }
  Turn(l, double(selected) - h);
  const std::array<gfx::PointF, 3> bug = {{{-1.0, style.markY}, {0.0, style.bugTipY}, {1.0, style.markY}}};
  ND_Polyline(ND_PEN_CYAN, bug);
}

// The compass line.
void DrawCompassLine(const CompassStyle& style) {
  gfx::Pen* pen = Pen(ND_PEN_WHITE);
  if (pen == nullptr) return;
  if (style.layout->halfAngleDeg >= 180.0) {
    ND_Graphics->DrawEllipse(*pen, style.lineRect);
  } else {
    ND_Graphics->DrawArc(*pen, style.lineRect, style.lineStart, style.lineSweep);
  }
}

// The compass of a layout: redrawn when the IRS heading or track moved; "HDG" without a heading.
void DrawCompass(Compass compass, Frame& frame) {
  const CompassStyle& style = compass == Compass::MapRose ? kMapRoseStyle : compass == Compass::Arc ? kArcStyle : kNavRoseStyle;
  const int32_t heading = Irs()[IRS_COMPASS_HEADING];
  const int32_t track = Irs()[IRS_TRACK];
  if (heading == kNoValue) {
    if (NdDrawCache[ND_CACHE_HEADING] == kNoValue) return;
    NdDrawCache[ND_CACHE_HEADING] = kNoValue;
    ClearCompassBand(compass, true);
    ND_Text(u"HDG", ND_FontMedium.get(), {36.3, 12.0, 5.4, 2.6}, ND_BRUSH_AMBER);
    frame.mapRedraw = 1;
    if (compass != Compass::NavRose) {
      SetClip(ClipOf(compass));
      ND_Fill({10.0, 15.0, 58.0, 42.0}, ND_BRUSH_BACKGROUND);
      ND_Graphics->ResetClip();
    }
    DU_RedrawMask |= ND_GaugeBits();
    return;
  }
  // A selected heading off the arc asks for its marker on every map repaint.
  if (heading == NdDrawCache[ND_CACHE_HEADING] && track == NdDrawCache[ND_CACHE_TRACK]) {
    const int32_t selected = AFCAS_HdgBug;
    const int w = static_cast<int>(style.layout->halfAngleDeg);
    if (selected >= 0 && compass != Compass::NavRose) {
      frame.headingOffScale = PFD_ClassifyAngleDiff(Trunc(heading / 10.0), selected, -w, w);
    }
    return;
  }
  NdDrawCache[ND_CACHE_HEADING] = heading;
  NdDrawCache[ND_CACHE_TRACK] = track;
  frame.headingChanged = 1;
  frame.mapRedraw = 1;
  ClearCompassBand(compass, false);
  const double h = heading / 10.0;
  const gfx::GraphicsContainer c = ND_BeginLocal(0.0, 0.0, nullptr);
  DrawTicksAndLabels(style, h);
  DrawMarks(style, h, track == kNoValue ? h : track / 10.0, frame);
  ND_Graphics->EndContainer(c);
  DrawCompassLine(style);
  DU_RedrawMask |= ND_GaugeBits();
}

// The aircraft symbol at a layout's centre and the lubber mark at the top.
void DrawAircraftSymbol(const NdLayout& l) {
  ND_Line(ND_PEN_YELLOW_THICK, l.cx - 3.0, l.cy, l.cx + 3.0, l.cy);
  ND_Line(ND_PEN_YELLOW_THICK, l.cx, l.cy - 2.5, l.cx, l.cy + 2.5);
  ND_Line(ND_PEN_YELLOW_THICK, l.cx - 1.0, l.cy + 2.0, l.cx + 1.0, l.cy + 2.0);
  const std::array<gfx::PointF, 3> lubber = {{{38.0, 16.0}, {39.0, 15.0}, {40.0, 16.0}}};
  ND_Polyline(ND_PEN_YELLOW_THICK, lubber);
}

// The two range rings and their labels of the map rose or the arc.
void DrawRangeRings(Compass compass) {
  const int range = RangeIndex();
  if (gfx::Pen* pen = Pen(ND_PEN_WHITE)) {
    if (compass == Compass::MapRose) {
      ND_Graphics->DrawArc(*pen, {19.667, 23.167, 38.667, 38.667}, 160.0, -350.0);
      ND_Graphics->DrawArc(*pen, {29.333, 32.833, 19.333, 19.333}, 155.0, -340.0);
    } else {
      ND_Graphics->DrawArc(*pen, {13.67, 27.17, 50.66, 50.66}, -45.0, -90.0);
      ND_Graphics->DrawArc(*pen, {26.33, 39.83, 25.33, 25.33}, -45.0, -90.0);
    }
  }
  const bool rose = compass == Compass::MapRose;
  ND_Text(kNdMapOuterLabels[static_cast<size_t>(range)], ND_FontMedium.get(),
          rose ? gfx::RectF{17.33, 46.2, 6.0, 2.6} : gfx::RectF{14.33, 35.25, 6.0, 2.6}, ND_BRUSH_CYAN);
  ND_Text(kNdMapInnerLabels[static_cast<size_t>(range)], ND_FontMedium.get(),
          rose ? gfx::RectF{26.66, 43.7, 6.0, 2.6} : gfx::RectF{22.61, 43.89, 6.0, 2.6}, ND_BRUSH_CYAN);
}

// The selected heading's off-scale marker at the end of the visible arc, with its digits.
void DrawOffScaleHeading(const CompassStyle& style, int side) {
  const double s = side;
  const double y = style.offScaleY;
  gfx::GraphicsContainer c = Begin(style.layout->cx, style.layout->cy);
  ND_Graphics->RotateTransform(s * style.offScaleTurnDeg);
  const std::array<gfx::PointF, 3> head = {{{5.25 * s, y - 0.75}, {6.0 * s, y}, {5.25 * s, y + 0.75}}};
  ND_Polyline(ND_PEN_CYAN, head);
  ND_Line(ND_PEN_CYAN, 4.0 * s, y, 6.0 * s, y);
  const std::u16string_view digits(AFCAS_HdgBugText.data(),
                                   std::find(AFCAS_HdgBugText.begin(), AFCAS_HdgBugText.end(), u'\0') -
                                       AFCAS_HdgBugText.begin());
  ND_Text(digits, ND_FontMedium.get(), {-3.0, y - 0.75, 6.0, 2.3}, ND_BRUSH_CYAN);
  ND_Graphics->EndContainer(c);
}

// Compares an input with its cache word and stores it; true when it differed.
bool Changed(NdCacheWord word, int32_t value) {
  if (NdDrawCache[word] == value) return false;
  NdDrawCache[word] = value;
  return true;
}

// The EFIS options the map and the rose draw, a bit each: CSTR, WPT, STA, ARPT, traffic. A press
// of an option button repaints the page on the next frame.
int32_t MapOptions() {
  return (EFIS_CstrOption != 0 ? 1 : 0) | (EFIS_WptOption != 0 ? 1 : 0) << 1 | (EFIS_StaOption != 0 ? 1 : 0) << 2 |
         (EFIS_ArptOption != 0 ? 1 : 0) << 3 | (ND_TrafficSelected() ? 1 : 0) << 4;
}

// The map's view: the layout's radius and centre, the map range, the FMS position and heading A.
NdRouteView MapView(Compass compass) {
  const NdLayout& l = compass == Compass::MapRose ? kNdMapRoseLayout : kNdArcLayout;
  NdRouteView view;
  view.radius = l.radius;
  view.rangeNm = ND_MapRanges[static_cast<size_t>(RangeIndex())];
  view.cx = l.cx;
  view.cy = l.cy;
  // The map page has set the layout's clip already; the drawers' containers keep within it.
  view.clip = nullptr;
  view.refLat = NAV_FmsLat;
  view.refLon = NAV_FmsLon;
  view.heading10 = Irs()[IRS_HEADING];
  view.window = compass == Compass::MapRose ? kNdMapRoseWindow : kNdArcWindow;
  return view;
}

std::span<const int32_t> ListOf(const NearbyList& list) {
  return {list.Index.data(), static_cast<size_t>(std::clamp(list.Count, 0, FMS_NEARBY_CAPACITY))};
}

// The map's contents: routes, facilities, tuned stations, the altitude arc.
void DrawMapContents(const NdRouteView& view) {
  ND_DrawRoute(FPLN_MissedApproach, view, ND_PEN_WHITE, ND_PEN_WHITE, ND_BRUSH_WHITE, 1, 1);
  ND_DrawRoute(FPLN_Alternate, view, ND_PEN_YELLOW_DASHED, ND_PEN_WHITE, ND_BRUSH_WHITE, 0, 0);
  ND_DrawRoute(FPLN_Primary, view, ND_PEN_WHITE, ND_PEN_WHITE, ND_BRUSH_WHITE, 0, 0);
  if (FMS_PositionMode == FMS_POSITION_NONE) return;
  auto facilities = [&](const NearbyList& list, int32_t kind) {
    ND_DrawFacilities(ListOf(list), view.radius, view.rangeNm, kind, view.cx, view.cy, view.clip);
  };
  if (EFIS_ArptOption != 0) facilities(FMS_NearbyAirports, ND_FACILITY_AIRPORTS);
  if (EFIS_StaOption != 0) {
    facilities(FMS_NearbyVors, ND_FACILITY_STATIONS);
    facilities(FMS_NearbyNdbs, ND_FACILITY_NDBS);
  }
  if (EFIS_WptOption != 0) facilities(FMS_NearbyWaypoints, ND_FACILITY_WAYPOINTS);
  ND_DrawFacilities({}, view.radius, view.rangeNm, ND_FACILITY_TUNED, view.cx, view.cy, view.clip);
  ND_DrawAltitudeArc(view.radius, view.rangeNm, view.cx, view.cy);
}

// The map page (ND_MODE_MAP).
void DrawMapPage(GaugeHeader* gauge, Frame& frame) {
  const Compass compass = RangeIndex() <= 1 ? Compass::MapRose : Compass::Arc;
  const CompassStyle& style = compass == Compass::MapRose ? kMapRoseStyle : kArcStyle;
  DrawCompass(compass, frame);
  bool inputs = Changed(ND_CACHE_ROUTE_LEGS, FPLN_Primary.LegCount);
  inputs = Changed(ND_CACHE_ALTERNATE_LEGS, FPLN_Alternate.LegCount) || inputs;
  inputs = Changed(ND_CACHE_FMS_LAT, NAV_FmsLat / 100) || inputs;
  inputs = Changed(ND_CACHE_FMS_LON, NAV_FmsLon / 100) || inputs;
  inputs = Changed(ND_CACHE_FMS_NAV_MODE, FMS_PositionMode) || inputs;
  inputs = ND_AdfInputsChanged() || inputs;
  inputs = Changed(ND_CACHE_MAP_OPTIONS, MapOptions()) || inputs;
  if (TCAS_MapRequest == 1) {
    TCAS_ClearMapRequest();
    inputs = true;
  }
  if (inputs || ND_WeatherPictureLive()) frame.mapRedraw = 1;
  const gfx::Path* clip = ClipOf(compass);
  SetClip(clip);
  if (frame.mapRedraw != 0) {
    ND_Fill(compass == Compass::MapRose ? gfx::RectF{5.0, 10.0, 68.0, 65.0} : gfx::RectF{10.0, 15.0, 58.0, 42.0},
            ND_BRUSH_BACKGROUND);
    ND_DrawWeatherPicture(compass == Compass::MapRose);
  }
  if (AFCAS_HdgBug >= 0 && frame.mapRedraw != 0 && frame.headingOffScale != 0) {
    DrawOffScaleHeading(style, frame.headingOffScale);
  }
  const NdRouteView view = MapView(compass);
  // Without the map heading nothing heading-dependent is drawn: the map area stays clear.
  if (frame.mapRedraw != 0 && view.heading10 != kNoValue) DrawMapContents(view);
  if (view.heading10 != kNoValue) {
    const int range = RangeIndex();
    ND_DrawTrafficSymbols(static_cast<float>(view.rangeNm), static_cast<float>(view.radius), frame.mapRedraw, view.cx,
                          view.cy, nullptr, ND_TrafficThresholds[static_cast<size_t>(range)]);
  }
  ND_DrawAdfPointers(compass == Compass::MapRose ? ND_LAYOUT_MAP_ROSE : ND_LAYOUT_ARC,
                     frame.headingChanged != 0 || frame.mapRedraw != 0);
  if (frame.mapRedraw != 0) DrawRangeRings(compass);
  ND_Graphics->ResetClip();
  if (frame.mapRedraw != 0) {
    DrawAircraftSymbol(*style.layout);
    if (compass == Compass::Arc) ND_DrawCrossTrack();
    ND_DrawWeatherCalibration();
    DU_RedrawMask |= ND_GaugeBits();
  }
  ND_DrawWeatherAnnunciations();
  ND_DrawAdfLegends();
  if (compass == Compass::Arc) ND_DrawVerticalDeviation();
  ND_DrawTrafficAnnunciations(gauge, 1);
  ND_DrawWaypointBox(compass == Compass::MapRose);
}

// The navigation arc page (ND_MODE_NAV_ARC): the receiver area inside the arc.
void DrawNavArcPage(GaugeHeader* gauge, Frame& frame) {
  DrawCompass(Compass::Arc, frame);
  bool inputs = ND_SourceInputsChanged(false);
  inputs = ND_AdfInputsChanged() || inputs;
  const bool repaint = frame.headingChanged != 0 || frame.mapRedraw != 0 || inputs || ND_WeatherPictureLive();
  SetClip(ND_ArcClip.get());
  if (repaint) {
    ND_Fill({10.0, 15.0, 58.0, 42.0}, ND_BRUSH_BACKGROUND);
    ND_DrawWeatherPicture(false);
  }
  ND_DrawCoursePointer(ND_LAYOUT_ARC, repaint);
  if (AFCAS_HdgBug >= 0 && repaint && frame.headingOffScale != 0) DrawOffScaleHeading(kArcStyle, frame.headingOffScale);
  ND_DrawAdfPointers(ND_LAYOUT_ARC, repaint);
  if (repaint) DrawRangeRings(Compass::Arc);
  ND_Graphics->ResetClip();
  if (repaint) {
    ND_DrawAltitudeArc(kNdArcLayout.radius, ND_MapRanges[static_cast<size_t>(RangeIndex())], kNdArcLayout.cx,
                       kNdArcLayout.cy);
    DrawAircraftSymbol(kNdArcLayout);
    ND_DrawWeatherCalibration();
    DU_RedrawMask |= ND_GaugeBits();
  }
  ND_DrawWeatherAnnunciations();
  ND_DrawNavBoxes();
  ND_DrawAdfLegends();
  ND_DrawGlideslopeScale(ND_LAYOUT_ARC);
  ND_DrawTrafficAnnunciations(gauge, 0);
}

// The twelve 3 NM marks of the navigation rose's traffic ring.
void DrawTrafficRingMarks() {
  const NdLayout& l = kNdNavRoseLayout;
  const gfx::GraphicsContainer c = ND_BeginLocal(0.0, 0.0, nullptr);
  for (int k = 0; k < 12; ++k) {
    Turn(l, 30.0 * k);
    ND_Line(ND_PEN_YELLOW_THICK, -6.42, 0.0, -5.42, 0.0);
  }
  ND_Graphics->EndContainer(c);
}

// The navigation rose page (ND_MODE_NAV_ROSE): the inner area with traffic.
void DrawNavRosePage(GaugeHeader* gauge, Frame& frame) {
  DrawCompass(Compass::NavRose, frame);
  bool repaint = ND_SourceInputsChanged(true);
  repaint = ND_AdfInputsChanged() || repaint;
  repaint = Changed(ND_CACHE_MAP_OPTIONS, MapOptions()) || repaint;
  repaint = frame.headingChanged != 0 || frame.mapRedraw != 0 || repaint;
  if (TCAS_MapRequest == 1) {
    TCAS_ClearMapRequest();
    repaint = true;
  }
  const NdLayout& l = kNdNavRoseLayout;
  if (repaint && Brush(ND_BRUSH_BACKGROUND) != nullptr) {
    ND_Graphics->FillEllipse(*Brush(ND_BRUSH_BACKGROUND), {19.75, 14.75, 38.5, 38.5});
  }
  ND_DrawTrafficSymbols(kNdRoseTrafficRangeNm, 19.25f, repaint ? 1 : 0, l.cx, l.cy, ND_RoseClip.get(),
                        kNdRoseTrafficThreshold);
  ND_DrawAdfPointers(ND_LAYOUT_NAV_ROSE, repaint);
  ND_DrawCoursePointer(ND_LAYOUT_NAV_ROSE, repaint);
  if (repaint) {
    if (ND_TrafficSelected() && XPNDR_TcasMode >= 1 && XPNDR_TcasMode <= 3) DrawTrafficRingMarks();
    DrawAircraftSymbol(l);
    DU_RedrawMask |= ND_GaugeBits();
  }
  ND_DrawNavBoxes();
  ND_DrawAdfLegends();
  ND_DrawGlideslopeScale(ND_LAYOUT_NAV_ROSE);
  ND_DrawTrafficAnnunciations(gauge, 1);
}

// The plan page (ND_MODE_PLAN), drawn whole at every frame.
void DrawPlanPage() {
  ND_Fill({-50.0, -50.0, 200.0, 200.0}, ND_BRUSH_BACKGROUND);
  struct Cardinal {
    double x1, y1, x2, y2;
    std::u16string_view label;
    gfx::RectF rect;
  };
  constexpr std::array<Cardinal, 4> kCardinals = {{
      {39.0, 10.5, 39.0, 12.5, u"360", {36.0, 13.0, 6.5, 2.5}},
      {39.0, 60.5, 39.0, 58.5, u"180", {36.0, 55.5, 6.5, 2.5}},
      {14.0, 35.5, 16.0, 35.5, u"270", {16.5, 34.25, 6.5, 2.5}},
      {64.0, 35.5, 62.0, 35.5, u"90", {57.5, 34.25, 4.5, 2.5}},
  }};
  for (const Cardinal& c : kCardinals) {
    ND_Line(ND_PEN_WHITE, c.x1, c.y1, c.x2, c.y2);
    ND_Text(c.label, ND_FontMedium.get(), c.rect, ND_BRUSH_WHITE);
  }
  if (gfx::Pen* pen = Pen(ND_PEN_WHITE)) {
    ND_Graphics->DrawArc(*pen, {14.0, 10.5, 50.0, 50.0}, 130.0, -350.0);
    ND_Graphics->DrawArc(*pen, {26.5, 23.0, 25.0, 25.0}, 125.0, -340.0);
  }
  const int range = RangeIndex();
  ND_Text(kNdPlanInnerLabels[static_cast<size_t>(range)], ND_FontMedium.get(), {27.16, 43.5, 6.0, 2.6}, ND_BRUSH_CYAN);
  ND_Text(kNdPlanOuterLabels[static_cast<size_t>(range)], ND_FontMedium.get(), {18.32, 52.75, 6.0, 2.6},
          ND_BRUSH_CYAN);

  ND_UpdatePlanCentre();
  const NdLayout& l = kNdPlanLayout;
  NdRouteView view;
  view.radius = l.radius;
  view.rangeNm = ND_PlanRanges[static_cast<size_t>(range)];
  view.cx = l.cx;
  view.cy = l.cy;
  view.refLat = ND_PlanCentre.Lat;
  view.refLon = ND_PlanCentre.Lon;
  view.heading10 = PFD_Truncate(double(ND_PlanCentre.MagVar) * 10.0);
  view.window = kNdPlanWindow;
  ND_DrawRoute(FPLN_MissedApproach, view, ND_PEN_WHITE, ND_PEN_WHITE, ND_BRUSH_WHITE, 0, 0);
  ND_DrawRoute(FPLN_Alternate, view, ND_PEN_YELLOW_DASHED, ND_PEN_WHITE, ND_BRUSH_WHITE, 0, 0);
  ND_DrawRoute(FPLN_Primary, view, ND_PEN_WHITE, ND_PEN_WHITE, ND_BRUSH_WHITE, 0, 0);

  const IrsRecord& irs = Irs();
  if (irs[IRS_LATITUDE] != kNoValue && irs[IRS_LONGITUDE] != kNoValue && irs[IRS_COMPASS_HEADING] != kNoValue) {
    // Units per micro-degree at the outer circle: the radius in minutes of latitude over the range.
    const double scale = 60.0 * l.radius / (view.rangeNm * 1e6);
    const double cosLat = std::cos(NAV_FmsLat * kMicro * kPi / 180.0);
    const double x = l.cx + cosLat * scale * (NAV_FmsLon - view.refLon);
    const double y = l.cy - (NAV_FmsLat - view.refLat) * scale;
    if (std::isfinite(x) && std::isfinite(y)) {
      const gfx::GraphicsContainer c = Begin(x, y);
      ND_Graphics->RotateTransform(irs[IRS_COMPASS_HEADING] / 10.0);
      ND_Line(ND_PEN_YELLOW_THICK, -2.0, 0.0, 2.0, 0.0);
      ND_Line(ND_PEN_YELLOW_THICK, 0.0, -1.66, 0.0, 1.66);
      ND_Line(ND_PEN_YELLOW_THICK, -0.66, 1.33, 0.66, 1.33);
      ND_Graphics->EndContainer(c);
    }
  }
  DU_RedrawMask |= ND_GaugeBits();
}

// Moves the plan centre to the fix of a plan's leg; false when the leg names no waypoint.
bool CentreOn(const FlightPlan& plan, int32_t leg) {
  if (leg < 0 || !ND_ValidNav(plan.Legs[leg].Nav)) return false;
  const NavRecord& record = NAV_Records[plan.Legs[leg].Nav];
  if (record.Lat == kNoValue || record.Lon == kNoValue) return false;
  ND_PlanCentre.Lat = static_cast<float>(record.Lat);
  ND_PlanCentre.Lon = static_cast<float>(record.Lon);
  ND_PlanCentre.MagVar = std::isfinite(record.MagVar) ? record.MagVar : 0.0f;
  return true;
}

// The pseudo records (types above 50) have no place of their own on the plan.
constexpr int32_t kPseudoTypeAbove = 50;

// The F-PLN A page's second line n in the primary plan: the last real fix at or before it.
void CentreOnPrimaryLine(int32_t n) {
  const FlightPlan& plan = FPLN_Primary;
  for (int32_t line = n; line >= 0; --line) {
    const int32_t leg = ND_LegAtLine(plan, line);
    if (leg < 0) return;
    const int32_t nav = plan.Legs[leg].Nav;
    if (ND_ValidNav(nav) && NAV_Records[nav].Type > kPseudoTypeAbove) continue;
    if (plan.Legs[leg].Marker != 0) return;
    CentreOn(plan, leg);
    return;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------

void ND_Draw(GaugeHeader* gauge) {
  if (ND_PowerState != ND_ShownPowerState) ND_Reset(ND_PowerState, gauge);
  if (ND_ShownPowerState == 0 || ND_Graphics == nullptr) return;
  if (ND_FullRedraw != 0) {
    ND_FullRedraw = 0;
    ND_Graphics->ResetClip();
    ND_Graphics->Clear(ND_Palette->colours[DU_COLOUR_BACKGROUND]);
    DU_RedrawMask |= ND_GaugeBits();
    ND_DrawFixedLegends();
    ND_WeatherRedraw = 1;
    NdDrawCache.fill(kNdCacheReset);
  }
  ND_DrawSpeedAndWind();
  Frame frame;
  switch (EFIS_NdMode) {
    case ND_MODE_PLAN: DrawPlanPage(); break;
    case ND_MODE_MAP: DrawMapPage(gauge, frame); break;
    case ND_MODE_NAV_ARC: DrawNavArcPage(gauge, frame); break;
    case ND_MODE_NAV_ROSE: DrawNavRosePage(gauge, frame); break;
    default: break;
  }
}

void ND_UpdatePlanCentre() {
  if (CDU_CurrentPage != CDU_FPLAN_PAGE_A) {
    const int32_t leg = ND_LegAtLine(FPLN_Primary, FPLN_Primary.SeqActivePos);
    if (leg >= 0) CentreOn(FPLN_Primary, leg);
    return;
  }
  const int32_t p = std::clamp(FPLN_Primary.SeqCount, 0, FPLN_LEG_SLOTS);
  const int32_t m = std::clamp(FPLN_MissedApproach.SeqCount, 0, FPLN_LEG_SLOTS);
  const int32_t a = std::clamp(FPLN_Alternate.SeqCount, 0, FPLN_LEG_SLOTS);
  const int64_t n = int64_t{FPLN_Primary.SeqPrevPos} + CDU_FplnScroll + 1;
  const int64_t lastLine = m > 0 ? int64_t{p} + m - 1 + a : int64_t{p} + 1 + a;
  if (n < 0 || n > lastLine) return;
  const int32_t line = static_cast<int32_t>(n);
  if (line < p) {
    CentreOnPrimaryLine(line);
    return;
  }
  int32_t alternateLine = -1;
  if (m > 0 && line - p <= m - 2) {
    const int32_t missedLine = line - p + 1;
    if (missedLine != m - 1) CentreOn(FPLN_MissedApproach, ND_LegAtLine(FPLN_MissedApproach, missedLine));
    return;
  }
  if (m > 0) {
    alternateLine = line - p - m;
  } else if (line > p) {
    alternateLine = line - p - 1;
  }
  if (alternateLine < 0 || alternateLine >= a) return;
  CentreOn(FPLN_Alternate, ND_LegAtLine(FPLN_Alternate, alternateLine));
}
