// The alert service of the flight warning system: raising and clearing, flight-phase inhibits,
// chimes, master warning and caution, procedure messages, status texts and memos.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/master.h"
#include "core/xmlif.h"
#include "systems/elec.h"
#include "systems/fws.h"
#include "systems/system_common.h"
#include "systems_bench.h"

using systest::SystemsBench;

namespace {

constexpr int kPitotHeat1 = 235, kPitotHeat2 = 236, kPitotHeat3 = 237;
constexpr int kMasterCautionCommand = 55, kMasterWarningCommand = 56;
constexpr int kGlc1 = 99, kGlc2 = 100, kAcXtie1 = 102, kAcXtie2 = 103, kChg1 = 95, kChg2 = 96, kTru1 = 97,
              kTru2 = 98, kApc = 106, kEpc = 107;

constexpr double kStartingN1Percent = 3.0;  // turning, below what the generators need

// Records of the kinds other modules keep, with their own words.
struct Alerts {
  int32_t doorActive = 0, configActive = 0, fireActive = 0, fireAnnunciator = 0, icingActive = 0, pitotActive = 0,
          pitotAnnunciator = 0, fireProgress = 7;
  MfduMessage fireProcedure{u"FIRE ENG 1", &fireProgress, 1, {u"THR LEVER 1 ... IDLE"}, 0};
  AlertRecord door{u" PAX DOOR", 0x4c6, 0, 2, 0x11, nullptr, nullptr, &doorActive};
  AlertRecord config{u" T-O CONFIG FLAP", 0xc0f, 0, 3, 0x61, nullptr, nullptr, &configActive};
  AlertRecord fire{u" FIRE ENG 1", 0xfff, 0, 3, 0x21, &fireProcedure, &fireAnnunciator, &fireActive};
  AlertRecord icing{u" ICING", 0x8e3, 0, 1, 0x01, nullptr, nullptr, &icingActive};
  AlertRecord pitot{u" PITOT HEAT NOT ON", 0x002, 0, 1, 0x01, nullptr, &pitotAnnunciator, &pitotActive};
};

// A bench with AC power on line, the inertial reference aligned and the chimes in place; the bus
// alerts are all clear.
class AlertService : public ::testing::Test {
 protected:
  void SetUp() override {
    bench_ = std::make_unique<SystemsBench>(std::initializer_list<int32_t>{kSoundSingleChime, kSoundDoubleChime});
    bench_->batteryOn();
    for (int command : {kAcXtie1, kAcXtie2, kGlc1, kGlc2, kApc, kChg1, kTru1, kChg2, kTru2}) bench_->click(command);
    bench_->groundPower();
    for (int command : {kPitotHeat1, kPitotHeat2, kPitotHeat3}) bench_->click(command);  // no " PITOT HEAT NOT ON"
    bench_->bench().alignAtGate();  // no source lost: the source monitor raises nothing
    bench_->gearDownAndLocked();     // no gear warning standing
    ASSERT_EQ(ELEC_AcPowerOnline, 1);
    ASSERT_EQ(FWS_ActiveAlertCount, 0);
    bench_->bench().aircraft().engineN1(0, kStartingN1Percent);  // phase 2 on the ground
    bench_->frames(1);
    ASSERT_EQ(FWS_FlightPhase, FWS_PHASE_ENGINES_RUNNING);
    SystemsBench::forgetSounds();
  }

  static int Chimes(int32_t sound) { return SystemsBench::plays(sound); }

  std::unique_ptr<SystemsBench> bench_;
  Alerts a_;
};

// The alerts on the level list of `level`, in order.
std::vector<AlertRecord*> LevelList(int level) {
  std::vector<AlertRecord*> alerts;
  for (int32_t i = 0; i < FWS_LevelCounts[level - 1]; ++i) {
    alerts.push_back(FWS_ActiveAlerts[static_cast<size_t>(FWS_LevelLists[level - 1][static_cast<size_t>(i)])]);
  }
  return alerts;
}

}  // namespace

TEST_F(AlertService, RaiseListsShowsAndChimesByLevelAndClearTakesItOut) {
  FWS_RaiseAlert(&a_.icing);
  FWS_RaiseAlert(&a_.door);
  EXPECT_EQ(a_.icingActive, 1);
  EXPECT_EQ(a_.door.shown, 1);
  EXPECT_EQ(Chimes(kSoundSingleChime), 1);
  EXPECT_EQ(Chimes(kSoundDoubleChime), 1);
  EXPECT_EQ(LevelList(1), std::vector<AlertRecord*>{&a_.icing});
  EXPECT_EQ(LevelList(2), std::vector<AlertRecord*>{&a_.door});
  EXPECT_EQ(FWS_CautionFlags, kAlertMasterCaution);

  FWS_ClearAlert(&a_.icing);
  EXPECT_EQ(a_.icingActive, 0);
  EXPECT_EQ(a_.icing.shown, 0);
  EXPECT_EQ(FWS_ActiveAlertCount, 1);
  EXPECT_EQ(LevelList(2), std::vector<AlertRecord*>{&a_.door});  // its index moved up
  EXPECT_TRUE(LevelList(1).empty());

  FWS_AlertListDirty = 0;
  FWS_ClearAlert(&a_.icing);  // not active: only a rebuild
  EXPECT_EQ(FWS_ActiveAlertCount, 1);
  EXPECT_EQ(FWS_AlertListDirty, 1);
  FWS_ClearAlert(nullptr);
  FWS_RaiseAlert(nullptr);
  EXPECT_EQ(FWS_ActiveAlertCount, 1);
}

