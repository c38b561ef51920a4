// The bleed air: ducts and start air, packs and AIRCOND INOP, duct pressure and its window, pack
// noise, the panel's lights, the saved block, the cabin temperatures and the passenger oxygen.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/state.h"
#include "guidance/ads.h"
#include "systems/antiice.h"
#include "systems/apu.h"
#include "systems/bleed.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/fire.h"
#include "systems/fws.h"
#include "systems/press.h"
#include "systems_bench.h"
#include "tests/state_words.h"

using systest::CountListed;
using systest::GroundBench;
using systest::kLeftClick;
using systest::kRightClick;
using systest::SystemsBench;

namespace {

// The numbers down to kTempDisplayUp, and kBattery, go to click() as its first argument; the kind
// of click, such as kLeftRelease, is its second.
constexpr int kBleed1 = 159;
constexpr int kPack1 = 162;
constexpr int kPack2 = 163;
constexpr int kGroundAir = 262;
constexpr int kRecir1 = 419;
constexpr int kStarter1 = 136;
constexpr int kStartArm = 140;
constexpr int kOxygen = 437;
constexpr int kFlightDeckUp = 156;
constexpr int kCabinDown = 157;
constexpr int kTempDisplayUp = 154;
constexpr int kLeftRelease = 5;  // MOUSE_LEFTRELEASE
constexpr int32_t kSoundPackNoise = 39;
// The value both digits of the pressure window hold when they are dark; a real digit is 0 to 9, so
// the two cannot be confused.
constexpr double kBlank = 254.0;
constexpr int kBattery = 91;
// The pressure itself can reach 560, so expectations clamp it first: 560 is shown as the digits 5
// and 5.
constexpr int32_t kWindowMax = 550;  // tenths of psi the pressure window can show

// On the ground with every bus, the parking brake set and the ground air cart connected.
struct GroundAirBench : GroundBench {
  // The brake is set before the cart is clicked on, because ground air is lost as soon as the
  // brake is released. Sound ids are passed through to the base bench for tests that count plays.
  explicit GroundAirBench(std::initializer_list<int32_t> soundIds = {}) : GroundBench(soundIds) {
    bench().aircraft().parkingBrake(true);
    click(kGroundAir);
  }
};

// Counting the entries, where a search would only find one, lets the pack tests notice a message
// listed twice.
int AircondInopListed() { return CountListed(FWS_StatusTexts, FWS_StatusTextCount, u"AIRCOND INOP"); }

}  // namespace

TEST(BleedSupply, DuctsAndStartAirFollowSwitchesEnginesApuGroundAirFireHandlesAndPower) {
  SystemsBench bench;
  struct Case {
    const char* what;
    bool bleed1, bleed2, apuSwitch, apuBleed, groundAir;
    bool e1Above15, e1Above80, e2Above15;
    bool starter1, wing, handle1, handle2, ess, dc1;
    int32_t left, right, air;
  };
  // Fields: BLEED1 BLEED2 APU-switch APU-bleed ground | e1>15 e1>80 e2>15 | starter1 wing
  // handle1 handle2 ess dc1 | left right air.
  const Case kCases[] = {
      {"nothing", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0},
      {"engine 1 on BLEED1 feeds both ducts", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1},
      {"engine 1 without the essential bus", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
      {"engine 1 above 80 % still needs BLEED1", 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0},
      {"a running starter takes engine 1 off", 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0},
      {"engine 2 on BLEED2", 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1},
      {"engine 2 without DC bus 1 or AC", 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},
      {"APU bleed alone: left duct by cross-bleed", 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1},
      {"APU switch without APU bleed", 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0},
      {"APU bleed, engine 1 handle pulled", 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1},
      {"APU bleed, engine 2 handle pulled cuts the air", 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 0},
      {"ground air alone, unpowered", 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1},
  };
  // Every input is written again for each row, so no case depends on the one before it.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    BLEED_Switches[BLEED_SW_BLEED1] = c.bleed1;
    BLEED_Switches[BLEED_SW_BLEED2] = c.bleed2;
    BLEED_Switches[BLEED_SW_APU] = c.apuSwitch;
    APU_BleedAvailable = c.apuBleed;
    BLEED_ExtAir = c.groundAir;
    // The pair is stored with the 80 % band first, the reverse of the order of the two columns in
    // the table.
    BLEED_EngineBleed[0] = {c.e1Above80, c.e1Above15};
    BLEED_EngineBleed[1] = {0, c.e2Above15};
    ENG_StarterEngaged = {c.starter1, 0};
    ANTIICE_WingSwitch = c.wing;
    FIRE_HandleState = {c.handle1, c.handle2};
    ELEC_EssBusPowered = c.ess;
    ELEC_Dc1OrAcPowered = c.dc1;
    // Called directly, with no frame in between, so the inputs written above are what the supply
    // logic sees.
    BLEED_UpdateSupply();
    EXPECT_EQ(BLEED_DuctPressurized[0], c.left);
    EXPECT_EQ(BLEED_DuctPressurized[1], c.right);
    // Air is checked apart from the ducts because it is not simply either of them: with the engine
    // 2 handle pulled, APU bleed still fills the right duct, yet no air is available.
    EXPECT_EQ(BLEED_AirAvailable, c.air);
  }
}

