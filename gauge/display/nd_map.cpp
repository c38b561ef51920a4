/*
 * Navigation display map: the flight plans with their legs, turn arcs, fixes and constraint
 * texts, the predicted pseudo waypoints, the nearby facilities the EFIS options ask for, the
 * stations the VOR receivers are tuned to and the arc where the selected altitude is reached.
 *
 * Every place is drawn relative to a reference position (the FMS position on the map, the plan
 * centre on the plan page): north-south by 60 world units per degree of latitude at one
 * nautical mile range per unit of radius, east-west by the same times the cosine stored with the
 * point, then turned for the map heading so that the heading points up:
 *
 *   y0 = -60 R (lat - ref lat) / (D 1e6)      x0 = 60 R cos (lon - ref lon) / (D 1e6)
 *   x  =  x0 cos H + y0 sin H                 y  = -x0 sin H + y0 cos H
 *
 * A plan's legs, lists' entries and receivers' stations are indices into NAV_Records; one below
 * 1, at or beyond NAV_RecordCount plus the spare records, or beyond what is allocated names no
 * waypoint and is passed over (a leg so passed breaks the route's line like a discontinuity).
 */
#include "display/nd.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "core/units.h"
#include "fms/fms.h"
#include "fms/guidance.h"
#include "fms/navdb.h"
#include "guidance/afcas.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/srcsel.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMicroDegrees = 1e6;
constexpr double kUnitsPerRadiusNm = 60.0;  // minutes of latitude per degree

// Label rectangles next to a fix at (x, y): one line, or the first and second of two.
constexpr double kLabelDx = 0.75;
constexpr double kLabelWidth = 11.0;
constexpr double kLabelHeight = 2.3;
constexpr double kOneLineDy = -2.8;
constexpr double kFirstOfTwoDy = -5.3;
constexpr double kSecondOfTwoDy = -2.8;
constexpr double kThirdLineDy = -0.3;

// The facility window of the map, world units from the aircraft.
constexpr double kFacilityAhead = -39.0;
constexpr double kFacilityBehind = 20.0;
constexpr double kFacilitySide = 30.0;

// Pseudo-waypoint legs of the primary plan in drawing order, with the conditions of each.
enum class PseudoWhen { Climb, Descent, LevelOff };
struct PseudoLeg {
  int32_t leg;
  PseudoWhen when;
  bool levelLabel;  // "(LVL)" instead of the record's identifier
};
constexpr std::array<PseudoLeg, 7> kPseudoLegs = {{
    {FPLN_LEG_TOP_OF_CLIMB, PseudoWhen::Climb, false},
    {FPLN_LEG_TOP_OF_DESCENT, PseudoWhen::Descent, false},
    {FPLN_LEG_CLIMB_LEVEL_OFF, PseudoWhen::LevelOff, true},
    {FPLN_LEG_CLIMB_FLIGHT_LEVEL, PseudoWhen::LevelOff, false},
    {FPLN_LEG_DESCENT_LEVEL_OFF, PseudoWhen::LevelOff, true},
    {FPLN_LEG_DESCENT_FLIGHT_LEVEL, PseudoWhen::LevelOff, false},
    {FPLN_LEG_INTERCEPT, PseudoWhen::LevelOff, false},
}};
// The vertical modes whose level-off points are shown: the profile group.
constexpr int32_t kVerticalGroupMask = 0xF0;
constexpr int32_t kVerticalProfileGroup = 0x40;
// Record types: no map symbol; above it, pseudo records.
constexpr int32_t kTypeNoSymbol = 52;
// Runways get their end lines on ranges above this many nautical miles.
constexpr double kRunwayEndRangeNm = 60.0;

gfx::Pen* Pen(NdPen pen) { return ND_Pens[pen].get(); }

std::u16string_view Ident(const char16_t* units, size_t capacity) {
  return {units, static_cast<size_t>(std::find(units, units + capacity, u'\0') - units)};
}
std::u16string_view IdentOf(const NavRecord& record) { return Ident(record.Ident, kNavIdentUnits); }

void Label(std::u16string_view text, const NdPoint& p, double dy, NdBrush brush) {
  ND_Text(text, ND_FontMedium.get(), {p.x + kLabelDx, p.y + dy, kLabelWidth, kLabelHeight}, brush);
}

