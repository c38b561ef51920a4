// The MFDU engine page: its scales, bars and readouts, EPR texts, the thrust rating box, the
// alert area with its pages and memos, and that an unchanged frame draws nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "guidance/afcas.h"
#include "mfdu_fixture.h"
#include "systems/eng.h"
#include "systems/fws.h"

using namespace mfdutest;

namespace {

// A bench whose engine page is drawn, the display offsets zero and every item to draw again.
std::unique_ptr<simhost::Bench> EnginePage() {
  auto bench = EnginePageOnGround();
  ENG_DisplayJitter.fill(0);
  MFDU_InvalidateEngineCache();
  return bench;
}

// Phase mask given to every alert raised here; its low twelve bits are set, so no case has to
// choose a phase.
constexpr uint32_t kAllPhases = 0xFFF;

// Empties the alert service's lists, so that a test's own alerts are all the page shows.
void EmptyAlertLists() {
  FWS_ActiveAlertCount = 0;
  FWS_LevelCounts.fill(0);
  FWS_MemoCount = 0;
  FWS_StatusTextCount = 0;
  // Only the counts are reset above and the service's own calls are bypassed, so the dirty flag is
  // set by hand to mark the lists as changed.
  FWS_AlertListDirty = 1;
}

// Alerts a test raises, with their texts; kept alive for the alert service's pointers.
struct AlertSet {
  std::vector<std::u16string> texts;
  std::vector<AlertRecord> records;
  // The full capacity is reserved up front because each record points into a string of `texts` and
  // the service is handed the address of the record. If either vector grew, those pointers would
  // dangle, so `count` must be at least the number of Raise calls.
  explicit AlertSet(size_t count) {
    texts.reserve(count);
    records.reserve(count);
  }
  // The destructor body runs before the vectors are destroyed, so every alert is withdrawn while
  // its record and text still exist. A set declared after its bench is also destroyed before that
  // bench.
  ~AlertSet() {
    for (AlertRecord& record : records) FWS_ClearAlert(&record);
  }
  void Raise(const std::string& text, int32_t level) {
    // Widens the text one char at a time, which is right only for ASCII. The string must be stored
    // before the record is built, because the record takes its c_str().
    texts.emplace_back(text.begin(), text.end());
    records.push_back(AlertRecord{texts.back().c_str(), kAllPhases, 0, level, kAlertEnginePage, nullptr, nullptr, nullptr});
    FWS_RaiseAlert(&records.back());
  }
};

// The texts of the alert area's draw, without the newest alert's mark.
std::vector<std::string> AlertLines() {
  std::vector<std::string> lines;
  for (const std::string& text : Texts()) {
    // Only a text that is exactly ">" is dropped, so footers such as "V PAGE 2" stay in the list,
    // in the order they were drawn.
    if (text != ">") lines.push_back(text);
  }
  return lines;
}

// The range is half open: from 0 to 11 gives eleven texts, numbered 0 to 10.
std::vector<std::string> Numbered(const std::string& prefix, int from, int to) {
  std::vector<std::string> texts;
  for (int i = from; i < to; ++i) texts.push_back(prefix + std::to_string(i));
  return texts;
}

}  // namespace

TEST(MfduEnginePage, ScalesBreakWhereTheirSegmentsMeet) {
  EXPECT_NEAR(MFDU_SpeedToScale(800), 36.9, 1e-3);
  EXPECT_NEAR(MFDU_SpeedToScale(801), 36.9 - 1 / 12.987, 1e-3);
  EXPECT_NEAR(MFDU_TgtToScale(600), 40.8, 1e-3);
  EXPECT_NEAR(MFDU_TgtToScale(601), 41.128, 1e-3);
  EXPECT_NEAR(MFDU_EprToScale(0.5), 52.85, 1e-9);
  EXPECT_NEAR(MFDU_EprToScale(1.0), 52.0, 1e-9);
  EXPECT_NEAR(MFDU_EprToScale(1.2), 47.7, 1e-9);
  EXPECT_NEAR(MFDU_EprToScale(2.0), 15.6, 1e-9);
}