TEST(BleedSupply, EngineBandsFollowN1AndGroundAirGoesWithTheParkingBrake) {
  GroundAirBench bench;
  ASSERT_EQ(BLEED_AirAvailable, 1);
  auto& aircraft = bench.bench().aircraft();
  struct Case {
    double n1;
    int32_t above80, above15;
  };
  // N1 rises and then falls onto the exact limits. Both bands need more than their limit, so 80
  // clears the upper band and 15 the lower one, with no hysteresis on the way down.
  const Case kCases[] = {{10, 0, 0}, {15.5, 0, 1}, {80.5, 1, 1}, {80, 0, 1}, {15, 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.n1);
    aircraft.engineN1(1, c.n1);
    // One frame for each phase, so the phase that reads N1 has had its turn before the check.
    bench.frames(kBleedPhaseCount);
    EXPECT_EQ(BLEED_EngineBleed[1][BLEED_ABOVE_80], c.above80);
    EXPECT_EQ(BLEED_EngineBleed[1][BLEED_ABOVE_15], c.above15);
  }

  // Unlike the engine bands, the loss of ground air must show within a single frame, both in the
  // supply and in the switch variable.
  aircraft.parkingBrake(false);
  bench.frames(1);
  EXPECT_EQ(BLEED_ExtAir, 0);
  EXPECT_EQ(BLEED_AirAvailable, 0);
  EXPECT_EQ(bench.var("BLEED_XML_Swotch_EXT_CONNECT"), 0.0);
}

// Follows one message through its life: absent while the packs run, listed once when the starter
// takes their air, gone when they run again, and back for a reverser.
TEST(BleedPacks, StarterStopsBothPacksAndAircondInopIsListedAndRemovedOnce) {
  GroundAirBench bench;
  bench.click(kPack1).click(kPack2).frames(2);
  ASSERT_EQ(BLEED_PackRunning, (std::array<int32_t, 2>{1, 1}));
  EXPECT_EQ(AircondInopListed(), 0);

  bench.click(kStartArm).click(kStarter1).click(kStarter1, kLeftRelease);
  ASSERT_EQ(ENG_StarterEngaged[0], 1);
  EXPECT_EQ(BLEED_PackRunning, (std::array<int32_t, 2>{0, 0}));
  EXPECT_EQ(AircondInopListed(), 1);
  bench.frames(2);  // the packs' checks do not list it again
  EXPECT_EQ(AircondInopListed(), 1);

  // The engine passes 5 % N1: the starter lets go and the packs run again.
  while (ENG_StarterEngaged[0] != 0 && bench.host().FramesSinceStart() < 2000) bench.frames(1);
  // The loop above gives up at frame 2000, so a starter that never lets go fails the checks below
  // and does not hang the test. The extra frame lets the packs see the starter released.
  bench.frames(1);
  EXPECT_EQ(BLEED_PackRunning, (std::array<int32_t, 2>{1, 1}));
  EXPECT_EQ(AircondInopListed(), 0);

  // A deployed reverser on either engine stops both.
  ENG_Epr[1].reverserDeployed = 1;
  // Only engine 2's reverser is set, yet one call must stop both packs and list the message again.
  BLEED_UpdateAircond();
  EXPECT_EQ(BLEED_PackRunning, (std::array<int32_t, 2>{0, 0}));
  EXPECT_EQ(AircondInopListed(), 1);
}

