// The maintenance pages through the CDU's keys: panel states saved and loaded by name, names
// that must never become paths, the primary plan saved as a company route, the crew options,
// and settings written to their ".val" files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cdu/cdu_files.h"
#include "cdu_pages_fixture.h"
#include "core/calibration.h"
#include "core/log.h"
#include "core/state.h"
#include "fms/flightplan.h"
#include "fms/fpln_edit.h"
#include "systems/call.h"
#include "systems/elec.h"

using cdupages::CduPagesTest;

namespace {

constexpr int DataRow(int line) { return 2 * line; }

class MaintPages : public CduPagesTest {
 protected:
  void SetUp() override {
    CduPagesTest::SetUp();
    Keys({"REF", "R5"});
    ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_MAINT);
  }
  std::filesystem::path Varkel() const { return root_ / "Meridane" / "Varkel"; }
  // The files in a folder under the host folder, by name.
  std::vector<std::string> FilesIn(const std::filesystem::path& folder) const {
    std::vector<std::string> names;
    std::error_code ignored;
    // The error code overload makes an unreadable or absent folder give an empty list instead of
    // an exception.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
      if (entry.is_regular_file()) names.push_back(std::filesystem::relative(entry.path(), root_).string());
    }
    // Directory order is unspecified, so the names are sorted to let two listings be compared
    // directly.
    std::sort(names.begin(), names.end());
    return names;
  }
  int32_t ValWord(const std::string& name) const {
    std::string bytes = ReadRootFile("Meridane/Varkel/" + name);
    int32_t value = -1;
    // A file that is missing or not exactly four bytes long gives -1, so a test should not use -1
    // as an expected value.
    if (bytes.size() == sizeof value) std::memcpy(&value, bytes.data(), sizeof value);
    return value;
  }
};

}  // namespace

TEST_F(MaintPages, SavedStateLoadsForcedAndEveryModulePublishesAgain) {
  Enter("ABC", "L2");
  EXPECT_EQ(ScratchRow(), "PANEL STATE SAVED");
  ASSERT_TRUE(std::filesystem::exists(Varkel() / "ABC.dat"));
  ClearScratchpad();

  // A switch changed after the save, its variable not yet published: the load brings the saved
  // position back and the state-loaded message has the module publish it.
  const int32_t saved = ELEC_SwitchFlags[ELEC_SW_BATT];
  ELEC_SwitchFlags[ELEC_SW_BATT] = saved != 0 ? 0 : 1;
  bench_->host().SetNamedVar("ELEC_XML_Switch_BATT", -1.0);
  // Counted after the test's own change to the variable, so that the difference of one below is
  // the module's write alone.
  const uint64_t writes = bench_->host().NamedVarWrites("ELEC_XML_Switch_BATT");
  Enter("ABC", "L3");
  EXPECT_EQ(bench_->host().NamedVarWrites("ELEC_XML_Switch_BATT"), writes + 1);  // the message came once
  EXPECT_EQ(ScratchRow(), "PANEL STATE LOADED");
  EXPECT_EQ(ELEC_SwitchFlags[ELEC_SW_BATT], saved);
  EXPECT_EQ(bench_->var("ELEC_XML_Switch_BATT"), static_cast<double>(saved));

  // Without a name the list opens; the state chosen there loads the same way.
  ClearScratchpad();
  Keys({"L3"});
  ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_FILE_LIST);
  EXPECT_EQ(Line(DataRow(1)), "<ABC");
  // The switch is moved away again, otherwise the second load could do nothing and still pass.
  ELEC_SwitchFlags[ELEC_SW_BATT] = saved != 0 ? 0 : 1;
  Keys({"L1"});
  EXPECT_EQ(ScratchRow(), "PANEL STATE LOADED");
  EXPECT_EQ(ELEC_SwitchFlags[ELEC_SW_BATT], saved);
}

