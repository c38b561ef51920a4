// The SID, STAR and approach inserters over the sample procedure files: what the plan holds
// afterwards, leg by leg, the missed-approach plan, and the runway records of each plan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flightplan_fixture.h"
#include "fms/fpln_proc.h"

namespace {

class ProcedureInsert : public SamplePlanFixture {
 protected:
  // The primary (or another) plan reset between two sample airports.
  FlightPlan* PlanBetween(const std::string& origin, const std::string& destination,
                          FlightPlan* plan = &FPLN_Primary) {
    plan->Origin = Airport(origin);
    plan->Destination = Airport(destination);
    FPLN_ResetToOriginDestination(plan);
    return plan;
  }

  // The idents of a plan's legs, "--" for a discontinuity; hidden legs (the inner legs of a hold)
  // are left out.
  static std::vector<std::string> Shown(const FlightPlan* plan) {
    std::vector<std::string> idents;
    for (int32_t i = 0; i < plan->LegCount; ++i) {
      if (plan->Legs[i].Shown == 0) continue;
      const NavRecord* record = FPLN_LegRecord(plan, i);
      idents.push_back(plan->Legs[i].Marker != 0 ? "--" : record != nullptr ? IdentOf(*record) : "?");
    }
    return idents;
  }

  // The via kinds of legs [from, to).
  static std::vector<int32_t> ViaKinds(const FlightPlan* plan, int32_t from, int32_t to) {
    std::vector<int32_t> kinds;
    for (int32_t i = from; i < to; ++i) kinds.push_back(plan->Legs[i].ViaKind);
    return kinds;
  }

  static int32_t RunwayOf(int32_t airport, const std::string& designator) {
    const NavRecord& record = NAV_Records[airport];
    for (int32_t i = 1; i <= record.Data[NAV_DATA_RUNWAY_COUNT]; ++i) {
      if (WideToText(NAV_Runways[record.Data[i]].RunwayId, 21) == designator) return record.Data[i];
    }
    return -1;
  }

