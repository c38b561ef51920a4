// The fire panels on the bench: the engine handles pulled by three clicks, the two bottles both
// handles share, the APU discharge and test, the engine fire test and its alerts, the saved block.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/state.h"
#include "host/host.h"
#include "systems/apu.h"
#include "systems/fire.h"
#include "systems/fws.h"
#include "systems/sap.h"
#include "tests/state_words.h"
#include "tests/systems/systems_bench.h"

using systest::AlertActive;
using systest::GroundBench;
using systest::kLeftClick;
using systest::kRightClick;

namespace {

constexpr int kLoop1A = 400;
constexpr int kHandle1 = 404;
constexpr int kHandle2 = 405;
constexpr int kApuControls = 427;
constexpr int kApuLoopB = 429;
constexpr int kEngineTest = 438;
constexpr int kApuTest = 439;
constexpr int kApuOnStart = 231;
constexpr int32_t kKeyShutdown1 = 65987;
constexpr int32_t kKeyShutdown2 = 65992;
constexpr int kRunDownFrames = kFireBottleFull + 2;

bool MessageListed(const MfduMessage& message) {
  for (int i = 0; i < FWS_MessageCount; ++i) {
    if (FWS_Messages[static_cast<size_t>(i)] == &message) return true;
  }
  return false;
}

void Pull(GroundBench& bench, int handle) { bench.click(handle).click(handle).click(handle); }

// The names of the named variables the module wrote while `act` ran, in the order written.
template <typename Act>
std::vector<std::string> WritesDuring(GroundBench& bench, Act act) {
  const auto& writes = bench.host().RecentNamedVarWrites();
  const uint64_t before = writes.Total();
  act();
  const auto added = static_cast<size_t>(std::min<uint64_t>(writes.Total() - before, writes.size()));
  std::vector<std::string> names;
  for (size_t i = writes.size() - added; i < writes.size(); ++i) {
    names.push_back(bench.host().NamedVarName(writes[i].id));
  }
  return names;
}

}  // namespace

TEST(FireHandles, ThirdClickWithinTheTimerPullsAndShutsTheEngineDownOnce) {
  GroundBench bench({46, 48});
  const uint64_t keysBefore = bench.host().KeyEventCount(kKeyShutdown1);
  bench.click(kHandle1).click(kHandle1);
  EXPECT_EQ(FIRE_HandleState[0], FIRE_HANDLE_STOWED);
  EXPECT_EQ(bench.var("XML_FIRE_Switch_1_DISCO"), 0.0);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyShutdown1), keysBefore);
  EXPECT_EQ(bench.var("XML_Fault_FUEL_SO1"), 0.0);

  bench.frames(10).click(kHandle1);
  EXPECT_EQ(FIRE_HandleState[0], FIRE_HANDLE_PULLED);
  EXPECT_EQ(bench.var("XML_FIRE_Switch_1_DISCO"), 1.0);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyShutdown1), keysBefore + 1);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyShutdown2), 0u);
  EXPECT_EQ(GroundBench::plays(48), 1);
  EXPECT_EQ(bench.var("XML_Fault_FUEL_SO1"), 1.0);  // the fuel panel recomputed with the handle
  EXPECT_EQ(FIRE_HandleState[1], FIRE_HANDLE_STOWED);

  // Further clicks discharge a bottle and never send the key again.
  bench.click(kHandle1).frames(3);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyShutdown1), keysBefore + 1);
}

TEST(FireHandles, ClicksTooFarApartDoNotPull) {
  GroundBench bench;
  bench.click(kHandle2).click(kHandle2).frames(30).click(kHandle2);
  EXPECT_EQ(FIRE_HandleState[1], FIRE_HANDLE_STOWED);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyShutdown2), 0u);
  // The counters have run down: two more quick clicks are not enough either.
  bench.frames(30).click(kHandle2).click(kHandle2);
  EXPECT_EQ(FIRE_HandleState[1], FIRE_HANDLE_STOWED);
  bench.click(kHandle2);
  EXPECT_EQ(FIRE_HandleState[1], FIRE_HANDLE_PULLED);
}