TEST(BleedPacks, AutoShutStopsThePacksLowInTheAirWhileAnEngineIsSlow) {
  SystemsBench bench;
  bench.batteryOn().groundPower().frames(1);
  auto& aircraft = bench.bench().aircraft();
  struct Case {
    const char* what;
    bool onGround;
    int32_t altitudeFt, n1Engine2, autoShut;
    int32_t running;
  };
  // Each row after the first changes a single input, which shows that all four conditions are
  // needed together. The limits are inclusive: 13499 ft and 14.9 % still stop the packs, 13500 ft
  // or 15.0 % does not.
  const Case kCases[] = {
      {"air, 13499 ft, engine 2 at 14.9 %, AUTO SHUT on", false, 13499, 149, 1, 0},
      {"the same with AUTO SHUT off", false, 13499, 149, 0, 1},
      {"above 13499 ft", false, 13500, 149, 1, 1},
      {"both engines above 14.9 %", false, 13499, 150, 1, 1},
      {"on the ground", true, 13499, 149, 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    aircraft.onGround(c.onGround);
    // Switches and air are restored for each case so that the packs could run, and engine 1 is
    // held at 90.0 %; only engine 2 and the automatic shut-off can then decide the result.
    BLEED_Switches[BLEED_SW_PACK1] = BLEED_Switches[BLEED_SW_PACK2] = 1;
    BLEED_AirAvailable = 1;
    ENG_N1[0].value = 900;
    ENG_N1[1].value = c.n1Engine2;
    ADS_AirData[0].Altitude = c.altitudeFt;
    PRESS_AutoShutSwitch = c.autoShut;
    BLEED_UpdateAircond();
    EXPECT_EQ(BLEED_PackRunning, (std::array<int32_t, 2>{c.running, c.running}));
  }
}

TEST(BleedPanel, DuctPressureFollowsEngineTermAndAltitudeAndTheWindowShowsWholePsi) {
  SystemsBench bench;
  bench.batteryOn().groundPower().frames(1);
  ASSERT_EQ(ELEC_Dc1OrAcPowered, 1);
  struct Case {
    int32_t n2;      // engine 1, tenths of a percent, through the left duct
    int32_t altitudeFt;
    int32_t packs;
    int32_t pressure;  // tenths of psi
  };
  // At sea level the pressure jumps from 33.0 to 44.0 psi between 59.4 % and 60.0 % N2. Altitude
  // lowers it, from 44.0 to 36.0 psi at 60.0 % and 20000 ft, but 90 % still gives 56.0. The last
  // row adds a running pack.
  const Case kCases[] = {
      {0, 0, 0, 0},       {594, 0, 0, 330},       {600, 0, 0, 440},       {800, 0, 0, 560},
      {900, 0, 0, 560},   {0, 20000, 0, 0},       {594, 20000, 0, 270},   {600, 20000, 0, 360},
      {800, 20000, 0, 510}, {900, 20000, 0, 560}, {685, 0, 1, 455},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.n2 << " at " << c.altitudeFt << " ft");
    // Only the left duct is pressurised, so the result comes from engine 1 alone.
    BLEED_DuctPressurized = {1, 0};
    BLEED_PackRunning = {c.packs, 0};
    ENG_N2[0].value = c.n2;
    ADS_PressureAltitude = c.altitudeFt;
    BLEED_RefreshPanel();
    EXPECT_EQ(BLEED_DuctPressure, c.pressure);
    const int32_t shown = std::min(c.pressure, kWindowMax);
    // Integer division drops the tenths without rounding: 455 gives 4 and 5, that is 45 psi.
    EXPECT_EQ(bench.var("XML_BLEED_PRESS_DISP_0"), shown / 100);
    EXPECT_EQ(bench.var("XML_BLEED_PRESS_DISP_1"), shown / 10 % 10);
  }

  // Without DC bus 1 or AC the window is blank.
  ELEC_Dc1OrAcPowered = 0;
  // The lights refresh alone must blank the window; no new pressure calculation is needed for it.
  BLEED_RefreshLights();
  EXPECT_EQ(bench.var("XML_BLEED_PRESS_DISP_0"), kBlank);
  EXPECT_EQ(bench.var("XML_BLEED_PRESS_DISP_1"), kBlank);
}

