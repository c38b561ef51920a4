// The nearby-facility scan: the airports, VOR-class navaids, NDBs and waypoints within the
// navigation display's range of the FMS position, and the VOR-class navaids the FMS may
// autotune, gathered a batch per update.
//
// Owns the FMS_Nearby* lists and FMS_AutotuneRing, defined in nearby.cpp and written only by the
// scan (FMS_ScanNearbyBatch, which the CDU's FMS driver runs on every update with a position).
// The navigation display reads the four nearby lists, the VOR autotuning the ring.
#pragma once

#include <array>
#include <cstdint>

// One published list: up to FMS_NEARBY_CAPACITY NAV_Records indices and their count.
inline constexpr int32_t FMS_NEARBY_CAPACITY = 4096;
struct NearbyList {
  std::array<int32_t, FMS_NEARBY_CAPACITY> Index;
  int32_t Count;
};
extern NearbyList FMS_NearbyAirports;   // airports with a runway longer than the threshold
extern NearbyList FMS_NearbyVors;       // VOR-class navaids (kinds 1 to 3)
extern NearbyList FMS_NearbyNdbs;       // NDBs (kind 6)
extern NearbyList FMS_NearbyWaypoints;  // waypoints (kind 50)
extern NearbyList FMS_AutotuneRing;     // VOR-class navaids within 1.667 degrees

// Records inside the window looked at per batch.
inline constexpr int32_t FMS_NEARBY_BATCH = 128;

// One batch of the scan around a position (micro-degrees) for a display range (NM) and range
// index (0 to 6). A pass that reaches the records north of the window, or the last record,
// publishes its lists whole; the readers never see a half-built one.
void FMS_ScanNearbyBatch(int32_t latMicroDeg, int32_t lonMicroDeg, double rangeNm, int32_t rangeIndex);
// Whether a pass is under way (its lists not yet published).
bool FMS_NearbyScanRunning();
// Forgets a pass under way (the next batch starts a new one); the published lists stay.
void FMS_RestartNearbyScan();
