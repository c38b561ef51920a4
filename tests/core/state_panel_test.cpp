// The saved panel state: its layout, save and load through every registered block, the restore
// flag, the refresh after a load, refused files and state names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/master.h"
#include "core/state.h"
#include "display/du.h"
#include "host/bench.h"
#include "systems/elec.h"

namespace {

namespace fs = std::filesystem;

std::string Le32(uint32_t word) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((word >> (8 * i)) & 0xFF));
  return bytes;
}

// What every registered block writes now, in table order.
std::vector<std::string> BlockBytes() {
  std::vector<std::string> blocks;
  for (const StateBlock& block : STATE_BlockTable) {
    PanelStateFile file;
    block.writer(file);
    blocks.push_back(file.bytes);
  }
  return blocks;
}

std::string Joined(const std::vector<std::string>& blocks) {
  std::string all;
  for (const std::string& block : blocks) all += block;
  return all;
}

// Gives the electrical panel other inputs, each within its range, and recomputes the buses
// from them, so that every input of the electrical block and the bus words written with it
// hold something else.
void ScrambleElectrical() {
  for (int32_t& flag : ELEC_SwitchFlags) flag ^= 1;
  for (int32_t* flag : {&ELEC_Gen1Available, &ELEC_Gen2Available, &ELEC_ApuGenAvailable,
                        &ELEC_ExtPowerAvailable, &ELEC_BatteryAvailable[0], &ELEC_BatteryAvailable[1]}) {
    *flag ^= 1;
  }
  ELEC_MeterSource = (ELEC_MeterSource + 4) % (kMeterSourceLast + 1);
  ELEC_MeterUnit = (ELEC_MeterUnit + 1) % kMeterUnitCount;
  for (int32_t& level : ELEC_BatteryLevel) level = (level + 101) % (kBatteryLevelMax + 1);
  ELEC_BatteryTick = (ELEC_BatteryTick + 77) % (kBatteryTickLast + 1);
  ELEC_UpdatePhase = (ELEC_UpdatePhase + 3) % kUpdatePhaseCount;
  for (MeterText& text : ELEC_BatteryVoltText) {
    const char* other = text[0] == '1' ? "27.5" : "19.3";
    std::copy(other, other + text.size(), text.begin());
  }
  ELEC_UpdateBuses();
}

// Makes every block hold something else: the electrical panel through its inputs, every other
// block by feeding its reader its own bytes inverted.
void ScrambleBlocks() {
  for (const StateBlock& block : STATE_BlockTable) {
    PanelStateFile file;
    block.writer(file);
    for (char& c : file.bytes) c = static_cast<char>(~c);
    file.reading = true;
    block.reader(file);
  }
  TRP_TextsShown ^= 1;  // a flag: its inverted word is out of range
  ScrambleElectrical();
}

// External power on line, the battery on, the meter on the generators and the batteries part
// charged, recomputed as a load leaves it.
void PowerUpOnGroundPower() {
  for (ElecSwitch s : {ELEC_SW_AC_XTIE_1, ELEC_SW_AC_XTIE_2, ELEC_SW_CHG1, ELEC_SW_TRU1, ELEC_SW_CHG2,
                       ELEC_SW_TRU2, ELEC_SW_BATT, ELEC_SW_EPC}) {
    ELEC_SwitchFlags[s] = 1;
  }
  ELEC_ExtPowerAvailable = 1;
  ELEC_BatteryAvailable = {1, 1};
  ELEC_MeterSource = 3;
  ELEC_BatteryLevel = {251, 264};
  ELEC_UpdateBuses();
}