TEST(BleedPanel, PackNoiseRampsByTenAndPlaysAboveEleven) {
  GroundAirBench bench({kSoundPackNoise});
  // Clears the plays recorded so far, so the counts below belong to this test's pack noise.
  SystemsBench::forgetSounds();
  bench.click(kPack1).click(kPack2);
  // Ground air with both packs: 35 - 2 x 7.5 psi; flow 1.3 x 2 x 200.
  ASSERT_EQ(BLEED_DuctPressure, 200);
  // Each panel refresh moves the level by 10 toward the packs' flow.
  std::vector<int32_t> levels;
  // The level before the loop is not assumed, since the clicks may already have moved it. Only the
  // steps of ten between the readings are fixed.
  for (int i = 0; i < 3; ++i) {
    BLEED_RefreshPanel();
    levels.push_back(BLEED_PackSoundLevel);
  }
  const int32_t first = levels[0];
  EXPECT_EQ(levels, (std::vector<int32_t>{first, first + 10, first + 20}));
  EXPECT_GT(levels.back(), 11);
  EXPECT_EQ(SystemsBench::plays(kSoundPackNoise), 1);  // started once, looped

  // The target is 520, at most 52 steps of ten from zero, so 60 frames are enough and the level
  // must then stop exactly there. The ramp down to 0 takes as long.
  bench.frames(60);
  EXPECT_EQ(BLEED_PackSoundLevel, 520);
  bench.click(kPack1).click(kPack2).frames(60);
  EXPECT_EQ(BLEED_PackSoundLevel, 0);
  // Still one play: fading out does not start the loop again.
  EXPECT_EQ(SystemsBench::plays(kSoundPackNoise), 1);
}

TEST(BleedPanel, ASteadyFrameWritesNoWindowOrLightAndTheHostsResetIsShownAgain) {
  GroundAirBench bench;
  bench.frames(4);
  // A variable is compared with what the host holds now, so an equal value costs no write while
  // one the host has reset is put back.
  systest::ExpectWrittenOnlyWhereTheHostDiffers(
      bench.bench(), {"XML_BLEED_PRESS_DISP_0", "XML_BLEED_PRESS_DISP_1", "XML_BLEED_TMP_DISP_0", "XML_BLEED_TMP_DISP_2",
                      "XML_BLEED_Light_BLEED1", "XML_BLEED_Light_BLEED_PACK2", "XML_BLEED_Light_BLEED_ECON"});
}

// The two switches are left in opposite positions, because lights sharing one variable could not
// then both read correctly.
TEST(BleedPanel, EachRecirLightHasItsOwnVariable) {
  GroundBench bench;
  bench.click(kRecir1).frames(1);  // RECIR 1 on: its light goes out; RECIR 2 stays off
  EXPECT_EQ(bench.var("XML_BLEED_Switch_BLEED_RECIR_1"), 1.0);
  EXPECT_EQ(bench.var("XML_BLEED_Light_BLEED_RECIR_1"), 0.0);
  EXPECT_EQ(bench.var("XML_BLEED_Light_BLEED_RECIR_2"), 1.0);
}

