// The CDU screen: what is painted where (call log and pixel probes), the scratchpad row redrawn
// alone, the brightness keys, and on the bench the unpowered screen, the keys through their XML
// commands and the four display gauges with their windows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "cdu_fixture.h"
#include "core/log.h"
#include "fms/flightplan.h"
#include "fms/perf.h"
#include "host/bench.h"

using cdutest::CduTest;
using cdutest::Lines;

namespace {

// The strings the call log holds, as (text, family, device y).
struct Drawn {
  std::string text;
  std::string family;
  double y;
};

std::vector<Drawn> DrawnStrings() {
  std::vector<Drawn> strings;
  for (const gfx::CallRecord& r : gfx::CallLog()) {
    if (r.op == "DrawString") strings.push_back({r.text, r.family, r.device.y});
  }
  return strings;
}

bool AnyOp(const std::string& op) {
  for (const gfx::CallRecord& r : gfx::CallLog()) {
    if (r.op == op) return true;
  }
  return false;
}

// True when a pixel of the box (image pixels) differs from the background.
bool LitIn(const gfx::Bitmap& image, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (image.Pixel(x, y) != kCduBackColour) return true;
    }
  }
  return false;
}

constexpr double kScale = 4.653;

}  // namespace

TEST_F(CduTest, RowsArePaintedOneStringPerFontAtTheirPlaces) {
  CduPage& page = CDU_PageTable[CDU_TACTICAL];
  page = CduPage{};  // a blank page without routines
  CDU_SetText(page.Title, u"    PROGRESS");
  CDU_SetText(page.TitleSmall, u"                  1/2");
  CDU_SetText(page.Label[5], u" LBL");
  CDU_SetText(page.Data[5], u"<DATA");
  CDU_SetText(page.DataSmall[11], u"SMALL");
  CDU_GotoPage(CDU_TACTICAL);
  gfx::EnableCallLog(true);
  gfx::ClearCallLog();
  Render();
  gfx::EnableCallLog(false);

  const std::vector<Drawn> strings = DrawnStrings();
  ASSERT_EQ(strings.size(), 5u);
  EXPECT_EQ(strings[0].text, "    PROGRESS");
  EXPECT_EQ(strings[0].family, "QV_VKL_FMS_SMALL");
  EXPECT_NEAR(strings[0].y, 2.0 * kScale, 0.01);
  EXPECT_EQ(strings[1].text, "                  1/2");
  EXPECT_EQ(strings[1].family, "QV_VKL_FMS");
  // Row 6: the label at 40.45, the large data at 43.4 and the small data on the same line.
  EXPECT_EQ(strings[2].text, " LBL");
  EXPECT_NEAR(strings[2].y, 40.45 * kScale, 0.01);
  EXPECT_EQ(strings[3].text, "<DATA");
  EXPECT_EQ(strings[3].family, "QV_VKL_FMS_SMALL");
  EXPECT_NEAR(strings[3].y, 43.4 * kScale, 0.01);
  EXPECT_EQ(strings[4].text, "                   SMALL");
  EXPECT_EQ(strings[4].family, "QV_VKL_FMS");
  EXPECT_EQ(CDU_DrawMask, kCduAllGaugeBits);
}

TEST_F(CduTest, AFullRowReachesTheLastCellWithoutWrapping) {
  CduPage& page = CDU_PageTable[CDU_TACTICAL];
  CDU_SetText(page.Data[0], u"<ABCDEFGHIJK");
  CDU_SetText(page.Data[6], u"LMNOPQRSTUV>");
  CDU_GotoPage(CDU_TACTICAL);
  Render();
  const gfx::Bitmap& image = *CDU_ScreenImage;
  const int top = static_cast<int>(8.9 * kScale);
  const int bottom = static_cast<int>((8.9 + 3.7) * kScale);
  const double cell = 55.0 / 24.0;
  EXPECT_TRUE(LitIn(image, static_cast<int>((6.0 + 23 * cell) * kScale) + 1, top, static_cast<int>(61.0 * kScale), bottom));
  EXPECT_TRUE(LitIn(image, static_cast<int>(6.0 * kScale), top, static_cast<int>((6.0 + cell) * kScale), bottom));
  // Nothing spills into the line below (a wrapped last character would).
  EXPECT_FALSE(LitIn(image, 0, bottom + 1, image.Width(), static_cast<int>(12.85 * kScale)));
  // The text is in the text colour's green.
  bool green = false;
  for (int x = 0; x < image.Width() && !green; ++x) {
    for (int y = top; y < bottom && !green; ++y) green = image.Pixel(x, y) == 0xFF00EF00;
  }
  EXPECT_TRUE(green);
}