TEST(FireHandles, BothHandlesShareTheTwoBottles) {
  GroundBench bench({46, 48});
  Pull(bench, kHandle1);
  Pull(bench, kHandle2);
  GroundBench::forgetSounds();

  bench.click(kHandle1, kLeftClick);  // engine 1 discharges bottle 1
  EXPECT_EQ(FIRE_HandleState[0], FIRE_HANDLE_BOTTLE1);
  EXPECT_EQ(bench.var("XML_FIRE_Switch_1_DISCO"), 2.0);
  EXPECT_EQ(GroundBench::plays(46), 1);
  bench.frames(3);
  EXPECT_EQ(bench.var("XML_FIRE_Light_1_AGT_LO"), 0.0);  // still running down
  bench.frames(kRunDownFrames);
  EXPECT_EQ(bench.var("XML_FIRE_Light_1_AGT_LO"), 1.0);
  EXPECT_EQ(bench.var("XML_FIRE_Light_2_AGT_LO"), 0.0);

  // Engine 2's left click finds bottle 1 empty: its light stays on, bottle 2 stays full.
  bench.click(kHandle2, kLeftClick).frames(2);
  EXPECT_EQ(FIRE_HandleState[1], FIRE_HANDLE_BOTTLE1);
  EXPECT_EQ(bench.var("XML_FIRE_Light_1_AGT_LO"), 1.0);
  EXPECT_EQ(bench.var("XML_FIRE_Light_2_AGT_LO"), 0.0);

  // A left click on state 2 changes nothing; a right click returns it to pulled, the next one
  // discharges bottle 2.
  bench.click(kHandle2, kLeftClick);
  EXPECT_EQ(FIRE_HandleState[1], FIRE_HANDLE_BOTTLE1);
  bench.click(kHandle2, kRightClick);
  EXPECT_EQ(FIRE_HandleState[1], FIRE_HANDLE_PULLED);
  bench.click(kHandle2, kRightClick).frames(kRunDownFrames);
  EXPECT_EQ(FIRE_HandleState[1], FIRE_HANDLE_BOTTLE2);
  EXPECT_EQ(bench.var("XML_FIRE_Light_2_AGT_LO"), 1.0);
  bench.click(kHandle2, kLeftClick);
  EXPECT_EQ(FIRE_HandleState[1], FIRE_HANDLE_PULLED);
}

TEST(FirePanel, LoopSwitchesLightTheirLoopWhenOff) {
  GroundBench bench;
  bench.frames(1);
  EXPECT_EQ(bench.var("XML_FIRE_Switch_1_LOOP_A"), 1.0);
  EXPECT_EQ(bench.var("XML_FIRE_Light_1_LOOP_A"), 0.0);
  bench.click(kLoop1A).click(kApuLoopB).frames(1);
  EXPECT_EQ(bench.var("XML_FIRE_Switch_1_LOOP_A"), 0.0);
  EXPECT_EQ(bench.var("XML_FIRE_Light_1_LOOP_A"), 1.0);
  EXPECT_EQ(bench.var("XML_FIRE_Light_APU_LOOP_B"), 1.0);
  EXPECT_EQ(bench.var("XML_FIRE_Light_1_LOOP_B"), 0.0);
  bench.click(kLoop1A).frames(1);
  EXPECT_EQ(bench.var("XML_FIRE_Light_1_LOOP_A"), 0.0);
}

TEST(FireApu, DischargeNeedsTheUnlockAndFailsTheApuOnItsNextUpdate) {
  GroundBench bench;
  bench.click(kApuOnStart);
  for (int i = 0; i < 100 && APU_State != APU_STATE_READY; ++i) bench.frames(1);
  ASSERT_EQ(APU_State, APU_STATE_READY);

  bench.click(kApuControls, kLeftClick);  // locked: nothing
  EXPECT_EQ(FIRE_ApuDischargeSwitch, 0);
  EXPECT_EQ(APU_State, APU_STATE_READY);
  bench.click(kApuControls, kRightClick);
  EXPECT_EQ(bench.var("XML_FIRE_Switch_APU_UNLCK"), 1.0);
  FIRE_ApuControls(nullptr, MOUSE_LEFTSINGLE);
  EXPECT_EQ(bench.var("XML_FIRE_Switch_APU_DISC"), 1.0);
  EXPECT_EQ(APU_State, APU_STATE_READY);
  bench.frames(1);
  EXPECT_EQ(APU_State, APU_STATE_FAILED);

  // Once discharged the switch cannot be locked again; the bottle runs down to empty.
  bench.click(kApuControls, kRightClick);
  EXPECT_EQ(bench.var("XML_FIRE_Switch_APU_UNLCK"), 1.0);
  bench.frames(kRunDownFrames);
  EXPECT_EQ(FIRE_ApuBottle, 0);
  EXPECT_EQ(bench.var("XML_FIRE_Light_APU_AGT_LO"), 1.0);
}

