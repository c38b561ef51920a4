// The lights on the bench: the pilot clicks the overhead light switches, the module keeps the
// host's light tokens in step by the host's light keys, and the tests, dimmers and the saved
// block behave as the crew sees them.
#include <gtest/gtest.h>

#include <string>

#include "core/sound.h"
#include "core/state.h"
#include "systems/elec.h"
#include "systems/fws.h"
#include "systems/light.h"
#include "systems/sap.h"
#include "tests/state_words.h"
#include "tests/systems/systems_bench.h"

using systest::CountListed;
using systest::GroundBench;
using systest::kRightClick;
using systest::SystemsBench;

namespace {

constexpr int kCmdTaxi = 255;
constexpr int kCmdWing = 256;
constexpr int kCmdNav = 257;
constexpr int kCmdBeacon = 258;
constexpr int kCmdStrobe = 259;
constexpr int kCmdAnnTest = 441;
constexpr int kCmdWarnTest = 442;
constexpr int kCmdGlareshield = 443;
constexpr int kCmdCaptain = 447;
constexpr int kCmdBackup = 425;
constexpr int kCmdAcCrossTie1 = 102;
constexpr int kCmdAcCrossTie2 = 103;

int Memos(std::u16string_view text) { return CountListed(FWS_Memos, FWS_MemoCount, text); }

TEST(Lights, EachSwitchChangeSendsItsKeyOnceAndNoneWhileTheHostFollows) {
  struct Case {
    const char* what;
    int command;
    int clicks;  // right clicks to switch on; as many left clicks switch off
    int32_t token, key;
  };
  const Case kCases[] = {
      {"beacon, first token", kCmdBeacon, 1, 368, 66239}, {"beacon, second token", kCmdBeacon, 1, 622, 66377},
      {"navigation", kCmdNav, 1, 620, 66376},             {"logo on the ground", kCmdNav, 1, 619, 66379},
      {"wing", kCmdWing, 1, 621, 66378},                  {"taxi", kCmdTaxi, 2, 369, 66240},
      {"strobe on", kCmdStrobe, 2, 11, 65560},
  };
  GroundBench bench;
  bench.frames(3);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(bench.host().Token(c.token), 0.0);
    const uint64_t before = bench.host().KeyEventCount(c.key);
    for (int i = 0; i < c.clicks; ++i) bench.click(c.command, kRightClick);
    bench.frames(5);
    EXPECT_EQ(bench.host().KeyEventCount(c.key), before + 1);
    EXPECT_EQ(bench.host().Token(c.token), 1.0);
    for (int i = 0; i < c.clicks; ++i) bench.click(c.command);
    bench.frames(5);
    EXPECT_EQ(bench.host().KeyEventCount(c.key), before + 2);
    EXPECT_EQ(bench.host().Token(c.token), 0.0);
  }
  // A taxi switch only extended (1) keeps the light off but lists the memo and moves the model.
  bench.click(kCmdTaxi, kRightClick).frames(2);
  EXPECT_EQ(bench.host().Token(369), 0.0);
  EXPECT_EQ(bench.var("TaxiLightPos"), 1.0);
  EXPECT_EQ(Memos(u" TAXI/LDG LIGHT EXTD"), 1);
  bench.click(kCmdTaxi).frames(2);
  EXPECT_EQ(Memos(u" TAXI/LDG LIGHT EXTD"), 0);
}

TEST(Lights, AutomaticStrobesLightOnlyInTheAir) {
  GroundBench bench;
  bench.click(kCmdStrobe, kRightClick).frames(3);
  ASSERT_EQ(LIGHT_Strobe, 1);
  EXPECT_EQ(bench.host().Token(11), 0.0);
  EXPECT_EQ(bench.host().KeyEventCount(65560), 0u);
  bench.bench().aircraft().onGround(false);
  bench.frames(3);
  EXPECT_EQ(bench.host().Token(11), 1.0);
  EXPECT_EQ(bench.host().KeyEventCount(65560), 1u);
  bench.bench().aircraft().onGround(true);
  bench.frames(3);
  EXPECT_EQ(bench.host().Token(11), 0.0);
  EXPECT_EQ(bench.host().KeyEventCount(65560), 2u);
}

