// Flight plans and legs: the reset plan, cumulative distances, constraint windows, the display
// sequence with its pseudo-waypoints, ETA propagation, leg removal and the leg limit.
#include <gtest/gtest.h>

#include <cmath>

#include "flightplan_fixture.h"

using FlightPlanTest = PlanFixture;

// ---------------------------------------------------------------------------------------------
// Reset and distances
// ---------------------------------------------------------------------------------------------

TEST_F(FlightPlanTest, ResetLeavesOriginDiscontinuityDestination) {
  // With no fixes to insert, the discontinuity that the reset puts at position 1 stays, because
  // only a first inserted fix would replace it.
  FlightPlan* plan = Route("ORIG", {}, "DEST");
  EXPECT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "--", "DEST"}));
  // A discontinuity still holds a valid record index, the origin's, so Nav alone can't tell it
  // from a real leg; Marker does. Its length is the minimum leg, not zero.
  EXPECT_EQ(plan->Legs[1].Nav, Nav("ORIG"));
  EXPECT_EQ(plan->Legs[1].Marker, 1);
  EXPECT_FLOAT_EQ(plan->Legs[1].Distance, FPLN_MIN_LEG_NM);
  EXPECT_EQ(NAV_Records[Nav("ORIG")].InPlan, 1);
  EXPECT_EQ(NAV_Records[Nav("DEST")].InPlan, 1);
  EXPECT_EQ(plan->OriginRunway, -1);
  for (int32_t q = FPLN_PSEUDO_FIRST; q < FPLN_LEG_INTERCEPT; ++q) EXPECT_EQ(plan->Legs[q].Shown, 0);
}

// The second Route call runs the same reset over the values set here. Speeds and the level marker
// go back to -1, which means "not set", the texts become empty and the scroll returns to the top.
TEST_F(FlightPlanTest, ResetForgetsTheTakeoffSpeedsAndTheLevelMarker) {
  Route("ORIG", {"W1", "W2", "W4"}, "DEST");
  CDU_V1Speed = 130;
  CDU_VRSpeed = 135;
  CDU_V2Speed = 140;
  CDU_SetText(CDU_V1Text, u"130");
  CDU_SetText(CDU_V2Text, u"140");
  CDU_FplnScroll = 2;
  FMS_SetLevelMarkerAltitude(12000);
  Route("ORIG", {}, "DEST");
  EXPECT_EQ(CDU_V1Speed, -1);
  EXPECT_EQ(CDU_VRSpeed, -1);
  EXPECT_EQ(CDU_V2Speed, -1);
  EXPECT_EQ(CDU_TextLength(CDU_V1Text), 0);
  EXPECT_EQ(CDU_TextLength(CDU_V2Text), 0);
  EXPECT_EQ(CDU_FplnScroll, 0);
  EXPECT_EQ(FMS_LevelMarkerAltitude, -1);
}

TEST_F(FlightPlanTest, OriginAndDestinationOnlyGiveTheGreatCircleAndTwoLines) {
  FlightPlan* plan = Route("ORIG", {}, "DEST");
  // Position 1 lies between the ends, so it may be deleted. That leaves two legs, the smallest
  // plan that removal allows.
  FPLN_DeleteLegAndRecompute(plan, 1);  // the discontinuity
  ASSERT_EQ(plan->LegCount, 2);
  // DEST is 2 degrees of longitude from ORIG on the equator: 2 * 60 = 120 NM.
  EXPECT_NEAR(plan->TotalDistance, 120.0, 0.05);
  EXPECT_FLOAT_EQ(plan->TotalDistance, plan->Legs[1].CumDistance);
  ASSERT_EQ(plan->SeqCount, 2);
  EXPECT_EQ(plan->SeqList[0], 0);
  EXPECT_EQ(plan->SeqList[1], 1);
}

