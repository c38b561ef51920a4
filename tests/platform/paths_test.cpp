// Host-folder paths, outside names and the two whole-file helpers every loader and saver uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#if !defined(_WIN32)
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <string>
#include <vector>

#include "process_id.h"
#include "platform/os/paths.h"

#if !defined(_WIN32)
// What this test program's fsync calls flushed, in order: the path each file descriptor stood
// for when it was flushed. The program's own fsync stands in front of the C library's, records
// and passes the call on.
std::vector<std::filesystem::path> gFlushedPaths;

extern "C" int fsync(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  std::error_code error;
  gFlushedPaths.push_back(std::filesystem::read_symlink(link, error));
  using Fsync = int (*)(int);
  static const Fsync next = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  return next(fd);
}

#endif

namespace {

#if !defined(_WIN32)
// The id of a process that has ended: a child that exits at once, waited for.
pid_t EndedProcess() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}
#endif

// A fresh host folder of its own for each test.
class HostFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("skarn-paths-" + std::to_string(TestProcessId()) + "-" +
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
  ASSERT_EQ(os::ReadWholeFile(file, bytes, 16), os::ReadStatus::Ok);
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

#if !defined(_WIN32)  // the flush and the process numbers are the POSIX build's own
// A save that returns true has reached the disk: the temporary file's bytes are flushed before
// it is renamed over the file, and the folder's new entry after, so that a power loss after the
// save cannot leave an empty file.
TEST_F(HostFolder, AtomicWriteFlushesTheBytesBeforeTheRenameAndTheFolderAfter) {
  std::filesystem::path file = root_ / "PANEL.dat";
  std::filesystem::path folder = std::filesystem::canonical(root_);
  gFlushedPaths.clear();
  ASSERT_TRUE(os::WriteFileAtomically(file, "saved"));
  std::vector<std::filesystem::path> expected = {folder / ("PANEL.dat.tmp" + std::to_string(::getpid())), folder};
  EXPECT_EQ(gFlushedPaths, expected);
}

// A save killed between writing its temporary file and the rename leaves "<file>.tmp<pid>":
// such a file of a process that has ended (or of this one) is removed, everything else stays.
TEST_F(HostFolder, StaleTemporariesOfEndedWritersAreRemoved) {
  const std::string ended = std::to_string(EndedProcess());
  const std::string self = std::to_string(::getpid());
  const std::string running = std::to_string(::getppid());
  struct Case {
    std::string name;
    bool removed;
  };
  const std::vector<Case> kCases = {
      {"PANEL.dat.tmp" + ended, true},
      {"userwpt.txt.tmp" + self, true},
      {"MY STATE.tmp" + ended, true},
      {"PANEL.dat.tmp" + running, false},  // a save under way in another process
      {"PANEL.dat", false},
      {"notes.tmp", false},
      {"PANEL.dat.tmp12x", false},
      {".tmp" + ended, false},
      {"irs.val.tmp99999999999", false},
  };
  for (const Case& c : kCases) std::ofstream(root_ / c.name) << "bytes";
  std::filesystem::create_directory(root_ / ("Folder.tmp" + ended));
  std::vector<std::string> removed = os::RemoveStaleTemporaries(root_);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::filesystem::exists(root_ / c.name), !c.removed);
    EXPECT_EQ(std::count(removed.begin(), removed.end(), c.name), c.removed ? 1 : 0);
  }
  EXPECT_TRUE(std::filesystem::is_directory(root_ / ("Folder.tmp" + ended)));

  // With a suffix only the temporaries of those files go.
  std::ofstream(root_ / ("KLAX-EGLL.PLN.tmp" + ended)) << "bytes";
  std::ofstream(root_ / ("KLAXEGLL.rte.tmp" + ended)) << "bytes";
  EXPECT_EQ(os::RemoveStaleTemporaries(root_, ".PLN"), std::vector<std::string>{"KLAX-EGLL.PLN.tmp" + ended});
  EXPECT_TRUE(std::filesystem::exists(root_ / ("KLAXEGLL.rte.tmp" + ended)));
  EXPECT_TRUE(os::RemoveStaleTemporaries(root_ / "missing").empty());
}
#endif

