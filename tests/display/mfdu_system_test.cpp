// The MFDU system pages: procedure messages and their acknowledgement, the STATUS list, the
// engine secondary page and the APU page, on the right unit of a bench on the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <filesystem>
#include <string>

#include "display/mfdu.h"
#include "golden.h"
#include "guidance/mfds.h"
#include "mfdu_fixture.h"
#include "systems/apu.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/fws.h"

using mfdutest::EnginePageOnGround;
using mfdutest::FindText;
using mfdutest::LoggedClick;
using mfdutest::LoggedFrames;
using mfdutest::LoggedSystemDraw;
using mfdutest::Texts;

namespace {

constexpr int kAdvance = 374;
constexpr int kStatusButton = 81;
constexpr int kApuButton = 82;
constexpr int kApuOnStart = 231;
constexpr int kLeftClick = 1;
constexpr int kDrawFrames = 2;  // the right unit draws on every other frame

// The system set's device pixels of a page point on the 400-pixel MFDU element.
double SystemDeviceX(double x) { return (x - 5.0) * 400.0 * 2.55 / 239.0; }
double SystemDeviceY(double y) { return y * 400.0 * 2.55 / 205.0; }

// How many pixels of the system page's rectangle (page units) differ from the background.
int PaintedPixelsIn(const ElementHeader* element, const gfx::RectF& page) {
  if (element == nullptr || element->surface == nullptr) return -1;
  int painted = 0;
  for (int y = static_cast<int>(SystemDeviceY(page.y)); y < static_cast<int>(SystemDeviceY(page.y + page.height)); ++y) {
    for (int x = static_cast<int>(SystemDeviceX(page.x)); x < static_cast<int>(SystemDeviceX(page.x + page.width)); ++x) {
      if (element->surface->Pixel(x, y) != kMfduStartColours[MFDU_COLOUR_BACKGROUND]) ++painted;
    }
  }
  return painted;
}

bool Drawn(const std::string& text) { return FindText(text) != nullptr; }
gfx::Argb Colour(MfduColour colour) { return MFDU_SystemSet.colours[colour]; }
// The colour `text` was drawn in; 0 when it was not drawn.
gfx::Argb DrawnColour(const std::string& text) {
  const gfx::CallRecord* record = FindText(text);
  return record != nullptr ? record->argb : 0;
}

const std::string kFooter(27, ' ');

// The last vertical line drawn at page x `x` (within a pixel), or null.
const gfx::CallRecord* LastBarAt(double x) {
  const gfx::CallRecord* bar = nullptr;
  for (const gfx::CallRecord& r : gfx::CallLog()) {
    if (r.op == "DrawLine" && r.device.width < 1.0 && std::abs(r.device.x - SystemDeviceX(x)) < 1.0) bar = &r;
  }
  return bar;
}

// The engine-page bench with panel window 5001 shown: the right unit ("MFDU_R") lives in that
// window and draws the system pages only while it is up.
std::unique_ptr<simhost::Bench> SystemPagesOnGround() {
  auto bench = EnginePageOnGround();
  bench->host().ShowWindow(kMfduPopupWindow);
  bench->runFrames(3);
  return bench;
}

}  // namespace

