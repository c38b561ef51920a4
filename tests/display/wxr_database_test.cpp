// The weather radar's database: the generated set loads, every corrupt variant is refused with
// one log line, lookups stay inside their tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "wxr_fixture.h"

using namespace wxrtest;

namespace {

// Starts benches on generated database folders, some with a file removed or a few bytes changed,
// and checks the radar's global tables, its failure flag and the log. Files are edited after the
// bench is built but before it starts, because starting it loads them. CountLines counts the log
// lines containing a given text, which tells a silent refusal from a reported one. The last two
// tests use no bench and call the lookups directly, on the sine table and on terrain records built
// in memory.
int CountLines(const simhost::Bench& bench, const std::string& part) {
  const auto lines = bench.logLines();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

}  // namespace

TEST(WxrDatabase, GeneratedSetLoadsWithEveryStationAndTheRemainderIgnored) {
  auto bench = BenchWithDatabase();
  const auto file = DatabaseFolder(*bench) / "Vesk_DB0.dat";
  std::string stations = ReadBytes(file);
  // A station is eight bytes, two 32-bit integers with the latitude first.
  const size_t count = stations.size() / 8;
  // Five bytes are less than a record, so the expected count stays the same.
  WriteBytes(file, stations + std::string(5, '\x7f'));  // a record cut short at the end
  bench->start();
  EXPECT_EQ(WXR_DatabaseFailed, 0) << testing::PrintToString(bench->logLines());
  ASSERT_EQ(WXR_Stations.size(), count);
  EXPECT_EQ(WXR_Stations[count - 1].latitude, GetI32(stations, (count - 1) * 8));
  EXPECT_EQ(WXR_Stations[count - 1].listed, 0);
  EXPECT_EQ(WXR_Stations[count - 1].layerCount, 0);
  EXPECT_EQ(WXR_Bands.size(), static_cast<size_t>(kWxrBandCount));
  EXPECT_EQ(CountLines(*bench, "WXR:"), 0);
  bench->stop();
  // The flag also reads 1 after a stop, so it means that no database is loaded, not only that a
  // load went wrong.
  EXPECT_EQ(WXR_DatabaseFailed, 1);
  EXPECT_TRUE(WXR_Stations.empty());
  EXPECT_TRUE(WXR_Cells.empty());
}

TEST(WxrDatabase, MissingFileLeavesTheRadarWithoutDatabaseAndLogsNothing) {
  for (const char* name : {"Vesk_DB0.dat", "Vesk_DB2.dat", "Vesk_DB5.dat", "Vesk_DB4.dat", "Vesk_DB3_8.dat"}) {
    SCOPED_TRACE(name);
    auto bench = BenchWithDatabase();
    std::filesystem::remove(DatabaseFolder(*bench) / name);
    bench->start();
    EXPECT_EQ(WXR_DatabaseFailed, 1);
    EXPECT_TRUE(WXR_Stations.empty());
    // A missing file sets the same flag as a corrupt one; only the absence of a log line tells
    // them apart.
    EXPECT_EQ(CountLines(*bench, "WXR:"), 0);
    bench->stop();
  }
}

TEST(WxrDatabase, CorruptFilesAreRefusedWithOneLogLine) {
  struct Case {
    const char* what;
    const char* file;
    // Edits the file's bytes in place and may also change their length.
    std::function<void(std::string&)> spoil;
    const char* logged;
  };
  // Band records in Vesk_DB2.dat take 12 bytes: first cell at 0, column width at 4, column count
  // at 8. Cells in Vesk_DB5.dat take 5 bytes: the station number is in bytes 0 and 1, and byte 4
  // belongs to the terrain number. So b[19] = 3 * 5 + 4 is the terrain byte of the fourth cell,
  // and b[size - 4] is byte 1 of the last one. Several cases miss a limit by just one, such as
  // -90000001 micro-degrees or a tile of 25599 bytes.
  const Case cases[] = {
      {"stations out of order", "Vesk_DB0.dat", [](std::string& b) { PutI32(b, 8, GetI32(b, 0) - 1); }, "not sorted"},
      {"station beyond the pole", "Vesk_DB0.dat", [](std::string& b) { PutI32(b, 0, -90000001); }, "off the globe"},
      {"station beyond 180 degrees", "Vesk_DB0.dat", [](std::string& b) { PutI32(b, 4, 180000001); }, "off the globe"},
      {"empty station file", "Vesk_DB0.dat", [](std::string& b) { b.resize(7); }, "no station"},
      {"short band index", "Vesk_DB2.dat", [](std::string& b) { b.resize(b.size() - 1); }, "short file"},
      {"column width 0 at the north pole", "Vesk_DB2.dat", [](std::string& b) { PutI32(b, 3597 * 12 + 4, 0); }, "no columns"},
      {"no columns at the south pole", "Vesk_DB2.dat", [](std::string& b) { PutI32(b, 8, 0); }, "no columns"},
      {"columns short of the circle", "Vesk_DB2.dat", [](std::string& b) { PutI32(b, 1799 * 12 + 8, GetI32(b, 1799 * 12 + 8) - 1); }, "short of the full circle"},
      {"columns past the cell file", "Vesk_DB2.dat", [](std::string& b) { PutI32(b, 2000 * 12, 0x7ffff000); }, "past the cell file"},
      {"negative first cell", "Vesk_DB2.dat", [](std::string& b) { PutI32(b, 12, -1); }, "past the cell file"},
      {"short cell file", "Vesk_DB5.dat", [](std::string& b) { b.resize(b.size() - 5); }, "past the cell file"},
      {"station number past the stations", "Vesk_DB5.dat", [](std::string& b) { b[5] = '\xff'; b[6] = '\xff'; }, "station number"},
      {"terrain number past the records", "Vesk_DB5.dat", [](std::string& b) { b[14] = '\x01'; }, "terrain number"},
      // Cells are checked two at a time: a fault in either of a pair, and in the last cell
      // whether it ends a pair or stands alone, is found.
      {"first cell's station past the stations", "Vesk_DB5.dat", [](std::string& b) { b[1] = '\xff'; }, "station number"},
      {"fourth cell's terrain past the records", "Vesk_DB5.dat", [](std::string& b) { b[19] = '\x01'; }, "terrain number"},
      {"last cell's station past the stations", "Vesk_DB5.dat", [](std::string& b) { b[b.size() - 4] = '\xff'; }, "station number"},
      {"a cell added at the end naming no terrain record", "Vesk_DB5.dat", [](std::string& b) { b += std::string("\0\0\0\0\x01", 5); }, "terrain number"},
      {"short cloud tile", "Vesk_DB3_4.dat", [](std::string& b) { b.resize(25599); }, "short file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bench = BenchWithDatabase();
    const auto path = DatabaseFolder(*bench) / c.file;
    std::string bytes = ReadBytes(path);
    c.spoil(bytes);
    WriteBytes(path, bytes);
    bench->start();
    EXPECT_EQ(WXR_DatabaseFailed, 1);
    // One line in total means that loading stops at the first fault; a report for each bad record
    // would fail here.
    EXPECT_EQ(CountLines(*bench, "WXR:"), 1);
    EXPECT_EQ(CountLines(*bench, c.logged), 1);
    EXPECT_TRUE(WXR_Stations.empty());
    // Without a database the radar neither scans nor shows a picture.
    bench->batteryOn().groundPower().acCrossTiesOn();
    // Power and brightness are supplied so that the refused database is the reason left for the
    // radar staying idle.
    WXR_SetBrightness(100);
    bench->runFrames(5);
    EXPECT_EQ(WXR_ScanState, 0);
    EXPECT_EQ(WXR_PictureRef, nullptr);
    bench->stop();
  }
}

TEST(WxrDatabase, SineTableFollowsTheQuadrants) {
  WXR_LoadDatabase();  // fills the table whether or not the files are there
  const float s1 = WXR_SineTable[1];
  const float s90 = WXR_SineTable[90];
  EXPECT_NEAR(WXR_SineTable[30], 0.5f, 1e-4f);
  EXPECT_NEAR(s90, 1.0f, 1e-6f);
  struct Case {
    int angle;
    float expected;
  };
  // Angles outside 0 to 359 wrap first: 450 becomes 90 and -359 becomes 1. The second half of the
  // circle mirrors the first with the sign changed, so 271 gives minus entry 89.
  const Case cases[] = {{0, 0.0f}, {90, s90}, {91, WXR_SineTable[89]}, {179, s1},   {181, -s1},
                        {270, -s90}, {271, -WXR_SineTable[89]}, {359, -s1}, {-1, -s1}, {-90, -s90},
                        {450, s90},  {-359, s1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    // Exact equality works because the expected values are the table's own entries, at most
    // negated.
    EXPECT_EQ(WXR_Sine(c.angle), c.expected);
  }
}

TEST(WxrDatabase, BandsAndTerrainSubCells) {
  // These results fit a division by 50000 that truncates toward zero, plus 1799. Band 1799
  // therefore takes latitudes on both sides of the equator, and -90000000 gives -1800 + 1799 = -1,
  // which only the clamped lookup turns into a usable index.
  EXPECT_EQ(WXR_BandOf(49999), 1799);
  EXPECT_EQ(WXR_BandOf(-49999), 1799);
  EXPECT_EQ(WXR_BandOf(50000), 1800);
  EXPECT_EQ(WXR_BandOf(-50000), 1798);
  EXPECT_EQ(WXR_BandOf(-90000000), -1);  // beyond the index ...
  EXPECT_EQ(WXR_ClampedBand(-90000000), 0);  // ... held inside it
  EXPECT_EQ(WXR_ClampedBand(90000000), kWxrBandCount - 1);

  // Record 1: bases 40, 50, 60, 70; the reduction of sub-cell s is s mod 16.
  std::string records(2 * kWxrTerrainRecordBytes, '\0');
  const uint8_t bases[4] = {40, 50, 60, 70};
  // Record 1 starts at byte 22: four base heights, then 18 bytes holding 36 reductions of four
  // bits each.
  for (int q = 0; q < 4; ++q) records[22 + q] = static_cast<char>(bases[q]);
  // The even sub-cell goes in the low half of the byte and the odd one in the high half.
  for (int s = 0; s < 36; s += 2) records[22 + 4 + s / 2] = static_cast<char>((s % 16) | (((s + 1) % 16) << 4));
  WXR_TerrainRecords = os::FileImage(records);
  struct Case {
    int sx, sy, height;
  };
  // Sub-cells are numbered sy * 6 + sx, and the base changes at 3 on either axis. For (5, 2) the
  // number is 17, the reduction 17 mod 16 = 1 and the base the second one, giving 50 - 1.
  const Case cases[] = {{0, 0, 40},      {1, 0, 40 - 1},  {2, 2, 40 - 14}, {3, 0, 50 - 3},
                        {5, 2, 50 - 1},  {0, 3, 60 - 2},  {2, 5, 60 - 0},  {3, 3, 70 - 5},
                        {5, 5, 70 - 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy);
    EXPECT_EQ(WXR_TerrainHeight(1, c.sx, c.sy), c.height);
  }
  EXPECT_EQ(WXR_TerrainHeight(0, 2, 2), 0);  // water
  EXPECT_EQ(WXR_TerrainHeight(7, 2, 2), 0);  // past the records: no terrain
  // The records are global, so they are emptied to keep them out of later tests.
  WXR_TerrainRecords.clear();
}
