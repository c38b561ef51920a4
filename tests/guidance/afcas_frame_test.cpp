// The autoflight's update and frame driver on the bench's cruise: once per host tick, pause and
// slew, the availability alerts and automatic disconnects, the panel without DC power, the trim
// follow-up and out-of-trim alerts, the cruise-altitude follow-up, the range to the selected
// altitude and the bank-limit selector.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fms/flightplan.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/fac.h"
#include "guidance/isdu.h"
#include "guidance/vor.h"
#include "host/bench.h"
#include "tests/guidance/afcas_bench.h"
#include "systems/call.h"
#include "systems/elec.h"
#include "systems/fws.h"
#include "systems/hydr.h"

using simhost::Bench;

namespace {

using afcastest::kLeftClick;
constexpr int32_t kTrimUpKey = 65615;
constexpr int32_t kTrimDownKey = 65607;
constexpr int32_t kThrottleKey = 65697;

bool AlertActive(std::u16string_view text) {
  for (int i = 0; i < FWS_ActiveAlertCount; ++i) {
    if (text == FWS_ActiveAlerts[static_cast<size_t>(i)]->text) return true;
  }
  return false;
}

int Plays(int32_t id, bool looped) { return afcastest::AutoflightBench::plays(id, looped); }

int CountLines(const std::vector<std::string>& lines, const std::string& text) {
  int count = 0;
  for (const std::string& line : lines) count += line.find(text) != std::string::npos ? 1 : 0;
  return count;
}

class FrameDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(ELEC_DcBus1Powered, 0);
    ASSERT_NE(ELEC_DcBus2Powered, 0);
    ASSERT_NE(FAC_TrimChannels[0], 0);
  }
  // AP1 engaged in the air, the servos flying.
  void EngageAp1() {
    AFCAS_SetApState(7);
    bench_->runFrames(4);
    ASSERT_EQ(AFCAS_ApState, AFCAS_AP_AP1);
    ASSERT_EQ(AFCAS_ServoLink, 0);
  }
  // One slow step of the frame driver with the elevator servo command at `c`.
  void SlowStep(int32_t c) {
    AFCAS_ElevatorServoCommand = static_cast<int16_t>(c);
    AFCAS_SlowDivider = 0;
    AFCAS_FrameDriver();
  }
  afcastest::AutoflightBench bench_;
};

TEST_F(FrameDriver, SecondUpdateInTheSameTickDoesNothing) {
  AFCAS_AltitudeAlertTimer = 10;
  bench_->runFrames(1);
  EXPECT_EQ(AFCAS_AltitudeAlertTimer, 9);
  AFCAS_ModuleCallback(nullptr, PANEL_SERVICE_PRE_UPDATE, 0);
  AFCAS_ModuleCallback(nullptr, PANEL_SERVICE_PRE_UPDATE, 0);
  EXPECT_EQ(AFCAS_AltitudeAlertTimer, 9);
  bench_->runFrames(1);
  EXPECT_EQ(AFCAS_AltitudeAlertTimer, 8);
}

TEST_F(FrameDriver, GuidanceRunsOneStepATickInTurn) {
  EngageAp1();
  const int32_t phase = AFCAS_FramePhase;
  bench_->runFrames(1);
  EXPECT_EQ(AFCAS_FramePhase, (phase + 1) % 4);
  bench_->runFrames(3);
  EXPECT_EQ(AFCAS_FramePhase, phase);
}

