// The navigation display's map: the projection, the routes with their breaks, turn arcs and
// pseudo waypoints, the facilities' window, what an index that names no waypoint does, and the
// route's repaint after a plan change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "cdu/cdu_engine.h"
#include "fms/guidance.h"
#include "fms/navdb.h"
#include "nd_fixture.h"

using namespace displaytest;
using namespace ndtest;

TEST(NdMap, APositionLandsAtItsBearingAndDistanceTurnedForTheHeading) {
  struct Case {
    const char* what;
    int32_t northMicro;
    int32_t eastMicro;
    float cosLat;
    double heading;
    double x, y;
  };
  const Case cases[] = {
      {"15 NM north at heading 0", 250000, 0, 1.0f, 0.0, 0.0, -19.0},
      {"15 NM north at heading 90", 250000, 0, 1.0f, 90.0, -19.0, 0.0},
      {"15 NM east at 60 N, heading 0", 0, 500000, 0.5f, 0.0, 19.0, 0.0},
      {"15 NM east at heading 90: ahead", 0, 250000, 1.0f, 90.0, 0.0, -19.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NdPoint p;
    ASSERT_TRUE(ND_Project(1000000 + c.northMicro, 2000000 + c.eastMicro, c.cosLat, 1000000, 2000000, 38.0, 30.0,
                           c.heading, &p));
    EXPECT_NEAR(p.x, c.x, 1e-9);
    EXPECT_NEAR(p.y, c.y, 1e-9);
  }
  NdPoint p;
  EXPECT_FALSE(ND_Project(0, 0, std::numeric_limits<float>::quiet_NaN(), 0, 1000, 38.0, 30.0, 0.0, &p));
  EXPECT_FALSE(ND_Project(0, 0, 1.0f, 0, 0, 38.0, 0.0, 0.0, &p));
  EXPECT_FALSE(ND_Project(kNoValue, 0, 1.0f, 0, 0, 38.0, 30.0, 0.0, &p));
}

TEST(NdMap, AnIndexNamesAWaypointFromOneToTheEndOfTheSpareRecords) {
  auto bench = NdPowered();
  const int32_t end = NAV_RecordCount + NAV_SPARE_RECORDS;
  ASSERT_GE(NAV_RecordCapacity, end);
  const struct {
    int32_t nav;
    bool valid;
  } cases[] = {{-1, false}, {0, false}, {1, true}, {end - 1, true}, {end, false}, {INT32_MAX, false}};
  for (const auto& c : cases) EXPECT_EQ(ND_ValidNav(c.nav), c.valid) << c.nav;
}

namespace {

// The white route polylines of the last frame, one a run of joined segments.
std::vector<gfx::CallRecord> RouteLines() {
  std::vector<gfx::CallRecord> lines;
  for (const gfx::CallRecord& r : CallsIn("DrawLines", NdColour(DU_COLOUR_WHITE))) {
    // A route's joined segments are one polyline; the stars of the fixes are 3 units square.
    const bool star = std::abs(UnitsX(r.device.width) - 3.0) < 0.05 && std::abs(UnitsY(r.device.height) - 3.0) < 0.05;
    if (!star) lines.push_back(r);
  }
  return lines;
}

// The map at range index 3 (the arc, 30 NM), heading 0.
void MapAt30(int32_t heading10 = 0) {
  HoldPosition(heading10);
  ShowNd(ND_MODE_MAP, 3);
}

// Fixes A and B left of the track, C and D right of it, 2 to 14 NM ahead.
std::array<int32_t, 4> FourFixes() {
  return {PlaceFix(0, u"A", 2.0, -6.0), PlaceFix(1, u"B", 6.0, -3.0), PlaceFix(2, u"C", 10.0, 3.0),
          PlaceFix(3, u"D", 14.0, 6.0)};
}

}  // namespace

TEST(NdMap, ADiscontinuityBreaksTheLineAndTheFixAfterItStartsANewPath) {
  auto bench = NdPowered();
  MapAt30();
  const auto [a, b, c, d] = FourFixes();
  SetLegs(FPLN_Primary, {a, b, 0, c, d});
  NdFrame();
  const auto lines = RouteLines();
  ASSERT_EQ(lines.size(), 2u);
  // A to B on the left, C to D on the right; nothing crosses from B to C.
  EXPECT_LT(CentreX(lines[0]), 39.0);
  EXPECT_GT(CentreX(lines[1]), 39.0);
  for (const char* ident : {"A", "C", "D"}) EXPECT_NE(FindText(ident), nullptr) << ident;
}

TEST(NdMap, EveryIndexThatNamesNoWaypointIsPassedOverAndBreaksTheRoute) {
  auto bench = NdPowered();
  MapAt30();
  const auto [a, b, c, d] = FourFixes();
  for (int32_t bad : {-7, NAV_RecordCount + NAV_SPARE_RECORDS, NAV_RecordCapacity + 100000, INT32_MAX}) {
    SCOPED_TRACE(bad);
    SetLegs(FPLN_Primary, {a, b, c, d});
    FPLN_Primary.Legs[2].Nav = bad;
    // The same indices in a facility list and on a receiver.
    const std::array<int32_t, 3> list = {bad, d, bad};
    VOR_Receivers[0].StationIndex = bad;
    NdFrame();
    gfx::EnableCallLog(true);
    ND_DrawFacilities(list, 38.0, 30.0, ND_FACILITY_WAYPOINTS, 39.0, 52.5, nullptr);
    ND_DrawFacilities({}, 38.0, 30.0, ND_FACILITY_TUNED, 39.0, 52.5, nullptr);
    gfx::EnableCallLog(false);
    // A to B only: the leg after the bad one starts a new path.
    EXPECT_EQ(RouteLines().size(), 1u);
    EXPECT_EQ(FindText("C"), nullptr);
  }
  VOR_Receivers[0].StationIndex = -1;
}

TEST(NdMap, TwoTurnArcBlocksDrawTwoArcsFromTheirStartAnglesLessTheHeading) {
  auto bench = NdPowered();
  MapAt30(900);  // heading 90: east is up
  const int32_t a = PlaceFix(0, u"A", 0.0, 0.0);
  const int32_t b = PlaceFix(1, u"B", 0.0, 10.0);
  SetLegs(FPLN_Primary, {a, b});
  FlightPlanLeg& leg = FPLN_Primary.Legs[1];
  leg.TurnValid = 2;
  // Two quarter turns of 2 NM radius round points 4 and 8 NM east, each starting at 90 degrees.
  for (int k = 0; k < 2; ++k) {
    LegTurnArc& arc = leg.Turn[k];
    const NavRecord& east = NAV_Records[PlaceFix(4 + k, u"X", 0.0, 4.0 * (k + 1))];
    arc.CentreLat = east.Lat;
    arc.CentreLon = east.Lon;
    arc.StartLat = arc.EndLat = east.Lat;
    arc.StartLon = arc.EndLon = east.Lon;
    arc.Radius = 2 * 1000000 / 60;
    arc.StartAngle = 90.0f;
    arc.SweptAngle = 90.0f;
  }
  NdFrame();
  std::vector<gfx::CallRecord> arcs;
  for (const gfx::CallRecord& r : CallsIn("DrawArc", NdColour(DU_COLOUR_WHITE))) {
    if (UnitsX(r.device.width) < 5.0) arcs.push_back(r);  // not a range ring
  }
  ASSERT_EQ(arcs.size(), 2u);
  // Drawn from 0 degrees (right) to 90 (down): the quarter right of and below each centre,
  // which lies 4 and 8 NM (5.07 and 10.13 units) above the aircraft.
  const double r = 60.0 * 38.0 * (2 * 1000000 / 60) / (30.0 * 1e6);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const double cy = 52.5 - 38.0 * 4.0 * (k + 1) / 30.0;
    EXPECT_NEAR(UnitsX(arcs[static_cast<size_t>(k)].device.x) + 4.0, 39.0, 0.1);
    EXPECT_NEAR(UnitsY(arcs[static_cast<size_t>(k)].device.y) + 3.2, cy, 0.1);
    EXPECT_NEAR(UnitsX(arcs[static_cast<size_t>(k)].device.width), r, 0.1);
  }
}

