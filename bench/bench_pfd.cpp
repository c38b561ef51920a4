// Primary flight display figures: a PFD frame in which nothing changed (goal: under 2
// microseconds), a frame in which the attitude and the mode annunciator change (under 0.5 ms),
// a frame in which the attitude, the speed, the altitude and the vertical speed all change
// (under 0.5 ms),
// a full reset and redraw (under 1 ms), and the copy of the display-unit image onto a large
// 852 x 656 gauge, scaled bilinearly (under 0.8 ms). The PFD runs on a bench aligned at the gate
// and in level cruise, as the pilot sees it.
#include <benchmark/benchmark.h>

#include <memory>

#include "display/pfd.h"
#include "display/surface.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/isdu.h"
#include "guidance/srcsel.h"
#include "host/bench.h"

namespace {

// A bench whose PFD is set up and drawn in level cruise; null (and the benchmark skipped) when
// the module's fonts are not in the build's host folder.
std::unique_ptr<simhost::Bench> CruiseBench(benchmark::State& state) {
  simhost::BenchOptions options;
  options.masterParameters = "00000";
  auto bench = std::make_unique<simhost::Bench>(options);
  bench->withCalibrationFiles().withHostFonts().start();
  bench->batteryOn().groundPower().acCrossTiesOn().alignAtGate();
  bench->aircraft().onGround(false).altitudeFt(35000).ias(280).mach(0.78).tas(460).groundSpeed(460).heading(90);
  bench->runFrames(6);
  if (PFD_Graphics == nullptr || PFD_FontMedium == nullptr) {
    state.SkipWithError("the PFD is not set up or its font is missing; build the host folder first");
    return nullptr;
  }
  return bench;
}

void BM_PfdUnchangedFrame(benchmark::State& state) {
  auto bench = CruiseBench(state);
  if (!bench) return;
  PFD_Draw(nullptr);
  for (auto _ : state) PFD_Draw(nullptr);
}

// Each frame the aircraft rolls a tenth of a degree and an annunciator field changes.
void BM_PfdAttitudeAndFmaChanging(benchmark::State& state) {
  auto bench = CruiseBench(state);
  if (!bench) return;
  IrsRecord& irs = IRS_SideWords[static_cast<size_t>(SRCSEL_AttSource)];
  int32_t roll = 0;
  for (auto _ : state) {
    roll = roll >= 100 ? -100 : roll + 1;
    irs[IRS_BANK] = roll;
    AFCAS_SetFmaText(4, roll % 2 == 0 ? u"ALT" : u"ALT*");
    PFD_Draw(nullptr);
  }
}

// Each frame the aircraft rolls, speeds up, climbs and changes its climb rate a little, so that
// the attitude area, both tapes with the readout and the vertical-speed scale repaint.
void BM_PfdAllScalesChanging(benchmark::State& state) {
  auto bench = CruiseBench(state);
  if (!bench) return;
  IrsRecord& irs = IRS_SideWords[static_cast<size_t>(SRCSEL_AttSource)];
  AirDataRecord& air = ADS_AirData[static_cast<size_t>(SRCSEL_AdcSource)];
  int32_t step = 0;
  for (auto _ : state) {
    step = step >= 100 ? -100 : step + 1;
    irs[IRS_BANK] = step;
    air.Ias = 2800 + step;
    air.SpeedTrend = 10 * step;
    air.Altitude = 35000 + 7 * step;
    air.VerticalSpeed = 1200 + 10 * step;
    PFD_Draw(nullptr);
  }
}

void BM_PfdFullReset(benchmark::State& state) {
  auto bench = CruiseBench(state);
  if (!bench) return;
  for (auto _ : state) {
    PFD_Reset(1, nullptr);
    PFD_Draw(nullptr);
  }
}

void BM_CopyToLargeGauge(benchmark::State& state) {
  gfx::Bitmap image(426, 328);
  image.Clear(0xFF2E94E7);
  gfx::Bitmap device(852, 656);
  ElementHeader element{ELEMENT_TYPE_SURFACE, 0, 0, 0, 852, 656, 0, nullptr, 0, 0, nullptr, {}, &device, nullptr};
  ElementHeader* list = &element;
  GaugeHeader gauge{};
  gauge.elementList = &list;
  DisplayGaugeState display;
  display.redrawBit = 2;
  GFX_CreateSurface(display.surface, &gauge);
  int32_t mask = 0;
  for (auto _ : state) {
    mask = 2;
    GFX_CopyImage(display, &image, mask, false);
    benchmark::DoNotOptimize(device.Surface());
  }
}

}  // namespace

BENCHMARK(BM_PfdUnchangedFrame);
BENCHMARK(BM_PfdAttitudeAndFmaChanging)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PfdAllScalesChanging)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PfdFullReset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyToLargeGauge)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
