// The aircraft systems' frame: the sixteen system modules (hydraulics, brakes, gear, GPWS,
// lights, electrics, pressurisation, engines, warnings, anti-ice, bleed, APU, fuel, fire, calls,
// annunciators) as the host's frame reaches them through the MASTER gauge: every message each
// one gets in a frame (pre- and post-update, pre- and post-draw).
//
// The program is linked with the linker wrapping those sixteen callbacks (bench/system_callbacks.h),
// so that each call the MASTER forwards is timed where it happens, inside a real host frame,
// and the aircraft moves on exactly as it does on the host. A frame's time is the sum of those
// calls; the clock read around each call adds some 20 ns to each of them.
//
// BM_SystemsFrame, in cruise at FL350, during an engine start on the ground (engine 1, then
// engine 2, then the start again on a fresh bench) and in icing (descending through a cloud
// layer at -5 C with the wing and engine anti-ice on): median and p99 of the systems' frame
// (goals: under 20 and 50 microseconds), the whole module's frame for comparison, and per
// frame the key events sent, the named-variable writes and the heap allocations, of the whole
// frame and of the systems' calls. Goals in a steady cruise: no key event, at most 300 writes,
// no allocation. The radios tune the host's receivers by key events of their own (VOR 2 shares
// the host's second receiver with VOR 1 in a cycle of 38 updates, the ADF sends its frequencies
// again every 361), so that a few cruise frames carry some.
//
// BM_ScriptHour runs the sample pilot script (data/host/panel/pilot.script) for one hour of
// frames, 64,800 at 18 a second (goal: under 1.5 s), and counts the heap allocations after
// the install (goal: none). With BENCH_ALLOC_STACKS=N in the environment it keeps the call
// stack of each allocation the systems' calls make after the install and writes the N most
// frequent to the standard error when the hour is over (the kept stacks slow the hour); with
// BENCH_ALLOC_WHOLE=1 as well, it keeps those of the whole module's frames instead.
//
// The host answers the module's start-up check (key event 66241) as a simulator does; the stand-in
// host's standard key table leaves it unanswered, so that the module would send it on every
// frame. Both run on the MASTER gauge alone on the main panel window, with the empty windows the
// script opens, so that the frame draws no display: the displays have benchmarks of their own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "system_callbacks.h"
#include "host/bench.h"
#include "host/key_table.h"
#include "host/script.h"
#include "platform/gauge_api.h"
#include "systems/antiice.h"
#include "systems/bleed.h"
#include "systems/eng.h"

namespace {

using Clock = std::chrono::steady_clock;

// What the wrapped callbacks add up in the current frame.
struct SystemsTally {
  int64_t nanoseconds = 0;
  long allocations = 0;
  uint64_t keyEvents = 0;
  uint64_t namedWrites = 0;
};
SystemsTally gTally;
// Set while the call stacks of the systems' allocations are kept (BENCH_ALLOC_STACKS).
bool gRecordSystems = false;

}  // namespace

// Each call of a system module's callback, timed, with what it sends and allocates.
int32_t SystemsCall(SystemCallback callback, GaugeHeader* gauge, uint32_t message, uint32_t extra) {
  const simhost::Host* host = simhost::Host::Current();
  const uint64_t keysBefore = host->KeyEventsSent().Total();
  const uint64_t writesBefore = host->RecentNamedVarWrites().Total();
  const long allocationsBefore = benchalloc::AllocationsSoFar();
  const Clock::time_point start = Clock::now();
  if (gRecordSystems) benchalloc::StartRecording();
  const int32_t result = callback(gauge, message, extra);
  if (gRecordSystems) benchalloc::StopRecording();
  gTally.nanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
  gTally.allocations += benchalloc::AllocationsSoFar() - allocationsBefore;
  gTally.keyEvents += host->KeyEventsSent().Total() - keysBefore;
  gTally.namedWrites += host->RecentNamedVarWrites().Total() - writesBefore;
  return result;
}