TEST_F(AlertService, AlertOutsideItsPhasesWaitsSilentlyForAPhaseThatAdmitsIt) {
  FWS_FlightPhase = FWS_PHASE_UP_TO_400FT;  // the door alert's mask 0x4c6 excludes it
  FWS_RaiseAlert(&a_.door);
  EXPECT_EQ(a_.doorActive, 1);
  EXPECT_EQ(a_.door.shown, 0);
  EXPECT_EQ(Chimes(kSoundDoubleChime), 0);
  EXPECT_TRUE(LevelList(2).empty());
  EXPECT_EQ(FWS_CautionFlags, 0u);

  FWS_FlightPhase = FWS_PHASE_BELOW_1000FT;  // admitted
  FWS_RebuildAlerts(1);
  EXPECT_EQ(a_.door.shown, 1);
  EXPECT_EQ(Chimes(kSoundDoubleChime), 1);
  EXPECT_EQ(LevelList(2), std::vector<AlertRecord*>{&a_.door});

  FWS_FlightPhase = FWS_PHASE_UP_TO_400FT;  // once shown it stays shown, without a new chime
  FWS_RebuildAlerts(1);
  EXPECT_EQ(a_.door.shown, 1);
  EXPECT_EQ(Chimes(kSoundDoubleChime), 1);
}

TEST_F(AlertService, ChimeIsHeldBackByAWarningByAudioInhibitAndWithoutAcPower) {
  FWS_RaiseAlert(&a_.config);  // a shown warning
  ASSERT_NE(FWS_WarningFlags, 0u);
  FWS_RaiseAlert(&a_.door);
  EXPECT_EQ(Chimes(kSoundDoubleChime), 0);
  EXPECT_EQ(FWS_CautionFlags, kAlertMasterCaution);  // still lights the master caution
  FWS_ClearAlert(&a_.config);
  FWS_ClearAlert(&a_.door);

  FWS_AudioInhibit = 1;
  FWS_RaiseAlert(&a_.icing);
  EXPECT_EQ(Chimes(kSoundSingleChime), 0);
  FWS_RaiseAlert(&a_.pitot);  // has an annunciator word: chimes anyway
  EXPECT_EQ(Chimes(kSoundSingleChime), 1);
  EXPECT_EQ(a_.pitotAnnunciator, 1);
  FWS_ClearAlert(&a_.pitot);
  EXPECT_EQ(a_.pitotAnnunciator, 0);
  FWS_AudioInhibit = 0;

  bench_->click(kEpc);  // ground power off line: no AC source
  ASSERT_EQ(ELEC_AcPowerOnline, 0);
  SystemsBench::forgetSounds();
  FWS_RaiseAlert(&a_.door);
  EXPECT_EQ(Chimes(kSoundDoubleChime), 0);
  EXPECT_EQ(a_.door.shown, 1);
  EXPECT_EQ(LevelList(2).back(), &a_.door);
}

TEST_F(AlertService, MasterWarningPushKeepsOnlyTheContinuousAural) {
  FWS_RaiseAlert(&a_.config);
  FWS_RaiseAlert(&a_.fire);
  EXPECT_EQ(FWS_WarningFlags, kAlertWarningBits);

  bench_->click(kMasterWarningCommand);
  EXPECT_EQ(FWS_WarningFlags, kAlertContinuousAural);  // T-O CONFIG's aural goes on
  FWS_ClearAlert(&a_.config);
  EXPECT_EQ(FWS_WarningFlags, 0u);  // FIRE ENG 1 stays silent after the push

  // A clear re-arms the master warning for the next raise.
  EXPECT_EQ(a_.config.flags, 0x61u);
  FWS_RaiseAlert(&a_.config);
  EXPECT_EQ(FWS_WarningFlags, kAlertWarningBits);
}

