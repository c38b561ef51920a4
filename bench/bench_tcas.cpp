// The traffic computer with a full list: 95 aircraft within 40 NM from the stand-in host's
// traffic, six of them converging on the own aircraft at 10000 ft. Goals: the scan update
// (one host list call and the reads of every object) under 100 microseconds, the worst
// evaluation update (95 / 16 + 1 entries) under 20 microseconds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "guidance/ads.h"
#include "guidance/isdu.h"
#include "guidance/tcas.h"
#include "host/bench.h"

namespace {

constexpr double kOwnLat = 45.0, kOwnLon = -123.0, kOwnFt = 10000.0;

// A started module whose host flies 95 aircraft round the own aircraft; the traffic computer's
// inputs set as a navigating IRS and the air data would set them.
std::vector<simhost::TrafficWorld::Object> gStart;

simhost::Bench& TrafficBench() {
  static std::unique_ptr<simhost::Bench> bench = [] {
    auto b = simhost::Bench::ColdAndDark();
    b->aircraft().at(kOwnLat, kOwnLon).altitudeFt(kOwnFt).groundElevationFt(0);
    b->runFrames(1);
    for (int i = 0; i < 95; ++i) {
      simhost::TrafficWorld::Object o;
      char name[8];
      std::snprintf(name, sizeof name, "T%d", i);
      o.name = name;
      const double bearing = i * 0.37, nm = 2.0 + (i % 19) * 1.9;
      o.latDeg = kOwnLat + nm * std::cos(bearing) / 60.0;
      o.lonDeg = kOwnLon + nm * std::sin(bearing) / 60.0 / std::cos(kOwnLat * 3.14159265358979 / 180.0);
      const bool converging = i < 6;  // the first evaluation update's: threats
      o.altitudeFt = kOwnFt + (converging ? 200.0 : (i % 7 - 3) * 300.0);
      o.northKt = converging ? -400.0 * std::cos(bearing) : 250.0 * std::sin(i);
      o.eastKt = converging ? -400.0 * std::sin(bearing) : 250.0 * std::cos(i);
      o.verticalFpm = (i % 5 - 2) * 500.0;
      o.id = b->host().Traffic().Add(o);
      gStart.push_back(o);
    }
    return b;
  }();
  return *bench;
}

// The own aircraft's words as the IRS and the air data leave them, and TA/RA selected.
void OwnInputs() {
  IRS_SideWords[0][IRS_LATITUDE] = static_cast<int32_t>(kOwnLat * 1e6);
  IRS_SideWords[0][IRS_LONGITUDE] = static_cast<int32_t>(kOwnLon * 1e6);
  ADS_RadioHeight = static_cast<int32_t>(kOwnFt);
  ADS_RadioAltitude[0] = kRadioAltitudeMax;
  TCAS_SetMode(4, 1);
}

// One frame of the host's traffic (1/18 s); every 20 s the aircraft start again from where they
// began, so that the picture stays the same however long the benchmark runs.
void MoveTraffic(simhost::Bench& bench) {
  static int frames = 0;
  if (++frames % (20 * 18) == 0) {
    for (const simhost::TrafficWorld::Object& o : gStart) *bench.host().Traffic().Find(o.id) = o;
  }
  bench.host().Traffic().Advance(kOwnLat, kOwnLon, kOwnFt, 1.0 / 18.0);
}

// Runs whole cycles until the list is full and every entry has rates.
void Settle(simhost::Bench& bench) {
  for (int i = 0; i < 3 * 18; ++i) {
    MoveTraffic(bench);
    TCAS_Update();
  }
}

void BM_TcasScanUpdate(benchmark::State& state) {
  simhost::Bench& bench = TrafficBench();
  OwnInputs();
  Settle(bench);
  for (auto _ : state) {
    state.PauseTiming();
    MoveTraffic(bench);
    TCAS_Phase = 0;
    state.ResumeTiming();
    TCAS_Update();
  }
  state.counters["objects"] = TCAS_TrafficCount;
}
BENCHMARK(BM_TcasScanUpdate)->Unit(benchmark::kMicrosecond);

// Each iteration one evaluation update from the start of the list, whose converging aircraft
// are evaluated as threats again and again.
void BM_TcasWorstEvaluationUpdate(benchmark::State& state) {
  simhost::Bench& bench = TrafficBench();
  OwnInputs();
  Settle(bench);
  for (auto _ : state) {
    TCAS_Phase = 1;
    TCAS_EvalIndex = 0;
    TCAS_EvalFrames = 0;
    TCAS_Update();
  }
  state.counters["per_update"] = TCAS_EvalPerUpdate;
  state.counters["advisories"] = TCAS_TaCount + TCAS_RaCount;
}
BENCHMARK(BM_TcasWorstEvaluationUpdate)->Unit(benchmark::kMicrosecond);

// A whole cycle of 18 updates: scan, 16 evaluation updates and the publication.
void BM_TcasCycle(benchmark::State& state) {
  simhost::Bench& bench = TrafficBench();
  OwnInputs();
  Settle(bench);
  for (auto _ : state) {
    for (int i = 0; i < 18; ++i) {
      MoveTraffic(bench);
      TCAS_Update();
    }
  }
  state.counters["shown"] = TCAS_Traffic.OtherCount + TCAS_Traffic.ProximateCount + TCAS_Traffic.TaCount +
                            TCAS_Traffic.RaCount;
}
BENCHMARK(BM_TcasCycle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
