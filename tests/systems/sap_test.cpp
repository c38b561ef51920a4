// The standby annunciator panel on the bench: which power lights it, which word each light
// shows, the two indications and the saved block.
#include <gtest/gtest.h>

#include <string>

#include "core/state.h"
#include "systems/elec.h"
#include "systems/light.h"
#include "systems/sap.h"
#include "tests/state_words.h"
#include "tests/systems/systems_bench.h"

using systest::GroundBench;
using systest::SystemsBench;

namespace {

constexpr int kCmdBackup = 425;
constexpr int kCmdAnnTest = 441;
constexpr int kCmdBattery = 91;

struct Row {
  int word;
  const char* light;
};
// The sixteen lights and the row each repeats.
constexpr Row kRows[] = {
    {0, "XML_SAP_ENG1"},          {1, "XML_SAP_FIRE_1"},        {3, "XML_SAP_OIL1"},
    {4, "XML_SAP_HYDR_SYS_1"},    {5, "XML_SAP_FUEL_PRESS_1"},  {7, "XML_SAP_AC_PWR"},
    {10, "XML_SAP_PITOT"},        {11, "XML_SAP_DOOR"},         {16, "XML_SAP_CAB_ALT"},
    {17, "XML_SAP_LG"},           {20, "XML_SAP_FLAP"},         {21, "XML_SAP_ENG2"},
    {22, "XML_SAP_FIRE_2"},       {24, "XML_SAP_OIL2"},         {25, "XML_SAP_HYDR_SYS_2"},
    {26, "XML_SAP_FUEL_PRESS_2"},
};

int LitCount(SystemsBench& bench) {
  int lit = 0;
  for (const Row& row : kRows) lit += bench.var(row.light) != 0.0 ? 1 : 0;
  return lit;
}

// Each word lights its own light and no other; reserved rows light nothing. The words are
// written between the writers' updates, so the writers of a ground bench (engines, fuel,
// hydraulics) are held by setting the same word back before each look.
TEST(AnnunciatorPanel, EachOfTheSixteenLightsShowsItsOwnRow) {
  GroundBench bench;
  bench.click(kCmdBackup).frames(2);
  ASSERT_EQ(SAP_Powered, 1);
  for (int word = 0; word < kSapWordCount; ++word) {
    SCOPED_TRACE("row " + std::to_string(word + 1));
    SAP_AnnunciatorWords.fill(0);
    SAP_AnnunciatorWords[static_cast<size_t>(word)] = 1;
    SAP_UpdateLights();
    const char* expected = nullptr;
    for (const Row& row : kRows) {
      if (row.word == word) expected = row.light;
    }
    for (const Row& row : kRows) EXPECT_EQ(bench.var(row.light), row.light == expected ? 1.0 : 0.0) << row.light;
  }
  // Words other modules name as their own are the panel's rows themselves.
  EXPECT_EQ(&ELEC_BatteryDischarging, &SAP_AnnunciatorWords[kSapBatteryDischarging]);
}

// One bench powered up step by step: cold and dark, the battery alone (the right display
// dead), then ground power with both AC buses; the backup switch set as each step wants.
TEST(AnnunciatorPanel, LightsWithTheBackupOrTheRightDisplayDeadAndOnlyWithTheEssentialBus) {
  struct Case {
    const char* what;
    bool battery, groundPower, backup;
    int32_t powered;
    double warnsys;
  };
  const Case kCases[] = {
      {"cold and dark, backup on", false, false, true, 0, 0.0},
      {"battery only: right display dead", true, false, false, 1, 1.0},
      {"ground power, backup off", true, true, false, 0, 0.0},
      {"ground power, backup on", true, true, true, 1, 0.0},
  };
  SystemsBench bench;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.battery) bench.batteryOn();
    else if (ELEC_SwitchFlags[ELEC_SW_BATT] != 0) bench.click(kCmdBattery);
    if (c.groundPower) {
      bench.groundPower();
      bench.bench().acCrossTiesOn();
    }
    if ((SAP_BackupSwitch != 0) != c.backup) bench.click(kCmdBackup);
    bench.frames(2);
    ASSERT_EQ(ELEC_EssBusPowered, c.battery ? 1 : 0);
    ASSERT_EQ(ELEC_AcBus2Powered != 0 || ELEC_AcPowerOnline != 0, c.groundPower);
    SAP_AnnunciatorWords[kSapFireEng2] = 1;
    bench.frames(1);
    EXPECT_EQ(SAP_Powered, c.powered);
    EXPECT_EQ(bench.var("XML_SAP_FIRE_2"), c.powered);
    EXPECT_EQ(bench.var("XML_WARNSYS"), c.warnsys);
    EXPECT_EQ(bench.var("XML_BACKUP"), c.battery && c.backup ? 1.0 : 0.0);
    // The light test lights all sixteen, only on a powered panel.
    bench.click(kCmdAnnTest).frames(1);
    EXPECT_EQ(LitCount(bench), c.powered != 0 ? 16 : 0);
    bench.frames(120);
    ASSERT_EQ(LIGHT_AnnunciatorTest, 0);
    EXPECT_LT(LitCount(bench), c.powered != 0 ? 16 : 1);
  }
}

