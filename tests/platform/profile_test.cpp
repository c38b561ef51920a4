// INI profile services: the reading rules over a table of tricky lines, and writes that change
// exactly one place of the file and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include "process_id.h"
#include "platform/os/paths.h"
#include "platform/os/profile.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, named after the process and the test, so that test programs
// running side by side do not touch each other's files.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder = fs::temp_directory_path() /
              ("profile_test_" + std::to_string(TestProcessId()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run that ended before TearDown may have left under the same process
    // number and test name.
    fs::remove_all(mFolder);
    fs::create_directories(mFolder);
    // Only the name is set here. The file exists once a test calls Write, and the test for
    // creating a missing file relies on that.
    mFile = mFolder / "test.ini";
  }
  void TearDown() override { fs::remove_all(mFolder); }

  void Write(const std::string& text) {
    // Binary mode keeps \r\n and \n exactly as given on every platform, which the byte-for-byte
    // comparisons need. Opening also empties the file, so a test may call Write repeatedly.
    std::ofstream out(mFile, std::ios::binary);
    out << text;
  }
  std::string Read() {
    std::string text;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // The cap is 1 MiB, far above what these tests write.
    EXPECT_EQ(os::ReadWholeFile(mFile, text, 1u << 20), os::ReadStatus::Ok);
    return text;
  }

  fs::path mFolder;
  fs::path mFile;
};

