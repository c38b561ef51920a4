// Flight warning figures: 64 alerts raised, each with its STATUS-page procedure, the flight phase
// moved through all twelve phases (each change rebuilds the lists and shows and chimes what the
// new phase admits), and the 64 alerts cleared with their procedures removed (goal: the whole
// under 20 microseconds). Run on a powered bench, so that the chimes and the page selection of
// each procedure take their real paths.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "host/bench.h"
#include "systems/fws.h"

namespace {

constexpr int kAlerts = kActiveAlertCapacity;
constexpr int kPhases = 12;

// The bench, made once for every run.
simhost::Bench& PoweredBench() {
  static const std::unique_ptr<simhost::Bench> bench = [] {
    auto made = simhost::Bench::Powered();
    made->acCrossTiesOn().runFrames(4);
    return made;
  }();
  return *bench;
}

// 64 alerts of all three levels, each with a procedure and an active word, shown in some
// phases only, so that the phase changes show them one group after another.
struct SixtyFourAlerts {
  std::array<std::u16string, kAlerts> texts;
  std::array<int32_t, kAlerts> progress{};
  std::array<int32_t, kAlerts> active{};
  std::array<MfduMessage, kAlerts> messages{};
  std::array<AlertRecord, kAlerts> records{};
  SixtyFourAlerts() {
    for (size_t i = 0; i < records.size(); ++i) {
      const std::string text = " ALERT " + std::to_string(i);
      texts[i].assign(text.begin(), text.end());
      messages[i] = MfduMessage{texts[i].c_str(), &progress[i], 1, {texts[i].c_str()}, 0};
      const int32_t level = static_cast<int32_t>(i % 3) + 1;
      const uint32_t flags = kAlertEnginePage | (level == kAlertLevelWarning ? kAlertMasterWarning : kAlertMasterCaution);
      const uint32_t phases = 1u << (i % kPhases);
      records[i] = AlertRecord{texts[i].c_str(), phases, 0, level, flags, &messages[i], nullptr, &active[i]};
    }
  }
};

void RaisePhasesClear(benchmark::State& state) {
  PoweredBench();
  // The bench's own standing alerts are taken out, so that all 64 fit; no frame runs to raise
  // them again while the benchmark does.
  while (FWS_ActiveAlertCount > 0) FWS_ClearAlert(FWS_ActiveAlerts[0]);
  SixtyFourAlerts alerts;
  for (auto _ : state) {
    for (AlertRecord& record : alerts.records) FWS_RaiseAlert(&record);
    for (int phase = 0; phase < kPhases; ++phase) {
      FWS_FlightPhase = 1u << phase;
      FWS_RebuildAlerts(1);
    }
    for (AlertRecord& record : alerts.records) FWS_ClearAlertEx(&record, 1);
    benchmark::DoNotOptimize(FWS_ActiveAlertCount);
  }
  FWS_FlightPhase = FWS_PHASE_BEFORE_START;
  if (FWS_ActiveAlertCount != 0 || FWS_MessageCount != 0) state.SkipWithError("alerts or messages left listed");
}
BENCHMARK(RaisePhasesClear)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