// A fresh host folder with the log open, the framework's own blocks holding known values and
// the electrical panel on ground power.
class PanelState : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LOG_Open());
    TRP_Texts = {{{'F', 'L', 'X', ' '}, {'6', '5', '\0', '\0'}, {'T', 'O', 'G', 'A'},
                  {'\x7f', '\x80', '\xff', '\x01'}, {}, {}, {}, {'E', 'N', 'D', '!'}}};
    TRP_TextsShown = 1;
    STATE_ReservedWord = 0x12345678;
    PowerUpOnGroundPower();
  }
  void TearDown() override { LOG_Close(); }

  fs::path Folder() const { return bench_.root() / "Meridane" / "Varkel"; }
  void Write(const std::string& name, const std::string& bytes) {
    bench_.writeHostFile("Meridane\\Varkel\\" + name, bytes);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Folder() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // True when a log line from line `from` on holds `text`.
  bool Logged(const std::string& text, size_t from = 0) const {
    auto lines = bench_.logLines();
    return std::any_of(lines.begin() + static_cast<long>(std::min(from, lines.size())), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }
  size_t LogSize() const { return bench_.logLines().size(); }
  // Every file under the host folder, the log aside.
  std::set<std::string> Files() const {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(bench_.root())) {
      if (entry.path().filename() != "VEK_Skarn.log") files.insert(entry.path().string());
    }
    return files;
  }

  simhost::Bench bench_;
};

TEST_F(PanelState, SaveThenLoadRestoresEveryRegisteredBlockByteForByte) {
  STATE_RestoreFlag = 1;
  const std::vector<std::string> saved = BlockBytes();
  ASSERT_EQ(STATE_Save(nullptr), 1);

  ScrambleBlocks();
  STATE_RestoreFlag = 0;
  const std::vector<std::string> scrambled = BlockBytes();
  for (size_t i = 0; i < STATE_BlockTable.size(); ++i) {
    SCOPED_TRACE(STATE_BlockTable[i].owner);
    if (!saved[i].empty()) {
      ASSERT_NE(scrambled[i], saved[i]) << "the scramble leaves this block as it is";
    }
  }

  EXPECT_EQ(STATE_Load(nullptr, false), 1);
  const std::vector<std::string> loaded = BlockBytes();
  for (size_t i = 0; i < STATE_BlockTable.size(); ++i) {
    SCOPED_TRACE(STATE_BlockTable[i].owner);
    EXPECT_EQ(loaded[i], saved[i]);
  }
  EXPECT_EQ(STATE_RestoreFlag, 1);
}

TEST_F(PanelState, LoadRecomputesTheBusesFromTheLoadedSwitches) {
  // The bus words are not taken from the file: the refresh after the load computes them.
  ASSERT_EQ(STATE_Save(u"GROUND POWER.dat"), 1);
  ELEC_SwitchFlags.fill(0);
  ELEC_ExtPowerAvailable = 0;
  ELEC_UpdateBuses();
  ASSERT_EQ(ELEC_AcPowerOnline, 0);
  ASSERT_EQ(ELEC_BusAlertActive[ELEC_ALERT_DC_BUS_DUAL], 1);

  EXPECT_EQ(STATE_Load(u"GROUND POWER.dat", true), 1);

  EXPECT_EQ(ELEC_AcPowerOnline, 1);
  EXPECT_EQ(ELEC_AcBus1Powered, 1);
  EXPECT_EQ(ELEC_DcBus2Powered, 1);
  EXPECT_EQ(ELEC_EssBusPowered, 1);
  EXPECT_EQ(ELEC_BusAlertActive, (std::array<int32_t, ELEC_BUS_ALERT_COUNT>{}));
  EXPECT_EQ(std::string(ELEC_BatteryLoadText[0].data()), "25");  // charging on AC
}