TEST(Lights, WithOnlyExternalPowerTheBeaconFollowsTheSecondTokenOnly) {
  // External power without the cross ties: AC bus 1 is dead, the second beacon token follows.
  SystemsBench ext;
  ext.batteryOn().groundPower();
  if (ELEC_SwitchFlags[ELEC_SW_AC_XTIE_1] != 0) ext.click(kCmdAcCrossTie1);
  if (ELEC_SwitchFlags[ELEC_SW_AC_XTIE_2] != 0) ext.click(kCmdAcCrossTie2);
  ext.frames(2);
  ASSERT_EQ(ELEC_AcBus1Powered, 0);
  ASSERT_EQ(ELEC_AcBus2OrExtPowered, 1);
  ext.click(kCmdBeacon).frames(3);
  EXPECT_EQ(ext.host().Token(622), 1.0);
  EXPECT_EQ(ext.host().Token(368), 0.0);
  EXPECT_EQ(ext.host().KeyEventCount(66239), 0u);
}

// The host's panel lights (token 10, toggle key 65750) follow the host-light switch with power,
// or the storm condition: emergency lights on, armed without AC, or the storm switch with DC 1.
TEST(Lights, PanelLightsFollowTheStormConditionAndTheHostLightSwitch) {
  GroundBench bench;
  bench.frames(2);
  ASSERT_EQ(ELEC_AcPowerOnline, 1);
  struct Step {
    const char* what;
    int command;
    int mouseIndex;
    double token10, emergencyLight, stormLight;
  };
  const Step kSteps[] = {
      {"emergency on", 260, kRightClick, 1.0, 1.0, 0.0},
      {"emergency back to armed, AC on line", 260, systest::kLeftClick, 0.0, 0.0, 0.0},
      {"storm switch", 433, systest::kLeftClick, 1.0, 0.0, 1.0},
      {"storm switch off", 433, systest::kLeftClick, 0.0, 0.0, 0.0},
      {"host-light switch", 432, systest::kLeftClick, 1.0, 0.0, 0.0},
      {"host-light switch off", 432, systest::kLeftClick, 0.0, 0.0, 0.0},
  };
  uint64_t keys = bench.host().KeyEventCount(65750);
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    const double before = bench.host().Token(10);
    bench.click(step.command, step.mouseIndex).frames(3);
    EXPECT_EQ(bench.host().Token(10), step.token10);
    if (before != step.token10) ++keys;
    EXPECT_EQ(bench.host().KeyEventCount(65750), keys);
    EXPECT_EQ(bench.var("XML_LIGHT_Emergency_Light"), step.emergencyLight);
    EXPECT_EQ(bench.var("XML_LIGHT_Light_Storm"), step.stormLight);
  }
}

// The warning-system test: fault lights from 680 down to 541 (140 updates), the memo until 541,
// one chime at 1; a push during the fault lights changes nothing, one below 540 cancels.
TEST(Lights, WarningSystemTestShowsFaultLightsThenChimesOnceAndCancelsBelow540) {
  GroundBench bench({0});
  bench.frames(2);
  SystemsBench::forgetSounds();
  bench.click(kCmdWarnTest);
  ASSERT_EQ(LIGHT_WarnTestTimer, 680);
  EXPECT_EQ(Memos(u" WARN SYS IN TEST"), 1);
  bench.frames(1);
  ASSERT_EQ(bench.var("XML_LIGHT_FAULT_Test"), 1.0);
  EXPECT_EQ(bench.var("Annunciator Lighting Mode"), 3.0);
  // Lit on every update from 679 down to 541.
  int lit = 1;
  while (bench.var("XML_LIGHT_FAULT_Test") == 1.0 && lit < 1000) {
    if (lit == 50) bench.click(kCmdWarnTest);  // ignored while the fault lights show
    else bench.frames(1);
    ++lit;
  }
  EXPECT_EQ(lit, 140);
  EXPECT_EQ(LIGHT_WarnTestTimer, 540);
  EXPECT_EQ(Memos(u" WARN SYS IN TEST"), 0);
  EXPECT_EQ(bench.var("XML_LIGHT_FAULT_Cpl"), 1.0);
  EXPECT_EQ(bench.var("Annunciator Lighting Mode"), 1.0);
  bench.frames(538);
  EXPECT_EQ(SystemsBench::plays(0), 0);
  bench.frames(1);
  EXPECT_EQ(SystemsBench::plays(0), 1);
  bench.frames(5);
  EXPECT_EQ(SystemsBench::plays(0), 1);
  EXPECT_EQ(bench.var("XML_LIGHT_FAULT_Cpl"), 0.0);

  // A second run cancelled once the fault lights are out.
  bench.click(kCmdWarnTest).frames(150);
  ASSERT_LT(LIGHT_WarnTestTimer, 540);
  bench.click(kCmdWarnTest).frames(2);
  EXPECT_EQ(LIGHT_WarnTestTimer, 0);
  EXPECT_EQ(bench.var("XML_LIGHT_FAULT_Cpl"), 0.0);
  bench.frames(600);
  EXPECT_EQ(SystemsBench::plays(0), 1);

  // In the air the button does nothing.
  bench.bench().aircraft().onGround(false);
  bench.click(kCmdWarnTest).frames(2);
  EXPECT_EQ(LIGHT_WarnTestTimer, 0);
  EXPECT_EQ(Memos(u" WARN SYS IN TEST"), 0);
}