TEST(BleedBlock, RoundTripsAndRefusesOutOfRangeValues) {
  GroundAirBench bench;
  bench.click(kBleed1).click(kPack2).click(kRecir1).click(kFlightDeckUp).click(kCabinDown).click(kTempDisplayUp);
  // The right click opens the guard first; a left click with the guard closed would not activate
  // the oxygen.
  bench.click(kOxygen, kRightClick).click(kOxygen, kLeftClick);
  bench.frames(3);
  // Kept here for their modules (the anti-ice recomputes its load on every refresh).
  ANTIICE_WingSwitch = 1;
  ANTIICE_BleedLoad = 100;
  PRESS_AutoShutSwitch = 1;
  PanelStateFile saved;
  BLEED_SaveState(saved);
  // The byte offsets in the refusal cases below hold only for this layout, so a change of size
  // stops the test here.
  ASSERT_EQ(saved.bytes.size(), 204u);

  const auto switches = BLEED_Switches;
  const auto targets = BLEED_TempTargets;
  const auto selectors = BLEED_TempSelectors;
  const int32_t phase = BLEED_UpdatePhase;
  // The live state is wiped to values other than the saved ones, so only the load can bring them
  // back.
  BLEED_Switches = {};
  BLEED_TempSelectors = {0, 0};
  BLEED_TempTargets = {180, 180};
  BLEED_TempDisplaySelector = 0;
  BLEED_ExtAir = 0;
  BLEED_OxygenActive = BLEED_OxygenGuard = 0;
  ANTIICE_WingSwitch = ANTIICE_BleedLoad = PRESS_AutoShutSwitch = 0;
  BLEED_UpdatePhase = 0;

  PanelStateFile load{saved.bytes, 0, true, false};
  BLEED_LoadState(load);
  EXPECT_FALSE(load.rejected);
  EXPECT_EQ(BLEED_Switches, switches);
  EXPECT_EQ(BLEED_TempTargets, targets);
  EXPECT_EQ(BLEED_TempSelectors, selectors);
  // Fixed numbers as well as the saved copy: comparing with the copy alone would pass even if the
  // clicks had changed nothing.
  EXPECT_EQ(BLEED_TempSelectors, (std::array<int32_t, 2>{5, 3}));
  EXPECT_EQ(BLEED_TempDisplaySelector, 1);
  EXPECT_EQ(BLEED_ExtAir, 1);
  EXPECT_EQ(BLEED_OxygenActive, 1);
  EXPECT_EQ(BLEED_OxygenGuard, 1);
  EXPECT_EQ(ANTIICE_WingSwitch, 1);
  EXPECT_EQ(ANTIICE_BleedLoad, 100);
  EXPECT_EQ(PRESS_AutoShutSwitch, 1);
  EXPECT_EQ(BLEED_UpdatePhase, phase);

  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
  };
  // Offsets are in bytes and need not be multiples of four, as 67 shows. The values lie just
  // outside their ranges: 561 is one past the 56.0 psi ceiling, 261 one past the warmest target of
  // 26.0 degrees.
  const Case kCases[] = {
      {"ground air 2", 20, 2},          {"BLEED1 -1", 36, -1},           {"phase 8", 67, 8},
      {"duct pressure 561", 71, 561},   {"anti-ice load 501", 79, 501},  {"display selector 3", 143, 3},
      {"timer 136", 147, 136},          {"cabin 2001", 155, 2001},       {"target 261", 163, 261},
      {"selector 9", 171, 9},           {"oxygen 2", 196, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // One word of a good block is replaced, so only that word can cause the refusal. The live
    // values must stay those of the successful load.
    PanelStateFile bad = WithWord(saved.bytes, c.offset, c.value);
    BLEED_LoadState(bad);
    EXPECT_TRUE(bad.rejected);
    EXPECT_EQ(BLEED_Switches, switches);
    EXPECT_EQ(BLEED_TempSelectors, selectors);
    EXPECT_EQ(BLEED_ExtAir, 1);
    EXPECT_EQ(BLEED_OxygenActive, 1);
  }
}

// Temperatures are in tenths of a degree. An open door cools only the cabin, from 200 to 100 in
// the air but to 190 on the ground. Two packs in the air add 10 to each zone, and economy flow
// takes 1 off each.
TEST(BleedTemperature, OneStepMovesTowardTargetsOutsideAndEachOther) {
  SystemsBench bench;
  struct Case {
    const char* what;
    bool onGround;
    double door;
    int32_t pack1, pack2, econ;
    int32_t deck, cabin;  // before the step
    int32_t deckAfter, cabinAfter;
  };
  // Targets 21.0 degrees, outside 0 degrees.
  const Case kCases[] = {
      {"air, packs off, door shut", false, 0, 0, 0, 0, 200, 200, 201, 200},
      {"air, door open", false, 1, 0, 0, 0, 200, 200, 201, 100},
      {"ground, door open", true, 1, 0, 0, 0, 200, 200, 201, 190},
      {"air, both packs", false, 0, 1, 1, 0, 200, 200, 211, 210},
      {"ground, both packs", true, 0, 1, 1, 0, 200, 200, 204, 205},
      {"air, both packs with economy flow", false, 0, 1, 1, 1, 200, 200, 210, 209},
      {"air, flight deck warmer than the cabin", false, 0, 0, 0, 0, 250, 200, 229, 201},
      {"ground, flight deck warmer than the cabin", true, 0, 0, 0, 0, 250, 200, 247, 201},
  };
  auto& aircraft = bench.bench().aircraft();
  aircraft.staticTempC(0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    aircraft.onGround(c.onGround);
    bench.host().SetNamedVar("Main_Door_Left", c.door);
    bench.frames(kBleedPhaseCount);  // the electrical network hands the door on
    // Set after the frames, which run the bleed module itself and could change the packs and
    // temperatures before the single step under test.
    BLEED_PackRunning = {c.pack1, c.pack2};
    BLEED_EconFlow = c.econ;
    BLEED_FlightDeckTemp = c.deck;
    BLEED_CabinTemp = c.cabin;
    BLEED_UpdateTemperatures();
    EXPECT_EQ(BLEED_FlightDeckTemp, c.deckAfter);
    EXPECT_EQ(BLEED_CabinTemp, c.cabinAfter);
    // The texts hold digit characters: for 201 the first is '2', the tens of degrees, and for a
    // cabin at 190 the second is '9', the units.
    EXPECT_EQ(BLEED_TempTexts[0][0], '0' + c.deckAfter / 100 % 10);
    EXPECT_EQ(BLEED_TempTexts[1][1], '0' + c.cabinAfter / 10 % 10);
  }
}