TEST_F(CduTest, AMessageRedrawsOnlyTheScratchpadRow) {
  gfx::EnableCallLog(true);
  gfx::ClearCallLog();
  CDU_ShowMessage(CDU_MSG_NOT_IN_DATABASE);
  Render();
  gfx::EnableCallLog(false);
  EXPECT_FALSE(AnyOp("Clear"));
  EXPECT_TRUE(AnyOp("FillRectangle"));
  const std::vector<Drawn> strings = DrawnStrings();
  ASSERT_EQ(strings.size(), 1u);
  EXPECT_EQ(strings[0].text, "NOT IN DATABASE");
  EXPECT_NEAR(strings[0].y, 49.35 * kScale, 0.01);
  EXPECT_EQ(CDU_DrawMask, kCduAllGaugeBits);

  // Nothing to redraw: nothing drawn and the gauges' bits stay as they are.
  CDU_DrawMask = 0;
  Render();
  EXPECT_EQ(CDU_DrawMask, 0);
}

// The REF INDEX page as the pilot sees it, which an unpowered FMS still shows.
const std::vector<std::string> kRefIndexScreen = Lines({"      REF INDEX", " DEFINED         DEFINED", "<WAYPOINTS      NAVAIDS>", "",
                                  "<WAYPOINTS      NAVAIDS>", " CLOSEST", "<AIRPORTS", "", "", "",
                                  "< A/C STATUS      MAINT>", "", "               INTERCON>"});

TEST_F(CduTest, UnpoweredFmsLeavesTheScreenBlankExceptOnItsOwnPages) {
  FMS_FlightPhase = FMS_PHASE_UNPOWERED;
  CDU_Redraw = 1;  // as the FMS reset of the lost power asks
  Render();
  EXPECT_EQ(cdutest::ScreenNow(), Lines({}));
  EXPECT_FALSE(LitIn(*CDU_ScreenImage, 0, 0, CDU_ScreenImage->Width(), CDU_ScreenImage->Height()));
  CDU_KeyRef(nullptr, 0);
  Render();
  EXPECT_EQ(cdutest::ScreenNow(), kRefIndexScreen);
  EXPECT_TRUE(LitIn(*CDU_ScreenImage, 0, 0, CDU_ScreenImage->Width(), CDU_ScreenImage->Height()));
}

