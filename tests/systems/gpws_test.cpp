// The ground-proximity warning on the bench: the aircraft aligned at the gate on ground power,
// then flown by hand through the heights, speeds and sink rates of each mode; what the crew hears
// (the voices played) and sees (the lights, " GPWS"), and the saved block.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "core/state.h"
#include "display/wxr.h"
#include "guidance/ads.h"
#include "guidance/efis.h"
#include "host/bench.h"
#include "platform/sound/sound_device.h"
#include "systems/fws.h"
#include "systems/gpws.h"
#include "tests/state_words.h"
#include "tests/systems/systems_bench.h"

using systest::SystemsBench;

namespace {

constexpr int kGsInhibitButton = 73;
constexpr int kTestButton = 74;
constexpr int kMinimumsIncrease = 42;
constexpr int kLeftRelease = 5;  // mouse index of MOUSE_LEFTRELEASE
constexpr int kUpdatesPerCycle = 6;
constexpr int kTru1 = 97;
constexpr int kTru2 = 98;

// The voices.
constexpr int32_t kSinkRate = 3, kPullUp = 4, kTerrain = 5, kDontSink = 6, kTooLowTerrain = 7, kTooLowGear = 8;
constexpr int32_t kFirstCallout = 12, kMinimums = 19, kBankAngle = 20;

int AlertListed(std::u16string_view text) {
  int listed = 0;
  for (int i = 0; i < FWS_ActiveAlertCount; ++i) listed += FWS_ActiveAlerts[static_cast<size_t>(i)]->text == text;
  return listed;
}

// Aligned at the gate on ground power with every voice in place; the host's own update asks
// for a height sample on every frame.
struct GpwsBench : SystemsBench {
  GpwsBench()
      : SystemsBench({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) {
    batteryOn().groundPower();
    bench().acCrossTiesOn();
    click(kTru1).click(kTru2);  // both DC buses
    bench().alignAtGate();
  }
  simhost::Aircraft& aircraft() { return bench().aircraft(); }
  // In the air at `feet` of radio altitude (the radio altimeter reads 9 ft below the height).
  GpwsBench& radioAltitude(double feet) {
    aircraft().onGround(false).altitudeFt(simhost::kGateElevationFt + feet + 9.5);
    return *this;
  }
  // Airborne above 2000 ft long enough to arm the modes and callouts that arm up there.
  GpwsBench& airborne(double iasKt = 200) {
    aircraft().ias(iasKt).verticalSpeedFpm(0).attitude(0, 0);
    radioAltitude(2100).frames(2 * kUpdatesPerCycle);
    return *this;
  }
  GpwsBench& cycle() { return static_cast<GpwsBench&>(frames(kUpdatesPerCycle + 1)); }
};

TEST(Gpws, SinkRateAgainstRadioAltitude) {
  struct Case {
    const char* what;
    double radioAltitude, verticalSpeed;
    bool warning;
    int32_t voice;  // 0: none of the two
  };
  const Case kCases[] = {
      {"r 1.5", 1000, -2500, false, 0},
      {"r 1.7: sink rate", 1000, -2700, true, kSinkRate},
      {"r 2.3: pull up", 1000, -3300, true, kPullUp},
      {"2500 ft is above the mode", 2500, -10000, false, 0},
      {"back inside", 1000, -3300, true, kPullUp},
      {"exactly -1000 ft/min", 500, -1000, false, 0},
      {"sinking again", 400, -1700, true, kSinkRate},
      {"touchdown: radio altitude 0 in the air", 0, -2000, false, 0},
  };
  GpwsBench bench;
  bench.airborne();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    bench.aircraft().verticalSpeedFpm(c.verticalSpeed);
    bench.radioAltitude(c.radioAltitude).frames(3);
    ASSERT_EQ(ADS_RadioAltitude[0], static_cast<int32_t>(c.radioAltitude));
    // The air data truncates the host's vertical speed; the edge case must arrive exact.
    if (c.verticalSpeed == -1000) {
      ASSERT_EQ(ADS_AirData[0].VerticalSpeed, -1000);
    }
    ASSERT_NEAR(ADS_AirData[0].VerticalSpeed, c.verticalSpeed, 1.0);
    SystemsBench::forgetSounds();
    bench.cycle();
    EXPECT_EQ((GPWS_ActiveModes & GPWS_MODE_SINK_RATE) != 0, c.warning);
    EXPECT_EQ(SystemsBench::plays(kSinkRate) > 0, c.voice == kSinkRate);
    EXPECT_EQ(SystemsBench::plays(kPullUp) > 0, c.voice == kPullUp);
    if (!c.warning) {
      EXPECT_EQ(bench.var("GPWS_GPWS_Light"), (GPWS_ActiveModes != 0) ? 1.0 : 0.0);
    }
  }
}

// Terrain closure from the height samples: a descent towards rising ground latches the warning;
// a cycle without samples has no rate and lets it go, and so does touchdown, where the radio
// altitude reads 0 while the height still falls.
TEST(Gpws, TerrainClosureNeedsARateAndAHeight) {
  struct Case {
    const char* what;
    bool samples;        // the host asks for height samples
    double goOnFromFt;   // where the descent goes on from after the warning
  };
  const Case kCases[] = {
      {"a cycle without samples", false, 800},
      {"touchdown: radio altitude 0 in the air", true, 5},
  };
  constexpr double kFeetPerUpdate = 4000.0 / 1080.0;  // the ground comes up at 4000 ft/min
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    GpwsBench bench;
    bench.airborne(250);
    bench.radioAltitude(1000).frames(2 * kUpdatesPerCycle);
    double height = 1000;
    auto descend = [&](int updates) {
      for (int i = 0; i < updates; ++i) {
        height -= kFeetPerUpdate;
        bench.radioAltitude(height).frames(1);
      }
    };
    SystemsBench::forgetSounds();
    descend(3 * kUpdatesPerCycle);
    ASSERT_NE(GPWS_ActiveModes & GPWS_MODE_TERRAIN_CLOSURE, 0);
    ASSERT_GT(SystemsBench::plays(kTerrain), 0);
    ASSERT_EQ(bench.var("GPWS_GPWS_Light"), 1.0);

    bench.host().SetUpdateExtra(c.samples ? 1 : 0);
    height = c.goOnFromFt;
    descend(kUpdatesPerCycle);
    if (c.goOnFromFt < 10) {
      ASSERT_EQ(ADS_RadioAltitude[0], 0);
    }
    SystemsBench::forgetSounds();
    descend(kUpdatesPerCycle + 1);
    EXPECT_EQ(GPWS_ActiveModes & GPWS_MODE_TERRAIN_CLOSURE, 0);
    EXPECT_EQ(SystemsBench::plays(kTerrain), 0);
    EXPECT_EQ(SystemsBench::plays(kPullUp), 0);
    descend(kUpdatesPerCycle);
    EXPECT_EQ(SystemsBench::plays(kTerrain), 0);
  }
}

