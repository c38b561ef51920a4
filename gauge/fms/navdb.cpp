/*
 * The navigation database.
 *
 * Every place the flight management system can name lives in one array, NAV_Records, and is
 * named everywhere else by its index: the flight-plan legs, the CDU pages and the navigation
 * display all hold such indices. The array is loaded once at module start (NAV_LoadDatabase,
 * called from the module start) and freed at module stop (NAV_FreeDatabase):
 *
 *   0 .. N-1        the database (airports, navaids, waypoints), sorted by latitude
 *   N    .. N+31    pseudo-waypoint slots of the FMS driver and the flight-plan code
 *   N+32 .. N+63    user waypoints ("Meridane\Varkel\userwpt.txt")
 *   N+64 .. N+95    user navaids ("Meridane\Varkel\UserNavAid.txt")
 *   N+96 .. N+127   runway-point ring, filled by NAV_FindIdent
 *   N+128 ..        procedure legs, up to NAV_RecordCapacity
 *
 * Beside it: the runways (NAV_Runways), the airways (NAV_Airways with their fix table), the ident
 * index with its first-character ranges, the latitude bands read by the nearby-airport scan, the
 * magnetic-variation grid and the database identification shown on the CDU status page.
 *
 * Every table is allocated once before reading, sized from the most lines each file can hand
 * out (a line holds at most one record or runway, so no valid line of a file with short lines is
 * lost) and capped by the limits in navdb.h; a reader never writes past its table and logs what
 * it refused. A file larger than its reader takes, or a folder or pipe in its place, is refused
 * whole with a log line. A missing user file is an empty list. The spare blocks are prepared
 * before the first record is read, so a load that stops part way leaves empty user slots behind
 * what it read. From the end of the load on, only the spare blocks change, and the InPlan mark of
 * the records the plans use.
 *
 * Searches by ident are a binary search in the ident index among the idents that begin with the
 * same two units, inside the first-character range of the ident; nearest searches rank the hits
 * by a coarse metric in tenths of a degree, the longitude difference taken the short way round.
 * Airways are kept in name order for the same kind of first-character ranges.
 */
#include "fms/navdb.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/log.h"
#include "core/units.h"
#include "platform/os/paths.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

NavRecord* NAV_Records = nullptr;
int32_t NAV_RecordCount = 0;
int32_t NAV_RecordCapacity = 0;
int32_t* NAV_IdentIndex = nullptr;
int32_t NavFirstCharIndex[37] = {};
int32_t NavLatBandIndex[19] = {};

RunwayRecord* NAV_Runways = nullptr;
int32_t NAV_RunwayCount = 0;
int32_t NAV_RunwayCapacity = 0;

AirwayRecord* NAV_Airways = nullptr;
int32_t NAV_AirwayCount = 0;
int32_t NAV_AirwayMaxSegments = 0;
int32_t AirwayFirstCharIndex[37] = {};

float MagVarGrid[181][360] = {};
NavDatabaseIdent NAV_DatabaseIdent = {};

int32_t NAV_UserWaypointCount = 0;
int32_t NAV_UserNavaidCount = 0;
int32_t NAV_RunwayPointNext = 0;
int32_t NAV_ProcLegCount = 0;

int32_t NAV_FmsLat = 0;
int32_t NAV_FmsLon = 0;

void NAV_SetFmsPosition(int32_t latMicroDeg, int32_t lonMicroDeg) {
  NAV_FmsLat = latMicroDeg;
  NAV_FmsLon = lonMicroDeg;
}