TEST_F(AlertService, MasterCautionPushClearsTheRequestUntilTheAlertIsRaisedAgain) {
  FWS_RaiseAlert(&a_.door);
  EXPECT_EQ(FWS_CautionFlags, kAlertMasterCaution);
  bench_->click(kMasterCautionCommand);
  EXPECT_EQ(FWS_CautionFlags, 0u);
  FWS_RebuildAlerts(0);
  EXPECT_EQ(FWS_CautionFlags, 0u);
  FWS_ClearAlert(&a_.door);
  FWS_RaiseAlert(&a_.door);
  EXPECT_EQ(FWS_CautionFlags, kAlertMasterCaution);
}

TEST_F(AlertService, AlertWithAProcedureInsertsItClearCancelsItRemoveDropsIt) {
  FWS_RaiseAlert(&a_.fire);
  EXPECT_EQ(a_.fireProgress, 0);
  ASSERT_EQ(FWS_MessageCount, 1);
  EXPECT_EQ(FWS_Messages[0], &a_.fireProcedure);
  EXPECT_EQ(a_.fireProcedure.priority, 3);
  EXPECT_EQ(FWS_MessagePending, 1);

  FWS_ClearAlert(&a_.fire);
  EXPECT_EQ(FWS_MessageCount, 1);  // cancelled where it stands
  EXPECT_EQ(a_.fireProcedure.priority, kMessagePriorityCancelled);

  FWS_RaiseAlert(&a_.fire);
  a_.fireProgress = 4;
  FWS_ClearAlertEx(&a_.fire, 1);
  EXPECT_EQ(FWS_MessageCount, 0);
  EXPECT_EQ(a_.fireProgress, 0);
  EXPECT_EQ(FWS_MessagePending, 0);

  // A message the STATUS page removed while its alert stays active comes back at the next rebuild.
  FWS_RaiseAlert(&a_.fire);
  FWS_RemoveMessage(&a_.fireProcedure);
  ASSERT_EQ(FWS_MessageCount, 0);
  FWS_RebuildAlerts(0);
  EXPECT_EQ(FWS_MessageCount, 1);
}

TEST(AlertServiceMessages, OrderedByPriorityCancelledKeepTheirPlaceAndTheListHoldsSixtyThree) {
  std::array<MfduMessage, 65> messages{};
  auto order = [] {
    std::vector<int32_t> priorities;
    for (int32_t i = 0; i < FWS_MessageCount; ++i) priorities.push_back(FWS_Messages[static_cast<size_t>(i)]->priority);
    return priorities;
  };
  FWS_InsertMessage(&messages[0], 1);
  FWS_InsertMessage(&messages[1], 2);
  FWS_InsertMessage(&messages[2], 3);
  FWS_InsertMessage(&messages[3], 2);
  FWS_InsertMessage(&messages[1], 2);  // listed already
  EXPECT_EQ(order(), (std::vector<int32_t>{3, 2, 2, 1}));
  EXPECT_EQ(FWS_Messages[1], &messages[1]);  // equal priorities in insertion order
  EXPECT_EQ(FWS_Messages[2], &messages[3]);

  FWS_CancelMessage(&messages[0]);  // the last one now counts as 5 where it stands
  FWS_InsertMessage(&messages[4], 3);
  EXPECT_EQ(order(), (std::vector<int32_t>{3, 3, 2, 2, 5}));

  for (size_t i = 5; i < messages.size(); ++i) FWS_InsertMessage(&messages[i], 1);
  EXPECT_EQ(FWS_MessageCount, kMessageCapacity);
  EXPECT_EQ(std::find(FWS_Messages.begin(), FWS_Messages.end(), &messages[63]), FWS_Messages.end());
}

TEST(AlertServiceLists, FullListsStoreNothingMoreAndRemovalKeepsTheOrder) {
  std::array<char16_t[4], kStatusTextCapacity + 1> texts{};
  for (size_t i = 0; i < texts.size(); ++i) FWS_AddStatusText(texts[i]);
  EXPECT_EQ(FWS_StatusTextCount, kStatusTextCapacity);
  EXPECT_EQ(FWS_StatusTexts.back(), texts[kStatusTextCapacity - 1]);
  FWS_StatusPageDirty = 0;
  FWS_RemoveStatusText(texts[kStatusTextCapacity]);  // never listed
  EXPECT_EQ(FWS_StatusPageDirty, 0);
  FWS_RemoveStatusText(texts[1]);
  EXPECT_EQ(FWS_StatusTextCount, kStatusTextCapacity - 1);
  EXPECT_EQ(FWS_StatusTexts[1], texts[2]);
  EXPECT_EQ(FWS_StatusPageDirty, 1);

  std::array<char16_t[4], kMemoCapacity + 1> memos{};
  for (size_t i = 0; i < memos.size(); ++i) FWS_AddMemo(memos[i]);
  EXPECT_EQ(FWS_MemoCount, kMemoCapacity);
  FWS_AddMemo(memos[0]);  // no duplicate check, but the list is full
  FWS_RemoveMemo(memos[0]);
  EXPECT_EQ(FWS_Memos[0], memos[1]);
  EXPECT_EQ(FWS_MemoCount, kMemoCapacity - 1);

  // Pointers, not contents: an equal text elsewhere is another entry.
  const char16_t* same = u" SEAT BELTS";
  const std::u16string copy = same;
  FWS_AddMemo(same);
  FWS_RemoveMemo(copy.c_str());
  EXPECT_EQ(FWS_Memos[static_cast<size_t>(FWS_MemoCount - 1)], same);
}