TEST(MfduStatusPage, SeventeenTextsPageByEightAndWrapToTheFirst) {
  auto bench = SystemPagesOnGround();
  bench->clickCommand(kStatusButton, kLeftClick);
  bench->runFrames(kDrawFrames);
  ASSERT_EQ(MFDS_StatusSelected, 1);  // the STATUS list shares the upper area of pages 1 to 3
  while (FWS_StatusTextCount > 0) FWS_RemoveStatusText(FWS_StatusTexts[0]);  // the bench's own
  static std::array<std::u16string, 17> texts;
  for (size_t i = 0; i < texts.size(); ++i) {
    texts[i] = u"STATUS TEXT " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    FWS_AddStatusText(texts[i].c_str());
  }
  struct Case {
    const char* first;
    const char* last;
    std::string footer;
  };
  const Case cases[] = {{"STATUS TEXT A", "STATUS TEXT H", kFooter + "PAGE 1"},
                        {"STATUS TEXT I", "STATUS TEXT P", kFooter + "PAGE 2"},
                        {"STATUS TEXT Q", "STATUS TEXT Q", kFooter + "LAST PAGE"},
                        {"STATUS TEXT A", "STATUS TEXT H", kFooter + "PAGE 1"}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.footer);
    if (i > 0) bench->clickCommand(kAdvance, kLeftClick);
    FWS_StatusPageDirty = 1;
    LoggedFrames(*bench, kDrawFrames);
    EXPECT_TRUE(Drawn("              STATUS"));
    EXPECT_TRUE(Drawn(c.first));
    EXPECT_TRUE(Drawn(c.last));
    EXPECT_TRUE(Drawn(c.footer));
    const auto shown = Texts();
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const std::string& t) { return t.rfind("STATUS TEXT", 0) == 0; }),
              c.first == c.last ? 1 : 8);
  }
}

TEST(MfduStatusPage, NoTextsShowTheirFooter) {
  auto bench = SystemPagesOnGround();
  bench->clickCommand(kStatusButton, kLeftClick);
  bench->runFrames(kDrawFrames);
  while (FWS_StatusTextCount > 0) FWS_RemoveStatusText(FWS_StatusTexts[0]);
  FWS_StatusPageDirty = 1;
  LoggedFrames(*bench, kDrawFrames);
  EXPECT_TRUE(Drawn(kFooter + "NO STATUS MESSAGES"));
}

TEST(MfduStatusPage, WithoutDcBus2AndDcBus1OrAcPageOneShowsOnlyItsLine) {
  auto bench = SystemPagesOnGround();
  LoggedClick(*bench, kStatusButton);
  ASSERT_EQ(MFDS_StatusSelected, 1);
  bench->clickCommand(kApuButton, kLeftClick);  // the APU page on and off: the STATUS page
  bench->clickCommand(kApuButton, kLeftClick);
  bench->runFrames(kDrawFrames);
  ASSERT_EQ(MFDU_SecondaryPage, 1);
  ELEC_DcBus2Powered = 0;  // as the buses stand between two bus recomputes
  ELEC_Dc1OrAcPowered = 0;
  FWS_StatusPageDirty = 1;
  LoggedSystemDraw();
  EXPECT_TRUE(Texts().empty());
  const auto lines = displaytest::Calls("DrawLine");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].argb, Colour(MFDU_COLOUR_WHITE));
  EXPECT_NEAR(lines[0].device.x, SystemDeviceX(20), 0.5);
  EXPECT_NEAR(lines[0].device.width, SystemDeviceX(80) - SystemDeviceX(20), 0.5);
  EXPECT_NEAR(lines[0].device.y, SystemDeviceY(35), 0.5);
  EXPECT_EQ(displaytest::Calls("Clear").size(), 1u);
}

TEST(MfduProcedures, ActionConditionActionIsAcknowledgedThreeTimesThenRemoved) {
  auto bench = SystemPagesOnGround();
  bench->clickCommand(kStatusButton, kLeftClick);
  bench->runFrames(kDrawFrames);
  static int32_t progress = 0;
  static MfduMessage message = {u"     TEST PROCEDURE",
                                &progress,
                                5,
                                {u" FIRST ACTION.....DONE", u"  IF IT PERSISTS:", u" LAST ACTION......DONE", u"", u""},
                                0};
  FWS_InsertMessage(&message, kAlertLevelCaution2);
  LoggedFrames(*bench, kDrawFrames);
  EXPECT_EQ(DrawnColour("     TEST PROCEDURE"), Colour(MFDU_COLOUR_AMBER));
  EXPECT_EQ(DrawnColour(" FIRST ACTION.....DONE"), Colour(MFDU_COLOUR_WHITE));
  EXPECT_TRUE(Drawn(">"));
  EXPECT_EQ(progress, 0);

  // First press: the first action done, the condition passed by itself.
  LoggedClick(*bench, kAdvance);
  EXPECT_EQ(progress, 2);
  EXPECT_EQ(DrawnColour(" FIRST ACTION.....DONE"), Colour(MFDU_COLOUR_GREEN));
  EXPECT_EQ(DrawnColour("  IF IT PERSISTS:"), Colour(MFDU_COLOUR_WHITE));
  EXPECT_EQ(DrawnColour(" LAST ACTION......DONE"), Colour(MFDU_COLOUR_WHITE));
  EXPECT_FALSE(Drawn("\u00A9"));

  // Second press: every action done, the completion mark.
  LoggedClick(*bench, kAdvance);
  EXPECT_EQ(progress, 3);
  EXPECT_EQ(DrawnColour(" LAST ACTION......DONE"), Colour(MFDU_COLOUR_GREEN));
  EXPECT_EQ(DrawnColour("\u00A9"), Colour(MFDU_COLOUR_GREEN));
  EXPECT_FALSE(Drawn(">"));
  const int32_t statusPage = FWS_StatusPage;

  // Third press: the message goes; the presses never paged the STATUS list.
  LoggedClick(*bench, kAdvance);
  EXPECT_EQ(FWS_MessageCount, 0);
  EXPECT_FALSE(Drawn("     TEST PROCEDURE"));
  EXPECT_EQ(FWS_StatusPage, statusPage);
}

