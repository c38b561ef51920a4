// The host interface: refreshing every token record, and one exchange step's command poll
// with no command waiting.
#include <benchmark/benchmark.h>

#include "core/fs.h"
#include "core/xmlif.h"
#include "host/bench.h"

namespace {

void BM_RefreshWholeTokenTable(benchmark::State& state) {
  auto bench = simhost::Bench::ColdAndDark();
  for (auto _ : state) {
    for (HostVarRecord& record : FS_HostVarTable) FS_RefreshVar(&record);
    benchmark::DoNotOptimize(FS_HostVarTable[0].value);
  }
}
BENCHMARK(BM_RefreshWholeTokenTable);

void BM_XmlifPollWithoutCommand(benchmark::State& state) {
  auto bench = simhost::Bench::ColdAndDark();
  for (auto _ : state) XMLIF_Poll();
}
BENCHMARK(BM_XmlifPollWithoutCommand);

}  // namespace

BENCHMARK_MAIN();
