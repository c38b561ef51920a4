/*
 * The nearby-facility scan.
 *
 * The navigation display draws the airports, navaids and waypoints around the aircraft, and the
 * VOR autotuning picks stations near it. Both read lists that this scan gathers from the
 * navigation database, spread over updates: each update looks at no more than 128 records
 * inside the window (and no more than 4096 records in all), starting a pass at the first record
 * that can count, found from the 10-degree latitude band below the window (NavLatBandIndex), and
 * ending it as soon as a record lies north of the window (the records are
 * sorted by latitude) or the records run out. Only then are the working lists copied into the
 * published ones, so a reader never sees a list half built.
 *
 * The window is a square of half-side r around the FMS position, r = range x 1.41 / 60 degrees,
 * cut to the circle of radius r measured in hundredths of a degree. Longitudes are compared
 * across the date line. An airport counts when one of its runways is longer than the runway
 * threshold of the range (3900 ft up to range index 3, then index x 1000 + 900 ft); a navaid
 * when its range class exceeds the range index; every waypoint counts. A list holds at most
 * 4096 entries and takes no more.
 */
#include "fms/nearby.h"

#include <algorithm>
#include <cstdlib>

#include "fms/navdb.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

NearbyList FMS_NearbyAirports{};
NearbyList FMS_NearbyVors{};
NearbyList FMS_NearbyNdbs{};
NearbyList FMS_NearbyWaypoints{};
NearbyList FMS_AutotuneRing{};

