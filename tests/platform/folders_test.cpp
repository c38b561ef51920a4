// The user's documents folder, the host's string resources and folder listings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process_id.h"
#include "platform/os/folders.h"
#include "platform/os/paths.h"

namespace {

// Gives each test its own folder tree on disk and makes it the host root; because the os settings
// are process-wide and outlive the fixture, TearDown puts them back before deleting the tree.
class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes running at once out of each other's
    // folders.
    root_ = std::filesystem::temp_directory_path() /
            ("skarn-folders-" + std::to_string(TestProcessId()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an interrupted run under the same name would otherwise show up in the
    // listings.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "Plans");
    os::SetHostRoot(root_);
  }
  void TearDown() override {
    os::SetHostRoot(".");
    os::SetDocumentsFolder("");
    os::ClearHostStrings();
    std::filesystem::remove_all(root_);
  }
  // The temporary stream closes at the end of the statement, so the file is complete on return;
  // the parent folder must already exist.
  void Touch(const std::string& relative) { std::ofstream(root_ / relative) << "x"; }
  std::filesystem::path root_;
};

TEST(Wildcards, MatchCaseInsensitivelyWithStarsAndQuestionMarks) {
  struct Case {
    const char* Pattern;
    const char* Name;
    bool Match;
  };
  // A pattern must cover the whole name: "*.pln" rejects "plan.pln.bak" because ".bak" is left
  // over.
  const Case kCases[] = {
      {"*.pln", "MY PLAN.PLN", true},   {"*.pln", "plan.pln.bak", false}, {"*.rte", "EGLL_EGKK1.rte", true},
      {"EGLL_*.RTE", "egll_egkk.rte", true}, {"?.rte", "ab.rte", false}, {"a*b*c", "aXbYbZc", true},
      {"*", "", true},                   {"", "x", false},                 {"a**", "abc", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.Pattern) + " ~ " + c.Name);
    EXPECT_EQ(os::WildcardMatch(c.Pattern, c.Name), c.Match);
  }
  // A hostile pattern stays linear.
  EXPECT_FALSE(os::WildcardMatch(std::string(200, '*') + "b", std::string(5000, 'a')));
}

TEST_F(Folders, ListingsAreSortedFilteredAndCut) {
  for (const char* name : {"b.rte", "A.RTE", "c.pln", "a2.rte"}) Touch(std::string("Plans/") + name);
  // A folder whose name fits the pattern must stay out of the listing.
  std::filesystem::create_directories(root_ / "Plans" / "sub.rte");
  EXPECT_EQ(os::ListFolder("Plans", "*.rte", 10), (std::vector<std::string>{"A.RTE", "a2.rte", "b.rte"}));
  // The limit cuts the sorted list, so b.rte is dropped whatever order the disk returns.
  EXPECT_EQ(os::ListFolder("Plans", "*.rte", 2), (std::vector<std::string>{"A.RTE", "a2.rte"}));
  EXPECT_TRUE(os::ListFolder("Missing", "*", 10).empty());
  EXPECT_TRUE(os::ListFolder("..\\", "*", 10).empty());
}

TEST_F(Folders, DocumentsAndHostStringsAreWhatTheHostSet) {
  EXPECT_EQ(os::DocumentsFolder(), "");
  EXPECT_FALSE(os::HostString(36864).has_value());
  os::SetDocumentsFolder("Users\\Pilot\\Documents");
  os::SetHostString(36864, std::string("Plans Here"));
  EXPECT_EQ(os::DocumentsFolder(), "Users\\Pilot\\Documents");
  EXPECT_EQ(os::HostString(36864).value_or(""), "Plans Here");
  // Setting nullopt removes the entry, which the optional result keeps distinct from an empty
  // text.
  os::SetHostString(36864, std::nullopt);
  EXPECT_FALSE(os::HostString(36864).has_value());
}

}  // namespace
