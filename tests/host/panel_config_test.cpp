// The panel configuration reader: what it takes from a panel file and what it leaves to the
// simulator. Its refusals are in the table of broken set-ups (simhost_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/panel_config.h"

TEST(PanelConfig, GaugeLines) {
  struct Case {
    const char* line;
    bool ok;
    const char* gauge;
    int width;
    const char* parameters;
  };
  const std::string longest = "VEK_Skarn!MASTER, 0, 0, 1, 1, " + std::string(127, '7');
  const std::string tooLong = longest + "7";
  const Case cases[] = {
      {"VEK_Skarn!MASTER, 0, 0, 1, 1, 00100", true, "MASTER", 1, "00100"},
      {"VEK_Skarn!CDU_DISP,920,400,320,260,1", true, "CDU_DISP", 320, "1"},
      {"VEK_Skarn!TRP, 1, 2, 200, 60", true, "TRP", 200, ""},
      {"VEK_Skarn!DU_U_DISP, 1, 2, 3, 4, a, b ", true, "DU_U_DISP", 3, "a, b"},
      {"VEK_Skarn!DU_U_DISP, 4095, 0, 1, 4096", true, "DU_U_DISP", 1, ""},  // the panel's last column
      {longest.c_str(), true, "MASTER", 1, nullptr},  // 127 characters fit the header's field
      {tooLong.c_str(), false, "", 0, ""},
      {"MASTER, 0, 0, 1, 1", false, "", 0, ""},
      {"VEK_Skarn!, 0, 0, 1, 1", false, "", 0, ""},
      {"VEK_Skarn!MASTER, x, 0, 1, 1", false, "", 0, ""},
      {"VEK_Skarn!MASTER, 0, 0", false, "", 0, ""},
      {"VEK_Skarn!MASTER, -1, 0, 1, 1", false, "", 0, ""},
      {"VEK_Skarn!MASTER, 0, 0, 0, 1", false, "", 0, ""},
      {"VEK_Skarn!MASTER, 4096, 0, 1, 1", false, "", 0, ""},
      {"VEK_Skarn!MASTER, 0, 2147483647, 1, 1", false, "", 0, ""},
      {"VEK_Skarn!MASTER, 0, 0, 1, 99999999999", false, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    simhost::PlacedGauge gauge;
    std::string reason;
    ASSERT_EQ(simhost::ParseGaugeLine(c.line, gauge, &reason), c.ok) << reason;
    if (!c.ok) {
      EXPECT_FALSE(reason.empty());
      continue;
    }
    EXPECT_EQ(gauge.module, "VEK_Skarn");
    EXPECT_EQ(gauge.gaugeName, c.gauge);
    EXPECT_EQ(gauge.width, c.width);
    if (c.parameters != nullptr) {
      EXPECT_EQ(gauge.parameters, c.parameters);
    }
  }
}

// Comments, blank lines, other sections and other keys are the simulator's business; section
// and key names are read without case; a window keeps its gauges in line order with their keys
// and line numbers for later messages.
TEST(PanelConfig, WindowsTheirGaugesAndWhatIsLeftAlone) {
  const std::string text =
      "; a sample\r\n"
      "[Window Titles]\r\n"
      "Window00=Main panel\r\n"
      "this line is not the host's\r\n"
      "[VIEWS]\r\n"
      "VIEW_FORWARD_WINDOWS=MAIN_PANEL\r\n"
      "\r\n"
      "[window00]\r\n"
      "IDENT = 5000\r\n"
      "Title=Main panel\r\n"
      "size_mm=1024\r\n"
      "visible=1\r\n"
      "gauge01=VEK_Skarn!TRP, 10, 20, 200, 60\r\n"
      "Gauge00=VEK_Skarn!MASTER, 0, 0, 1, 1, 00101\r\n"
      "[Window01]\n"
      "ident=5027\n";
  std::vector<simhost::PanelWindow> windows;
  std::string error;
  ASSERT_TRUE(simhost::ParsePanelText(text, "sample", windows, error)) << error;
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].id, 5000);
  EXPECT_EQ(windows[0].title, "Main panel");
  EXPECT_TRUE(windows[0].visible);
  ASSERT_EQ(windows[0].gauges.size(), 2u);
  EXPECT_EQ(windows[0].gauges[0].gaugeName, "TRP");
  EXPECT_EQ(windows[0].gauges[0].key, "gauge01");
  EXPECT_EQ(windows[0].gauges[0].line, 13);
  EXPECT_EQ(windows[0].gauges[1].parameters, "00101");
  EXPECT_EQ(windows[1].id, 5027);
  EXPECT_EQ(windows[1].title, "Window01");
  EXPECT_FALSE(windows[1].visible);
  EXPECT_TRUE(windows[1].gauges.empty());

  std::vector<simhost::PanelWindow> none;
  EXPECT_FALSE(simhost::ParsePanelText("[Window Titles]\nWindow00=Main\n", "titles only", none, error));
  EXPECT_EQ(error, "panel configuration titles only places no window");
}