TEST_F(FrameDriver, PausedOrSlewingStopsTheServosButNotTheSupervision) {
  for (bool slew : {false, true}) {
    SCOPED_TRACE(slew ? "slewing" : "paused");
    EngageAp1();
    bench_->aircraft().attitude(0, 10);
    bench_->runFrames(1);
    ASSERT_NE(AFCAS_AileronServoCommand, 0);
    if (slew) {
      bench_->aircraft().slewing(true);
    } else {
      bench_->aircraft().paused(true);
    }
    bench_->runFrames(1);
    const int16_t aileron = AFCAS_AileronServoCommand;
    const int32_t phase = AFCAS_FramePhase;
    bench_->aircraft().attitude(0, 340);
    for (int frame = 0; frame < 5; ++frame) {  // the receivers rewrite the flag after the autoflight read it
      VOR_PowerFlags[kVorPowerFlagBusFirst] = 1;
      bench_->runFrames(1);
    }
    EXPECT_EQ(AFCAS_AileronServoCommand, aileron);
    EXPECT_EQ(AFCAS_FramePhase, phase);
    EXPECT_TRUE(AlertActive(u" NO ALAND"));
    VOR_PowerFlags[kVorPowerFlagBusFirst] = 0;
    bench_->aircraft().slewing(false).paused(false).attitude(0, 0);
    bench_->runFrames(2);
    EXPECT_FALSE(AlertActive(u" NO ALAND"));
  }
}

TEST_F(FrameDriver, AvailabilityAlertsFollowTheInertialBankAndTheReceivers) {
  struct Case {
    const char* name;
    bool irsBankLost, receiverOff;
    bool noAp, noAutoland;
  };
  const Case kCases[] = {
      {"all well", false, false, false, false},
      {"a receiver's bus off", false, true, false, true},
      {"an inertial bank lost", true, false, true, true},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    bench_->runFrames(1);
    VOR_PowerFlags[kVorPowerFlagBusFirst + 1] = k.receiverOff ? 1 : 0;  // as the receivers' bus word
    if (k.irsBankLost) IRS_SideWords[1][IRS_BANK] = 0x8000000;  // until the next update
    AFCAS_LastTick = -1;
    AFCAS_Update();
    EXPECT_EQ(AlertActive(u" NO AP BELOW 500FT"), k.noAp);
    EXPECT_EQ(AlertActive(u" NO ALAND"), k.noAutoland);
  }
}

// The automatic disconnect presses the bar (amber "AP1", the looped sound, the callout) and lets
// go of it on the next tick: the autopilot drops to the flight director, traced once.
TEST_F(FrameDriver, AutomaticDisconnectPressesTheBarForOneTickAndTracesThePress) {
  CALL_FoCalloutOn = 0;  // no first officer takes the callout request: the test reads it
  EngageAp1();
  const size_t before = bench_->logLines().size();
  bench_->clickCommand(115, 1);  // both aileron channel switches off
  bench_->clickCommand(119, 1);
  for (int i = 0; i < 6 && AFCAS_DisconnectHeld == 0; ++i) bench_->runFrames(1);
  ASSERT_EQ(AFCAS_DisconnectHeld, 1);
  EXPECT_EQ(AFCAS_ServoLink, 1);
  EXPECT_EQ(AFCAS_FmaFields[FMA_ENGAGEMENT].colour, FMA_AMBER);
  EXPECT_EQ(Plays(21, true), 1);
  EXPECT_EQ(AFCAS_FoCalloutRequest, CALLOUT_AP_DISCONNECT);

  bench_->runFrames(6);
  EXPECT_EQ(AFCAS_DisconnectHeld, 0);
  EXPECT_LT(AFCAS_ApState, AFCAS_AP_AP2);
  EXPECT_EQ(AFCAS_FmaFields[FMA_ENGAGEMENT].colour, FMA_WHITE);
  EXPECT_EQ(Plays(21, false), 1);
  const auto all = bench_->logLines();
  const std::vector<std::string> lines(all.begin() + static_cast<long>(before), all.end());
  EXPECT_EQ(CountLines(lines, "--> user input: AFCAS DISCO BAR: 1"), 1);
  EXPECT_EQ(CountLines(lines, "--> system state:"), 7);
}

