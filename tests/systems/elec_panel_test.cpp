// The overhead electrical panel as a pilot works it: switches clicked through the XML command
// variables, the meter windows, the battery model, external power and its memo, the panel's
// noises and alert, and the panel's block of the saved state.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "core/fs.h"
#include "core/master.h"
#include "core/state.h"
#include "guidance/afcas.h"
#include "systems/apu.h"
#include "systems/elec.h"
#include "systems/fws.h"
#include "systems/hydr.h"
#include "systems_bench.h"
#include "tests/state_words.h"

using systest::kLeftClick;
using systest::kRightClick;
using systest::kWheelUp;
using systest::SystemsBench;

namespace {

// Command numbers passed to bench.click. The three pitot heat switches belong to another panel
// function and are clicked in one test, to keep their own alert out of the warning list.
constexpr int kPitotHeat1 = 235, kPitotHeat2 = 236, kPitotHeat3 = 237;
constexpr int kSelectorDown = 89, kSelectorUp = 90, kBatt = 91, kLoad = 92, kVolt = 93, kFreq = 94, kChg1 = 95,
              kChg2 = 96, kTru1 = 97, kTru2 = 98, kGlc1 = 99, kGlc2 = 100, kDcXtie = 101, kAcXtie1 = 102,
              kAcXtie2 = 103, kGalley = 104, kEssOnly = 105, kApc = 106, kEpc = 107, kExtConnect = 261;
// A test that counts plays of a sound names that sound in the SystemsBench constructor first and
// reads the count with plays() afterwards.
constexpr int32_t kSoundBatt = 46, kSoundSelector = 47, kSoundButton = 48;
constexpr int32_t kBatteryStart = 40, kCoolingStart = 43;
// Distance between two battery steps. One bench frame counts as one update here, so
// frames(kUpdatesPerBatteryStep) started just after a step ends just after the next one.
constexpr int kUpdatesPerBatteryStep = 1024;

// The four digits of a meter window ("L", "M" or "R") as the XML gauge reads them.
std::array<int, 4> Window(const SystemsBench& bench, const std::string& side) {
  std::array<int, 4> digits{};
  // The variables count digits from 1 while the array counts from 0: side "L" reads
  // ELEC_XML_DispL_1 to ELEC_XML_DispL_4.
  for (int i = 0; i < 4; ++i) digits[i] = static_cast<int>(bench.var("ELEC_XML_Disp" + side + "_" + std::to_string(i + 1)));
  return digits;
}

// The digits a text shows: '0'-'9' as 0-9, '-' as 255, anything else as 254.
std::array<int, 4> Digits(const char* text) {
  std::array<int, 4> digits{};
  // Remembers that the terminator has been met, so a text shorter than four characters is never
  // read past its end. "25" gives 2, 5, 254, 254: the third step reads the terminator and the
  // fourth doesn't touch the text.
  bool ended = false;
  for (int i = 0; i < 4; ++i) {
    char c = ended ? '\0' : text[i];
    ended = c == '\0';
    // A decimal point falls under "anything else", so "28.1" becomes 2, 8, 254, 1. The digits
    // alone therefore can't tell a point from a blank.
    digits[i] = c >= '0' && c <= '9' ? c - '0' : c == '-' ? 255 : 254;
  }
  return digits;
}

// The switches a crew sets before a source goes on line.
void NormalSwitches(SystemsBench& bench) {
  // Each of these clicks toggles its switch, so this turns them on only when they start off; a
  // second call would turn them off again. BATT, EPC, ESS ONLY, GALLEY and DC X-TIE are left as
  // they are.
  for (int command : {kAcXtie1, kAcXtie2, kGlc1, kGlc2, kApc, kChg1, kTru1, kChg2, kTru2}) bench.click(command);
}

// Runs frames until a battery step has just run (it runs at tick 0 in update phase 4).
void RunToBatteryStep(SystemsBench& bench) {
  // Two whole periods are enough to meet a step from any starting point. The bound keeps a stopped
  // counter from hanging the test.
  for (int i = 0; i < 2 * kUpdatesPerBatteryStep; ++i) {
    bench.frames(1);
    // Both counters have already moved on when the frame returns, hence tick 1 and phase 5 for a
    // step that ran at tick 0 in phase 4.
    if (ELEC_BatteryTick == 1 && ELEC_UpdatePhase == 5) return;
  }
  ADD_FAILURE() << "no battery step";
}

int MemoListed(const char16_t* memo) {
  // Compares pointers, not characters. The caller needs the very pointer held in the list, which
  // ExtPowerMemo finds by its text.
  return static_cast<int>(std::count(FWS_Memos.begin(), FWS_Memos.begin() + FWS_MemoCount, memo));
}

const char16_t* ExtPowerMemo() {
  for (int32_t i = 0; i < FWS_MemoCount; ++i) {
    // Copying into a string makes the comparison below go by content; comparing the raw pointers
    // would compare addresses.
    std::u16string text = FWS_Memos[static_cast<size_t>(i)];
    if (text == u" EXT POWER CONNECTED") return FWS_Memos[static_cast<size_t>(i)];
  }
  return nullptr;
}

// This module's block as the state writer writes it now.
std::string ElecBlockBytes() {
  PanelStateFile file;
  // The block goes into memory and no file is written, so a test can compare whole blocks or alter
  // single words.
  ELEC_SaveState(file);
  return file.bytes;
}

void LoadElecBlock(const std::string& bytes) {
  PanelStateFile file{bytes, 0, true, false};
  // Restores the module's fields without going through STATE_Load. The buses aren't recomputed by
  // this helper, so a test that needs them calls ELEC_UpdateBuses itself.
  ELEC_LoadState(file);
}

}  // namespace