TEST(MfduProcedures, AMessageThatDoesNotFitWaitsUntilTheRowsAboveAreFreed) {
  auto bench = SystemPagesOnGround();
  static int32_t shortProgress = 0, longProgress = 0;
  // One action line: title, blank row, the line (rows 0 to 2).
  static MfduMessage shortMessage = {u"     SHORT", &shortProgress, 3, {u" ONLY ACTION......DONE"}, 0};
  // Ten lines: twelve rows, the whole area.
  static MfduMessage longMessage = {u"     LONG",
                                    &longProgress,
                                    12,
                                    {u" L1", u" L2", u" L3", u" L4", u" L5", u" L6", u" L7", u" L8", u" L9", u" L10"},
                                    0};
  FWS_InsertMessage(&shortMessage, kAlertLevelWarning);
  FWS_InsertMessage(&longMessage, kAlertLevelCaution1);
  LoggedFrames(*bench, kDrawFrames);
  EXPECT_EQ(DrawnColour("     SHORT"), Colour(MFDU_COLOUR_RED));
  EXPECT_FALSE(Drawn("     LONG"));

  LoggedClick(*bench, kAdvance);  // the action done: the mark, the long message still waits
  EXPECT_TRUE(Drawn("\u00A9"));
  EXPECT_FALSE(Drawn("     LONG"));

  LoggedClick(*bench, kAdvance);  // the short message goes: the long one takes the whole area
  EXPECT_FALSE(Drawn("     SHORT"));
  EXPECT_EQ(DrawnColour("     LONG"), Colour(MFDU_COLOUR_AMBER));
  EXPECT_TRUE(Drawn(" L10"));
  EXPECT_EQ(FWS_MessageCount, 1);
}

TEST(MfduEngineSecondary, OilTemperatureBandsChooseNumberAndColour) {
  auto bench = SystemPagesOnGround();
  ASSERT_EQ(MFDU_SecondaryPage, 2);
  // The engine truncates the host's temperature: half a degree beyond each band's edge keeps a
  // float round trip from landing on the next whole degree.
  struct Case {
    double celsius;
    int32_t shown;
    std::string number;  // empty: none drawn
    MfduColour colour;
  };
  const Case cases[] = {{50.5, 50, "", MFDU_COLOUR_GREEN},       {-29.5, -29, "", MFDU_COLOUR_GREEN},
                        {104.5, 104, "", MFDU_COLOUR_GREEN},     {-30.5, -30, "-30", MFDU_COLOUR_AMBER},
                        {105.5, 105, "105", MFDU_COLOUR_AMBER},  {119.5, 119, "119", MFDU_COLOUR_AMBER},
                        {120.5, 120, "120", MFDU_COLOUR_RED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.celsius);
    bench->aircraft().engineOilTempC(0, c.celsius);
    LoggedFrames(*bench, kDrawFrames);
    ASSERT_EQ(ENG_OilTemperature[0], c.shown);
    const gfx::CallRecord* bar = LastBarAt(24);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->argb, Colour(c.colour));
    EXPECT_NEAR(bar->device.y, SystemDeviceY(64.4 - c.shown / 12.52), 0.5);
    if (c.number.empty()) {
      const auto shown = Texts();
      EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [&](const std::string& t) {
        return t.find(std::to_string(static_cast<int>(c.celsius))) != std::string::npos;
      }));
    } else {
      EXPECT_EQ(DrawnColour(c.number), Colour(c.colour));
    }
  }
}

