// The STRATEGIC and TACTICAL pages through the CDU's keys: the cost index and the three
// strategies with their speeds, the tactical speeds of each part of the flight, the selected
// speed, PRED TO, and the predictions the pages show after each change.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cdu/cdu_strat.h"
#include "cdu_pages_fixture.h"
#include "fms/flightplan.h"
#include "fms/fms.h"

using cdupages::CduPagesTest;

namespace {

constexpr int DataRow(int line) { return 2 * line; }

// A short plan EGLL/EGKK is in reach of every sample airport; ZZSF lies 1529 NM south of
// EGLL, a long trip.
class SpeedPages : public CduPagesTest {
 protected:
  void PrepareRoot() override {
    AppendToRootFile("Meridane/NavData/airports.txt",
                     "A,ZZSF,SOUTH FIELD,26.000000,-0.461389,120,6000,7000\n"
                     "R,18,180,9000,0,1,0,0,26.010000,-0.461389,120,3.00,0,0,0\n");
  }
  // A new city pair, then 10 t of block fuel and the take-off weight on INIT B (tonnes).
  void Plan(const char* cityPair, const char* grossWeight) {
    Keys({"INIT"});
    Enter(cityPair, "R1");
    Keys({"INIT", "NEXT PAGE"});
    Enter("10.0", "R1");
    Enter(grossWeight, "R3");
    ClearScratchpad();
  }
  // The part of a screen line from cell `from`, without its leading and trailing blanks.
  std::string Right(int row, size_t from) const {
    std::string line = Line(row);
    line = line.size() > from ? line.substr(from) : "";
    line.erase(0, line.find_first_not_of(' '));
    return line;
  }
};

// In the air over the sample data: the FMS driver holds a phase only where the aircraft is.
class AirborneSpeedPages : public SpeedPages {
 protected:
  BenchPreset Preset() const override { return kCruise; }
  // Puts the aircraft at an altitude in a phase and lets the FMS driver run.
  void Fly(int32_t phase, double altitudeFt) {
    bench_->aircraft().altitudeFt(altitudeFt);
    FMS_SetFlightPhase(phase);
    bench_->runFrames(2);
    ASSERT_EQ(FMS_FlightPhase, phase);
  }
};

using Screen14 = std::vector<std::string>;

// The time and distance of a PRED TO row.
struct TimeAndDistance {
  int minutes = -1;
  int distanceNm = -1;
};
TimeAndDistance Read(const std::string& text) {
  TimeAndDistance read;
  std::istringstream(text) >> read.minutes >> read.distanceNm;
  return read;
}

Screen14 Trimmed(Screen14 lines) {
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

}  // namespace

TEST_F(SpeedPages, CostIndexOutsideOneToHundredIsRefusedAndLeavesTheStrategy) {
  Plan("EGLL/ZZSF", "34.0");  // the middle weight: no correction for the long trip
  Keys({"STRAT", "L4"});
  ASSERT_EQ(FMS_StrategicMode, FMS_STRATEGY_MIN_TIME);
  for (const char* entry : {"0", "101", "X", "-5"}) {
    SCOPED_TRACE(entry);
    Enter(entry, "L1");
    EXPECT_EQ(ScratchRow(), "NOT ALLOWED");
    EXPECT_EQ(FMS_StrategicMode, FMS_STRATEGY_MIN_TIME);
    EXPECT_EQ(FMS_ClimbSpeedDefault.Cas, 310);
    EXPECT_EQ(FMS_CostIndex, 50);
    ClearScratchpad();
  }
  // A valid one is shown on both pages and chooses ECON.
  Enter("30", "L1");
  EXPECT_EQ(ScratchRow(), "");
  EXPECT_EQ(FMS_CostIndex, 30);
  EXPECT_EQ(FMS_StrategicMode, FMS_STRATEGY_ECON);
  EXPECT_EQ(FMS_ClimbSpeedDefault.Cas, 308);  // 280 x 1.1
  EXPECT_EQ(Line(DataRow(1)).substr(0, 3), " 30");
  EXPECT_EQ(Line(0), "        ECON");
  Keys({"INIT"});
  EXPECT_EQ(Line(DataRow(4)).substr(0, 3), " 30");

  // INIT A's entry chooses ECON too.
  Keys({"STRAT", "L3"});
  Keys({"INIT"});
  Enter("60", "L4");
  EXPECT_EQ(FMS_StrategicMode, FMS_STRATEGY_ECON);
  EXPECT_EQ(FMS_ClimbSpeedDefault.Cas, 286);  // 280 x 1.022
  Keys({"STRAT"});
  EXPECT_EQ(Line(DataRow(1)).substr(0, 3), " 60");
}

TEST_F(SpeedPages, EconSpeedFollowsCostIndexAndOnLongTripsTheWeight) {
  struct Case {
    const char* cityPair;
    const char* grossWeight;
    const char* costIndex;
    int32_t casKt;
  };
  const Case cases[] = {
      {"EGLL/EGKK", "42.0", "50", 280}, {"EGLL/EGKK", "26.0", "50", 280},
      {"EGLL/ZZSF", "42.0", "50", 299}, {"EGLL/ZZSF", "26.0", "50", 260},
      {"EGLL/ZZSF", "34.0", "50", 280}, {"EGLL/ZZSF", "42.0", "100", 332},
      {"EGLL/EGKK", "36.0", "1", 348},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cityPair) + " " + c.grossWeight + " CI " + c.costIndex);
    Plan(c.cityPair, c.grossWeight);
    Keys({"STRAT", "L3"});
    Enter(c.costIndex, "L1");
    EXPECT_EQ(FMS_StrategicMode, FMS_STRATEGY_ECON);
    EXPECT_EQ(FMS_ClimbSpeedDefault.Cas, c.casKt);
    EXPECT_EQ(FMS_DescentSpeedDefault.Cas, c.casKt);
    // Completed by the CAS rule: Mach (CAS - 280) / 600 + 0.70, at most 0.75.
    float mach = std::fmin((static_cast<float>(c.casKt) - 280.0f) / 600.0f + 0.7f, 0.75f);
    EXPECT_NEAR(FMS_ClimbSpeedDefault.Mach, mach, 1e-5);
    EXPECT_EQ(FMS_ClimbSpeedDefault.CrossoverAltitude, PERF_CrossoverAltitude(c.casKt, FMS_ClimbSpeedDefault.Mach));
  }
}