TEST(ElectricalPanel, FreshStartIsDarkUntilBattIsOn) {
  SystemsBench bench;
  // Levels are in tenths of a volt: 280 is the 28.0 shown in the text.
  EXPECT_EQ(ELEC_BatteryLevel, (std::array<int32_t, 2>{280, 280}));
  EXPECT_STREQ(ELEC_BatteryVoltText[0].data(), "28.0");
  EXPECT_EQ(ELEC_BatteryAvailable, (std::array<int32_t, 2>{1, 1}));
  EXPECT_EQ(bench.var("ELEC_XML_Selector_Source"), 0.0);
  EXPECT_EQ(bench.var("ELEC_XML_Switch_BATT"), 0.0);
  EXPECT_EQ(bench.var("ELEC_XML_NO_EMER"), 1.0);
  EXPECT_EQ(bench.var("ELEC_XML_Light_Unit_Load"), 0.0);  // unlit without the essential bus
  // Blank windows (254) mean that the meter has no power. Dashes (255), expected below once BATT
  // is on, mean a powered meter whose selected source and unit have no reading.
  for (const char* side : {"L", "M", "R"}) EXPECT_EQ(Window(bench, side), Digits("    ")) << side;

  bench.click(kBatt);
  EXPECT_EQ(bench.var("ELEC_XML_Switch_BATT"), 1.0);
  EXPECT_EQ(bench.var("ELEC_XML_NO_EMER"), 0.0);
  EXPECT_EQ(bench.var("ELEC_XML_Light_Unit_Load"), 1.0);
  EXPECT_EQ(bench.var("ELEC_XML_Light_EmerCool"), 1.0);
  EXPECT_EQ(bench.var("ELEC_XML_Light_GLC1"), 1.0);  // lit while its switch is off
  EXPECT_EQ(bench.var("ELEC_XML_Fault_GLC1"), 1.0);  // no generator
  for (const char* side : {"L", "M", "R"}) EXPECT_EQ(Window(bench, side), Digits("----")) << side;
}

TEST(ElectricalPanel, ToggleSwitchesMoveOnAnyClickAndPublishTheirPosition) {
  SystemsBench bench({kSoundBatt});
  struct Case {
    int command;
    const char* variable;
  };
  const Case cases[] = {
      {kBatt, "ELEC_XML_Switch_BATT"},       {kChg1, "ELEC_XML_Switch_CHG1"},   {kChg2, "ELEC_XML_Switch_CHG2"},
      {kTru1, "ELEC_XML_Switch_TRU1"},       {kTru2, "ELEC_XML_Switch_TRU2"},   {kGlc1, "ELEC_XML_Switch_GLC1"},
      {kGlc2, "ELEC_XML_Switch_GLC2"},       {kDcXtie, "ELEC_XML_Switch_DCXTIE"},
      {kAcXtie1, "ELEC_XML_Switch_AC_XTIE_1"}, {kAcXtie2, "ELEC_XML_Switch_AC_XTIE_2"},
      {kGalley, "ELEC_XML_Switch_GALLEY"},   {kApc, "ELEC_XML_Switch_APC"},
  };
  // Three different kinds of click take each switch on, off and on again. Every switch is left on,
  // so later cases run with the earlier ones set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    bench.click(c.command, kLeftClick);
    EXPECT_EQ(bench.var(c.variable), 1.0);
    bench.click(c.command, kRightClick);
    EXPECT_EQ(bench.var(c.variable), 0.0);
    bench.click(c.command, kWheelUp);
    EXPECT_EQ(bench.var(c.variable), 1.0);
  }
  // Three plays for the three BATT clicks; the other eleven switches add 33 clicks and no play of
  // this sound.
  EXPECT_EQ(SystemsBench::plays(kSoundBatt), 3);  // only BATT clicks
}