// The period fits the ranges the saved block accepts: phase 8 and timer 136 are both refused, and
// 8 phases times 136 counts make 1088.
TEST(BleedTemperature, OneStepEvery1088UpdatesAndTheSelectorsClamp) {
  SystemsBench bench;
  bench.batteryOn().groundPower();
  // The outside air equals the target, so it does not pull against the climb.
  bench.bench().aircraft().staticTempC(21).onGround(true);
  // The flight deck climbs one tenth a step toward 21.0 degrees from 20.0.
  std::vector<decltype(bench.host().FramesSinceStart())> stepFrames;
  int32_t last = BLEED_FlightDeckTemp;
  // The first step may come anywhere in the first period, so two periods and a small margin are
  // enough to see two steps and measure the gap.
  for (int i = 0; i < 2 * 1088 + 16 && stepFrames.size() < 3; ++i) {
    bench.frames(1);
    if (BLEED_FlightDeckTemp != last) {
      stepFrames.push_back(bench.host().FramesSinceStart());
      last = BLEED_FlightDeckTemp;
    }
  }
  ASSERT_GE(stepFrames.size(), 2u);
  EXPECT_EQ(stepFrames[1] - stepFrames[0], 1088);

  // Ten clicks are more than the eight positions between the ends, so the surplus ones must have
  // no effect. The ends stand for 26.0 and 18.0 degrees.
  for (int i = 0; i < 10; ++i) bench.click(kFlightDeckUp).click(kCabinDown);
  EXPECT_EQ(BLEED_TempSelectors, (std::array<int32_t, 2>{8, 0}));
  EXPECT_EQ(BLEED_TempTargets, (std::array<int32_t, 2>{260, 180}));
  EXPECT_EQ(bench.var("XML_BLEED_Switch_FD_TMP"), 8.0);
  EXPECT_EQ(bench.var("XML_BLEED_Switch_CB_TMP"), 0.0);
}

TEST(BleedOxygen, LatchesAbove13999FeetCabinAltitudeOrByItsGuardedSwitch) {
  SystemsBench bench;
  // The battery is the only source here, so switching it off later really takes the power from the
  // light.
  bench.batteryOn().frames(1);
  ASSERT_EQ(ELEC_EssBusPowered, 1);
  PRESS_CabinAltitude = 13999;
  bench.frames(1);
  EXPECT_EQ(BLEED_OxygenActive, 0);
  PRESS_CabinAltitude = 14000;
  bench.frames(1);
  EXPECT_EQ(BLEED_OxygenActive, 1);
  // The cabin comes back down, yet the light must stay on: the altitude sets the latch but does
  // not clear it.
  PRESS_CabinAltitude = 0;
  bench.frames(5);
  EXPECT_EQ(bench.var("XML_OXY_SYS_ACT_Light"), 1.0);
  bench.click(kBattery).frames(1);  // the battery off again: the light goes dark, the latch holds
  EXPECT_EQ(bench.var("XML_OXY_SYS_ACT_Light"), 0.0);
  EXPECT_EQ(BLEED_OxygenActive, 1);
}

// The same left click is made twice, and only the guard differs between them.
TEST(BleedOxygen, TheSwitchActivatesOnlyWithItsGuardOpen) {
  GroundBench bench;
  bench.click(kOxygen, kLeftClick).frames(1);
  EXPECT_EQ(BLEED_OxygenActive, 0);  // guard closed
  bench.click(kOxygen, kRightClick);
  EXPECT_EQ(bench.var("XML_OXY_SYS_ACT_Guard"), 1.0);
  bench.click(kOxygen, kLeftClick).frames(1);
  EXPECT_EQ(BLEED_OxygenActive, 1);
  EXPECT_EQ(bench.var("XML_OXY_SYS_ACT_Light"), 1.0);
}