TEST_F(ProfileTest, ReadsValuesByTheWindowsRules) {
  Write(
      "Orphan=before any section\r\n"
      "[Unit]\r\n"
      "Active=kg\r\n"
      "[ Spaced ]\r\n"
      "   Key   =   padded value   \r\n"
      "Quoted=\"in quotes\"\r\n"
      "Single='single'\r\n"
      "Mixed=\"mixed'\r\n"
      "Lone=\"\r\n"
      "EmptyQuotes=\"\"\r\n"
      "Empty=\r\n"
      "Blank=    \r\n"
      "; Commented=1\r\n"
      "   ;Indented=1\r\n"
      "NoEquals\r\n"
      "Equals=a=b\r\n"
      "Inline=1 ; not a comment\r\n"
      "Twice=first\r\n"
      "twice=second\r\n"
      "[Dup]\n"
      "Key=from the first\n"
      "[OTHER]\n"
      "[dup]\n"
      "Key=from the second\n"
      "Only=only in the second\n");

  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  const Case kCases[] = {
      {"unit", "ACTIVE", "kg"},             // names without case
      {"Spaced", "Key", "padded value"},    // blanks around names and values trimmed
      {"spaced", "Quoted", "in quotes"},    // one pair of quotes dropped
      {"Spaced", "Single", "single"},
      {"Spaced", "Mixed", "\"mixed'"},      // unmatched quotes kept
      {"Spaced", "Lone", "\""},
      {"Spaced", "EmptyQuotes", "<none>"},  // empty after unquoting: missing
      {"Spaced", "Empty", "<none>"},        // an empty value counts as missing
      {"Spaced", "Blank", "<none>"},
      {"Spaced", "Commented", "<none>"},    // comment lines are not keys
      {"Spaced", "Indented", "<none>"},
      {"Spaced", "NoEquals", "<none>"},
      {"Spaced", "Equals", "a=b"},          // split at the first '='
      {"Spaced", "Inline", "1 ; not a comment"},
      {"Spaced", "TWICE", "first"},         // the first key wins
      {"Dup", "Key", "from the first"},     // the first section wins ...
      {"Dup", "Only", "<none>"},            // ... and the repeat is never read
      {"Other", "Key", "<none>"},
      {"Missing", "Active", "<none>"},
      {"Unit", "Orphan", "<none>"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(os::ProfileGetString(mFile, c.section, c.key, "<none>"), c.expected);
  }
}

TEST_F(ProfileTest, ReadsAtMost254CharactersAndNothingFromAMissingFile) {
  // 300 characters are written and the first 254 come back: a long value is cut, not refused.
  Write("[S]\nLong=" + std::string(300, 'x') + "\n");
  EXPECT_EQ(os::ProfileGetString(mFile, "S", "Long", ""), std::string(254, 'x'));
  EXPECT_EQ(os::ProfileGetString(mFolder / "none.ini", "S", "Long", "fb"), "fb");
  EXPECT_TRUE(os::ProfileSectionNames(mFolder / "none.ini").empty());
}

TEST_F(ProfileTest, ReadsWholeNumbersByTheirLeadingDigits) {
  Write("[N]\nPlain=42\nSigned=-7\nPlus=+3\nTail=12abc\nText=abc\nPadded=   9   \nHuge=99999999999\n");
  struct Case {
    const char* key;
    int expected;
  };
  // The fallback of -55 tells a missing key from a value without leading digits, which reads as 0.
  // "12abc" stops at the first letter and gives 12, and 99999999999 is held at the largest 32-bit
  // int.
  const Case kCases[] = {{"Plain", 42}, {"Signed", -7}, {"Plus", 3},       {"Tail", 12},
                         {"Text", 0},   {"Padded", 9},  {"Missing", -55}, {"Huge", 2147483647}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(os::ProfileGetInt(mFile, "N", c.key, -55), c.expected);
  }
}

TEST_F(ProfileTest, ListsSectionsAndPairsOnceEachInFileOrder) {
  Write("[B]\nx=1\nX=2\ny=\"q\"\nz=\n[a]\n[b]\nw=3\n");
  // [b] repeats [B] when case is ignored, so it is not listed again and its w=3 does not appear
  // among the pairs below.
  EXPECT_EQ(os::ProfileSectionNames(mFile), (std::vector<std::string>{"B", "a"}));
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // X=2 is dropped as a repeat of x. An empty value is listed here as "", although
  // ProfileGetString treats such a key as missing.
  EXPECT_EQ(os::ProfileSection(mFile, "b"), (Pairs{{"x", "1"}, {"y", "q"}, {"z", ""}}));
}

TEST_F(ProfileTest, WriteReplacesExactlyTheOneValueLine) {
  // Three sections hold a SliderWind, and both line endings occur. Only the one in the first
  // [Zarn] may change.
  const std::string before =
      "; settings\r\n"
      "[Vesk]\r\n"
      "Path = \\aircraft\\a.cfg ; kept as it is\r\n"
      "SliderWind=3\r\n"
      "\r\n"
      "[Zarn]\r\n"
      "  sliderwind =  \"5\"   \r\n"
      "SliderTaxi=2\n"
      "[zarn]\r\n"
      "SliderWind=9\r\n";
  Write(before);
  ASSERT_TRUE(os::ProfileWriteString(mFile, "ZARN", "SliderWind", "-8"));
  std::string expected = before;
  // The 22 characters are the whole old line without its \r\n, from the two leading blanks to the
  // three trailing ones. The new line takes the caller's spelling of the key and drops the blanks
  // and quotes, while the line ending stays.
  expected.replace(expected.find("  sliderwind =  \"5\"   "), 22, "SliderWind=-8");
  EXPECT_EQ(Read(), expected);
  EXPECT_EQ(os::ProfileGetString(mFile, "Zarn", "SliderWind", ""), "-8");
}

TEST_F(ProfileTest, WriteAddsAMissingKeyAfterTheLastKeyOfItsSection) {
  // [Unit] already has an Active key, which must not be mistaken for the missing one. The new line
  // goes directly behind Type0, before the blank line and the comment, and ends in \n like the
  // rest of the file.
  Write("[Planetype]\nType0=Vesk\n\n; names\n[Unit]\nActive=kg\n");
  ASSERT_TRUE(os::ProfileWriteString(mFile, "planetype", "Active", "Type2"));
  EXPECT_EQ(Read(), "[Planetype]\nType0=Vesk\nActive=Type2\n\n; names\n[Unit]\nActive=kg\n");
}

// The section's last key is the file's last line, which has no line feed: the new key gets a
// line of its own. A last line ending in a lone carriage return (found by the INI target) once
// took the new key into itself, so the write succeeded and the value read back as missing.
TEST_F(ProfileTest, WriteAddsAMissingKeyBehindALastLineWithoutLineFeed) {
  struct Case {
    const char* before;
    const char* after;
  };
  // The added line ending follows the one the file already uses. In the second row the lone \r
  // stays and \r\n is put behind it, giving \r\r\n; in the third a \n is enough, so the old \r and
  // the new \n together read as \r\n.
  const Case cases[] = {
      {"[Unit]\r\nActive=kg", "[Unit]\r\nActive=kg\r\nWeight=lb\r\n"},
      {"[Unit]\r\nActive=kg\r", "[Unit]\r\nActive=kg\r\r\nWeight=lb\r\n"},
      {"[Unit]\nActive=kg\r", "[Unit]\nActive=kg\r\nWeight=lb\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Write(c.before);
    ASSERT_TRUE(os::ProfileWriteString(mFile, "Unit", "Weight", "lb"));
    EXPECT_EQ(Read(), c.after);
    EXPECT_EQ(os::ProfileGetString(mFile, "Unit", "Weight", ""), "lb");
    // The old value must still read as "kg", without the carriage returns that now stand before
    // its line feed.
    EXPECT_EQ(os::ProfileGetString(mFile, "Unit", "Active", ""), "kg");
  }
}

TEST_F(ProfileTest, WriteAddsAMissingSectionAtTheEndAndKeepsEveryOtherLine) {
  Write("[Unit]\r\nActive=kg");   // no line ending at the end
  ASSERT_TRUE(os::ProfileWriteString(mFile, "Planetype", "Active", "Type1"));
  // The unfinished last line is first closed with \r\n, as otherwise the section header would
  // become part of Active's value.
  EXPECT_EQ(Read(), "[Unit]\r\nActive=kg\r\n[Planetype]\r\nActive=Type1\r\n");
}

TEST_F(ProfileTest, WriteCreatesAMissingFileAndLeavesNoTemporaryFile) {
  ASSERT_TRUE(os::ProfileWriteString(mFile, "Language", "Active", "English"));
  // With no existing line endings to follow, a new file gets \r\n.
  EXPECT_EQ(Read(), "[Language]\r\nActive=English\r\n");
  int files = 0;
  // Each regular file adds 1, so a temporary file left beside test.ini would make the count 2.
  for (const auto& entry : fs::directory_iterator(mFolder)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(ProfileTest, WriteRefusesTextThatWouldAddLinesOfItsOwn) {
  const std::string before = "[Unit]\nActive=kg\n";
  Write(before);
  // Each refused text would read back as something else: a line break starts new lines, a ']' ends
  // the section name early, and "A=B" would be split at its first '=' into key A with value
  // "B=kg". An empty key names nothing.
  EXPECT_FALSE(os::ProfileWriteString(mFile, "Unit", "Active", "kg\n[Evil]\nKey=1"));
  EXPECT_FALSE(os::ProfileWriteString(mFile, "Unit", "Act\rive", "kg"));
  EXPECT_FALSE(os::ProfileWriteString(mFile, "Unit]x", "Active", "kg"));
  EXPECT_FALSE(os::ProfileWriteString(mFile, "Unit", "A=B", "kg"));
  EXPECT_FALSE(os::ProfileWriteString(mFile, "Unit", "", "kg"));
  // A refused write leaves the file's bytes exactly as they were.
  EXPECT_EQ(Read(), before);
}

TEST_F(ProfileTest, WriteIntoAFolderThatDoesNotExistFails) {
  // Only the file itself is created when missing, not the folder it should stand in; the caller
  // learns of it through the false result.
  EXPECT_FALSE(os::ProfileWriteString(mFolder / "no" / "such.ini", "S", "K", "V"));
}

}  // namespace