// Only a plain file is read, never waited on, and never one larger than its reader's cap: a
// folder, a pipe with no writer or an oversized file in a file's place leaves the bytes as they
// were and says why.
TEST_F(HostFolder, WholeFileReadRefusesWhatIsNotAPlainFileOrTooLarge) {
  std::filesystem::create_directory(root_ / "brake.val");
#if !defined(_WIN32)  // Windows puts no pipes in folders
  ASSERT_EQ(::mkfifo((root_ / "airports.txt").c_str(), 0600), 0);
#endif
  std::ofstream(root_ / "empty.val").close();
  std::ofstream(root_ / "irs.val") << "12345678";
  struct Case {
    const char* name;
    size_t cap;
    os::ReadStatus status;
    const char* bytes;
  };
  const Case kCases[] = {
      {"missing.val", 64, os::ReadStatus::Missing, "untouched"},
      {"brake.val", 64, os::ReadStatus::NotPlainFile, "untouched"},
#if !defined(_WIN32)
      {"airports.txt", 64, os::ReadStatus::NotPlainFile, "untouched"},
#endif
      {"irs.val", 7, os::ReadStatus::TooLarge, "untouched"},
      {"irs.val", 8, os::ReadStatus::Ok, "12345678"},
      {"empty.val", 0, os::ReadStatus::Ok, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " cap " + std::to_string(c.cap));
    std::string bytes = "untouched";
    EXPECT_EQ(os::ReadWholeFile(root_ / c.name, bytes, c.cap), c.status);
    EXPECT_EQ(bytes, c.bytes);
    // A mapping makes the same checks.
    os::FileImage image(std::string("untouched"));
    EXPECT_EQ(os::MapWholeFile(root_ / c.name, image, c.cap), c.status);
    EXPECT_EQ(image.view(), c.bytes);
  }
  std::string bytes;
  EXPECT_EQ(os::ReadWholeFile({}, bytes, 64), os::ReadStatus::Missing);
  os::FileImage image;
  EXPECT_EQ(os::MapWholeFile({}, image, 64), os::ReadStatus::Missing);
  EXPECT_STREQ(os::ReadStatusText(os::ReadStatus::NotPlainFile), "not a plain file");
}

// A mapped file keeps the bytes it was mapped with when the file is replaced or removed, moves
// with its holder and lets go of the file when cleared.
TEST_F(HostFolder, MappedFileKeepsItsBytesWhenTheFileIsReplaced) {
  const std::filesystem::path path = root_ / "cells.dat";
  std::string large(3 * 4096 + 5, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + 1);
  std::ofstream(path, std::ios::binary).write(large.data(), static_cast<std::streamsize>(large.size()));
  os::FileImage image;
  ASSERT_EQ(os::MapWholeFile(path, image, large.size()), os::ReadStatus::Ok);
#if defined(_WIN32)
  // Windows writes over no mapped file: the save is refused and the old file stays.
  EXPECT_FALSE(os::WriteFileAtomically(path, "replaced"));
  EXPECT_EQ(std::filesystem::file_size(path), large.size());
#else
  ASSERT_TRUE(os::WriteFileAtomically(path, "replaced"));
#endif
  EXPECT_EQ(image.view(), large);
  os::FileImage moved = std::move(image);
  EXPECT_TRUE(image.empty());
#if !defined(_WIN32)  // Windows removes no mapped file either
  std::filesystem::remove(path);
#endif
  EXPECT_EQ(moved.view(), large);
  os::FileImage owned(std::string("held"));
  moved = std::move(owned);
  EXPECT_EQ(moved.view(), "held");
  moved.clear();
  EXPECT_TRUE(moved.empty());
}

}  // namespace