// ---------------------------------------------------------------------------------------------
// Symbols
// ---------------------------------------------------------------------------------------------

void Star(NdPen pen, const NdPoint& p) {
  const double x = p.x, y = p.y;
  const std::array<gfx::PointF, 9> star = {{{x - 1.5, y},
                                            {x - 0.5, y + 0.5},
                                            {x, y + 1.5},
                                            {x + 0.5, y + 0.5},
                                            {x + 1.5, y},
                                            {x + 0.5, y - 0.5},
                                            {x, y - 1.5},
                                            {x - 0.5, y - 0.5},
                                            {x - 1.5, y}}};
  ND_Polyline(pen, star);
}

void AirportSymbol(NdPen pen, const NdPoint& p) {
  const double x = p.x, y = p.y;
  ND_Line(pen, x - 1.5, y, x + 1.5, y);
  ND_Line(pen, x, y - 1.5, x, y + 1.5);
  ND_Line(pen, x - 1.0, y - 1.0, x + 1.0, y + 1.0);
  ND_Line(pen, x - 1.0, y + 1.0, x + 1.0, y - 1.0);
}

void Circle(NdPen pen, const NdPoint& p, double r) {
  if (Pen(pen) != nullptr) ND_Graphics->DrawEllipse(*Pen(pen), {p.x - r, p.y - r, 2.0 * r, 2.0 * r});
}

void StationSymbol(NdPen pen, const NdPoint& p, int32_t type) {
  const double x = p.x, y = p.y;
  switch (type) {
    case NAV_TYPE_VORDME:
      Circle(pen, p, 1.0);
      ND_Line(pen, x - 2.0, y, x - 1.0, y);
      ND_Line(pen, x + 2.0, y, x + 1.0, y);
      ND_Line(pen, x, y - 2.0, x, y - 1.0);
      ND_Line(pen, x, y + 1.0, x, y + 2.0);
      break;
    case NAV_TYPE_VOR:
      Circle(pen, p, 1.0);
      break;
    case NAV_TYPE_DME:
      ND_Line(pen, x - 1.5, y, x + 1.5, y);
      ND_Line(pen, x, y + 1.5, x, y - 1.5);
      break;
    default:
      break;
  }
}

void NdbSymbol(NdPen pen, const NdPoint& p) {
  const std::array<gfx::PointF, 3> triangle = {{{p.x, p.y - 1.5}, {p.x + 1.5, p.y + 1.0}, {p.x - 1.5, p.y + 1.0}}};
  if (Pen(pen) != nullptr) ND_Graphics->DrawPolygon(*Pen(pen), triangle);
}

// The runway symbol of a plan's origin or destination runway at the airport's point, with the
// airport's identifier and the runway's name on two lines.
void RunwaySymbol(const NdRouteView& view, NdPen pen, NdBrush labelBrush, const NdPoint& p, const NavRecord& airport,
                  int32_t runwayIndex, int32_t magVarNav, bool origin) {
  if (NAV_Runways == nullptr || runwayIndex < 0 || runwayIndex >= NAV_RunwayCount) return;
  const RunwayRecord& runway = NAV_Runways[runwayIndex];
  const float magVar = ND_ValidNav(magVarNav) ? NAV_Records[magVarNav].MagVar : airport.MagVar;
  const double turn = runway.Heading - (view.heading10 / 10.0 - (std::isfinite(magVar) ? magVar : 0.0f)) - 180.0;
  const gfx::GraphicsContainer c = ND_Graphics->BeginContainer();
  ND_Graphics->TranslateTransform(p.x, p.y);
  ND_Graphics->RotateTransform(turn);
  ND_Line(pen, -1.0, -1.0, -1.0, 2.0);
  ND_Line(pen, 1.0, -1.0, 1.0, 2.0);
  ND_Line(pen, 0.0, 0.0, 0.0, -2.5);
  if (view.rangeNm > kRunwayEndRangeNm) {
    ND_Line(pen, -1.0, -1.0, 1.0, -1.0);
    if (origin) {
      ND_Line(pen, -1.0, 2.0, 1.0, 2.0);
    } else {
      ND_Line(pen, -1.0, 1.0, 1.0, 1.0);
    }
  }
  ND_Graphics->EndContainer(c);
  Label(IdentOf(airport), p, kFirstOfTwoDy, labelBrush);
  Label(Ident(runway.RunwayId, sizeof runway.RunwayId / sizeof runway.RunwayId[0]), p, kSecondOfTwoDy, labelBrush);
}

