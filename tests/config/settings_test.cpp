// Settings files: the INI accessor, the program-wide values of Quenloft.ini and setup.ini with
// their error numbers, the error message, and the sample files shipped in data/quenloft.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "config/model/fuelplanner.h"
#include "config/model/fuelsettings.h"
#include "config/model/global.h"
#include "fixture.h"

using namespace quenloft;

namespace {
// The settings tests share one cGlobal and one error number. A call that succeeds leaves the
// number as it was, so a test can make several calls and check once, but has to set it back to 0
// after a failure it expected.
class SettingsTest : public quenloft_test::ProgramFolderTest {
 protected:
  cGlobal global;
  int16_t error = 0;
};
}  // namespace

TEST_F(SettingsTest, AccessorReadsMissingAsEmptyAndWritesWithoutNul) {
  WriteFile("setup.ini", "[Vesk]\nCheckbox3=\nLong=" + std::string(300, 'v') + "\n");
  cInifile ini;
  ini.setPath(ProgramFile(kSetupFile));
  // Section and key names are matched without case: vesk finds [Vesk] and LONG finds Long.
  ini.setSection("vesk");
  ini.setKey("Checkbox3");
  EXPECT_EQ(ini.Value(), "");
  // A key with an empty value counts as a failed read, just like a missing key.
  EXPECT_FALSE(ini.Success());
  ini.setKey("LONG");
  // A read returns at most 254 characters; the rest of the 300 is dropped.
  EXPECT_EQ(ini.Value(), std::string(254, 'v'));
  EXPECT_TRUE(ini.Success());

  ini.setKey("Checkbox3");
  // The length 4 is needed because a plain C string would end at the first NUL. The literal is
  // split so that the last 0 is not taken into the octal escape before it. The two NULs are
  // dropped on writing, which leaves 10.
  ini.setValue(std::string("1\0\0" "0", 4));
  EXPECT_TRUE(ini.Success());
  EXPECT_EQ(ini.Value(), "10");

  ini.setPath(ProgramFile("\\missing\\setup.ini"));
  ini.setValue("1");
  EXPECT_FALSE(ini.Success());
}

TEST_F(SettingsTest, AccessorConvertsTheFilesCodePageToUtf8AndBack) {
  WriteFile("Quenloft.ini", "[Deutsch]\nControl55=Reiseflugh\xf6he\nOdd=a\x81z\n");
  cInifile ini;
  ini.setPath(ProgramFile(kTextFile));
  ini.setSection("Deutsch");
  ini.setKey("Control55");
  EXPECT_EQ(ini.Value(), "Reiseflugh\u00f6he");
  ini.setKey("Odd");
  EXPECT_EQ(ini.Value(), "a?z");   // a byte the code page does not define
  ini.setKey("Title");
  // The umlaut, the sharp s and the euro sign each have one byte in the code page. The Chinese
  // character and the stray byte 0xFF, which is not valid UTF-8, each become one question mark.
  ini.setValue("Gr\u00f6\u00dfe \u20ac \u4e2d \xff!");   // the last two have no 8-bit form
  // Writing Title leaves the other lines byte for byte, so Odd keeps its 0x81 although it reads as
  // a question mark. The literal is split after \xdf because the e that follows would count as a
  // hex digit.
  EXPECT_EQ(ReadFile("Quenloft.ini"),
            "[Deutsch]\nControl55=Reiseflugh\xf6he\nOdd=a\x81z\nTitle=Gr\xf6\xdf" "e \x80 ? ?!\n");
}

TEST_F(SettingsTest, ProgramFilesStayInsideTheProgramFolder) {
  // A leading backslash means the program folder, not the root of a drive.
  EXPECT_EQ(ProgramFile("\\fuel\\Vesk.ini"), mFolder / "fuel" / "Vesk.ini");
  EXPECT_EQ(ProgramFile("setup.ini"), mFolder / "setup.ini");
  EXPECT_TRUE(ProgramFile("\\..\\outside.ini").empty());
  // What counts is where the path ends up: one step into fuel and two steps back leave the folder.
  // A refused name gives an empty path.
  EXPECT_TRUE(ProgramFile("\\fuel\\..\\..\\x").empty());
  EXPECT_TRUE(ProgramFile("\\\\server\\x").empty());
  EXPECT_TRUE(ProgramFile("").empty());
}

