// The panel link: one frame written and one peer frame decoded and checked (goal: both together
// under 1 microsecond), and a token refreshed on the seat without the controls, answered from the
// peer's shared state (goal: under 30 ns).
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "core/fs.h"
#include "core/ic.h"
#include "host/bench.h"

namespace {

// A busy frame: full queues, controls, position and 60 host values.
LinkFrame BusyFrame() {
  LinkFrame frame{};
  for (int i = 0; i < kLinkFrameEntries; ++i) {
    frame.commands[static_cast<size_t>(i)] = {1 + i, i % 7};
    frame.keyEvents[static_cast<size_t>(i)] = {65700 + i, i};
  }
  frame.commandCount = frame.keyEventCount = kLinkFrameEntries;
  frame.controlWords = {-1200, 300, 16384, 9000, -300};
  frame.efis = {3, 2, 1, 40, 120, 120};
  for (int i = 0; i < kSharedStateTokenCount; ++i) {
    const double value = 1000.0 + i;
    std::memcpy(frame.sharedState.data() + i * 8, &value, 8);
  }
  return frame;
}

void BM_EncodeAndCheckedDecode(benchmark::State& state) {
  const LinkFrame frame = BusyFrame();
  std::array<uint8_t, kLinkFrameBytes> bytes{};
  for (auto _ : state) {
    IC_EncodeFrame(frame, bytes.data());
    LinkFrame received;
    IC_DecodeFrame(bytes.data(), received);
    benchmark::DoNotOptimize(IC_CheckFrame(received));
    benchmark::DoNotOptimize(received);
  }
}
BENCHMARK(BM_EncodeAndCheckedDecode);

void BM_FollowerRefreshVar(benchmark::State& state) {
  auto bench = simhost::Bench::ColdAndDark();
  IC_State = IC_STATE_EXCHANGING;
  IC_NoControls = 1;
  std::array<uint8_t, kLinkFrameBytes> bytes{};
  IC_EncodeFrame(BusyFrame(), bytes.data());
  IC_ReceiveFrame(bytes.data());
  HostVarRecord* speed = FS_HostVar(61);
  for (auto _ : state) benchmark::DoNotOptimize(FS_RefreshVar(speed)->value);
  IC_State = 0;
}
BENCHMARK(BM_FollowerRefreshVar);

}  // namespace

BENCHMARK_MAIN();