// Labels reach this far right of and above a symbol, symbols this far round it.
constexpr double kLabelReachRight = 12.0;
constexpr double kLabelReachUp = 6.0;
constexpr double kSymbolReach = 2.5;

// True when a symbol at p, or its labels, may show in the view's window.
bool SymbolVisible(const NdRouteView& view, const NdPoint& p) {
  const gfx::RectF& w = view.window;
  return p.x >= w.x - kLabelReachRight && p.x <= w.x + w.width + kSymbolReach && p.y >= w.y - kSymbolReach &&
         p.y <= w.y + w.height + kLabelReachUp;
}

// False when the segment lies wholly to one side of the view's window.
bool SegmentVisible(const NdRouteView& view, const NdPoint& a, const NdPoint& b) {
  const gfx::RectF& w = view.window;
  if (a.x < w.x && b.x < w.x) return false;
  if (a.x > w.x + w.width && b.x > w.x + w.width) return false;
  if (a.y < w.y && b.y < w.y) return false;
  return !(a.y > w.y + w.height && b.y > w.y + w.height);
}

// The straight parts of a route, gathered into runs of joined segments: a segment out of the
// window or not joined to the last ends the run. All runs of the route are stroked together
// when the route is done, over its fix symbols, in one pass of the pen.
class RouteRun {
 public:
  RouteRun(const NdRouteView& view, NdPen pen)
      : view_(view), pen_(pen), points_(Room().points), counts_(Room().counts) {
    points_.clear();
    counts_.clear();
  }
  ~RouteRun() { Draw(); }
  RouteRun(const RouteRun&) = delete;
  RouteRun& operator=(const RouteRun&) = delete;

  void Add(const NdPoint& a, const NdPoint& b) {
    if (!SegmentVisible(view_, a, b)) {
      Flush();
      return;
    }
    if (count_ == 0 || points_.back().x != a.x || points_.back().y != a.y) {
      Flush();
      points_.push_back({a.x, a.y});
      count_ = 1;
    }
    points_.push_back({b.x, b.y});
    ++count_;
  }
  // Ends the present run; a lone point is no line.
  void Flush() {
    if (count_ == 1) points_.pop_back();
    if (count_ >= 2) counts_.push_back(count_);
    count_ = 0;
  }
  // Strokes every run so far.
  void Draw() {
    Flush();
    if (!counts_.empty() && Pen(pen_) != nullptr) ND_Graphics->DrawPolylines(*Pen(pen_), points_, counts_);
    points_.clear();
    counts_.clear();
  }

 private:
  // The runs' points and counts, in room kept from route to route (routes are drawn one at a
  // time, each with one run).
  struct RunRoom {
    std::vector<gfx::PointF> points;
    std::vector<size_t> counts;
  };
  static RunRoom& Room() {
    thread_local RunRoom room;
    return room;
  }

  const NdRouteView& view_;
  NdPen pen_;
  std::vector<gfx::PointF>& points_;
  std::vector<size_t>& counts_;
  size_t count_ = 0;  // points of the present run, at the end of points_
};

// Where a leg's fix lies, with the leg's cosine; false when the leg names no waypoint.
bool PlaceLeg(const FlightPlanLeg& leg, const NdRouteView& view, NdPoint* p) {
  if (!ND_ValidNav(leg.Nav)) return false;
  const NavRecord& record = NAV_Records[leg.Nav];
  return ND_Project(record.Lat, record.Lon, leg.CosLat, view.refLat, view.refLon, view.radius, view.rangeNm,
                    view.heading10 / 10.0, p);
}

