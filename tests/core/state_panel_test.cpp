// The saved panel state: its layout, save and load through every registered block, the restore
// flag, the refresh after a load, refused files and state names.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/master.h"
#include "core/state.h"
#include "display/mfdu.h"
#include "guidance/baro.h"
#include "guidance/efis.h"
#include "guidance/fac.h"
#include "guidance/srcsel.h"
#include "host/bench.h"
#include "systems/antiice.h"
#include "systems/fws.h"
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

// The annunciator panel's rows follow their writers: the post-load refresh recomputes the
// rows of the hydraulics, the fuel system and the network from what the other blocks loaded,
// so a comparison across a load leaves those bytes out (the panel's own test round-trips them).
constexpr int kSapBlockNumber = 18;
constexpr size_t kSapRowsOffset = 8;  // after the power word and the backup switch
constexpr size_t kSapRowsBytes = 112;
std::string SapRowsBlank(std::string block) {
  if (block.size() >= kSapRowsOffset + kSapRowsBytes) std::fill_n(block.begin() + kSapRowsOffset, kSapRowsBytes, '\0');
  return block;
}
std::vector<std::string> BlocksAcrossALoad() {
  std::vector<std::string> blocks = BlockBytes();
  for (size_t i = 0; i < STATE_BlockTable.size(); ++i) {
    if (STATE_BlockTable[i].number == kSapBlockNumber) blocks[i] = SapRowsBlank(blocks[i]);
  }
  return blocks;
}

// The size in bytes of every block of a state file, blocks 2 to 32 in file order, as earlier
// versions of the module wrote them and whatever this build simulates. The APU block (the
// sixth) holds 15 bytes, two more than its seven fields take.
constexpr std::array<size_t, 31> kLayoutBytes = {
    282, 204, 96, 512, 496, 15, 12, 40, 73, 280, 203, 68, 250, 177, 36, 60,  // blocks 2 to 17
    120, 52, 32, 4, 324, 4, 68, 2502, 68, 44, 12, 112, 40, 163, 12,          // blocks 18 to 32
};
constexpr size_t kLayoutFileBytes = 6362;  // the restore flag and the 31 blocks

// A whole file with the annunciator rows left out (see SapRowsBlank).
std::string FileAcrossALoad(std::string file) {
  size_t offset = 1;
  for (size_t i = 0; i < kLayoutBytes.size(); ++i) {
    if (STATE_BlockTable[i].number == kSapBlockNumber) {
      if (file.size() >= offset + kLayoutBytes[i]) {
        file.replace(offset, kLayoutBytes[i], SapRowsBlank(file.substr(offset, kLayoutBytes[i])));
      }
      break;
    }
    offset += kLayoutBytes[i];
  }
  return file;
}

