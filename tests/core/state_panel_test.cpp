// The saved panel state: save and load through every registered block, the restore flag,
// refused files and state names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "core/master.h"
#include "core/state.h"
#include "systems/elec.h"
#include "display/du.h"
#include "host/bench.h"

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

// Feeds every block's reader its own bytes inverted, so that every block holds something else.
void ScrambleBlocks() {
  for (const StateBlock& block : STATE_BlockTable) {
    PanelStateFile file;
    block.writer(file);
    for (char& c : file.bytes) c = static_cast<char>(~c);
    file.reading = true;
    block.reader(file);
  }
}

// A state file made by hand: flag, the given blocks (by number; all others empty), frame.
std::string MakeStateFile(uint8_t flag, const std::vector<std::pair<int, std::string>>& blocks) {
  std::string body(1, static_cast<char>(flag));
  std::string lengths;
  for (int number = 2; number <= 32; ++number) {
    std::string bytes;
    for (const auto& [n, b] : blocks) {
      if (n == number) bytes = b;
    }
    body += bytes;
    lengths += Le32(static_cast<uint32_t>(bytes.size()));
  }
  return body + lengths + Le32(1) + "VKPS";
}

// A fresh host folder with the log open and the framework's own blocks holding known values.
class PanelState : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LOG_Open());
    TRP_Texts = {{{'F', 'L', 'X', ' '}, {'6', '5', '\0', '\0'}, {'T', 'O', 'G', 'A'},
                  {'\x7f', '\x80', '\xff', '\x01'}, {}, {}, {}, {'E', 'N', 'D', '!'}}};
    TRP_TextsShown = 1;
    STATE_ReservedWord = 0x12345678;
    // The electrical block holds words that every load recomputes from its switches: start
    // from a state that recompute leaves as it is.
    ELEC_UpdateBuses();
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
  ASSERT_NE(BlockBytes(), saved);

  EXPECT_EQ(STATE_Load(nullptr, false), 1);
  const std::vector<std::string> loaded = BlockBytes();
  for (size_t i = 0; i < STATE_BlockTable.size(); ++i) {
    SCOPED_TRACE(STATE_BlockTable[i].owner);
    EXPECT_EQ(loaded[i], saved[i]);
  }
  EXPECT_EQ(STATE_RestoreFlag, 1);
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
}

TEST_F(PanelState, FileHoldsTheFlagThenTheBlocksInOrderThenTheirLengths) {
  STATE_RestoreFlag = 1;
  ASSERT_EQ(STATE_Save(u"LAYOUT.dat"), 1);

  std::string expectedBody(1, '\x01');
  std::string lengths;
  for (const std::string& block : BlockBytes()) {
    expectedBody += block;
    lengths += Le32(static_cast<uint32_t>(block.size()));
  }
  EXPECT_EQ(Read("LAYOUT.dat"), expectedBody + lengths + Le32(1) + "VKPS");
  // The framework's own blocks as the file keeps them: TRP texts raw, then its flag.
  EXPECT_NE(expectedBody.find(std::string("FLX 65\0\0TOGA", 12)), std::string::npos);
}

TEST_F(PanelState, RestoreFlagZeroAtStartReadsOnlyTheFlag) {
  STATE_RestoreFlag = 0;
  ASSERT_EQ(STATE_Save(nullptr), 1);
  ScrambleBlocks();
  ELEC_UpdateBuses();  // the load's refresh recomputes the bus words of what it finds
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

TEST_F(PanelState, TruncatedOrForeignFileIsRefusedAndNothingChanges) {
  STATE_RestoreFlag = 1;
  ASSERT_EQ(STATE_Save(nullptr), 1);
  const std::string good = Read("PANEL.dat");
  const std::string legacyDump = good.substr(0, good.size() - 132);  // flag and blocks only
  std::string wrongVersion = good;
  wrongVersion[good.size() - 8] = '\x02';
  std::string bodyGrown = good;
  bodyGrown.insert(1, 1, '\0');
  std::string trpFlagGrown = MakeStateFile(1, {{20, std::string(32, 'A')}, {21, Le32(1) + Le32(2)}, {23, Le32(3)}});

  struct Case {
    const char* what;
    std::string bytes;
    const char* log;
  };
  const Case kCases[] = {
      {"empty", "", "too short"},
      {"flag only", good.substr(0, 1), "too short"},
      {"cut one byte short", good.substr(0, good.size() - 1), "not a saved panel state"},
      {"cut in half", good.substr(0, good.size() / 2), "refused"},
      {"raw dump without its frame", legacyDump, "refused"},
      {"text file", std::string(200, 'x') + "\r\n", "not a saved panel state"},
      {"same size, foreign bytes", std::string(good.size(), '\xab'), "not a saved panel state"},
      {"other frame version", wrongVersion, "frame version 2"},
      {"lengths do not add up", bodyGrown, "add up to"},
      {"block longer than its module writes", trpFlagGrown, "block 21 (TRP flag) holds 8 bytes"},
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
    EXPECT_TRUE(Logged("Meridane\\Varkel\\PANEL.dat refused: ", mark));
    EXPECT_TRUE(Logged(c.log, mark));
  }
}

TEST_F(PanelState, FileWithoutABlockLeavesThatModuleAsItIs) {
  // A file written before a module kept a block: the block is empty in the file, the module
  // keeps its state and the blocks after it are still found.
  Write("OLD.dat", MakeStateFile(1, {{21, Le32(7)}, {23, Le32(0xCAFE)}}));
  const auto texts = TRP_Texts;

  EXPECT_EQ(STATE_Load(u"OLD.dat", true), 1);

  EXPECT_EQ(TRP_Texts, texts);
  EXPECT_EQ(TRP_TextsShown, 7);
  EXPECT_EQ(STATE_ReservedWord, 0xCAFE);
  EXPECT_TRUE(Logged("block 20 (TRP texts) skipped"));
}

TEST_F(PanelState, BlockOfAModuleThisBuildDoesNotKeepIsSkipped) {
  // A file from a build that kept a BLEED and a VOR block: both are stepped over and the
  // framework's blocks around them are read from the right places.
  Write("NEWER.dat", MakeStateFile(1, {{3, std::string(5, 'B')},
                                       {20, std::string(32, 'T')},
                                       {21, Le32(9)},
                                       {22, std::string(11, 'V')},
                                       {23, Le32(0xBEEF)}}));

  EXPECT_EQ(STATE_Load(u"NEWER.dat", true), 1);

  for (const auto& field : TRP_Texts) EXPECT_EQ(std::string(field.data(), 4), "TTTT");
  EXPECT_EQ(TRP_TextsShown, 9);
  EXPECT_EQ(STATE_ReservedWord, 0xBEEF);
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

  EXPECT_TRUE(Logged("Meridane\\Varkel\\PANEL.dat could not be written"));
  EXPECT_TRUE(fs::is_directory(Folder() / "PANEL.dat"));
  for (const auto& entry : fs::directory_iterator(Folder())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

}  // namespace
