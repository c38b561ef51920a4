// The FMS driver of the CDU module callback: the flight phases from power-up to the reset after
// landing, the FMS position from the inertial sides with the radio-reception countdown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cdu/cdu.h"
#include "fms/fpln_edit.h"
#include "fms/guidance.h"
#include "fms/leg_geometry.h"
#include "fms/nearby.h"
#include "fms/perf.h"
#include "guidance/ads.h"
#include "guidance/isdu.h"
#include "host/bench.h"
#include "platform/gfx/gfx.h"
#include "systems/eng.h"
#include "systems/fuel.h"
#include "systems/hydr.h"
#include "guidance/afcas.h"

namespace {

using simhost::Bench;

// CDU_PseudoStep comes back to the same value after this many updates, so a run of this length
// visits each step once, wherever it starts.
constexpr int kPseudoStepsForTest = 19;

// One update of the CDU module alone, with the inertial words as a test left them.
void CduUpdate() { CDU_ModuleCallback(nullptr, PANEL_SERVICE_PRE_UPDATE, 0); }

// Looks at the first CDU_AdvisoryCount entries alone; whatever stands in the array past the count
// is not queued.
bool IrsOnlyQueued() {
  for (int i = 0; i < CDU_AdvisoryCount; ++i) {
    if (CDU_AdvisoryIndex[static_cast<size_t>(i)] == CDU_ADV_IRS_ONLY) return true;
  }
  return false;
}

TEST(FmsPhases, UnpoweredStaysResetAndPowerReachesPreflight) {
  auto bench = Bench::ColdAndDark();
  bench->runFrames(5);
  EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_UNPOWERED);
  EXPECT_EQ(FPLN_Primary.LegCount, 0);
  // Ground power moves the phase one step a frame: the first frame gives STARTING, the second
  // PREFLIGHT, so the two are run and checked apart.
  bench->groundPower().runFrames(1);
  EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_STARTING);
  bench->runFrames(1);
  EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_PREFLIGHT);
}

TEST(FmsPhases, TakeoffNeedsTheLeversAndAnEngineAbove15Percent) {
  struct Case {
    double lever1, lever2;
    int32_t n1First, n1Second;
    // The phase after two frames. The limits are strict: 150 tenths of a percent and a lever at
    // 12000 both fail, 151 and 12001 both pass.
    int32_t phaseAfterTwo;
  } cases[] = {
      {12001, 12001, 150, 150, FMS_PHASE_PREFLIGHT},    // both engines at 15.0 %
      {12001, 12001, 151, 0, FMS_PHASE_INITIAL_CLIMB},  // one engine at 15.1 %: 11, then 20
      {12000, 16383, 600, 600, FMS_PHASE_PREFLIGHT},    // one lever not above 12000
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n1First);
    auto bench = Bench::AlignedOnGround();
    ASSERT_EQ(FMS_FlightPhase, FMS_PHASE_PREFLIGHT);
    // Half a tenth above each N1, so that the engine's truncation gives it back.
    bench->aircraft().engineN1(0, c.n1First / 10.0 + 0.05).engineN1(1, c.n1Second / 10.0 + 0.05);
    bench->aircraft().throttleLevers(c.lever1, c.lever2);
    bench->runFrames(1);
    // A case that takes off shows TAKEOFF for one frame before INITIAL_CLIMB, so the phase in
    // between has to be read here, before the second frame.
    if (c.phaseAfterTwo == FMS_PHASE_INITIAL_CLIMB) {
      EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_TAKEOFF);
    }
    bench->runFrames(1);
    EXPECT_EQ(FMS_FlightPhase, c.phaseAfterTwo);
  }
}

TEST(FmsPhases, TakeoffMakesTheFmsPositionTheTrueOne) {
  auto bench = Bench::AlignedOnGround();
  bench->aircraft().at(45.3, -123.4);  // the aircraft rolled: the inertial position lags
  bench->aircraft().engineN1(0, 60).engineN1(1, 60).throttleLevers(16383, 16383);
  bench->runFrames(3);
  ASSERT_GE(FMS_FlightPhase, FMS_PHASE_INITIAL_CLIMB);  // no thrust reduction entered: on to 30
  // Positions are in millionths of a degree. The aligned bench starts at latitude 45205000 and the
  // move to 45.3 shifts it by 95000, so a tolerance of 2 cannot pass with a position left at the
  // start.
  EXPECT_NEAR(NAV_FmsLat, ADS_AircraftLat, 2);
  EXPECT_NEAR(NAV_FmsLon, ADS_AircraftLon, 2);
}

