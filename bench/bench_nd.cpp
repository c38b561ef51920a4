// Navigation display figures: a repaint of the map in the arc layout (30 NM) with three plans of
// 256 legs (20 of them with a turn arc), 60 nearby waypoints and 95 traffic targets (goal: under
// 2.5 ms); the compass of the navigation arc repainted in a turn, a degree a frame (under
// 0.7 ms); the plan page with the same three plans (under 2 ms). The ND runs on a bench aligned
// at the gate, over a database of 289 waypoints on a grid 12 NM apart round the aircraft, so that
// a part of each plan lies in view.
//
// Measured on the shared 8-core build machine (release preset; times the median of five runs,
// instructions those of one draw of the map in the steady state, under callgrind):
//   map repaint          2.35 ms -> 2.11 ms   22.93M -> 20.91M instructions a draw (0.912)
//   compass in a turn    0.259 ms -> 0.246 ms
//   plan page            0.473 ms -> 0.426 ms
// Of a map draw, the drawing layer's own lines and dashes take about two thirds, upright text
// through Pango and Cairo about a fifth.
// With the drawing layer's scratch room kept from call to call (no allocation per shape), on
// the same machine, medians of five runs, two runs each, before and after alternating:
//   map repaint          1.900 / 1.913 ms -> 1.807 / 1.828 ms
//   compass in a turn    0.214 / 0.216 ms -> 0.208 / 0.211 ms
//   plan page            0.382 / 0.385 ms -> 0.375 / 0.378 ms
// and the pictures written with SKARN_BENCH_PICTURES the same, byte for byte.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "display/nd.h"
#include "fms/fms.h"
#include "fms/flightplan.h"
#include "fms/navdb.h"
#include "fms/nearby.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/xpndr.h"
#include "sample_traffic.h"
#include "host/bench.h"