TEST(MfduEngineSecondary, OilPressureAndVibrationBandsChooseBarAndNumber) {
  auto bench = SystemPagesOnGround();
  ASSERT_EQ(MFDU_SecondaryPage, 2);
  ENG_OilPressureMarks[0] = {16, 21};  // red line a, amber line b, as with the engine running
  struct Case {
    const char* name;
    int32_t oilPressure, vibration;
    double barX;
    MfduColour colour;
    std::string number;  // empty: no number drawn
  };
  const Case cases[] = {
      {"oil pressure above the amber line", 30, 0, 10.5, MFDU_COLOUR_GREEN, ""},
      {"oil pressure on the amber line", 21, 0, 10.5, MFDU_COLOUR_AMBER, " 21"},
      {"oil pressure just above the red line", 17, 0, 10.5, MFDU_COLOUR_AMBER, " 17"},
      {"oil pressure on the red line", 16, 0, 10.5, MFDU_COLOUR_RED, " 16"},
      {"vibration below 1.0", 30, 990, 54, MFDU_COLOUR_GREEN, ""},
      {"vibration at 1.0", 30, 1000, 54, MFDU_COLOUR_AMBER, "1.0"},
      {"vibration held at 1.6", 30, 2500, 54, MFDU_COLOUR_AMBER, "1.6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ENG_OilPressure[0] = c.oilPressure;
    ENG_Vibration[0] = c.vibration;
    LoggedSystemDraw();
    const gfx::CallRecord* bar = LastBarAt(c.barX);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->argb, Colour(c.colour));
    if (c.number.empty()) {
      EXPECT_TRUE(Texts().empty());
    } else {
      EXPECT_EQ(DrawnColour(c.number), Colour(c.colour));
    }
  }
}

TEST(MfduEngineSecondary, InopIsDrawnOneCharacterALineAndFuelShowsDashes) {
  auto bench = SystemPagesOnGround();
  ENG_OilTemperature = {kEngOilTempInop, kEngOilTempInop};  // as with both AC buses off
  MFDU_InvalidateSystemCache();
  LoggedSystemDraw();
  std::vector<gfx::CallRecord> column;
  for (const gfx::CallRecord& r : gfx::CallLog()) {
    if (r.op == "DrawString" && r.text.size() == 1 && std::string("INOP").find(r.text) != std::string::npos) column.push_back(r);
  }
  ASSERT_GE(column.size(), 4u);
  const std::string letters = column[0].text + column[1].text + column[2].text + column[3].text;
  EXPECT_EQ(letters, "INOP");
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_NEAR(column[i].device.x, column[0].device.x, 0.5);
    EXPECT_GT(column[i].device.y, column[i - 1].device.y);
  }
  EXPECT_EQ(column[0].argb, Colour(MFDU_COLOUR_AMBER));
  EXPECT_EQ(DrawnColour("----"), Colour(MFDU_COLOUR_GREEN));  // no fuel flow on the ground
}