// With the FAC's STAB switches out the autopilot cannot stay engaged: each press of AP1 ends in
// a disconnect to the flight director, never in an "AP1" held flashing; with them in, AP1 stays.
TEST_F(FrameDriver, WithoutStabChannelsAp1DisconnectsAndEngagesAgainOnceTheyAreIn) {
  constexpr int kAp1Button = 10, kStab1 = 381, kStab2 = 382;
  bench_->clickCommand(kStab1, kLeftClick).clickCommand(kStab2, kLeftClick).runFrames(2);
  ASSERT_EQ(FAC_TrimChannels[0], 0);
  ASSERT_EQ(FAC_TrimChannels[1], 0);
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    bench_->clickCommand(kAp1Button, kLeftClick).runFrames(4);
    EXPECT_EQ(AFCAS_DisconnectHeld, 0);
    EXPECT_LT(AFCAS_ApState, AFCAS_AP_AP2);
    EXPECT_EQ(AFCAS_FmaFields[FMA_ENGAGEMENT].blink, kFmaSteady);
    EXPECT_EQ(bench_->var("AFCAS_AP1_Light"), 0.0);
  }
  bench_->clickCommand(kStab1, kLeftClick).clickCommand(kStab2, kLeftClick).runFrames(2);
  ASSERT_NE(FAC_TrimChannels[0], 0);
  bench_->clickCommand(kAp1Button, kLeftClick).runFrames(4);
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_AP1);
  EXPECT_EQ(std::u16string(AFCAS_FmaFields[FMA_ENGAGEMENT].text.data()), u"AP1");
  EXPECT_EQ(bench_->var("AFCAS_AP1_Light"), 1.0);
}

TEST_F(FrameDriver, StabilizerChannelsOffDisconnectAnAutopilotButNotAFlightDirector) {
  for (int32_t state : {AFCAS_AP_FD1, AFCAS_AP_AP1}) {
    SCOPED_TRACE(state);
    AFCAS_SetApState(state == AFCAS_AP_FD1 ? 3 : 7);
    bench_->runFrames(2);
    FAC_TrimChannels = {0, 0};
    AFCAS_LastTick = -1;
    AFCAS_Update();
    EXPECT_EQ(AFCAS_DisconnectHeld, state == AFCAS_AP_AP1 ? 1 : 0);
    EXPECT_EQ(AFCAS_ServoLink, 1);
    AFCAS_DisconnectBar(nullptr, MOUSE_LEFTRELEASE);
    FAC_TrimChannels = {1, 1};
  }
}

TEST_F(FrameDriver, DcLossBlanksTheWindowsAndDisconnectsThenPowerPublishesThemAgain) {
  EngageAp1();
  AFCAS_AltSel = 12300;
  AFCAS_HdgSelect = 270;
  ELEC_DcBus1Powered = 0;
  ELEC_DcBus2Powered = 0;
  AFCAS_LastTick = -1;
  AFCAS_Update();
  for (const char* window : {"SPD", "HDG", "ALT", "VS"}) {
    const int count = std::string(window) == "ALT" ? 4 : std::string(window) == "VS" ? 5 : 3;
    for (int i = 1; i <= count; ++i) {
      const std::string name = std::string("AFCAS_") + window + "_Window_" + std::to_string(i);
      SCOPED_TRACE(name);
      EXPECT_EQ(bench_->var(name), 254.0);
    }
  }
  EXPECT_EQ(bench_->var("AFCAS_AP1_Light"), 0.0);
  EXPECT_EQ(AFCAS_DisconnectHeld, 1);
  EXPECT_EQ(AFCAS_ServoLink, 1);

  ELEC_UpdateBuses();  // the buses come back
  ASSERT_NE(ELEC_DcBus1Powered, 0);
  bench_->runFrames(1);
  // The disconnect let go of the bar on this tick: with neither flight director on, the autoflight
  // is off and its heading window shows dashes.
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_OFF);
  EXPECT_EQ(bench_->var("AFCAS_HDG_Window_1"), kAfcasDigitDash);
  EXPECT_EQ(bench_->var("AFCAS_ALT_Window_1"), 1.0);
  EXPECT_EQ(bench_->var("AFCAS_ALT_Window_3"), 3.0);
  EXPECT_EQ(bench_->var("AFCAS_VS_Window_4"), 0.0);
}