TEST(ElectricalPanel, EpcFollowsOnlyWhileExternalPowerIsConnected) {
  SystemsBench bench;
  // With no external power there is nothing to connect, so the click must leave the switch off
  // instead of storing it for later.
  bench.click(kEpc);
  EXPECT_EQ(bench.var("ELEC_XML_Switch_EPC"), 0.0);

  bench.click(kExtConnect).frames(1);
  EXPECT_EQ(bench.var("ELEC_XML_Swotch_EXT_CONNECT"), 1.0);
  // The fault light means that external power is there but not in use. It goes out below as soon
  // as EPC takes the power.
  EXPECT_EQ(bench.var("ELEC_XML_Fault_EPC"), 1.0);
  bench.click(kEpc);
  EXPECT_EQ(bench.var("ELEC_XML_Switch_EPC"), 1.0);
  EXPECT_EQ(bench.var("ELEC_XML_Light_EPC"), 1.0);
  EXPECT_EQ(bench.var("ELEC_XML_Fault_EPC"), 0.0);
  EXPECT_EQ(ELEC_AcPowerOnline, 1);

  bench.click(kExtConnect);  // pulled: EPC drops out, on the panel too
  // No frames call stands between the click and these checks: pulling the plug has to drop the
  // switch, the AC source and the light within the click's own handling.
  EXPECT_EQ(ELEC_SwitchFlags[ELEC_SW_EPC], 0);
  EXPECT_EQ(bench.var("ELEC_XML_Switch_EPC"), 0.0);
  EXPECT_EQ(ELEC_AcPowerOnline, 0);
  EXPECT_EQ(bench.var("ELEC_XML_Light_EPC"), 0.0);
}

TEST(ElectricalPanel, EssOnlyMovesOnlyWithItsGuardOpen) {
  SystemsBench bench({kSoundButton});
  bench.batteryOn();
  NormalSwitches(bench);
  // AC power has to be up first, since the test later shows that ESS ONLY takes it away from both
  // AC buses.
  bench.groundPower();

  // The left click works the switch and the right click works the guard. With the guard closed the
  // left click does nothing and makes no sound.
  bench.click(kEssOnly, kLeftClick);
  EXPECT_EQ(bench.var("ELEC_XML_Switch_ESS_Only"), 0.0);
  EXPECT_EQ(SystemsBench::plays(kSoundButton), 0);

  bench.click(kEssOnly, kRightClick);
  EXPECT_EQ(bench.var("ELEC_XML_Switch_ESS_Only_Unprotect"), 1.0);
  EXPECT_EQ(bench.var("ELEC_XML_Switch_ESS_Only"), 0.0);
  EXPECT_EQ(SystemsBench::plays(kSoundButton), 1);
  // Opening the guard alone must not shed any bus.
  EXPECT_EQ(ELEC_AcBus1Powered, 1);

  bench.click(kEssOnly, kLeftClick);
  EXPECT_EQ(bench.var("ELEC_XML_Switch_ESS_Only"), 1.0);
  EXPECT_EQ(bench.var("ELEC_XML_Light_ESS_Only"), 1.0);
  // External power is still connected here. The switch itself cuts both AC buses while the
  // essential bus stays up.
  EXPECT_EQ(ELEC_AcBus1Powered, 0);
  EXPECT_EQ(ELEC_AcBus2Powered, 0);
  EXPECT_EQ(ELEC_EssBusPowered, 1);
  EXPECT_EQ(SystemsBench::plays(kSoundButton), 1);  // the switch itself is silent

  // Closing the guard doesn't put the switch back: it stays at 1, and the left click that follows
  // is refused because the guard is shut.
  bench.click(kEssOnly, kRightClick).click(kEssOnly, kLeftClick);  // guard closed again
  EXPECT_EQ(bench.var("ELEC_XML_Switch_ESS_Only_Unprotect"), 0.0);
  EXPECT_EQ(bench.var("ELEC_XML_Switch_ESS_Only"), 1.0);
  bench.click(kEssOnly, kWheelUp);  // neither click
  EXPECT_EQ(bench.var("ELEC_XML_Switch_ESS_Only_Unprotect"), 0.0);
}