TEST(MfduApuPage, StateZeroClearsThePageAndTheNextStateRedrawsTheLegends) {
  auto bench = SystemPagesOnGround();
  // The lower left of the page: the EGT and RPM scales and the "APU" legend.
  const auto legendPixels = [] { return PaintedPixelsIn(MFDU_R_Elements, {5, 50, 25, 30}); };
  ASSERT_EQ(APU_State, APU_STATE_OFF);
  LoggedClick(*bench, kApuButton);
  ASSERT_EQ(MFDU_SecondaryPage, 3);
  EXPECT_TRUE(Drawn("EGT"));  // prepared with the legends, then wiped by state 0
  EXPECT_TRUE(Drawn("APU OFF"));
  EXPECT_EQ(legendPixels(), 0);

  LoggedClick(*bench, kApuOnStart);
  ASSERT_NE(APU_State, APU_STATE_OFF);
  EXPECT_TRUE(Drawn("EGT"));
  EXPECT_GT(legendPixels(), 0);

  LoggedFrames(*bench, 6);
  ASSERT_EQ(APU_State, APU_STATE_DOORS);
  EXPECT_FALSE(Drawn("EGT"));  // the legends stand
  EXPECT_GT(PaintedPixelsIn(MFDU_R_Elements, {40, 53, 68, 3.5}), 0);  // "DOORS TRAVEL"
  EXPECT_GT(legendPixels(), 0);
}

// Unchanged inputs draw nothing: every lower-area item compares with what it last drew, the
// upper area waits for its flag.
TEST(MfduSystemPages, AnUnchangedPageDrawsNothing) {
  auto bench = SystemPagesOnGround();
  struct Case {
    const char* name;
    int command;  // the selector button that shows the page
    std::function<void()> set;
  };
  const Case cases[] = {
      {"engine secondary", 0,
       [] {
         ENG_FuelFlow = {1450, kEngFlowLow};
         ENG_FuelUsed = {12345, kEngUnpowered};
         ENG_Vibration = {1200, 400};
         ENG_OilPressure = {18, 62};
         ENG_OilPressureMarks = {{{16, 21}, {16, 21}}};
         ENG_OilTemperature = {110, kEngOilTempInop};
       }},
      {"APU", kApuButton,
       [] {
         APU_State = APU_STATE_AVAILABLE;
         APU_ExhaustTemp = 640;
         APU_Speed = 100;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.command != 0) LoggedClick(*bench, c.command);
    c.set();
    for (int draw = 0; draw < 2; ++draw) {
      LoggedSystemDraw();
      if (draw == 0) {
        EXPECT_FALSE(gfx::CallLog().empty());
      } else {
        EXPECT_TRUE(gfx::CallLog().empty()) << gfx::CallLog().size() << " calls, the first " << gfx::CallLog()[0].op;
      }
    }
  }
}

// The radar page draws in device pixels; a page chosen after it (by the selector, or by the APU
// switch or START ARM by themselves) draws at its full size, as it does on a freshly set-up unit.
TEST(MfduSystemPages, APageAfterTheRadarPageLooksAsWhenDrawnFresh) {
  constexpr int kEngButton = 80, kWxrButton = 83;
  auto bench = SystemPagesOnGround();
  struct Case {
    const char* name;
    int command;
    int32_t page;
  };
  const Case cases[] = {{"STATUS", kStatusButton, 1}, {"engine secondary", kEngButton, 2}, {"APU", kApuButton, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // WXR toggles its own selection, which the STATUS button leaves as it is.
    for (int click = 0; click < 2 && MFDU_SecondaryPage != 4; ++click) {
      bench->clickCommand(kWxrButton, kLeftClick);
      bench->runFrames(2 * kDrawFrames);
    }
    ASSERT_EQ(MFDU_SecondaryPage, 4);
    bench->clickCommand(c.command, kLeftClick);
    bench->runFrames(2 * kDrawFrames);
    ASSERT_EQ(MFDU_SecondaryPage, c.page);
    ASSERT_NE(MFDU_R_Elements, nullptr);
    const gfx::Bitmap afterRadar = MFDU_R_Elements->surface->Clone();
    // The unit set up again from nothing, as a brightness change does.
    MFDU_SystemSetupPending = 1;
    MFDU_SystemPagePrepared = -1;
    bench->runFrames(2 * kDrawFrames);
    const gfx::Bitmap fresh = MFDU_R_Elements->surface->Clone();
    EXPECT_GT(mfdutest::PaintedPixels(MFDU_R_Elements), 0);
    displaytest::ExpectSamePicture(fresh, afterRadar, std::string("mfdu_after_radar_") + c.name);
  }
}