namespace {

// The MASTER gauge alone on the main panel window, and the empty windows the pilot script opens
// (the ISDU's keypad answers while 5021 is shown).
constexpr const char* kMasterPanel =
    "[Window00]\nident=5000\nvisible=1\ngauge00=VEK_Skarn!MASTER, 0, 0, 1, 1, 00100\n"
    "[Window01]\nident=5001\nvisible=0\n"
    "[Window02]\nident=5021\nvisible=0\n"
    "[Window03]\nident=5050\nvisible=0\n";

simhost::BenchOptions MasterPanel() {
  simhost::BenchOptions options;
  options.panelText = kMasterPanel;
  return options;
}

// The host answers the module's start-up check, as a running simulator does, so that the
// module's frame sends no key event for it.
void AnswerStartupCheck(simhost::Host& host) { host.Keys().Set(simhost::kKeyStartupCheck, simhost::StartupCheckAnswered()); }

constexpr int kLeftClick = 1;
constexpr int kLeftRelease = 5;
constexpr int kGroundAir = 262;
constexpr int kStartArm = 140;
constexpr int kStarter1 = 136;
constexpr int kStarter2 = 137;
constexpr int kWingAntiIce = 123;
constexpr int kEngine1AntiIce = 142;
constexpr int kEngine2AntiIce = 122;
constexpr int kIsduWindow = 5021;

// Frames a case runs before it is timed, and frames timed.
constexpr int kSettleFrames = 400;
constexpr int64_t kTimedFrames = 20000;

// A ready state of one case; Next gets it ready again when the state it times is over (the
// engine start done).
class Scenario {
 public:
  virtual ~Scenario() = default;
  virtual std::unique_ptr<simhost::Bench> Make() const = 0;
  virtual bool Over() const { return false; }
  // Why the state reached is not the one this case times, or null.
  virtual const char* Fault() const { return nullptr; }
};

class Cruise : public Scenario {
 public:
  std::unique_ptr<simhost::Bench> Make() const override {
    auto bench = simhost::Bench::Cruise(MasterPanel());
    AnswerStartupCheck(bench->host());
    bench->host().HideWindow(kIsduWindow);
    return bench;
  }
};

// Engine 1 started from the ground air cart, then engine 2; over when neither starter runs.
class EngineStart : public Scenario {
 public:
  std::unique_ptr<simhost::Bench> Make() const override {
    auto bench = simhost::Bench::AlignedOnGround(MasterPanel());
    AnswerStartupCheck(bench->host());
    bench->host().HideWindow(kIsduWindow);
    bench->aircraft().parkingBrake(true);
    // The switches are the module's, which a fresh bench starts again with what it had.
    if (BLEED_ExtAir == 0) bench->clickCommand(kGroundAir, kLeftClick);
    if (ENG_StartArm == 0) bench->clickCommand(kStartArm, kLeftClick);
    bench->clickCommand(kStarter1, kLeftClick).clickCommand(kStarter1, kLeftRelease);
    return bench;
  }
  bool Over() const override {
    if (ENG_StartRequest[0] != 0 || ENG_StarterEngaged[0] != 0 || ENG_StartRequest[1] != 0 ||
        ENG_StarterEngaged[1] != 0) {
      return false;
    }
    return startedSecond_;
  }
  // Called on every frame: presses the second starter once the first start is through.
  void Step(simhost::Bench& bench) {
    if (!startedSecond_ && ENG_StartRequest[0] == 0 && ENG_StarterEngaged[0] == 0) {
      bench.clickCommand(kStarter2, kLeftClick).clickCommand(kStarter2, kLeftRelease);
      startedSecond_ = true;
    }
  }
  void Reset() { startedSecond_ = false; }