TEST(PanelStateOnTheBench, LoadLightsThePanelFromTheLoadedSwitches) {
  auto bench = simhost::Bench::ColdAndDark();
  bench->runFrames(12);
  PowerUpOnGroundPower();
  ASSERT_EQ(STATE_Save(u"APRON.dat"), 1);
  ELEC_SwitchFlags.fill(0);
  ELEC_ExtPowerAvailable = 0;
  ELEC_UpdateBuses();
  ASSERT_EQ(bench->var("ELEC_XML_Light_EPC"), 0.0);
  ASSERT_EQ(bench->var("ELEC_XML_NO_EMER"), 1.0);
  ASSERT_EQ(bench->var("ELEC_XML_Light_GLC1"), 0.0);

  ASSERT_EQ(STATE_Load(u"APRON.dat", true), 1);

  // Before any frame runs, the panel shows what the loaded switches give.
  EXPECT_EQ(bench->var("ELEC_XML_Light_EPC"), 1.0);
  EXPECT_EQ(bench->var("ELEC_XML_NO_EMER"), 0.0);
  EXPECT_EQ(bench->var("ELEC_XML_Light_GLC1"), 1.0);  // lit: GLC1 is off
}

TEST(PanelStateOnTheBench, StateSavedWithTheRestoreFlagComesBackAtTheNextStart) {
  auto bench = simhost::Bench::ColdAndDark();
  bench->runFrames(3);
  TRP_Texts[2] = {'C', 'L', 'B', ' '};
  TRP_TextsShown = 1;
  STATE_RestoreFlag = 1;
  const std::vector<std::string> saved = BlockBytes();
  ASSERT_EQ(STATE_Save(nullptr), 1);
  bench->stop();
  ScrambleBlocks();
  STATE_RestoreFlag = 0;

  bench->start().runFrames(3);

  EXPECT_EQ(STATE_RestoreFlag, 1);
  EXPECT_EQ(BlockBytes(), saved);
}

TEST(PanelStateOnTheBench, PilotLoadOfANamedStateRestoresItWhileFramesRun) {
  auto bench = simhost::Bench::ColdAndDark();
  bench->runFrames(3);
  TRP_TextsShown = 1;
  const std::vector<std::string> saved = BlockBytes();
  ASSERT_EQ(STATE_Save(u"CRUISE.dat"), 1);
  bench->runFrames(2);
  ScrambleBlocks();

  // As the CDU does it: a forced load, then the state-loaded message with no gauge header.
  ASSERT_EQ(STATE_Load(u"CRUISE.dat", true), 1);
  MASTER_Callback(nullptr, PANEL_SERVICE_STATE_LOADED, 0);
  bench->runFrames(2);

  EXPECT_EQ(BlockBytes(), saved);
  EXPECT_EQ(bench->var("ELEC_XML_Switch_BATT"), ELEC_SwitchFlags[ELEC_SW_BATT]);
}

TEST_F(PanelState, FileHoldsTheFlagThenTheBlocksInOrderAndNothingElse) {
  STATE_RestoreFlag = 1;
  ASSERT_EQ(STATE_Save(u"LAYOUT.dat"), 1);

  const std::vector<std::string> blocks = BlockBytes();
  const std::string file = Read("LAYOUT.dat");
  EXPECT_EQ(file, "\x01" + Joined(blocks));
  EXPECT_EQ(blocks[0].size(), 282u);  // the electrical block
  // The framework's own blocks as the file keeps them: TRP texts raw, then its flag.
  EXPECT_NE(file.find(std::string("FLX 65\0\0TOGA", 12)), std::string::npos);
}

TEST_F(PanelState, FileWrittenByHandInTheSameLayoutLoads) {
  // The restore flag, then the blocks: the electrical block as its module writes it, the TRP
  // texts, the TRP flag and the reserved word from bytes of the test's own.
  const std::vector<std::string> blocks = BlockBytes();
  std::string file(1, '\x01');
  for (size_t i = 0; i < STATE_BlockTable.size(); ++i) {
    switch (STATE_BlockTable[i].number) {
      case 20: file += std::string(32, 'T'); break;
      case 21: file += Le32(0); break;
      case 23: file += Le32(0xBEEF); break;
      default: file += blocks[i];
    }
  }
  Write("OLDER.dat", file);
  ScrambleElectrical();

  EXPECT_EQ(STATE_Load(u"OLDER.dat", false), 1);

  EXPECT_EQ(BlockBytes()[0], blocks[0]);
  for (const auto& field : TRP_Texts) EXPECT_EQ(std::string(field.data(), 4), "TTTT");
  EXPECT_EQ(TRP_TextsShown, 0);
  EXPECT_EQ(STATE_ReservedWord, 0xBEEF);
}