namespace {

enum WorkingList { kAirports, kVors, kNdbs, kWaypoints, kRing, kListCount };

struct ScanState {
  bool Running = false;
  int32_t Next = 0;
  std::array<NearbyList, kListCount> Working{};
};
ScanState gScan;

constexpr int64_t kMicroPerBand = 10000000;   // 10 degrees
constexpr int32_t kBandOffset = 9;
constexpr int32_t kLastBand = 17;
constexpr int64_t kMicroPerHundredth = 10000;
constexpr int64_t kRingRadius2 = 27777;        // (1.667 degrees in hundredths) squared
constexpr int64_t kRingReachMicro = 1666700;   // no record further south is in the ring
// Records looked at per batch, inside the window or not: a dense stretch outside the window
// (other longitudes of the same latitudes) is walked over several updates.
constexpr int32_t kExaminedPerBatch = 4096;
constexpr int64_t kMicroPerTurn = 360000000;
constexpr int64_t kMicroPerHalfTurn = 180000000;
constexpr double kWindowPerNm = 1.41 * 1000000.0 / 60.0;
constexpr int32_t kShortRangeLastIndex = 3;
constexpr int32_t kShortRangeRunwayFt = 3900;
constexpr int32_t kRunwayFtPerIndex = 1000;
constexpr int32_t kRunwayFtBase = 900;

NearbyList* PublishedOf(int list) {
  switch (list) {
    case kAirports: return &FMS_NearbyAirports;
    case kVors: return &FMS_NearbyVors;
    case kNdbs: return &FMS_NearbyNdbs;
    case kWaypoints: return &FMS_NearbyWaypoints;
    default: return &FMS_AutotuneRing;
  }
}

void Add(int list, int32_t index) {
  NearbyList& working = gScan.Working[static_cast<size_t>(list)];
  if (working.Count >= FMS_NEARBY_CAPACITY) return;
  working.Index[static_cast<size_t>(working.Count++)] = index;
}

// The working lists become the published ones; the next batch starts a new pass.
void Publish() {
  for (int list = 0; list < kListCount; ++list) {
    const NearbyList& working = gScan.Working[static_cast<size_t>(list)];
    NearbyList* published = PublishedOf(list);
    std::copy_n(working.Index.begin(), working.Count, published->Index.begin());
    published->Count = working.Count;
  }
  gScan.Running = false;
}

// Whether an airport has a runway longer than the threshold (ft).
bool HasRunwayLongerThan(const NavRecord& airport, int32_t thresholdFt) {
  int32_t count = std::clamp(airport.Data[NAV_DATA_RUNWAY_COUNT], 0, NAV_MAX_AIRPORT_RUNWAYS);
  for (int32_t k = 1; k <= count; ++k) {
    int32_t runway = airport.Data[k];
    if (NAV_Runways == nullptr || runway < 0 || runway >= NAV_RunwayCount) continue;
    if (NAV_Runways[runway].Length > thresholdFt) return true;
  }
  return false;
}

// A record inside the window goes into the list of its kind.
void Classify(const NavRecord& record, int32_t index, int32_t rangeIndex, int32_t runwayThresholdFt) {
  switch (record.Type) {
    case NAV_TYPE_AIRPORT:
      if (HasRunwayLongerThan(record, runwayThresholdFt)) Add(kAirports, index);
      break;
    case NAV_TYPE_VORDME:
    case NAV_TYPE_VOR:
    case NAV_TYPE_DME:
      if (record.Data[NAV_DATA_RANGE_CLASS] > rangeIndex) Add(kVors, index);
      break;
    case NAV_TYPE_NDB:
      if (record.Data[NAV_DATA_RANGE_CLASS] > rangeIndex) Add(kNdbs, index);
      break;
    case NAV_TYPE_WAYPOINT:
      Add(kWaypoints, index);
      break;
    default:
      break;
  }
}

// The first record from `from` on whose latitude is `lat` or more: the records are sorted by
// latitude, so the records before it can neither be in the window nor in the ring.
int32_t FirstRecordFrom(int32_t from, int64_t lat) {
  const NavRecord* first = NAV_Records + from;
  const NavRecord* last = NAV_Records + NAV_RecordCount;
  const NavRecord* found =
      std::lower_bound(first, last, lat, [](const NavRecord& record, int64_t value) { return record.Lat < value; });
  return static_cast<int32_t>(found - NAV_Records);
}

bool IsVorClass(int32_t type) { return type >= NAV_TYPE_VORDME && type <= NAV_TYPE_DME; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The scan
// ---------------------------------------------------------------------------------------------

void FMS_RestartNearbyScan() { gScan.Running = false; }

bool FMS_NearbyScanRunning() { return gScan.Running; }

void FMS_ScanNearbyBatch(int32_t latMicroDeg, int32_t lonMicroDeg, double rangeNm, int32_t rangeIndex) {
  if (NAV_Records == nullptr || !(rangeNm > 0.0)) return;
  auto r = static_cast<int64_t>(rangeNm * kWindowPerNm);
  int64_t rHundredths = r / kMicroPerHundredth;
  int64_t windowRadius2 = rHundredths * rHundredths;
  int32_t runwayThresholdFt =
      rangeIndex <= kShortRangeLastIndex ? kShortRangeRunwayFt : rangeIndex * kRunwayFtPerIndex + kRunwayFtBase;
  int64_t south = latMicroDeg - r;
  int64_t north = latMicroDeg + r;
  if (!gScan.Running) {
    auto band = static_cast<int32_t>(std::clamp<int64_t>(south / kMicroPerBand + kBandOffset, 0, kLastBand));
    gScan.Next = FirstRecordFrom(std::clamp(NavLatBandIndex[band], 0, NAV_RecordCount),
                                 std::min<int64_t>(south, static_cast<int64_t>(latMicroDeg) - kRingReachMicro));
    for (NearbyList& list : gScan.Working) list.Count = 0;
    gScan.Running = true;
  }
  int32_t inWindow = 0;
  int32_t examined = 0;
  while (gScan.Next < NAV_RecordCount && examined++ < kExaminedPerBatch) {
    int32_t index = gScan.Next++;
    const NavRecord& record = NAV_Records[index];
    int64_t dLon = static_cast<int64_t>(record.Lon) - lonMicroDeg;
    if (dLon >= kMicroPerHalfTurn) dLon -= kMicroPerTurn;
    if (dLon < -kMicroPerHalfTurn) dLon += kMicroPerTurn;
    int64_t dLat = static_cast<int64_t>(record.Lat) - latMicroDeg;
    int64_t dx = dLon / kMicroPerHundredth;
    int64_t dy = dLat / kMicroPerHundredth;
    int64_t d2 = dx * dx + dy * dy;
    if (d2 < kRingRadius2 && IsVorClass(record.Type)) Add(kRing, index);
    if (record.Lat < south) continue;
    if (record.Lat > north) {
      Publish();
      return;
    }
    if (std::llabs(dLon) > r || d2 > windowRadius2) continue;
    Classify(record, index, rangeIndex, runwayThresholdFt);
    if (++inWindow >= FMS_NEARBY_BATCH) return;
  }
  if (gScan.Next >= NAV_RecordCount) Publish();
}