// A state file in the full layout, made by hand: restore flag 1; the electrical block `elec`;
// the TRP texts, TRP flag and reserved word from `seed`; every block of a module that is not
// simulated yet filled with bytes from `seed`; any other simulated block as its module writes
// it now.
std::string HandMadeFile(const std::string& elec, uint8_t seed) {
  std::string file(1, '\x01');
  for (size_t i = 0; i < kLayoutBytes.size(); ++i) {
    PanelStateFile now;
    STATE_BlockTable[i].writer(now);
    switch (STATE_BlockTable[i].number) {
      case 2: file += elec; break;
      case 20: file += std::string(32, static_cast<char>('A' + seed % 26)); break;
      case 21: file += Le32(seed % 2); break;
      case 23: file += Le32(0x01010101u * seed); break;
      default:
        if (!now.bytes.empty()) {
          file += now.bytes;
          break;
        }
        for (size_t k = 0; k < kLayoutBytes[i]; ++k) file.push_back(static_cast<char>(seed + 31 * i + 7 * k));
    }
  }
  return file;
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

// Reads `bytes` as the block; true when the block now writes them.
bool ReadsAs(const StateBlock& block, const std::string& bytes) {
  PanelStateFile file{bytes, 0, true, false};
  block.reader(file);
  PanelStateFile now;
  block.writer(now);
  return now.bytes == bytes;
}

// Makes every block hold something else: the electrical panel through its inputs, every other
// block by feeding its reader its own bytes inverted. A block read only as a whole
// refuses that (values out of range) and is changed one byte at a time instead, each byte's
// lowest bit flipped where its module accepts the result.
void ScrambleBlocks() {
  for (const StateBlock& block : STATE_BlockTable) {
    PanelStateFile file;
    block.writer(file);
    const std::string before = file.bytes;
    for (char& c : file.bytes) c = static_cast<char>(~c);
    file.reading = true;
    block.reader(file);
    PanelStateFile after;
    block.writer(after);
    if (before.empty() || after.bytes != before) continue;
    std::string bytes = before;
    for (char& c : bytes) {
      c = static_cast<char>(c ^ 1);
      if (!ReadsAs(block, bytes)) c = static_cast<char>(c ^ 1);
    }
    ReadsAs(block, bytes);
  }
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
    TRP_Strings = {{{'F', 'L', 'X', ' '}, {'6', '5', '\0', '\0'}, {'T', 'O', 'G', 'A'},
                  {'\x7f', '\x80', '\xff', '\x01'}, {}, {}, {}, {'E', 'N', 'D', '!'}}};
    TRP_PowerOn = 1;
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
  const std::vector<std::string> savedRows = BlocksAcrossALoad();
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
  const std::vector<std::string> loaded = BlocksAcrossALoad();
  for (size_t i = 0; i < STATE_BlockTable.size(); ++i) {
    SCOPED_TRACE(STATE_BlockTable[i].owner);
    EXPECT_EQ(loaded[i], savedRows[i]);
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
  auto bench = simhost::Bench::Powered();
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
  TRP_Strings[2] = {'C', 'L', 'B', ' '};
  TRP_PowerOn = 1;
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
  TRP_PowerOn = 1;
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

  // Every block at its size: a simulated module's as it writes it, the others zeros from start.
  std::string expected(1, '\x01');
  for (const StateBlock& block : STATE_BlockTable) {
    PanelStateFile now;
    block.writer(now);
    expected += now.bytes.empty() ? std::string(block.bytes, '\0') : now.bytes;
  }
  const std::string file = Read("LAYOUT.dat");
  EXPECT_EQ(file.size(), kLayoutFileBytes);
  EXPECT_EQ(file, expected);
  // The framework's own blocks as the file keeps them: TRP texts raw, then its flag.
  EXPECT_NE(file.find(std::string("FLX 65\0\0TOGA", 12)), std::string::npos);
}

TEST_F(PanelState, EverySimulatedBlockWritesAndReadsExactlyItsSize) {
  std::set<int32_t> simulated;
  for (const StateBlock& block : STATE_BlockTable) {
    SCOPED_TRACE(block.owner);
    PanelStateFile file;
    block.writer(file);
    if (file.bytes.empty()) continue;  // not simulated yet
    simulated.insert(block.number);
    EXPECT_EQ(file.bytes.size(), block.bytes);
    file.reading = true;
    block.reader(file);
    EXPECT_EQ(file.position, file.bytes.size());
    EXPECT_FALSE(file.overrun);
  }
  // The electrical panel and the framework's own blocks are simulated.
  for (int32_t number : {2, 20, 21, 23}) EXPECT_TRUE(simulated.contains(number)) << number;
}

TEST_F(PanelState, FullLayoutFileMadeByHandLoadsAndSavesBackByteForByte) {
  // The electrical block as its module writes it for other inputs than the panel then holds;
  // the blocks whose words follow the buses (the hydraulics) as they are with those inputs.
  ScrambleElectrical();
  const std::string elec = BlockBytes()[0];
  const std::string file = HandMadeFile(elec, 0x40);
  ScrambleElectrical();
  ASSERT_NE(BlockBytes()[0], elec);
  ASSERT_EQ(file.size(), kLayoutFileBytes);
  Write("OLDER.dat", file);

  EXPECT_EQ(STATE_Load(u"OLDER.dat", false), 1);

  EXPECT_EQ(BlockBytes()[0], elec);
  for (const auto& field : TRP_Strings) EXPECT_EQ(std::string(field.data(), 4), "MMMM");
  EXPECT_EQ(TRP_PowerOn, 0);
  EXPECT_EQ(STATE_ReservedWord, 0x40404040);
  // Saved again, every block comes back, those of the modules not simulated yet included.
  ASSERT_EQ(STATE_Save(u"AGAIN.dat"), 1);
  EXPECT_EQ(FileAcrossALoad(Read("AGAIN.dat")), FileAcrossALoad(file));
}

TEST_F(PanelState, FileOneByteShortOrLongIsRefusedAndEveryBlockStaysAsLoaded) {
  ScrambleElectrical();
  const std::string elecLoaded = BlockBytes()[0];
  const std::string loaded = HandMadeFile(elecLoaded, 0x40);
  ScrambleElectrical();
  const std::string elecOther = BlockBytes()[0];
  const std::string other = HandMadeFile(elecOther, 0x21);
  ASSERT_NE(elecOther, elecLoaded);
  Write("LOADED.dat", loaded);
  ASSERT_EQ(STATE_Load(u"LOADED.dat", true), 1);

  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case kCases[] = {
      {"one byte short", other.substr(0, other.size() - 1)},
      {"one byte long", other + '\x01'},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Write("OTHER.dat", c.bytes);

    EXPECT_EQ(STATE_Load(u"OTHER.dat", true), 0);

    ASSERT_EQ(STATE_Save(u"AGAIN.dat"), 1);
    EXPECT_EQ(FileAcrossALoad(Read("AGAIN.dat")), FileAcrossALoad(loaded));
  }

  // At its full size the other file loads and replaces every block.
  Write("OTHER.dat", other);
  EXPECT_EQ(STATE_Load(u"OTHER.dat", true), 1);
  ASSERT_EQ(STATE_Save(u"AGAIN.dat"), 1);
  EXPECT_EQ(FileAcrossALoad(Read("AGAIN.dat")), FileAcrossALoad(other));
}

TEST_F(PanelState, RestoreFlagZeroAtStartReadsOnlyTheFlag) {
  STATE_RestoreFlag = 0;
  ASSERT_EQ(STATE_Save(nullptr), 1);
  ScrambleBlocks();
  BARO_FormatWindows();  // the refresh after any load formats the baro windows from the settings
  // Nothing heats: the refresh after any load takes ice off every heated surface and probe and
  // recomputes the anti-ice bleed load.
  ANTIICE_HeatSwitches = {};
  ANTIICE_EngineSwitch = {};
  ANTIICE_WingSwitch = ANTIICE_TailSwitch = ANTIICE_BleedLoad = 0;
  // The alert words the scramble read are settled against the alert lists, and the master flags
  // recomputed from them, as after any load.
  FWS_SettleRestoredAlerts();
  const std::vector<std::string> scrambled = BlockBytes();
  STATE_RestoreFlag = 1;

  EXPECT_EQ(STATE_Load(nullptr, false), 1);

  EXPECT_EQ(STATE_RestoreFlag, 0);
  const std::vector<std::string> after = BlockBytes();
  for (size_t i = 0; i < STATE_BlockTable.size(); ++i) {
    SCOPED_TRACE(STATE_BlockTable[i].owner);
    EXPECT_EQ(after[i] == scrambled[i], true);
  }
}

TEST_F(PanelState, ForcedLoadOfANamedStateReadsEveryBlockWhateverItsFlag) {
  STATE_RestoreFlag = 0;
  const std::vector<std::string> saved = BlocksAcrossALoad();
  ASSERT_EQ(STATE_Save(u"BEFORE TAXI.dat"), 1);
  EXPECT_TRUE(fs::exists(Folder() / "BEFORE TAXI.dat"));
  ScrambleBlocks();

  EXPECT_EQ(STATE_Load(u"BEFORE TAXI.dat", true), 1);

  EXPECT_EQ(BlocksAcrossALoad(), saved);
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
  Write("FOREIGN.dat", std::string(kLayoutFileBytes, '\xab'));

  EXPECT_EQ(STATE_Load(u"FOREIGN.dat", true), 1);

  EXPECT_EQ(BlockBytes()[0], before[0]);
  EXPECT_EQ(TRP_PowerOn, 1);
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