TEST(MfduEnginePage, BarsDrawASecondSegmentOnlyPastTheScaleBreak) {
  struct Case {
    const char* what;
    // Points at the whole array, so that one table can cover N2, N1 and TGT; the loop writes
    // engine 0 only, and `barX` is that engine's bar.
    std::array<EngineLimitRecord, kEngineCount>* record;
    int32_t value;
    double barX;
    size_t segments;
  };
  const Case cases[] = {
      {"N2 80.0 %", &ENG_N2, 800, 79.9, 1}, {"N2 80.1 %", &ENG_N2, 801, 79.9, 2},
      {"N1 80.0 %", &ENG_N1, 800, 59.5, 1}, {"N1 80.1 %", &ENG_N1, 801, 59.5, 2},
      {"TGT 600", &ENG_Tgt, 600, 39.2, 1},  {"TGT 601", &ENG_Tgt, 601, 39.2, 2},
  };
  auto bench = EnginePage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (*c.record)[0] = {c.value, 1035, 1020, ENG_ALERT_NORMAL, 0};
    // Makes every bar draw again, so the segment count does not depend on what the previous case
    // left on the page.
    MFDU_InvalidateEngineCache();
    LoggedDraw();
    const std::vector<gfx::CallRecord> lines = VerticalLinesAt(c.barX);
    ASSERT_EQ(lines.size(), c.segments);
    for (const gfx::CallRecord& line : lines) EXPECT_EQ(line.argb, MFDU_EngineSet.colours[MFDU_COLOUR_GREEN]);
  }
}

// A bar drawn outside the column that its repaint clears would leave marks behind, so readings
// below and above the scale must still end within the column's top and bottom.
TEST(MfduEnginePage, BarsOffTheScaleStayInsideTheColumnsTheyClear) {
  struct Case {
    const char* what;
    int32_t* value;
    int32_t shown;
    double barX;
    const char* op;
    double top, bottom;  // the column, page units
  };
  const Case cases[] = {
      {"a cold engine's TGT", &ENG_Tgt[0].value, -273, 39.2, "DrawLine", 17.4, 53.7},
      {"TGT past the scale", &ENG_Tgt[0].value, 1500, 39.2, "DrawLine", 17.4, 53.7},
      {"N2 past the scale", &ENG_N2[1].value, 1400, 88.6, "DrawLine", 17.4, 53.7},
      {"EPR below 0", &ENG_Epr[0].epr, -60, 13.2, "DrawLines", 15.6, 53.7},
      {"EPR past the scale", &ENG_Epr[1].epr, 260, 24.7, "DrawLines", 15.6, 53.7},
  };
  auto bench = EnginePage();
  // Device pixels per page unit, about 4.976, with page height 4.75 at pixel 0. A column from 17.4
  // to 53.7 thus covers about pixels 62.9 to 243.6, and the checks allow half a pixel more at each
  // end.
  const double scale = 400.0 * 2.55 / 205.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *c.value = c.shown;
    MFDU_InvalidateEngineCache();
    LoggedDraw();
    int bars = 0;
    for (const gfx::CallRecord& r : VerticalLinesAt(c.barX)) {
      // Background-coloured strokes only clear the column, and strokes of the other operation are
      // not the bar, so neither is measured.
      if (r.op != c.op || r.argb == MFDU_EngineSet.colours[MFDU_COLOUR_BACKGROUND]) continue;
      ++bars;
      EXPECT_GE(r.device.y, (c.top - 4.75) * scale - 0.5);
      EXPECT_LE(r.device.y + r.device.height, (c.bottom - 4.75) * scale + 0.5);
    }
    // Without this count a bar that was not drawn at all would pass, since the loop would have
    // nothing to check.
    EXPECT_GT(bars, 0);
  }
}