TEST(ElectricalPanel, SelectorStopsAtItsEndsWithoutAClick) {
  SystemsBench bench({kSoundSelector});
  bench.click(kSelectorDown);
  EXPECT_EQ(bench.var("ELEC_XML_Selector_Source"), 0.0);
  EXPECT_EQ(SystemsBench::plays(kSoundSelector), 0);
  // Eight clicks from position 0 reach the end stop at 6. Six of them move the selector and sound;
  // the last two do neither.
  for (int i = 0; i < 8; ++i) bench.click(kSelectorUp);
  EXPECT_EQ(bench.var("ELEC_XML_Selector_Source"), 6.0);
  EXPECT_EQ(SystemsBench::plays(kSoundSelector), 6);
  bench.click(kSelectorDown);
  EXPECT_EQ(bench.var("ELEC_XML_Selector_Source"), 5.0);
  // The click down from the stop moves again, so it adds the seventh play.
  EXPECT_EQ(SystemsBench::plays(kSoundSelector), 7);
}

TEST(ElectricalPanel, MeterWindowsShowTheSelectedSourceInTheSelectedUnit) {
  SystemsBench bench({kSoundButton});
  bench.batteryOn();
  NormalSwitches(bench);
  bench.groundPower();
  // NormalSwitches has just turned TRU 2 on, so this one click turns it off.
  bench.click(kTru2);  // TRU 2 off

  struct Case {
    int position;
    int unitCommand;
    const char* left;
    const char* middle;
    const char* right;
  };
  // One powered setup read through different selector positions and units. Dashes stand for a unit
  // the source doesn't have, such as frequency at position 1, and spaces for a window the position
  // doesn't use.
  const Case cases[] = {
      {0, kLoad, "----", "----", "----"},
      {0, kVolt, "28.1", "27.6", " 0.0"},   // DC bus 2 lost with TRU 2: no DC X-TIE
      {1, kLoad, "  98", "  66", "   0"},   // left: the TRU 2 row while TRU 2 is off
      {1, kVolt, "26.3", "27.5", " 0.0"},
      {1, kFreq, "----", "----", "----"},
      {2, kLoad, "25", "    ", "17"},       // battery loads with AC online
      {2, kVolt, "28.0", "    ", "28.0"},
      {3, kFreq, "   0", "   0", "   0"},   // no generator on line
      {4, kVolt, "    ", " 115", "    "},   // external power
      {5, kFreq, " 398", " 400", " 400"},
      {6, kVolt, " 115", "    ", "28.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " " + std::to_string(c.unitCommand));
    // The position is written directly, which keeps the selector's own handling out of this test.
    // The windows are read only after the unit click that follows.
    ELEC_MeterSource = c.position;
    bench.click(c.unitCommand);
    EXPECT_EQ(Window(bench, "L"), Digits(c.left));
    EXPECT_EQ(Window(bench, "M"), Digits(c.middle));
    EXPECT_EQ(Window(bench, "R"), Digits(c.right));
  }
  // The last row chose volts, so that light must be lit and the load light out: one unit at a
  // time.
  EXPECT_EQ(bench.var("ELEC_XML_Light_Unit_Volt"), 1.0);
  EXPECT_EQ(bench.var("ELEC_XML_Light_Unit_Load"), 0.0);
  // Eleven rows give eleven plays. The first row presses LOAD while load is already the unit, so a
  // press that changes nothing still sounds.
  EXPECT_EQ(SystemsBench::plays(kSoundButton), static_cast<int>(std::size(cases)));
}

TEST(ElectricalPanel, BatteryLoadShowsTheApuStartOnBatteries) {
  SystemsBench bench;
  bench.batteryOn();
  ELEC_MeterSource = 2;
  APU_State = kApuStateStarting;
  // Recomputes the readings at once from the hand-set APU state, with no frame run in between.
  ELEC_UpdateBuses();
  // A negative load is a discharge. With AC online the same windows read 25 and 17, as the meter
  // table above has it.
  EXPECT_EQ(Window(bench, "L"), Digits("-120"));
  EXPECT_EQ(Window(bench, "R"), Digits("-120"));
  APU_State = 0;
  ELEC_UpdateBuses();
  EXPECT_EQ(Window(bench, "L"), Digits("-10"));
  EXPECT_EQ(Window(bench, "R"), Digits("-12"));
}

TEST(ElectricalPanel, BatteriesAloneLoseATenthOfAVoltPer1024Updates) {
  SystemsBench bench;
  bench.batteryOn();
  // Frame numbers at which the level changed. Two are needed because the first step comes at an
  // offset that depends on the start; only the gap between them is the period.
  std::vector<int64_t> stepFrames;
  // The frame limit ends the loop if the battery never steps, and the size check below then fails
  // before the entries are read.
  while (stepFrames.size() < 2 && bench.host().FrameCount() < 4000) {
    int32_t before = ELEC_BatteryLevel[0];
    bench.frames(1);
    if (ELEC_BatteryLevel[0] != before) stepFrames.push_back(bench.host().FrameCount());
  }
  ASSERT_EQ(stepFrames.size(), 2u);
  EXPECT_EQ(stepFrames[1] - stepFrames[0], kUpdatesPerBatteryStep);
  // Two steps of one tenth each: 280 to 278, shown as 27.8.
  EXPECT_EQ(ELEC_BatteryLevel, (std::array<int32_t, 2>{278, 278}));
  EXPECT_STREQ(ELEC_BatteryVoltText[1].data(), "27.8");
}

TEST(ElectricalPanel, BatteriesAtTheirLimitDropTheEssentialBus) {
  SystemsBench bench;
  bench.batteryOn();
  RunToBatteryStep(bench);
  // Set just after a step, so the next 1024 frames hold exactly one. Battery 1 then goes to 229
  // and battery 2 to 230, one on each side of the limit.
  ELEC_BatteryLevel = {230, 231};
  bench.frames(kUpdatesPerBatteryStep);
  EXPECT_EQ(ELEC_BatteryLevel, (std::array<int32_t, 2>{229, 230}));
  // 230 still counts as available and 229 doesn't. One good battery is enough to hold the
  // essential bus.
  EXPECT_EQ(ELEC_BatteryAvailable, (std::array<int32_t, 2>{0, 1}));
  EXPECT_EQ(ELEC_EssBusPowered, 1);

  // The next step takes battery 2 from 230 to 229 as well, and with neither battery left the bus
  // drops although BATT is still on.
  bench.frames(kUpdatesPerBatteryStep);
  EXPECT_EQ(ELEC_BatteryAvailable, (std::array<int32_t, 2>{0, 0}));
  EXPECT_EQ(ELEC_EssBusPowered, 0);
  EXPECT_EQ(bench.var("ELEC_XML_NO_EMER"), 1.0);
  EXPECT_STREQ(ELEC_BatteryVoltText[1].data(), "22.9");
}

TEST(ElectricalPanel, ChargersRestoreABatteryAndStopAt28Point2) {
  SystemsBench bench;
  bench.batteryOn();
  NormalSwitches(bench);
  bench.groundPower();
  RunToBatteryStep(bench);
  // Battery 1 starts one tenth below the usable limit and battery 2 one tenth below the charging
  // limit, so a single step brings each to its edge.
  ELEC_BatteryLevel = {229, 281};
  // Availability is set by hand to match the levels; writing a level doesn't update it before the
  // next step.
  ELEC_BatteryAvailable = {0, 1};
  bench.frames(kUpdatesPerBatteryStep);
  EXPECT_EQ(ELEC_BatteryLevel, (std::array<int32_t, 2>{230, 282}));
  EXPECT_EQ(ELEC_BatteryAvailable, (std::array<int32_t, 2>{1, 1}));
  bench.frames(kUpdatesPerBatteryStep);
  // Battery 1 goes on charging to 231 while battery 2 stays at 282: the ceiling stops each battery
  // separately.
  EXPECT_EQ(ELEC_BatteryLevel, (std::array<int32_t, 2>{231, 282}));
  EXPECT_STREQ(ELEC_BatteryVoltText[1].data(), "28.2");
}

TEST(ElectricalPanel, ExternalPowerDisconnectsOnceTheAircraftRollsUnlessSlewing) {
  SystemsBench bench;
  bench.groundPower();
  bench.frames(1);
  EXPECT_EQ(MemoListed(ExtPowerMemo()), 1);
  // The memo is tied to a state that lasts, so further frames must not list it again.
  bench.frames(3);
  EXPECT_EQ(MemoListed(ExtPowerMemo()), 1);  // listed once

  simhost::Aircraft(bench.host()).slewing(true);
  // This value stays set for the rest of the test. Only the slew flag changes afterwards, so the
  // flag alone accounts for the different results.
  bench.host().SetToken(832, 0.5);
  bench.frames(2);
  EXPECT_EQ(ELEC_ExtPowerAvailable, 1);

  simhost::Aircraft(bench.host()).slewing(false);
  bench.frames(1);
  EXPECT_EQ(ELEC_ExtPowerAvailable, 0);
  EXPECT_EQ(bench.var("ELEC_XML_Switch_EPC"), 0.0);  // the switch drops out with it
  EXPECT_EQ(ELEC_AcPowerOnline, 0);
  EXPECT_EQ(bench.var("ELEC_XML_Swotch_EXT_CONNECT"), 0.0);
  EXPECT_EQ(ExtPowerMemo(), nullptr);
  // The module's own note of the memo has to go together with the list entry, or the two would
  // disagree about what is shown.
  EXPECT_EQ(ELEC_ExtMemoShown, 0);
}

TEST(ElectricalPanel, BatNotOnIsActiveWhileBattIsOffAndTheControlLockIsNotLatched) {
  SystemsBench bench;
  EXPECT_EQ(ELEC_BatNotOnActive, 1);
  // Active and shown are separate: the condition holds from the start while the display of it is
  // held back.
  EXPECT_EQ(ELEC_BatNotOnAlert.shown, 0);  // not shown before engine start
  bench.click(kBatt).frames(1);
  EXPECT_EQ(ELEC_BatNotOnActive, 0);
  bench.click(kBatt).frames(1);
  EXPECT_EQ(ELEC_BatNotOnActive, 1);
  // BATT is off again at this point, so the alert would normally stand. The lock and its latch are
  // set one after the other to show which of them silences it.
  HYDR_ControlLock = 1;  // the lock alone leaves the alert
  bench.frames(1);
  EXPECT_EQ(ELEC_BatNotOnActive, 1);
  HYDR_ControlLockLatch = 1;
  bench.frames(1);
  EXPECT_EQ(ELEC_BatNotOnActive, 0);
}

TEST(ElectricalPanel, BatteryNoiseOnBatteriesAloneCoolingFansOnAc) {
  SystemsBench bench({kBatteryStart, kCoolingStart});
  bench.frames(2);
  // Counts can't be negative, so a sum of 0 proves that neither sound has played on the dark
  // aircraft.
  EXPECT_EQ(SystemsBench::plays(kBatteryStart) + SystemsBench::plays(kCoolingStart), 0);

  bench.batteryOn().frames(1);
  EXPECT_EQ(ELEC_BatterySound.Request, SND_SeqRequestOn);
  EXPECT_EQ(SystemsBench::plays(kBatteryStart), 1);
  EXPECT_EQ(SystemsBench::plays(kCoolingStart), 0);

  NormalSwitches(bench);
  bench.groundPower();
  bench.frames(1);
  // Coming onto AC swaps the two noises: the battery sequence is asked to stop in the same frame
  // in which the cooling fans are asked to start.
  EXPECT_EQ(ELEC_BatterySound.Request, SND_SeqRequestOff);
  EXPECT_EQ(ELEC_CoolingSound.Request, SND_SeqRequestOn);
  EXPECT_EQ(SystemsBench::plays(kCoolingStart), 1);
}

// ---------------------------------------------------------------------------------------------
// Saved state
// ---------------------------------------------------------------------------------------------

TEST(ElectricalPanelState, BlockHoldsItsFieldsAtTheirPlaces) {
  SystemsBench bench;
  bench.batteryOn().click(kSelectorUp).click(kSelectorUp).click(kFreq);
  // Changes the levels but not the voltage texts. The block stores both, so the text checked below
  // still reads 28.0 beside a level of 231.
  ELEC_BatteryLevel = {231, 279};
  const std::string block = ElecBlockBytes();
  // Stops the test on a wrong size, because the reads below use fixed offsets into the block.
  ASSERT_EQ(block.size(), kElecBlockBytes);
  EXPECT_EQ(WordAt(block, 11 * 4), 1);    // BATT
  EXPECT_EQ(WordAt(block, 19 * 4), 2);    // meter source
  EXPECT_EQ(WordAt(block, 20 * 4), 2);    // meter unit: frequency
  EXPECT_EQ(WordAt(block, 21 * 4), 231);  // battery 1 level
  EXPECT_EQ(WordAt(block, 22 * 4), 279);
  // The length is given because the text's terminator is stored too. 25 words fill bytes 0 to 99
  // and two five-byte texts fill 100 to 109, so the next word starts at 110, off the four-byte
  // grid.
  EXPECT_EQ(block.substr(100, 5), std::string("28.0\0", 5));
  EXPECT_EQ(WordAt(block, 110), 1);       // " AC BUS 1" active
  EXPECT_EQ(WordAt(block, 150), 1);       // battery 1 available
  EXPECT_EQ(WordAt(block, 146), 1);       // essential bus
  EXPECT_EQ(WordAt(block, 278), 0);       // reserved
}

TEST(ElectricalPanelState, SavedStateRestoresSwitchesLevelsAndVoltTexts) {
  SystemsBench bench;
  bench.batteryOn();
  NormalSwitches(bench);
  bench.groundPower();
  bench.click(kSelectorUp).click(kVolt).click(kEssOnly, kRightClick);
  ELEC_BatteryLevel = {250, 251};
  // The texts are saved as they stand and not derived from the levels, so the test keeps the two
  // in step itself.
  ELEC_FormatVolts(ELEC_BatteryVoltText[0], 250);
  ELEC_FormatVolts(ELEC_BatteryVoltText[1], 251);
  const std::string saved = ElecBlockBytes();
  ASSERT_EQ(STATE_Save(u"ELEC.dat"), 1);

  // The crew shuts everything down and the batteries run on.
  for (int command : {kBatt, kEpc, kExtConnect, kAcXtie1, kGlc1, kChg2, kSelectorDown, kLoad}) bench.click(command);
  bench.click(kEssOnly, kRightClick);
  ELEC_BatteryLevel = {240, 240};
  ELEC_FormatVolts(ELEC_BatteryVoltText[0], 240);
  // Proves that the shutdown really changed the block; without this the comparison after loading
  // could pass with nothing restored.
  ASSERT_NE(ElecBlockBytes(), saved);

  ASSERT_EQ(STATE_Load(u"ELEC.dat", true), 1);
  // The loaded message follows the load, and the checks wait for it: the buses and panel variables
  // below must match the restored switches.
  MASTER_Callback(nullptr, PANEL_SERVICE_STATE_LOADED, 0);
  // Comparing whole blocks covers every saved field at once; the checks that follow look at what
  // is built from them.
  EXPECT_EQ(ElecBlockBytes(), saved);
  EXPECT_EQ(ELEC_AcBus1Powered, 1);
  EXPECT_STREQ(ELEC_BatteryVoltText[1].data(), "25.1");
  EXPECT_EQ(bench.var("ELEC_XML_Switch_BATT"), 1.0);
  EXPECT_EQ(bench.var("ELEC_XML_Switch_ESS_Only_Unprotect"), 1.0);
  EXPECT_EQ(bench.var("ELEC_XML_Selector_Source"), 1.0);
  EXPECT_EQ(bench.var("ELEC_XML_Swotch_EXT_CONNECT"), 1.0);
  EXPECT_EQ(Window(bench, "L"), Digits("27.8"));  // TRU 1 at volt
}

TEST(ElectricalPanelState, StateSavedWithBusesUnpoweredBringsTheirAlertsBack) {
  SystemsBench bench;
  // Taken before any switch is moved, so the block holds all switches off together with the active
  // bus alerts.
  const std::string dark = ElecBlockBytes();  // every bus alert active
  bench.batteryOn();
  NormalSwitches(bench);
  bench.groundPower();
  for (int command : {kPitotHeat1, kPitotHeat2, kPitotHeat3}) bench.click(command);  // no " PITOT HEAT NOT ON"
  bench.bench().alignAtGate();  // no source lost: the source monitor raises nothing
  bench.gearDownAndLocked();     // no gear warning standing
  // An empty list to start with, so that alerts found later can have come only from the loaded
  // block.
  ASSERT_EQ(FWS_ActiveAlertCount, 0);

  LoadElecBlock(dark);
  ELEC_UpdateBuses();
  for (size_t i = 0; i < ELEC_BusAlerts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ELEC_BusAlertActive[i], 1);
    // The flag alone proves little, since the load itself sets it. The alert must also be in the
    // warning system's list, even though its flag was already 1 before the buses were recomputed.
    EXPECT_NE(std::find(FWS_ActiveAlerts.begin(), FWS_ActiveAlerts.begin() + FWS_ActiveAlertCount,
                        &ELEC_BusAlerts[i]),
              FWS_ActiveAlerts.begin() + FWS_ActiveAlertCount);
  }

  // And they clear when power returns (the inertial reference, powered down, aligns again).
  bench.batteryOn();
  // The dark block left these switches off, so the toggling clicks turn them on again.
  NormalSwitches(bench);
  bench.groundPower();
  for (size_t i = 0; i < ELEC_BusAlerts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ELEC_BusAlertActive[i], 0);
    EXPECT_EQ(std::find(FWS_ActiveAlerts.begin(), FWS_ActiveAlerts.begin() + FWS_ActiveAlertCount,
                        &ELEC_BusAlerts[i]),
              FWS_ActiveAlerts.begin() + FWS_ActiveAlertCount);
  }
}