// Altitude loss after take-off: armed on the ground, a loss of more than a tenth of the radio
// altitude below the highest altitude warns until the aircraft climbs again; above 1500 ft the
// mode disarms.
TEST(Gpws, AltitudeLossAfterTakeOff) {
  struct Step {
    const char* what;
    double radioAltitude, verticalSpeed;
    bool warning;
  };
  const Step kSteps[] = {
      {"climbing out", 400, 1500, false},
      {"higher", 800, 1500, false},
      {"40 ft lost at 760 ft", 760, -500, false},
      {"100 ft lost at 700 ft", 700, -500, true},
      {"still sinking", 690, -500, true},
      {"climbing again", 690, 500, false},
      {"above 1500 ft", 1600, 500, false},
      {"disarmed: no warning", 1000, -3000, false},
  };
  GpwsBench bench;
  bench.aircraft().ias(150).attitude(0, 0);
  bench.cycle();  // on the ground: armed
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.what);
    bench.aircraft().verticalSpeedFpm(s.verticalSpeed);
    bench.radioAltitude(s.radioAltitude).frames(3);
    SystemsBench::forgetSounds();
    bench.cycle();
    EXPECT_EQ((GPWS_ActiveModes & GPWS_MODE_ALTITUDE_LOSS) != 0, s.warning);
    EXPECT_EQ(SystemsBench::plays(kDontSink) > 0, s.warning);
  }
}

