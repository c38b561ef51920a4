// One whole frame of the module spine on the sample panel, as the host runs it: every installed
// gauge updated (the MASTER update and its 35 forwards in pre- and post- form, the exchange step,
// which runs on every update while no window is drawn), no draws.
//
// Each iteration times a batch of host frames, then the same calls made straight to the gauges
// without the host (pre-update message, update routine, post-update message, in the same
// order). The time per frame is the host's frame; the counters split it into the module's part
// (module_ns) and the host's own bookkeeping (host_ns, the difference: the frame's loop, the
// window and key-event steps, the counts). Targets: the frame under 2 microseconds, host_ns
// under a quarter of it.
//
// BM_HollowFrame runs the same panel on the hollow module, whose gauges do nothing: its frame is
// the host's bookkeeping plus the least a module can cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "host/bench.h"
#include "host/hollow_module.h"
#include "host/panel_config.h"

namespace {

// The windows whose gauges install on the sample panel: the main window, the virtual cockpit
// and the pedestal the start-up pop-ups bring up.
const std::vector<int32_t> kInstalledWindows = {5000, 5001, 5100};
constexpr int kBatchFrames = 64;

// Installs the gauges of those windows (a module started again in the same process does not
// bring the pedestal up itself), then hides every window and runs the frames that tell their
// gauges, so that frames draw nothing.
void InstallThenHideAll(simhost::Host& host) {
  for (int32_t window : kInstalledWindows) host.ShowWindow(window);
  host.RunFrames(1);
  for (const simhost::PanelWindow& window : host.Windows()) host.HideWindow(window.id);
  host.RunFrames(2);
}

// The installed gauges in panel order.
std::vector<GaugeHeader*> InstalledGauges(const simhost::Host& host) {
  std::vector<GaugeHeader*> gauges;
  for (const simhost::PanelWindow& window : host.Windows()) {
    for (const simhost::PlacedGauge& gauge : window.gauges) {
      if (gauge.installed) gauges.push_back(gauge.header);
    }
  }
  return gauges;
}

// The update of every gauge, called straight.
void UpdateStraight(const std::vector<GaugeHeader*>& gauges) {
  for (GaugeHeader* gauge : gauges) {
    if (gauge->callback != nullptr) gauge->callback(gauge, PANEL_SERVICE_PRE_UPDATE, 0);
    gauge->updateRoutine(gauge);
    if (gauge->callback != nullptr) gauge->callback(gauge, PANEL_SERVICE_POST_UPDATE, 0);
  }
}

// Times host frames against the same updates called straight; see the top of this file.
void TimeFrames(benchmark::State& state, simhost::Host& host) {
  using Clock = std::chrono::steady_clock;
  const std::vector<GaugeHeader*> gauges = InstalledGauges(host);
  double hostSeconds = 0.0, straightSeconds = 0.0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kBatchFrames; ++i) host.RunFrame();
    Clock::time_point hosted = Clock::now();
    for (int i = 0; i < kBatchFrames; ++i) UpdateStraight(gauges);
    Clock::time_point straight = Clock::now();
    double frame = std::chrono::duration<double>(hosted - start).count() / kBatchFrames;
    hostSeconds += frame;
    straightSeconds += std::chrono::duration<double>(straight - hosted).count() / kBatchFrames;
    state.SetIterationTime(frame);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["module_ns"] = straightSeconds / iterations * 1e9;
  state.counters["host_ns"] = (hostSeconds - straightSeconds) / iterations * 1e9;
  state.counters["gauges"] = static_cast<double>(gauges.size());
}

void BM_SpineFrame(benchmark::State& state) {
  auto bench = simhost::Bench::Powered();
  InstallThenHideAll(bench->host());
  TimeFrames(state, bench->host());
}
BENCHMARK(BM_SpineFrame)->UseManualTime();

void BM_HollowFrame(benchmark::State& state) {
  simhost::Host host;
  host.AttachModule(simhost::hollow::ImportTable(), simhost::hollow::Linkage(), "VEK_Skarn");
  std::string error;
  if (!host.LoadPanel(SKARN_SOURCE_DIR "/data/host/panel/panel.cfg", error) || !host.Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  InstallThenHideAll(host);
  TimeFrames(state, host);
  host.Stop();
}
BENCHMARK(BM_HollowFrame)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