// The installation's own aircraft files may lie beside the program folder: a relative path
// may climb out of it and is kept without its dots; one that names no file is refused.
TEST_F(SettingsTest, InstallationFilesMayLieBesideTheProgramFolder) {
  // The program folder is moved one level down, so that a path with one step up still lands inside
  // the test's own folder.
  SetProgramFolder(mFolder / "Quenloft");
  struct Case {
    const char* stored;
    std::filesystem::path expected;   // empty: refused
  };
  const Case kCases[] = {
      {"\\aircraft\\Vesk\\aircraft.cfg", mFolder / "Quenloft" / "aircraft" / "Vesk" / "aircraft.cfg"},
      {"\\..\\Sim\\Vesk\\aircraft.cfg", mFolder / "Sim" / "Vesk" / "aircraft.cfg"},
      {"..\\Sim\\.\\x\\..\\a.cfg", mFolder / "Sim" / "a.cfg"},
      {"\\..\\..\\a.cfg", mFolder.parent_path() / "a.cfg"},
      {"\\..", {}},
      {"\\Sim\\..", {}},
      {"\\\\server\\a.cfg", {}},
      {"C:\\Sim\\a.cfg", {}},
      {"", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(InstallationFile(c.stored), c.expected);
  }
  // Every other stored name stays inside the folder.
  EXPECT_TRUE(ProgramFile("\\..\\Sim\\Vesk\\aircraft.cfg").empty());
}

TEST_F(SettingsTest, ActiveValuesOfTheTextFile) {
  WriteFile("Quenloft.ini", "[planetype]\nACTIVE=Type2\nType2=Tolk\n[unit]\nActive=KG\n");
  // The first argument is the type to keep when the stored text names none.
  EXPECT_EQ(global.getActivePlanetype(0, error), 2);
  EXPECT_EQ(global.getActiveUnit(error), "KG");   // exact values: "KG" is not "kg"
  EXPECT_EQ(global.getPlanetypeName(2, error), "Tolk");
  EXPECT_EQ(error, 0);

  struct Case {
    const char* stored;
    int16_t expected;
    int16_t error;
  };
  // Values are compared with case, so type2 is no match, and Type4 lies past the last type; both
  // keep type 1 without an error. An empty value gives type 0 and error 2.
  const Case kCases[] = {{"Type3", 3, 0}, {"type2", 1, 0}, {"Type4", 1, 0}, {"", 0, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stored);
    WriteFile("Quenloft.ini", std::string("[Planetype]\nActive=") + c.stored + "\n");
    int16_t code = 0;
    EXPECT_EQ(global.getActivePlanetype(1, code), c.expected);   // other texts keep the type
    EXPECT_EQ(code, c.error);
  }
  // The file left by the last case has no name for type 0, so the key itself serves as the name
  // and error 2 is set.
  EXPECT_EQ(global.getPlanetypeName(0, error), "Type0");
  EXPECT_EQ(error, 2);
  error = 0;
  EXPECT_EQ(global.getActiveLanguage(error), "English");
  EXPECT_EQ(error, 2);
}

TEST_F(SettingsTest, SavingAnActiveValueAddsItAndKeepsEveryOtherLine) {
  const std::string before = "; texts\r\n[Unit]\r\nActive=kg\r\n[English]\r\nTitle=Q\r\n";
  WriteFile("Quenloft.ini", before);
  global.saveActivePlaneType(2, error);
  global.saveActiveUnit("lbs", error);
  global.saveLanguage("English", error);
  EXPECT_EQ(error, 0);
  // A key that exists is replaced in its place. A missing section is added at the end, in the
  // order of the saves, with the line ends the file already uses.
  EXPECT_EQ(ReadFile("Quenloft.ini"),
            "; texts\r\n[Unit]\r\nActive=lbs\r\n[English]\r\nTitle=Q\r\n"
            "[Planetype]\r\nActive=Type2\r\n[Language]\r\nActive=English\r\n");
  std::filesystem::remove(mFolder / "Quenloft.ini");
  // A folder with the file's name makes the write fail, whatever rights the user has.
  std::filesystem::create_directory(mFolder / "Quenloft.ini");   // cannot be written
  global.saveActiveUnit("kg", error);
  EXPECT_EQ(error, 3);
}

TEST_F(SettingsTest, PathTablesNeedEveryPathAndTheTextFile) {
  std::string setup;
  for (const char* section : {"Vesk", "Zarn", "Tolk", "Zarnex"}) {
    setup += std::string("[") + section + "]\nPath=\\a\\" + section + ".cfg\nLoadSheetPath=\\s.htm\n"
             "FuelFile=\\f.ini\n";
  }
  WriteFile("setup.ini", setup);
  Veskfuel planner;
  cFuel fuel(planner);
  FormVariables vars;
  // Without Quenloft.ini the call fails, but the paths from setup.ini have been filled in by then,
  // as the check of gAircraftPath shows.
  EXPECT_FALSE(global.readPathTables(vars, fuel, error));
  EXPECT_EQ(error, kErrorTextFileMissing);
  EXPECT_EQ(vars.gAircraftPath[3], "\\a\\Zarnex.cfg");

  WriteFile("Quenloft.ini", "[Language]\nLang0=English\n");
  error = 0;
  EXPECT_TRUE(global.readPathTables(vars, fuel, error));
  EXPECT_EQ(error, 0);

  // The 16 characters are the whole of the Tolk path line without its line end, so the key stays
  // and only its value goes.
  setup.replace(setup.find("Path=\\a\\Tolk.cfg"), 16, "Path=");
  WriteFile("setup.ini", setup);
  EXPECT_FALSE(global.readPathTables(vars, fuel, error));
  EXPECT_EQ(error, kErrorPathMissing);
  EXPECT_EQ(vars.gAircraftPath[2], "");
}

TEST_F(SettingsTest, ErrorMessageFallsBackToErrorZeroThenToEnglish) {
  WriteFile("Quenloft.ini",
            "[English]\nError5=Could not write setup.ini.\nError6=Missing path.\n"
            "[Deutsch]\nError0=Allgemeiner Fehler.\nError6=Pfad fehlt.\n"
            "[Leer]\n");
  struct Case {
    const char* language;
    int16_t number;
    const char* expected;
  };
  // The text is looked for in steps: the number in the chosen language, that language's Error0,
  // the number in English, then a built-in text. Deutsch has no Error5 and takes its Error0; Leer
  // has neither and takes the English text; Error7 is in no section. Error1 gives its fixed text
  // even though Deutsch has an Error0.
  const Case kCases[] = {
      {"Deutsch", 6, "Error6   Pfad fehlt."},
      {"Deutsch", 5, "Error5   Allgemeiner Fehler."},
      {"Leer", 5, "Error5   Could not write setup.ini."},
      {"Leer", 7, "Error7   The aircraft configuration could not be written."},
      {"Deutsch", 1, "Error1   Quenloft.ini File not found."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.language) + std::to_string(c.number));
    EXPECT_EQ(global.errorMessage(c.language, c.number), c.expected);
  }
}