// Too low with the gear up: the callout repeats only once the radio altitude has fallen below
// 0.8 of that of the last one, and at once when it changes to another callout.
TEST(Gpws, TooLowGearRepeatsOnlyAFifthLower) {
  struct Step {
    double radioAltitude, iasKt;
    int32_t voice;  // 0: neither gear nor terrain
  };
  const Step kSteps[] = {
      {600, 150, 0},           {450, 150, kTooLowGear}, {400, 150, 0},
      {361, 150, 0},           {359, 150, kTooLowGear}, {300, 150, 0},
      {300, 200, kTooLowTerrain},  // above 190 kt: the terrain callout at once
      {290, 200, 0},           {239, 200, kTooLowTerrain},
  };
  GpwsBench bench;
  bench.airborne(150);
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.radioAltitude);
    SystemsBench::forgetSounds();
    bench.aircraft().ias(s.iasKt);
    bench.radioAltitude(s.radioAltitude).frames(3);
    bench.cycle();
    EXPECT_EQ(SystemsBench::plays(kTooLowGear), s.voice == kTooLowGear ? 1 : 0);
    EXPECT_EQ(SystemsBench::plays(kTooLowTerrain), s.voice == kTooLowTerrain ? 1 : 0);
    EXPECT_EQ((GPWS_ActiveModes & GPWS_MODE_TERRAIN_CLEARANCE) != 0, s.radioAltitude < 500);
  }
}