namespace {

constexpr const char* kAirportPath = "Meridane\\NavData\\airports.txt";
constexpr const char* kNavaidPath = "Meridane\\NavData\\navaids.txt";
constexpr const char* kWaypointPath = "Meridane\\NavData\\waypoints.txt";
constexpr const char* kAirwayPath = "Meridane\\NavData\\ats.txt";

constexpr int32_t kMetricUnitMicro = 100000;       // index metric works in tenths of a degree
constexpr int64_t kMetricUnitsAround = 3600;       // ... so the globe is 3600 units around
constexpr int32_t kLatBandMicro = 10000000;        // latitude bands of 10 degrees
constexpr int kLatBandOffset = 9;
constexpr int32_t kAirwayVorMetricLimit = 9;       // a short airway ident is a VOR within this
constexpr int32_t kAirwayNdbMetricLimit = 1;       // ... else an NDB within this
constexpr int kRunwayPrefixUnits = 4;              // airport part of a runway-point ident

// A table of plain records in storage of its own, freed with the database.
struct FreeStorage {
  void operator()(void* storage) const { std::free(storage); }
};
template <typename T>
using Table = std::unique_ptr<T[], FreeStorage>;

// Owners of the allocated tables; the shared pointers above point into them.
Table<NavRecord> gRecords;
Table<int32_t> gIdentIndex;
Table<RunwayRecord> gRunways;
Table<AirwayRecord> gAirways;
Table<int32_t> gAirwayFixes;

constexpr uintptr_t kHugePageBytes = uintptr_t{2} << 20;

// One allocation, not initialised: the readers fill what they use, and the pages of an
// oversized table stay untouched. The whole 2 MiB pages inside a large table are asked to be
// huge pages, so a world-size load first touches its records in a few dozen page faults instead
// of tens of thousands.
template <typename T>
Table<T> Allocate(int64_t count) {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
  if (count <= 0) count = 1;
  if (static_cast<uint64_t>(count) > std::numeric_limits<size_t>::max() / sizeof(T)) return nullptr;
  size_t bytes = static_cast<size_t>(count) * sizeof(T);
  void* storage = std::malloc(bytes);
  auto start = reinterpret_cast<uintptr_t>(storage);
  uintptr_t first = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  uintptr_t last = (start + bytes) & ~(kHugePageBytes - 1);
  if (storage != nullptr && last > first) {
    os::AdviseHugePages(reinterpret_cast<void*>(first), last - first);
  }
  return Table<T>(static_cast<T*>(storage));
}

// ---------------------------------------------------------------------------------------------
// Ident helpers
// ---------------------------------------------------------------------------------------------

// An ident as a 64-bit key that orders like an ordinal comparison of its units: one byte a
// unit, the first unit highest, zeros after the end. The idents of the files are 8-bit text, one
// unit a byte, so every database ident has its key; an ident with a wider unit has none (false)
// and can name no database record.
using IdentKey = uint64_t;
constexpr char16_t kMaxKeyUnit = 0xFF;

bool KeyOf(const char16_t* ident, IdentKey& key) {
  key = 0;
  bool ended = false;
  for (int i = 0; i < kNavIdentUnits; ++i) {
    char16_t unit = ended ? u'\0' : ident[i];
    if (unit == 0) ended = true;
    if (unit > kMaxKeyUnit) return false;
    key = (key << 8) | unit;
  }
  return true;
}

// Length of a zero-terminated wide text, at most `limit` (limit + 1 means longer).
size_t WideLength(const char16_t* text, size_t limit) {
  size_t n = 0;
  while (n <= limit && text[n] != 0) ++n;
  return n;
}

// The idents of NAV_IdentIndex in the same order, packed for a cache-friendly binary search,
// and for each value p of an ident's first two units the first position whose ident begins
// with p or later, so that a search looks at the few idents of its first two units only.
Table<IdentKey> gIdentKeys;
constexpr int kPrefixBits = 16;
constexpr size_t kPrefixCount = size_t{1} << kPrefixBits;
Table<int32_t> gPrefixStarts;  // kPrefixCount + 1 entries

size_t PrefixOf(IdentKey key) { return static_cast<size_t>(key >> (64 - kPrefixBits)); }
size_t ThirdUnitOf(IdentKey key) { return static_cast<size_t>((key >> 40) & 0xFF); }

bool ValidRecord(int32_t index) { return NAV_Records != nullptr && index >= 0 && index < NAV_RecordCapacity; }

// What the load knows while it resolves the airway fixes, which spares the searches work: the
// user blocks were emptied just before and nothing else runs meanwhile, and no runway point can
// be made of an ident whose designator part begins with a unit no runway designator begins with.
struct AirwayLoadState {
  bool Resolving = false;
  std::bitset<256> RunwayFirstUnits;
};
AirwayLoadState gAirwayLoad;

// ---------------------------------------------------------------------------------------------
// Loading steps
// ---------------------------------------------------------------------------------------------

// True when the host file exists.
bool HostFileExists(const char* hostPath) {
  std::error_code error;
  std::filesystem::path path = os::HostPath(hostPath);
  return !path.empty() && std::filesystem::exists(path, error);
}

// The most lines the readers can be handed from a file: one for each line end, one for a last
// line without one, and one for each 255 characters at which a long line is split.
int64_t MostLines(const NavTextFile& file) {
  const std::string& bytes = file.Bytes;
  return std::count(bytes.begin(), bytes.end(), '\n') + 1 + static_cast<int64_t>(bytes.size() / NAV_MAX_LINE_CHARS);
}

// Sorts items by the low `bits` bits of key(item), equal keys kept in their order: a
// least-significant-digit radix sort, a pass for each 11 bits, left out where every item has
// the same digit.
template <typename T, typename Key>
void RadixSort(std::vector<T>& items, int bits, Key key) {
  constexpr int kDigitBits = 11;
  constexpr uint64_t kDigitMask = (uint64_t{1} << kDigitBits) - 1;
  std::vector<T> sorted(items.size());
  std::vector<size_t> starts(kDigitMask + 1);
  for (int shift = 0; shift < bits; shift += kDigitBits) {
    std::fill(starts.begin(), starts.end(), 0);
    for (const T& item : items) ++starts[(key(item) >> shift) & kDigitMask];
    if (std::find(starts.begin(), starts.end(), items.size()) != starts.end()) continue;
    size_t total = 0;
    for (size_t& start : starts) total += std::exchange(start, total);
    for (const T& item : items) sorted[starts[(key(item) >> shift) & kDigitMask]++] = item;
    items.swap(sorted);
  }
}

// Starts bringing a record into the cache.
constexpr int kPrefetchSteps = 8;
void PrefetchRecord(int32_t index) {
  const char* bytes = reinterpret_cast<const char*>(&NAV_Records[index]);
  for (size_t offset = 0; offset < sizeof(NavRecord); offset += 64) __builtin_prefetch(bytes + offset);
}

// The words every record gets at load: cosine of the latitude, variation, not in a plan.
void FinishRecord(NavRecord& record) {
  record.CosLat = static_cast<float>(std::cos(record.Lat / kMicroDegPerRad));
  record.InPlan = 0;
  record.MagVar = NAV_MagVarAt(record.Lat, record.Lon);
}

// Sorts records 0..N-1 by latitude, equal latitudes in file order, and finishes each record on
// its way: a sort of (latitude, index) keys, then one pass that moves every record once along
// the cycles of the permutation, finishing it and taking its ident key where it lands. Builds
// the latitude bands from the sorted keys.
void SortAndFinishRecords(std::vector<IdentKey>& identKeys) {
  int32_t n = NAV_RecordCount;
  std::vector<uint64_t> keys(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    auto biased = static_cast<uint64_t>(static_cast<int64_t>(NAV_Records[i].Lat) - INT32_MIN);
    keys[static_cast<size_t>(i)] = (biased << 32) | static_cast<uint32_t>(i);
  }
  RadixSort(keys, 32, [](uint64_t key) { return key >> 32; });

  std::memset(NavLatBandIndex, 0, sizeof NavLatBandIndex);
  int previousBand = -1;
  for (int32_t j = 0; j < n; ++j) {
    auto lat = static_cast<int32_t>(static_cast<int64_t>(keys[static_cast<size_t>(j)] >> 32) + INT32_MIN);
    int band = lat / kLatBandMicro + kLatBandOffset;
    if (band < 0 || band >= 19) continue;
    if (band != previousBand) NavLatBandIndex[band] = j;
    previousBand = band;
  }

  identKeys.resize(static_cast<size_t>(n));
  auto land = [&identKeys](int32_t j) {
    NavRecord& record = NAV_Records[j];
    FinishRecord(record);
    if (record.Type >= NAV_TYPE_VORDME && record.Type <= NAV_TYPE_DME) record.Data[2] = 0;
    KeyOf(record.Ident, identKeys[static_cast<size_t>(j)]);  // the readers store 8-bit text: always a key
  };
  std::vector<int32_t> source(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) source[static_cast<size_t>(i)] = static_cast<int32_t>(keys[static_cast<size_t>(i)] & 0xFFFFFFFFu);
  keys = {};
  for (int32_t start = 0; start < n; ++start) {
    if (source[static_cast<size_t>(start)] == start) {
      land(start);
      continue;
    }
    NavRecord held = NAV_Records[start];
    int32_t to = start;
    // The cycle jumps about the array: the records some steps ahead on it are asked for while
    // this one moves, so that they are in the cache when their turn comes.
    int32_t ahead = start;
    for (int step = 0; step < kPrefetchSteps; ++step) {
      ahead = source[static_cast<size_t>(ahead)];
      PrefetchRecord(ahead);
    }
    while (source[static_cast<size_t>(to)] != start) {
      int32_t from = source[static_cast<size_t>(to)];
      ahead = source[static_cast<size_t>(ahead)];
      PrefetchRecord(ahead);
      NAV_Records[to] = NAV_Records[from];
      source[static_cast<size_t>(to)] = to;
      land(to);
      to = from;
    }
    NAV_Records[to] = held;
    source[static_cast<size_t>(to)] = to;
    land(to);
  }
}

// The ident index, sorted by ident (ties by array position), with its two-unit starts and its
// first-character ranges. The records are first placed by their first two units (a counting
// sort, array order kept), then each group of one beginning by its third unit the same way, and
// only the few idents that share three units are sorted whole.
void BuildIdentIndex(const std::vector<IdentKey>& keys) {
  int32_t n = NAV_RecordCount;
  int32_t* starts = gPrefixStarts.get();
  std::fill(starts, starts + kPrefixCount + 1, 0);
  for (int32_t i = 0; i < n; ++i) ++starts[PrefixOf(keys[static_cast<size_t>(i)]) + 1];
  for (size_t prefix = 1; prefix <= kPrefixCount; ++prefix) starts[prefix] += starts[prefix - 1];

  std::vector<int32_t> next(starts, starts + kPrefixCount);
  for (int32_t i = 0; i < n; ++i) {
    int32_t position = next[PrefixOf(keys[static_cast<size_t>(i)])]++;
    gIdentKeys[position] = keys[static_cast<size_t>(i)];
    NAV_IdentIndex[position] = i;
  }

  struct Entry {
    IdentKey Key;
    int32_t Index;
  };
  std::vector<Entry> group;
  std::array<int32_t, 257> unitStarts{};
  for (size_t prefix = 0; prefix < kPrefixCount; ++prefix) {
    int32_t first = starts[prefix], last = starts[prefix + 1];
    if (last - first < 2) continue;
    unitStarts.fill(0);
    for (int32_t j = first; j < last; ++j) ++unitStarts[ThirdUnitOf(gIdentKeys[j]) + 1];
    for (size_t unit = 1; unit < unitStarts.size(); ++unit) unitStarts[unit] += unitStarts[unit - 1];
    group.resize(static_cast<size_t>(last - first));
    for (int32_t j = first; j < last; ++j) {
      group[static_cast<size_t>(unitStarts[ThirdUnitOf(gIdentKeys[j])]++)] = {gIdentKeys[j], NAV_IdentIndex[j]};
    }
    auto byKey = [](const Entry& a, const Entry& b) { return a.Key < b.Key; };
    for (size_t runStart = 0; runStart < group.size();) {
      size_t runEnd = runStart + 1;
      while (runEnd < group.size() && ThirdUnitOf(group[runEnd].Key) == ThirdUnitOf(group[runStart].Key)) ++runEnd;
      std::stable_sort(group.begin() + static_cast<std::ptrdiff_t>(runStart),
                       group.begin() + static_cast<std::ptrdiff_t>(runEnd), byKey);
      runStart = runEnd;
    }
    for (int32_t j = first; j < last; ++j) {
      gIdentKeys[j] = group[static_cast<size_t>(j - first)].Key;
      NAV_IdentIndex[j] = group[static_cast<size_t>(j - first)].Index;
    }
  }
  // The first unit of each ident is the top byte of its key.
  NAV_FillFirstCharIndex(NavFirstCharIndex, n, [](int32_t j) { return static_cast<char16_t>(gIdentKeys[j] >> 56); });
}

// Clears the spare blocks and marks the user slots empty.
void PrepareSpareBlocks(int32_t base) {
  std::memset(static_cast<void*>(&NAV_Records[base]), 0, sizeof(NavRecord) * NAV_SPARE_RECORDS);
  for (int i = 0; i < NAV_BLOCK_SLOTS; ++i) {
    NavRecord& waypoint = NAV_Records[base + NAV_USER_WAYPOINT_BLOCK + i];
    waypoint.Type = NAV_TYPE_EMPTY;
    waypoint.Ident[0] = 0xFFFF;
    waypoint.Lat = kNoValue;
    waypoint.Lon = kNoValue;
    waypoint.Data[NAV_DATA_USER_BEARING] = -1;
    waypoint.Data[NAV_DATA_USER_DISTANCE] = -1;
    waypoint.Data[NAV_DATA_USER_REFERENCE] = -1;
    NAV_Records[base + NAV_USER_NAVAID_BLOCK + i].Type = NAV_TYPE_EMPTY;
  }
  NAV_UserWaypointCount = 0;
  NAV_UserNavaidCount = 0;
  NAV_RunwayPointNext = 0;
  NAV_ProcLegCount = 0;
}

// Ends a load that failed part way. The readers append over the spare blocks prepared before
// them, so the blocks behind the records read so far are prepared again: the user slots are
// empty and no search meets a leftover record.
int FailLoad() {
  PrepareSpareBlocks(NAV_RecordCount);
  return 0;
}

// Reads one user file into its block of 32 slots; returns the records added. A missing file is
// an empty list.
int32_t ReadUserBlock(const char* hostPath, int32_t blockStart, bool navaids, const char* missingText) {
  NavTextFile file;
  if (!NAV_OpenTextFile(file, hostPath, NAV_MAX_USER_FILE_BYTES)) {
    LOG_Write(missingText);
    return 0;
  }
  int32_t databaseCount = NAV_RecordCount;
  NAV_RecordCount = blockStart;
  if (navaids) NAV_ReadNavaidFile(file, blockStart + NAV_BLOCK_SLOTS);
  else NAV_ReadWaypointFile(file, blockStart + NAV_BLOCK_SLOTS);
  int32_t added = NAV_RecordCount - blockStart;
  NAV_RecordCount = databaseCount;
  for (int32_t i = blockStart; i < blockStart + added; ++i) {
    FinishRecord(NAV_Records[i]);
    if (!navaids) {
      NAV_Records[i].Data[NAV_DATA_USER_BEARING] = -1;
      NAV_Records[i].Data[NAV_DATA_USER_DISTANCE] = -1;
      NAV_Records[i].Data[NAV_DATA_USER_REFERENCE] = -1;
    }
  }
  return added;
}

// The airway file, counted, allocated and read.
int LoadAirways() {
  NavTextFile file;
  if (!NAV_OpenTextFile(file, kAirwayPath, NAV_MAX_AIRWAY_FILE_BYTES)) {
    LOG_Write("Route Data File failed");
    return 0;
  }
  LOG_Write("Route Data File read");
  NavAirwayCounts counts = NAV_CountAirways(file);
  NAV_AirwayMaxSegments = counts.MaxSegments;
  int32_t maxAirways = std::min(counts.Airways, NAV_MAX_AIRWAYS);
  int32_t maxFixes =
      static_cast<int32_t>(std::min<int64_t>(int64_t{counts.Segments} + maxAirways, NAV_MAX_AIRWAY_FIXES));
  gAirways = Allocate<AirwayRecord>(maxAirways);
  gAirwayFixes = Allocate<int32_t>(maxFixes);
  if (!gAirways || !gAirwayFixes) return 0;
  NAV_Airways = gAirways.get();
  gAirwayLoad.Resolving = true;
  gAirwayLoad.RunwayFirstUnits.reset();
  for (int32_t r = 0; r < NAV_RunwayCount; ++r) {
    char16_t first = NAV_Runways[r].RunwayId[0];
    if (first < gAirwayLoad.RunwayFirstUnits.size()) gAirwayLoad.RunwayFirstUnits.set(first);
  }
  NAV_ReadAirways(file, maxAirways, gAirwayFixes.get(), maxFixes);
  gAirwayLoad.Resolving = false;
  LOG_Printf("Airways Found: %d", NAV_AirwayCount);
  return 1;
}

// The three files of the database records, read whole before the tables are sized.
struct RecordFiles {
  NavTextFile Airports, Navaids, Waypoints;
  bool AirportsOpen = false, NavaidsOpen = false, WaypointsOpen = false;
};

// True when the four data files are there. A missing one ends the load before anything is
// taken; a missing user file is an empty list.
bool DataFilesPresent() {
  return HostFileExists(kAirportPath) && HostFileExists(kNavaidPath) && HostFileExists(kWaypointPath) &&
         HostFileExists(kAirwayPath);
}

void OpenRecordFiles(RecordFiles& files) {
  files.AirportsOpen = NAV_OpenTextFile(files.Airports, kAirportPath, NAV_MAX_AIRPORT_FILE_BYTES);
  files.NavaidsOpen = NAV_OpenTextFile(files.Navaids, kNavaidPath, NAV_MAX_NAVAID_FILE_BYTES);
  files.WaypointsOpen = NAV_OpenTextFile(files.Waypoints, kWaypointPath, NAV_MAX_WAYPOINT_FILE_BYTES);
}

// Allocates the record, index and runway tables. Every line holds at most one record (one
// runway), so the line counts of the files bound them. Returns the database records the tables
// take, or -1 (everything freed) when an allocation fails.
int32_t AllocateTables(const RecordFiles& files) {
  int64_t airportLines = MostLines(files.Airports);
  int64_t lines = airportLines + MostLines(files.Navaids) + MostLines(files.Waypoints);
  int32_t databaseLimit = static_cast<int32_t>(std::min<int64_t>(lines, NAV_MAX_DATABASE_RECORDS));
  NAV_RecordCapacity = databaseLimit + NAV_SPARE_RECORDS;
  NAV_RunwayCapacity = static_cast<int32_t>(std::min<int64_t>(airportLines, NAV_MAX_RUNWAYS));
  gRecords = Allocate<NavRecord>(NAV_RecordCapacity);
  gIdentIndex = Allocate<int32_t>(databaseLimit);
  gIdentKeys = Allocate<IdentKey>(databaseLimit);
  gPrefixStarts = Allocate<int32_t>(kPrefixCount + 1);
  gRunways = Allocate<RunwayRecord>(NAV_RunwayCapacity);
  if (!gRecords || !gIdentIndex || !gIdentKeys || !gPrefixStarts || !gRunways) {
    NAV_FreeDatabase();
    return -1;
  }
  NAV_Records = gRecords.get();
  NAV_Runways = gRunways.get();
  return databaseLimit;
}

// One record file read into the records, logged by its own words, and its bytes given back.
// False (logged) when the file could not be read.
bool ReadRecordFile(NavTextFile& file, bool open, int (*read)(NavTextFile&, int32_t), int32_t limit,
                    const char* failedLine, const char* readLine) {
  if (!open) {
    LOG_Write(failedLine);
    return false;
  }
  int32_t before = NAV_RecordCount;
  read(file, limit);
  LOG_Printf(readLine, NAV_RecordCount - before);
  file = NavTextFile{};
  return true;
}

// Airports (with their runways), navaids and waypoints, in this order, up to `limit` records.
bool ReadRecordFiles(RecordFiles& files, int32_t limit) {
  if (!ReadRecordFile(files.Airports, files.AirportsOpen, NAV_ReadAirportFile, limit, "Airport Data File failed",
                      "Airport Data File read, %d Airports found") ||
      !ReadRecordFile(files.Navaids, files.NavaidsOpen, NAV_ReadNavaidFile, limit, "Navaid Data File failed",
                      "Navaid Data File read, %d NavAids found") ||
      !ReadRecordFile(files.Waypoints, files.WaypointsOpen, NAV_ReadWaypointFile, limit,
                      "Waypoints Data File failed", "Waypoints Data File read, %d Waypoints found")) {
    return false;
  }
  LOG_Printf("NavAids Found: %d", NAV_RecordCount);
  return true;
}

// The records sorted by latitude and finished, then the ident index over them.
void IndexRecords() {
  std::vector<IdentKey> identKeys;
  SortAndFinishRecords(identKeys);
  NAV_IdentIndex = gIdentIndex.get();
  BuildIdentIndex(identKeys);
}

// The pilot's own waypoints and navaids, each file into its block behind the records.
void LoadUserFiles() {
  int32_t base = NAV_RecordCount;
  NAV_UserWaypointCount = ReadUserBlock(NAV_USER_WAYPOINT_FILE, base + NAV_USER_WAYPOINT_BLOCK, false,
                                        "User waypoints Data File not present");
  LOG_Printf("User waypoints Data File read: %d", NAV_UserWaypointCount);
  NAV_UserNavaidCount = ReadUserBlock(NAV_USER_NAVAID_FILE, base + NAV_USER_NAVAID_BLOCK, true,
                                      "User NavAids Data File not present");
  LOG_Printf("User NavAids Data File read: %d", NAV_UserNavaidCount);
}

// ---------------------------------------------------------------------------------------------
// Search helpers
// ---------------------------------------------------------------------------------------------

// Builds the search key of an ident; false when it cannot name a record (too long).
bool SearchKey(const char16_t* ident, IdentKey& key) {
  if (ident == nullptr || WideLength(ident, kNavIdentUnits) > static_cast<size_t>(kNavIdentUnits)) return false;
  return KeyOf(ident, key);
}

// Calls visit(index) for every database record with the ident, in ident-index order; stops when
// visit returns false. Returns false when it was stopped.
template <typename Visit>
bool VisitDatabaseHits(const char16_t* ident, Visit&& visit) {
  IdentKey key;
  if (NAV_IdentIndex == nullptr || !gIdentKeys || !gPrefixStarts || !SearchKey(ident, key)) return true;
  int slot = NAV_IdentCharSlot(ident[0]);
  if (slot < 0) return true;
  int32_t low = std::max(NavFirstCharIndex[slot], gPrefixStarts[PrefixOf(key)]);
  int32_t high = std::min(NavFirstCharIndex[slot + 1], gPrefixStarts[PrefixOf(key) + 1]);
  if (low < 0 || high > NAV_RecordCount || low >= high) return true;
  const IdentKey* keys = gIdentKeys.get();
  const IdentKey* hit = std::lower_bound(keys + low, keys + high, key);
  for (; hit != keys + high && *hit == key; ++hit) {
    if (!visit(NAV_IdentIndex[hit - keys])) return false;
  }
  return true;
}

// False when no runway point can be made of the ident: it has no runway part after the four
// units of an airport ident, or, while the load resolves the airway fixes, no runway designator
// begins like its runway part.
bool MayNameRunwayPoint(const char16_t* ident) {
  size_t length = WideLength(ident, kNavIdentUnits);
  if (length <= static_cast<size_t>(kRunwayPrefixUnits) || length > static_cast<size_t>(kNavIdentUnits)) return false;
  char16_t designatorStart = ident[kRunwayPrefixUnits];
  return !gAirwayLoad.Resolving || (designatorStart < gAirwayLoad.RunwayFirstUnits.size() &&
                                    gAirwayLoad.RunwayFirstUnits[designatorStart]);
}

// Makes the runway points of an ident such as "EGLL27L" in the ring and visits them.
template <typename Visit>
bool VisitRunwayPoints(const char16_t* ident, Visit&& visit) {
  if (!MayNameRunwayPoint(ident)) return true;
  char16_t airportIdent[kNavIdentUnits + 1] = {};
  std::memcpy(airportIdent, ident, kRunwayPrefixUnits * sizeof(char16_t));
  int32_t airportIndex = -1;
  VisitDatabaseHits(airportIdent, [&](int32_t index) {
    airportIndex = index;
    return false;
  });
  if (airportIndex < 0) return true;
  const NavRecord& airport = NAV_Records[airportIndex];
  if (airport.Type != NAV_TYPE_AIRPORT) return true;
  int32_t runwayCount = std::clamp(airport.Data[NAV_DATA_RUNWAY_COUNT], 0, NAV_MAX_AIRPORT_RUNWAYS);
  const char16_t* designator = ident + kRunwayPrefixUnits;
  for (int32_t r = 1; r <= runwayCount; ++r) {
    int32_t runwayIndex = airport.Data[r];
    if (runwayIndex < 0 || runwayIndex >= NAV_RunwayCount) continue;
    const RunwayRecord& runway = NAV_Runways[runwayIndex];
    size_t idLength = WideLength(runway.RunwayId, 20);
    if (idLength != WideLength(designator, kNavIdentUnits) ||
        std::memcmp(runway.RunwayId, designator, idLength * sizeof(char16_t)) != 0) {
      continue;
    }
    int32_t slot = NAV_RecordCount + NAV_RUNWAY_POINT_BLOCK + NAV_RunwayPointNext;
    if (!ValidRecord(slot)) return true;
    NavRecord& point = NAV_Records[slot];
    point = airport;
    std::memset(point.Ident, 0, sizeof point.Ident);
    point.Ident[0] = u'R';
    point.Ident[1] = u'W';
    std::memcpy(point.Ident + 2, runway.RunwayId, std::min<size_t>(idLength, kNavIdentUnits - 3) * sizeof(char16_t));
    std::memset(point.Name, 0, 8 * sizeof(char16_t));
    point.Type = NAV_TYPE_WAYPOINT;
    NAV_RunwayPointNext = (NAV_RunwayPointNext + 1) % NAV_BLOCK_SLOTS;
    if (!visit(slot)) return false;
  }
  return true;
}

// Every record with the ident, in NAV_FindIdent order.
template <typename Visit>
void VisitIdentHits(const char16_t* ident, Visit&& visit) {
  if (NAV_Records == nullptr || ident == nullptr || ident[0] == 0) return;
  if (WideLength(ident, kNavIdentUnits) > static_cast<size_t>(kNavIdentUnits)) return;
  if (!VisitDatabaseHits(ident, visit)) return;
  for (int block : {NAV_USER_WAYPOINT_BLOCK, NAV_USER_NAVAID_BLOCK}) {
    if (gAirwayLoad.Resolving) break;
    int32_t first = NAV_RecordCount + block;
    if (!ValidRecord(first) || !ValidRecord(first + NAV_BLOCK_SLOTS - 1)) continue;
    for (int32_t slot = first; slot < first + NAV_BLOCK_SLOTS; ++slot) {
      const NavRecord& record = NAV_Records[slot];
      if (record.Type >= 0 && NAV_IdentEquals(record.Ident, ident) && !visit(slot)) return;
    }
  }
  VisitRunwayPoints(ident, visit);
}

// Coarse distance in tenths of a degree squared, without cosine correction; the longitude
// difference is taken the short way round, so places either side of 180 degrees are neighbours.
int64_t IndexMetric(const NavRecord& record, int32_t lat, int32_t lon) {
  int64_t dLat = record.Lat / kMetricUnitMicro - lat / kMetricUnitMicro;
  int64_t dLon = std::abs(int64_t{record.Lon / kMetricUnitMicro} - lon / kMetricUnitMicro);
  if (dLon > kMetricUnitsAround / 2) dLon = kMetricUnitsAround - dLon;  // the short way, across 180
  return dLat * dLat + dLon * dLon;
}

bool InSearchClass(int32_t type, int32_t searchClass) {
  switch (searchClass) {
    case NAV_CLASS_AIRPORT: return type == NAV_TYPE_AIRPORT;
    case NAV_CLASS_NDB: return type == NAV_TYPE_NDB;
    case NAV_CLASS_VOR: return type >= 1 && type <= 5;
    case NAV_CLASS_OTHER: return type < 0 || type > 6;
    default: return false;
  }
}

// The nearest hit of the ident (optionally of one class); the first of equal metrics wins. A
// lone hit wins without its metric being taken, so that the search need not read its record,
// unless the caller asks for the metric.
int32_t FindNearest(int32_t lat, int32_t lon, const char16_t* ident, bool anyClass, int32_t searchClass,
                    int64_t* bestMetric) {
  int32_t best = -1;
  int32_t hits = 0;
  int64_t metricOfBest = std::numeric_limits<int64_t>::max();
  VisitIdentHits(ident, [&](int32_t index) {
    const NavRecord& record = NAV_Records[index];
    if (!anyClass && !InSearchClass(record.Type, searchClass)) return true;
    if (++hits == 1) {
      best = index;
      return true;
    }
    if (hits == 2) metricOfBest = IndexMetric(NAV_Records[best], lat, lon);
    int64_t metric = IndexMetric(record, lat, lon);
    if (metric < metricOfBest) {
      metricOfBest = metric;
      best = index;
    }
    return true;
  });
  if (hits == 1 && bestMetric != nullptr) metricOfBest = IndexMetric(NAV_Records[best], lat, lon);
  if (bestMetric != nullptr) *bestMetric = metricOfBest;
  return best;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Loading and freeing
// ---------------------------------------------------------------------------------------------

// The load, step by step. A step that fails ends it: before the tables are taken nothing is
// left behind; after, whatever was read stays usable behind prepared spare blocks.
int NAV_LoadDatabase() {
  NAV_FreeDatabase();
  LOG_Write("Read NavData");
  NAV_LoadMagVarGrid();
  LOG_Write("MagVar Loaded");
  if (!DataFilesPresent()) return 0;

  RecordFiles files;
  OpenRecordFiles(files);
  int32_t databaseLimit = AllocateTables(files);
  if (databaseLimit < 0) return 0;
  PrepareSpareBlocks(0);
  if (!ReadRecordFiles(files, databaseLimit)) return FailLoad();

  IndexRecords();
  PrepareSpareBlocks(NAV_RecordCount);
  if (!LoadAirways()) return 0;
  LoadUserFiles();
  return 1;
}

// Frees every table and empties the counts, so that nothing points at freed memory.
void NAV_FreeDatabase() {
  NAV_Records = nullptr;
  NAV_IdentIndex = nullptr;
  NAV_Runways = nullptr;
  NAV_Airways = nullptr;
  gRecords.reset();
  gIdentIndex.reset();
  gIdentKeys.reset();
  gPrefixStarts.reset();
  gRunways.reset();
  gAirways.reset();
  gAirwayFixes.reset();
  NAV_RecordCount = NAV_RecordCapacity = 0;
  NAV_RunwayCount = NAV_RunwayCapacity = 0;
  NAV_AirwayCount = NAV_AirwayMaxSegments = 0;
  NAV_UserWaypointCount = NAV_UserNavaidCount = NAV_RunwayPointNext = NAV_ProcLegCount = 0;
  std::memset(NavFirstCharIndex, 0, sizeof NavFirstCharIndex);
  std::memset(NavLatBandIndex, 0, sizeof NavLatBandIndex);
  std::memset(AirwayFirstCharIndex, 0, sizeof AirwayFirstCharIndex);
}

void NAV_SetProcLegCount(int32_t count) { NAV_ProcLegCount = count; }

// ---------------------------------------------------------------------------------------------
// Searches by ident
// ---------------------------------------------------------------------------------------------

int NAV_FindIdentInDatabase(std::span<int32_t> out, const char16_t* ident) {
  size_t count = 0;
  if (NAV_Records == nullptr) return 0;
  VisitDatabaseHits(ident, [&](int32_t index) {
    if (count >= out.size()) return false;
    out[count++] = index;
    return true;
  });
  return static_cast<int>(count);
}

int NAV_FindIdent(std::span<int32_t> out, const char16_t* ident) {
  size_t count = 0;
  VisitIdentHits(ident, [&](int32_t index) {
    if (count >= out.size()) return false;
    out[count++] = index;
    return true;
  });
  return static_cast<int>(count);
}

int NAV_FilterByType(int32_t* indices, int count, const int32_t* types, int typeCount) {
  if (indices == nullptr || count <= 0) return 0;
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    int32_t index = indices[i];
    if (!ValidRecord(index)) continue;
    const int32_t* end = types + std::max(typeCount, 0);
    if (types != nullptr && std::find(types, end, NAV_Records[index].Type) != end) indices[kept++] = index;
  }
  return kept;
}

int NAV_FindNearestIdent(int32_t lat, int32_t lon, const char16_t* ident) {
  return FindNearest(lat, lon, ident, true, 0, nullptr);
}

int NAV_FindNearestIdentOfClass(int32_t lat, int32_t lon, const char16_t* ident, int32_t searchClass) {
  return FindNearest(lat, lon, ident, false, searchClass, nullptr);
}

int NAV_FindNearestWithMetric(int32_t lat, int32_t lon, const char16_t* ident, int32_t searchClass,
                              int32_t& metric) {
  int64_t best = 0;
  int found = FindNearest(lat, lon, ident, false, searchClass, &best);
  metric = static_cast<int32_t>(std::min<int64_t>(best, std::numeric_limits<int32_t>::max()));
  return found;
}

// Short idents are tried as a VOR close by, then as an NDB very close by, before any record.
int NAV_FindAirwayFix(int32_t lat, int32_t lon, const char16_t* ident) {
  if (ident == nullptr) return -1;
  size_t length = WideLength(ident, kNavIdentUnits);
  if (length < 4) {
    int32_t metric = 0;
    int found = NAV_FindNearestWithMetric(lat, lon, ident, NAV_CLASS_VOR, metric);
    if (found >= 0 && metric < kAirwayVorMetricLimit) return found;
    char16_t ndbIdent[kNavIdentUnits + 1] = {};
    std::memcpy(ndbIdent, ident, length * sizeof(char16_t));
    ndbIdent[length] = u'N';
    ndbIdent[length + 1] = u'B';
    found = NAV_FindNearestWithMetric(lat, lon, ndbIdent, NAV_CLASS_NDB, metric);
    if (found >= 0 && metric <= kAirwayNdbMetricLimit) return found;
  }
  return NAV_FindNearestIdent(lat, lon, ident);
}

// ---------------------------------------------------------------------------------------------
// Airways
// ---------------------------------------------------------------------------------------------

int NAV_FindAirways(std::span<const AirwayRecord*> out, const char16_t* name) {
  if (NAV_Airways == nullptr || name == nullptr) return 0;
  int slot = NAV_IdentCharSlot(name[0]);
  if (slot < 0) return 0;
  size_t nameLength = WideLength(name, 8);
  if (nameLength > 8) return 0;
  size_t limit = std::min<size_t>(out.size(), NAV_MAX_AIRWAY_HITS);
  size_t count = 0;
  int32_t low = std::max(AirwayFirstCharIndex[slot], 0);
  int32_t high = std::min(AirwayFirstCharIndex[slot + 1], NAV_AirwayCount);
  for (int32_t i = low; i < high && count < limit; ++i) {
    const AirwayRecord& airway = NAV_Airways[i];
    if (WideLength(airway.Name, 8) == nameLength &&
        std::memcmp(airway.Name, name, nameLength * sizeof(char16_t)) == 0) {
      out[count++] = &airway;
    }
  }
  return static_cast<int>(count);
}

int NAV_FindFixOnAirway(const AirwayRecord* airway, const char16_t* ident) {
  if (airway == nullptr || ident == nullptr || airway->Fixes == nullptr) return -1;
  for (int32_t i = 0; i < airway->FixCount; ++i) {
    int32_t index = airway->Fixes[i];
    if (ValidRecord(index) && NAV_IdentEquals(NAV_Records[index].Ident, ident)) return i;
  }
  return -1;
}

int NAV_FindAirwayIntersection(const AirwayRecord* airway1, const AirwayRecord* airway2) {
  if (airway1 == nullptr || airway2 == nullptr || airway1->Fixes == nullptr || airway2->Fixes == nullptr) return -1;
  const int32_t* end2 = airway2->Fixes + std::max(airway2->FixCount, 0);
  for (int32_t i = 0; i < airway1->FixCount; ++i) {
    int32_t index = airway1->Fixes[i];
    if (index >= 0 && std::find(static_cast<const int32_t*>(airway2->Fixes), end2, index) != end2) return index;
  }
  return -1;
}

int NAV_ExtractAirwaySegment(std::span<int32_t> out, const char16_t* fromIdent, const char16_t* toIdent,
                             const AirwayRecord* airway) {
  int from = NAV_FindFixOnAirway(airway, fromIdent);
  int to = NAV_FindFixOnAirway(airway, toIdent);
  if (from < 0 || to < 0 || from == to) return 0;
  int steps = std::abs(to - from);
  if (out.size() < static_cast<size_t>(steps) + 1) return 0;
  int direction = to > from ? 1 : -1;
  for (int k = 0; k <= steps; ++k) out[static_cast<size_t>(k)] = airway->Fixes[from + k * direction];
  return steps;
}

// ---------------------------------------------------------------------------------------------
// Magnetic variation and ident helpers
// ---------------------------------------------------------------------------------------------

// The grid value of the whole degrees of the position; longitude 180 reads the first column of
// the next row, as the grid is laid out row after row.
float NAV_MagVarAt(int32_t lat, int32_t lon) {
  int d = static_cast<int>(lat / static_cast<int32_t>(kMicroDegPerDeg));
  int e = static_cast<int>(lon / static_cast<int32_t>(kMicroDegPerDeg));
  if (d < -90 || d > 89 || e < -180 || e > 180) return 0.0f;
  int flat = (d + 90) * 360 + (e + 180);
  return MagVarGrid[flat / 360][flat % 360];
}

// Entry c is the first position whose text begins with that character; a character no text
// begins with gets an empty range at the next character's start; entry 36 is the count.
void NAV_FillFirstCharIndex(int32_t (&index)[37], int32_t count, char16_t (*firstCharAt)(int32_t)) {
  for (int32_t& entry : index) entry = -1;
  char16_t previous = 0;
  for (int32_t j = 0; j < count; ++j) {
    char16_t first = firstCharAt(j);
    int slot = NAV_IdentCharSlot(first);
    if (slot >= 0 && (j == 0 || first != previous)) index[slot] = j;
    previous = first;
  }
  index[36] = count;
  for (int c = 35; c >= 0; --c) {
    if (index[c] < 0) index[c] = index[c + 1];
  }
}

int NAV_IdentCharSlot(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  return -1;
}

bool NAV_IdentEquals(const char16_t* a, const char16_t* b) {
  if (a == nullptr || b == nullptr) return false;
  for (int i = 0; i < kNavIdentUnits; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}
