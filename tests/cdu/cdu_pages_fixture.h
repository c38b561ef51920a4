// A powered aircraft at the gate over the sample London data and company routes, its CDU shown,
// for the tests of the pages that prepare and follow a flight: keys are pressed through the
// bench's XML commands and the screen is read as the pilot reads it.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cdu/cdu.h"
#include "fms/navdb.h"
#include "host/bench.h"

namespace cdupages {

class CduPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() /
            ("skarn_cdu_pages_" + std::string(info->test_suite_name()) + "_" + info->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "Meridane");
    const std::filesystem::path sample = std::filesystem::path(SKARN_SOURCE_DIR) / "data/host/Meridane";
    for (const char* folder : {"NavData", "Flightplans"}) {
      std::filesystem::copy(sample / folder, root_ / "Meridane" / folder, std::filesystem::copy_options::recursive);
    }
    PrepareRoot();
    simhost::BenchOptions options;
    options.root = root_;
    switch (Preset()) {
      case kAligned: bench_ = simhost::Bench::AlignedOnGround(options); break;
      case kCruise: bench_ = simhost::Bench::Cruise(options); break;
      default: bench_ = simhost::Bench::Powered(options); break;
    }
    bench_->showCduWindows();
  }
  void TearDown() override {
    bench_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Adds what a fixture needs to the host folder before the module starts and reads it.
  virtual void PrepareRoot() {}
  // Appends `text` to a file under the host folder ("Meridane/NavData/waypoints.txt").
  void AppendToRootFile(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream out(root_ / relative, std::ios::app | std::ios::binary);
    out << text;
  }
  // The disk is full for one file under the host folder: the temporary file its save writes
  // first (the file's name, ".tmp" and the process id) leads to /dev/full.
  void DiskFullFor(const std::string& relative) {
    std::filesystem::path temporary = root_ / relative;
    temporary += ".tmp" + std::to_string(::getpid());
    std::filesystem::create_directories(temporary.parent_path());
    std::filesystem::create_symlink("/dev/full", temporary);
  }
  // A file under the host folder, whole; empty when it is missing.
  std::string ReadRootFile(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The bench preset a fixture starts from: powered at the gate, aligned at the gate (with an
  // FMS position) or in cruise.
  enum BenchPreset { kPowered, kAligned, kCruise };
  virtual BenchPreset Preset() const { return kPowered; }

  // Presses each key named, in order.
  void Keys(std::initializer_list<const char*> names) {
    for (const char* name : names) bench_->pressCduKey(name);
  }
  // Types `text`, then presses the line-select key `lsk`.
  void Enter(const std::string& text, const char* lsk) {
    bench_->typeCdu(text);
    bench_->pressCduKey(lsk);
  }
  // Empties the scratchpad (and a message) as the pilot does, by holding CLR.
  void ClearScratchpad() {
    if (CDU_MessageIndex != 0) bench_->pressCduKey("CLR");
    if (CDU_Scratchpad[0] != u'\0') bench_->holdCduClr(30);
  }
  std::vector<std::string> Screen() const { return bench_->cduScreen(); }
  // One screen line with its trailing blanks dropped.
  std::string Line(int row) const {
    std::string line = Screen()[static_cast<size_t>(row)];
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }
  std::string ScratchRow() const { return Line(13); }

  static int32_t Airport(const char16_t* ident) {
    int32_t found[8];
    int count = NAV_FindIdent(found, ident);
    for (int i = 0; i < count; ++i) {
      if (NAV_Records[found[i]].Type == NAV_TYPE_AIRPORT) return found[i];
    }
    return -1;
  }
  static int32_t Record(const char16_t* ident) {
    int32_t found[8];
    return NAV_FindIdent(found, ident) > 0 ? found[0] : -1;
  }

  std::filesystem::path root_;
  std::unique_ptr<simhost::Bench> bench_;
};

}  // namespace cdupages
