// Station loads in the aircraft configuration file: reading into the load controls, writing
// back only the weight fields, and the shipped sample files.
#include <gtest/gtest.h>

#include "cload_fixture.h"
#include "config/model/global.h"

using namespace quenloft;

namespace {

// A short-body configuration file with blanks, comments and position fields to be kept.
const char* kShortBody =
    "; sample\r\n"
    "[fltsim.0]\r\n"
    "title=Sample\r\n"
    "\r\n"
    "[WEIGHT_AND_BALANCE]\r\n"
    "max_gross_weight = 83764\r\n"
    "station_load.0 = 370, 41.8, 0.0, 2.4\r\n"
    "station_load.3 = 1234.5, 20.1, 0.0, -4.2   ; forward hold\r\n"
    "station_load.4=800\r\n"
    "Station_Load.5 = 1851.864, 10.2, 0.0, 0.0\r\n"
    "station_load.6 = , 16.5, 0.0, 0.0\r\n"
    "station_load.7 = 99999, 4.0, 0.0, 0.0\r\n"
    "station_load.8 = -500, -7.8, 0.0, 0.0\r\n"
    "station_load.9 = 1111, 0.0, 0.0, 0.0\r\n"
    "[fuel]\r\n"
    "station_load.3 = 5, 0, 0\r\n";

class StationLoadTest : public quenloft_test::LoadFilesTest {
 protected:
  void SetUp() override {
    LoadFilesTest::SetUp();
    for (int16_t type = 0; type < kPlaneTypes; ++type) {
      vars.gAircraftPath[type] = std::string("\\aircraft\\") + PlaneTypeSection(type) + ".cfg";
    }
  }
  void loadType(int16_t type) {
    vars.gPlanetype = type;
    load.initAll(error);
  }
};

}  // namespace