TEST_F(SpeedPages, MinFuelAndMinTimeSetTheirSpeedsDropTheTacticalOnesAndShowNewPredictions) {
  Plan("EGLL/ZZSF", "36.0");
  Keys({"TACT", "L3"});
  ASSERT_EQ(FMS_ClimbSpeed.Cas, 210);
  Keys({"STRAT"});
  std::string econ = Line(DataRow(2));
  EXPECT_EQ(econ.substr(0, 10), "ECON      ");

  Keys({"L3"});
  EXPECT_EQ(FMS_StrategicMode, FMS_STRATEGY_MIN_FUEL);
  EXPECT_EQ(FMS_ClimbSpeedDefault.Cas, 220);
  EXPECT_EQ(FMS_DescentSpeedDefault.Cas, 310);
  EXPECT_EQ(FMS_TacticalMode, FMS_TACTICAL_STRATEGIC);
  EXPECT_EQ(FMS_ClimbSpeed.Cas, 0);
  EXPECT_EQ(Line(0), "      MIN FUEL");
  EXPECT_EQ(Line(DataRow(2)), "*ECON");
  std::string minFuel = Line(DataRow(3));
  EXPECT_EQ(minFuel.substr(0, 10), "MIN FUEL  ");

  Keys({"L4"});
  EXPECT_EQ(FMS_StrategicMode, FMS_STRATEGY_MIN_TIME);
  EXPECT_EQ(FMS_ClimbSpeedDefault.Cas, 310);
  EXPECT_EQ(FMS_DescentSpeedDefault.Cas, 310);
  EXPECT_EQ(Line(DataRow(3)), "*MIN FUEL");
  std::string minTime = Line(DataRow(4));
  // Each strategy's arrival and fuel are those of its own recomputed profile.
  EXPECT_NE(econ.substr(10), minFuel.substr(10));
  EXPECT_NE(minFuel.substr(10), minTime.substr(10));
  // Before takeoff the arrival is the trip time in minutes.
  int minutes = -1;
  std::istringstream(minTime.substr(10)) >> minutes;
  EXPECT_EQ(minutes, FPLN_Primary.TripTime);
}