TEST(NdMap, LevelOffPseudoWaypointsShowOnlyInTheProfileGroup) {
  auto bench = NdPowered();
  MapAt30();
  const int32_t a = PlaceFix(0, u"A", 2.0, 0.0);
  const int32_t b = PlaceFix(1, u"B", 20.0, 0.0);
  SetLegs(FPLN_Primary, {a, b});
  const int32_t climb = PlaceFix(2, u"TC", 5.0, 0.0);
  const int32_t level = PlaceFix(3, u"LV", 8.0, 0.0);
  for (int32_t legIndex : {FPLN_LEG_TOP_OF_CLIMB, FPLN_LEG_CLIMB_LEVEL_OFF, FPLN_LEG_DESCENT_LEVEL_OFF}) {
    FlightPlanLeg& leg = FPLN_Primary.Legs[legIndex];
    leg.Nav = legIndex == FPLN_LEG_TOP_OF_CLIMB ? climb : level;
    leg.Shown = 1;
    leg.CosLat = NAV_Records[leg.Nav].CosLat;
  }
  FMS_FlightPhase = FMS_PHASE_CLIMB;
  struct Case {
    int32_t verticalMode;
    size_t levels;
  };
  for (const Case& c : {Case{0x41, 2}, Case{0x4F, 2}, Case{0x31, 0}, Case{0x51, 0}}) {
    SCOPED_TRACE(c.verticalMode);
    AFCAS_VerticalMode = c.verticalMode;
    NdFrame();
    size_t levels = 0;
    for (const std::string& t : Texts()) levels += t == "(LVL)";
    EXPECT_EQ(levels, c.levels);
    ASSERT_NE(FindText("TC"), nullptr);
    EXPECT_EQ(FindText("TC")->argb, NdColour(DU_COLOUR_CYAN));
  }
}