TEST_F(MaintPages, TypedNamesThatCannotBeFileNamesCreateAndLoadNothing) {
  // Lists the whole host folder, not just Varkel, so that a file written one level up through
  // "../X" would be found too.
  const std::vector<std::string> before = FilesIn(root_);
  struct Case {
    const char* entry;
    const char* lsk;
  };
  // The long name has 21 letters, which is too many for a panel state. Each entry is tried on
  // several keys because every key that takes a name has to refuse it.
  const Case cases[] = {
      {"../X", "L2"}, {"A/B", "L2"}, {"ABCDEFGHIJKLMNOPQRSTU", "L2"}, {"A.B", "L2"},
      {"../X", "L3"}, {"A/B", "L3"}, {"ABCDEFGHIJKLMNOPQRSTU", "L3"},
      {"../X", "L6"}, {"../X", "R5"}, {"../X", "R6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " " + c.lsk);
    Enter(c.entry, c.lsk);
    EXPECT_EQ(ScratchRow(), "OPERATION FAILED");
    ClearScratchpad();
  }
  EXPECT_EQ(FilesIn(root_), before);

  // The voice set takes 22 characters, not 23, nor a path.
  Keys({"NEXT PAGE", "NEXT PAGE"});
  ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_MAINT3);
  for (const char* entry : {"ABCDEFGHIJKLMNOPQRSTUVW", "../X"}) {
    SCOPED_TRACE(entry);
    Enter(entry, "L5");
    EXPECT_EQ(ScratchRow(), "OPERATION FAILED");
    ClearScratchpad();
  }
  EXPECT_EQ(FilesIn(root_), before);
  Enter("ABCDEFGHIJKLMNOPQRSTUV", "L5");
  // The name is stored with a dot in front, both in the file and in SET_FoSound, while the page
  // shows it without the dot.
  EXPECT_EQ(ReadRootFile("Meridane/Varkel/FO_sound.val"), ".ABCDEFGHIJKLMNOPQRSTUV");
  EXPECT_STREQ(SET_FoSound.data(), ".ABCDEFGHIJKLMNOPQRSTUV");
  EXPECT_EQ(Line(DataRow(5)).substr(0, 20), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(MaintPages, RouteSlashFlightSavesACompanyRoute) {
  FlightPlan* plan = &FPLN_Primary;
  plan->Origin = Airport(u"EGLL");
  plan->Destination = Airport(u"EGSS");
  FPLN_ResetToOriginDestination(plan);
  // The slash that L2 and L3 refuse is a separator here: A becomes the route name and B the flight
  // number. The file name comes from origin and destination instead, giving EGLL_EGSS1.rte.
  Enter("A/B", "L5");
  EXPECT_EQ(ScratchRow(), "OPERATION SUCCESSFUL");
  std::string file = ReadRootFile("Meridane/Flightplans/Jets/EGLL_EGSS1.rte");
  EXPECT_NE(file.find("CoRoute=A\nFltNo=B\n"), std::string::npos) << file;

  ClearScratchpad();
  Keys({"L6"});  // no name: nothing written
  EXPECT_EQ(ScratchRow(), "OPERATION FAILED");
}

TEST_F(MaintPages, CrewOptionsAndDebugLogToggle) {
  Keys({"NEXT PAGE"});
  ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_MAINT2);
  struct Case {
    const char* lsk;
    int32_t* word;
    int row;
    bool right;
  };
  const Case cases[] = {
      {"L5", &CALL_CabinCallsOn, 5, false}, {"R5", &CALL_FoCalloutOn, 5, true},
      {"R6", &CALL_FoActionsOn, 6, true},   {"L6", &LOG_Verbose, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lsk);
    // All four options have to start switched on, because the single key press below is expected
    // to turn each one off.
    ASSERT_EQ(*c.word, 1);
    auto shown = [&] {
      std::string row = Line(DataRow(c.row));
      // Options on the right end at the edge of the row, so their last three characters are read.
      // This is why ON is padded in front there and behind on the left.
      return c.right ? row.substr(row.size() - 3) : row.substr(0, 3);
    };
    EXPECT_EQ(shown(), c.right ? " ON" : "ON ");
    Keys({c.lsk});
    EXPECT_EQ(*c.word, 0);
    EXPECT_EQ(shown(), "OFF");
  }
}

TEST_F(MaintPages, IrsAlignTimeAt45NorthToggles12240And180) {
  bench_->aircraft().at(45.0, 0.0);
  bench_->runFrames(3);
  Keys({"NEXT PAGE", "NEXT PAGE"});
  ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_MAINT3);
  EXPECT_EQ(Line(DataRow(6)).substr(0, 6), "10 SEC");
  // The first press leaves 10 SEC for REAL, stored as 12240 at this latitude, and the second
  // returns to the short time, stored as 180. The file must follow each press.
  Keys({"L6"});
  EXPECT_EQ(SET_IrsAlignTime, 12240);
  EXPECT_EQ(ValWord("irs.val"), 12240);
  EXPECT_EQ(Line(DataRow(6)).substr(0, 4), "REAL");
  Keys({"L6"});
  EXPECT_EQ(SET_IrsAlignTime, 180);
  EXPECT_EQ(ValWord("irs.val"), 180);
}

