// The page engine: scratchpad typing, CLR short and held, messages and advisories in their
// order, NEXT PAGE and the mode keys, the page guards, line-select keys and the refresh tick,
// checked on the screen as the pilot reads it.
#include <gtest/gtest.h>

#include "cdu_fixture.h"
#include "systems/eng.h"

using cdutest::CduTest;
using cdutest::Lines;
using cdutest::ScratchRow;
using cdutest::ScreenNow;

namespace {

// A line-select handler that records what reached it.
struct LskProbe {
  static inline std::vector<int32_t> keys;
  static inline uint32_t flags = 0;
  static int32_t Handler(int32_t key, uint32_t mouseFlags) {
    keys.push_back(key);
    flags = mouseFlags;
    return 0;
  }
};

// An enter routine that counts its calls and writes one row.
struct EnterProbe {
  static inline int calls = 0;
  static int32_t Enter() {
    ++calls;
    CDU_SetText(CDU_PageTable[CDU_TACTICAL].Data[0], u"ENTERED");
    return 7;
  }
};

struct LeaveProbe {
  static inline int calls = 0;
  static void Leave() { ++calls; }
};

}  // namespace

TEST_F(CduTest, StartPageShowsTheVariantTitleAndAnEmptyScratchpad) {
  EXPECT_EQ(ScreenNow()[0], Lines({"      VESK MODEL1"})[0]);
  EXPECT_EQ(ScreenNow()[kCduScratchpadRow], Lines({})[0]);
  CDU_ApplyVariantDefaults(2);
  EXPECT_EQ(ScreenNow()[0], Lines({"      ZARN MODEL2"})[0]);
}