TEST(FireTests, EngineTestOnTheGroundRaisesTheAlertWithItsProcedureAndAnnunciator) {
  struct Case {
    const char* what;
    int raiseMouse, clearMouse;
    std::u16string_view alert, otherAlert;
    int annunciator;
    const char* light;
    int position;
    const char* fuelLever;  // the engine's fuel-lever light, lit by the fire warning
  };
  const Case kCases[] = {
      {"engine 1", kLeftClick, kRightClick, u" FIRE ENG 1", u" FIRE ENG 2", kSapFireEng1, "XML_FIRE_Light_1_FIRE", 1,
       "XML_Light_FUEL_LEVER_L"},
      {"engine 2", kRightClick, kLeftClick, u" FIRE ENG 2", u" FIRE ENG 1", kSapFireEng2, "XML_FIRE_Light_2_FIRE", 2,
       "XML_Light_FUEL_LEVER_R"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    GroundBench bench({48});
    bench.click(kEngineTest, c.raiseMouse).frames(1);
    EXPECT_TRUE(AlertActive(c.alert));
    EXPECT_FALSE(AlertActive(c.otherAlert));
    EXPECT_EQ(SAP_AnnunciatorWords[static_cast<size_t>(c.annunciator)], 1);
    EXPECT_TRUE(MessageListed(FIRE_Messages[static_cast<size_t>(c.position - 1)]));
    EXPECT_EQ(bench.var(c.light), 1.0);
    EXPECT_EQ(bench.var(c.fuelLever), 1.0);
    EXPECT_EQ(bench.var("XML_FIRE_ENG_TEST"), c.position);
    EXPECT_EQ(GroundBench::plays(48), 1);
    // The same click again changes nothing; the opposite one ends the test.
    bench.click(kEngineTest, c.raiseMouse);
    EXPECT_EQ(bench.var("XML_FIRE_ENG_TEST"), c.position);
    bench.click(kEngineTest, c.clearMouse).frames(1);
    EXPECT_FALSE(AlertActive(c.alert));
    EXPECT_EQ(SAP_AnnunciatorWords[static_cast<size_t>(c.annunciator)], 0);
    EXPECT_EQ(bench.var(c.light), 0.0);
    EXPECT_EQ(bench.var(c.fuelLever), 0.0);
    EXPECT_EQ(bench.var("XML_FIRE_ENG_TEST"), 0.0);
  }
}

TEST(FireTests, EngineTestInTheAirOnlyClearsTheAlerts) {
  GroundBench bench;
  bench.click(kEngineTest, kRightClick);
  ASSERT_TRUE(AlertActive(u" FIRE ENG 2"));
  bench.bench().aircraft().onGround(false);
  bench.frames(2);
  bench.click(kEngineTest, kLeftClick);
  EXPECT_FALSE(AlertActive(u" FIRE ENG 2"));
  EXPECT_EQ(bench.var("XML_FIRE_ENG_TEST"), 2.0);
  bench.click(kEngineTest, kRightClick);
  EXPECT_FALSE(AlertActive(u" FIRE ENG 1"));
  EXPECT_FALSE(AlertActive(u" FIRE ENG 2"));
}

TEST(FireTests, ApuTestHoldsTheApuFireForNinetyUpdates) {
  GroundBench bench;
  bench.click(kApuTest).frames(1);
  EXPECT_TRUE(AlertActive(u" FIRE APU"));
  bench.frames(1);  // the lights follow the alert one update later
  EXPECT_EQ(bench.var("XML_FIRE_Light_APU_FIRE"), 1.0);
  bench.frames(85);
  EXPECT_TRUE(AlertActive(u" FIRE APU"));
  bench.frames(10);
  EXPECT_FALSE(AlertActive(u" FIRE APU"));
  EXPECT_EQ(bench.var("XML_FIRE_Light_APU_FIRE"), 0.0);
}

TEST(FireState, SavedBlockRoundTripsAndRefusesOutOfRangeWords) {
  GroundBench bench;
  Pull(bench, kHandle1);
  Pull(bench, kHandle2);
  bench.click(kHandle2, kRightClick).click(kLoop1A).click(kApuLoopB).click(kApuControls, kRightClick);
  bench.click(kApuControls, kLeftClick);
  PanelStateFile saved;
  FIRE_SaveState(saved);
  ASSERT_EQ(saved.bytes.size(), 40u);
  EXPECT_EQ(WordAt(saved.bytes, 0), 0);   // engine 1 loop A off
  EXPECT_EQ(WordAt(saved.bytes, 16), 1);  // engine 1 handle pulled
  EXPECT_EQ(WordAt(saved.bytes, 20), 3);  // engine 2 handle, bottle 2
  EXPECT_EQ(WordAt(saved.bytes, 28), 0);  // APU loop B off
  EXPECT_EQ(WordAt(saved.bytes, 36), 1);  // APU discharged

  std::string zero = saved.bytes;
  for (size_t offset = 0; offset < zero.size(); offset += 4) PutWord(zero, offset, 0);
  PanelStateFile reset{zero, 0, true, false};
  FIRE_LoadState(reset);
  ASSERT_FALSE(reset.rejected);
  EXPECT_EQ(FIRE_HandleState[1], 0);
  PanelStateFile load{saved.bytes, 0, true, false};
  FIRE_LoadState(load);
  EXPECT_FALSE(load.rejected);
  EXPECT_EQ(FIRE_HandleState[0], FIRE_HANDLE_PULLED);
  EXPECT_EQ(FIRE_HandleState[1], FIRE_HANDLE_BOTTLE2);
  EXPECT_EQ(FIRE_ApuDischargeSwitch, 1);
  FIRE_ModuleCallback(nullptr, PANEL_SERVICE_STATE_LOADED, 0);
  EXPECT_EQ(bench.var("XML_FIRE_Switch_2_DISCO"), 3.0);
  EXPECT_EQ(bench.var("XML_FIRE_Switch_1_LOOP_A"), 0.0);
  PanelStateFile again;
  FIRE_SaveState(again);
  EXPECT_EQ(again.bytes, saved.bytes);

  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
  };
  const Case kCases[] = {
      {"engine 1 loop A 2", 0, 2},      {"engine 2 handle 4", 20, 4}, {"engine 1 handle -1", 16, -1},
      {"APU unlock 2", 32, 2},          {"APU discharge -1", 36, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ExpectWordRefused(saved.bytes, c.offset, c.value, FIRE_LoadState, FIRE_SaveState);
  }
}

// The refresh list after a handle click, in order: a word each reader writes whatever it holds.
// The bleed supply and the hydraulic displays write only what changed, so a click that changes
// nothing for them leaves no trace of theirs; the list runs the ground-proximity lights and the
// clock twice.
constexpr const char* kReaders[] = {
    "XML_Light_ANTIICE_ENG1",  // anti-ice
    "XML_Disp_FUEL_QTYL_1",    // fuel
    "GPWS_TAWS_Terr_Light",    // ground-proximity lights
    "CLOCK_UpDisp_0",          // clock
    "MFDS_ENG_Sel",            // display selector page
    "GPWS_TAWS_Terr_Light",    // ground-proximity lights again
    "CLOCK_UpDisp_0",          // clock again
    "MFDS_TRP_CLB_Sel",        // thrust rating lights
    "EFIS_DH_DispMode",        // EFIS panel
    "ISDU_XML_Clear_Light",    // inertial display, its last write
    "BARO_DispL_0",            // baro windows
};

TEST(FireHandles, AClickRecomputesTheBusesThenRefreshesEveryPowerReaderInOrder) {
  GroundBench bench;
  bench.click(kHandle1).click(kHandle1);
  const std::vector<std::string> names = WritesDuring(bench, [&] { bench.click(kHandle1); });
  const auto at = [&](auto from, const std::string& name) { return std::find(from, names.end(), name); };
  // The handle, then the bus recompute, which ends with the electrical panel's meter windows.
  auto pos = at(names.begin(), "XML_FIRE_Switch_1_DISCO");
  ASSERT_TRUE(pos != names.end()) << "the handle was not published";
  pos = at(pos, "ELEC_XML_DispR_4");
  ASSERT_TRUE(pos != names.end()) << "no bus recompute after the handle";
  // Then the refresh list: each reader's first write after the previous one, all of them before
  // the last step's baro windows, which follow the inertial display's last light at once.
  const auto end = at(pos, "BARO_DispR_3");
  ASSERT_TRUE(end != names.end()) << "no baro windows after the bus recompute";
  for (const char* reader : kReaders) {
    SCOPED_TRACE(reader);
    const auto next = at(pos + 1, reader);
    ASSERT_TRUE(next < end) << "missing or out of order";
    if (std::string(reader) == "BARO_DispL_0") {
      EXPECT_EQ(next - pos, 1);
    }
    pos = next;
  }
}
