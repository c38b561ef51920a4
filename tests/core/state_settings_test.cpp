// The nine settings files: read at every load (present, missing, short), written by the pages
// and the calibration window.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/calibration.h"
#include "core/log.h"
#include "core/state.h"
#include "host/bench.h"

namespace {

// Packs each word as four bytes, lowest first, whatever the byte order of the host. The cast to
// unsigned keeps the shifts well defined for negative values: -70000 becomes 0xFFFEEE90 and is
// stored as 90 EE FE FF.
std::string Le32(const std::vector<int32_t>& words) {
  std::string bytes;
  for (int32_t word : words) {
    auto u = static_cast<uint32_t>(word);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  }
  return bytes;
}

// A fresh host folder with the log open; the module's words start at their start values.
class SettingsFiles : public ::testing::Test {
 protected:
  // A fatal assertion here makes gtest skip the test body, so no test runs its log checks without
  // an open log. TearDown still runs, and it runs before bench_ is destroyed.
  void SetUp() override { ASSERT_TRUE(LOG_Open()); }
  void TearDown() override { LOG_Close(); }

  void Write(const std::string& name, const std::string& bytes) {
    bench_.writeHostFile("Meridane\\Varkel\\" + name, bytes);
  }
  // Binary mode keeps the bytes exactly as they are on disk. A file that cannot be opened gives an
  // empty string, the same as an empty file.
  std::string Read(const std::string& name) const {
    std::ifstream in(bench_.root() / "Meridane" / "Varkel" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Looks for the text as a case-sensitive part of any line logged so far in this test, not just
  // since the last load. A test that loads several times has to allow for older lines.
  bool Logged(const std::string& text) const {
    auto lines = bench_.logLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }

  simhost::Bench bench_;
};

// The word files with the words they fill, in file order, the values they hold when the file
// is missing at start, and values within their range that differ from those (and from
// themselves with the bytes reversed, so that a byte-order slip shows).
struct WordFile {
  // The name also begins the log messages the tests look for, so its case must match exactly.
  const char* name;
  SettingsValFile id;
  // Pointers to the live globals, so Values() shows what they hold at the moment of the call. The
  // missing and stored lists pair with this one by index and need the same length.
  std::vector<int32_t*> words;
  std::vector<int32_t> missing;
  std::vector<int32_t> stored;
};

// Covers the files made of 32-bit words; FO_sound.val holds text, so the tests handle it
// separately. The stored values must also lie within each setting's range, or the load would
// refuse them: 3402 is a valid align time, but with its bytes reversed it would be 0x4A0D0000.
std::vector<WordFile> WordFiles() {
  return {
      {"thrust.val", SETTINGS_THRUST, {&CAL_ThrustCalib}, {1}, {-70000}},
      {"brake.val", SETTINGS_BRAKE, {&CAL_BrakeCalibLeft, &CAL_BrakeCalibRight}, {1, 1}, {74565, 16384}},
      {"sound.val", SETTINGS_SOUND, {&SET_SoundMode}, {-1800}, {-2800}},
      {"ControlSelect.val",
       SETTINGS_CONTROL_SELECT,
       {&SET_ControlSelect[0], &SET_ControlSelect[1], &SET_ControlSelect[2]},
       {0, 0, 0},
       {1, 1, 1}},
      {"irs.val", SETTINGS_IRS, {&SET_IrsAlignTime}, {180}, {3402}},
      {"abs.val", SETTINGS_ABS, {&SET_AbsSetting}, {0}, {1}},
      {"Baro.val", SETTINGS_BARO, {&SET_BaroUnitInHg}, {0}, {1}},
      {"Weights.val", SETTINGS_WEIGHTS, {&SET_WeightUnitLbs}, {0}, {1}},
  };
}

std::vector<int32_t> Values(const WordFile& file) {
  std::vector<int32_t> values;
  for (int32_t* word : file.words) values.push_back(*word);
  return values;
}

// Each stored value differs from the start value, so a match can only come from the file. The two
// log checks also rule out that a file was reported as missing or that one of its words was
// refused.
TEST_F(SettingsFiles, EveryPresentFileFillsItsWordsLittleEndian) {
  for (const WordFile& file : WordFiles()) Write(file.name, Le32(file.stored));
  Write("FO_sound.val", ".JOHN");

  SET_ReadAll();

  for (const WordFile& file : WordFiles()) {
    SCOPED_TRACE(file.name);
    EXPECT_EQ(Values(file), file.stored);
    EXPECT_FALSE(Logged(std::string(file.name) + " not preset"));
    EXPECT_FALSE(Logged(std::string(file.name) + ": saved"));
  }
  EXPECT_STREQ(SET_FoSound.data(), ".JOHN");
  EXPECT_EQ(CAL_FilesFound, 2);
}

// The words still hold their start values here, so this test cannot tell a reset from a word left
// alone. The next test separates the two by changing the words before the load.
TEST_F(SettingsFiles, EveryMissingFileIsLoggedAndLeavesItsDefault) {
  SET_ReadAll();

  for (const WordFile& file : WordFiles()) {
    SCOPED_TRACE(file.name);
    EXPECT_EQ(Values(file), file.missing);
    EXPECT_TRUE(Logged(std::string(file.name) + " not preset, back to init"));
  }
  EXPECT_STREQ(SET_FoSound.data(), "");
  EXPECT_TRUE(Logged("FO_sound.val not preset, back to init"));
  EXPECT_EQ(CAL_FilesFound, 0);
}

TEST_F(SettingsFiles, MissingCalibrationAndVoiceFilesResetWhatALaterLoadFinds) {
  // A load from the CDU reads the settings again: the calibration references and the voice
  // text go back to their defaults, the other words keep what they hold.
  CAL_ThrustCalib = 500;
  CAL_BrakeCalibLeft = 600;
  CAL_BrakeCalibRight = 700;
  std::strcpy(SET_FoSound.data(), ".OLD");
  SET_SoundMode = -2800;

  SET_ReadAll();

  EXPECT_EQ(CAL_ThrustCalib, 1);
  EXPECT_EQ(CAL_BrakeCalibLeft, 1);
  EXPECT_EQ(CAL_BrakeCalibRight, 1);
  EXPECT_STREQ(SET_FoSound.data(), "");
  // Had sound.val been reset like the calibration files, this would be -1800 again.
  EXPECT_EQ(SET_SoundMode, -2800);
}

TEST_F(SettingsFiles, CalibrationFilesFoundCountsTheBrakeFileFirst) {
  struct Case {
    bool thrust, brake;
    int32_t filesFound, thrustCalib, brakeLeft, brakeRight;
  };
  const Case kCases[] = {
      {true, true, 2, 301, 401, 402},
      {false, true, 1, 1, 401, 402},
      {true, false, 0, 301, 1, 1},
      {false, false, 0, 1, 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "thrust " << c.thrust << " brake " << c.brake);
    // All cases share one folder, so files from the case before must go first; remove() does no
    // harm when there is none. The words are not reset here, so a case without a file also shows
    // that the load puts 1 back over the 301 or 401 and 402 of an earlier case.
    std::filesystem::remove(bench_.root() / "Meridane" / "Varkel" / "thrust.val");
    std::filesystem::remove(bench_.root() / "Meridane" / "Varkel" / "brake.val");
    if (c.thrust) Write("thrust.val", Le32({301}));
    if (c.brake) Write("brake.val", Le32({401, 402}));

    SET_ReadAll();

    EXPECT_EQ(CAL_FilesFound, c.filesFound);
    EXPECT_EQ(CAL_ThrustCalib, c.thrustCalib);
    EXPECT_EQ(CAL_BrakeCalibLeft, c.brakeLeft);
    EXPECT_EQ(CAL_BrakeCalibRight, c.brakeRight);
  }
}

// A short file is neither missing nor refused: its whole words are taken, and words it does not
// fully cover keep what they held, not their defaults. The start values 55 and 77 differ from the
// default 1 to show this.
TEST_F(SettingsFiles, ShortFileFillsTheWholeWordsItHoldsAndKeepsTheRest) {
  CAL_ThrustCalib = 55;
  CAL_BrakeCalibRight = 77;
  SET_ControlSelect = {0, 0, 1};
  Write("thrust.val", std::string("\x10\x27", 2));            // half a word
  Write("brake.val", Le32({3}));                              // left only
  // The explicit length is needed because the text contains a zero byte. The two extra bytes would
  // make the second word 1 if a partial word were used; it stays 0, and the third keeps its 1.
  Write("ControlSelect.val", Le32({1}) + std::string("\x01\x00", 2));  // one and a half words

  SET_ReadAll();

  EXPECT_EQ(CAL_ThrustCalib, 55);
  EXPECT_EQ(CAL_BrakeCalibLeft, 3);
  EXPECT_EQ(CAL_BrakeCalibRight, 77);
  EXPECT_EQ(SET_ControlSelect, (std::array<int32_t, 3>{1, 0, 1}));
  EXPECT_EQ(CAL_FilesFound, 2);  // short files are still found
  EXPECT_TRUE(Logged("thrust.val holds 2 bytes of 4"));
  EXPECT_TRUE(Logged("ControlSelect.val holds 6 bytes of 12"));
}

// Because the words in the file are valid, taking the part that fits would show up as the stored
// values. For thrust.val that is 5 bytes against a limit of 4, for FO_sound.val 25 against 24.
TEST_F(SettingsFiles, FileLargerThanItsWordsIsRefusedUnreadAndDefaulted) {
  // Each file holds good values and one byte more than its words (or 24 bytes of text): none
  // of it is taken, and the file counts as missing.
  for (const WordFile& file : WordFiles()) Write(file.name, Le32(file.stored) + "\n");
  Write("FO_sound.val", "." + std::string(24, 'J'));
  std::strcpy(SET_FoSound.data(), ".OLD");

  SET_ReadAll();

  for (const WordFile& file : WordFiles()) {
    SCOPED_TRACE(file.name);
    EXPECT_EQ(Values(file), file.missing);
    // Four bytes a word, so ControlSelect.val with its three words is reported with a limit of 12.
    const std::string limit = std::to_string(file.words.size() * 4);
    EXPECT_TRUE(Logged(std::string(file.name) + " refused: larger than its " + limit + " bytes, back to init"));
  }
  EXPECT_STREQ(SET_FoSound.data(), "");
  EXPECT_TRUE(Logged("FO_sound.val refused: larger than its 24 bytes, back to init"));
  EXPECT_EQ(CAL_FilesFound, 0);
}

TEST_F(SettingsFiles, HugeFileIsRefusedBeforeAnyOfItIsRead) {
  // A 64 MiB "irs.val" and a 1 GiB "brake.val" (sparse: they take no room on disk), each
  // starting with a good value.
  const std::filesystem::path folder = bench_.root() / "Meridane" / "Varkel";
  Write("irs.val", Le32({3402}));
  // Growing the file leaves the good first word in place and fills the rest with zeros, so reading
  // only the first four bytes would give 3402 instead of 180.
  std::filesystem::resize_file(folder / "irs.val", 64u << 20);
  Write("brake.val", Le32({5, 6}));
  std::filesystem::resize_file(folder / "brake.val", 1ull << 30);
  Write("thrust.val", Le32({9}));

  SET_ReadAll();

  EXPECT_EQ(SET_IrsAlignTime, 180);
  EXPECT_EQ(CAL_BrakeCalibLeft, 1);
  EXPECT_EQ(CAL_BrakeCalibRight, 1);
  EXPECT_EQ(CAL_ThrustCalib, 9);
  // thrust.val is loaded, but the refused brake.val counts as missing, and without it the count
  // stays 0.
  EXPECT_EQ(CAL_FilesFound, 0);
  EXPECT_TRUE(Logged("irs.val refused: larger than its 4 bytes"));
  EXPECT_TRUE(Logged("brake.val refused: larger than its 8 bytes"));
}

// Ranges are checked word by word, so one bad word does not stop its neighbours: brake.val with -3
// and 5 keeps the left word at 1 and takes 5 for the right. Cases on both sides of a limit fix
// where it lies: -10000 is taken as a sound mode and -10001 is not.
TEST_F(SettingsFiles, WordOutsideTheRangeOfItsSettingIsLoggedAndKeepsItsValue) {
  struct Case {
    const char* file;
    std::vector<int32_t> stored;
    std::vector<int32_t*> words;
    std::vector<int32_t> want;  // the words after the read; out-of-range words keep their start value
    const char* log;            // empty: nothing refused
  };
  // The baro value 0x01000000 is a 1 with its bytes reversed; its low byte is 0, so the case also
  // shows that the whole word is checked.
  const Case kCases[] = {
      {"brake.val", {-3, 5}, {&CAL_BrakeCalibLeft, &CAL_BrakeCalibRight}, {1, 5}, "brake.val: saved brake reference -3"},
      {"brake.val", {0, INT32_MAX}, {&CAL_BrakeCalibLeft, &CAL_BrakeCalibRight}, {0, INT32_MAX}, ""},
      {"thrust.val", {INT32_MIN}, {&CAL_ThrustCalib}, {INT32_MIN}, ""},
      {"sound.val", {1}, {&SET_SoundMode}, {-1800}, "sound.val: saved sound mode 1"},
      {"sound.val", {-10001}, {&SET_SoundMode}, {-1800}, "sound.val: saved sound mode -10001"},
      {"sound.val", {-10000}, {&SET_SoundMode}, {-10000}, ""},
      {"sound.val", {0}, {&SET_SoundMode}, {0}, ""},
      {"ControlSelect.val", {1, 2, 1}, {&SET_ControlSelect[0], &SET_ControlSelect[1], &SET_ControlSelect[2]},
       {1, 0, 1}, "ControlSelect.val: saved control source 2"},
      {"irs.val", {179}, {&SET_IrsAlignTime}, {180}, "irs.val: saved IRS align time 179"},
      {"irs.val", {21241}, {&SET_IrsAlignTime}, {180}, "irs.val: saved IRS align time 21241"},
      {"irs.val", {21240}, {&SET_IrsAlignTime}, {21240}, ""},
      {"abs.val", {-1}, {&SET_AbsSetting}, {0}, "abs.val: saved brake mode -1"},
      {"Baro.val", {0x01000000}, {&SET_BaroUnitInHg}, {0}, "Baro.val: saved baro unit 16777216"},
      {"Weights.val", {2}, {&SET_WeightUnitLbs}, {0}, "Weights.val: saved weight unit 2"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.file << " " << c.stored[0]);
    // Every word back at its start value, then only this file in place.
    for (const WordFile& file : WordFiles()) {
      std::filesystem::remove(bench_.root() / "Meridane" / "Varkel" / file.name);
      // A refused word keeps what it held before the load, so values left by an earlier case would
      // spoil the expected ones.
      for (size_t i = 0; i < file.words.size(); ++i) *file.words[i] = file.missing[i];
    }
    Write(c.file, Le32(c.stored));
    // The log grows over all cases and several use the same file, so the search for a refusal must
    // start at the lines this load adds.
    const size_t mark = bench_.logLines().size();

    SET_ReadAll();

    std::vector<int32_t> got;
    for (int32_t* word : c.words) got.push_back(*word);
    EXPECT_EQ(got, c.want);
    const auto lines = bench_.logLines();
    const bool refused = std::any_of(lines.begin() + static_cast<long>(mark), lines.end(), [&](const std::string& line) {
      return line.find(std::string(c.file) + ": saved") != std::string::npos;
    });
    EXPECT_EQ(refused, c.log[0] != '\0');
    if (c.log[0] != '\0') {
      // This searches the whole log, which works because each expected message holds a value that
      // no other case logs for that file.
      EXPECT_TRUE(Logged(c.log));
    }
  }
}

TEST_F(SettingsFiles, VoiceTextOfTwentyFourBytesIsTakenWholeAndNeverKeepsAnOlderTail) {
  Write("FO_sound.val", std::string(24, 'X'));
  SET_ReadAll();
  // Building the string from the pointer stops at the first zero byte, so the match needs a
  // terminator right after the 24th character.
  EXPECT_EQ(std::string(SET_FoSound.data()), std::string(24, 'X'));

  Write("FO_sound.val", ".AB");
  SET_ReadAll();
  // Leftovers of the longer text would show here as X characters after the B.
  EXPECT_STREQ(SET_FoSound.data(), ".AB");

  Write("FO_sound.val", "");
  SET_ReadAll();
  EXPECT_STREQ(SET_FoSound.data(), "");
}

TEST_F(SettingsFiles, WritersStoreTheWordsRawAndReadBackTheSame) {
  CAL_ThrustCalib = -4;
  CAL_BrakeCalibLeft = 0;
  CAL_BrakeCalibRight = 251;
  SET_SoundMode = -2800;
  SET_ControlSelect = {1, 0, 1};
  SET_IrsAlignTime = 3402;
  SET_AbsSetting = 1;
  SET_BaroUnitInHg = 1;
  SET_WeightUnitLbs = 1;
  std::strcpy(SET_FoSound.data(), ".MARIA");
  // Runs through every file id from 0 up to the count, the voice text included, so a new id is
  // covered without a change here. A return of 1 means the file was written.
  for (int file = 0; file < SETTINGS_FILE_COUNT; ++file) {
    EXPECT_EQ(SET_WriteFile(static_cast<SettingsValFile>(file)), 1) << file;
  }

  EXPECT_EQ(Read("thrust.val"), Le32({-4}));
  EXPECT_EQ(Read("brake.val"), Le32({0, 251}));
  EXPECT_EQ(Read("sound.val"), Le32({-2800}));
  EXPECT_EQ(Read("FO_sound.val"), ".MARIA");  // no terminator
  EXPECT_EQ(Read("ControlSelect.val"), Le32({1, 0, 1}));
  EXPECT_EQ(Read("irs.val"), Le32({3402}));
  EXPECT_EQ(Read("abs.val"), Le32({1}));
  EXPECT_EQ(Read("Baro.val"), Le32({1}));
  EXPECT_EQ(Read("Weights.val"), Le32({1}));

  std::vector<std::vector<int32_t>> written;
  for (const WordFile& file : WordFiles()) written.push_back(Values(file));
  for (const WordFile& file : WordFiles()) {
    // 999 matches none of the values written above, so a word the load fails to fill shows up in
    // the comparison.
    for (int32_t* word : file.words) *word = 999;
  }
  SET_FoSound.fill('\0');
  SET_ReadAll();
  size_t i = 0;
  // The index moves in step with the loop, which relies on WordFiles() giving the same order on
  // every call. EXPECT_EQ evaluates its arguments once, so the increment is safe inside it.
  for (const WordFile& file : WordFiles()) EXPECT_EQ(Values(file), written[i++]) << file.name;
  EXPECT_STREQ(SET_FoSound.data(), ".MARIA");
}

TEST_F(SettingsFiles, WriterThatCannotReplaceTheFileReportsFailure) {
  // A directory with the name of the settings file stands in the way, so the write cannot put a
  // file there.
  std::filesystem::create_directory(bench_.root() / "Meridane" / "Varkel" / "sound.val");

  EXPECT_EQ(SET_WriteFile(SETTINGS_SOUND), 0);
  // Ids just past either end of the valid range must return 0 as well, the same result as a failed
  // write.
  EXPECT_EQ(SET_WriteFile(static_cast<SettingsValFile>(SETTINGS_FILE_COUNT)), 0);
  EXPECT_EQ(SET_WriteFile(static_cast<SettingsValFile>(-1)), 0);

  EXPECT_TRUE(Logged("sound.val could not be written"));
  // A failed write must not leave a temporary file behind in the settings folder.
  for (const auto& entry : std::filesystem::directory_iterator(bench_.root() / "Meridane" / "Varkel")) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

}  // namespace