// The cases build on each other, so their order matters. N1 stays at 966 while its state goes from
// amber to red, which shows that a change of state alone redraws the readout, and the last case
// needs the red TGT number before it to have something to clear. Speeds read in tenths (1040 gives
// 104.0), TGT in whole degrees.
TEST(MfduEnginePage, ReadoutsShowOnlyInAmberOrRedAlertStates) {
  struct Case {
    const char* what;
    std::array<EngineLimitRecord, kEngineCount>* record;
    int32_t value;
    int32_t state;
    const char* text;  // null: no readout
    MfduColour colour;
  };
  const Case cases[] = {
      {"N2 normal", &ENG_N2, 1000, ENG_ALERT_NORMAL, nullptr, MFDU_COLOUR_GREEN},
      {"N2 amber", &ENG_N2, 1040, ENG_ALERT_AMBER, "104.0", MFDU_COLOUR_AMBER},
      {"N1 high", &ENG_N1, 966, ENG_ALERT_AMBER, "96.6", MFDU_COLOUR_AMBER},
      {"N1 overspeed at the same value", &ENG_N1, 966, ENG_ALERT_RED, "96.6", MFDU_COLOUR_RED},
      {"TGT red", &ENG_Tgt, 812, ENG_ALERT_RED, "812", MFDU_COLOUR_RED},
      {"TGT from 1000 in full", &ENG_Tgt, 1000, ENG_ALERT_RED, "1000", MFDU_COLOUR_RED},
      {"red back to normal clears the number", &ENG_Tgt, 700, ENG_ALERT_NORMAL, nullptr, MFDU_COLOUR_GREEN},
  };
  auto bench = EnginePage();
  // Fills the cache first, so that each logged draw below holds only what its case changed.
  MFDU_DrawEnginePage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (*c.record)[0] = {c.value, 1035, 1020, c.state, 0};
    LoggedDraw();  // the cache redraws the changed bar only
    const std::vector<std::string> texts = Texts();
    if (c.text == nullptr) {
      EXPECT_TRUE(texts.empty());
      // The bar itself must still have been redrawn. The choice of position knows only TGT and N2,
      // the two records with cases that expect no readout; an N1 case of that kind would need
      // 59.5.
      EXPECT_FALSE(VerticalLinesAt(c.record == &ENG_Tgt ? 39.2 : 79.9).empty());
      continue;
    }
    ASSERT_EQ(texts, std::vector<std::string>{c.text});
    EXPECT_EQ(FindText(c.text)->argb, MFDU_EngineSet.colours[c.colour]);
  }
}

TEST(MfduEnginePage, EprReadsAsWholeAndHundredths) {
  struct Case {
    int32_t epr;
    const char* text;
  };
  const Case cases[] = {{152, "1.52"}, {100, "1.00"}, {95, "0.95"}, {200, "2.00"}, {110, "1.10"}, {-5, "0.00"}};
  auto bench = EnginePage();
  MFDU_DrawEnginePage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.epr);
    // Each value differs from the one before it, otherwise the cache would suppress the draw and
    // no text would be logged. A negative EPR is expected to read 0.00.
    ENG_Epr[1].epr = c.epr;
    LoggedDraw();
    ASSERT_EQ(Texts(), std::vector<std::string>{c.text});
    EXPECT_EQ(FindText(c.text)->argb, MFDU_EngineSet.colours[MFDU_COLOUR_GREEN]);
  }
}

// Which figure follows the name depends on the rating: FLX and MAN show the limit, CLB and MCT the
// command, and the latter only while the target is shown. Both are in hundredths, and the command
// is cut, not rounded: 131.7 reads 1.31. A rating outside the known ones draws no text.
TEST(MfduEnginePage, ThrustRatingBoxNamesTheRatingWithItsEpr) {
  struct Case {
    const char* what;
    int32_t rating, limit, targetShown;
    float command;
    const char* text;  // null: none
    MfduColour colour;
  };
  const Case cases[] = {
      {"take-off", AFCAS_RATING_TO, 150, 0, 0, "TOGA", MFDU_COLOUR_WHITE},
      {"go-around", AFCAS_RATING_GA, 150, 0, 0, "TOGA", MFDU_COLOUR_WHITE},
      {"flexible", AFCAS_RATING_FLEX, 152, 1, 0, "FLX 1.52/45\u00B0c", MFDU_COLOUR_CYAN},
      {"flexible past 2.09", AFCAS_RATING_FLEX, 210, 1, 0, "FLX 2.10/45\u00B0c", MFDU_COLOUR_CYAN},
      {"climb on the target", AFCAS_RATING_CLB, 160, 1, 131.7f, "CLB 1.31", MFDU_COLOUR_CYAN},
      {"climb", AFCAS_RATING_CLB, 160, 0, 131.7f, "CLB", MFDU_COLOUR_WHITE},
      {"continuous", AFCAS_RATING_MCT, 160, 1, 95.0f, "MCT 0.95", MFDU_COLOUR_CYAN},
      {"cruise", AFCAS_RATING_CRZ, 168, 0, 0, "CRZ", MFDU_COLOUR_WHITE},
      {"manual", AFCAS_RATING_MAN, 169, 1, 0, "MAN 1.69", MFDU_COLOUR_WHITE},
      {"none", AFCAS_RATING_NONE, 0, 0, 0, "    -.--", MFDU_COLOUR_CYAN},
      {"unknown", 8, 0, 0, 0, nullptr, MFDU_COLOUR_WHITE},
  };
  auto bench = EnginePage();
  MFDU_DrawEnginePage();
  AFCAS_FlexTemperature = 45;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AFCAS_ThrustRating = c.rating;
    AFCAS_EprLimit = c.limit;
    AFCAS_EprTargetShown = c.targetShown;
    AFCAS_EprCommand = c.command;
    LoggedDraw();
    const std::vector<std::string> texts = Texts();
    if (c.text == nullptr) {
      EXPECT_TRUE(texts.empty());
      continue;
    }
    ASSERT_FALSE(texts.empty());
    // Only the first text is compared, so other texts may follow it in the same draw.
    EXPECT_EQ(texts.front(), c.text);
    EXPECT_EQ(FindText(c.text)->argb, MFDU_EngineSet.colours[c.colour]);
  }
}