TEST_F(FrameDriver, TrimKeysBeyond250AndOutOfTrimAfter46SlowSteps) {
  AFCAS_ServoLink = 0;
  struct Case {
    int32_t c;
    int up, down;
  };
  const Case kCases[] = {{250, 0, 0}, {251, 1, 0}, {-250, 0, 0}, {-251, 0, 1}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.c);
    const uint64_t up = bench_->host().KeyEventCount(kTrimUpKey), down = bench_->host().KeyEventCount(kTrimDownKey);
    SlowStep(k.c);
    bench_->runFrames(1);
    EXPECT_EQ(bench_->host().KeyEventCount(kTrimUpKey) - up, static_cast<uint64_t>(k.up));
    EXPECT_EQ(bench_->host().KeyEventCount(kTrimDownKey) - down, static_cast<uint64_t>(k.down));
  }
  for (int step = 1; step <= 45; ++step) SlowStep(2001);
  EXPECT_FALSE(AlertActive(u" OUT OF TRIM NOSE UP"));
  SlowStep(2001);
  EXPECT_TRUE(AlertActive(u" OUT OF TRIM NOSE UP"));
  SlowStep(2000);
  EXPECT_FALSE(AlertActive(u" OUT OF TRIM NOSE UP"));
  for (int step = 1; step <= 46; ++step) SlowStep(-2001);
  EXPECT_TRUE(AlertActive(u" OUT OF TRIM NOSE DN"));
  AFCAS_ServoLink = 1;  // the servos released
  SlowStep(-2001);
  EXPECT_FALSE(AlertActive(u" OUT OF TRIM NOSE DN"));
}

TEST_F(FrameDriver, CruiseAltitudeFollowsOnTheSixthSlowStep) {
  FPLN_Primary.CruiseAltitude = 33000;
  AFCAS_AltSel = 37000;
  AFCAS_CruiseRaiseDelay = 5;
  for (int step = 1; step <= 5; ++step) SlowStep(0);
  EXPECT_EQ(FPLN_Primary.CruiseAltitude, 33000);
  SlowStep(0);
  EXPECT_EQ(FPLN_Primary.CruiseAltitude, 37000);
}

TEST_F(FrameDriver, RangeToTheSelectedAltitudeNeedsFiveHundredFeetAMinute) {
  struct Case {
    int32_t vs;
    float range;
  };
  // 5000 ft to climb at 420 kt: (5000 x 420 / vs) / 60.
  const Case kCases[] = {{500, 70.0f}, {499, 0.0f}, {-500, 0.0f}, {3000, 11.6667f}, {kNoValue, 0.0f}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.vs);
    AFCAS_StateWord = 0;
    AFCAS_AltSel = 25000;
    AFCAS_VerticalMode = 0x10;
    ADS_AirData[0].Altitude = 20000;
    ADS_AirData[0].VerticalSpeed = k.vs;
    IRS_SideWords[0][IRS_GROUND_SPEED] = 420;
    AFCAS_SlowDivider = 5;
    AFCAS_FrameDriver();
    EXPECT_NEAR(AFCAS_RangeToAltitude, k.range, 1e-3);
  }
}

TEST_F(FrameDriver, BankLimitSelectorStepsWithinItsRange) {
  struct Case {
    int32_t from;
    bool up;
    int32_t to;
    int sounds;
  };
  const Case kCases[] = {{0, true, 1, 1}, {2, true, 2, 0}, {0, false, 0, 0}, {1, false, 0, 1}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(std::to_string(k.from) + (k.up ? " up" : " down"));
    AFCAS_BankSelect = k.from;
    const int before = Plays(47, false);
    bench_->clickCommand(k.up ? 13 : 12, kLeftClick);
    EXPECT_EQ(AFCAS_BankSelect, k.to);
    EXPECT_EQ(bench_->var("AFCAS_HDG_BankSel"), k.to);
    EXPECT_EQ(Plays(47, false) - before, k.sounds);
  }
}

}  // namespace