TEST_F(SettingsTest, PlaneTypeListShowsTypesZeroTwoOneThree) {
  const int16_t kTypes[] = {0, 2, 1, 3};
  for (int position = 0; position < 4; ++position) {
    // The two functions undo each other, so both directions are checked for every position.
    EXPECT_EQ(PlaneTypeAtListPosition(position), kTypes[position]);
    EXPECT_EQ(ListPositionOfPlaneType(kTypes[position]), position);
  }
  EXPECT_EQ(PlaneTypeAtListPosition(4), -1);
  EXPECT_TRUE(IsLongBody(3));
  EXPECT_FALSE(IsLongBody(2));
}

// The shipped sample files: every text in every language, every path, and a fuel figure for
// every distance of every plane type.
TEST(SampleFiles, AreCompleteForEveryLanguageAndPlaneType) {
  // The sample files are read where they lie in the source tree, not from a copy, so nothing in
  // this test may save.
  SetProgramFolder(std::filesystem::path(SKARN_SOURCE_DIR) / "data" / "quenloft");
  cGlobal global;
  int16_t error = 0;
  Veskfuel planner;
  cFuel fuel(planner);
  FormVariables vars;
  EXPECT_TRUE(global.readPathTables(vars, fuel, error));
  std::vector<std::string> languages = global.getLanguageList();
  ASSERT_GE(languages.size(), 2u);
  for (const std::string& language : languages) {
    SCOPED_TRACE(language);
    global.getWindowTitle(language, error);
    for (int n = 0; n <= kTextNumberMax; ++n) {
      global.getControlText(language, n, error);
      global.getTooltipText(language, n, error);
    }
    // The numbers start at 2 because error 1 has a fixed text that does not come from the file.
    for (int n = 2; n <= kErrorSheetWithoutFuel; ++n) global.getErrorText(language, n, error);
    EXPECT_EQ(error, 0);
  }
  for (int16_t type = 0; type < kPlaneTypes; ++type) {
    SCOPED_TRACE(type);
    global.getPlanetypeName(type, error);
    // The fuel file comes from the tables that readPathTables filled above, and is set before Init
    // is called for the type.
    planner.setFuelFile(vars.gFuelFile[type]);
    planner.setUnitLbs(true);
    fuel.Init(type, error);
    EXPECT_EQ(error, 0);
    for (int position = 0; position <= planner.sliderMax(kSliderDistance); ++position) {
      // The height slider goes back to 0 before each step, so every distance is tried from the
      // same height position.
      planner.setSlider(kSliderHeight, 0);
      planner.setSlider(kSliderDistance, position);
      EXPECT_FALSE(planner.view().warning3) << "distance position " << position;
      EXPECT_GT(planner.TripFuel(), 0.0f);
    }
  }
}