TEST_F(SpeedPages, WithoutPredictionsTheStrategyRowShowsDashes) {
  Keys({"STRAT"});
  EXPECT_EQ(Line(DataRow(2)), "ECON      ----     --.-");
}

TEST_F(AirborneSpeedPages, MaximumSpeedActsOnThePresentPartOfTheFlightOnly) {
  struct Case {
    int32_t phase;
    double altitudeFt;
    const char* title;
    const char* maxName;
    int32_t climb, cruise, descent;
  };
  const Case cases[] = {
      {FMS_PHASE_CLIMB, 20000, "          CLB", "MAX CLB", 210, 0, 0},
      {FMS_PHASE_CRUISE, 35000, "          CRZ", "MAX END", 0, 250, 0},
      {FMS_PHASE_DESCENT, 20000, "          DES", "MAX DES", 0, 0, 310},
  };
  Plan("EGLL/ZZSF", "36.0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxName);
    Fly(c.phase, c.altitudeFt);
    Keys({"TACT", "L3"});
    EXPECT_EQ(FMS_TacticalMode, FMS_TACTICAL_MAX);
    EXPECT_EQ(FMS_ClimbSpeed.Cas, c.climb);
    EXPECT_EQ(FMS_CruiseSpeed.Cas, c.cruise);
    EXPECT_EQ(FMS_DescentSpeed.Cas, c.descent);
    EXPECT_EQ(Line(0), c.title);
    EXPECT_EQ(Line(DataRow(2)), "*ECON");
    EXPECT_EQ(Line(DataRow(3)), c.maxName);
    Keys({"L2"});
    EXPECT_EQ(FMS_TacticalMode, FMS_TACTICAL_STRATEGIC);
    EXPECT_EQ(FMS_ClimbSpeed.Cas + FMS_CruiseSpeed.Cas + FMS_DescentSpeed.Cas, 0);
    EXPECT_EQ(Line(DataRow(2)), "ECON");
    EXPECT_EQ(Line(DataRow(3)), std::string("*") + c.maxName);
  }
}

TEST_F(AirborneSpeedPages, TurbulenceSpeedIsAMachNumberAboveItsCrossover) {
  struct Case {
    int32_t phase;
    double altitudeFt;
    const char* shown;
  };
  const Case cases[] = {{FMS_PHASE_CLIMB, 20000, "250"}, {FMS_PHASE_CRUISE, 35000, "0.65"}};
  Plan("EGLL/ZZSF", "36.0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.altitudeFt);
    Fly(c.phase, c.altitudeFt);
    Keys({"TACT"});
    EXPECT_EQ(Line(DataRow(6)), std::string("            ") + c.shown);
  }
}

TEST_F(SpeedPages, MinFuelThenMaxClimbClimbsAt210AndTheTopOfClimbEndsIt) {
  Plan("EGLL/ZZSF", "36.0");
  Keys({"STRAT", "L3", "TACT", "L3"});
  EXPECT_EQ(FMS_ClimbSpeedDefault.Cas, 220);
  EXPECT_EQ(FMS_ClimbSpeed.Cas, 210);
  EXPECT_EQ(Line(DataRow(2)), "*MIN FUEL");
  // The FMS driver reaches the cruise level: back to the strategic speed.
  FMS_SetFlightPhase(FMS_PHASE_CLIMB);
  bench_->aircraft().onGround(false).altitudeFt(FPLN_Primary.CruiseAltitude - 100);
  bench_->runFrames(40);
  EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_CRUISE);
  EXPECT_EQ(FMS_TacticalMode, FMS_TACTICAL_STRATEGIC);
  EXPECT_EQ(FMS_ClimbSpeed.Cas, 0);
}

