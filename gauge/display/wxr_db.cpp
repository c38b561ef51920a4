/*
 * The weather radar's database: stations, the latitude-band index, the cell grid, terrain records
 * and eight cloud tiles, read once at module start from "Meridane\DB\FP_WXR\" and freed at stop.
 * The two large files, cells and terrain records, are mapped rather than copied and looked up
 * in place.
 * All values are little-endian, without headers:
 *
 *   Vesk_DB0.dat     stations {i32 latitude, i32 longitude} in micro-degrees, by latitude
 *   Vesk_DB2.dat     3598 bands {i32 first cell, i32 column width (micro-degrees), i32 columns}
 *   Vesk_DB5.dat     cells {u16 station, u16 terrain low, u8 terrain high}; terrain 0 is water
 *   Vesk_DB4.dat     terrain records of 22 bytes: 4 base heights, 36 four-bit reductions
 *   Vesk_DB3_1..8    cloud tiles of 160 x 160 bytes
 *
 * Every number the sweep and the scan later use as an index is checked here, so that a lookup
 * never leaves its table: stations lie on the globe and by latitude, every band has columns of
 * a width that covers the whole circle and lie inside the cell file, every cell names a station
 * and a terrain record that exist. A file that fails a check refuses the whole database with one
 * log line naming the file and the fault; the radar then stays dark.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "display/wxr.h"
#include "platform/os/paths.h"

namespace {

constexpr char kStationFile[] = "Meridane\\DB\\FP_WXR\\Vesk_DB0.dat";
constexpr char kBandFile[] = "Meridane\\DB\\FP_WXR\\Vesk_DB2.dat";
constexpr char kCellFile[] = "Meridane\\DB\\FP_WXR\\Vesk_DB5.dat";
constexpr char kTerrainFile[] = "Meridane\\DB\\FP_WXR\\Vesk_DB4.dat";
constexpr char kTileFilePattern[] = "Meridane\\DB\\FP_WXR\\Vesk_DB3_%d.dat";
constexpr size_t kBandFileBytes = static_cast<size_t>(kWxrBandCount) * kWxrBandRecordBytes;  // 43176
// The largest cell and terrain files mapped.
constexpr size_t kMaxGridFileBytes = size_t{1} << 30;
constexpr int32_t kFullCircleMicroDeg = 360000000;
constexpr int32_t kHalfCircleMicroDeg = 180000000;
constexpr int32_t kQuarterCircleMicroDeg = 90000000;
// 2 pi as the table is computed with.
constexpr double kSineTableTurn = 6.283058;

int32_t ReadI32(const char* bytes) {
  uint32_t value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return static_cast<int32_t>(value);
}

uint16_t ReadU16(const char* bytes) {
  uint16_t value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// The reader's outcome for a file that is missing or cannot be read or mapped.
int Outcome(const char* hostPath, os::ReadStatus status) {
  if (status == os::ReadStatus::Ok) return kWxrReadOk;
  // A build without the database is a radar without a picture, not a fault.
  if (status == os::ReadStatus::Missing) return kWxrReadMissing;
  LOG_Printf("WXR: %s %s", hostPath, os::ReadStatusText(status));
  return status == os::ReadStatus::TooLarge ? kWxrReadNoMemory : kWxrReadCorrupt;
}

// Reads a whole small file.
int ReadFile(const char* hostPath, std::string& bytes, size_t maxBytes) {
  return Outcome(hostPath, os::ReadWholeFile(os::HostPath(hostPath), bytes, maxBytes));
}

// Maps one of the two large grid files, which are looked up in place.
int MapFile(const char* hostPath, os::FileImage& image) {
  return Outcome(hostPath, os::MapWholeFile(os::HostPath(hostPath), image, kMaxGridFileBytes));
}

int Refuse(const char* hostPath, const char* fault, long long where) {
  LOG_Printf("WXR: %s refused: %s (record %lld)", hostPath, fault, where);
  return kWxrReadCorrupt;
}

int ReadStations() {
  std::string bytes;
  if (int outcome = ReadFile(kStationFile, bytes, static_cast<size_t>(kWxrMaxStations) * kWxrStationRecordBytes + 7);
      outcome != kWxrReadOk) {
    return outcome;
  }
  const size_t count = bytes.size() / kWxrStationRecordBytes;
  if (count == 0) return Refuse(kStationFile, "no station", 0);
  WXR_Stations.assign(count, WxrStationSlot{});
  int32_t previousLatitude = -kQuarterCircleMicroDeg;
  for (size_t i = 0; i < count; ++i) {
    WxrStationSlot& slot = WXR_Stations[i];
    slot.latitude = ReadI32(bytes.data() + i * kWxrStationRecordBytes);
    slot.longitude = ReadI32(bytes.data() + i * kWxrStationRecordBytes + 4);
    if (slot.latitude < -kQuarterCircleMicroDeg || slot.latitude > kQuarterCircleMicroDeg ||
        slot.longitude < -kHalfCircleMicroDeg || slot.longitude > kHalfCircleMicroDeg) {
      return Refuse(kStationFile, "position off the globe", static_cast<long long>(i));
    }
    if (slot.latitude < previousLatitude) return Refuse(kStationFile, "not sorted by latitude", static_cast<long long>(i));
    previousLatitude = slot.latitude;
  }
  return kWxrReadOk;
}

int ReadBands() {
  std::string bytes;
  if (int outcome = ReadFile(kBandFile, bytes, kBandFileBytes * 2); outcome != kWxrReadOk) return outcome;
  if (bytes.size() < kBandFileBytes) return Refuse(kBandFile, "short file", static_cast<long long>(bytes.size() / kWxrBandRecordBytes));
  WXR_Bands.assign(kWxrBandCount, WxrBand{});
  for (int32_t k = 0; k < kWxrBandCount; ++k) {
    const char* record = bytes.data() + static_cast<size_t>(k) * kWxrBandRecordBytes;
    WXR_Bands[k] = {ReadI32(record), ReadI32(record + 4), ReadI32(record + 8)};
  }
  return kWxrReadOk;
}

// Bands must cover the whole circle with columns that lie inside the cell file.
int CheckBands() {
  const int64_t cellCount = static_cast<int64_t>(WXR_Cells.size() / kWxrCellBytes);
  for (int32_t k = 0; k < kWxrBandCount; ++k) {
    const WxrBand& band = WXR_Bands[k];
    if (band.columnWidth <= 0 || band.columnCount <= 0) return Refuse(kBandFile, "no columns", k);
    if (static_cast<int64_t>(band.columnWidth) * band.columnCount < kFullCircleMicroDeg) {
      return Refuse(kBandFile, "columns short of the full circle", k);
    }
    if (band.firstCell < 0 || band.firstCell + static_cast<int64_t>(band.columnCount) > cellCount) {
      return Refuse(kBandFile, "columns past the cell file", k);
    }
  }
  return kWxrReadOk;
}

// The station and terrain record of the cell at `cell`.
WxrCell CellFields(const char* cell) {
  return {ReadU16(cell), ReadU16(cell + 2) + static_cast<uint32_t>(static_cast<uint8_t>(cell[4])) * 65536u};
}

// Every cell names a station and a terrain record that exist (a terrain number below the
// record count, or 0 for water). The file is first reduced to its largest station and terrain
// numbers, two cells (ten bytes) at a time; only a file that fails is searched for the first
// cell at fault, for the log line.
int CheckCells() {
  const size_t cellCount = WXR_Cells.size() / kWxrCellBytes;
  const uint32_t stationCount = static_cast<uint32_t>(WXR_Stations.size());
  const uint32_t terrainCount = static_cast<uint32_t>(WXR_TerrainRecords.size() / kWxrTerrainRecordBytes);
  const uint32_t terrainLimit = std::max<uint32_t>(terrainCount, 1);
  const char* cells = WXR_Cells.data();
  uint32_t highestStation = 0, highestTerrain = 0;
  size_t i = 0;
  for (; i + 2 <= cellCount; i += 2) {
    // Bytes 0 to 7: the first cell and the second's station; bytes 7 to 9: the second's terrain.
    uint64_t head = 0;
    uint32_t tail = 0;
    std::memcpy(&head, cells + i * kWxrCellBytes, sizeof head);
    std::memcpy(&tail, cells + i * kWxrCellBytes + 6, sizeof tail);
    highestStation = std::max({highestStation, static_cast<uint32_t>(head & 0xFFFFu), static_cast<uint32_t>(head >> 40) & 0xFFFFu});
    highestTerrain = std::max({highestTerrain, static_cast<uint32_t>(head >> 16) & 0xFFFFFFu, tail >> 8});
  }
  if (i < cellCount) {
    const WxrCell last = CellFields(cells + i * kWxrCellBytes);
    highestStation = std::max<uint32_t>(highestStation, last.station);
    highestTerrain = std::max(highestTerrain, last.terrain);
  }
  if (highestStation < stationCount && highestTerrain < terrainLimit) return kWxrReadOk;

  for (i = 0; i < cellCount; ++i) {
    const WxrCell cell = CellFields(cells + i * kWxrCellBytes);
    if (cell.station >= stationCount) return Refuse(kCellFile, "station number past the station file", static_cast<long long>(i));
    if (cell.terrain >= terrainLimit) return Refuse(kCellFile, "terrain number past the terrain file", static_cast<long long>(i));
  }
  return kWxrReadOk;
}

int ReadTiles() {
  for (int t = 0; t < kWxrTileCount; ++t) {
    char path[64];
    std::snprintf(path, sizeof path, kTileFilePattern, t + 1);
    std::string bytes;
    if (int outcome = ReadFile(path, bytes, kWxrTileBytes * 2); outcome != kWxrReadOk) return outcome;
    if (bytes.size() < static_cast<size_t>(kWxrTileBytes)) return Refuse(path, "short file", static_cast<long long>(bytes.size()));
    std::memcpy(WXR_CloudTiles[t].data(), bytes.data(), kWxrTileBytes);
  }
  return kWxrReadOk;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Load and free
// ---------------------------------------------------------------------------------------------

// Reads the files in their order, stopping at the first failure; the checks that tie the
// files together run once all are read.
int WXR_ReadDatabaseFiles() {
  if (int outcome = ReadStations(); outcome != kWxrReadOk) return outcome;
  if (int outcome = ReadBands(); outcome != kWxrReadOk) return outcome;
  if (int outcome = MapFile(kCellFile, WXR_Cells); outcome != kWxrReadOk) return outcome;
  if (int outcome = MapFile(kTerrainFile, WXR_TerrainRecords); outcome != kWxrReadOk) return outcome;
  if (int outcome = ReadTiles(); outcome != kWxrReadOk) return outcome;
  if (int outcome = CheckBands(); outcome != kWxrReadOk) return outcome;
  return CheckCells();
}

int WXR_LoadDatabase() {
  for (int i = 0; i <= 90; ++i) WXR_SineTable[i] = static_cast<float>(std::sin(i * kSineTableTurn / 360.0));
  WXR_FreeDatabase();
  if (WXR_ReadDatabaseFiles() != kWxrReadOk) {
    WXR_FreeDatabase();
    return 0;
  }
  WXR_DatabaseFailed = 0;
  return 1;
}

void WXR_FreeDatabase() {
  WXR_DatabaseFailed = 1;
  std::vector<WxrStationSlot>().swap(WXR_Stations);
  std::vector<WxrBand>().swap(WXR_Bands);
  WXR_Cells.clear();
  WXR_TerrainRecords.clear();
}

// ---------------------------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------------------------

float WXR_Sine(int32_t degrees) {
  int32_t a = degrees % 360;
  if (a < 0) a += 360;
  if (a <= 90) return WXR_SineTable[a];
  if (a <= 180) return WXR_SineTable[180 - a];
  if (a <= 270) return -WXR_SineTable[a - 180];
  return -WXR_SineTable[360 - a];
}

int32_t WXR_BandOf(int32_t latitude) { return latitude / kWxrBandHeightMicroDeg + kWxrEquatorBand; }

int32_t WXR_ClampedBand(int32_t latitude) { return std::clamp(WXR_BandOf(latitude), 0, kWxrBandCount - 1); }

int32_t WXR_ColumnOf(int32_t band, int32_t longitude) {
  const WxrBand& b = WXR_Bands[std::clamp(band, 0, kWxrBandCount - 1)];
  return static_cast<int32_t>((static_cast<int64_t>(longitude) + kHalfCircleMicroDeg) / b.columnWidth);
}

WxrCell WXR_CellAt(int32_t band, int64_t column) {
  if (WXR_Bands.empty()) return {0, 0};
  const WxrBand& b = WXR_Bands[std::clamp(band, 0, kWxrBandCount - 1)];
  int64_t wrapped = column % b.columnCount;
  if (wrapped < 0) wrapped += b.columnCount;
  return CellFields(WXR_Cells.data() + (static_cast<size_t>(b.firstCell) + static_cast<size_t>(wrapped)) * kWxrCellBytes);
}

int32_t WXR_TerrainHeight(uint32_t record, int sx, int sy) {
  const size_t count = WXR_TerrainRecords.size() / kWxrTerrainRecordBytes;
  if (record == 0 || record >= count) return 0;
  sx = std::clamp(sx, 0, kWxrSubCells - 1);
  sy = std::clamp(sy, 0, kWxrSubCells - 1);
  const auto* bytes = reinterpret_cast<const uint8_t*>(WXR_TerrainRecords.data()) + record * kWxrTerrainRecordBytes;
  const int s = sx + kWxrSubCells * sy;
  const uint8_t packed = bytes[4 + s / 2];
  const int reduction = (s % 2 == 0) ? (packed & 0x0F) : (packed >> 4);
  const int quarter = (sx >= 3 ? 1 : 0) + (sy >= 3 ? 2 : 0);
  return static_cast<int32_t>(bytes[quarter]) - reduction;
}