// Words of `text` left once `caption` is taken out of it (compared without case).
int WordsBesides(std::string text, std::string caption) {
  auto lower = [](std::string value) {
    // The cast is needed because tolower is undefined for negative char values, which the bytes of
    // UTF-8 letters can be.
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value;
  };
  text = lower(text);
  caption = lower(caption);
  // An empty caption would be found at position 0 for ever and erase nothing, so the loop would
  // not end.
  if (!caption.empty()) {
    // The search starts again from the beginning after each cut and ends because the text gets
    // shorter. What is left of a word still counts: taking "close" out of "closes the window now"
    // leaves "s the window now", four words.
    for (size_t at = text.find(caption); at != std::string::npos; at = text.find(caption)) {
      text.erase(at, caption.size());
    }
  }
  std::istringstream words(text);
  int count = 0;
  for (std::string word; words >> word;) ++count;
  return count;
}

// The shipped tooltips tell the user something the caption does not: none only repeats its
// caption behind a word or two, and none is another control's text (the close question).
TEST(SampleFiles, TooltipsSayMoreThanTheirCaptions) {
  SetProgramFolder(std::filesystem::path(SKARN_SOURCE_DIR) / "data" / "quenloft");
  cGlobal global;
  int16_t error = 0;
  for (const std::string& language : global.getLanguageList()) {
    std::string closeQuestion = global.getControlText(language, 34, error);
    // An empty question would be found in every tooltip and fail all the checks below, so the test
    // stops here instead.
    ASSERT_FALSE(closeQuestion.empty());
    for (int n = 0; n <= kTextNumberMax; ++n) {
      SCOPED_TRACE(language + " Tip" + std::to_string(n));
      std::string tip = global.getTooltipText(language, n, error);
      std::string caption = global.getControlText(language, n, error);
      // An empty tooltip has no words and fails here too.
      EXPECT_GE(WordsBesides(tip, caption), 4) << tip;
      EXPECT_EQ(tip.find(closeQuestion), std::string::npos) << tip;
    }
  }
  EXPECT_EQ(error, 0);
}
