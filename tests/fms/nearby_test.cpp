// The nearby-facility scan over generated navigation data: the window and the kinds it lists,
// lists published whole after a pass, the 4096 cap and the date line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "fms/nearby.h"
#include "fms_fixture.h"

namespace {

constexpr int32_t kRangeIndex = 3;  // 30 NM: a window of 0.705 degrees, runways above 3900 ft
constexpr double kRangeNm = 30.0;

// Builds one A line followed by an R line per length, numbered from 01 and placed at the airport's
// own position. An empty list gives an airport without runways, which BARE relies on.
std::string Airport(const char* ident, double lat, double lon, std::initializer_list<int> runwaysFt) {
  char line[160];
  std::snprintf(line, sizeof line, "A,%s,AIRPORT,%.6f,%.6f,100,5000,6000\n", ident, lat, lon);
  std::string text = line;
  int n = 0;
  for (int length : runwaysFt) {
    std::snprintf(line, sizeof line, "R,%02d,090,%d,0,1,110.30,0,%.6f,%.6f,100,3.00,0,0,0\n", ++n, length, lat, lon);
    text += line;
  }
  return text;
}

// The two flags decide the kind: with both 0 the record is expected among the NDBs, as NHIGH is
// below.
std::string Navaid(const char* ident, int vor, int dme, int rangeNm, double lat, double lon) {
  char line[160];
  std::snprintf(line, sizeof line, "%s,NAVAID,113.00,%d,%d,%d,%.6f,%.6f,100,XX\n", ident, vor, dme, rangeNm, lat, lon);
  return line;
}

std::string Waypoint(const std::string& ident, double lat, double lon) {
  char line[80];
  std::snprintf(line, sizeof line, "%s,%.6f,%.6f,XX\n", ident.c_str(), lat, lon);
  return line;
}

// The list holds indices into NAV_Records, so it only makes sense against the database it was
// scanned from.
bool Listed(const NearbyList& list, const char* ident) {
  for (int32_t i = 0; i < list.Count; ++i) {
    if (IdentOf(NAV_Records[list.Index[static_cast<size_t>(i)]]) == ident) return true;
  }
  return false;
}

class NearbyScan : public HostFolder {
 protected:
  // The restart follows the load so that the next batch begins a pass over the new records instead
  // of resuming in the old ones.
  void Load(const std::string& airports, const std::string& navaids, const std::string& waypoints) {
    WriteDatabase(airports, navaids, waypoints, "");
    ASSERT_EQ(NAV_LoadDatabase(), 1);
    FMS_RestartNearbyScan();
  }
};

TEST_F(NearbyScan, KindsAndRulesInsideTheWindow) {
  // LONG and EXACT sit one foot either side of the strict runway limit, and LAST qualifies through
  // its second runway. CORNR is 0.6 degrees off on each axis, inside 0.705 both ways, but about
  // 0.84 degrees away diagonally, so a plain box test would wrongly let it in.
  Load(Airport("LONG", 10.1, 20.1, {3901}) + Airport("EXACT", 10.1, 20.2, {3900}) + Airport("BARE", 10.2, 20.1, {}) +
           Airport("LAST", 10.0, 20.3, {2000, 5000}) + Airport("FAR", 11.0, 20.0, {9000}),
       Navaid("VHIGH", 1, 1, 112, 10.05, 20.05) + Navaid("VLOW", 1, 0, 84, 10.05, 20.0) +
           Navaid("DHIGH", 0, 1, 112, 9.95, 20.0) + Navaid("NHIGH", 0, 0, 112, 9.9, 20.0) +
           Navaid("NLOW", 0, 0, 56, 9.9, 20.1),
       Waypoint("NEAR", 10.3, 19.8) + Waypoint("CORNR", 10.6, 20.6) + Waypoint("SOUTH", 9.2, 20.0));
  FMS_ScanNearbyBatch(10000000, 20000000, kRangeNm, kRangeIndex);
  // Navaids loaded with neither flag are looked up with NB after their ident, hence NHIGHNB for
  // NHIGH.
  struct Case {
    const NearbyList* list;
    const char* ident;
    bool listed;
  } cases[] = {
      {&FMS_NearbyAirports, "LONG", true},    {&FMS_NearbyAirports, "EXACT", false},
      {&FMS_NearbyAirports, "BARE", false},   {&FMS_NearbyAirports, "LAST", true},
      {&FMS_NearbyAirports, "FAR", false},    {&FMS_NearbyVors, "VHIGH", true},
      {&FMS_NearbyVors, "VLOW", false},       {&FMS_NearbyVors, "DHIGH", true},
      {&FMS_NearbyNdbs, "NHIGHNB", true},     {&FMS_NearbyNdbs, "NLOWNB", false},
      {&FMS_NearbyWaypoints, "NEAR", true},   {&FMS_NearbyWaypoints, "CORNR", false},
      {&FMS_NearbyWaypoints, "SOUTH", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ident);
    EXPECT_EQ(Listed(*c.list, c.ident), c.listed);
  }
  // The ring: VOR-class navaids within 1.667 degrees, the window aside.
  EXPECT_TRUE(Listed(FMS_AutotuneRing, "VHIGH"));
  // Range 84 kept VLOW out of the VOR list, but the ring takes it all the same.
  EXPECT_TRUE(Listed(FMS_AutotuneRing, "VLOW"));
  EXPECT_FALSE(Listed(FMS_AutotuneRing, "NHIGHNB"));
}

TEST_F(NearbyScan, ListsAppearWholeAfterThePass) {
  std::string waypoints;
  // Latitudes run from 9.8 to 10.099, all inside the window. At 128 a call, 300 records take 128 +
  // 128 + 44, so the third call is the first that can finish.
  for (int i = 0; i < 300; ++i) waypoints += Waypoint("W" + std::to_string(i), 9.8 + i * 0.001, 20.0);
  waypoints += Waypoint("NORTH", 12.0, 20.0);
  Load("", "", waypoints);
  // The lists are globals and may still hold an earlier test's entries, so the checks compare with
  // this count, not with zero.
  int32_t before = FMS_NearbyWaypoints.Count;
  FMS_ScanNearbyBatch(10000000, 20000000, kRangeNm, kRangeIndex);
  EXPECT_EQ(FMS_NearbyWaypoints.Count, before);  // 128 looked at: nothing published yet
  FMS_ScanNearbyBatch(10000000, 20000000, kRangeNm, kRangeIndex);
  EXPECT_EQ(FMS_NearbyWaypoints.Count, before);
  FMS_ScanNearbyBatch(10000000, 20000000, kRangeNm, kRangeIndex);  // reaches NORTH: published
  EXPECT_EQ(FMS_NearbyWaypoints.Count, 300);
  FMS_ScanNearbyBatch(10000000, 20000000, kRangeNm, kRangeIndex);  // a new pass keeps the old lists
  EXPECT_EQ(FMS_NearbyWaypoints.Count, 300);
}

TEST_F(NearbyScan, NoListTakesMoreThan4096) {
  std::string waypoints;
  for (int i = 0; i < 5000; ++i) {
    // A grid of 50 rows by 100 columns: i = 4999 gives row 49, column 99, at 10.19 / 20.294. Even
    // the corners stay within range, so only the cap can shorten the list.
    waypoints += Waypoint("X" + std::to_string(i), 9.7 + (i / 100) * 0.01, 19.7 + (i % 100) * 0.006);
  }
  Load("", "", waypoints);
  // 5000 records at 128 a call need 40 calls; the spare ones must not disturb the published list.
  for (int batch = 0; batch < 45; ++batch) FMS_ScanNearbyBatch(10000000, 20000000, kRangeNm, kRangeIndex);
  EXPECT_EQ(FMS_NearbyWaypoints.Count, FMS_NEARBY_CAPACITY);
}

TEST_F(NearbyScan, AnAircraftNorthOfTheLastRecordGetsItsLists) {
  Load("", "", Waypoint("A1", 9.8, 20.0) + Waypoint("A2", 10.4, 20.0));
  // The window reaches to 11.305 and no record lies beyond it, so the pass has to end with the
  // data. A1, 0.8 degrees south, stays out.
  FMS_ScanNearbyBatch(10600000, 20000000, kRangeNm, kRangeIndex);
  EXPECT_EQ(FMS_NearbyWaypoints.Count, 1);
  EXPECT_TRUE(Listed(FMS_NearbyWaypoints, "A2"));
}

TEST_F(NearbyScan, TheWindowReachesAcrossTheDateLine) {
  // From 179.95, WEST is 0.25 degrees away and VDL 0.1, though plain subtraction of the longitudes
  // gives nearly 360.
  Load("", Navaid("VDL", 1, 1, 112, 10.0, -179.95), Waypoint("EAST", 10.0, 179.9) + Waypoint("WEST", 10.0, -179.8));
  FMS_ScanNearbyBatch(10000000, 179950000, kRangeNm, kRangeIndex);
  EXPECT_TRUE(Listed(FMS_NearbyWaypoints, "EAST"));
  EXPECT_TRUE(Listed(FMS_NearbyWaypoints, "WEST"));
  EXPECT_TRUE(Listed(FMS_NearbyVors, "VDL"));
  EXPECT_TRUE(Listed(FMS_AutotuneRing, "VDL"));
}

// Records of other longitudes at the window's latitudes are walked over a few updates, and the
// lists come out the same.
TEST_F(NearbyScan, ADenseStretchOutsideTheWindowSpreadsOverUpdates) {
  std::string waypoints;
  // Latitudes 9.5 to 10.3999 all fall in the window's band, while longitude -100 keeps every one
  // of these off the list.
  for (int i = 0; i < 9000; ++i) waypoints += Waypoint("F" + std::to_string(i), 9.5 + i * 0.0001, -100.0);
  waypoints += Waypoint("IN1", 10.0, 20.0) + Waypoint("IN2", 10.2, 20.1) + Waypoint("NORTH", 12.0, 20.0);
  Load("", "", waypoints);
  int32_t before = FMS_NearbyWaypoints.Count;
  FMS_ScanNearbyBatch(10000000, 20000000, kRangeNm, kRangeIndex);
  EXPECT_TRUE(FMS_NearbyScanRunning());
  EXPECT_EQ(FMS_NearbyWaypoints.Count, before);
  int batches = 1;
  // The limit of 10 keeps a pass that never finishes from hanging the test.
  while (FMS_NearbyScanRunning() && batches < 10) {
    FMS_ScanNearbyBatch(10000000, 20000000, kRangeNm, kRangeIndex);
    ++batches;
  }
  // At 128 a call this would take over 70 calls, so records outside the window must be passed over
  // in far larger strides, yet not all in one update.
  EXPECT_EQ(batches, 3);
  EXPECT_EQ(FMS_NearbyWaypoints.Count, 2);
  EXPECT_TRUE(Listed(FMS_NearbyWaypoints, "IN1"));
  EXPECT_TRUE(Listed(FMS_NearbyWaypoints, "IN2"));
}

}  // namespace