TEST_F(PanelState, RestoreFlagZeroAtStartReadsOnlyTheFlag) {
  STATE_RestoreFlag = 0;
  ASSERT_EQ(STATE_Save(nullptr), 1);
  ScrambleBlocks();
  const std::vector<std::string> scrambled = BlockBytes();
  STATE_RestoreFlag = 1;

  EXPECT_EQ(STATE_Load(nullptr, false), 1);

  EXPECT_EQ(STATE_RestoreFlag, 0);
  EXPECT_EQ(BlockBytes(), scrambled);
}

TEST_F(PanelState, ForcedLoadOfANamedStateReadsEveryBlockWhateverItsFlag) {
  STATE_RestoreFlag = 0;
  const std::vector<std::string> saved = BlockBytes();
  ASSERT_EQ(STATE_Save(u"BEFORE TAXI.dat"), 1);
  EXPECT_TRUE(fs::exists(Folder() / "BEFORE TAXI.dat"));
  ScrambleBlocks();

  EXPECT_EQ(STATE_Load(u"BEFORE TAXI.dat", true), 1);

  EXPECT_EQ(BlockBytes(), saved);
  EXPECT_EQ(STATE_RestoreFlag, 0);
}

TEST_F(PanelState, MissingFileReportsFailureAndChangesNothing) {
  STATE_RestoreFlag = 1;
  const std::vector<std::string> before = BlockBytes();

  EXPECT_EQ(STATE_Load(nullptr, false), 0);
  EXPECT_EQ(STATE_Load(u"NOSUCH.dat", true), 0);

  EXPECT_EQ(BlockBytes(), before);
  EXPECT_EQ(STATE_RestoreFlag, 1);
}

TEST_F(PanelState, FileOfAnyOtherSizeIsRefusedAndNothingChanges) {
  STATE_RestoreFlag = 1;
  ASSERT_EQ(STATE_Save(nullptr), 1);
  const std::string good = Read("PANEL.dat");
  const std::string size = std::to_string(good.size());
  // What an earlier build of this module wrote: the body, then a frame of block lengths, a
  // version word and a tag.
  std::string framed = good;
  for (const std::string& block : BlockBytes()) framed += Le32(static_cast<uint32_t>(block.size()));
  framed += Le32(1) + "VKPS";

  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case kCases[] = {
      {"empty", ""},
      {"flag only", good.substr(0, 1)},
      {"cut one byte short", good.substr(0, good.size() - 1)},
      {"cut in half", good.substr(0, good.size() / 2)},
      {"one byte more", good + '\0'},
      {"with a trailing frame", framed},
      {"text file", std::string(200, 'x') + "\r\n"},
  };
  ScrambleBlocks();
  STATE_RestoreFlag = 0;
  const std::vector<std::string> before = BlockBytes();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Write("PANEL.dat", c.bytes);
    const size_t mark = LogSize();

    EXPECT_EQ(STATE_Load(nullptr, true), 0);

    EXPECT_EQ(BlockBytes(), before);
    EXPECT_EQ(STATE_RestoreFlag, 0);
    const std::string why = c.bytes.size() < good.size()
                                ? std::to_string(c.bytes.size()) + " bytes, a saved panel state holds " + size
                                : "larger than the " + size + " bytes of a saved panel state";
    EXPECT_TRUE(Logged("Meridane\\Varkel\\PANEL.dat refused: " + why, mark));
  }
}