// Descending from above 2000 ft: one callout an update at most, and the decision height's own
// height says minimums instead.
TEST(Gpws, CalloutsSayMinimumsAtTheDecisionHeight) {
  struct Case {
    const char* what;
    int32_t decisionHeight;
    std::vector<int32_t> voices;  // in the order heard
  };
  const std::vector<Case> kCases = {
      {"decision height 0", 0, {12, 13, 14, 15, 16, 17, 18}},
      {"decision height 100", 100, {12, kMinimums, 14, 15, 16, 17, 18}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    GpwsBench bench;
    for (int i = 0; i < c.decisionHeight / 10; ++i) bench.click(kMinimumsIncrease, systest::kRightClick);
    ASSERT_EQ(EFIS_DecisionHeight, c.decisionHeight);
    bench.airborne();
    SystemsBench::forgetSounds();
    for (double height : {600.0, 500.0, 300.0, 100.0, 60.0, 50.0, 41.0, 40.0}) {
      bench.radioAltitude(height).frames(4);
    }
    // From 40 ft straight to 10 ft: 30, 20 and 10 one update after the other.
    bench.radioAltitude(10).frames(3);
    bench.frames(3);
    std::vector<int32_t> heard;
    for (const snd::CallRecord& r : snd::CallLog()) {
      if (r.call == snd::Call::Play && r.tag >= kFirstCallout && r.tag <= kMinimums) heard.push_back(r.tag);
    }
    EXPECT_EQ(heard, c.voices);
  }
}

TEST(Gpws, SelfTestPlaysEveryVoiceInTurnAfterTheButtonIsHeld) {
  GpwsBench bench;
  bench.aircraft().ias(0);
  // Released before the 107th update: nothing.
  bench.click(kTestButton).frames(100);
  bench.click(kTestButton, kLeftRelease).frames(20);
  EXPECT_EQ(SystemsBench::plays(kSinkRate), 0);
  EXPECT_NE(GPWS_CycleStep, kGpwsSelfTestStep);

  bench.click(kTestButton).frames(100);
  EXPECT_EQ(SystemsBench::plays(kSinkRate), 0);
  bench.frames(10);
  EXPECT_EQ(SystemsBench::plays(kSinkRate), 1);
  EXPECT_EQ(GPWS_CycleStep, kGpwsSelfTestStep);
  EXPECT_EQ(bench.var("XML_GPWS_Light_FAULT"), 1.0);
  EXPECT_EQ(bench.var("XML_GPWS_Light_GS_Inhibit"), 1.0);
  bench.click(kTestButton, kLeftRelease);

  // Each voice lasts 5 s (90 updates).
  const int voiceUpdates = static_cast<int>(systest::kSoundMilliseconds * 18 / 1000) + 2;
  bench.frames(18 * voiceUpdates);
  std::vector<int32_t> heard;
  for (const snd::CallRecord& r : snd::CallLog()) {
    if (r.call == snd::Call::Play && r.tag >= 3 && r.tag <= 20) heard.push_back(r.tag);
  }
  std::vector<int32_t> everyVoice;
  for (int32_t id = 3; id <= 20; ++id) everyVoice.push_back(id);
  EXPECT_EQ(heard, everyVoice);
  EXPECT_NE(GPWS_CycleStep, kGpwsSelfTestStep);
  EXPECT_EQ(bench.var("XML_GPWS_Light_FAULT"), 0.0);
}

// GPWS OFF in the middle of the self-test stops it; the next test starts from the first voice.
TEST(Gpws, SelfTestStartsAgainAfterGpwsOffStoppedIt) {
  constexpr int kOffSwitch = 76;
  GpwsBench bench;
  bench.click(kTestButton).frames(110);
  bench.click(kTestButton, kLeftRelease);
  ASSERT_EQ(GPWS_CycleStep, kGpwsSelfTestStep);
  bench.frames(100);  // past the first voice
  ASSERT_EQ(SystemsBench::plays(kPullUp), 1);
  bench.click(kOffSwitch, systest::kRightClick).click(kOffSwitch).frames(2);
  EXPECT_NE(GPWS_CycleStep, kGpwsSelfTestStep);
  bench.click(kOffSwitch).click(kOffSwitch, systest::kRightClick);
  SystemsBench::forgetSounds();
  bench.click(kTestButton).frames(110);
  EXPECT_EQ(SystemsBench::plays(kSinkRate), 1);
  EXPECT_EQ(GPWS_CycleStep, kGpwsSelfTestStep);
}

TEST(Gpws, GlideslopeInhibitHoldsTheCycleWhileTheCalloutsGoOn) {
  GpwsBench bench;
  bench.airborne();
  bench.click(kGsInhibitButton).frames(2 * kUpdatesPerCycle);
  EXPECT_EQ(GPWS_CycleStep, 4);
  EXPECT_EQ(bench.var("XML_GPWS_Light_GS_Inhibit"), 1.0);
  SystemsBench::forgetSounds();
  bench.aircraft().attitude(0, 45);
  bench.radioAltitude(450).frames(2 * kUpdatesPerCycle);
  EXPECT_EQ(GPWS_CycleStep, 4);
  EXPECT_EQ(SystemsBench::plays(kBankAngle), 0);
  EXPECT_EQ(SystemsBench::plays(kFirstCallout), 1);  // 500 ft

  bench.click(kGsInhibitButton).frames(kUpdatesPerCycle);
  EXPECT_GT(SystemsBench::plays(kBankAngle), 0);
  EXPECT_NE(GPWS_ActiveModes & GPWS_MODE_BANK_ANGLE, 0);
  EXPECT_EQ(bench.var("XML_GPWS_Light_GS_Inhibit"), 0.0);
}

// Without AC bus 1 the radio altitude is gone: " GPWS" is raised once and stays; with AC back
// it goes.
TEST(Gpws, WithoutItsInputsTheModuleRaisesGpwsOnce) {
  SystemsBench bench;
  bench.batteryOn().frames(30);
  EXPECT_EQ(AlertListed(u" GPWS"), 1);
  bench.groundPower();
  bench.bench().acCrossTiesOn();
  bench.frames(6);
  EXPECT_EQ(AlertListed(u" GPWS"), 0);
  EXPECT_EQ(bench.var("GPWS_FaultLight"), 0.0);
}

// The guarded switches, the terrain-display button and what GPWS OFF silences.
TEST(Gpws, PanelSwitchesGuardsAndTheTerrainButton) {
  struct Click {
    const char* what;
    int command;
    int mouseIndex;
    double flapOverride, flapGuard, off, offGuard, terrainMode;
  };
  const Click kClicks[] = {
      {"OFF with its guard closed", 76, systest::kLeftClick, 0, 0, 0, 0, 0},
      {"OFF guard opened", 76, systest::kRightClick, 0, 0, 0, 1, 0},
      {"OFF on", 76, systest::kLeftClick, 0, 0, 1, 1, 0},
      {"OFF guard closed over the switch", 76, systest::kRightClick, 0, 0, 1, 0, 0},
      {"flap override with its guard closed", 75, systest::kLeftClick, 0, 0, 1, 0, 0},
      {"flap override guard opened", 75, systest::kRightClick, 0, 1, 1, 0, 0},
      {"flap override on", 75, systest::kLeftClick, 1, 1, 1, 0, 0},
      {"flap override guard closed: switch off", 75, systest::kRightClick, 0, 0, 1, 0, 0},
      {"terrain with the radar off", 72, systest::kLeftClick, 0, 0, 1, 0, 0},
  };
  GpwsBench bench;
  for (const Click& c : kClicks) {
    SCOPED_TRACE(c.what);
    bench.click(c.command, c.mouseIndex);
    EXPECT_EQ(bench.var("XML_GPWS_Switch_Flap_Override"), c.flapOverride);
    EXPECT_EQ(bench.var("XML_GPWS_Switch_Flap_Over_Lock"), c.flapGuard);
    EXPECT_EQ(bench.var("XML_GPWS_Switch_OFF"), c.off);
    EXPECT_EQ(bench.var("XML_GPWS_Switch_Lock"), c.offGuard);
    EXPECT_EQ(bench.var("XML_GPWS_Light_OFF"), c.off);
    EXPECT_EQ(WXR_TerrainMode, c.terrainMode);
  }
  WXR_Brightness = 50;  // the radar display on, and the radar running: while it does not run it
  WXR_DatabaseFailed = 0;  // clears the terrain picture (its tables stay empty here)
  bench.click(72);
  EXPECT_EQ(WXR_TerrainMode, 1);
  EXPECT_EQ(bench.var("GPWS_TAWS_Terr_Light"), 1.0);
  EXPECT_EQ(bench.var("GPWS_TAWS_Disp_Light"), 1.0);
  bench.click(72);
  EXPECT_EQ(WXR_TerrainMode, 0);
  EXPECT_EQ(bench.var("GPWS_TAWS_Terr_Light"), 0.0);

  // With GPWS OFF nothing warns, even sinking fast and low.
  bench.airborne();
  SystemsBench::forgetSounds();
  bench.aircraft().verticalSpeedFpm(-4000);
  bench.radioAltitude(400).frames(2 * kUpdatesPerCycle);
  EXPECT_EQ(GPWS_ActiveModes, 0);
  EXPECT_EQ(SystemsBench::plays(kPullUp), 0);
  EXPECT_EQ(bench.var("GPWS_GPWS_Light"), 0.0);
}

void PutDouble(std::string& bytes, size_t offset, double value) {
  const auto bits = std::bit_cast<uint64_t>(value);
  PutWord(bytes, offset, static_cast<uint32_t>(bits));
  PutWord(bytes, offset + 4, static_cast<uint32_t>(bits >> 32));
}

TEST(Gpws, SavedBlockRoundTripsAndRefusesOutOfRangeWords) {
  SystemsBench bench;
  PanelStateFile start;
  GPWS_SaveState(start);
  ASSERT_EQ(start.bytes.size(), 112u);
  // Every word in range and off its start value; the sample count and mode-2 latch twice.
  std::string bytes = start.bytes;
  const std::pair<size_t, int32_t> kWords[] = {
      {0, 1},  {4, 1},  {8, 1},    {12, 1},  {16, 1},  {20, 3},  {24, 0x15}, {28, 1}, {48, 4},  {52, 1},
      {56, 4}, {60, 30}, {64, 1},  {68, 1},  {72, 1500}, {76, 1}, {80, 2},   {84, 360}, {88, 1}, {92, 3},
      {96, -80}, {100, 1}, {104, 2}, {108, 1},
  };
  for (const auto& [offset, value] : kWords) PutWord(bytes, offset, static_cast<uint32_t>(value));
  PutDouble(bytes, 32, 1234.5);
  PutDouble(bytes, 40, -5400.0);
  PanelStateFile load{bytes, 0, true, false};
  GPWS_LoadState(load);
  EXPECT_FALSE(load.rejected);
  EXPECT_EQ(GPWS_CycleStep, 3);
  EXPECT_EQ(GPWS_ActiveModes, 0x15);
  PanelStateFile saved;
  GPWS_SaveState(saved);
  EXPECT_EQ(saved.bytes, bytes);

  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
  };
  const Case kCases[] = {
      {"G/S inhibit 2", 0, 2},          {"cycle step -2", 20, -2},
      {"cycle step 6", 20, 6},          {"mode bits 0x20", 24, 0x20},
      {"sample count -1", 48, -1},      {"second mode-2 latch 2", 64, 2},
      {"mode-2 timer 46", 60, 46},      {"mode-4 state 4", 80, 4},
      {"mode-4 last callout 2501", 84, 2501}, {"mode-5 repeat 6", 92, 6},
      {"mode-5 last deviation 128", 96, 128}, {"callout step 8", 104, 8},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PanelStateFile bad = WithWord(bytes, c.offset, c.value);
    GPWS_LoadState(bad);
    EXPECT_TRUE(bad.rejected);
    PanelStateFile after;
    GPWS_SaveState(after);
    EXPECT_EQ(after.bytes, bytes);
  }
  std::string notFinite = bytes;
  PutDouble(notFinite, 32, std::numeric_limits<double>::quiet_NaN());
  PanelStateFile bad{notFinite, 0, true, false};
  GPWS_LoadState(bad);
  EXPECT_TRUE(bad.rejected);
  PanelStateFile after;
  GPWS_SaveState(after);
  EXPECT_EQ(after.bytes, bytes);
}

}  // namespace
