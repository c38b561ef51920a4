// Panel options and key assignments of the option page.
#include <gtest/gtest.h>

#include "config/model/global.h"
#include "config/model/panel.h"
#include "fixture.h"

using namespace quenloft;

namespace {

// The tests load and save options and keys through these objects. The panel works on shortBody, so
// loading a plane type can change the body's tight flag. Each member is built from one declared
// above it, so the order of declaration must stay. The calls report through the shared error,
// which a test sets back to 0 before it checks for success.
class PanelTest : public quenloft_test::ProgramFolderTest {
 protected:
  RandomSource random;
  Veskload shortBody{random};
  cPanel panel{shortBody};
  cKey keys;
  int16_t error = 0;
};

constexpr int kF1 = 0x70;

}  // namespace

TEST_F(PanelTest, OptionsReadPerPlaneTypeAndSavedAsOneOrZero) {
  WriteFile("setup.ini",
            "[Vesk]\nCheckbox0=0\nCheckbox1=2\nCheckbox2=\nCheckbox16=1\n"
            "[Zarn]\nCheckbox0=1\nCheckbox1=0\n");
  // The holds need cargo before initAll applies Checkbox16, or there would be no weight to compare
  // afterwards.
  shortBody.defaultLoad();
  panel.initAll(0, error);
  EXPECT_EQ(error, 4);   // Checkbox2 empty, 3..15 missing
  EXPECT_EQ(panel.checkbox(0), 0);
  // A stored number other than 0 counts as set, so 2 reads as 1. The empty Checkbox2 also reads as
  // set, but is reported as error 4.
  EXPECT_EQ(panel.checkbox(1), 1);
  EXPECT_EQ(panel.checkbox(2), 1);
  EXPECT_TRUE(shortBody.CargoCheckTight());
  // The flag keeps the weight given to the hold, within a step of the tighter bar.
  EXPECT_NEAR(shortBody.Cargo(0), kVeskBody.defaultCargoLb[0], 2.7f);

  error = 0;
  panel.setCheckbox(2, false);
  panel.saveSetup(error);
  EXPECT_EQ(error, 0);
  std::string setup = ReadFile("setup.ini");
  // Neither section held this line before, so it comes from the save, which writes the 2 it read
  // back as 1.
  EXPECT_NE(setup.find("Checkbox1=1\n"), std::string::npos);
  EXPECT_NE(setup.find("Checkbox2=0\n"), std::string::npos);
  EXPECT_NE(setup.find("Checkbox16=1\n"), std::string::npos);

  panel.initAll(1, error);
  EXPECT_EQ(panel.checkbox(0), 1);
  EXPECT_EQ(panel.checkbox(1), 0);
  EXPECT_TRUE(shortBody.CargoCheckTight());   // a missing Checkbox16 reads as set
}

TEST_F(PanelTest, KeyAssignmentsShownAndStored) {
  WriteFile("Quenloft.ini", "[Keymap]\n0x70=F1\n0x2E=Delete\n0x41=A\n");
  WriteFile("setup.ini", "[Keyassigns]\nKeyname0=Autopilot off\nKeyassign0=1648\n"
                         "Keyname1=Lights\nKeyassign1=65\n");
  error = 5;                  // a code left by an earlier step of the start-up
  keys.initAll(error);
  EXPECT_EQ(error, 2);        // Keyassign2..255 missing; names missing are not reported
  EXPECT_EQ(keys.functionName(0), "Autopilot off");
  EXPECT_EQ(keys.functionName(2), "");
  error = 0;
  // The stored number holds the key in its low byte and the modifiers above it: 1648 is 0x670,
  // which is 0x400 for Alt, 0x200 for Ctrl and 0x70 for F1. Shift is 0x100.
  EXPECT_EQ(keys.viewKey(0, error), "[CTRL] + [ALT] + F1");
  EXPECT_EQ(keys.viewKey(1, error), "A");
  EXPECT_EQ(keys.viewKey(-1, error), "");
  EXPECT_EQ(error, 0);

  struct Case {
    int index, key, modifiers;
    // No text means the key press was ignored, while an empty text means the assignment was
    // cleared.
    std::optional<std::string> text;
    int16_t code;
  };
  const Case kCases[] = {
      {2, kF1, kModifierCtrl | kModifierAlt, "[CTRL] + [ALT] + F1", 1648},
      {3, kKeyDelete, kModifierShift, "[SHIFT] + Delete", 302},
      {4, 0x41, kModifierShift | kModifierAlt, "[SHIFT] + [ALT] + A", 1345},
      {1, kKeyDelete, 0, "", 0},              // Delete alone clears
      {0, kKeyBackspace, 0, "", 0},
      {5, kKeyShift, kModifierShift, std::nullopt, 0},   // a modifier alone changes nothing
      {-1, 0x41, 0, std::nullopt, 0},                     // no function selected
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(keys.assignKey(c.index, c.key, c.modifiers, error), c.text);
    // Ignored rows are not looked up, since index -1 has no entry.
    if (c.text) {
      EXPECT_EQ(keys.entry(c.index).code, c.code);
    }
  }
  // The ignored Shift press must not mark the entry, because saveAll writes only marked entries;
  // the check for Keyassign5 below depends on it.
  EXPECT_FALSE(keys.entry(5).changed);
  EXPECT_EQ(error, 0);

  keys.saveAll(error);
  EXPECT_EQ(error, 0);
  std::string setup = ReadFile("setup.ini");
  // A cleared assignment is written as 0 and its line is kept.
  for (const char* line : {"Keyassign0=0\n", "Keyassign1=0\n", "Keyassign2=1648\n",
                           "Keyassign3=302\n", "Keyassign4=1345\n"}) {
    EXPECT_NE(setup.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(setup.find("Keyassign5="), std::string::npos);

  // Nothing changed since: a second save writes nothing.
  WriteFile("setup.ini", "untouched");
  keys.saveAll(error);
  EXPECT_EQ(ReadFile("setup.ini"), "untouched");
}

TEST_F(PanelTest, KeyWithoutNameShowsThePrefixAndReportsEight) {
  WriteFile("Quenloft.ini", "[Keymap]\n0x41=A\n");
  // The key map has no name for 0x42, so the text ends after the modifiers and error 8 is
  // reported.
  EXPECT_EQ(keys.assignKey(7, 0x42, kModifierCtrl, error), "[CTRL] + ");
  EXPECT_EQ(error, 8);
  EXPECT_EQ(keys.entry(7).code, 0x242);   // the assignment stays
}

TEST_F(PanelTest, SampleFilesLoadWithoutError) {
  std::filesystem::copy(std::filesystem::path(SKARN_SOURCE_DIR) / "data" / "quenloft", mFolder,
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
  keys.initAll(error);
  for (int16_t type = 0; type < kPlaneTypes; ++type) panel.initAll(type, error);
  EXPECT_EQ(error, 0);
  EXPECT_FALSE(keys.functionName(0).empty());
  EXPECT_EQ(keys.viewKey(0, error), "[CTRL] + [ALT] + F1");
  // The loop runs through the digits 0x30 to 0x39, then jumps to the letters 0x41 to 0x5A and
  // leaves out the codes between them.
  for (int key = 0x30; key <= 0x5A; key = key == 0x39 ? 0x41 : key + 1) {
    // This checks only that a text came back. A key without a name would still give one, and shows
    // up in the error check after the loop.
    ASSERT_TRUE(keys.assignKey(9, key, 0, error));
  }
  EXPECT_EQ(error, 0);
}