// The annunciator test lights every standby light; with the backup switch the clacker runs
// from 60 down to 2 and the closing tone plays; without it neither sounds.
void RunAnnunciatorTest(bool backup) {
  GroundBench bench({118, 21});
  if (backup) bench.click(kCmdBackup);
  bench.frames(2);
  SystemsBench::forgetSounds();
  bench.click(kCmdAnnTest).frames(1);
  EXPECT_EQ(bench.var("Annunciator Lighting Mode"), 2.0);
  EXPECT_EQ(bench.var("XML_SAP_FIRE_1"), backup ? 1.0 : 0.0);
  int clackerFirst = -1;
  int clackerLast = -1;
  int frames = 0;
  while (LIGHT_AnnunciatorTest != 0 && frames < 200) {
    const int32_t counter = LIGHT_AnnunciatorTest;
    if (SND_IsPlaying(118) != 0) {
      if (clackerFirst < 0) clackerFirst = counter;
      clackerLast = counter;
    }
    bench.frames(1);
    ++frames;
  }
  EXPECT_EQ(LIGHT_AnnunciatorTest, 0);
  EXPECT_EQ(SND_IsPlaying(118), 0);
  EXPECT_EQ(SystemsBench::plays(118), backup ? 1 : 0);
  EXPECT_EQ(SystemsBench::plays(21), backup ? 1 : 0);
  EXPECT_EQ(clackerFirst, backup ? 60 : -1);
  EXPECT_EQ(clackerLast, backup ? 2 : -1);
  bench.frames(1);
  EXPECT_EQ(bench.var("Annunciator Lighting Mode"), 1.0);
  EXPECT_EQ(bench.var("XML_SAP_FIRE_1"), 0.0);
}

TEST(Lights, AnnunciatorTestWithTheBackupSwitchSoundsTheClackerFrom60To2) { RunAnnunciatorTest(true); }
TEST(Lights, AnnunciatorTestWithoutTheBackupSwitchIsSilent) { RunAnnunciatorTest(false); }

TEST(Lights, DimmersStepWithinZeroToNineAndShowOnlyWithTheirBus) {
  GroundBench bench;
  bench.click(kCmdGlareshield).frames(1);
  EXPECT_EQ(LIGHT_Levels[LIGHT_DIM_GLARESHIELD], 0);
  for (int i = 0; i < 12; ++i) bench.click(kCmdGlareshield, kRightClick);
  bench.frames(1);
  EXPECT_EQ(LIGHT_Levels[LIGHT_DIM_GLARESHIELD], 9);
  EXPECT_EQ(bench.var("Switch Integrated Lighting Glareshield"), 9.0);
  EXPECT_EQ(bench.var("Integrated Lighting Glareshield"), 9.0);
  bench.click(kCmdGlareshield).click(kCmdCaptain, kRightClick).click(kCmdCaptain, kRightClick).frames(1);
  EXPECT_EQ(bench.var("Integrated Lighting Glareshield"), 8.0);
  EXPECT_EQ(bench.var("Integrated Lighting Captain"), 2.0);
  // Without DC bus 2 the glareshield goes dark; the captain's light hangs on DC bus 1.
  bench.click(GroundBench::kTru2).frames(2);
  ASSERT_EQ(ELEC_DcBus2Powered, 0);
  ASSERT_EQ(ELEC_DcBus1Powered, 1);
  EXPECT_EQ(bench.var("Integrated Lighting Glareshield"), 0.0);
  EXPECT_EQ(bench.var("Integrated Lighting Captain"), 2.0);
}