TEST(FmsPhases, ClimbBecomesCruiseWithin250FtOfTheCruiseAltitude) {
  // The limit is strict: with the cruise altitude at 35000, 34750 is 250 ft below and still
  // climbs, while 34751 is 249 ft below and becomes cruise.
  for (int32_t altitude : {34750, 34751}) {
    SCOPED_TRACE(altitude);
    auto bench = Bench::Cruise();
    FMS_SetFlightPhase(FMS_PHASE_CLIMB);
    // A speed limit other than the default, so that its return to 250 on entering cruise can be
    // told from a limit that was never touched.
    FMS_SetSpeedLimit(230, 8000);
    bench->aircraft().altitudeFt(altitude);
    bench->runFrames(2);
    // Stops here if the air data did not take the altitude, since a phase checked at some other
    // height would prove nothing about the limit.
    ASSERT_EQ(ADS_AirData[0].Altitude, altitude);
    EXPECT_EQ(FMS_FlightPhase, altitude == 34751 ? FMS_PHASE_CRUISE : FMS_PHASE_CLIMB);
    EXPECT_EQ(FMS_SpeedLimit, altitude == 34751 ? 250 : 230);
  }
}

TEST(FmsPhases, LandedWithBothFuelFlowsBelow100ResetsTheFms) {
  // The host's flows in lb/h with both engines at 60 % N1 (no start-up correction): 220 lb/h
  // reads as no flow, 300 lb/h as 135 kg/h.
  struct Case {
    double flow1, flow2;
    // Each engine in turn has the flow that counts, which shows that either one alone holds off
    // the reset.
    bool reset;
  } cases[] = {{220, 0, true}, {300, 0, false}, {0, 300, false}};
  for (const Case& c : cases) {
    // Folds both flows into one label: 220 and 0 give 220000, 300 and 0 give 300000, 0 and 300
    // give 300.
    SCOPED_TRACE(c.flow1 * 1000 + c.flow2);
    auto bench = Bench::AlignedOnGround();
    // The flight number and the cruise altitude both get values that differ from those after a
    // reset, "~~~~" and 35000, so the checks below see whether the reset ran.
    CDU_SetText(CDU_FlightNumber, u"AB12");
    FPLN_Primary.CruiseAltitude = 24000;
    FMS_SetFlightPhase(FMS_PHASE_LANDED);
    bench->aircraft().engineN1(0, 60).engineN1(1, 60).engineFuelFlowPph(0, c.flow1).engineFuelFlowPph(1, c.flow2);
    bench->runFrames(1);
    EXPECT_EQ(FMS_FlightPhase, c.reset ? FMS_PHASE_UNPOWERED : FMS_PHASE_LANDED);
    EXPECT_EQ(gfx::ToUtf8(CDU_FlightNumber), c.reset ? "~~~~" : "AB12");
    EXPECT_EQ(FPLN_Primary.CruiseAltitude, c.reset ? 35000 : 24000);
  }
}

// Cruise, descent and approach in the air, then on the ground, with an empty plan: the top of
// descent is asked of the autoflight's vertical mode and the selected altitude alone.
TEST(FmsPhases, CruiseDescentApproachAndLanded) {
  auto bench = Bench::Cruise();
  bench->host().Keys().Remove(simhost::kKeyFlapsSet);  // the flaps stay where the test puts them
  bench->aircraft().mach(0.72).ias(240);  // below Vmax: no overspeed protection changes the mode
  FMS_SetFlightPhase(FMS_PHASE_CRUISE);
  bench->runFrames(1);
  EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_CRUISE);  // above the selected altitude: stays
  AFCAS_VerticalMode = kVerticalModeDescendNow;
  // Set so that entering the descent has something to clear; the check after the next frame
  // expects 0.
  FMS_TacticalMode = 1;
  bench->runFrames(1);
  EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_DESCENT);
  EXPECT_EQ(FMS_TacticalMode, 0);

  AFCAS_VerticalMode = kVerticalModeDescentPath;
  bench->runFrames(1);
  EXPECT_EQ(FMS_ApproachSpeedMode, 1);
  // The speed mode word follows from the approach speed mode: 1 reads as 6 here, and 2 reads as 7
  // in the speed mode test at the end.
  EXPECT_EQ(FMS_SpeedMode, 6);
  bench->aircraft().flapHandle(3000);  // flaps 1
  bench->runFrames(1);
  EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_APPROACH);
  // The approach phase is not latched: with the flaps back at 0 the next frame returns to descent.
  bench->aircraft().flapHandle(0);
  bench->runFrames(1);
  EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_DESCENT);
  bench->aircraft().flapHandle(4096);  // flaps 2
  bench->runFrames(1);
  // The landing below has to start from the approach phase, so the test stops here if the flaps
  // did not bring it back.
  ASSERT_EQ(FMS_FlightPhase, FMS_PHASE_APPROACH);
  bench->aircraft().onGround(true);
  bench->runFrames(1);
  EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_LANDED);
}

