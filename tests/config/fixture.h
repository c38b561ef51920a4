// A fresh program folder per test, with helpers to write and read its files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "config/model/inifile.h"

namespace quenloft_test {

// Gives each test an empty temporary folder set as the program folder, and deletes it afterwards;
// a derived SetUp must call this one before it writes files.
class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running in parallel apart.
    mFolder = std::filesystem::temp_directory_path() /
              ("quenloft_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before TearDown may have left files under the same name.
    std::filesystem::remove_all(mFolder);
    std::filesystem::create_directories(mFolder);
    quenloft::SetProgramFolder(mFolder);
  }
  void TearDown() override { std::filesystem::remove_all(mFolder); }

  void WriteFile(const std::string& name, const std::string& text) {
    std::filesystem::path path = mFolder / name;
    // Lets a name include subfolders.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  // A missing file reads as an empty string, not a failure.
  std::string ReadFile(const std::string& name) {
    std::ifstream in(mFolder / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path mFolder;
};

}  // namespace quenloft_test