// The saved block: 17 words; switches and levels other than the defaults come back, a word out
// of its range refuses the whole block.
TEST(Lights, ASteadyFrameWritesNoLightAndALightTheHostResetShowsAgain) {
  GroundBench bench;
  bench.click(kCmdBeacon).click(kCmdGlareshield, kRightClick).click(kCmdTaxi).frames(2);
  systest::ExpectWrittenOnlyWhereTheHostDiffers(
      bench.bench(), {"XML_LIGHT_Beacon_Light", "XML_LIGHT_Emergency_Light", "XML_LIGHT_Wing_Light",
                      "Annunciator Lighting Mode", "Integrated Lighting Glareshield", "TaxiLightPos",
                      "LandingLight_Left"});
}

TEST(LightBlock, RoundTripsSwitchesAndLevelsAndRefusesWordsOutOfRange) {
  GroundBench bench;
  LIGHT_Strobe = 1;
  LIGHT_Beacon = 1;
  LIGHT_Navigation = 1;
  LIGHT_Wing = 1;
  LIGHT_LandingLeft = 2;
  LIGHT_Taxi = 1;
  LIGHT_LandingRight = 2;
  LIGHT_Emergency = 2;
  LIGHT_Storm = 1;
  LIGHT_HostLightSwitch = 1;
  LIGHT_AnnunciatorSwitch = 0;
  LIGHT_Levels = {3, 4, 5, 6, 9};
  PanelStateFile saved;
  LIGHT_SaveState(saved);
  ASSERT_EQ(saved.bytes.size(), 68u);
  EXPECT_EQ(WordAt(saved.bytes, 16), 2);   // left landing
  EXPECT_EQ(WordAt(saved.bytes, 64), 9);   // glareshield
  LIGHT_Strobe = LIGHT_Beacon = LIGHT_Navigation = LIGHT_Wing = LIGHT_LandingLeft = LIGHT_Taxi = 0;
  LIGHT_LandingRight = LIGHT_Storm = LIGHT_HostLightSwitch = 0;
  LIGHT_Emergency = LIGHT_AnnunciatorSwitch = 1;
  LIGHT_Levels = {};
  PanelStateFile load{saved.bytes, 0, true, false};
  LIGHT_LoadState(load);
  EXPECT_FALSE(load.rejected);
  EXPECT_EQ(LIGHT_Strobe, 1);
  EXPECT_EQ(LIGHT_Beacon, 1);
  EXPECT_EQ(LIGHT_Navigation, 1);
  EXPECT_EQ(LIGHT_Wing, 1);
  EXPECT_EQ(LIGHT_LandingLeft, 2);
  EXPECT_EQ(LIGHT_Taxi, 1);
  EXPECT_EQ(LIGHT_LandingRight, 2);
  EXPECT_EQ(LIGHT_Emergency, 2);
  EXPECT_EQ(LIGHT_Storm, 1);
  EXPECT_EQ(LIGHT_HostLightSwitch, 1);
  EXPECT_EQ(LIGHT_AnnunciatorSwitch, 0);
  EXPECT_EQ(LIGHT_Levels, (std::array<int32_t, LIGHT_DIM_COUNT>{3, 4, 5, 6, 9}));

  struct Bad {
    size_t word;
    int32_t value;
  };
  const Bad kBad[] = {{0, 3}, {1, 2}, {4, -1}, {7, 3}, {11, 2}, {12, 10}, {14, -1}, {16, 10}};
  for (const Bad& b : kBad) {
    SCOPED_TRACE("word " + std::to_string(b.word) + " = " + std::to_string(b.value));
    PanelStateFile bad = WithWord(saved.bytes, b.word * 4, b.value);
    LIGHT_Levels = {1, 1, 1, 1, 1};
    LIGHT_Strobe = 0;
    LIGHT_LoadState(bad);
    EXPECT_TRUE(bad.rejected);
    EXPECT_EQ(LIGHT_Levels, (std::array<int32_t, LIGHT_DIM_COUNT>{1, 1, 1, 1, 1}));
    EXPECT_EQ(LIGHT_Strobe, 0);
  }
}

}  // namespace