TEST(ElectricalPanelState, OutOfRangeSavedValuesLeaveTheFieldAsItWas) {
  SystemsBench bench;
  // Puts the fields at values other than their defaults (source 2, volts, BATT on), so a field
  // reset to its default would be noticed.
  bench.click(kSelectorUp).click(kSelectorUp).click(kVolt).batteryOn();
  const std::string good = ElecBlockBytes();
  struct Case {
    const char* name;
    size_t offset;
    int32_t value;
    const int32_t* field;
    int32_t kept;
  };
  // Many of the values lie just outside their range: 7 for a source of 0 to 6, 283 for a level
  // that ends at 282, 256 for the tick and 8 for the phase. No frame runs in this test, so the
  // tick and phase noted here stay valid.
  const Case cases[] = {
      {"switch", 11 * 4, 2, &ELEC_SwitchFlags[ELEC_SW_BATT], 1},
      {"meter source", 19 * 4, 7, &ELEC_MeterSource, 2},
      {"meter source", 19 * 4, -1, &ELEC_MeterSource, 2},
      {"meter unit", 20 * 4, 3, &ELEC_MeterUnit, ELEC_UNIT_VOLT},
      {"battery level", 21 * 4, 283, &ELEC_BatteryLevel[0], 280},
      {"battery level", 22 * 4, -5, &ELEC_BatteryLevel[1], 280},
      {"battery tick", 23 * 4, 256, &ELEC_BatteryTick, ELEC_BatteryTick},
      {"update phase", 24 * 4, 8, &ELEC_UpdatePhase, ELEC_UpdatePhase},
      {"external power", 134, 5, &ELEC_ExtPowerAvailable, 0},
      {"battery available", 150, -1, &ELEC_BatteryAvailable[0], 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the good block again, so exactly one word is bad at a time.
    std::string bad = good;
    PutWord(bad, c.offset, c.value);
    LoadElecBlock(bad);
    EXPECT_EQ(*c.field, c.kept);
  }

  std::string badText = good;
  badText.replace(100, 5, std::string("2x.0\0", 5));
  // Five characters fill the whole field. Accepted as it is, the text would have no end and a
  // reader would run on into the bytes behind it.
  badText.replace(105, 5, "28.01");  // no terminator
  LoadElecBlock(badText);
  EXPECT_STREQ(ELEC_BatteryVoltText[0].data(), "28.0");
  EXPECT_STREQ(ELEC_BatteryVoltText[1].data(), "28.0");
  const auto lines = bench.bench().logLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    // The log line comes from the case with source 7 and names the field, the refused value, the
    // range and the value kept.
    return line == "ELEC: saved meter source 7 out of range 0 to 6, kept 2";
  }));
}