TEST_F(SpeedPages, SelectedSpeedIsStoredFirstAndActiveOnTheNextPress) {
  Plan("EGLL/ZZSF", "36.0");
  Keys({"TACT"});
  EXPECT_EQ(Line(DataRow(4)), "[  ]");
  Enter(".72", "L4");
  EXPECT_EQ(ScratchRow(), "");
  EXPECT_EQ(Line(DataRow(4)), "*[0.72]");
  EXPECT_EQ(FMS_TacticalMode, FMS_TACTICAL_STRATEGIC);
  EXPECT_EQ(FMS_ClimbSpeed.Cas, 0);

  Keys({"L4"});
  EXPECT_EQ(FMS_TacticalMode, FMS_TACTICAL_SELECTED);
  EXPECT_FLOAT_EQ(FMS_ClimbSpeed.Mach, 0.72f);
  EXPECT_EQ(FMS_ClimbSpeed.Cas, 292);  // (0.72 - 0.70) x 600 + 280
  EXPECT_EQ(Line(DataRow(4)), "0.72");
  EXPECT_EQ(Line(DataRow(2)), "*ECON");

  // Not cleared while it is flown.
  bench_->pressCduKey("CLR");
  Keys({"L4"});
  EXPECT_EQ(ScratchRow(), "NOT ALLOWED");
  EXPECT_EQ(CDU_SelectedSpeed.Cas, 292);
  ClearScratchpad();

  // A new entry over a stored speed replaces it and is flown at once.
  Enter("300", "L4");
  EXPECT_EQ(FMS_TacticalMode, FMS_TACTICAL_SELECTED);
  EXPECT_EQ(FMS_ClimbSpeed.Cas, 300);
  EXPECT_EQ(Line(DataRow(4)), "300");

  Keys({"L2"});
  EXPECT_EQ(Line(DataRow(4)), "*[300]");
  bench_->pressCduKey("CLR");
  Keys({"L4"});
  EXPECT_EQ(CDU_SelectedSpeed.Cas, -1);
  EXPECT_EQ(Line(DataRow(4)), "[  ]");
}

TEST_F(SpeedPages, SelectedSpeedEntriesOutsideTheirRangeStoreNothing) {
  struct Case {
    const char* entry;
    const char* message;
  };
  const Case cases[] = {{"ABC", "FORMAT ERROR"},   {"400", "ENTRY OUT OF RANGE"},
                        {"129", "ENTRY OUT OF RANGE"}, {".45", "ENTRY OUT OF RANGE"},
                        {".85", "ENTRY OUT OF RANGE"}, {"0", "ENTRY OUT OF RANGE"}};
  Keys({"TACT"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Enter(c.entry, "L4");
    EXPECT_EQ(ScratchRow(), c.message);
    EXPECT_EQ(CDU_SelectedSpeed.Cas, -1);
    EXPECT_EQ(Line(DataRow(4)), "[  ]");
    ClearScratchpad();
  }
  // The ends of the ranges are taken.
  for (const char* entry : {"130", "310", ".46", ".80"}) {
    SCOPED_TRACE(entry);
    Enter(entry, "L4");
    EXPECT_EQ(ScratchRow(), "");
    EXPECT_GE(CDU_SelectedSpeed.Cas, 130);
    EXPECT_LE(CDU_SelectedSpeed.Cas, 310);
    Keys({"L2"});
    bench_->pressCduKey("CLR");
    Keys({"L4"});
  }
}

TEST_F(AirborneSpeedPages, PredToShowsTheLevelAgainstTheAirportsTransition) {
  struct Case {
    const char* entry;
    int32_t phase;
    const char* shown;
  };
  // EGLL's transition altitude and ZZSF's transition level are 6000 and 7000 ft.
  const Case cases[] = {
      {"FL250", FMS_PHASE_CLIMB, "FL250"},   {"5000", FMS_PHASE_CLIMB, "5000"},
      {"7000", FMS_PHASE_CLIMB, "FL070"},    {"6500", FMS_PHASE_DESCENT, "6500"},
      {"7500", FMS_PHASE_DESCENT, "FL075"},  {"FL250", FMS_PHASE_CRUISE, ""},
  };
  Plan("EGLL/ZZSF", "36.0");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " in phase " + std::to_string(c.phase));
    Fly(c.phase, c.phase == FMS_PHASE_CRUISE ? 35000 : 20000);
    Keys({"TACT"});
    Enter(c.entry, "R1");
    EXPECT_EQ(ScratchRow(), "");
    EXPECT_EQ(Right(DataRow(1), 17), c.shown);
  }
  Enter("XYZ", "R1");
  EXPECT_EQ(ScratchRow(), "FORMAT ERROR");
  EXPECT_EQ(FMS_LevelMarkerAltitude, 25000);
  ClearScratchpad();
  bench_->pressCduKey("CLR");
  Keys({"R1"});
  EXPECT_EQ(FMS_LevelMarkerAltitude, -1);
}