TEST(MfduEnginePage, AutothrottleTargetAndReversersMarkTheEprScale) {
  auto bench = EnginePage();
  AFCAS_ThrustRating = AFCAS_RATING_CLB;
  AFCAS_EprTargetShown = 1;
  AFCAS_AtsEprActive = 1;
  AFCAS_EprCommand = 140.0f;
  ENG_Epr[0].reverserDeployed = 1;
  LoggedDraw();
  std::vector<std::string> texts = Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "D"), 2);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "R"), 1);
  EXPECT_EQ(FindText("R")->argb, MFDU_EngineSet.colours[MFDU_COLOUR_GREEN]);
  // The bracket's vertical strokes sit on the target's height (EPR 1.40).
  const std::vector<gfx::CallRecord> strokes = VerticalLinesAt(10.5);
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].argb, MFDU_EngineSet.colours[MFDU_COLOUR_CYAN]);
  const double centre = strokes[0].device.y + strokes[0].device.height / 2;
  // The command is in hundredths and the scale takes a ratio, so 140.0 is looked up as 1.4; the
  // stroke's middle may be one pixel off.
  EXPECT_NEAR(centre, (MFDU_EprToScale(1.4) - 4.75) * 400.0 * 2.55 / 205.0, 1.0);
}

// Twelve cautions need two pages of up to eleven lines. The level-1 caution is raised first yet
// expected last, so the list is ordered by level before time. Each CANCEL moves one page on: page
// index 0, then 1, then 2, where only the cancelled message is left.
TEST(MfduEnginePage, CautionsPageByElevenWithTheirFooter) {
  auto bench = EnginePage();
  EmptyAlertLists();
  MFDU_DrawEnginePage();
  AlertSet alerts(12);
  alerts.Raise(" LEVEL ONE", kAlertLevelCaution1);  // listed after every level-2 caution
  for (int i = 0; i < 11; ++i) alerts.Raise(" CAUTION " + std::to_string(i), kAlertLevelCaution2);

  LoggedDraw();
  std::vector<std::string> expected = Numbered(" CAUTION ", 0, 11);
  expected.push_back("  PAGE 1");
  EXPECT_EQ(AlertLines(), expected);
  ASSERT_NE(FindText(">"), nullptr) << "the newest caution is on this page";

  ASSERT_TRUE(bench->host().ClickGauge("MFDU_L", 0, MOUSE_LEFTSINGLE));  // CANCEL
  LoggedDraw();
  EXPECT_EQ(AlertLines(), (std::vector<std::string>{" LEVEL ONE", "V PAGE 2"}));

  ASSERT_TRUE(bench->host().ClickGauge("MFDU_L", 0, MOUSE_LEFTSINGLE));
  LoggedDraw();
  EXPECT_EQ(AlertLines(), std::vector<std::string>{"  MSG CANCELLED"});
  ASSERT_TRUE(bench->host().ClickGauge("MFDU_L", 0, MOUSE_LEFTSINGLE));
  LoggedDraw();
  // A further CANCEL must not run past index 2, yet the area is still expected to be drawn again
  // with the same message.
  EXPECT_EQ(FWS_AlertPage, 2) << "held at the last page";
  EXPECT_EQ(AlertLines(), std::vector<std::string>{"  MSG CANCELLED"});

  ASSERT_TRUE(bench->host().ClickGauge("MFDU_L", 1, MOUSE_LEFTSINGLE));  // RECALL
  LoggedDraw();
  EXPECT_EQ(AlertLines(), expected);
}

