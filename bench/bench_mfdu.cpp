// Multifunction display figures: an engine-page draw in which every item changed (the EPR, TGT,
// N1 and N2 bars of both engines, the thrust rating box, both air temperatures) with twelve
// alerts in the alert area (goal: under 0.5 ms), the same with the alert area unchanged, and an
// engine-page draw in which nothing changed. The page is drawn on a powered bench on the sample panel, as the pilot sees it.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "display/mfdu.h"
#include "guidance/afcas.h"
#include "host/bench.h"
#include "systems/antiice.h"
#include "systems/eng.h"
#include "systems/fws.h"

namespace {

// The bench whose left unit has drawn its engine page, made once for every run of every
// benchmark (the fonts a bench copies stay found only while its folder lives); null (and the
// benchmark skipped) when the module's fonts are not in the build's host folder.
simhost::Bench* EnginePageBench(benchmark::State& state) {
  static const std::unique_ptr<simhost::Bench> bench = [] {
    simhost::BenchOptions options;
    options.masterParameters = "00000";
    auto made = std::make_unique<simhost::Bench>(options);
    made->withCalibrationFiles().withHostFonts().start();
    made->batteryOn().groundPower().acCrossTiesOn();
    made->runFrames(4);
    return made;
  }();
  if (MFDU_EngineSet.graphics == nullptr || MFDU_EngineSet.fonts[MFDU_FONT_BASE] == nullptr) {
    state.SkipWithError("the engine page is not set up or its font is missing; build the host folder first");
    return nullptr;
  }
  return bench.get();
}

// Twelve engine-page alerts: three warnings and nine cautions.
struct TwelveAlerts {
  std::array<std::u16string, 12> texts;
  std::array<AlertRecord, 12> records{};
  TwelveAlerts() {
    for (size_t i = 0; i < records.size(); ++i) {
      const std::string text = " ALERT " + std::to_string(i);
      texts[i].assign(text.begin(), text.end());
      const int32_t level = i < 3 ? kAlertLevelWarning : kAlertLevelCaution2;
      records[i] = AlertRecord{texts[i].c_str(), 0xFFF, 0, level, kAlertEnginePage, nullptr, nullptr, nullptr};
      FWS_RaiseAlert(&records[i]);
    }
  }
  ~TwelveAlerts() {
    for (AlertRecord& record : records) FWS_ClearAlert(&record);
  }
};

// Every item changes on each draw; the alert area too when `alertsChange`.
void EveryItemChanged(benchmark::State& state, bool alertsChange) {
  if (EnginePageBench(state) == nullptr) return;
  const TwelveAlerts alerts;
  AFCAS_ThrustRating = AFCAS_RATING_CLB;
  AFCAS_EprTargetShown = 1;
  AFCAS_RatingMarkerShown = 1;
  int32_t step = 0;
  for (auto _ : state) {
    step = step >= 50 ? 0 : step + 1;
    for (int e = 0; e < kEngineCount; ++e) {
      ENG_Epr[e].epr = 140 + step;
      ENG_N1[e].value = 850 + step;
      ENG_N2[e].value = 900 + step;
      ENG_Tgt[e].value = 620 + step;
      ENG_N1[e].alertState = step % 3;
      ENG_Tgt[e].alertState = step % 3;
    }
    AFCAS_EprCommand = static_cast<float>(140 + step);
    ANTIICE_TotalAirTemp = -30 + step;
    ANTIICE_OutsideAirTemp = -50 + step;
    if (alertsChange) FWS_AlertListDirty = 1;
    MFDU_DrawEnginePage();
  }
}

void BM_EnginePageEveryItemChanged(benchmark::State& state) { EveryItemChanged(state, true); }
// The same without the alert area, to tell the two parts apart.
void BM_EnginePageBarsAndBoxChanged(benchmark::State& state) { EveryItemChanged(state, false); }

void BM_EnginePageUnchanged(benchmark::State& state) {
  if (EnginePageBench(state) == nullptr) return;
  MFDU_DrawEnginePage();
  for (auto _ : state) MFDU_DrawEnginePage();
}

BENCHMARK(BM_EnginePageEveryItemChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnginePageBarsAndBoxChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnginePageUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