TEST(NdMap, TheMissedApproachOnTheMapLeavesOutItsFirstAndLastLegs) {
  auto bench = NdPowered();
  std::array<int32_t, 4> fixes{};
  const char16_t* idents[] = {u"M1", u"M2", u"M3", u"M4"};
  for (int i = 0; i < 4; ++i) fixes[static_cast<size_t>(i)] = PlaceFix(i, idents[i], 2.0 + 3.0 * i, 0.0);
  SetLegs(FPLN_MissedApproach, {fixes[0], fixes[1], fixes[2], fixes[3]});
  FPLN_MissedApproach.SeqActivePos = -1;
  struct Case {
    int32_t mode;
    std::vector<std::string> idents;
  };
  const Case cases[] = {{ND_MODE_MAP, {"M2", "M3"}}, {ND_MODE_PLAN, {"M1", "M2", "M3", "M4"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    HoldPosition(0);
    ShowNd(c.mode, 3);
    ND_PlanCentre = {float(kRefLat), float(kRefLon), 0.0f};
    CDU_CurrentPage = CDU_AIRCRAFT_INIT_PAGE_A;
    FPLN_Primary.SeqCount = 0;  // the plan page keeps its centre
    NdFrame();
    std::vector<std::string> shown;
    for (const std::string& t : Texts()) {
      if (t.size() == 2 && t[0] == 'M') shown.push_back(t);
    }
    // The fix after the FROM line is the plan's active one: drawn by the primary plan only.
    std::vector<std::string> expected = c.idents;
    expected.erase(std::remove(expected.begin(), expected.end(), "M2"), expected.end());
    EXPECT_EQ(shown, expected);
  }
}

TEST(NdMap, AFacilityBehindTheWindowIsLeftOutOneAtTheSideIsDrawn) {
  auto bench = NdPowered();
  MapAt30();
  // 21 units behind and 30 to the side at 38 units for 30 NM.
  const double nmPerUnit = 30.0 / 38.0;
  const std::array<int32_t, 3> list = {PlaceFix(0, u"BEHIND", -21.0 * nmPerUnit, 0.0),
                                       PlaceFix(1, u"SIDE", 0.0, 29.99 * nmPerUnit),
                                       PlaceFix(2, u"NDB", 10.0, 0.0, NAV_TYPE_NDB)};
  ND_PlanCentre = {};
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  ND_DrawFacilities(list, 38.0, 30.0, ND_FACILITY_WAYPOINTS, 39.0, 52.5, nullptr);
  gfx::EnableCallLog(false);
  EXPECT_EQ(FindText("BEHIND"), nullptr);
  ASSERT_NE(FindText("SIDE"), nullptr);
  EXPECT_EQ(FindText("SIDE")->argb, NdColour(DU_COLOUR_MAGENTA));
  // A record of the plan is the route's, not a facility.
  NAV_Records[list[2]].InPlan = 1;
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  ND_DrawFacilities(list, 38.0, 30.0, ND_FACILITY_NDBS, 39.0, 52.5, nullptr);
  gfx::EnableCallLog(false);
  EXPECT_EQ(FindText("NDB"), nullptr);
}

// The display word: a station of the plan is drawn as a facility only with a non-zero word, and
// a tuned station (word 1) is drawn by the tuned list alone, in cyan.
TEST(NdMap, TheDisplayWordDecidesWhichListDrawsAStation) {
  auto bench = NdPowered();
  MapAt30();
  struct Case {
    const char* what;
    uint8_t inPlan;
    int32_t display;
    int32_t kind;
    bool drawn;
  };
  const Case kCases[] = {
      {"station", 0, 0, ND_FACILITY_STATIONS, true},
      {"station of the plan", 1, 0, ND_FACILITY_STATIONS, false},
      {"tuned station, station list", 0, 1, ND_FACILITY_STATIONS, false},
      {"tuned station of the plan, tuned list", 1, 1, ND_FACILITY_TUNED, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::array<int32_t, 1> list = {PlaceFix(0, u"VORA", 10.0, 0.0, NAV_TYPE_VOR)};
    NavRecord& vor = NAV_Records[list[0]];
    vor.InPlan = c.inPlan;
    vor.Data[NAV_DATA_DISPLAY] = c.display;
    VOR_Receivers[0].StationIndex = c.kind == ND_FACILITY_TUNED ? list[0] : -1;
    VOR_Receivers[0].DmeIndex = -1;
    VOR_Receivers[1].StationIndex = VOR_Receivers[1].DmeIndex = -1;
    gfx::ClearCallLog();
    gfx::EnableCallLog(true);
    ND_DrawFacilities(list, 38.0, 30.0, c.kind, 39.0, 52.5, nullptr);
    gfx::EnableCallLog(false);
    EXPECT_EQ(FindText("VORA") != nullptr, c.drawn);
  }
}

// The origin runway's symbol is labelled with the airport the runway point names and the
// runway's name, not with the runway point's own ident.
TEST(NdMap, TheOriginRunwayIsLabelledWithItsAirport) {
  auto bench = NdPowered();
  RunwayRecord runway{};  // the bench's database has no runways: one of the airport's own
  std::copy_n(u"14", 2, runway.RunwayId);
  runway.Heading = 140;
  RunwayRecord* const heldRunways = NAV_Runways;
  const int32_t heldCount = NAV_RunwayCount;
  NAV_Runways = &runway;
  NAV_RunwayCount = 1;
  const int32_t airport = PlaceFix(0, u"ORIG", 2.0, 0.0, NAV_TYPE_AIRPORT);
  const int32_t point = NAV_RecordCount + NAV_PSEUDO_BLOCK + 20;  // a runway point of the plan
  NAV_Records[point] = NAV_Records[airport];
  std::fill(std::begin(NAV_Records[point].Ident), std::end(NAV_Records[point].Ident), u'\0');
  std::copy_n(u"RWYX", 4, NAV_Records[point].Ident);
  NAV_Records[point].Data[NAV_DATA_RUNWAY_POINT_RUNWAY] = 0;
  NAV_Records[point].Data[NAV_DATA_RUNWAY_POINT_AIRPORT] = airport;
  SetLegs(FPLN_Primary, {point, PlaceFix(1, u"NEXT", 8.0, 0.0)});
  FPLN_Primary.Origin = airport;
  FPLN_Primary.OriginRunway = 0;
  MapAt30();
  NdFrame();
  EXPECT_NE(FindText("ORIG"), nullptr);
  EXPECT_NE(FindText("14"), nullptr);
  EXPECT_EQ(FindText("RWYX"), nullptr);
  NAV_Runways = heldRunways;
  NAV_RunwayCount = heldCount;
}

TEST(NdMap, InvalidatingTheRouteMarksItsWordsAsNoValueWhichNoDrawnValueEquals) {
  auto bench = NdPowered();
  // A glideslope deviation of -1 is a value the scale can draw.
  NdDrawCache[ND_CACHE_GS_DEVIATION] = -1;
  NdDrawCache[ND_CACHE_ROUTE_LEGS] = -1;
  ND_InvalidateRoute();
  for (NdCacheWord w : {ND_CACHE_ROUTE_LEGS, ND_CACHE_ALTERNATE_LEGS, ND_CACHE_GS_SCALE, ND_CACHE_GS_DEVIATION}) {
    EXPECT_EQ(NdDrawCache[w], kNoValue) << w;
  }
}

TEST(NdMap, APlanRecomputeRedrawsTheRoute) {
  auto bench = NdPowered();
  bench->aircraft().onGround(true);
  bench->runFrames(6);
  // A steady map draws its route no more; the recompute asks for it again.
  // The arc's map area is 58 units wide.
  auto mapFills = [] {
    size_t fills = 0;
    for (const gfx::CallRecord& r : CallsIn("FillRectangle", NdColour(DU_COLOUR_BACKGROUND))) {
      fills += std::abs(UnitsX(r.device.width) - 58.0) < 0.1;
    }
    return fills;
  };
  LoggedFrames(*bench, 2);
  ASSERT_EQ(mapFills(), 0u);
  FPLN_RecomputeAll();
  EXPECT_EQ(NdDrawCache[ND_CACHE_ROUTE_LEGS], kNoValue);
  LoggedFrames(*bench, 2);
  EXPECT_EQ(mapFills(), 1u);
  EXPECT_EQ(NdDrawCache[ND_CACHE_ROUTE_LEGS], FPLN_Primary.LegCount);
}

TEST(NdMap, AnEditThatKeepsTheLegCountRedrawsTheRouteToo) {
  auto bench = NdPowered();
  const auto [a, b, c, d] = FourFixes();
  SetLegs(FPLN_Primary, {a, b, c, d});
  NdDrawCache[ND_CACHE_ROUTE_LEGS] = FPLN_Primary.LegCount;
  FPLN_Primary.Legs[2].Nav = d;  // a fix replaced: the count stays
  FPLN_Recompute(&FPLN_Primary);
  EXPECT_EQ(NdDrawCache[ND_CACHE_ROUTE_LEGS], kNoValue);
}

TEST(NdMap, TheAltitudeArcStandsAtItsDistanceInsideTheMap) {
  auto bench = NdPowered();
  MapAt30();
  struct Case {
    float distance;
    bool drawn;
  };
  for (const Case& c : {Case{15.0f, true}, Case{29.9f, true}, Case{30.0f, false}, Case{0.0f, false}}) {
    SCOPED_TRACE(c.distance);
    AFCAS_RangeToAltitude = c.distance;
    gfx::ClearCallLog();
    gfx::EnableCallLog(true);
    ND_DrawAltitudeArc(38.0, 30.0, 39.0, 52.5);
    gfx::EnableCallLog(false);
    const auto arcs = CallsIn("DrawArc", NdColour(DU_COLOUR_CYAN));
    ASSERT_EQ(arcs.size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
      EXPECT_NEAR(UnitsY(arcs[0].device.y) + 3.2, 52.5 - c.distance / 30.0 * 38.0, 0.05);
    }
  }
}
