// Helpers of the weather-radar tests: a bench with the generated radar database, files of it
// rewritten, and the radar switched on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display/wxr.h"
#include "host/bench.h"

namespace wxrtest {

inline std::filesystem::path DatabaseFolder(const simhost::Bench& bench) {
  return bench.root() / "Meridane" / "DB" / "FP_WXR";
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void PutI32(std::string& bytes, size_t at, int32_t value) { std::memcpy(bytes.data() + at, &value, 4); }
inline int32_t GetI32(const std::string& bytes, size_t at) {
  int32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// A bench whose host folder holds the generated database (not started).
inline std::unique_ptr<simhost::Bench> BenchWithDatabase() {
  auto bench = std::make_unique<simhost::Bench>();
  bench->withCalibrationFiles().withWeatherDatabase();
  return bench;
}

// Rewrites the station file with `stations` (micro-degrees, sorted by the caller) padded with
// stations at the south pole so that the generated cells' station numbers stay valid.
inline void WriteStations(simhost::Bench& bench, std::vector<std::pair<int32_t, int32_t>> stations) {
  const std::filesystem::path file = DatabaseFolder(bench) / "Vesk_DB0.dat";
  const size_t generated = std::filesystem::file_size(file) / 8;
  std::vector<std::pair<int32_t, int32_t>> all;
  for (size_t i = stations.size(); i < generated; ++i) all.emplace_back(-90000000, 0);
  all.insert(all.end(), stations.begin(), stations.end());
  std::string bytes(all.size() * 8, '\0');
  for (size_t i = 0; i < all.size(); ++i) {
    PutI32(bytes, i * 8, all[i].first);
    PutI32(bytes, i * 8 + 4, all[i].second);
  }
  WriteBytes(file, bytes);
}

// A powered bench with the database, AC on line and the radar display at `brightness`.
inline std::unique_ptr<simhost::Bench> RadarOn(int32_t brightness = 100) {
  auto bench = BenchWithDatabase();
  bench->start();
  bench->batteryOn().groundPower().acCrossTiesOn();
  WXR_SetBrightness(brightness);
  return bench;
}

}  // namespace wxrtest