TEST_F(FlightPlanTest, InsertingAndDeletingLegsRecomputesTheDistances) {
  FlightPlan* plan = Route("ORIG", {"W1", "W2"}, "DEST");
  ASSERT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W1", "W2", "DEST"}));
  // Distances from ORIG by leg position: W1 at 0.5 degrees is 30 NM, W2 at 1.0 is 60, DEST at 2.0
  // is 120. Differences of neighbours give the leg lengths 30, 30 and 60.
  const float expected[] = {0.0f, 30.0f, 60.0f, 120.0f};
  float sum = 0.0f;
  // Starts at 1 because a leg's distance and course run from the leg before it, and the origin has
  // none.
  for (int32_t i = 1; i < plan->LegCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(plan->Legs[i].Distance, expected[i] - expected[i - 1], 0.05);
    EXPECT_NEAR(plan->Legs[i].Course, 90.0, 0.01);
    sum += plan->Legs[i].Distance;
    EXPECT_FLOAT_EQ(plan->Legs[i].CumDistance, sum);
  }
  EXPECT_FLOAT_EQ(plan->TotalDistance, plan->Legs[3].CumDistance);

  // Without W1 the next leg runs straight from ORIG to W2, 30 + 30 = 60 NM. The fixes lie on one
  // line, so the total stays 120.
  FPLN_DeleteLegAndRecompute(plan, 1);
  ASSERT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W2", "DEST"}));
  EXPECT_NEAR(plan->Legs[1].Distance, 60.0, 0.05);
  EXPECT_NEAR(plan->Legs[2].CumDistance, 120.0, 0.05);
  EXPECT_EQ(NAV_Records[Nav("W1")].InPlan, 0);
  EXPECT_EQ(plan->SeqCount, 3);
}

TEST_F(FlightPlanTest, SecondLegToTheSameFixIsShortAndKeepsTheCourse) {
  FlightPlan* plan = Route("ORIG", {"W3"}, "DEST");
  // Position 2 is right after the first W3, so the new leg joins two identical points. These give
  // no bearing of their own, so the course is taken from the leg before and the length is the
  // minimum.
  ASSERT_EQ(FPLN_WriteLeg(plan, 2, Nav("W3")), 1);
  EXPECT_FLOAT_EQ(plan->Legs[2].Distance, FPLN_MIN_LEG_NM);
  EXPECT_FLOAT_EQ(plan->Legs[2].Course, plan->Legs[1].Course);
}

TEST_F(FlightPlanTest, RemovalOfTheEndsOrFromAShortPlanIsRefused) {
  FlightPlan* plan = Route("ORIG", {"W1"}, "DEST");
  // Positions 0 and 2 are the origin and destination, -1 and 7 lie outside the three legs. Refusal
  // must also leave the InPlan marks of both airports set.
  FPLN_RemoveLeg(plan, 0);
  FPLN_RemoveLeg(plan, 2);
  FPLN_RemoveLeg(plan, -1);
  FPLN_RemoveLeg(plan, 7);
  EXPECT_EQ(plan->LegCount, 3);
  EXPECT_EQ(NAV_Records[Nav("ORIG")].InPlan, 1);
  EXPECT_EQ(NAV_Records[Nav("DEST")].InPlan, 1);
  FPLN_RemoveLeg(plan, 1);
  ASSERT_EQ(plan->LegCount, 2);
  // Position 1 is now the destination, and only two legs are left.
  FPLN_RemoveLeg(plan, 1);
  EXPECT_EQ(plan->LegCount, 2);
}

// ---------------------------------------------------------------------------------------------
// Constraints, ETA and fuel
// ---------------------------------------------------------------------------------------------