TEST(StationLine, FirstFieldReadAsNumber) {
  struct Case {
    const char* value;
    float weight;
  };
  const Case kCases[] = {
      {"1851.864, 10.2, 0.0, 0.0", 1851.864f}, {"800", 800.0f},   {", 16.5, 0.0", 0.0f},
      {" 1 2\t3 .5 , 9", 123.5f},                {"12abc, 1", 12.0f}, {"abc", 0.0f},
      {"-40, 1", -40.0f},                        {"1e3", 1000.0f},    {"2e", 2.0f},
      {".5", 0.5f},                               {"-", 0.0f},         {"1e999", 0.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_FLOAT_EQ(ParseStationWeight(c.value), c.weight);
  }
}

TEST(StationLine, WeightWrittenAsSixteenBitWholeNumberHalvesToEven) {
  EXPECT_EQ(FormatStationWeight(1234.5f), "1234");
  EXPECT_EQ(FormatStationWeight(1235.5f), "1236");
  EXPECT_EQ(FormatStationWeight(-2.5f), "-2");
  EXPECT_EQ(FormatStationWeight(40000.0f), "32767");
  EXPECT_EQ(ReplaceStationWeight("1851.864, 10.2,0.0", 1852.0f), "1852, 10.2,0.0");
  EXPECT_EQ(ReplaceStationWeight(", 10.2", 5.0f), ", 10.2");
}

// The writer edits the very line the profile reader reads: the first section and key of a
// name, compared without case, inside one pair of quotes.
TEST(StationLine, WeightReplacedOnTheLineTheReaderReads) {
  std::string text =
      "[Weight_And_Balance]\n"
      "STATION_LOAD.3 = \"1000, 20.1\"  \n"
      "station_load.3 = 5\n"
      "[other]\n"
      "station_load.4 = 7\n"
      "[WEIGHT_AND_BALANCE]\n"
      "station_load.4 = 8\n";
  const std::string before = text;
  EXPECT_FALSE(ReplaceStationWeightInText(text, "station_load.4", 9.0f));
  EXPECT_EQ(text, before);
  ASSERT_TRUE(ReplaceStationWeightInText(text, "station_load.3", 2000.0f));
  EXPECT_EQ(text, "[Weight_And_Balance]\n"
                  "STATION_LOAD.3 = \"2000, 20.1\"  \n"
                  "station_load.3 = 5\n"
                  "[other]\n"
                  "station_load.4 = 7\n"
                  "[WEIGHT_AND_BALANCE]\n"
                  "station_load.4 = 8\n");
}

TEST_F(StationLoadTest, ShortBodyReadsHoldsAndZonesAndSavesOnlyTheWeights) {
  WriteFile("aircraft/Vesk.cfg", kShortBody);
  loadType(0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(shortBody.HoldPosition(0), 161);        // 1234.5 lb of 7672 lb
  EXPECT_EQ(shortBody.HoldPosition(1), 209);        // 800 lb of 3829 lb
  EXPECT_EQ(shortBody.Pax(0), 10);                  // 1851.864 / 185.1864
  EXPECT_EQ(shortBody.Pax(1), 0);                   // no leading number
  EXPECT_EQ(shortBody.Pax(2), 25);                  // cut to the zone's seats
  EXPECT_EQ(shortBody.Pax(3), 0);                   // a negative load counts as none

  load.saveSetup(error);
  EXPECT_EQ(error, 0);
  std::string expected = kShortBody;
  auto swap = [&expected](const std::string& from, const std::string& to) {
    size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    expected.replace(at, from.size(), to);
  };
  swap("= 1234.5, 20.1", "= " + FormatStationWeight(shortBody.Cargo(0)) + ", 20.1");
  swap("=800\r", "=" + FormatStationWeight(shortBody.Cargo(1)) + "\r");
  swap("= 1851.864, 10.2", "= 1852, 10.2");
  swap("= 99999, 4.0", "= 4630, 4.0");             // the clamped 25 passengers
  swap("= -500, -7.8", "= 0, -7.8");
  EXPECT_EQ(ReadFile("aircraft/Vesk.cfg"), expected);   // station 9 and [fuel] untouched
}

TEST_F(StationLoadTest, LongBodyUsesStationsThreeToTwelve) {
  std::string text = "[WEIGHT_AND_BALANCE]\n";
  for (int station = 3; station <= 12; ++station) {
    float weight = station <= 6 ? 1000.0f : 185.1864f * (station - 6);
    text += "station_load." + std::to_string(station) + "=" + std::to_string(weight) + ", 1.0\n";
  }
  WriteFile("aircraft/Zarnex.cfg", text);
  loadType(3);
  EXPECT_EQ(error, 0);
  for (int zone = 0; zone < 6; ++zone) EXPECT_EQ(longBody.Pax(zone), zone + 1);
  for (int hold = 0; hold < 4; ++hold) EXPECT_GT(longBody.Cargo(hold), 990.0f);
  EXPECT_EQ(shortBody.PaxTotal(), 0);
}

TEST_F(StationLoadTest, LongStationLineIsNeverCutShort) {
  std::string tail = ", 10.2, 0.0, 0.0   ; " + std::string(400, 'x');
  WriteFile("aircraft/Vesk.cfg",
            "[WEIGHT_AND_BALANCE]\nstation_load.3=10\nstation_load.4=10\nstation_load.5=1851.864" +
                tail + "\nstation_load.6=0\nstation_load.7=0\nstation_load.8=0\n");
  loadType(0);
  EXPECT_EQ(shortBody.Pax(0), 10);
  load.saveSetup(error);
  EXPECT_EQ(error, 0);
  EXPECT_NE(ReadFile("aircraft/Vesk.cfg").find("station_load.5=1852" + tail + "\n"),
            std::string::npos);
}

TEST_F(StationLoadTest, MissingFileOrLineReportsSixAndWritesNothing) {
  shortBody.defaultLoad();
  loadType(2);   // no Tolk.cfg
  EXPECT_EQ(error, 6);
  EXPECT_EQ(shortBody.PaxTotal(), 0);
  EXPECT_EQ(shortBody.Cargo(0), 0.0f);
  error = 0;
  shortBody.defaultLoad();
  load.saveSetup(error);
  EXPECT_EQ(error, 6);
  EXPECT_FALSE(std::filesystem::exists(mFolder / "aircraft" / "Tolk.cfg"));

  // A line that is missing is skipped; the others are still written.
  WriteFile("aircraft/Vesk.cfg", "[WEIGHT_AND_BALANCE]\nstation_load.5=0, 1\n");
  error = 0;
  loadType(0);
  EXPECT_EQ(error, 6);
  error = 0;
  shortBody.setPax(0, 3);
  load.saveSetup(error);
  EXPECT_EQ(error, 6);
  EXPECT_EQ(ReadFile("aircraft/Vesk.cfg"), "[WEIGHT_AND_BALANCE]\nstation_load.5=556, 1\n");
}

// An installation beside the program folder: its aircraft file is read and written there.
TEST_F(StationLoadTest, AircraftFileBesideTheProgramFolderIsReadAndWritten) {
  SetProgramFolder(mFolder / "Quenloft");
  vars.gAircraftPath[0] = "\\..\\Sim\\Vesk\\aircraft.cfg";
  WriteFile("Sim/Vesk/aircraft.cfg", kShortBody);
  loadType(0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(shortBody.Pax(0), 10);
  EXPECT_EQ(load.AircraftPath(), mFolder / "Sim" / "Vesk" / "aircraft.cfg");
  shortBody.setPax(0, 3);
  load.saveSetup(error);
  EXPECT_EQ(error, 0);
  EXPECT_NE(ReadFile("Sim/Vesk/aircraft.cfg").find("Station_Load.5 = 556, 10.2"), std::string::npos);
}

TEST_F(StationLoadTest, SaveUsesTheFileOfTheLastRead) {
  WriteFile("aircraft/Vesk.cfg", kShortBody);
  loadType(0);
  vars.gPlanetype = 2;   // a type change without initAll does not move the file
  EXPECT_EQ(load.AircraftPath(), mFolder / "aircraft" / "Vesk.cfg");
}

// Every sample configuration file reads and writes back byte for byte unchanged: its weights
// lie on the hold bars' steps and on whole passengers.
TEST_F(StationLoadTest, SampleFilesSurviveAStartAndASave) {
  std::filesystem::copy(std::filesystem::path(SKARN_SOURCE_DIR) / "data" / "quenloft", mFolder,
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
  cGlobal global;
  for (int16_t type = 0; type < kPlaneTypes; ++type) {
    SCOPED_TRACE(type);
    vars.gAircraftPath[type] = global.getAircraftPath(type, error);
    std::string name = vars.gAircraftPath[type].substr(1);
    std::replace(name.begin(), name.end(), '\\', '/');
    std::string before = ReadFile(name);
    ASSERT_NE(before.find("\r\n"), std::string::npos);
    loadType(type);
    EXPECT_GT(IsLongBody(type) ? longBody.PaxTotal() : shortBody.PaxTotal(), 0);
    load.saveSetup(error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadFile(name), before);
  }
}