TEST_F(PanelState, HugeFileIsRefusedBeforeAnyOfItIsRead) {
  // A 1 GiB "PANEL.dat" (sparse: it takes no room on disk) that starts like a good state.
  STATE_RestoreFlag = 1;
  ASSERT_EQ(STATE_Save(nullptr), 1);
  const std::string size = std::to_string(Read("PANEL.dat").size());
  fs::resize_file(Folder() / "PANEL.dat", 1ull << 30);
  ScrambleBlocks();
  STATE_RestoreFlag = 0;
  const std::vector<std::string> before = BlockBytes();

  EXPECT_EQ(STATE_Load(nullptr, false), 0);

  EXPECT_EQ(BlockBytes(), before);
  EXPECT_EQ(STATE_RestoreFlag, 0);
  EXPECT_TRUE(Logged("Meridane\\Varkel\\PANEL.dat refused: larger than the " + size + " bytes"));
}

TEST_F(PanelState, ForeignFileOfTheRightSizeKeepsEveryFieldOutOfItsRange) {
  // Same size, foreign bytes: the checked fields refuse what they cannot hold and keep their
  // values; the raw texts and the reserved word take the bytes as they are.
  const std::vector<std::string> before = BlockBytes();
  Write("FOREIGN.dat", std::string(1 + Joined(before).size(), '\xab'));

  EXPECT_EQ(STATE_Load(u"FOREIGN.dat", true), 1);

  EXPECT_EQ(BlockBytes()[0], before[0]);
  EXPECT_EQ(TRP_TextsShown, 1);
  EXPECT_EQ(STATE_ReservedWord, static_cast<int32_t>(0xABABABABu));
  EXPECT_TRUE(Logged("ELEC: saved BATT switch -1414812757 out of range 0 to 1, kept 1"));
  EXPECT_TRUE(Logged("ELEC: saved battery 1 volt text is not a voltage"));
  EXPECT_TRUE(Logged("TRP: saved power flag -1414812757 out of range 0 to 1, kept 1"));
}

TEST_F(PanelState, StateNameThatIsNotAPlainFileNameIsRefused) {
  const std::u16string kNames[] = {
      u"../PANEL.dat",     u"..\\PANEL.dat",  u"sub/PANEL.dat", u"sub\\PANEL.dat",
      u"/tmp/PANEL.dat",   u"C:PANEL.dat",    u"",              u".dat",
      u"..",               u"caf\u00e9.dat",
      u"ABCDEFGHIJKLMNOPQRSTU.dat",  // 25 characters
  };
  const std::set<std::string> filesBefore = Files();
  for (const std::u16string& name : kNames) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    EXPECT_EQ(STATE_Save(name.c_str()), 0);
    EXPECT_EQ(STATE_Load(name.c_str(), true), 0);
  }
  EXPECT_EQ(Files(), filesBefore);
  EXPECT_TRUE(Logged("not a plain file name"));

  EXPECT_EQ(STATE_Save(u"ABCDEFGHIJKLMNOPQRST.dat"), 1);  // 24 characters
  EXPECT_TRUE(fs::exists(Folder() / "ABCDEFGHIJKLMNOPQRST.dat"));
}

TEST_F(PanelState, SaveThatCannotBeWrittenReportsFailureAndLeavesNoPartialFile) {
  fs::create_directory(Folder() / "PANEL.dat");

  EXPECT_EQ(STATE_Save(nullptr), 0);
  EXPECT_EQ(STATE_Load(nullptr, true), 0);

  EXPECT_TRUE(Logged("Meridane\\Varkel\\PANEL.dat could not be written"));
  EXPECT_TRUE(Logged("Meridane\\Varkel\\PANEL.dat refused: not a plain file"));
  EXPECT_TRUE(fs::is_directory(Folder() / "PANEL.dat"));
  for (const auto& entry : fs::directory_iterator(Folder())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

}  // namespace
