// The log file: line format, the 128-byte line of LOG_Write, and a closed log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/log.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"

namespace {

// Gives each test an empty host folder of its own and a clock that stands still, so whole log
// files can be compared byte for byte.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    root_ = std::filesystem::temp_directory_path() / ("skarn-log-" + std::to_string(::getpid()));
    // The folder has to exist beforehand: LOG_Open does not create it and fails without it.
    std::filesystem::create_directories(root_ / "Meridane" / "Varkel");
    os::SetHostRoot(root_);
    // Each line therefore starts with the same 26 characters, "[Mon Dec  7 09:05:03.042]:". The
    // day is padded with a blank and the milliseconds with a zero.
    os::SetLocalTimeSource([] {
      os::LocalTime time;
      time.year = 2026;
      time.month = 12;
      time.day = 7;
      time.weekday = 1;
      time.hour = 9;
      time.minute = 5;
      time.second = 3;
      time.millisecond = 42;
      return time;
    });
  }
  void TearDown() override {
    LOG_Close();
    os::SetLocalTimeSource(nullptr);
    std::filesystem::remove_all(root_);
  }
  // Call it after LOG_Close, which adds the closing "<<<" and the empty lines. Binary mode keeps
  // the line ends as they are in the file.
  std::string Contents() const {
    std::ifstream in(root_ / "Meridane" / "Varkel" / "VEK_Skarn.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path root_;
};

}  // namespace

TEST_F(LogTest, LinesCarryTimeWithMilliseconds) {
  ASSERT_TRUE(LOG_Open());
  LOG_Write("MASTER install...");
  LOG_Write("");
  LOG_Printf("Sound Load %d failed", 17);
  LOG_Close();
  EXPECT_EQ(Contents(),
            ">>>\n"
            "[Mon Dec  7 09:05:03.042]:MASTER install...\n"
            "[Mon Dec  7 09:05:03.042]:\n"
            "[Mon Dec  7 09:05:03.042]:Sound Load 17 failed\n"
            "<<<\n\n\n");
}

TEST_F(LogTest, ClosedLogWritesNothing) {
  EXPECT_EQ(LOG_Write("before"), 0);
  LOG_Printf("before %d", 1);
  // Writing to a log that was never opened does not create the file either.
  EXPECT_FALSE(std::filesystem::exists(root_ / "Meridane" / "Varkel" / "VEK_Skarn.log"));

  ASSERT_TRUE(LOG_Open());
  EXPECT_EQ(LOG_Write("open"), 1);
  LOG_Close();
  EXPECT_EQ(LOG_Write("after"), 0);
  LOG_Printf("after %d", 2);
  EXPECT_EQ(Contents(), ">>>\n[Mon Dec  7 09:05:03.042]:open\n<<<\n\n\n");
}

TEST_F(LogTest, OpeningReplacesTheOldLog) {
  ASSERT_TRUE(LOG_Open());
  LOG_Write("first run");
  LOG_Close();
  ASSERT_TRUE(LOG_Open());
  LOG_Close();
  EXPECT_EQ(Contents(), ">>>\n<<<\n\n\n");
}

TEST_F(LogTest, PrintfLinesHaveNoLengthLimitAndTakeWideTexts) {
  ASSERT_TRUE(LOG_Open());
  std::string longText(300, 'x');
  // 2.25 is exact in binary and lies halfway, so it rounds to the even digit, 2.2, padded to five
  // places. The 300 characters are well beyond the 128 bytes of a LOG_Write line.
  LOG_Printf("%s|%5.1f|%S|%04X", longText.c_str(), 2.25, u"DIR TO \u00B0", 0xBEEFu);
  LOG_Close();
  EXPECT_EQ(Contents(), ">>>\n[Mon Dec  7 09:05:03.042]:" + longText + "|  2.2|DIR TO \u00B0|BEEF\n<<<\n\n\n");
}

// A wide text is written as valid UTF-8 whatever it holds: a pair of surrogates is one
// character, a lone surrogate becomes U+FFFD.
TEST_F(LogTest, WideTextsBecomeValidUtf8) {
  ASSERT_TRUE(LOG_Open());
  // The pair stands for U+1F600: 0x10000 + (0x3D << 10) + 0x200, which is F0 9F 98 80 in UTF-8.
  const char16_t paired[] = {u'A', 0xD83D, 0xDE00, u'B', 0};
  // A high surrogate without its low half, then a low one on its own. The B between them must
  // survive and not be swallowed as the second half.
  const char16_t lone[] = {u'A', 0xD800, u'B', 0xDC00, 0};
  LOG_Printf("%S|%S|%S", paired, lone, static_cast<const char16_t*>(nullptr));
  LOG_Close();
  // The literals are split before each B because a hex escape takes in all hex digits that follow,
  // and B is one.
  EXPECT_EQ(Contents(), ">>>\n[Mon Dec  7 09:05:03.042]:A\xF0\x9F\x98\x80" "B|A\xEF\xBF\xBD" "B\xEF\xBF\xBD|(null)\n"
                        "<<<\n\n\n");
}

// A LOG_Write line is built in 128 bytes: a longer text is cut so that prefix, text and line
// end fit, and the next line starts on its own line.
TEST_F(LogTest, WriteCutsTextAtTheLineBuffer) {
  ASSERT_TRUE(LOG_Open());
  std::string longText(200, 'y');
  LOG_Write(longText.c_str());
  LOG_Write("next");
  LOG_Close();
  // This leaves 100 characters of text. With the prefix of 26 and the line end they fill 127 of
  // the 128 bytes.
  std::string expectedText(128 - 1 - 26 - 1, 'y');
  EXPECT_EQ(Contents(), ">>>\n[Mon Dec  7 09:05:03.042]:" + expectedText + "\n[Mon Dec  7 09:05:03.042]:next\n<<<\n\n\n");
}

TEST_F(LogTest, UnopenableLogStaysClosed) {
  std::filesystem::remove_all(root_ / "Meridane");
  EXPECT_FALSE(LOG_Open());
  EXPECT_FALSE(LOG_IsOpen());
  EXPECT_EQ(LOG_Write("nothing"), 0);
}
