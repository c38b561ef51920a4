// Performance predictions: the primitive calls of one climb-cruise-descent prediction over a
// plan of 60 legs, as the vertical profile makes them on every plan change (optimum and maximum
// levels, a climb step per climb leg, a cruise segment per cruise leg, a descent step per
// descent leg with the forecast winds, the top of descent and the approach).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

#include "fms/perf.h"

namespace {

constexpr int kLegs = 60;
constexpr float kLegNm = 9.0f;            // 540 NM in all
constexpr int32_t kCruiseFt = 35000;
constexpr int32_t kGrossWeightKg = 36000;

// Leg tracks that turn now and then, so the winds act from every side.
std::array<float, kLegs> Tracks() {
  std::array<float, kLegs> tracks{};
  for (int i = 0; i < kLegs; ++i) tracks[static_cast<size_t>(i)] = static_cast<float>((i * 37) % 360);
  return tracks;
}

void BM_PlanPrediction60Legs(benchmark::State& state) {
  PERF_SelectVariant(0);
  for (int i = 0; i < 34; ++i) FMS_DescentWindIndex[i] = i < 18 ? 0 : -1;  // one forecast level
  FMS_DescentWindLevels[0][0] = 20000;
  FMS_DescentWindLevels[0][1] = 250;
  FMS_DescentWindLevels[0][2] = 35;
  const std::array<float, kLegs> tracks = Tracks();
  const int32_t weightBand = PERF_WeightBand(kGrossWeightKg);
  const int32_t tempBand = PERF_TemperatureBand(PERF_IsaDeviation());
  for (auto _ : state) {
    float total = 0.0f;
    PerfVector out;
    int32_t level = PERF_OptimumLevel(kLegs * kLegNm, weightBand, 0, 0, 80, 200);
    int32_t ceiling = PERF_MaxLevel(kGrossWeightKg);
    float cruiseFt = static_cast<float>(std::min({level, ceiling, kCruiseFt}));
    SpeedSchedule climb{280, 0.0f, 0};
    PERF_ScheduleFromCas(climb);
    // Top of climb and top of descent first, then every leg by the segment it lies in.
    float topOfClimb = PERF_ClimbSegment(out, weightBand, tempBand, cruiseFt, 80, 280);
    float descentNm = PERF_DescentSegment(tracks[kLegs - 1], out, PERF_FORECAST_WIND, cruiseFt, 200, 280);
    float topOfDescent = kLegs * kLegNm - descentNm;
    for (int i = 0; i < kLegs; ++i) {
      float start = i * kLegNm;
      float end = start + kLegNm;
      float track = tracks[static_cast<size_t>(i)];
      float ground = PERF_GroundSpeed(450.0f, track, 270.0f, 40.0f);
      if (end <= topOfClimb) {
        total += PERF_ClimbToDistance(out, weightBand, tempBand, end, 0, ground);
      } else if (start >= topOfDescent) {
        total += static_cast<float>(
            PERF_DescentAltitudeForDistance(track, out, PERF_FORECAST_WIND, kLegs * kLegNm - end, 200, 280));
        total += PERF_DescentVerticalSpeed(cruiseFt, 280);
      } else {
        PERF_CruiseSegment(out, weightBand + 1, tempBand, end, start, cruiseFt,
                           280.0f * PERF_CostIndexFactor(50), track, 270.0f, 40.0f);
        total += out.FuelKg;
      }
      total += static_cast<float>(PERF_MachToCas(climb.Mach, cruiseFt));
    }
    total += static_cast<float>(PERF_ApproachSegment(out, 6.0f, 6.35f, 200));
    total += static_cast<float>(PERF_FinalReserveFuel(30.0f));
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_PlanPrediction60Legs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
