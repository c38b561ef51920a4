// Sound engine: loading all 121 sounds of the generated host folder at module start (the
// device, every file read, checked and decoded into its buffer). Target: under 50 ms.
#include <benchmark/benchmark.h>

#include "core/sound.h"
#include "platform/os/paths.h"

static void BM_SoundLoadAll(benchmark::State& state) {
  os::SetHostRoot(SKARN_HOST_ROOT);
  for (auto _ : state) {
    if (SND_LoadAll() != 1) {
      state.SkipWithError("the sound device could not be created");
      break;
    }
    state.PauseTiming();
    SND_FreeAll();
    state.ResumeTiming();
  }
  int loaded = 0;
  SND_LoadAll();
  for (const SoundSlot& slot : SND_Slots) loaded += slot.Buffer ? 1 : 0;
  SND_FreeAll();
  state.counters["sounds"] = loaded;
}
BENCHMARK(BM_SoundLoadAll)->Unit(benchmark::kMillisecond);

// Playing and polling one sound, what a module does every update.
static void BM_SoundPlayAndPoll(benchmark::State& state) {
  os::SetHostRoot(SKARN_HOST_ROOT);
  SND_LoadAll();
  for (auto _ : state) {
    SND_Play(48, 0);
    benchmark::DoNotOptimize(SND_IsPlaying(48));
    SND_Stop(48, 1);
  }
  SND_FreeAll();
}
BENCHMARK(BM_SoundPlayAndPoll);

BENCHMARK_MAIN();