TEST_F(CduTest, TypingKeepsTwentyThreeCharactersAndAMessageStopsIt) {
  Type("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(Scratchpad(), "ABCDEFGHIJKLMNOPQRSTUVW");
  EXPECT_EQ(ScreenNow()[kCduScratchpadRow], "ABCDEFGHIJKLMNOPQRSTUVW ");

  CDU_ShowMessage(CDU_MSG_FORMAT_ERROR);
  CDU_Redraw = 0;
  CDU_ScratchRedraw = 0;
  CDU_ClearScratchpad();
  CDU_ScratchRedraw = 0;
  CDU_TypeCharacter(u'X');
  EXPECT_EQ(Scratchpad(), "");  // nothing typed while the message stands
  EXPECT_EQ(CDU_Redraw, 0);     // and not even a redraw
  EXPECT_EQ(ScratchRow(), "FORMAT ERROR");
}

TEST_F(CduTest, ShortClrDeletesOneCharacterOrTogglesTheClearMarker) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {{"", "CLR"}, {"CLR", ""}, {"ABC", "AB"}, {"A", ""}, {"CL", "C"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    CDU_ClearScratchpad();
    Type(c.before);
    Clr();
    EXPECT_EQ(Scratchpad(), c.after);
    EXPECT_EQ(ScratchRow(), c.after);
  }
}

TEST_F(CduTest, ClrHeldTwentyThreeUpdatesEmptiesTheScratchpadAndItsReleaseDoesNothingMore) {
  Type("ABC");
  Clr(23);
  EXPECT_EQ(Scratchpad(), "");  // a release that still saw the press would have written "CLR"
  EXPECT_EQ(ScratchRow(), "");

  Type("ABC");
  Clr(22);  // one update short of the hold: a short press
  EXPECT_EQ(Scratchpad(), "AB");

  // A release without a press before it changes nothing.
  CDU_KeyClr(nullptr, MOUSE_LEFTRELEASE);
  EXPECT_EQ(Scratchpad(), "AB");
}

TEST_F(CduTest, MessageHidesTheScratchpadUntilClrClearsIt) {
  Type("XYZ");
  CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
  Render();
  EXPECT_EQ(ScratchRow(), "ENTRY OUT OF RANGE");
  Clr();
  EXPECT_EQ(CDU_MessageIndex, 0);
  EXPECT_EQ(ScratchRow(), "XYZ");  // the entry is back, untouched
}

TEST_F(CduTest, AdvisoriesQueueOnceEachAndAtMostFour) {
  CDU_PostAdvisory(CDU_ADV_IRS_ONLY);
  CDU_PostAdvisory(CDU_ADV_SPD_LIM_EXCEEDED);
  EXPECT_EQ(CDU_PostAdvisory(CDU_ADV_IRS_ONLY), 0);
  EXPECT_EQ(CDU_AdvisoryCount, 2);
  for (int32_t id : {1, 2, 3, 5}) CDU_PostAdvisory(id);
  EXPECT_EQ(CDU_AdvisoryCount, 4);
  EXPECT_EQ(CDU_AdvisoryIndex, (std::array<int32_t, 4>{4, 6, 1, 2}));

  EXPECT_EQ(CDU_RemoveAdvisory(6), 1);
  EXPECT_EQ(CDU_AdvisoryIndex, (std::array<int32_t, 4>{4, 1, 2, 0}));
  EXPECT_EQ(CDU_RemoveAdvisory(5), 0);  // not queued: nothing else changes
  EXPECT_EQ(CDU_AdvisoryCount, 3);
}

TEST_F(CduTest, AdvisoryOnAnEmptyScratchpadOutranksTypingAndMessagesUntilClrRemovesIt) {
  CDU_PostAdvisory(CDU_ADV_IRS_ONLY);
  CDU_PostAdvisory(CDU_ADV_VERIFY_POSITION);
  Render();
  EXPECT_EQ(ScratchRow(), "IRS ONLY NAVIGATION");
  EXPECT_EQ(CDU_AdvisoryShown, 1);

  Type("AB");  // typing is allowed; the advisory stays on the row
  CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
  Render();
  EXPECT_EQ(ScratchRow(), "IRS ONLY NAVIGATION");

  Clr();  // removes only the advisory shown
  EXPECT_EQ(Scratchpad(), "AB");
  EXPECT_EQ(CDU_MessageIndex, CDU_MSG_NOT_ALLOWED);
  EXPECT_EQ(ScratchRow(), "VERIFY AIRCRAFT POSITION");

  Clr();  // the last advisory: the message comes back, then the scratchpad
  EXPECT_EQ(CDU_AdvisoryShown, 0);
  EXPECT_EQ(ScratchRow(), "NOT ALLOWED");
  Clr();
  EXPECT_EQ(ScratchRow(), "AB");
}

TEST_F(CduTest, AdvisoryPostedWhileTypingWaitsForAnEmptyScratchpad) {
  Type("AB");
  CDU_PostAdvisory(CDU_ADV_CRZ_ALT_INVALID);
  Render();
  EXPECT_EQ(ScratchRow(), "AB");
  Clr(23);
  EXPECT_EQ(ScratchRow(), "CRZ ALT INVALID");
}

TEST_F(CduTest, ScrollArrowsSitInCellsTwentyTwoAndTwentyThreeOfTheScratchpadRow) {
  CduPage& page = CDU_PageTable[CDU_TACTICAL];
  page.ArrowUp = 1;
  page.ArrowDown = 1;
  CDU_GotoPage(CDU_TACTICAL);
  Type("AB");
  EXPECT_EQ(ScreenNow()[kCduScratchpadRow], "AB                   {| ");
  page.ArrowDown = 0;
  CDU_GotoPage(CDU_TACTICAL);
  CduScratchRow row;
  CDU_ScratchpadRowText(row);
  EXPECT_EQ(std::u16string_view(row).size(), 22u);  // the text ends after the up arrow
  EXPECT_EQ(ScreenNow()[kCduScratchpadRow], "AB                   {  ");
}

TEST_F(CduTest, ModeKeysEnterTheirPages) {
  struct Case {
    MouseCallback key;
    int32_t page;
    const char* title;
  };
  const Case cases[] = {
      {CDU_KeyInit, CDU_AIRCRAFT_INIT_PAGE_A, "         INIT        }"},
      {CDU_KeyDirTo, CDU_DIR_TO_PAGE, " FROM   DIST         }"},  // the plan's small header over it
      {CDU_KeyRef, CDU_PAGE_REF, "      REF INDEX"},
      {CDU_KeyStrat, CDU_STRATEGIC, "        ECON"},
      {CDU_KeyTact, CDU_TACTICAL, "          CLB"},
      {CDU_KeyProgress, CDU_PAGE_PROG, "       ECON CLB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    CDU_GotoPage(CDU_PAGE_AC_STATUS);
    c.key(nullptr, 0);
    EXPECT_EQ(CDU_CurrentPage, c.page);
    EXPECT_EQ(ScreenNow()[0], Lines({c.title})[0]);
  }
  CDU_FplnScroll = 5;
  CDU_KeyFplan(nullptr, 0);
  EXPECT_EQ(CDU_FplnScroll, 0);
  // The small text over the title; the empty plans end at once.
  EXPECT_EQ(ScreenNow(), Lines({" FROM                }", "", "--   END OF F-PLN    --", "", "--   NO ALTN F-PLN   --"}));
}

TEST_F(CduTest, ToApprEntersTakeoffUpToPhaseElevenAndApproachAfter) {
  struct Case {
    int32_t phase;
    int32_t page;
  };
  const Case cases[] = {{10, CDU_PAGE_TO}, {11, CDU_PAGE_TO}, {20, CDU_PAGE_APPR}, {40, CDU_PAGE_APPR},
                        {80, CDU_PAGE_APPR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    FMS_FlightPhase = c.phase;
    CDU_KeyToAppr(nullptr, 0);
    EXPECT_EQ(CDU_CurrentPage, c.page);
  }
}

TEST_F(CduTest, NextPageOnInitAIsRefusedWhileEitherEngineTurnsAboveTenPercent) {
  CDU_KeyInit(nullptr, 0);
  ENG_N1[0].value = 101;
  ENG_N1[1].value = 0;
  CDU_KeyNextPage(nullptr, 0);
  EXPECT_EQ(CDU_CurrentPage, CDU_AIRCRAFT_INIT_PAGE_A);
  EXPECT_EQ(ScratchRow(), "NOT ALLOWED");

  CDU_MessageIndex = 0;
  ENG_N1[0].value = 100;
  ENG_N1[1].value = 100;
  CDU_KeyNextPage(nullptr, 0);
  EXPECT_EQ(CDU_CurrentPage, CDU_AIRCRAFT_INIT_PAGE_B);
  CDU_KeyNextPage(nullptr, 0);
  EXPECT_EQ(CDU_CurrentPage, CDU_AIRCRAFT_INIT_PAGE_A);
}

TEST_F(CduTest, NextPageFollowsTheChainOrSaysNotAllowed) {
  // The maintenance pages go round: 1/4, 2/4, 3/4, 4/4 and back.
  CDU_GotoPage(CDU_PAGE_MAINT);
  for (int32_t expected : {CDU_PAGE_MAINT2, CDU_PAGE_MAINT3, CDU_PAGE_MAINT4, CDU_PAGE_MAINT}) {
    CDU_KeyNextPage(nullptr, 0);
    EXPECT_EQ(CDU_CurrentPage, expected);
  }
  EXPECT_EQ(CDU_MessageIndex, 0);

  CDU_GotoPage(CDU_PAGE_REF);
  CDU_KeyNextPage(nullptr, 0);
  EXPECT_EQ(CDU_CurrentPage, CDU_PAGE_REF);
  EXPECT_EQ(CDU_MessageIndex, CDU_MSG_NOT_ALLOWED);

  // SELECT FILE pages its own list instead.
  CDU_MessageIndex = 0;
  CDU_GotoPage(CDU_PAGE_FILE_LIST);
  CDU_Redraw = 0;
  CDU_KeyNextPage(nullptr, 0);
  EXPECT_EQ(CDU_CurrentPage, CDU_PAGE_FILE_LIST);
  EXPECT_EQ(CDU_MessageIndex, 0);
  EXPECT_EQ(CDU_Redraw, 1);
}

TEST_F(CduTest, PageGuardsKeepInitBAndInitAToTheirPhases) {
  CDU_GotoPage(CDU_AIRCRAFT_INIT_PAGE_B);
  ENG_N1[0].value = 101;
  ENG_N1[1].value = 100;  // one engine running: INIT B stays
  Render();
  EXPECT_EQ(CDU_CurrentPage, CDU_AIRCRAFT_INIT_PAGE_B);
  EXPECT_EQ(CDU_PageTable[CDU_AIRCRAFT_INIT_PAGE_A].NextPage, CDU_AIRCRAFT_INIT_PAGE_B);

  ENG_N1[0].value = 101;
  ENG_N1[1].value = 101;  // both running: INIT B gives way, INIT A has no next page
  Render();
  EXPECT_EQ(CDU_CurrentPage, CDU_PAGE_FUEL_PRED);
  EXPECT_EQ(ScreenNow()[0], Lines({"     FUEL PREDICTION"})[0]);
  EXPECT_EQ(CDU_PageTable[CDU_AIRCRAFT_INIT_PAGE_A].NextPage, -1);

  struct Case {
    int32_t phase;
    int32_t page;
  };
  const Case cases[] = {{11, CDU_AIRCRAFT_INIT_PAGE_A}, {12, CDU_FPLAN_PAGE_A}, {79, CDU_FPLAN_PAGE_A},
                        {80, CDU_AIRCRAFT_INIT_PAGE_A}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    CDU_GotoPage(CDU_AIRCRAFT_INIT_PAGE_A);
    FMS_FlightPhase = c.phase;
    Render();
    EXPECT_EQ(CDU_CurrentPage, c.page);
  }
}

TEST_F(CduTest, LineSelectKeysReachThePageHandlerWithTheirNumbersAndFlags) {
  CDU_PageTable[CDU_TACTICAL].OnLsk = LskProbe::Handler;
  CDU_GotoPage(CDU_TACTICAL);
  LskProbe::keys.clear();
  const MouseCallback keys[] = {CDU_KeyLsk<0>, CDU_KeyLsk<5>, CDU_KeyLsk<6>, CDU_KeyLsk<11>,
                                CDU_KeyLsk<CDU_KEY_SLEW_FORWARD>, CDU_KeyLsk<CDU_KEY_SLEW_BACK>};
  for (MouseCallback key : keys) EXPECT_EQ(key(nullptr, MOUSE_RIGHTSINGLE), 1);
  EXPECT_EQ(LskProbe::keys, (std::vector<int32_t>{0, 5, 6, 11, 12, 13}));
  EXPECT_EQ(LskProbe::flags, MOUSE_RIGHTSINGLE);

  // A page without a handler only redraws.
  CDU_GotoPage(CDU_PAGE_AC_STATUS);
  Render();
  CDU_KeyLsk<0>(nullptr, MOUSE_LEFTSINGLE);
  EXPECT_EQ(LskProbe::keys.size(), 6u);
  EXPECT_EQ(CDU_Redraw, 1);
  EXPECT_EQ(CDU_ScratchRedraw, 1);
}

TEST_F(CduTest, EnteringAPageLeavesTheOtherOnlyWhenItChanges) {
  CDU_PageTable[CDU_TACTICAL].OnEnter = EnterProbe::Enter;
  CDU_PageTable[CDU_TACTICAL].OnLeave = LeaveProbe::Leave;
  EXPECT_EQ(CDU_GotoPage(CDU_TACTICAL), 7);
  EXPECT_EQ(ScreenNow()[2], "ENTERED                 ");
  CDU_RefreshCurrentPage();
  EXPECT_EQ(LeaveProbe::calls, 0);
  EXPECT_EQ(EnterProbe::calls, 2);
  CDU_GotoPage(CDU_PAGE_REF);
  EXPECT_EQ(LeaveProbe::calls, 1);
  EXPECT_EQ(CDU_GotoPage(CDU_PAGE_AC_STATUS), 0);  // no enter routine
  EXPECT_EQ(CDU_GotoPage(kCduPageCount), 0);       // no such page: nothing changes
  EXPECT_EQ(CDU_CurrentPage, CDU_PAGE_AC_STATUS);
}

TEST_F(CduTest, PeriodicPageIsEnteredAgainOnEveryNineteenthUpdateOnly) {
  CDU_PageTable[CDU_TACTICAL].OnEnter = EnterProbe::Enter;
  CDU_PageTable[CDU_STRATEGIC].OnEnter = EnterProbe::Enter;  // not periodic
  CDU_GotoPage(CDU_TACTICAL);
  CDU_RefreshCountdown = 0;
  EnterProbe::calls = 0;
  std::vector<int> refreshedAt;
  for (int update = 1; update <= 57; ++update) {
    int before = EnterProbe::calls;
    CDU_RunRefreshTick();
    if (EnterProbe::calls != before) refreshedAt.push_back(update);
  }
  EXPECT_EQ(refreshedAt, (std::vector<int>{1, 20, 39}));

  CDU_GotoPage(CDU_STRATEGIC);
  EnterProbe::calls = 0;
  for (int update = 0; update < 57; ++update) CDU_RunRefreshTick();
  EXPECT_EQ(EnterProbe::calls, 0);
}

TEST_F(CduTest, LongPageTextsAreCutAndRightTextsEndOnTheLastCell) {
  CduPage& page = CDU_PageTable[CDU_TACTICAL];
  page = CduPage{};  // a blank page without routines
  CDU_SetText(page.Title, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  CDU_SetText(page.Label[0], u" LEFT");
  CDU_SetText(page.Label[6], u"RIGHT  ");  // trailing blanks are not counted
  CDU_SetText(page.Data[1], u"<LARGE");
  CDU_SetText(page.DataSmall[7], u"SMALL>");
  CDU_GotoPage(CDU_TACTICAL);
  EXPECT_EQ(ScreenNow(), Lines({"ABCDEFGHIJKLMNOPQRSTUVW", " LEFT              RIGHT", "", "", "<LARGE            SMALL>"}));

  CduComposedScreen screen;
  CDU_ComposeScreen(screen);
  EXPECT_EQ(screen.font[4][0], CDU_CELL_LARGE);
  EXPECT_EQ(screen.font[4][23], CDU_CELL_SMALL);
  EXPECT_EQ(screen.font[1][10], CDU_CELL_BLANK);
}