// The path to a leg's fix: its turn-arc blocks, or the straight line; `previous` moves on.
void DrawPath(const FlightPlan& plan, int32_t b, const NdRouteView& view, NdPen legPen, RouteRun& run,
              const NdPoint& fix, NdPoint* previous) {
  const FlightPlanLeg& leg = plan.Legs[b];
  const int32_t blocks = std::clamp(leg.TurnValid, 0, 2);
  const bool nextBreaks = b + 1 < FPLN_LEG_SLOTS && plan.Legs[b + 1].Marker != 0;
  const bool line = leg.Flag != 0;
  if (blocks == 0 || nextBreaks) {
    if (line) run.Add(*previous, fix);
    *previous = fix;
    return;
  }
  const double heading = view.heading10 / 10.0;
  for (int32_t k = 0; k < blocks; ++k) {
    const LegTurnArc& arc = leg.Turn[k];
    NdPoint centre, start, end;
    const bool placed =
        ND_Project(arc.CentreLat, arc.CentreLon, leg.CosLat, view.refLat, view.refLon, view.radius, view.rangeNm,
                   heading, &centre) &&
        ND_Project(arc.StartLat, arc.StartLon, leg.CosLat, view.refLat, view.refLon, view.radius, view.rangeNm,
                   heading, &start) &&
        ND_Project(arc.EndLat, arc.EndLon, leg.CosLat, view.refLat, view.refLon, view.radius, view.rangeNm, heading,
                   &end);
    if (!placed) continue;
    const double r = kUnitsPerRadiusNm * view.radius * arc.Radius / (view.rangeNm * kMicroDegrees);
    if (line && Pen(legPen) != nullptr && std::isfinite(r) && std::isfinite(arc.StartAngle) &&
        std::isfinite(arc.SweptAngle) && SegmentVisible(view, {centre.x - r, centre.y - r}, {centre.x + r, centre.y + r})) {
      ND_Graphics->DrawArc(*Pen(legPen), {centre.x - r, centre.y - r, 2.0 * r, 2.0 * r}, arc.StartAngle - heading,
                           arc.SweptAngle);
    }
    if (line) run.Add(*previous, start);
    *previous = end;
  }
}

// The airport a runway symbol names: the one a plan's runway point (a record of the pseudo
// block) names as its airport, else the record itself.
const NavRecord& RunwayAirport(int32_t nav) {
  const NavRecord& record = NAV_Records[nav];
  const int32_t pseudo = NAV_RecordCount + NAV_PSEUDO_BLOCK;
  if (nav < pseudo || nav >= pseudo + NAV_BLOCK_SLOTS) return record;
  const int32_t airport = record.Data[NAV_DATA_RUNWAY_POINT_AIRPORT];
  return ND_ValidNav(airport) ? NAV_Records[airport] : record;
}

// A leg's fix symbol and its texts.
void DrawFix(const FlightPlan& plan, int32_t b, int32_t legCount, int32_t activeLeg, const NdRouteView& view,
             NdPen symbolPen, NdBrush labelBrush, const NdPoint& p) {
  const FlightPlanLeg& leg = plan.Legs[b];
  const NavRecord& record = NAV_Records[leg.Nav];
  if (record.Type == NAV_TYPE_AIRPORT) {
    if (b == 0 && plan.OriginRunway >= 0) {
      RunwaySymbol(view, symbolPen, labelBrush, p, RunwayAirport(leg.Nav), plan.OriginRunway, plan.Origin, true);
    } else if (b == legCount - 1 && plan.DestinationRunway >= 0) {
      RunwaySymbol(view, symbolPen, labelBrush, p, RunwayAirport(leg.Nav), plan.DestinationRunway, plan.Destination,
                    false);
    } else {
      AirportSymbol(symbolPen, p);
      Label(IdentOf(record), p, kOneLineDy, labelBrush);
    }
    return;
  }
  if (record.Type == kTypeNoSymbol) return;
  if (b != activeLeg) {
    Star(symbolPen, p);
    Label(IdentOf(record), p, kFirstOfTwoDy, labelBrush);
  }
  if (EFIS_CstrOption == 0) return;
  const bool altitude = leg.HasAltConstraint != 0;
  if (altitude) Label(Ident(leg.AltText, FPLN_ALT_TEXT_UNITS), p, kSecondOfTwoDy, ND_BRUSH_MAGENTA);
  if (leg.HasSpeedConstraint != 0) {
    Label(Ident(leg.SpeedText, FPLN_SPEED_TEXT_UNITS), p, altitude ? kThirdLineDy : kSecondOfTwoDy, ND_BRUSH_MAGENTA);
  }
}