TEST(FmsPseudoWaypoints, OneFlagPerUpdateWhileClimbingOrDescending) {
  auto bench = Bench::Cruise();  // 35000 ft
  // Puts the cruise altitude 4000 ft above the aircraft; within 250 ft of it the phase would turn
  // to cruise and the climb flags could not be checked.
  FPLN_SetCruiseAltitude(&FPLN_Primary, 39000);
  FMS_SetFlightPhase(FMS_PHASE_CLIMB);
  CDU_PseudoStep = 0;
  FlightPlanLeg* legs = FPLN_Primary.Legs;
  // A stale flag, set by hand so that step 0 has something to clear.
  legs[FPLN_LEG_CLIMB_LIMIT].Shown = 1;
  bench->runFrames(1);
  EXPECT_EQ(legs[FPLN_LEG_CLIMB_LIMIT].Shown, 0);  // above the speed-limit altitude
  EXPECT_EQ(legs[FPLN_LEG_TOP_OF_CLIMB].Shown, 0);  // its step is next
  bench->runFrames(1);
  EXPECT_EQ(legs[FPLN_LEG_TOP_OF_CLIMB].Shown, 1);

  FMS_SetFlightPhase(FMS_PHASE_DESCENT);
  AFCAS_VerticalMode = 0;
  // A whole round, so that the top-of-climb flag is cleared and the descent-limit flag set
  // whichever step comes first after the change of phase.
  bench->runFrames(kPseudoStepsForTest);
  EXPECT_EQ(legs[FPLN_LEG_TOP_OF_CLIMB].Shown, 0);
  EXPECT_EQ(legs[FPLN_LEG_DESCENT_LIMIT].Shown, 1);  // descending above 10000 ft
  // Two updates in the climb and 19 in the descent make 21, and 21 less one round of 19 leaves 2.
  EXPECT_EQ(CDU_PseudoStep, 2);                       // 19 steps make a round
}

TEST(FmsPosition, AlignedInertialSidesGiveThePositionAndRadioLossCountsDown) {
  auto bench = Bench::AlignedOnGround();
  EXPECT_EQ(FMS_PositionMode, FMS_POSITION_IRS);
  EXPECT_NEAR(NAV_FmsLat, 45205000, 1);
  EXPECT_NEAR(NAV_FmsLon, -123575000, 1);
  // Below its full value, the countdown has begun: the position comes from the inertial sides with
  // no radio station received.
  EXPECT_LT(FMS_IrsOnlyCountdown, FMS_IRS_ONLY_UPDATES);
}

// The inertial words set by hand and the CDU module run alone, so that nothing else moves them.
class FmsPositionTable : public ::testing::Test {
 protected:
  void SetUp() override { bench_ = Bench::Powered(); }
  // Writes the mode and position words of one side, 0 or 1, with latitude and longitude in
  // millionths of a degree. The other words of the side keep what the bench left in them.
  static void Side(int side, int32_t mode, int32_t lat, int32_t lon) {
    IRS_SideWords[static_cast<size_t>(side)][IRS_MODE] = mode;
    IRS_SideWords[static_cast<size_t>(side)][IRS_LATITUDE] = lat;
    IRS_SideWords[static_cast<size_t>(side)][IRS_LONGITUDE] = lon;
  }
  std::unique_ptr<Bench> bench_;
};