// The block: the power word, the switch and all 28 words; a word other than 0 or 1 refuses it.
TEST(AnnunciatorPanel, ASteadyFrameWritesNoLightAndALightTheHostResetShowsAgain) {
  GroundBench bench;
  bench.click(kCmdBackup).frames(2);
  ASSERT_EQ(SAP_Powered, 1);
  SAP_AnnunciatorWords[0] = 1;  // one light lit, the others dark
  bench.frames(1);
  ASSERT_EQ(bench.var("XML_SAP_ENG1"), 1.0);
  systest::ExpectWrittenOnlyWhereTheHostDiffers(
      bench.bench(), {"XML_SAP_ENG1", "XML_SAP_OIL1", "XML_SAP_HYDR_SYS_2", "XML_SAP_PITOT", "XML_WARNSYS", "XML_BACKUP"});
}

TEST(SapBlock, RestoresTheWordsAsSavedAndRefusesWordsOutOfRange) {
  SystemsBench bench;
  bench.batteryOn().frames(1);
  SAP_BackupSwitch = 1;
  SAP_AnnunciatorWords.fill(0);
  for (int word : {0, 2, 11, 17, 27}) SAP_AnnunciatorWords[static_cast<size_t>(word)] = 1;
  const auto wanted = SAP_AnnunciatorWords;
  PanelStateFile saved;
  SAP_SaveState(saved);
  ASSERT_EQ(saved.bytes.size(), 120u);
  EXPECT_EQ(WordAt(saved.bytes, 4), 1);
  EXPECT_EQ(WordAt(saved.bytes, 8 + 17 * 4), 1);
  SAP_BackupSwitch = 0;
  SAP_AnnunciatorWords.fill(0);
  PanelStateFile load{saved.bytes, 0, true, false};
  SAP_LoadState(load);
  EXPECT_FALSE(load.rejected);
  EXPECT_EQ(SAP_BackupSwitch, 1);
  EXPECT_EQ(SAP_AnnunciatorWords, wanted);

  for (size_t word : {size_t{1}, size_t{2}, size_t{29}}) {
    for (int32_t value : {2, -1}) {
      SCOPED_TRACE("word " + std::to_string(word) + " = " + std::to_string(value));
      PanelStateFile bad = WithWord(saved.bytes, word * 4, value);
      SAP_BackupSwitch = 0;
      SAP_AnnunciatorWords.fill(0);
      SAP_LoadState(bad);
      EXPECT_TRUE(bad.rejected);
      EXPECT_EQ(SAP_BackupSwitch, 0);
      EXPECT_EQ(SAP_AnnunciatorWords, (std::array<int32_t, kSapWordCount>{}));
    }
  }
}

}  // namespace