TEST_F(CduTest, BrightnessKeysStepTheGreenWithinTheirLimits) {
  struct Case {
    int start;
    bool up;
    uint32_t flags;
    int result;
  };
  const Case cases[] = {
      {255, true, MOUSE_LEFTSINGLE, 255},  {254, true, MOUSE_LEFTSINGLE, 255}, {245, true, MOUSE_RIGHTSINGLE, 255},
      {246, true, MOUSE_RIGHTSINGLE, 246}, {239, true, MOUSE_LEFTRELEASE, 239},
      {110, false, MOUSE_RIGHTSINGLE, 100}, {105, false, MOUSE_RIGHTSINGLE, 105},
      {100, false, MOUSE_LEFTSINGLE, 100},  {101, false, MOUSE_LEFTSINGLE, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    CDU_Brightness = static_cast<uint8_t>(c.start);
    CDU_Redraw = 0;
    CDU_ScratchRedraw = 0;
    EXPECT_EQ((c.up ? CDU_KeyBrightUp : CDU_KeyBrightDown)(nullptr, c.flags), 1);
    EXPECT_EQ(CDU_Brightness, c.result);
    EXPECT_EQ(CDU_TextColour, 0xFF000000u + static_cast<uint32_t>(c.result) * 256u);
    EXPECT_EQ(CDU_Redraw, 1);  // every press repaints the whole screen in the new green
    EXPECT_EQ(CDU_ScratchRedraw, 1);
  }
  // The next render paints in the new green.
  Render();
  bool found = false;
  const gfx::Bitmap& image = *CDU_ScreenImage;
  for (int y = 0; y < 30 && !found; ++y) {
    for (int x = 0; x < image.Width() && !found; ++x) found = image.Pixel(x, y) == 0xFF006400;
  }
  EXPECT_TRUE(found);
}

// ---------------------------------------------------------------------------------------------
// On the bench
// ---------------------------------------------------------------------------------------------

namespace {

// Panel option 4 shows the CDU; the module starts cold and dark with its font files in place
// and runs past its start-up delay.
std::unique_ptr<simhost::Bench> CduBench(const std::filesystem::path& panel = {}) {
  simhost::BenchOptions options;
  options.masterParameters = "00101";
  options.panelFile = panel;
  auto bench = std::make_unique<simhost::Bench>(std::move(options));
  bench->withCalibrationFiles().withHostFonts().pastStartup();
  return bench;
}

}  // namespace

TEST(CduBench, UnpoweredScreenIsBlankUntilRefIsPressedAndKeysTypeThroughTheirCommands) {
  auto bench = CduBench();
  EXPECT_EQ(bench->cduScreen(), Lines({}));
  bench->pressCduKey("REF");
  EXPECT_EQ(bench->cduScreen(), kRefIndexScreen);
  bench->typeCdu("AZ09-+/.").pressCduKey("CLR");
  EXPECT_EQ(bench->cduScreen()[kCduScratchpadRow], "AZ09-+/                 ");
  bench->holdCduClr(30);
  EXPECT_EQ(bench->cduScreen()[kCduScratchpadRow], std::string(24, ' '));
  bench->pressCduKey("NEXT PAGE");
  EXPECT_EQ(bench->cduScreen()[kCduScratchpadRow], "NOT ALLOWED             ");
  EXPECT_THROW(bench->pressCduKey("NO SUCH KEY"), std::invalid_argument);
}

TEST(CduBench, ModeKeysAndLineSelectKeysWriteTraceLinesOnlyWhileVerbose) {
  auto bench = CduBench();
  LOG_Verbose = 0;
  bench->pressCduKey("REF");
  LOG_Verbose = 1;
  bench->pressCduKey("INIT").pressCduKey("NEXT PAGE");
  bench->typeCdu("FL350/");
  NAV_FmsLat = 51508333;
  NAV_FmsLon = -166666;
  CDU_TraceLsk("CDU_PAGE_REF", 3);
  const std::vector<std::string> lines = bench->logLines();
  auto has = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
  EXPECT_FALSE(has("--> user input: CDU REF key"));
  EXPECT_TRUE(has("--> user input: CDU INIT key"));
  EXPECT_TRUE(has("--> user input: CDU NEXTPAGE key"));
  EXPECT_TRUE(has("--> user input:CDU_PAGE_REF, LSK 3, Scratch:FL350/, LAT: 51508333, LON: -166666"));
}

TEST(CduBench, DisplayGaugesCopyTheImageByTheirMaskAndWindow) {
  auto folder = std::filesystem::temp_directory_path() / ("cdu-panel-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const auto panel = folder / "panel.cfg";
  std::ofstream(panel) << "[Window00]\nident=5000\ntitle=Main\nvisible=1\n"
                          "gauge00=VEK_Skarn!MASTER, 0, 0, 1, 1, 00101\n"
                          "gauge01=VEK_Skarn!CDU_DISP, 0, 0, 320, 260, 16\n"
                          "gauge02=VEK_Skarn!CDU_DISP_2, 0, 0, 320, 260, 2\n"
                          "gauge03=VEK_Skarn!CDU_DISP_VCP, 0, 0, 320, 260, 8\n"
                          "[Window01]\nident=5050\ntitle=CDU pop-up\nvisible=1\n"
                          "gauge00=VEK_Skarn!CDU_DISP_M, 0, 0, 320, 260, 4\n"
                          "[Window02]\nident=5021\ntitle=CDU\nvisible=0\n";
  auto bench = CduBench(panel);
  bench->pressCduKey("REF").runFrames(2);

  // "16" copies whatever is shown, "4" while 5050 is shown; "2" waits for 5021; "8" (the
  // virtual cockpit) does not copy while the main window is shown.
  EXPECT_EQ(CDU_DrawMask, 2 | 8 | 1);
  ASSERT_NE(CDU_DISP_Elements->surface, nullptr);
  const gfx::Bitmap& copy = *CDU_DISP_Elements->surface;
  bool lit = false;
  for (int y = 0; y < 30 && !lit; ++y) {
    for (int x = 0; x < copy.Width() && !lit; ++x) lit = (copy.Pixel(x, y) & 0x00FF00) > 0x008000;
  }
  EXPECT_TRUE(lit);  // the REF INDEX title arrived, scaled to the gauge
  EXPECT_NE(CDU_DISP_Elements->flags & IMAGE_ON_SCREEN_REDRAW, 0u);

  bench->showCduWindows();  // 5021 too
  EXPECT_EQ(CDU_DrawMask & 2, 0);

  // Opening a window asks for the picture again even when nothing changed.
  bench->host().SendMessage("CDU_DISP_M", PANEL_SERVICE_PANEL_OPEN, 0);
  EXPECT_EQ(CDU_DrawMask & 4, 4);
  bench->runFrames(1);
  EXPECT_EQ(CDU_DrawMask & 4, 0);

  const std::vector<std::string> log = bench->logLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "CDU DISP VCP install..."), log.end());
  bench->stop();
  const std::vector<std::string> after = bench->logLines();
  EXPECT_NE(std::find(after.begin(), after.end(), "CDU DISP M PANEL_SERVICE_PRE_KILL..."), after.end());
  std::filesystem::remove_all(folder);
}