TEST_F(FmsPositionTable, AverageOfTheSidesInNavPlusTheBias) {
  struct Case {
    const char* name;
    // A side counts in NAV alone: the ATT side's zeros stay out of the average, and ALIGN with OFF
    // leaves no position.
    int32_t mode1, mode2;
    int32_t lat1, lon1, lat2, lon2;
    int32_t biasLat, biasLon;
    int32_t mode;
    // The expected position, with longitudes averaged the short way round. For 179999000 and
    // -179999800 the second counts as 180000200, so the mean is 179999600. For 179999000 and
    // -179999000 the mean is 180000000, which wraps to -180000000. The bias is added under the
    // same wrap: 179999900 plus 200 gives -179999900.
    int32_t lat, lon;
  } cases[] = {
      {"two sides", IRS_MODE_NAV, IRS_MODE_NAV, 10000000, 20000000, 10000200, 20000400, 0, 0,
       FMS_POSITION_IRS, 10000100, 20000200},
      {"one side and the bias", IRS_MODE_ATT, IRS_MODE_NAV, 0, 0, 10000200, 20000400, -200, 100,
       FMS_POSITION_IRS, 10000000, 20000500},
      {"no side", IRS_MODE_ALIGN, IRS_MODE_OFF, 1, 1, 1, 1, 0, 0, FMS_POSITION_NONE, 0, 0},
      {"across the date line", IRS_MODE_NAV, IRS_MODE_NAV, 0, 179999000, 0, -179999000, 0, 0,
       FMS_POSITION_IRS, 0, -180000000},
      {"across the date line, east of it", IRS_MODE_NAV, IRS_MODE_NAV, 0, 179999000, 0, -179999800, 0, 0,
       FMS_POSITION_IRS, 0, 179999600},
      {"a bias across the date line", IRS_MODE_NAV, IRS_MODE_OFF, 0, 179999900, 0, 0, 0, 200,
       FMS_POSITION_IRS, 0, -179999900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Side(0, c.mode1, c.lat1, c.lon1);
    Side(1, c.mode2, c.lat2, c.lon2);
    // Set in every case, zeros included, because the bias would otherwise carry over from the case
    // before.
    FMS_SetPositionBias(c.biasLat, c.biasLon);
    CduUpdate();
    EXPECT_EQ(FMS_PositionMode, c.mode);
    EXPECT_EQ(NAV_FmsLat, c.lat);
    EXPECT_EQ(NAV_FmsLon, c.lon);
  }
}

TEST_F(FmsPositionTable, LowAccuracyAfter540UpdatesAndIrsOnlyAfter2159) {
  Side(0, IRS_MODE_NAV, 1000000, 1000000);
  // Starts the countdown from its full value, so that updates run while the bench was set up do
  // not shift the counts below.
  FMS_SetIrsOnlyCountdown(FMS_IRS_ONLY_UPDATES);
  for (int i = 0; i < 539; ++i) CduUpdate();
  EXPECT_NE(CDU_MessageIndex, CDU_MSG_LOW_POSITION_ACCURACY);
  CduUpdate();  // the 540th update without a station
  EXPECT_EQ(CDU_MessageIndex, CDU_MSG_LOW_POSITION_ACCURACY);
  EXPECT_EQ(FMS_PositionMode, FMS_POSITION_IRS_LOW_ACCURACY);
  // The low-accuracy mode lasts a single update; the next one reads plain IRS again.
  CduUpdate();
  EXPECT_EQ(FMS_PositionMode, FMS_POSITION_IRS);
  // 539, 1 and 1 updates make 541 so far; the loop adds 1617 to reach 2158, one short of the
  // advisory.
  for (int i = 541; i < 2158; ++i) CduUpdate();  // 2158 updates in all
  EXPECT_FALSE(IrsOnlyQueued());
  CduUpdate();  // the 2159th
  EXPECT_TRUE(IrsOnlyQueued());

  // A station on one receiver is enough to return to the radio position and to refill the
  // countdown at once.
  VOR_Receivers[1].DmeIndex = 7;  // a station again
  CduUpdate();
  EXPECT_EQ(FMS_PositionMode, FMS_POSITION_RADIO);
  EXPECT_EQ(FMS_IrsOnlyCountdown, FMS_IRS_ONLY_UPDATES);
}

// ---------------------------------------------------------------------------------------------
// Sequencing
// ---------------------------------------------------------------------------------------------

int32_t Record(const char16_t* ident) {
  // Takes the first match and gives -1 when there is none. The callers here use the result without
  // a check, so the ident has to be in the sample data.
  int32_t found[4];
  return NAV_FindIdent(found, ident) > 0 ? found[0] : -1;
}

// A host folder of its own with the sample navigation data, removed at the end.
class SampleDataFolder {
 public:
  // The seed and the test's name go into the folder name to keep tests apart. GoogleTest has no
  // current test outside a running one, so an object of this class must be made inside a test or
  // its fixture.
  SampleDataFolder() {
    root_ = std::filesystem::temp_directory_path() /
            ("skarn_fms_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The parent has to exist first: the recursive copy creates the last folder of its target, not
    // the ones above it.
    std::filesystem::create_directories(root_ / "Meridane");
    std::filesystem::copy(std::filesystem::path(SKARN_SOURCE_DIR) / "data/host/Meridane/NavData",
                          root_ / "Meridane/NavData", std::filesystem::copy_options::recursive);
  }
  ~SampleDataFolder() {
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  // The bench works in this folder, so the folder object has to outlive the bench made from these
  // options.
  simhost::BenchOptions Options() const {
    simhost::BenchOptions options;
    options.root = root_;
    return options;
  }

 private:
  std::filesystem::path root_;
};

// Flies the aircraft from 8 NM before TIMBA to 8 NM past it along the leg, a quarter of a NM
// an update; returns how often the active leg changed.
int FlyPastTimba(Bench& bench, FlightPlan* plan) {
  const NavRecord& timba = NAV_Records[plan->Legs[2].Nav];
  // A copy, so the aircraft keeps one straight track even if the legs are computed again on the
  // way.
  float course = plan->Legs[2].Course;
  bench.aircraft().track(course).heading(course);
  int changes = 0;
  int32_t active = plan->ActiveLeg;
  // 65 positions, both ends included; 0.25 is exact in binary, so the loop does reach 8.0.
  for (double along = -8.0; along <= 8.0; along += 0.25) {
    int32_t lat = 0;
    int32_t lon = 0;
    // Before the fix the point lies on the reciprocal course at a positive distance: -8 becomes
    // course + 180 and 8 NM.
    GEO_DestinationPoint(lat, lon, timba.Lat, timba.Lon, along < 0 ? course + 180.0f : course,
                         static_cast<float>(std::abs(along)), 0.0f);
    bench.aircraft().at(lat / 1e6, lon / 1e6);
    bench.runFrames(1);
    // Counts every change between two updates, so an active leg that jumped ahead and back would
    // give 2, not 0.
    if (plan->ActiveLeg != active) ++changes;
    active = plan->ActiveLeg;
  }
  return changes;
}

// EGKK, WILLO, TIMBA, KONAN, EGSS with TIMBA the TO fix.
FlightPlan* PlanThroughTimba() {
  FlightPlan* plan = &FPLN_Primary;
  plan->Origin = Record(u"EGKK");
  plan->Destination = Record(u"EGSS");
  FPLN_ResetToOriginDestination(plan);
  // The fixes go in at 1, 2 and 3 and push the destination from 1 to 4, which makes five legs with
  // TIMBA at 2, the index FlyPastTimba reads.
  int32_t position = 1;
  for (const char16_t* fix : {u"WILLO", u"TIMBA", u"KONAN"}) {
    FPLN_InsertLegAndRecompute(plan, position++, Record(fix), 0);
  }
  FPLN_Recompute(plan);
  // The active leg is chosen before the sequence is built, so that the sequence starts from TIMBA.
  plan->ActiveLeg = 2;
  FPLN_BuildSequence(plan);
  return plan;
}

// In cruise over the sample data, TIMBA the TO fix.
class FmsSequencing : public ::testing::Test {
 protected:
  void SetUp() override {
    bench_ = Bench::Cruise(folder_.Options());
    plan_ = PlanThroughTimba();
    ASSERT_EQ(plan_->LegCount, 5);
    FMS_SetFlightPhase(FMS_PHASE_CRUISE);
  }
  // Declared before the bench, so destroyed after it: the files stay in place as long as the bench
  // lives.
  SampleDataFolder folder_;
  std::unique_ptr<Bench> bench_;
  FlightPlan* plan_ = nullptr;
};

TEST_F(FmsSequencing, FlyingPastAFixAdvancesTheActiveLegOnce) {
  EXPECT_EQ(FlyPastTimba(*bench_, plan_), 1);
  EXPECT_EQ(plan_->ActiveLeg, 3);
  // The receiver entry for the active leg has to move on with the plan, not just the leg index.
  EXPECT_EQ(VOR_Receivers[kLnavActiveLeg].StationIndex, plan_->Legs[3].Nav);
}

TEST_F(FmsSequencing, TheDriverLeavesTheSequencingToTheAutoflightInNav) {
  AFCAS_LateralMode = 0x30;
  // The same flight as in the test above, so the lateral mode is what keeps the active leg at
  // TIMBA.
  EXPECT_EQ(FlyPastTimba(*bench_, plan_), 0);
  EXPECT_EQ(plan_->ActiveLeg, 2);
}

// ---------------------------------------------------------------------------------------------
// VOR autotuning
// ---------------------------------------------------------------------------------------------

TEST(FmsAutotune, TheRingPositionCyclesAndAnEmptyRingSendsNothing) {
  SampleDataFolder folder;
  auto bench = Bench::Powered(folder.Options());
  FMS_AutotuneRing.Count = 0;
  CDU_AutotuneRingPos = 0;
  EXPECT_EQ(CDU_AutotuneFrequency(0), 0);  // nothing to tune: no next station
  EXPECT_EQ(CDU_AutotuneRingPos, 0);

  FMS_AutotuneRing.Index[0] = Record(u"LON");
  FMS_AutotuneRing.Index[1] = Record(u"BIG");
  FMS_AutotuneRing.Count = 2;
  // The position steps on before the ring is read: from 0 the first call goes to 1 and sends BIG,
  // the second wraps to 0 and sends LON.
  struct Step {
    int32_t position;
    int32_t frequency;
  } steps[] = {{1, 11510}, {0, 11360}, {1, 11510}};
  for (const Step& step : steps) {
    EXPECT_EQ(CDU_AutotuneFrequency(1), step.frequency);
    EXPECT_EQ(CDU_AutotuneRingPos, step.position);
  }
  VOR_Receivers[1].StationIndex = 3;  // on a station without a preselection: it stays
  // A refusal returns 0 and leaves the ring position alone, so no station is skipped.
  EXPECT_EQ(CDU_AutotuneFrequency(1), 0);
  EXPECT_EQ(CDU_AutotuneRingPos, 1);
  FMS_VorPreselect[1] = 11390;  // a preselection is sent whatever the receiver has
  EXPECT_EQ(CDU_AutotuneFrequency(1), 11390);
  EXPECT_EQ(CDU_AutotuneRingPos, 1);
}

// ---------------------------------------------------------------------------------------------
// Variant defaults, gross weight and the takeoff markers
// ---------------------------------------------------------------------------------------------

TEST(FmsDefaults, TheFourthParameterCharacterPicksTheVariantAndItsWeights) {
  struct Case {
    // The character at index 3 decides: '2' gives variant 2 and '1' variant 1, while 'X' or a
    // string too short to have one gives 0.
    const char* parameters;
    int32_t variant;
    int32_t weights[4];
  } cases[] = {
      {"00020", 2, {44650, 44450, 39915, 36740}},
      {"00010", 1, {41955, 41730, 36740, 33565}},
      {"000X0", 0, {38325, 37995, 36740, 32655}},
      {"00", 0, {38325, 37995, 36740, 32655}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    SampleDataFolder folder;
    simhost::BenchOptions options = folder.Options();
    options.masterParameters = c.parameters;
    // Selects some other variant first, 0 when 2 is expected and 2 otherwise, so the expected
    // weights cannot be left over from an earlier case.
    PERF_SelectVariant(c.variant == 2 ? 0 : 2);
    auto bench = Bench::ColdAndDark(std::move(options));
    bench->runFrames(1);
    EXPECT_EQ(FMS_AircraftVariant, c.variant);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(PerfWeightLimits[k], c.weights[k]) << k;
    EXPECT_EQ(CDU_CurrentPage, CDU_PAGE_AC_STATUS);
    EXPECT_EQ(FMS_SpeedLimit, 250);
    EXPECT_EQ(FMS_SpeedLimitAlt, 10000);
    EXPECT_EQ(FMS_InitLat, kNoValue);
    EXPECT_EQ(FMS_InitLon, kNoValue);
    ASSERT_GT(NAV_RecordCount, 0);
    for (auto [slot, ident] : {std::pair{17, "(LEVEL)"}, std::pair{19, "(FLXXX)"}, std::pair{30, "(I/P)"}}) {
      // These fixed records stand behind the database, at the record count plus their slot, so
      // their index moves with the size of the data loaded.
      const NavRecord& record = NAV_Records[NAV_RecordCount + slot];
      EXPECT_EQ(gfx::ToUtf8(std::u16string(record.Ident)), ident) << slot;
      EXPECT_EQ(record.InPlan, 0) << slot;
    }
    bench->stop();
  }
}

TEST_F(FmsPositionTable, GrossWeightOnTheGroundAndInTheAir) {
  Side(0, IRS_MODE_NAV, 1000000, 1000000);
  FMS_BlockFuel = 5000;
  FMS_ZeroFuelWeight = 30000;
  FMS_SetFuelCorrection(100);
  FUEL_TankQuantity = {1000, 2000, 1000};
  bench_->aircraft().onGround(true);
  // One update more than the refresh interval, so that at least one refresh of the weight falls
  // inside the loop.
  for (int i = 0; i <= kCduRefreshUpdates; ++i) CduUpdate();
  // On the ground the weight is zero-fuel weight plus block fuel, 30000 + 5000; the tanks are left
  // out and the fuel correction is cleared.
  EXPECT_EQ(FMS_CurrentWeight, 35000);
  EXPECT_EQ(FMS_FuelCorrection, 0);

  FMS_SetFuelCorrection(100);
  bench_->aircraft().onGround(false);
  for (int i = 0; i <= kCduRefreshUpdates; ++i) CduUpdate();
  // In the air the tanks count instead of the block fuel: 30000 + 4000 + 100 of correction.
  EXPECT_EQ(FMS_CurrentWeight, 34100);  // kilograms, whatever unit the pages show

  // One tank without a valid quantity makes the whole weight -1; the other two are not summed
  // without it.
  FUEL_TankQuantity[1] = -1;
  for (int i = 0; i <= kCduRefreshUpdates; ++i) CduUpdate();
  EXPECT_EQ(FMS_CurrentWeight, -1);
}

TEST_F(FmsPositionTable, TakeoffMarkersGoAsTheSpeedPassesThem) {
  Side(0, IRS_MODE_NAV, 1000000, 1000000);
  struct Case {
    const char* name;
    // Tenths of a knot against markers in whole knots: 1450 is exactly V2 at 145, and 2000 lies
    // above the green dot speed of 190.
    int32_t iasTenths;
    int32_t radioFt;
    int32_t v1, v2;
  } cases[] = {
      {"below V2", 1440, 0, 130, 145},
      {"at V2: V1 goes", 1450, 0, -1, 145},
      {"above green dot, radio 400: V2 stays", 2000, 400, -1, 145},
      {"above green dot, radio 401: V2 goes", 2000, 401, -1, -1},
  };
  CDU_V1Speed = 130;
  CDU_V2Speed = 145;
  ADS_AirData[0].GreenDot = 190;
  // The cases build on each other: V1 stays at -1 once it has gone, so their order matters.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ADS_AirData[0].Ias = c.iasTenths;
    ADS_RadioAltitude[0] = c.radioFt;
    CduUpdate();
    EXPECT_EQ(CDU_V1Speed, c.v1);
    EXPECT_EQ(CDU_V2Speed, c.v2);
  }
  // At 80 kt nothing goes, whatever V2 says.
  CDU_V1Speed = 70;
  CDU_V2Speed = 75;
  // 80 kt is past V2 at 75, which in the table above was enough to take V1 away.
  ADS_AirData[0].Ias = 800;
  ADS_RadioAltitude[0] = 1000;
  CduUpdate();
  EXPECT_EQ(CDU_V1Speed, 70);
  EXPECT_EQ(CDU_V2Speed, 75);
}

TEST_F(FmsPositionTable, TheSpeedModeWordPrefersApproachThenTactical) {
  Side(0, IRS_MODE_NAV, 1000000, 1000000);
  FMS_StrategicMode = 1;
  CduUpdate();
  EXPECT_EQ(FMS_SpeedMode, 1);
  // The strategic mode stays set at 1, so the change of the word to 4 shows the tactical mode
  // taking precedence; the approach mode then overrides both.
  FMS_TacticalMode = 2;
  CduUpdate();
  EXPECT_EQ(FMS_SpeedMode, 4);
  FMS_SetApproachSpeedMode(2);
  CduUpdate();
  EXPECT_EQ(FMS_SpeedMode, 7);
}

}  // namespace