namespace {

// The disk is full for the IRS alignment setting's file.
class MaintPagesUnwritable : public MaintPages {
 protected:
  void SetUp() override {
    MaintPages::SetUp();
    // Set only after the base SetUp has run, so the fault affects this one file and only from here
    // on.
    DiskFullFor("Meridane/Varkel/irs.val");
  }
};

}  // namespace

// A setting whose file cannot be written still changes for this flight, and the pilot is told
// that it was not saved.
TEST_F(MaintPagesUnwritable, ASettingThatCannotBeWrittenSaysSo) {
  Keys({"NEXT PAGE", "NEXT PAGE"});
  ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_MAINT3);
  const int32_t before = SET_IrsAlignTime;
  Keys({"L6"});
  EXPECT_NE(SET_IrsAlignTime, before);
  EXPECT_EQ(ScratchRow(), "OPERATION FAILED");
  bool logged = false;
  // Searches the whole log, since other lines may come before or after the message.
  for (const std::string& line : bench_->logLines()) logged = logged || line.find("irs.val could not be written") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(MaintPages, UnitAndSourceSettingsGoToTheirFiles) {
  Keys({"NEXT PAGE", "NEXT PAGE"});
  struct Case {
    const char* lsk;
    const char* file;
    int32_t expected;
  };
  const Case cases[] = {
      {"R5", "Baro.val", 1}, {"R6", "Weights.val", 1}, {"L4", "sound.val", -2800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lsk);
    Keys({c.lsk});
    EXPECT_EQ(ValWord(c.file), c.expected);
  }
  Keys({"R3"});
  // The length 12 is given because the bytes contain zeros, and a string built without it would
  // end at the first one.
  EXPECT_EQ(ReadRootFile("Meridane/Varkel/ControlSelect.val"), std::string("\0\0\0\0\1\0\0\0\0\0\0\0", 12));
  Keys({"NEXT PAGE", "L1"});
  ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_MAINT4);
  EXPECT_EQ(ValWord("abs.val"), 1);
  EXPECT_EQ(Line(DataRow(1)).substr(0, 8), "SYNCHRON");
}

TEST_F(MaintPages, CalibrationStoresTheShownAxesAndTheSpeedBrakeValueIsClamped) {
  bench_->aircraft().throttleLevers(1200.0, 0.0);
  Keys({"NEXT PAGE", "NEXT PAGE"});
  ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_MAINT3);
  EXPECT_EQ(Line(DataRow(1)).substr(0, 5), " 1200");
  Keys({"L1"});
  // The stored calibration is one above the lever value of 1200 shown on the page.
  EXPECT_EQ(CAL_ThrustCalib, 1201);
  EXPECT_EQ(ValWord("thrust.val"), 1201);

  struct Case {
    const char* entry;
    int32_t sent;
  };
  // Entries beyond 16384 in either direction are cut to that limit, so 20000 is sent as 16384,
  // while 800 goes through unchanged.
  const Case cases[] = {{"20000", 16384}, {"-20000", -16384}, {"800", 800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Taken again for each case, because the host keeps the events of the earlier ones.
    const uint64_t before = bench_->host().KeyEventCount(66382);
    Enter(c.entry, "R1");
    EXPECT_GT(bench_->host().KeyEventCount(66382), before);
    // The axis value, then the arming event with 0.
    const auto& sent = bench_->host().KeyEventsSent();
    bool sentInOrder = false;
    // Looks for the two events directly next to each other. Writing i + 1 < size avoids the
    // wraparound that size - 1 would give on an empty list. The cast to a signed value is needed
    // to match -16384.
    for (size_t i = 0; i + 1 < sent.size(); ++i) {
      sentInOrder = sentInOrder || (sent[i].id == 66382 && static_cast<int32_t>(sent[i].value) == c.sent &&
                                    sent[i + 1].id == 66067 && sent[i + 1].value == 0);
    }
    EXPECT_TRUE(sentInOrder);
  }
  Enter("X", "R1");
  EXPECT_EQ(ScratchRow(), "FORMAT ERROR");
}