 private:
  bool startedSecond_ = false;
};

// Descending at 2500 m inside a layer at TAT -5 C, the wing and both engines' anti-ice on.
class Icing : public Scenario {
 public:
  std::unique_ptr<simhost::Bench> Make() const override {
    auto bench = simhost::Bench::Cruise(MasterPanel());
    AnswerStartupCheck(bench->host());
    bench->host().HideWindow(kIsduWindow);
    bench->aircraft().altitudeFt(8200).verticalSpeedFpm(-1000).ias(250).totalTempC(-5).staticTempC(-9);
    bench->aircraft().cloudLayers({{3000, 2000, 0}});
    if (ANTIICE_WingSwitch == 0) bench->clickCommand(kWingAntiIce, kLeftClick);
    if (ANTIICE_EngineSwitch[0] == 0) bench->clickCommand(kEngine1AntiIce, kLeftClick);
    if (ANTIICE_EngineSwitch[1] == 0) bench->clickCommand(kEngine2AntiIce, kLeftClick);
    return bench;
  }
  const char* Fault() const override {
    if (ANTIICE_WingIce == 0) return "no ice on the wing";  // the scan's flag is cleared at each read
    if (ANTIICE_WingSwitch == 0 || ANTIICE_EngineSwitch[0] == 0 || ANTIICE_EngineSwitch[1] == 0) return "anti-ice off";
    return nullptr;
  }
};

// Per-frame figures of a case.
struct FrameFigures {
  std::vector<double> systemsNs;
  std::vector<double> frameNs;
  uint64_t keyEvents = 0;
  uint64_t namedWrites = 0;
  SystemsTally systems;
  long allocations = 0;
};

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0.0;
  const size_t index = std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
  return values[index];
}

// One host frame; adds its figures.
void TimedFrame(simhost::Host& host, FrameFigures& figures) {
  const uint64_t keysBefore = host.KeyEventsSent().Total();
  const uint64_t writesBefore = host.RecentNamedVarWrites().Total();
  const long allocationsBefore = benchalloc::AllocationsSoFar();
  gTally = {};
  const Clock::time_point start = Clock::now();
  host.RunFrame();
  const Clock::time_point end = Clock::now();
  figures.allocations += benchalloc::AllocationsSoFar() - allocationsBefore;
  figures.systemsNs.push_back(static_cast<double>(gTally.nanoseconds));
  figures.frameNs.push_back(static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()));
  figures.systems.allocations += gTally.allocations;
  figures.systems.keyEvents += gTally.keyEvents;
  figures.systems.namedWrites += gTally.namedWrites;
  figures.keyEvents += host.KeyEventsSent().Total() - keysBefore;
  figures.namedWrites += host.RecentNamedVarWrites().Total() - writesBefore;
}

void Report(benchmark::State& state, const FrameFigures& figures) {
  const double frames = static_cast<double>(figures.systemsNs.size());
  state.counters["median_us"] = Percentile(figures.systemsNs, 0.5) / 1000.0;
  state.counters["p99_us"] = Percentile(figures.systemsNs, 0.99) / 1000.0;
  state.counters["frame_median_us"] = Percentile(figures.frameNs, 0.5) / 1000.0;
  state.counters["key_events_per_frame"] = static_cast<double>(figures.keyEvents) / frames;
  state.counters["var_writes_per_frame"] = static_cast<double>(figures.namedWrites) / frames;
  state.counters["systems_allocs_per_frame"] = static_cast<double>(figures.systems.allocations) / frames;
  state.counters["systems_key_events_per_frame"] = static_cast<double>(figures.systems.keyEvents) / frames;
  state.counters["systems_var_writes_per_frame"] = static_cast<double>(figures.systems.namedWrites) / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(figures.allocations) / frames;
}

void RunSteady(benchmark::State& state, const Scenario& scenario) {
  std::unique_ptr<simhost::Bench> bench = scenario.Make();
  bench->runFrames(kSettleFrames);
  if (const char* fault = scenario.Fault()) {
    state.SkipWithError(fault);
    return;
  }
  FrameFigures figures;
  figures.systemsNs.reserve(static_cast<size_t>(kTimedFrames));
  figures.frameNs.reserve(static_cast<size_t>(kTimedFrames));
  for (auto _ : state) {
    TimedFrame(bench->host(), figures);
    state.SetIterationTime(static_cast<double>(gTally.nanoseconds) * 1e-9);
  }
  Report(state, figures);
}