TEST(CduBench, PowerBringsUpTheStatusPageAndItsLossBlanksTheScreen) {
  constexpr int kExtPowerSwitch = 107;
  auto bench = CduBench();
  bench->pressCduKey("INIT");
  EXPECT_EQ(bench->cduScreen(), Lines({}));
  bench->groundPower().runFrames(3);
  EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_PREFLIGHT);
  EXPECT_EQ(bench->cduScreen()[0], Lines({"      VESK MODEL1"})[0]);
  bench->typeCdu("AB");
  EXPECT_EQ(bench->cduScreen()[kCduScratchpadRow], "AB                      ");

  bench->clickCommand(kExtPowerSwitch, 1).runFrames(2);
  EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_UNPOWERED);
  EXPECT_EQ(bench->cduScreen(), Lines({}));
}

// Without AC power the FMS resets on every update: the plans are emptied and the cruise
// altitude is back at its default when power returns.
TEST(CduBench, PowerLossEmptiesThePlansAndPutsTheCruiseAltitudeBack) {
  constexpr int kExtPowerSwitch = 107;
  auto bench = CduBench();
  bench->groundPower().runFrames(3);
  ASSERT_EQ(FMS_FlightPhase, FMS_PHASE_PREFLIGHT);
  FPLN_Primary.CruiseAltitude = 24000;
  FPLN_Primary.Destination = 3;
  FPLN_Primary.LegCount = 4;
  FPLN_Alternate.LegCount = 3;
  FPLN_MissedApproach.LegCount = 2;

  bench->clickCommand(kExtPowerSwitch, 1).runFrames(2);
  ASSERT_EQ(FMS_FlightPhase, FMS_PHASE_UNPOWERED);
  bench->groundPower().runFrames(3);
  EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_PREFLIGHT);
  EXPECT_EQ(FPLN_Primary.CruiseAltitude, 35000);
  EXPECT_EQ(FPLN_Primary.Destination, FPLN_NO_VALUE);
  for (const FlightPlan* plan : {&FPLN_Primary, &FPLN_Alternate, &FPLN_MissedApproach}) EXPECT_EQ(plan->LegCount, 0);
}

// The fourth character of the MASTER gauge's parameters picks the aircraft variant at install:
// its weight limits and its body length's performance tables.
TEST(CduBench, InstallAppliesTheVariantsWeightLimitsAndPerformanceTables) {
  struct Case {
    const char* masterParameters;
    int32_t variant;
    const PerfTableSet* tables;
    int32_t maxTakeoffKg;
  };
  const Case kCases[] = {
      {"00100", 0, &PERF_ShortBodyTables, 37995},
      {"00110", 1, &PERF_ShortBodyTables, 41730},
      {"00120", 2, &PERF_LongBodyTables, 44450},
      {"00190", 0, &PERF_ShortBodyTables, 37995},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.masterParameters);
    PERF_SelectVariant(c.variant == 2 ? 0 : 2);  // the other body length before the install
    simhost::BenchOptions options;
    options.masterParameters = c.masterParameters;
    auto bench = simhost::Bench::ColdAndDark(std::move(options));
    bench->runFrames(1);
    EXPECT_EQ(FMS_AircraftVariant, c.variant);
    EXPECT_EQ(PERF_Tables, c.tables);
    EXPECT_EQ(PerfWeightLimits[1], c.maxTakeoffKg);
    bench->stop();
  }
}