// The warnings take all eleven lines, so the caution has no room and the footer reports it as
// cancelled although nobody clicked.
TEST(MfduEnginePage, ElevenWarningsAndACautionReadMsgCancelled) {
  auto bench = EnginePage();
  EmptyAlertLists();
  MFDU_DrawEnginePage();
  AlertSet alerts(12);
  for (int i = 0; i < 11; ++i) alerts.Raise(" WARNING " + std::to_string(i), kAlertLevelWarning);
  alerts.Raise(" CAUTION", kAlertLevelCaution1);
  LoggedDraw();
  std::vector<std::string> expected = Numbered(" WARNING ", 0, 11);
  expected.push_back("  MSG CANCELLED");
  EXPECT_EQ(AlertLines(), expected);
  EXPECT_EQ(FindText(" WARNING 0")->argb, MFDU_EngineSet.colours[MFDU_COLOUR_RED]);
}

TEST(MfduEnginePage, AlertAreaIsBlankWithoutAlertsOrWithWarningsAlone) {
  auto bench = EnginePage();
  MFDU_DrawEnginePage();
  EmptyAlertLists();
  LoggedDraw();
  EXPECT_TRUE(Texts().empty());

  AlertSet alerts(2);
  alerts.Raise(" WARNING", kAlertLevelWarning);
  LoggedDraw();
  EXPECT_EQ(AlertLines(), std::vector<std::string>{" WARNING"}) << "no caution was cancelled";
}

TEST(MfduEnginePage, MemosFillFreeLinesFromTheBottomAndNeverOverwriteAlerts) {
  struct Case {
    int cautions;
    int memosShown;
  };
  // The memo count is not simply the free lines of eleven: eight cautions leave three free but two
  // memos are expected, nine leave two but one is expected, and ten leave one, which is used.
  const Case cases[] = {{0, 3}, {3, 3}, {8, 2}, {9, 1}, {10, 1}};
  // Declared before the bench, so the strings outlive it; adding and removing a memo both pass the
  // same c_str() pointer.
  const std::u16string memoTexts[] = {u" MEMO 0", u" MEMO 1", u" MEMO 2"};
  auto bench = EnginePage();
  EmptyAlertLists();
  MFDU_DrawEnginePage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cautions);
    AlertSet alerts(static_cast<size_t>(c.cautions));
    for (int i = 0; i < c.cautions; ++i) alerts.Raise(" CAUTION " + std::to_string(i), kAlertLevelCaution1);
    for (const std::u16string& memo : memoTexts) FWS_AddMemo(memo.c_str());
    LoggedDraw();
    std::vector<gfx::RectF> alertRects, memoRects;
    for (const gfx::CallRecord& r : gfx::CallLog()) {
      if (r.op != "DrawString") continue;
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      if (r.text.rfind(" MEMO", 0) == 0) {
        memoRects.push_back(r.device);
        EXPECT_EQ(r.argb, MFDU_EngineSet.colours[MFDU_COLOUR_CYAN]);
      } else if (r.text.rfind(" CAUTION", 0) == 0) {
        alertRects.push_back(r.device);
      }
    }
    EXPECT_EQ(alertRects.size(), static_cast<size_t>(c.cautions));
    ASSERT_EQ(memoRects.size(), static_cast<size_t>(c.memosShown));
    for (const gfx::RectF& memo : memoRects) {
      for (const gfx::RectF& alert : alertRects) {
        // Both coordinates are compared, so a memo that shares only its height or only its left
        // edge with an alert is accepted.
        EXPECT_FALSE(memo.x == alert.x && memo.y == alert.y) << "a memo on an alert line";
      }
    }
    // Memos are not part of the AlertSet, whose destructor withdraws only alerts, so they are
    // removed here before the next case adds them again.
    for (const std::u16string& memo : memoTexts) FWS_RemoveMemo(memo.c_str());
  }
}

TEST(MfduEnginePage, AnUnchangedFrameDrawsNothing) {
  auto bench = EnginePage();
  LoggedDraw();
  EXPECT_FALSE(gfx::CallLog().empty());
  // Cleared by hand, so that the last check shows whether the second draw set the flag again.
  MFDU_EngineSet.element->flags &= ~IMAGE_ON_SCREEN_REDRAW;
  LoggedDraw();
  EXPECT_TRUE(gfx::CallLog().empty());
  EXPECT_EQ(MFDU_EngineSet.element->flags & IMAGE_ON_SCREEN_REDRAW, 0u);
}
