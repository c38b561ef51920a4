// The VOR receivers' identification on the synthetic world-size data set (tools/gen_world_navdata.py,
// written into the build tree on first use, over 250,000 records): finding the station a
// receiver hears by its ident and tuned frequency (goal: under 20 microseconds).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "fms/navdb.h"
#include "guidance/vor.h"
#include "world_data.h"

namespace {

// The world data set loaded into the database, once.
bool LoadWorld() {
  static bool ready = benchworld::PrepareWorld() && NAV_LoadDatabase() == 1;
  return ready;
}

// What the host's second receiver hears: the idents and frequencies of VOR/DMEs, VORs and DMEs
// drawn from the data set (three-letter idents are shared by several stations, so the frequency
// decides among them).
void BM_VorIdentification(benchmark::State& state) {
  if (!LoadWorld()) {
    state.SkipWithError("load failed");
    return;
  }
  struct Heard {
    std::u16string ident;
    uint32_t bcd;
  };
  std::vector<Heard> heard;
  std::mt19937 random(11);
  for (int tries = 0; heard.size() < 1024 && tries < 10000000; ++tries) {
    const NavRecord& record = NAV_Records[random() % static_cast<uint32_t>(NAV_RecordCount)];
    if (record.Type < NAV_TYPE_VORDME || record.Type > NAV_TYPE_DME) continue;
    const uint32_t bcd = VOR_FrequencyToBcd(record.Data[NAV_DATA_FREQUENCY]);
    if (bcd == 0) continue;
    size_t length = 0;
    while (length < 4 && record.Ident[length] != 0) ++length;
    heard.push_back({std::u16string(record.Ident, length), bcd});
  }
  if (heard.size() < 1024) {
    state.SkipWithError("too few stations");
    return;
  }
  size_t next = 0;
  int64_t found = 0;
  for (auto _ : state) {
    const Heard& h = heard[next++ & 1023];
    int32_t station = -1, dme = -1;
    found += VOR_FindStation(h.ident.c_str(), h.bcd, station, dme) >= 0 ? 1 : 0;
    benchmark::DoNotOptimize(station);
    benchmark::DoNotOptimize(dme);
  }
  state.counters["records"] = NAV_RecordCount;
  state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_VorIdentification)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
