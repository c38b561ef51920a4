// The multifunction display units' frame: colours from the brightness knobs, the swap, which
// gauge carries the left unit, power gating, the ADV, CANCEL and RECALL buttons and the gauges'
// kill.
#include <gtest/gtest.h>

#include <algorithm>

#include "display/du.h"
#include "guidance/mfds.h"
#include "mfdu_fixture.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/fws.h"

using namespace mfdutest;

namespace {

using Colours = std::array<gfx::Argb, MFDU_COLOUR_COUNT>;

// Reads the brushes, not the set's colour table, so a comparison shows that the drawing objects
// themselves were rebuilt. A missing brush gives 0, which equals no page colour, since those carry
// alpha 0xFF.
Colours BrushColours(const MfduPageSet& set) {
  Colours colours{};
  for (size_t c = 0; c < colours.size(); ++c) colours[c] = set.brushes[c] != nullptr ? set.brushes[c]->Color() : 0;
  return colours;
}

// Needs a logged run first. Whole strings are compared, so a value inside a longer text is not
// found.
bool Drew(const std::string& text) {
  const std::vector<std::string> texts = Texts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

TEST(MfduColours, BrightnessScalesEveryColourButTheBackground) {
  struct Case {
    uint8_t brightness;
    Colours expected;  // background, white, red, amber, cyan, green
  };
  // White and green take the brightness itself, red lies 16 above it, and amber's green channel is
  // half of it, rounded down: 100 (0x64) gives 0x64, 0x74 and 0x32; 239 gives 0xEF, 0xFF and 0x77.
  // At 239 red already fills its byte.
  const Case cases[] = {
      {0, {0xFF010101, 0xFF000000, 0xFF100000, 0xFF000000, 0xFF000000, 0xFF000000}},
      {100, {0xFF010101, 0xFF646464, 0xFF740000, 0xFF643200, 0xFF326464, 0xFF006400}},
      {239, {0xFF010101, 0xFFEFEFEF, 0xFFFF0000, 0xFFEF7700, 0xFF77EFEF, 0xFF00EF00}},
      {255, {0xFF010101, 0xFFEFEFEF, 0xFFFF0000, 0xFFEF7700, 0xFF77EFEF, 0xFF00EF00}},  // as 239
  };
  for (const Case& c : cases) {
    // Cast to int because a uint8_t would go into the trace as a character.
    SCOPED_TRACE(static_cast<int>(c.brightness));
    EXPECT_EQ(MFDU_ColoursForBrightness(kMfduStartColours, c.brightness), c.expected);
  }
}

TEST(MfduColours, AKnobRecoloursThePageItsUnitShowsAndRedrawsItWhole) {
  auto bench = EnginePageOnGround();
  MFDS_LeftMfduBrightness = 100;
  MFDU_SetColoursA();
  // Two frames, because a unit draws on only every other one.
  LoggedFrames(*bench, 2);
  EXPECT_EQ(BrushColours(MFDU_EngineSet), MFDU_ColoursForBrightness(kMfduStartColours, 100));
  EXPECT_TRUE(Drew("EPR")) << "the page is prepared again";
  EXPECT_EQ(MFDU_SystemSet.colours, kMfduStartColours);

  // Swapped, the left unit shows the system pages: its knob recolours them.
  MFDU_SwapDisplays();
  // Since the swap this set belongs to the right unit, so the left knob must leave it alone.
  const Colours rightUnit = MFDU_EngineSet.colours;
  MFDS_LeftMfduBrightness = 50;
  MFDU_SetColoursA();
  // The left unit brought its colours along, already scaled for 100, and 50 is applied to those,
  // not to the start colours.
  EXPECT_EQ(MFDU_SystemSet.colours, MFDU_ColoursForBrightness(MFDU_ColoursForBrightness(kMfduStartColours, 100), 50));
  EXPECT_EQ(MFDU_EngineSet.colours, rightUnit);
}

TEST(MfduSwap, TwoSwapsGiveEachUnitItsColoursBack) {
  auto bench = EnginePageOnGround();
  MFDS_LeftMfduBrightness = 100;
  MFDS_RightMfduBrightness = 200;
  MFDU_SetColoursA();
  MFDU_SetColoursB();
  const Colours left = MFDU_EngineSet.colours;
  const Colours right = MFDU_SystemSet.colours;
  // With equal colours the colour checks below would pass even if nothing had been exchanged.
  ASSERT_NE(left, right);

  // A set stays with its page; the swap exchanges what belongs to the unit, namely the colours and
  // the element drawn on.
  MFDU_SwapDisplays();
  bench->runFrames(2);
  EXPECT_EQ(MFDU_DisplaysSwapped, 1);
  EXPECT_EQ(MFDU_SystemSet.colours, left) << "the left unit keeps its colours and shows the system pages";
  EXPECT_EQ(MFDU_EngineSet.colours, right);
  EXPECT_EQ(MFDU_SystemSet.element, MFDU_L_Elements);

  MFDU_SwapDisplays();
  LoggedFrames(*bench, 2);
  EXPECT_EQ(MFDU_DisplaysSwapped, 0);
  EXPECT_EQ(MFDU_EngineSet.colours, left);
  EXPECT_EQ(MFDU_SystemSet.colours, right);
  EXPECT_EQ(MFDU_EngineSet.element, MFDU_L_Elements);
  EXPECT_TRUE(Drew("EPR"));
}

TEST(MfduWindow, Window5001MovesTheLeftUnitToMfduL2AndRebuildsItsSets) {
  auto bench = EnginePageOnGround();
  ASSERT_EQ(MFDU_EngineSet.element, MFDU_L_Elements);
  EXPECT_EQ(MFDU_PopupActive, 0);

  bench->host().ShowWindow(kMfduPopupWindow);
  LoggedFrames(*bench, 3);
  EXPECT_EQ(MFDU_PopupActive, 1);
  EXPECT_EQ(MFDU_EngineSet.element, MFDU_L2_Elements);
  EXPECT_EQ(MFDU_SystemSet.element, MFDU_R_Elements);
  EXPECT_TRUE(Drew("EPR")) << "the engine page is prepared on the new gauge";
  // Messages from the host show that it really draws the new gauge, beyond the set merely pointing
  // at its element.
  EXPECT_NE(bench->host().MessagesSent("MFDU_L2", PANEL_SERVICE_PRE_DRAW), 0u);

  bench->host().HideWindow(kMfduPopupWindow);
  LoggedFrames(*bench, 3);
  EXPECT_EQ(MFDU_PopupActive, 0);
  EXPECT_EQ(MFDU_EngineSet.element, MFDU_L_Elements);
  EXPECT_TRUE(Drew("EPR"));
}

TEST(MfduPower, AcPowerLossBlanksTheEnginePageUntilPowerReturns) {
  auto bench = EnginePageOnGround();
  ASSERT_EQ(MFDU_EnginePagePrepared, 1);
  ASSERT_GT(PaintedPixels(MFDU_L_Elements), 0);
  // Command 107 toggles: the same click further down puts external power back.
  bench->clickCommand(107, 1);  // external power off: the battery feeds no AC bus
  ASSERT_EQ(ELEC_AcPowerOnline, 0);
  bench->runFrames(2);
  EXPECT_EQ(MFDU_PrimaryPage, 0);
  EXPECT_EQ(MFDU_EnginePagePrepared, 0);
  // PaintedPixels gives -1 without a surface, so 0 also proves that the gauge still has one.
  EXPECT_EQ(PaintedPixels(MFDU_L_Elements), 0) << "background only";

  bench->clickCommand(107, 1);
  ASSERT_NE(ELEC_AcPowerOnline, 0);
  bench->runFrames(2);
  EXPECT_EQ(MFDU_PrimaryPage, 1);
  EXPECT_EQ(MFDU_EnginePagePrepared, 1);
  EXPECT_GT(PaintedPixels(MFDU_L_Elements), 0);
  EXPECT_EQ(MFDU_EngineCache[MFDU_CACHE_EPR], ENG_Epr[0].epr) << "every item is drawn again";
}

TEST(MfduPower, SystemPageFollowsTheSelectorWhileAcBus2IsPowered) {
  auto bench = EnginePageOnGround();
  MFDS_PageRequest = 3;
  // Carries the selector's request over to MFDU_SecondaryPage, given power on AC bus 2.
  MFDU_ApplyBusPower();
  ASSERT_NE(ELEC_AcBus2Powered, 0);
  EXPECT_EQ(MFDU_SecondaryPage, 3);
  bench->clickCommand(107, 1);
  ASSERT_EQ(ELEC_AcBus2Powered, 0);
  // The test makes no second call to MFDU_ApplyBusPower: handling the click has to bring the page
  // to 0 by itself.
  EXPECT_EQ(MFDU_SecondaryPage, 0);
}

TEST(MfduButtons, AdvAcknowledgesAPendingProcedureElsePagesTheStatusList) {
  auto bench = EnginePageOnGround();
  // No progress counter and no lines: only its presence in the list matters. The list is handed
  // the address of this local, and the same address removes it below.
  MfduMessage message{u"TEST", nullptr, 0, {}, 0};
  FWS_InsertMessage(&message, kAlertLevelCaution2);
  ASSERT_NE(FWS_MessagePending, 0);
  bench->clickCommand(374, 1);
  // With window 5001 hidden the right unit draws no system page, so the request stands until the
  // test clears it by hand.
  EXPECT_EQ(MFDU_AckRequest, 1);
  EXPECT_EQ(FWS_StatusPage, 0);

  FWS_RemoveMessage(&message);
  MFDU_AckRequest = 0;
  ASSERT_EQ(FWS_MessagePending, 0);
  bench->clickCommand(374, 1);
  EXPECT_EQ(FWS_StatusPage, 1);
  EXPECT_EQ(MFDU_AckRequest, 0);
  // The right gauge's own click area has to act like command 374, taking the page from 1 to 2.
  ASSERT_TRUE(bench->host().ClickGauge("MFDU_R", 0, MOUSE_LEFTSINGLE));
  EXPECT_EQ(FWS_StatusPage, 2);
  EXPECT_EQ(FWS_StatusPageDirty, 1);
}

TEST(MfduButtons, CancelAndRecallTurnThePagesOfCautions) {
  auto bench = EnginePageOnGround();
  // The left gauges' halves: CANCEL on the left, RECALL on the right.
  ASSERT_TRUE(bench->host().ClickGauge("MFDU_L", 0, MOUSE_LEFTSINGLE));
  EXPECT_EQ(FWS_AlertPage, 1);
  EXPECT_EQ(FWS_AlertListDirty, 1);
  ASSERT_TRUE(bench->host().ClickGauge("MFDU_L2", 0, MOUSE_LEFTSINGLE));
  EXPECT_EQ(FWS_AlertPage, 2);
  // RECALL goes from page 2 straight to 0, not back by one page.
  ASSERT_TRUE(bench->host().ClickGauge("MFDU_L", 1, MOUSE_LEFTSINGLE));
  EXPECT_EQ(FWS_AlertPage, 0);

  // The XML commands: 376 CANCEL, 375 RECALL.
  bench->clickCommand(376, 1);
  EXPECT_EQ(FWS_AlertPage, 1);
  bench->clickCommand(375, 1);
  EXPECT_EQ(FWS_AlertPage, 0);
}

TEST(MfduKill, AGaugesKillFreesOnlyTheSetOnItsOwnElement) {
  struct Case {
    const char* what;
    bool swapped;
    bool popupShown;
    const char* killed;
    MfduPageSet* freed;  // null: none
    MfduPageSet* kept;
  };
  // While swapped with the window up, MFDU_L2 draws the system pages and MFDU_R the engine page.
  // In the third row the engine set has moved to MFDU_L2, so killing MFDU_L finds no set on its
  // element.
  const Case cases[] = {
      {"MFDU_L2 while swapped", true, true, "MFDU_L2", &MFDU_SystemSet, &MFDU_EngineSet},
      {"MFDU_R while swapped", true, true, "MFDU_R", &MFDU_EngineSet, &MFDU_SystemSet},
      {"MFDU_L while MFDU_L2 draws the engine page", false, true, "MFDU_L", nullptr, &MFDU_EngineSet},
      {"MFDU_L drawing the engine page", false, false, "MFDU_L", &MFDU_EngineSet, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bench = EnginePageOnGround();
    if (c.popupShown) bench->host().ShowWindow(kMfduPopupWindow);
    if (c.swapped) MFDU_SwapDisplays();
    // Lets the window and the swap take effect and the units draw, so that there are graphics to
    // free.
    bench->runFrames(3);
    const ElementHeader* keptElement = c.kept != nullptr ? c.kept->element : nullptr;
    ASSERT_TRUE(c.kept == nullptr || c.kept->graphics != nullptr);

    bench->host().SendMessage(c.killed, PANEL_SERVICE_PRE_KILL, 0);
    if (c.freed != nullptr) {
      EXPECT_EQ(c.freed->graphics, nullptr);
      EXPECT_EQ(c.freed->setupPending, 1) << "set up again by the next draw of its page";
    }
    // This skips the reset at the loop's end, so a case without a kept set must leave both swapped
    // and popupShown false.
    if (c.kept == nullptr) continue;
    EXPECT_NE(c.kept->graphics, nullptr) << "the other gauge keeps drawing its page";
    EXPECT_EQ(c.kept->element, keptElement);
    if (c.kept == &MFDU_EngineSet) {
      // Unchanged items draw nothing, so the list is flagged and the cache invalidated to make the
      // surviving gauge write its values again.
      FWS_AlertListDirty = 1;
      MFDU_InvalidateEngineCache();
      LoggedFrames(*bench, 2);
      EXPECT_TRUE(Drew("1.00"));
    }
    // The next bench starts from the module's start state.
    if (MFDU_DisplaysSwapped != 0) MFDU_SwapDisplays();
    MFDU_PopupActive = 0;
  }
}
