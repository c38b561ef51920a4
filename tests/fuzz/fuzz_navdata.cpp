// The navigation data text files and the user files, loaded as the module starts: the input is
// "airports.txt", "navaids.txt", "waypoints.txt", "ats.txt", "userwpt.txt" and "UserNavAid.txt"
// between separators (a file the input does not reach is missing). After the load every table
// must hold what the database promises its searches and pages: counts within the tables,
// positions in range, finite words, an ident index that finds every record, airways that name
// records of the table.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "fms/navdb.h"
#include "fuzz_support.h"

namespace {

// The order matters: part i of the split input is written to entry i, and the check at the end of
// the run counts on the first four being the files a load cannot do without.
constexpr std::array<const char*, 6> kFiles = {
    "Meridane/NavData/airports.txt", "Meridane/NavData/navaids.txt", "Meridane/NavData/waypoints.txt",
    "Meridane/NavData/ats.txt",      "Meridane/Varkel/userwpt.txt",  "Meridane/Varkel/UserNavAid.txt",
};

// Any type outside the list, NAV_TYPE_EMPTY included, is refused, so a counted record that was
// never filled in fails here.
bool KnownType(int32_t type) {
  switch (type) {
    case NAV_TYPE_AIRPORT: case NAV_TYPE_VORDME: case NAV_TYPE_VOR: case NAV_TYPE_DME: case NAV_TYPE_NDB:
    case NAV_TYPE_WAYPOINT:
      return true;
    default:
      return false;
  }
}

// A place of the files: its position in range and its load-time words finite.
void CheckPlace(const NavRecord& record) {
  fuzz::Check(KnownType(record.Type), "a record of the files has a type of the files");
  // Positions are in millionths of a degree. They are widened to 64 bits before abs, because the
  // absolute value of INT32_MIN does not fit in 32 bits.
  fuzz::Check(std::abs(int64_t{record.Lat}) <= 90000000 && std::abs(int64_t{record.Lon}) <= 180000000,
              "a record's position lies within +-90 / +-180 degrees");
  fuzz::Check(std::isfinite(record.CosLat) && std::fabs(record.CosLat) <= 1.0f, "a record's cosine of latitude is finite");
  fuzz::Check(std::isfinite(record.MagVar), "a record's magnetic variation is finite");
  fuzz::Check(record.InPlan == 0, "a record is in no plan after the load");
}

// Also runs after a failed load if the record table exists. The limits must hold even then, but
// the order by latitude is demanded only when `loaded` is true.
void CheckRecords(bool loaded) {
  int32_t n = NAV_RecordCount;
  fuzz::Check(n >= 0 && int64_t{n} + NAV_SPARE_RECORDS <= NAV_RecordCapacity,
              "the database and its spare blocks fit the record table");
  for (int32_t i = 0; i < n; ++i) {
    const NavRecord& record = NAV_Records[i];
    CheckPlace(record);
    fuzz::Check(!loaded || i == 0 || NAV_Records[i - 1].Lat <= record.Lat, "the records are sorted by latitude");
    if (record.Type != NAV_TYPE_AIRPORT) continue;
    // The runway count shares the Data words with the runway indices, which occupy words 1 to
    // `runways`, so it is checked before it bounds the loop.
    int32_t runways = record.Data[NAV_DATA_RUNWAY_COUNT];
    fuzz::Check(runways >= 0 && runways <= NAV_MAX_AIRPORT_RUNWAYS, "an airport lists 0 to 13 runways");
    for (int32_t r = 1; r <= runways; ++r) {
      fuzz::Check(record.Data[r] >= 0 && record.Data[r] < NAV_RunwayCount, "an airport's runway is in the table");
    }
  }
  // A band may start at n, one past the last record, so a band's start is not always an index that
  // can be read.
  for (int32_t band : NavLatBandIndex) fuzz::Check(band >= 0 && band <= n, "a latitude band starts in the table");
  fuzz::Check(NAV_RunwayCount >= 0 && NAV_RunwayCount <= NAV_RunwayCapacity, "the runways fit their table");
  for (int32_t r = 0; r < NAV_RunwayCount; ++r) {
    const RunwayRecord& runway = NAV_Runways[r];
    fuzz::Check(std::abs(int64_t{runway.Lat}) <= 90000000 && std::abs(int64_t{runway.Lon}) <= 180000000,
                "a runway threshold lies within +-90 / +-180 degrees");
  }
}

// Every record whose ident can be searched is found by it, and every hit carries that ident.
void CheckIdentIndex() {
  int32_t n = NAV_RecordCount;
  std::vector<int32_t> seen(static_cast<size_t>(n), 0);
  for (int32_t j = 0; j < n; ++j) {
    int32_t index = NAV_IdentIndex[j];
    fuzz::Check(index >= 0 && index < n, "the ident index names records of the database");
    // With n entries, each in 0 to n-1 and none repeated, the index must be a permutation of the
    // records. For n = 3, the entries 2, 0, 1 pass, while 2, 0, 2 fail when seen[2] reaches 2.
    fuzz::Check(++seen[static_cast<size_t>(index)] == 1, "the ident index names every record once");
  }
  // One place per record, so the hits fit even if all records share one ident.
  std::vector<int32_t> hits(static_cast<size_t>(std::max(n, 1)));
  for (int32_t i = 0; i < n; ++i) {
    const NavRecord& record = NAV_Records[i];
    if (NAV_IdentCharSlot(record.Ident[0]) < 0) continue;
    int count = NAV_FindIdentInDatabase(hits, record.Ident);
    fuzz::Check(count >= 1 && count <= n, "a searchable ident finds its records");
    bool found = false;
    for (int k = 0; k < count; ++k) {
      int32_t hit = hits[static_cast<size_t>(k)];
      fuzz::Check(hit >= 0 && hit < n && NAV_IdentEquals(NAV_Records[hit].Ident, record.Ident),
                  "an ident search hits only records of that ident");
      // The search must return record i itself; another record with the same ident is not enough.
      found = found || hit == i;
    }
    fuzz::Check(found, "an ident search finds every record of that ident");
  }
}

void CheckAirways() {
  fuzz::Check(NAV_AirwayCount >= 0 && NAV_AirwayCount <= NAV_MAX_AIRWAYS, "the airway count is within its limit");
  std::array<const AirwayRecord*, NAV_MAX_AIRWAY_HITS> found{};
  for (int32_t a = 0; a < NAV_AirwayCount; ++a) {
    const AirwayRecord& airway = NAV_Airways[a];
    fuzz::Check(airway.FixCount >= 0 && (airway.FixCount == 0 || airway.Fixes != nullptr), "an airway holds its fixes");
    for (int32_t f = 0; f < airway.FixCount; ++f) {
      int32_t fix = airway.Fixes[f];
      // The bound is the table's capacity, not NAV_RecordCount, so a fix in the spare blocks
      // behind the database passes too.
      fuzz::Check(fix == -1 || (fix >= 0 && fix < NAV_RecordCapacity), "an airway fix is -1 or a record");
    }
    if (NAV_IdentCharSlot(airway.Name[0]) < 0) continue;
    int count = NAV_FindAirways(found, airway.Name);
    bool hit = false;
    for (int k = 0; k < count; ++k) hit = hit || found[static_cast<size_t>(k)] == &airway;
    // The search gives at most NAV_MAX_AIRWAY_HITS airways, so one may be absent from its own
    // name's hits only when that table is full.
    fuzz::Check(hit || count == NAV_MAX_AIRWAY_HITS, "an airway is found by its name");
  }
}

// The user slots: the ones read hold places, the rest stay empty.
void CheckUserBlocks() {
  for (int block : {NAV_USER_WAYPOINT_BLOCK, NAV_USER_NAVAID_BLOCK}) {
    int32_t count = block == NAV_USER_WAYPOINT_BLOCK ? NAV_UserWaypointCount : NAV_UserNavaidCount;
    fuzz::Check(count >= 0 && count <= NAV_BLOCK_SLOTS, "a user block holds 0 to 32 records");
    for (int32_t slot = 0; slot < NAV_BLOCK_SLOTS; ++slot) {
      // User blocks lie behind the database's records, outside the range CheckRecords walks, so
      // their places are checked here.
      const NavRecord& record = NAV_Records[NAV_RecordCount + block + slot];
      if (slot < count) {
        CheckPlace(record);
      } else {
        fuzz::Check(record.Type == NAV_TYPE_EMPTY, "a user slot past the count is empty");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::HostFolder();
  std::vector<std::string_view> parts = fuzz::Split(fuzz::Text(data, size), kFiles.size());
  for (size_t i = 0; i < kFiles.size(); ++i) {
    if (i < parts.size()) {
      fuzz::WriteHostFile(kFiles[i], parts[i]);
    } else {
      // A file left by an earlier input would make this run depend on it. An input of three parts
      // writes the first three files and removes the other three, so "ats.txt" is missing and the
      // load must fail.
      fuzz::RemoveHostFile(kFiles[i]);
    }
  }
  int loaded = NAV_LoadDatabase();
  if (NAV_Records != nullptr) {
    // The ident index and the airways are examined only after a successful load; the records and
    // user blocks whenever the table exists.
    CheckRecords(loaded == 1);
    if (loaded == 1) {
      CheckIdentIndex();
      CheckAirways();
    }
    CheckUserBlocks();
  }
  // This holds one way only: four parts or more may still fail to load.
  fuzz::Check(loaded == 0 || parts.size() >= 4, "a load without its four data files fails");
  // Freed last, since the checks above read the global tables.
  NAV_FreeDatabase();
  return 0;
}