TEST_F(FlightPlanTest, ConstraintWindowsFollowTheConstraintKind) {
  FlightPlan* plan = Route("ORIG", {"W1"}, "DEST");
  // An "at" constraint opens the window 25 below the altitude: 5000 gives 4975 to 5000. A side
  // without a bound falls back to -2000 or 35000, and with has = 0 the kind and altitude are
  // ignored.
  struct Case {
    int32_t has, kind, altitude, low, high;
  } cases[] = {
      {1, FPLN_ALT_AT, 5000, 4975, 5000},
      {1, FPLN_ALT_AT_OR_ABOVE, 5000, 5000, 35000},
      {1, FPLN_ALT_AT_OR_BELOW, 5000, -2000, 5000},
      {0, FPLN_ALT_AT, 5000, -2000, 35000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    FlightPlanLeg& leg = plan->Legs[1];
    leg.HasAltConstraint = c.has;
    leg.AltConstraintKind = c.kind;
    leg.AltConstraint = c.altitude;
    leg.HasSpeedConstraint = 0;
    // Seeded with values other than the expected ones: without a speed constraint Cas and Mach
    // must be overwritten with 400 and 0.8, while the crossover altitude is kept.
    leg.SpeedLimit = {250, 0.6f, 30000};
    FPLN_ApplyLegConstraints(plan);
    EXPECT_EQ(leg.AltLow, c.low);
    EXPECT_EQ(leg.AltHigh, c.high);
    EXPECT_EQ(leg.SpeedLimit.Cas, 400);
    EXPECT_FLOAT_EQ(leg.SpeedLimit.Mach, 0.8f);
    EXPECT_EQ(leg.SpeedLimit.CrossoverAltitude, 30000);
  }
}

TEST_F(FlightPlanTest, EtaPropagatesAcrossMidnight) {
  FlightPlan* plan = Route("ORIG", {"W1"}, "DEST");
  struct Case {
    int32_t refHours, refMinutes, minutesAhead, hours, minutes;
  } cases[] = {
      {23, 50, 25, 0, 15},
      {22, 45, 90, 0, 15},
      {10, 5, 30, 10, 35},
      {10, 59, 1, 11, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutesAhead);
    plan->EtaRefLeg = 0;
    // An ETA packs hours * 256 + minutes, so minutes must carry at 60: 10:59 plus 1 is 11 * 256,
    // not 10 * 256 + 60. Hours wrap at 24: 22:45 plus 90 is 0:15.
    plan->Legs[0].Eta = c.refHours * 256 + c.refMinutes;
    // The nonzero start shows that the difference between the two predicted times is added, not
    // the later leg's time itself.
    plan->Legs[0].PredTime = 7;
    plan->Legs[2].PredTime = 7 + c.minutesAhead;
    FPLN_PropagateEta(plan, 2);
    EXPECT_EQ(plan->Legs[2].Eta, c.hours * 256 + c.minutes);
  }
}

TEST_F(FlightPlanTest, SequenceCarriesFuelOnBoardFromTheReferenceLeg) {
  FlightPlan* plan = Route("ORIG", {"W1", "W2"}, "DEST");
  plan->EtaRefLeg = 1;
  plan->Legs[1].Efob = 5000;
  plan->Legs[1].FuelUsed = 300;
  plan->Legs[3].FuelUsed = 1100;
  plan->Legs[0].Efob = 1234;
  FPLN_BuildSequence(plan);
  // Fuel at the reference less what is used since: 5000 - (1100 - 300) = 4200.
  EXPECT_EQ(plan->Legs[3].Efob, 4200);
  EXPECT_EQ(plan->Legs[0].Efob, 1234);  // before the reference: untouched
}

// ---------------------------------------------------------------------------------------------
// Display sequence
// ---------------------------------------------------------------------------------------------

class PseudoWaypoints : public PlanFixture {
 protected:
  // ORIG W1 W2 DEST at 0, 30, 60 and 120 NM, with one pseudo leg shown at a distance.
  FlightPlan* PlanWithPseudo(int32_t q, float cumDistance, int32_t altitude) {
    FlightPlan* plan = Route("ORIG", {"W1", "W2"}, "DEST");
    // Set after Route, since a reset hides pseudo legs; the sequence is then rebuilt to take this
    // one in.
    plan->Legs[q].Shown = 1;
    plan->Legs[q].CumDistance = cumDistance;
    plan->Legs[q].PredAltitude = altitude;
    FPLN_BuildSequence(plan);
    return plan;
  }
  static std::vector<int32_t> Sequence(const FlightPlan* plan) {
    return std::vector<int32_t>(plan->SeqList, plan->SeqList + plan->SeqCount);
  }
};

TEST_F(PseudoWaypoints, PlacedBeforeTheFirstLegBeyondThem) {
  FlightPlan* plan = PlanWithPseudo(FPLN_LEG_TOP_OF_CLIMB, 45.0f, 35000);
  // The list holds indices into Legs, and 257 is the top of climb's own index. At 45 NM it falls
  // between W1 at 30 and W2 at 60.
  EXPECT_EQ(Sequence(plan), (std::vector<int32_t>{0, 1, 257, 2, 3}));
}

TEST_F(PseudoWaypoints, AtExactlyALegsDistanceIsNotListed) {
  FlightPlan* plan = PlanWithPseudo(FPLN_LEG_TOP_OF_DESCENT, 0.0f, 10000);
  // Copies the computed distance instead of writing 60, which the computed value only
  // approximates; the case needs exact equality. The 0.0 passed above is just a placeholder.
  plan->Legs[FPLN_LEG_TOP_OF_DESCENT].CumDistance = plan->Legs[2].CumDistance;
  FPLN_BuildSequence(plan);
  EXPECT_EQ(Sequence(plan), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(PseudoWaypoints, AltitudeTestSparesOnlyTheTopsOfClimbAndDescent) {
  // Other pseudo legs are listed only below 35000: the level-off appears at 34999 and drops out at
  // 35000.
  struct Case {
    int32_t q, altitude;
    bool listed;
  } cases[] = {
      {FPLN_LEG_TOP_OF_CLIMB, 35000, true},
      {FPLN_LEG_TOP_OF_DESCENT, 35000, true},
      {FPLN_LEG_CLIMB_LEVEL_OFF, 35000, false},
      {FPLN_LEG_CLIMB_LEVEL_OFF, 34999, true},
      {FPLN_LEG_CLIMB_LIMIT, 10000, true},
      {FPLN_LEG_INTERCEPT, 40000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.q);
    // Fresh plans keep a pseudo leg shown by the previous case out of this sequence.
    FPLN_InitPlans();
    FlightPlan* plan = PlanWithPseudo(c.q, 45.0f, c.altitude);
    std::vector<int32_t> listed = c.listed ? std::vector<int32_t>{0, 1, c.q, 2, 3} : std::vector<int32_t>{0, 1, 2, 3};
    EXPECT_EQ(Sequence(plan), listed);
  }
}

TEST_F(PseudoWaypoints, ActivePositionsFollowTheActiveLeg) {
  FlightPlan* plan = PlanWithPseudo(FPLN_LEG_TOP_OF_CLIMB, 45.0f, 35000);
  // ActiveLeg is a leg index, whereas the two positions below count entries of SeqList. FROM is
  // therefore not simply TO minus one: position 2 holds the top of climb.
  plan->ActiveLeg = 2;
  FPLN_BuildSequence(plan);
  // 0 1 (T/C) 2 3: FROM is W1 at position 1, TO is W2 at position 3.
  EXPECT_EQ(plan->SeqPrevPos, 1);
  EXPECT_EQ(plan->SeqActivePos, 3);
}

TEST_F(PseudoWaypoints, ScrollOfTheFplnPagesIsPulledBackIntoRange) {
  FlightPlan* plan = Route("ORIG", {"W1", "W2"}, "DEST");
  // With four lines the furthest scroll allowed is 1; larger values are pulled back to it and
  // smaller ones kept.
  struct Case {
    int32_t scroll, after;
  } cases[] = {{50, 1}, {2, 1}, {1, 1}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scroll);
    CDU_FplnScroll = c.scroll;
    FPLN_BuildSequence(plan);  // four lines from the FROM line, no other plan
    EXPECT_EQ(CDU_FplnScroll, c.after);
  }
}

// ---------------------------------------------------------------------------------------------
// Limits and unresolved fixes
// ---------------------------------------------------------------------------------------------

TEST_F(FlightPlanTest, FullPlanRefusesEveryInsertAtTheLimit) {
  FlightPlan* plan = Route("ORIG", {}, "DEST");
  const int32_t fixes[] = {Nav("W1"), Nav("W2")};
  // Inserting at 2 keeps the destination last, and alternating the fixes keeps equal ones from
  // becoming neighbours.
  for (int32_t i = 0; plan->LegCount < FPLN_MAX_LEGS; ++i) ASSERT_EQ(FPLN_WriteLeg(plan, 2, fixes[i % 2]), 1);
  FPLN_Recompute(plan);
  // Pseudo legs share the Legs array with the plan's legs, so a changed entry here would reveal an
  // insert that wrote past the limit.
  FlightPlanLeg pseudo = plan->Legs[FPLN_PSEUDO_FIRST];
  int32_t procRecords = NAV_ProcLegCount;

  EXPECT_EQ(FPLN_WriteLeg(plan, 5, Nav("W3")), 0);
  EXPECT_EQ(FPLN_InsertLeg(plan, 5, Nav("W3")), 0);
  EXPECT_EQ(FPLN_InsertLegAndMark(plan, 5, Nav("W3"), 1), 0);
  EXPECT_EQ(FPLN_InsertPresentPosition(plan, 5), 0);
  // NewHold takes its record before the insert is tried, so that record remains counted after the
  // refusal.
  EXPECT_EQ(FPLN_InsertLeg(plan, 5, NewHold("W2", 90, 2, false, 40, 0)), 0);
  EXPECT_EQ(plan->LegCount, FPLN_MAX_LEGS);
  EXPECT_EQ(plan->Legs[FPLN_PSEUDO_FIRST].Nav, pseudo.Nav);
  EXPECT_EQ(NAV_ProcLegCount, procRecords + 1);  // the test's own hold record only
  EXPECT_NE(Log().find("Flight plan full"), std::string::npos);
}

TEST_F(FlightPlanTest, HoldThatWouldPassTheLimitIsRefusedWhole) {
  FlightPlan* plan = Route("ORIG", {}, "DEST");
  while (plan->LegCount < FPLN_MAX_LEGS - 3) ASSERT_EQ(FPLN_WriteLeg(plan, 2, Nav("W1")), 1);
  int32_t before = plan->LegCount;
  int32_t hold = NewHold("W2", 90, 2, false, 40, 0);
  // Counted after NewHold, so a difference later could only come from the insert. Three legs still
  // fit, but the hold needs more, and none of it may be left behind.
  int32_t records = NAV_ProcLegCount;
  EXPECT_EQ(FPLN_InsertLeg(plan, 2, hold), 0);
  EXPECT_EQ(plan->LegCount, before);
  EXPECT_EQ(NAV_ProcLegCount, records);
}

TEST_F(FlightPlanTest, UnresolvedFixesAreNeverFollowed) {
  FlightPlan* plan = Route("ORIG", {"W1", "W2"}, "DEST");
  // -1 is what Nav returns for an unknown ident, and NAV_RecordCapacity is the first index past
  // the end of the records.
  EXPECT_EQ(FPLN_InsertLeg(plan, 1, -1), 0);
  EXPECT_EQ(FPLN_InsertLeg(plan, 1, NAV_RecordCapacity), 0);
  EXPECT_EQ(FPLN_InsertLegAndRecompute(plan, 1, 1 << 30, 1), 0);
  EXPECT_EQ(plan->LegCount, 4);
  // A leg whose index went bad: every pass over the plan skips it.
  plan->Legs[2].Nav = NAV_RecordCapacity + 5;
  plan->Legs[1].Nav = -7;
  FPLN_Recompute(plan);
  FPLN_UpdateLegTurn(plan, 1);
  FPLN_UpdateLegTurn(plan, 2);
  FPLN_RemoveDuplicateFixes(plan);
  // Makes the leg with the negative index the active one, so sequencing has to cope with it as
  // well.
  plan->ActiveLeg = 1;
  FPLN_SequenceLegs(plan);
  // Removal must still close the gap although there is no record whose InPlan mark could be
  // cleared.
  FPLN_RemoveLeg(plan, 2);
  EXPECT_EQ(plan->LegCount, 3);
  EXPECT_EQ(plan->Legs[1].TurnValid, 0);
}
