// Host-folder paths, outside names and the two whole-file helpers every loader and saver uses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/paths.h"

namespace {

// A fresh host folder of its own for each test.
class HostFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("skarn-paths-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    os::SetHostRoot(root_);
  }
  void TearDown() override {
    os::SetHostRoot(".");
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_;
};

TEST_F(HostFolder, HostPathsStayUnderTheHostFolder) {
  struct Case {
    const char* hostPath;
    const char* expected;  // relative to the host folder; null: refused
  };
  const Case kCases[] = {
      {"Meridane\\Varkel\\thrust.val", "Meridane/Varkel/thrust.val"},
      {"Sound/MRSSP.wav", "Sound/MRSSP.wav"},
      {"Meridane\\.\\Varkel\\\\x", "Meridane/Varkel/x"},
      {"", nullptr},
      {"\\Meridane\\x", nullptr},
      {"/etc/passwd", nullptr},
      {"C:\\Meridane\\x", nullptr},
      {"..\\x", nullptr},
      {"Meridane\\..\\..\\x", nullptr},
      {"Meridane/../x", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.hostPath);
    std::filesystem::path path = os::HostPath(c.hostPath);
    if (c.expected == nullptr) {
      EXPECT_TRUE(path.empty()) << path;
    } else {
      EXPECT_EQ(path, root_ / c.expected);
    }
  }
}

TEST(SafeName, OnlyPlainNamesOfTheirLengthPass) {
  struct Case {
    std::string name;
    size_t maxLength;
    bool safe;
  };
  const Case kCases[] = {
      {"PANEL.dat", 64, true},
      {"My flight (2), leg-1_b+", 64, true},
      {std::string(64, 'a'), 64, true},
      {std::string(65, 'a'), 64, false},
      {"ABCDEFGHI", 8, false},
      {"", 64, false},
      {".", 64, false},
      {"..", 64, false},
      {".hidden", 64, false},
      {" lead", 64, false},
      {"trail ", 64, false},
      {"a/b", 64, false},
      {"a\\b", 64, false},
      {"a:b", 64, false},
      {"a*", 64, false},
      {std::string("a\0b", 3), 64, false},
      {"caf\xC3\xA9", 64, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(os::IsSafeName(c.name, c.maxLength), c.safe);
  }
}

TEST_F(HostFolder, AtomicWriteReplacesTheFileWhole) {
  std::filesystem::path file = root_ / "state.dat";
  ASSERT_TRUE(os::WriteFileAtomically(file, std::string("first\0one", 9)));
  ASSERT_TRUE(os::WriteFileAtomically(file, "2nd"));
  std::string bytes;
  ASSERT_TRUE(os::ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, "2nd");
}

// A save that cannot be made reports failure, keeps what was there and leaves no temporary
// file behind.
TEST_F(HostFolder, FailedAtomicWriteKeepsTheOldAndLeavesNoTemporary) {
  EXPECT_FALSE(os::WriteFileAtomically(root_ / "missing" / "x.val", "abcd"));
  std::filesystem::create_directory(root_ / "taken.val");
  std::ofstream(root_ / "taken.val" / "inside") << "kept";
  EXPECT_FALSE(os::WriteFileAtomically(root_ / "taken.val", "abcd"));
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "taken.val"));
  for (const auto& entry : std::filesystem::directory_iterator(root_)) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

// Only a plain file is read: a folder in a file's place is not an empty file.
TEST_F(HostFolder, WholeFileReadRefusesWhatIsNotAPlainFile) {
  std::string bytes = "untouched";
  EXPECT_FALSE(os::ReadWholeFile(root_ / "missing.val", bytes));
  std::filesystem::create_directory(root_ / "brake.val");
  EXPECT_FALSE(os::ReadWholeFile(root_ / "brake.val", bytes));
  EXPECT_EQ(bytes, "untouched");
  std::ofstream(root_ / "empty.val").close();
  EXPECT_TRUE(os::ReadWholeFile(root_ / "empty.val", bytes));
  EXPECT_EQ(bytes, "");
}

}  // namespace