TEST_F(SpeedPages, PredToTimeAndDistanceFollowTheActiveSpeed) {
  Plan("EGLL/ZZSF", "36.0");
  Keys({"TACT"});
  Enter("FL250", "R1");
  EXPECT_EQ(FMS_LevelMarkerAltitude, 25000);
  std::string strategic = Right(DataRow(2), 12);
  EXPECT_FALSE(strategic.empty());
  EXPECT_EQ(Right(DataRow(3), 12), "");

  Keys({"L3"});
  EXPECT_EQ(Right(DataRow(2), 12), "");
  std::string maxClimb = Right(DataRow(3), 12);
  EXPECT_FALSE(maxClimb.empty());
  // At 210 kt instead of 280 kt the level comes sooner along the route.
  TimeAndDistance before = Read(strategic);
  TimeAndDistance after = Read(maxClimb);
  EXPECT_LT(after.distanceNm, before.distanceNm);
  const FlightPlanLeg& mark = FPLN_Primary.Legs[FPLN_LEG_CLIMB_FLIGHT_LEVEL];
  EXPECT_EQ(mark.PredAltitude, 25000);
  EXPECT_EQ(after.minutes, mark.PredTime);
  EXPECT_EQ(after.distanceNm, static_cast<int>(mark.CumDistance));
}

TEST_F(SpeedPages, AnFmsResetGoesBackToEconAndForgetsTheSelectedSpeed) {
  Plan("EGLL/ZZSF", "36.0");
  Keys({"STRAT", "L4", "TACT"});
  Enter("250", "L4");
  Keys({"L4"});
  ASSERT_EQ(FMS_TacticalMode, FMS_TACTICAL_SELECTED);
  Keys({"INIT"});
  Enter("EGLL/EGKK", "R1");
  EXPECT_EQ(FMS_StrategicMode, FMS_STRATEGY_ECON);
  EXPECT_EQ(FMS_ClimbSpeedDefault.Cas, 280);
  EXPECT_EQ(FMS_TacticalMode, FMS_TACTICAL_STRATEGIC);
  EXPECT_EQ(FMS_ClimbSpeed.Cas, 0);
  EXPECT_EQ(CDU_SelectedSpeed.Cas, -1);
}

TEST_F(SpeedPages, GoldenStrategicAndTacticalPages) {
  Plan("EGLL/ZZSF", "36.0");
  Keys({"STRAT"});
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      "        ECON",
      "COST INDEX",
      "               AT DEST",
      "           TIME     EFOB",
      "ECON       232     3.7",
      "",
      "*MIN FUEL",
      "",
      "*MIN TIME",
      "", "", "", "", ""}));
  Keys({"TACT"});
  Enter("FL250", "R1");
  Enter(".72", "L4");
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      "          CLB",
      "                 PRED TO",
      "                   FL250",
      "            GMT     DIST",
      "ECON           14     65",
      "",
      "*MAX CLB",
      " SPD",
      "*[0.72]",
      "",
      "",
      "         TURB SPD",
      "            250",
      ""}));
}