bool PseudoShown(PseudoWhen when) {
  switch (when) {
    case PseudoWhen::Climb: return FMS_FlightPhase < FMS_PHASE_CRUISE;
    case PseudoWhen::Descent: return FMS_FlightPhase <= FMS_PHASE_CRUISE;
    case PseudoWhen::LevelOff: return (AFCAS_VerticalMode & kVerticalGroupMask) == kVerticalProfileGroup;
  }
  return false;
}

void DrawPseudoWaypoints(const FlightPlan& plan, const NdRouteView& view) {
  for (const PseudoLeg& pseudo : kPseudoLegs) {
    const FlightPlanLeg& leg = plan.Legs[pseudo.leg];
    NdPoint p;
    if (leg.Shown == 0 || !PseudoShown(pseudo.when) || !PlaceLeg(leg, view, &p) || !SymbolVisible(view, p)) continue;
    Circle(ND_PEN_CYAN, p, 0.75);
    Label(pseudo.levelLabel ? std::u16string_view(u"(LVL)") : IdentOf(NAV_Records[leg.Nav]), p, kOneLineDy,
          ND_BRUSH_CYAN);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------

bool ND_ValidNav(int32_t nav) {
  if (NAV_Records == nullptr || nav < 1) return false;
  return nav < std::min<int64_t>(int64_t{NAV_RecordCount} + NAV_SPARE_RECORDS, NAV_RecordCapacity);
}

bool ND_Project(int32_t lat, int32_t lon, float cosLat, double refLat, double refLon, double radiusUnits,
                double rangeNm, double headingDeg, NdPoint* point) {
  if (!(rangeNm > 0.0) || lat == kNoValue || lon == kNoValue) return false;
  const double scale = kUnitsPerRadiusNm * radiusUnits / (rangeNm * kMicroDegrees);
  const double y0 = -scale * (lat - refLat);
  const double x0 = scale * cosLat * (lon - refLon);
  const double h = headingDeg * kPi / 180.0;
  const double x = x0 * std::cos(h) + y0 * std::sin(h);
  const double y = -x0 * std::sin(h) + y0 * std::cos(h);
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  *point = {x, y};
  return true;
}

// ---------------------------------------------------------------------------------------------
// Routes
// ---------------------------------------------------------------------------------------------

void ND_DrawRoute(const FlightPlan& plan, const NdRouteView& view, NdPen legPen, NdPen symbolPen, NdBrush labelBrush,
                  int32_t startOffset, int32_t endTrim) {
  if (FMS_PositionMode == FMS_POSITION_NONE && EFIS_NdMode != ND_MODE_PLAN) {
    ND_Text(u"MAP NOT AVAILABLE", ND_FontMedium.get(), {26.0, 18.0, 30.0, 2.3}, ND_BRUSH_AMBER);
    return;
  }
  if (ND_Graphics == nullptr || plan.Legs == nullptr) return;
  const gfx::GraphicsContainer c = ND_BeginLocal(view.cx, view.cy, view.clip);
  const int32_t legCount = std::clamp(plan.LegCount, 0, FPLN_MAX_LEGS);
  const int32_t fromLeg = ND_LegAtLine(plan, plan.SeqPrevPos);
  const int32_t activeLeg = ND_LegAtLine(plan, plan.SeqPrevPos + 1);
  NdPoint previous;
  bool havePrevious = false;
  RouteRun run(view, legPen);
  for (int32_t b = fromLeg < 0 ? legCount : startOffset + fromLeg; b >= 0 && b < legCount - endTrim; ++b) {
    const FlightPlanLeg& leg = plan.Legs[b];
    NdPoint fix;
    if (leg.Marker != 0 || !PlaceLeg(leg, view, &fix)) {
      havePrevious = false;
      run.Flush();
      continue;
    }
    if (havePrevious) {
      DrawPath(plan, b, view, legPen, run, fix, &previous);
    } else {
      previous = fix;
      havePrevious = true;
    }
    if (leg.Shown != 0 && SymbolVisible(view, fix)) DrawFix(plan, b, legCount, activeLeg, view, symbolPen, labelBrush, fix);
  }
  run.Draw();
  DrawPseudoWaypoints(plan, view);
  const int32_t active = ND_LegAtLine(plan, plan.SeqActivePos);
  NdPoint p;
  if (active >= 0 && plan.Legs[active].Shown != 0 && plan.Origin == FPLN_Primary.Origin &&
      PlaceLeg(plan.Legs[active], view, &p) && SymbolVisible(view, p)) {
    Star(ND_PEN_GREEN, p);
    Label(IdentOf(NAV_Records[plan.Legs[active].Nav]), p, kFirstOfTwoDy, ND_BRUSH_GREEN);
  }
  ND_Graphics->EndContainer(c);
}

// ---------------------------------------------------------------------------------------------
// Facilities and the altitude arc
// ---------------------------------------------------------------------------------------------

void ND_DrawFacilities(std::span<const int32_t> navIndices, double radius, double rangeNm, int32_t kind, double cx,
                       double cy, const gfx::Path* clip) {
  if (ND_Graphics == nullptr) return;
  std::array<int32_t, 4> tuned{};
  size_t tunedCount = 0;
  if (kind == ND_FACILITY_TUNED) {
    for (int r = 0; r < 2; ++r) {
      for (int32_t nav : {VOR_Receivers[static_cast<size_t>(r)].StationIndex, VOR_Receivers[static_cast<size_t>(r)].DmeIndex}) {
        if (nav >= 0) tuned[tunedCount++] = nav;
      }
    }
    navIndices = {tuned.data(), tunedCount};
  }
  const NdPen pen = kind == ND_FACILITY_TUNED ? ND_PEN_CYAN : ND_PEN_MAGENTA;
  const NdBrush brush = kind == ND_FACILITY_TUNED ? ND_BRUSH_CYAN : ND_BRUSH_MAGENTA;
  const double heading = IRS_SideWords[SRCSEL_AttSource == 1 ? 1 : 0][IRS_HEADING] / 10.0;
  const gfx::GraphicsContainer c = ND_BeginLocal(cx, cy, clip);
  for (const int32_t nav : navIndices) {
    if (!ND_ValidNav(nav)) continue;
    const NavRecord& record = NAV_Records[nav];
    // A record of the plan is drawn as a fix of the route, not as a facility, unless its display
    // word asks for it; a station with display word 1 is a tuned one, left to the tuned list.
    const int32_t display = NAV_DisplayWord(record);
    if (record.InPlan != 0 && display == 0) continue;
    if (kind == ND_FACILITY_STATIONS && display == 1) continue;
    NdPoint p;
    if (!ND_Project(record.Lat, record.Lon, record.CosLat, NAV_FmsLat, NAV_FmsLon, radius, rangeNm, heading, &p)) {
      continue;
    }
    if (p.y < kFacilityAhead || p.y > kFacilityBehind || p.x < -kFacilitySide || p.x > kFacilitySide) continue;
    switch (kind) {
      case ND_FACILITY_AIRPORTS: AirportSymbol(pen, p); break;
      case ND_FACILITY_STATIONS:
      case ND_FACILITY_TUNED: StationSymbol(pen, p, record.Type); break;
      case ND_FACILITY_NDBS: NdbSymbol(pen, p); break;
      case ND_FACILITY_WAYPOINTS: Star(pen, p); break;
      default: continue;
    }
    Label(IdentOf(record), p, kOneLineDy, brush);
  }
  ND_Graphics->EndContainer(c);
}

void ND_DrawAltitudeArc(double radius, double rangeNm, double cx, double cy) {
  const double distance = AFCAS_RangeToAltitude;
  if (!(distance > 0.0) || !std::isfinite(distance) || !(rangeNm > 0.0) || Pen(ND_PEN_CYAN) == nullptr) return;
  const double f = distance / rangeNm * radius;
  if (f >= radius || ND_Graphics == nullptr) return;
  ND_Graphics->DrawArc(*Pen(ND_PEN_CYAN), {cx - f, cy - f, 2.0 * f, 2.0 * f}, 262.5, 15.0);
}
