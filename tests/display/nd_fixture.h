// Helpers of the navigation display tests: a powered bench whose ND is set up, one ND frame drawn
// on its own with the call log on, and fixes and plans placed round the FMS position.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "display/nd.h"
#include "display/pfd.h"
#include "display_fixture.h"
#include "fms/fms.h"
#include "fms/flightplan.h"
#include "fms/navdb.h"
#include "guidance/afcas.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/xpndr.h"
#include "host/bench.h"
#include "platform/gfx/calllog.h"

namespace ndtest {

using displaytest::DeviceX;
using displaytest::DeviceY;

// World units per device pixel, both ways.
inline double UnitsX(double pixels) { return pixels / (DeviceX(1.0) - DeviceX(0.0)); }
inline double UnitsY(double pixels) { return pixels / (DeviceY(1.0) - DeviceY(0.0)); }

// The centre of a record's device box, in world units.
inline double CentreX(const gfx::CallRecord& r) { return UnitsX(r.device.x + r.device.width / 2.0) + 4.0; }
inline double CentreY(const gfx::CallRecord& r) { return UnitsY(r.device.y + r.device.height / 2.0) + 3.2; }

// A powered bench on the sample panel (captain's side), both inertial references aligned at the
// gate, past the first frames: the ND is set up and shows the map.
inline std::unique_ptr<simhost::Bench> NdPowered() {
  simhost::BenchOptions options;
  options.masterParameters = "00000";
  auto bench = std::make_unique<simhost::Bench>(options);
  // A database of a few records, so that the spare blocks the tests place fixes in exist.
  bench->writeHostFile("Meridane\\NavData\\airports.txt", "A,ORIG,ORIGIN,45.0,-123.0,100,5000,6000\n");
  bench->writeHostFile("Meridane\\NavData\\navaids.txt", "VOA,VOR ALPHA,113.00,1,1,100,45.1,-123.1,0,XX\n");
  bench->writeHostFile("Meridane\\NavData\\waypoints.txt", "W1,45.2,-123.2,XX\n");
  bench->writeHostFile("Meridane\\NavData\\ats.txt", "");
  bench->withCalibrationFiles().withHostFonts().start();
  bench->batteryOn().groundPower().acCrossTiesOn().alignAtGate();
  bench->runFrames(4);
  return bench;
}

// The FMS position the map tests draw round (micro-degrees) and the heading they fly: set
// between frames, so that one ND frame drawn on its own sees exactly these.
inline constexpr int32_t kRefLat = 45000000;
inline constexpr int32_t kRefLon = -123000000;
inline void HoldPosition(int32_t headingDeg10 = 0, int32_t lat = kRefLat, int32_t lon = kRefLon) {
  NAV_SetFmsPosition(lat, lon);
  FMS_SetPositionMode(FMS_POSITION_IRS);
  for (IrsRecord& irs : IRS_SideWords) {
    irs[IRS_COMPASS_HEADING] = headingDeg10;
    irs[IRS_HEADING] = headingDeg10;
    irs[IRS_TRACK] = headingDeg10;
    irs[IRS_LATITUDE] = lat;
    irs[IRS_LONGITUDE] = lon;
  }
}

// One whole ND frame on its own (a full redraw first), with the call log on from an empty log.
inline void NdFrame(bool fullRedraw = true) {
  if (fullRedraw) ND_RequestFullRedraw();
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  ND_Draw(nullptr);
  gfx::EnableCallLog(false);
}

// The ND in mode `mode` at range index `range`.
inline void ShowNd(int32_t mode, int32_t range) {
  EFIS_NdMode = static_cast<int8_t>(mode);
  EFIS_RangeIndex = static_cast<int8_t>(range);
}

// The navigation rose (range index 3) at `headingDeg10` with TCAS on in TA/RA; traffic shown
// when `traffic`.
inline void RoseWithTcas(int32_t headingDeg10, bool traffic) {
  HoldPosition(headingDeg10);
  ShowNd(ND_MODE_NAV_ROSE, 3);
  EFIS_TrafficOption = traffic ? 1 : 0;
  XPNDR_TcasMode = 2;
  XPNDR_Units[0].TcasModeEff = 4;
}

// A record of the user-waypoint spare block, `slot` 0 to 31, `northNm` and `eastNm` from the
// FMS position of HoldPosition; returns its index.
inline int32_t PlaceFix(int slot, const std::u16string& ident, double northNm, double eastNm,
                        int32_t type = NAV_TYPE_WAYPOINT) {
  const int32_t nav = NAV_RecordCount + NAV_USER_WAYPOINT_BLOCK + slot;
  NavRecord& r = NAV_Records[nav];
  r = NavRecord{};
  r.Type = type;
  for (size_t i = 0; i < ident.size() && i + 1 < kNavIdentUnits; ++i) r.Ident[i] = ident[i];
  const double cosLat = std::cos(kRefLat * 1e-6 * M_PI / 180.0);
  r.Lat = kRefLat + static_cast<int32_t>(std::lround(northNm / 60.0 * 1e6));
  r.Lon = kRefLon + static_cast<int32_t>(std::lround(eastNm / 60.0 / cosLat * 1e6));
  r.CosLat = static_cast<float>(cosLat);
  return nav;
}

// Sets a plan to these legs in order (0: a discontinuity), all shown and joined, the FROM line
// on the first leg and the active line on the second; the display sequence lists every leg.
inline void SetLegs(FlightPlan& plan, std::initializer_list<int32_t> navs) {
  for (int32_t i = 0; i < FPLN_LEG_SLOTS; ++i) plan.Legs[i] = FlightPlanLeg{};
  int32_t i = 0;
  for (int32_t nav : navs) {
    FlightPlanLeg& leg = plan.Legs[i];
    leg.Nav = nav == 0 ? plan.Legs[i > 0 ? i - 1 : 0].Nav : nav;
    leg.Marker = nav == 0 ? 1 : 0;
    leg.Shown = 1;
    leg.Flag = 1;
    leg.CosLat = nav > 0 ? NAV_Records[nav].CosLat : 1.0f;
    plan.SeqList[i] = i;
    ++i;
  }
  plan.LegCount = i;
  plan.SeqCount = i;
  plan.SeqPrevPos = 0;
  plan.SeqActivePos = i > 1 ? 1 : 0;
  plan.OriginRunway = plan.DestinationRunway = -1;
}

// The records of the call log with operation `op` drawn in colour `argb`.
inline std::vector<gfx::CallRecord> CallsIn(const std::string& op, gfx::Argb argb) {
  std::vector<gfx::CallRecord> records;
  for (const gfx::CallRecord& r : gfx::CallLog()) {
    if (r.op == op && r.argb == argb) records.push_back(r);
  }
  return records;
}

// One traffic target of class `cls` as symbol record `record`, `northNm` and `eastNm` from the
// aircraft, added at the end of its class list.
inline void Target(int cls, int32_t record, double northNm, double eastNm, const std::u16string& tag,
                   int16_t trend = 0) {
  TcasSymbol& s = TCAS_Traffic.Symbols[static_cast<size_t>(record)];
  s.North = static_cast<float>(northNm / 60.0);
  s.East = static_cast<float>(eastNm / 60.0);
  s.Trend = trend;
  s.Tag = {};
  for (size_t i = 0; i < tag.size() && i < s.Tag.size(); ++i) s.Tag[i] = tag[i];
  int32_t* counts[] = {&TCAS_Traffic.OtherCount, &TCAS_Traffic.ProximateCount, &TCAS_Traffic.TaCount, &TCAS_Traffic.RaCount};
  int32_t& count = *counts[cls];
  TCAS_Traffic.Lists[static_cast<size_t>(cls)][static_cast<size_t>(count++)] = record;
  // The advisories counted as the traffic computer counts them.
  if (cls == TCAS_CLASS_TA) TCAS_TaCount = TCAS_Traffic.TaCount;
  if (cls == TCAS_CLASS_RA) TCAS_RaCount = TCAS_Traffic.RaCount;
}

inline gfx::Argb NdColour(int slot) { return ND_Palette->colours[static_cast<size_t>(slot)]; }

}  // namespace ndtest