void BM_SystemsFrameCruise(benchmark::State& state) { RunSteady(state, Cruise()); }
BENCHMARK(BM_SystemsFrameCruise)->UseManualTime()->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);

void BM_SystemsFrameIcing(benchmark::State& state) { RunSteady(state, Icing()); }
BENCHMARK(BM_SystemsFrameIcing)->UseManualTime()->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);

// The start's frames only: each start on a fresh bench, made between the timed frames.
void BM_SystemsFrameEngineStart(benchmark::State& state) {
  EngineStart scenario;
  std::unique_ptr<simhost::Bench> bench = scenario.Make();
  FrameFigures figures;
  figures.systemsNs.reserve(static_cast<size_t>(kTimedFrames));
  figures.frameNs.reserve(static_cast<size_t>(kTimedFrames));
  int starts = 1;
  for (auto _ : state) {
    if (scenario.Over()) {
      bench.reset();
      scenario.Reset();
      bench = scenario.Make();
      ++starts;
    }
    scenario.Step(*bench);
    TimedFrame(bench->host(), figures);
    state.SetIterationTime(static_cast<double>(gTally.nanoseconds) * 1e-9);
  }
  Report(state, figures);
  state.counters["starts"] = starts;
}
BENCHMARK(BM_SystemsFrameEngineStart)->UseManualTime()->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// One hour of the pilot script
// ---------------------------------------------------------------------------------------------

constexpr int64_t kHourFrames = 64800;

void BM_ScriptHour(benchmark::State& state) {
  std::vector<simhost::ScriptAction> actions;
  std::string error;
  if (!simhost::ReadScript(SKARN_SOURCE_DIR "/data/host/panel/pilot.script", actions, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The script's actions after its first frame, counted from the second.
  std::vector<simhost::ScriptAction> afterInstall;
  for (simhost::ScriptAction action : actions) {
    if (action.frame <= 1) continue;
    --action.frame;
    afterInstall.push_back(action);
  }
  // The host folder with the navigation data and company routes the script loads, copied so
  // that the run writes nothing into the build's.
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "bench_systems_hour";
  std::filesystem::remove_all(root);
  std::filesystem::copy(SKARN_HOST_ROOT, root, std::filesystem::copy_options::recursive);
  const char* stacksWanted = std::getenv("BENCH_ALLOC_STACKS");
  const int stacksShown = stacksWanted ? std::atoi(stacksWanted) : 0;
  const char* wholeWanted = std::getenv("BENCH_ALLOC_WHOLE");
  const bool recordWhole = stacksShown > 0 && wholeWanted != nullptr && std::atoi(wholeWanted) == 1;
  for (auto _ : state) {
    simhost::BenchOptions options = MasterPanel();
    options.root = root;
    simhost::Bench bench(options);
    bench.withCalibrationFiles().start();
    simhost::Host& host = bench.host();
    AnswerStartupCheck(host);
    gTally = {};
    const Clock::time_point start = Clock::now();
    simhost::RunScripted(host, actions, 1);  // the install
    const long allocationsBefore = benchalloc::AllocationsSoFar();
    const long systemsAllocationsBefore = gTally.allocations;
    gRecordSystems = stacksShown > 0 && !recordWhole;
    if (recordWhole) benchalloc::StartRecording();
    simhost::RunScripted(host, afterInstall, kHourFrames - 1);
    benchalloc::StopRecording();
    gRecordSystems = false;
    const Clock::time_point end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    state.counters["allocs_after_install"] = static_cast<double>(benchalloc::AllocationsSoFar() - allocationsBefore);
    state.counters["systems_allocs_after_install"] = static_cast<double>(gTally.allocations - systemsAllocationsBefore);
    state.counters["systems_s"] = static_cast<double>(gTally.nanoseconds) * 1e-9;
    state.counters["frames"] = static_cast<double>(host.FrameCount());
    state.counters["key_events"] = static_cast<double>(host.KeyEventsSent().Total());
  }
  std::filesystem::remove_all(root);
  if (stacksShown > 0) benchalloc::PrintStacks(stderr, stacksShown);
}
BENCHMARK(BM_ScriptHour)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