  static const NavRecord& Airfield(int32_t airport) { return NAV_Records[airport]; }
};

TEST_F(ProcedureInsert, SidGoesInAfterTheOriginFromItsRunwayTransitionOn) {
  struct Case {
    const char* what;
    const char16_t* sid;
    const char16_t* runway;
    const char16_t* transition;
    std::vector<std::string> shown;
  };
  // A block's last fix is followed by a discontinuity unless the next block starts at it. WOD
  // is an NDB (WODNB).
  const Case kCases[] = {
      {"runway transition, then the ALL route", u"CPT3F", u"27R", nullptr,
       {"EGLL", "1000", "D273E", "--", "WODNB", "CPT", "--", "EGKK"}},
      {"the other runway's transition", u"CPT3F", u"27L", nullptr,
       {"EGLL", "1000", "LON", "--", "WODNB", "CPT", "--", "EGKK"}},
      {"both parallels, and the enroute transition starting where the runway transition ends", u"BPK7G", u"09L",
       u"CLN", {"EGLL", "1000", "INTCPT", "BNN", "BPK", "LAM", "CLN", "--", "EGKK"}},
      {"no such SID", u"ZULU1", u"27R", nullptr, {"EGLL", "--", "EGKK"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FlightPlan* plan = PlanBetween("EGLL", "EGKK");
    const NavRecord& egll = Airfield(plan->Origin);
    int added = FPLN_InsertSid(plan, c.sid, c.runway, c.transition, egll.Lat, egll.Lon);
    EXPECT_EQ(Shown(plan), c.shown);
    if (added == 0) continue;
    // Every leg between the origin and the destination is the SID's; the discontinuity that
    // stood after the origin went with the first leg.
    EXPECT_EQ(added, static_cast<int>(c.shown.size()) - 2);
    EXPECT_EQ(ViaKinds(plan, 1, plan->LegCount - 1), std::vector<int32_t>(plan->LegCount - 2, FPLN_VIA_SID));
  }
}

TEST_F(ProcedureInsert, ANewSidReplacesTheOldOne) {
  FlightPlan* plan = PlanBetween("EGLL", "EGKK");
  const NavRecord& egll = Airfield(plan->Origin);
  FPLN_InsertSid(plan, u"BPK7G", u"09R", u"CLN", egll.Lat, egll.Lon);
  FPLN_InsertSid(plan, u"CPT3F", u"27R", nullptr, egll.Lat, egll.Lon);
  EXPECT_EQ(Shown(plan), (std::vector<std::string>{"EGLL", "1000", "D273E", "--", "WODNB", "CPT", "--", "EGKK"}));
}

TEST_F(ProcedureInsert, StarEndsAtItsCommonFixOnceThenADiscontinuity) {
  FlightPlan* plan = PlanBetween("EGKK", "EGLL");
  const NavRecord& egll = Airfield(plan->Destination);
  int32_t before = plan->LegCount;
  // LAM3A's LOGAN transition ends at LAM, where its common route (a hold) begins: the TF to LAM
  // is not inserted, the hold (LAM, three hidden legs, LAM again) follows LOGAN.
  int added = FPLN_InsertStar(plan, u"LAM3A", u"27L", u"LOGAN", egll.Lat, egll.Lon);
  EXPECT_EQ(Shown(plan), (std::vector<std::string>{"EGKK", "--", "LOGAN", "LAM", "LAM", "--", "EGLL"}));
  EXPECT_EQ(FPLN_LegKind(plan, 3), NAV_TYPE_PROC_HOLD);
  EXPECT_EQ(plan->LegCount, before + added);
  // LOGAN, the hold's five legs and the discontinuity: all of the STAR.
  EXPECT_EQ(added, 7);
  EXPECT_EQ(ViaKinds(plan, 2, plan->LegCount - 1), std::vector<int32_t>(7, FPLN_VIA_STAR));
  EXPECT_EQ(plan->Legs[0].ViaKind, FPLN_VIA_DIRECT);
  EXPECT_EQ(plan->Legs[1].ViaKind, FPLN_VIA_DIRECT);

  // A STAR without a transition: its common route alone, ending in a discontinuity.
  plan = PlanBetween("EGKK", "EGLL");
  FPLN_InsertStar(plan, u"BIG2A", u"27L", nullptr, egll.Lat, egll.Lon);
  EXPECT_EQ(Shown(plan), (std::vector<std::string>{"EGKK", "--", "BIG", "BIG", "BIG", "--", "EGLL"}));
}

// Stansted's ILS 22 from ABBOT: the runway fix is the missed-approach point, the climb to 2000 ft
// on the runway heading the missed approach, each once.
TEST_F(ProcedureInsert, TheIlsClimbOutIsTheMissedApproach) {
  FlightPlan* plan = PlanBetween("EGLL", "EGSS");
  const NavRecord& egss = Airfield(plan->Destination);
  ASSERT_GE(FPLN_SetPlanRunway(plan, false, RunwayOf(plan->Destination, "22")), 0);
  FPLN_InsertApproach(plan, u"ILS22", u"ABBOT", egss.Lat, egss.Lon);
  EXPECT_EQ(Shown(plan), (std::vector<std::string>{"EGLL", "--", "ABBOT", "SSD1", "--", "RWY22"}));
  EXPECT_EQ(Shown(&FPLN_MissedApproach), (std::vector<std::string>{"RWY22", "2000", "EGSS"}));
}

TEST_F(ProcedureInsert, ApproachStopsAtItsMissedApproachPointAndTheRestIsTheMissedApproach) {
  FlightPlan* plan = PlanBetween("EGKK", "EGLL");
  const NavRecord& egll = Airfield(plan->Destination);
  ASSERT_GE(FPLN_SetPlanRunway(plan, false, RunwayOf(plan->Destination, "27R")), 0);
  int added = FPLN_InsertApproach(plan, u"RNV27R", u"LAM", egll.Lat, egll.Lon);

  // The transition LAM, LOREL goes on into the final approach at its IF (LOREL) without a
  // discontinuity; RW27R is the missed-approach point and is not inserted.
  EXPECT_EQ(Shown(plan), (std::vector<std::string>{"EGKK", "--", "LAM", "LOREL", "FR27R", "--", "RWY27R"}));
  EXPECT_EQ(plan->Legs[plan->LegCount - 1].Marker, 0);
  EXPECT_EQ(ViaKinds(plan, 2, plan->LegCount - 1), std::vector<int32_t>(4, FPLN_VIA_APPROACH));

  const FlightPlan& missed = FPLN_MissedApproach;
  EXPECT_EQ(Shown(&missed), (std::vector<std::string>{"RWY27R", "1500", "OCK", "EGLL"}));
  EXPECT_EQ(missed.Legs[0].Nav, plan->Legs[plan->LegCount - 1].Nav);
  EXPECT_EQ(missed.OriginRunway, plan->DestinationRunway);
  EXPECT_EQ(missed.CruiseAltitude, FPLN_MISSED_CRUISE_FT);
  EXPECT_EQ(ViaKinds(&missed, 1, 3), std::vector<int32_t>(2, FPLN_VIA_APPROACH));
  EXPECT_EQ(missed.Legs[1].Flag, 0);
  EXPECT_EQ(missed.Legs[missed.LegCount - 1].Flag, 0);
  EXPECT_EQ(added, 4 + 2);
  EXPECT_GT(missed.SeqCount, 0);
}

TEST_F(ProcedureInsert, ApproachWithoutMissedApproachPointLeavesTheMissedApproachEmpty) {
  FlightPlan* plan = PlanBetween("EGKK", "EGLL");
  const NavRecord& egll = Airfield(plan->Destination);
  FPLN_InsertApproach(plan, u"RNV27R", u"LAM", egll.Lat, egll.Lon);
  ASSERT_GT(FPLN_MissedApproach.LegCount, 0);
  // ILS27L has no final leg with a constraint kind and altitude 0; without a transition its
  // final approach starts after its first IF (LOREL).
  plan = PlanBetween("EGKK", "EGLL");
  FPLN_InsertApproach(plan, u"ILS27L", nullptr, egll.Lat, egll.Lon);
  EXPECT_EQ(Shown(plan), (std::vector<std::string>{"EGKK", "--", "FI27L", "RW27L", "1000", "2000", "EPMNB", "EPMNB",
                                                   "--", "EGLL"}));
  EXPECT_EQ(FPLN_MissedApproach.LegCount, 0);
  EXPECT_EQ(FPLN_MissedApproach.SeqCount, 0);
}

// Each plan has its own runway records: an arrival runway chosen for the alternate leaves the
// primary plan's arrival runway record as it was.
TEST_F(ProcedureInsert, RunwayRecordsArePerPlan) {
  FlightPlan* primary = PlanBetween("EGKK", "EGLL");
  FlightPlan* alternate = PlanBetween("EGLL", "EGSS", &FPLN_Alternate);
  int32_t primaryRecord = FPLN_SetPlanRunway(primary, false, RunwayOf(primary->Destination, "27L"));
  int32_t alternateRecord = FPLN_SetPlanRunway(alternate, false, RunwayOf(alternate->Destination, "22"));
  ASSERT_GE(primaryRecord, 0);
  ASSERT_GE(alternateRecord, 0);
  EXPECT_NE(primaryRecord, alternateRecord);
  const NavRecord& arrival = NAV_Records[primary->Legs[primary->LegCount - 1].Nav];
  EXPECT_EQ(IdentOf(arrival), "RWY27L");
  EXPECT_EQ(arrival.Data[0], RunwayOf(primary->Destination, "27L"));
  EXPECT_EQ(arrival.Data[1], primary->Destination);
  EXPECT_EQ(arrival.Lat, 51464944);
  EXPECT_EQ(arrival.Elevation, 78);
  EXPECT_EQ(IdentOf(NAV_Records[alternate->Legs[alternate->LegCount - 1].Nav]), "RWY22");

  // A runway of another airport is refused, and clearing puts the airport back.
  EXPECT_EQ(FPLN_SetPlanRunway(primary, true, RunwayOf(primary->Destination, "27L")), -1);
  EXPECT_EQ(primary->OriginRunway, FPLN_NO_VALUE);
  FPLN_ClearPlanRunway(primary, false);
  EXPECT_EQ(primary->Legs[primary->LegCount - 1].Nav, primary->Destination);
  EXPECT_EQ(primary->DestinationRunway, FPLN_NO_VALUE);
}

// An approach to the alternate leaves the primary plan's missed approach alone.
TEST_F(ProcedureInsert, AnApproachToTheAlternateKeepsThePrimaryMissedApproach) {
  FlightPlan* primary = PlanBetween("EGKK", "EGLL");
  FlightPlan* alternate = PlanBetween("EGLL", "EGSS", &FPLN_Alternate);
  const NavRecord& egll = Airfield(primary->Destination);
  FPLN_InsertApproach(primary, u"RNV27R", u"LAM", egll.Lat, egll.Lon);
  std::vector<std::string> missed = Shown(&FPLN_MissedApproach);
  ASSERT_EQ(missed.size(), 4u);
  const NavRecord& egss = Airfield(alternate->Destination);
  FPLN_InsertApproach(alternate, u"ILS22", u"ABBOT", egss.Lat, egss.Lon);
  // The runway fix is the missed-approach point: the alternate's approach stops before it.
  EXPECT_EQ(Shown(alternate), (std::vector<std::string>{"EGLL", "--", "ABBOT", "SSD1", "--", "EGSS"}));
  EXPECT_EQ(Shown(&FPLN_MissedApproach), missed);
}

}  // namespace