namespace {

constexpr double kRefLatDeg = 45.0;
constexpr double kRefLonDeg = -123.0;
constexpr int kGridSide = 17;       // waypoints per row and column
constexpr double kGridStepNm = 12.0;
constexpr int kTurnArcs = 20;
constexpr int kFacilities = 60;

// The grid of waypoints "G000" to "G288", kGridStepNm apart round the reference.
std::string GridWaypoints() {
  std::string text;
  const double cosLat = std::cos(kRefLatDeg * M_PI / 180.0);
  for (int i = 0; i < kGridSide * kGridSide; ++i) {
    const double north = (i / kGridSide - kGridSide / 2) * kGridStepNm;
    const double east = (i % kGridSide - kGridSide / 2) * kGridStepNm;
    char line[64];
    std::snprintf(line, sizeof line, "G%03d,%.6f,%.6f,XX\n", i, kRefLatDeg + north / 60.0,
                  kRefLonDeg + east / 60.0 / cosLat);
    text += line;
  }
  return text;
}

// A plan of 256 legs wandering over the grid from `first`, every leg shown and joined; the
// first `arcs` legs after the FROM line turn through a quarter circle at their fix.
void FillPlan(FlightPlan& plan, int first, int stride, int arcs) {
  const int records = kGridSide * kGridSide;
  for (int32_t i = 0; i < FPLN_MAX_LEGS; ++i) {
    FlightPlanLeg& leg = plan.Legs[i];
    leg = FlightPlanLeg{};
    leg.Nav = 1 + (first + i * stride) % records;
    leg.Shown = 1;
    leg.Flag = 1;
    leg.CosLat = NAV_Records[leg.Nav].CosLat;
    if (i > 0 && i <= arcs) {
      LegTurnArc& arc = leg.Turn[0];
      const NavRecord& fix = NAV_Records[leg.Nav];
      arc.CentreLat = fix.Lat;
      arc.CentreLon = fix.Lon;
      arc.StartLat = arc.EndLat = fix.Lat;
      arc.StartLon = arc.EndLon = fix.Lon;
      arc.Radius = 1000000 / 30;
      arc.StartAngle = 45.0f * static_cast<float>(i % 8);
      arc.SweptAngle = 90.0f;
      leg.TurnValid = 1;
    }
    plan.SeqList[i] = i;
  }
  plan.LegCount = plan.SeqCount = FPLN_MAX_LEGS;
  plan.SeqPrevPos = 0;
  plan.SeqActivePos = 1;
  plan.OriginRunway = plan.DestinationRunway = -1;
}

// The bench with the ND set up over the grid, the three plans, the nearby waypoints and the
// traffic; null (and the benchmark skipped) when the fonts or the data are missing.
std::unique_ptr<simhost::Bench> NdBench(benchmark::State& state) {
  simhost::BenchOptions options;
  options.masterParameters = "00000";
  auto bench = std::make_unique<simhost::Bench>(options);
  bench->writeHostFile("Meridane\\NavData\\airports.txt", "A,ORIG,ORIGIN,45.0,-123.0,100,5000,6000\n");
  bench->writeHostFile("Meridane\\NavData\\navaids.txt", "VOA,VOR ALPHA,113.00,1,1,100,45.1,-123.1,0,XX\n");
  bench->writeHostFile("Meridane\\NavData\\waypoints.txt", GridWaypoints());
  bench->writeHostFile("Meridane\\NavData\\ats.txt", "");
  bench->withCalibrationFiles().withHostFonts().start();
  bench->batteryOn().groundPower().acCrossTiesOn().alignAtGate();
  bench->runFrames(4);
  if (ND_Graphics == nullptr || ND_FontMedium == nullptr || NAV_RecordCount < kGridSide * kGridSide) {
    state.SkipWithError("the ND is not set up, its font or the grid is missing; build the host folder first");
    return nullptr;
  }
  const int32_t lat = static_cast<int32_t>(kRefLatDeg * 1e6);
  const int32_t lon = static_cast<int32_t>(kRefLonDeg * 1e6);
  NAV_SetFmsPosition(lat, lon);
  FMS_SetPositionMode(FMS_POSITION_IRS);
  for (IrsRecord& irs : IRS_SideWords) {
    irs[IRS_COMPASS_HEADING] = irs[IRS_HEADING] = irs[IRS_TRACK] = 450;
    irs[IRS_LATITUDE] = lat;
    irs[IRS_LONGITUDE] = lon;
  }
  FillPlan(FPLN_Primary, 0, 1, kTurnArcs);
  FillPlan(FPLN_Alternate, 100, 7, 0);
  FillPlan(FPLN_MissedApproach, 200, 13, 0);
  EFIS_WptOption = 1;
  EFIS_CstrOption = 1;
  EFIS_TrafficOption = 1;
  for (int i = 0; i < kFacilities; ++i) FMS_NearbyWaypoints.Index[static_cast<size_t>(i)] = 1 + i * 4;
  FMS_NearbyWaypoints.Count = kFacilities;
  XPNDR_TcasMode = 2;
  benchtraffic::FillTraffic();
  return bench;
}

void Show(int32_t mode, int32_t range) {
  EFIS_NdMode = static_cast<int8_t>(mode);
  EFIS_RangeIndex = static_cast<int8_t>(range);
  ND_RequestFullRedraw();
  ND_Draw(nullptr);
}

// With SKARN_BENCH_PICTURES naming a folder, the picture a benchmark drew last is written there
// as <name>.png, to look at or to compare the drawing layer's output before and after a change.
void KeepPicture(const char* name) {
  const char* folder = std::getenv("SKARN_BENCH_PICTURES");
  if (folder == nullptr || ND_Graphics == nullptr || ND_Graphics->Target() == nullptr) return;
  ND_Graphics->Target()->SavePng(std::string(folder) + "/" + name + ".png");
}

// The map's whole area repainted, as after a plan change.
void BM_NdMapArcRepaint(benchmark::State& state) {
  auto bench = NdBench(state);
  if (!bench) return;
  Show(ND_MODE_MAP, 3);
  for (auto _ : state) {
    ND_InvalidateRoute();
    ND_Draw(nullptr);
  }
  KeepPicture("nd_map_arc");
}

// The navigation arc's compass and receiver area in a turn of a degree a frame.
void BM_NdCompassInATurn(benchmark::State& state) {
  auto bench = NdBench(state);
  if (!bench) return;
  Show(ND_MODE_NAV_ARC, 3);
  int32_t heading = 0;
  for (auto _ : state) {
    heading = (heading + 10) % 3600;
    for (IrsRecord& irs : IRS_SideWords) irs[IRS_COMPASS_HEADING] = irs[IRS_HEADING] = irs[IRS_TRACK] = heading;
    ND_Draw(nullptr);
  }
}

// The plan page, drawn whole at every frame.
void BM_NdPlanPage(benchmark::State& state) {
  auto bench = NdBench(state);
  if (!bench) return;
  Show(ND_MODE_PLAN, 3);
  for (auto _ : state) ND_Draw(nullptr);
  KeepPicture("nd_plan");
}

}  // namespace

BENCHMARK(BM_NdMapArcRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NdCompassInATurn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NdPlanPage)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
