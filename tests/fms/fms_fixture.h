// A host folder made in the test's temporary directory, with the navigation data files the
// test writes into it and the module log open on it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/log.h"
#include "fms/navdb.h"
#include "platform/os/paths.h"

class HostFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "skarn_fms_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ / "Meridane" / "NavData");
    std::filesystem::create_directories(root_ / "Meridane" / "Varkel");
    os::SetHostRoot(root_);
    ASSERT_TRUE(LOG_Open());
  }

  void TearDown() override {
    NAV_FreeDatabase();
    LOG_Close();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Writes a file under the host folder ("Meridane/NavData/navaids.txt").
  void Write(const std::string& relative, const std::string& text) {
    std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }

  std::string Read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string Log() const { return Read("Meridane/Varkel/VEK_Skarn.log"); }

  // The four data files; the user files only when given.
  void WriteDatabase(const std::string& airports, const std::string& navaids, const std::string& waypoints,
                     const std::string& airways) {
    Write("Meridane/NavData/airports.txt", airports);
    Write("Meridane/NavData/navaids.txt", navaids);
    Write("Meridane/NavData/waypoints.txt", waypoints);
    Write("Meridane/NavData/ats.txt", airways);
  }

  std::filesystem::path root_;
};

// The record's ident as 8-bit text.
inline std::string IdentOf(const NavRecord& record) {
  std::string text;
  for (int i = 0; i < kNavIdentUnits && record.Ident[i] != 0; ++i) text += static_cast<char>(record.Ident[i]);
  return text;
}

inline std::string WideToText(const char16_t* wide, int units) {
  std::string text;
  for (int i = 0; i < units && wide[i] != 0; ++i) text += static_cast<char>(wide[i]);
  return text;
}

// An 8-bit text as a terminated wide ident.
struct Wide {
  explicit Wide(const std::string& text) {
    for (char c : text) value += static_cast<char16_t>(static_cast<unsigned char>(c));
  }
  operator const char16_t*() const { return value.c_str(); }
  std::u16string value;
};