// A raise that the full list cannot hold leaves the alert inactive, so that its module (which
// raises while the alert's active word is 0) raises it again and it can be cleared afterwards.
TEST_F(AlertService, SixtyFifthRaiseChangesNothingAndTheAlertIsRaisedOnceThereIsRoom) {
  std::array<int32_t, kActiveAlertCapacity> active{};
  std::array<AlertRecord, kActiveAlertCapacity> alerts{};
  for (size_t i = 0; i < alerts.size(); ++i) {
    alerts[i] = {u" X", 0xfff, 0, 1, 0x01, nullptr, nullptr, &active[i]};
    FWS_RaiseAlert(&alerts[i]);
  }
  ASSERT_EQ(FWS_ActiveAlertCount, kActiveAlertCapacity);
  EXPECT_EQ(FWS_LevelCounts[0], kLevelListCapacity);  // the level list takes 32

  SystemsBench::forgetSounds();
  SYS_SetAlert(a_.door, true);
  SYS_SetAlert(a_.door, true);  // raised again on the module's next update: one log line
  EXPECT_EQ(a_.doorActive, 0);
  EXPECT_EQ(a_.door.shown, 0);
  EXPECT_EQ(Chimes(kSoundDoubleChime), 0);
  EXPECT_EQ(std::count(FWS_ActiveAlerts.begin(), FWS_ActiveAlerts.end(), &a_.door), 0);
  const std::vector<std::string> log = bench_->bench().logLines();
  EXPECT_EQ(std::count(log.begin(), log.end(), "FWS: 64 alerts active, \" PAX DOOR\" not raised"), 1);

  SYS_SetAlert(alerts[0], false);  // room for one
  SYS_SetAlert(a_.door, true);
  EXPECT_EQ(a_.doorActive, 1);
  EXPECT_EQ(a_.door.shown, 1);
  EXPECT_EQ(Chimes(kSoundDoubleChime), 1);
  EXPECT_EQ(FWS_ActiveAlerts.back(), &a_.door);

  SYS_SetAlert(a_.door, false);
  EXPECT_EQ(a_.doorActive, 0);
  EXPECT_EQ(FWS_ActiveAlertCount, kActiveAlertCapacity - 1);
}

TEST(AlertServiceLists, NoTextIsNeverListed) {
  FWS_AddStatusText(nullptr);
  FWS_AddMemo(nullptr);
  EXPECT_EQ(FWS_StatusTextCount, 0);
  EXPECT_EQ(FWS_MemoCount, 0);
  FWS_AddMemo(u" SEAT BELTS");
  FWS_RemoveMemo(nullptr);
  EXPECT_EQ(FWS_MemoCount, 1);
}

// Words restored from a saved state while the lists start empty: a clear resets them though the
// record is not listed, and the settle after a load lists a set word again without a chime and
// takes out a listed record whose word was read as 0.
TEST_F(AlertService, RestoredWordsAreClearedOrListedAgainToMatchTheList) {
  a_.pitotActive = 1;
  a_.pitotAnnunciator = 1;
  FWS_ClearAlert(&a_.pitot);
  EXPECT_EQ(a_.pitotActive, 0);
  EXPECT_EQ(a_.pitotAnnunciator, 0);

  FWS_RaiseAlert(&a_.icing);
  a_.icingActive = 0;  // read as 0 from the file
  a_.doorActive = 1;   // read as 1 from the file
  FWS_NoteRestoredAlert(&a_.icing);
  FWS_NoteRestoredAlert(&a_.door);
  FWS_NoteRestoredAlert(&a_.door);  // noted twice, listed once
  SystemsBench::forgetSounds();
  FWS_SettleRestoredAlerts();
  EXPECT_EQ(LevelList(1), std::vector<AlertRecord*>{});
  EXPECT_EQ(LevelList(2), std::vector<AlertRecord*>{&a_.door});
  EXPECT_EQ(FWS_ActiveAlertCount, 1);
  EXPECT_EQ(Chimes(kSoundSingleChime) + Chimes(kSoundDoubleChime), 0);
  EXPECT_EQ(FWS_CautionFlags, kAlertMasterCaution);
  FWS_ClearAlert(&a_.door);
  EXPECT_EQ(FWS_ActiveAlertCount, 0);
}
