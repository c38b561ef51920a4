// A small navigation data set on the equator (one NM is 1/60 degree both ways there) and the
// three flight plans set up over it, for the flight-plan, leg-geometry and editing tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "cdu/cdu.h"
#include "cdu/cdu_engine.h"
#include "core/fs.h"
#include "fms/flightplan.h"
#include "fms/geodesy.h"
#include "fms/fpln_edit.h"
#include "fms/leg_geometry.h"
#include "fms/procedures.h"
#include "fms_fixture.h"

namespace planfixture {

// ORIG and DEST 120 NM apart on the equator; W1, W2, W4 on the way, W3 30 NM north of W2;
// SA 3 NM east of ORIG with SL (30 NM) and SS (4 NM) back toward the south-west of it; MAP
// and MA1 for a missed approach beyond DEST; two DUP waypoints share an ident.
constexpr const char* kAirports =
    "A,ORIG,ORIGIN,0.0,0.0,100,5000,6000\n"
    "A,DEST,DESTINATION,0.0,2.0,200,5000,6000\n";
constexpr const char* kNavaids = "VOA,VOR ALPHA,113.00,1,1,100,1.0,1.0,0,XX\n";
constexpr const char* kWaypoints =
    "W1,0.0,0.5,XX\n"
    "W2,0.0,1.0,XX\n"
    "W3,0.5,1.0,XX\n"
    "W4,0.0,1.5,XX\n"
    "SA,0.0,0.05,XX\n"
    "SL,-0.25,-0.383013,XX\n"
    "SS,-0.033333,-0.007735,XX\n"
    "MAP,0.0,2.5,XX\n"
    "MA1,0.5,2.5,XX\n"
    "DUP,0.2,0.2,XX\n"
    "DUP,0.3,1.3,XX\n";

}  // namespace planfixture

class PlanFixture : public HostFolder {
 protected:
  void SetUp() override {
    HostFolder::SetUp();
    WriteDatabase(planfixture::kAirports, planfixture::kNavaids, planfixture::kWaypoints, "");
    ASSERT_EQ(NAV_LoadDatabase(), 1);
    FPLN_InitPlans();
    for (int32_t token : {64, 73, 834}) {
      if (HostVarRecord* record = FS_HostVar(token)) record->value = 0.0;
    }
  }

  // The record of an ident of the data set.
  static int32_t Nav(const char* ident) {
    int32_t found[4];
    int count = NAV_FindIdent(found, Wide(ident));
    return count > 0 ? found[0] : -1;
  }

  // The primary plan reset between two airports, then the fixes inserted in order after the
  // origin as the F-PLN page does (the first replaces the discontinuity).
  FlightPlan* Route(const char* origin, std::initializer_list<const char*> fixes, const char* destination) {
    FlightPlan* plan = &FPLN_Primary;
    plan->Origin = Nav(origin);
    plan->Destination = Nav(destination);
    FPLN_ResetToOriginDestination(plan);
    int32_t position = 1;
    for (const char* fix : fixes) FPLN_InsertLegAndRecompute(plan, position++, Nav(fix), 0);
    FPLN_Recompute(plan);
    return plan;
  }

  // The idents of the plan's legs in order; a discontinuity reads "--".
  static std::vector<std::string> Idents(const FlightPlan* plan) {
    std::vector<std::string> idents;
    for (int32_t i = 0; i < plan->LegCount; ++i) {
      const NavRecord* record = FPLN_LegRecord(plan, i);
      if (plan->Legs[i].Marker != 0) {
        idents.push_back("--");
      } else {
        idents.push_back(record != nullptr ? IdentOf(*record) : "?");
      }
    }
    return idents;
  }

  // A new procedure-leg record of a kind at a fix's position.
  static int32_t NewProcRecord(int32_t kind, const char* atFix) {
    int32_t index = FPLN_NewProcRecord();
    if (index < 0) {
      ADD_FAILURE() << "procedure-leg block full";
      index = NAV_RecordCount + NAV_PROC_LEG_BLOCK;
    }
    NavRecord& record = NAV_Records[index];
    const NavRecord& fix = NAV_Records[Nav(atFix)];
    record = fix;
    record.Type = kind;
    record.InPlan = 0;
    for (int32_t& word : record.Data) word = 0;
    return index;
  }

  // A hold at a fix: inbound course, turn (2 right, 1 left), leg length as seconds or tenths.
  static int32_t NewHold(const char* atFix, int32_t inboundDeg, int32_t turn, bool timed, int32_t length,
                         int32_t exitKind) {
    int32_t index = NewProcRecord(NAV_TYPE_PROC_HOLD, atFix);
    NavRecord& hold = NAV_Records[index];
    hold.Data[PROC_DATA_TURN] = turn;
    hold.Data[PROC_DATA_COURSE] = timed ? 1 : 0;
    hold.Data[PROC_DATA_DISTANCE10] = length;
    hold.Data[PROC_DATA_AUX] = inboundDeg;
    hold.Data[PROC_DATA_RADIAL] = exitKind;
    return index;
  }

  static double DistanceNm(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2) {
    float distance = 0.0f;
    float bearing = 0.0f;
    GEO_DistanceBearing(lat1, lon1, lat2, lon2, distance, bearing, 0.0f);
    return distance;
  }

  static void SetGroundTrackDeg(double degrees) {
    if (HostVarRecord* record = FS_HostVar(834)) record->value = degrees / 57.29577951;
  }
};

// The sample navigation data set of the host folder, procedure files included, loaded, with the
// three plans set up over it.
class SamplePlanFixture : public HostFolder {
 protected:
  void SetUp() override {
    HostFolder::SetUp();
    std::filesystem::copy(SampleNavData(), root_ / "Meridane/NavData",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(NAV_LoadDatabase(), 1);
    FPLN_InitPlans();
  }

  static std::filesystem::path SampleNavData() {
    return std::filesystem::path(SKARN_SOURCE_DIR) / "data/host/Meridane/NavData";
  }

  // The database record of an airport, -1 when none.
  static int32_t Airport(const std::string& ident) {
    for (int32_t i = 0; i < NAV_RecordCount; ++i) {
      if (NAV_Records[i].Type == NAV_TYPE_AIRPORT && IdentOf(NAV_Records[i]) == ident) return i;
    }
    return -1;
  }
};
