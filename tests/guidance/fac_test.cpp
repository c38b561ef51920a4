// The flight augmentation computer panel as the crew works it: the switches and their lights, the
// autothrottle faults and alerts by side, the rudder limiter with the airspeed and by hand, each
// side's power, the autothrottle annunciation, and the panel's block of the saved state.
#include <gtest/gtest.h>

#include <string>

#include "core/master.h"
#include "core/state.h"
#include "core/units.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/fac.h"
#include "guidance/isdu.h"
#include "efis_panel_bench.h"

using paneltest::AlertActive;
using paneltest::MemoCount;
using paneltest::PanelBench;

namespace {

// The first six numbers run on without a gap, in the order AT1, AT2, YD1, YD2, STAB1, STAB2. The
// first test counts on that when it clicks kAt1 + i next to its arrays of names.
constexpr int kAt1 = 377, kAt2 = 378, kYd1 = 379, kYd2 = 380, kStab1 = 381, kStab2 = 382, kRudMan = 383,
              kRudSelector = 384;
constexpr char16_t kAt1Alert[] = u" AUTOTHROTTLE 1";
constexpr char16_t kAt2Alert[] = u" AUTOTHROTTLE 2";
constexpr char16_t kBothAlert[] = u" AUTOTHROTTLE 1 AND 2";
constexpr char16_t kRudderMemo[] = u" RUD LMTR MANUAL";

// Seventeen four-byte words. The last word patched in the block test starts at byte 64, so it ends
// exactly at 68.
constexpr size_t kBlockBytes = 68;

// Every bus powered, both inertial references navigating, side 1's airspeed 150 kt.
void Ready(PanelBench& bench) {
  bench.start().allBuses().validSources();
}

// Turns side `side`'s IRS knob on the mode select unit to NAV (the side then aligns) or OFF.
void SetIrs(PanelBench& bench, size_t side, bool on) {
  const int forward = side == 0 ? 125 : 127;
  const int back = forward + 1;
  // The loop clicks one step at a time and reads the mode again after each, as the button to use
  // depends on where the knob stands. It gives up after IRS_MODE_LAST + 1 clicks, so a knob that
  // does not move fails the check below instead of hanging the test.
  const int32_t wanted = on ? IRS_MODE_NAV : IRS_MODE_OFF;
  // Forward with the left button: OFF, ALIGN, NAV; back from NAV with the right, from ALIGN with
  // the left.
  for (int turn = 0; turn <= IRS_MODE_LAST && IRS_SideWords[side][IRS_MODE] != wanted; ++turn) {
    const bool fromNav = IRS_SideWords[side][IRS_MODE] == IRS_MODE_NAV;
    bench.click(on ? forward : back, !on && fromNav ? paneltest::kRightClick : paneltest::kLeftClick);
  }
  // A failed ASSERT returns from this helper only; the calling test runs on with the knob in the
  // wrong position.
  ASSERT_EQ(IRS_SideWords[side][IRS_MODE], wanted);
}

}  // namespace

// The switch variable is read right after the click and the light only after a frame: the click
// itself publishes the switch, while the light and the engaged word are checked after the panel's
// update.
TEST(FacPanel, SwitchesShowAtOnceAndTheirLightsAreLitWhileReleased) {
  PanelBench bench;
  Ready(bench);
  const char* switches[] = {"XML_FAC_Switch_AT1",   "XML_FAC_Switch_AT2",   "XML_FAC_Switch_YD1",
                            "XML_FAC_Switch_YD2",   "XML_FAC_Switch_STAB1", "XML_FAC_Switch_STAB2"};
  const char* lights[] = {"XML_FAC_Light_AT1",   "XML_FAC_Light_AT2",   "XML_FAC_Light_YD1",
                          "XML_FAC_Light_YD2",   "XML_FAC_Light_STAB1", "XML_FAC_Light_STAB2"};
  // Pointers, not copies, so the loop reads each word as it stands after the click. The order must
  // match the two name arrays and the command numbers.
  const int32_t* engaged[] = {&FAC_At1Engaged, &FAC_At2Engaged, &FAC_Yd1Engaged,
                              &FAC_Yd2Engaged, &FAC_TrimChannels[0], &FAC_TrimChannels[1]};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(switches[i]);
    EXPECT_EQ(bench.var(lights[i]), 1.0);
    bench.click(kAt1 + i, paneltest::kRightClick);  // any click pushes
    EXPECT_EQ(bench.var(switches[i]), 1.0);
    bench.frames(1);
    EXPECT_EQ(bench.var(lights[i]), 0.0);
    EXPECT_EQ(*engaged[i], 1);
  }
  // Both inertial references are at NAV since Ready, so pushing both autothrottles is no fault.
  EXPECT_FALSE(AlertActive(kAt1Alert) || AlertActive(kAt2Alert) || AlertActive(kBothAlert));
  bench.click(kYd2).frames(1);
  EXPECT_EQ(bench.var("XML_FAC_Switch_YD2"), 0.0);
  EXPECT_EQ(bench.var("XML_FAC_Light_YD2"), 1.0);
  EXPECT_EQ(FAC_Yd2Engaged, 0);
}

// The rows share one bench and run in order, each starting from the knobs and switches the row
// before left. A channel engages when its switch is in and its own side's reference is on; a
// pushed switch without the reference is the fault.
TEST(FacPanel, AutothrottleWithoutItsInertialReferenceRaisesItsSidesAlert) {
  struct Case {
    bool irs1, irs2, at1, at2;
    int32_t engaged1, engaged2;
    bool alert1, alert2, both;
  };
  // Row 2 turns IRS 1 off with both switches in: AT1 drops out, AT2 stays, and only side 1's alert
  // and fault light come on. Row 3 turns IRS 1 back to NAV and expects AT1 engaged two frames
  // later, so it does not wait for the alignment to finish.
  const Case cases[] = {
      {true, true, true, true, 1, 1, false, false, false},
      {false, true, true, true, 0, 1, true, false, false},
      {true, false, true, true, 1, 0, false, true, false},
      {false, false, true, true, 0, 0, false, false, true},  // one alert for both sides
      {false, false, true, false, 0, 0, true, false, false},  // a released switch is no fault
      {false, false, false, false, 0, 0, false, false, false},
  };
  PanelBench bench;
  Ready(bench);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "IRS " << c.irs1 << c.irs2 << " AT " << c.at1 << c.at2);
    SetIrs(bench, 0, c.irs1);
    SetIrs(bench, 1, c.irs2);
    // A click toggles the switch, so it is sent only when the position differs from the row's.
    if ((FAC_Switch[FAC_SW_AT1] != 0) != c.at1) bench.click(kAt1);
    if ((FAC_Switch[FAC_SW_AT2] != 0) != c.at2) bench.click(kAt2);
    bench.frames(2);  // the fault lights follow the alerts on the next update
    EXPECT_EQ(FAC_At1Engaged, c.engaged1);
    EXPECT_EQ(FAC_At2Engaged, c.engaged2);
    EXPECT_EQ(AlertActive(kAt1Alert), c.alert1);
    EXPECT_EQ(AlertActive(kAt2Alert), c.alert2);
    EXPECT_EQ(AlertActive(kBothAlert), c.both);
    // The combined alert replaces the two single ones but must still light both fault lights.
    EXPECT_EQ(bench.var("XML_FAC_Fault_AT1"), c.alert1 || c.both ? 1.0 : 0.0);
    EXPECT_EQ(bench.var("XML_FAC_Fault_AT2"), c.alert2 || c.both ? 1.0 : 0.0);
  }
}

// The limit changes between 1999 and 2000 tenths with no dead band: 199.95 kt gives the full limit
// both before and after 200.0 kt.
TEST(FacPanel, RudderLimitFollowsTheAirspeedAcross199Point9Knots) {
  PanelBench bench;
  Ready(bench);
  struct Case {
    double knots;  // the host's airspeed; kNoAirspeed: side 1's air data gives none
    int32_t limit;
    int32_t hiSelected;
  };
  // The air data gives tenths of a knot, cut: 199.95 kt reads 1999. An airspeed the air data does
  // not give moves nothing; the panel's update then runs by itself over that word.
  constexpr double kNoAirspeed = -1.0;
  // The order matters. Each row without an airspeed must keep the limit of the row before it, once
  // the full one after 199.95 kt and once the limited one after 350 kt.
  const Case cases[] = {{199.95, kFacRudderFull, 1},    {200.0, kFacRudderLimited, 0}, {199.95, kFacRudderFull, 1},
                        {kNoAirspeed, kFacRudderFull, 1}, {350.0, kFacRudderLimited, 0},
                        {kNoAirspeed, kFacRudderLimited, 0}, {30.0, kFacRudderFull, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.knots);
    if (c.knots == kNoAirspeed) {
      // A whole frame would let the air data write the airspeed again from the aircraft, so only
      // the panel's own callback runs here.
      ADS_AirData[0].Ias = kNoValue;
      FAC_ModuleCallback(nullptr, PANEL_SERVICE_PRE_UPDATE, 0);
    } else {
      bench.bench().aircraft().ias(c.knots);
      bench.frames(1);
    }
    EXPECT_EQ(FAC_RudderLimit, c.limit);
    EXPECT_EQ(FAC_RudderHiSelected, c.hiSelected);
    // While the limiter follows the airspeed both selector lights stay dark, although
    // FAC_RudderHiSelected keeps tracking the limit.
    EXPECT_EQ(bench.var("XML_FAC_Light_RUD_HI"), 0.0);
    EXPECT_EQ(bench.var("XML_FAC_Light_RUD_LO"), 0.0);
  }
  // 5000 is 500 kt, which would limit the rudder if it were used; side 1 is still at 30 kt from
  // the last row.
  ADS_AirData[1].Ias = 5000;  // side 2's airspeed does not count
  FAC_ModuleCallback(nullptr, PANEL_SERVICE_PRE_UPDATE, 0);
  EXPECT_EQ(FAC_RudderLimit, kFacRudderFull);
}

TEST(FacPanel, RudManKeepsTheLastSelectionListsItsMemoOnceAndTheSelectorDecides) {
  PanelBench bench;
  Ready(bench);
  // Above the threshold, so the limiter is already at the limited setting when RUD MAN takes over
  // and there is a selection to keep.
  bench.bench().aircraft().ias(250);
  bench.frames(1);
  // Three frames, so a memo added again on each update would count more than one.
  bench.click(kRudMan).frames(3);
  EXPECT_EQ(bench.var("XML_FAC_Light_RUD_MAN"), 1.0);
  EXPECT_EQ(MemoCount(kRudderMemo), 1);
  EXPECT_EQ(FAC_RudderLimit, kFacRudderLimited);
  EXPECT_EQ(bench.var("XML_FAC_Light_RUD_LO"), 1.0);
  EXPECT_EQ(bench.var("XML_FAC_Light_RUD_HI"), 0.0);

  bench.bench().aircraft().ias(120);  // slowing down moves nothing by hand
  bench.frames(1);
  EXPECT_EQ(FAC_RudderLimit, kFacRudderLimited);
  bench.click(kRudSelector).frames(1);
  EXPECT_EQ(FAC_RudderLimit, kFacRudderFull);
  EXPECT_EQ(bench.var("XML_FAC_Light_RUD_HI"), 1.0);
  EXPECT_EQ(bench.var("XML_FAC_Light_RUD_LO"), 0.0);
  bench.bench().aircraft().ias(250);
  bench.click(kRudSelector).frames(1);
  EXPECT_EQ(FAC_RudderLimit, kFacRudderLimited);

  // Releasing RUD MAN hands the limit back to the airspeed: at 250 kt it stays limited with the
  // lights out, and at 120 kt below it goes to full.
  bench.click(kRudMan).frames(1);
  EXPECT_EQ(MemoCount(kRudderMemo), 0);
  EXPECT_EQ(bench.var("XML_FAC_Light_RUD_MAN"), 0.0);
  EXPECT_EQ(bench.var("XML_FAC_Light_RUD_LO"), 0.0);
  bench.bench().aircraft().ias(120);
  bench.frames(1);
  EXPECT_EQ(FAC_RudderLimit, kFacRudderFull);
  EXPECT_EQ(FAC_RudderHiSelected, 1);
}

TEST(FacPanel, SideTwoWithoutAcBus2IsDarkWhileSideOneWorksOn) {
  PanelBench bench;
  Ready(bench);
  // All six switches are pushed in first, so a channel found disengaged below is down to the lost
  // bus and not to a released switch.
  for (int command : {kAt1, kAt2, kYd1, kYd2, kStab1, kStab2}) bench.click(command);
  bench.acBus2(false).frames(2);
  EXPECT_EQ(FAC_At2Engaged, 0);
  EXPECT_EQ(FAC_Yd2Engaged, 0);
  EXPECT_EQ(FAC_TrimChannels[1], 0);
  for (const char* light : {"XML_FAC_Light_AT2", "XML_FAC_Light_YD2", "XML_FAC_Light_STAB2", "XML_FAC_Fault_AT2"}) {
    EXPECT_EQ(bench.var(light), 0.0) << light;
  }
  SetIrs(bench, 1, false);  // no fault on an unpowered side
  bench.frames(2);
  EXPECT_FALSE(AlertActive(kAt2Alert));
  EXPECT_EQ(FAC_At1Engaged, 1);
  EXPECT_EQ(FAC_Yd1Engaged, 1);
  EXPECT_EQ(FAC_TrimChannels[0], 1);
  EXPECT_EQ(bench.var("XML_FAC_Switch_AT2"), 1.0);  // the switch stays pushed in
  // This click releases the switch, which would light AT2 on a powered side. It stays dark without
  // the bus.
  bench.click(kAt2).frames(1);
  EXPECT_EQ(bench.var("XML_FAC_Light_AT2"), 0.0);
}

TEST(FacPanel, SideOneWithoutAcBus1DropsTheRudderLimiterAndItsLights) {
  PanelBench bench;
  Ready(bench);
  // At Ready's 150 kt the limiter stands at HI, and RUD MAN keeps that, so one click of the
  // selector gives LO.
  bench.click(kAt1).click(kRudMan).click(kRudSelector).frames(2);  // LO by hand
  ASSERT_EQ(bench.var("XML_FAC_Light_RUD_LO"), 1.0);
  ASSERT_EQ(MemoCount(kRudderMemo), 1);

  bench.acBus1(false).frames(1);
  EXPECT_EQ(FAC_At1Engaged, 0);
  // Without its bus the limiter falls back to full even though LO is still selected by hand.
  EXPECT_EQ(FAC_RudderLimit, kFacRudderFull);
  EXPECT_EQ(MemoCount(kRudderMemo), 0);
  for (const char* light : {"XML_FAC_Light_AT1", "XML_FAC_Light_RUD_MAN", "XML_FAC_Light_RUD_HI",
                            "XML_FAC_Light_RUD_LO", "XML_FAC_Fault_AT1"}) {
    EXPECT_EQ(bench.var(light), 0.0) << light;
  }
  bench.acBus1(true).frames(1);
  EXPECT_EQ(FAC_RudderLimit, kFacRudderLimited);  // the selection was kept
  EXPECT_EQ(MemoCount(kRudderMemo), 1);
}

// The panel only rewrites an autothrottle text that is already there: AT1 or AT2 with one channel
// engaged, plain AT with both.
TEST(FacPanel, AutothrottleAnnunciationNamesTheEngagedChannels) {
  PanelBench bench;
  Ready(bench);
  bench.click(kAt1).frames(1);
  EXPECT_EQ(std::u16string(AFCAS_FmaFields[kFmaAutothrottleField].text.data()), u"");  // an empty field stays

  AFCAS_SetFmaText(kFmaAutothrottleField, u"AT");
  // Cleared after the text is set, so the 1 expected below can only come from the frame that turns
  // AT into AT1.
  AFCAS_FmaChanged = 0;
  bench.frames(1);
  EXPECT_EQ(std::u16string(AFCAS_FmaFields[kFmaAutothrottleField].text.data()), u"AT1");
  EXPECT_EQ(AFCAS_FmaChanged, 1);
  bench.click(kAt2).frames(1);
  EXPECT_EQ(std::u16string(AFCAS_FmaFields[kFmaAutothrottleField].text.data()), u"AT");
  bench.click(kAt1).frames(1);
  EXPECT_EQ(std::u16string(AFCAS_FmaFields[kFmaAutothrottleField].text.data()), u"AT2");
  AFCAS_FmaChanged = 0;
  bench.frames(3);
  EXPECT_EQ(AFCAS_FmaChanged, 0);  // nothing changed, nothing to redraw
}

TEST(FacPanel, BlockRoundTripsAndRefusesWordsOutOfRange) {
  PanelBench bench;
  Ready(bench);
  ASSERT_EQ(paneltest::BlockBytes(FAC_SaveState).size(), kBlockBytes);
  EXPECT_EQ(paneltest::LayoutBytes("FAC"), kBlockBytes);
  const std::string defaults = paneltest::BlockBytes(FAC_SaveState);

  // 250 kt and this mix of switches make the saved block differ from the defaults, the limit word
  // at byte 24 included.
  bench.bench().aircraft().ias(250);
  for (int command : {kAt1, kAt2, kYd1, kStab2, kRudMan}) bench.click(command);
  bench.frames(1);
  const std::string saved = paneltest::BlockBytes(FAC_SaveState);
  EXPECT_EQ(WordAt(saved, 24), kFacRudderLimited);
  // Going back to the defaults first means the second load has to restore every word rather than
  // find it in place.
  paneltest::LoadBlock(FAC_LoadState, defaults);
  EXPECT_EQ(FAC_Switch[FAC_SW_RUD_MAN], 0);
  paneltest::LoadBlock(FAC_LoadState, saved);
  EXPECT_EQ(paneltest::BlockBytes(FAC_SaveState), saved);

  struct Case {
    size_t offset;
    uint32_t value;
  };
  // Each row spoils one word of the default block, which loads when left alone, so the refusal is
  // due to that word.
  const Case cases[] = {{0, 2},      {20, 0xFFFFFFFF}, {24, 8192}, {24, 0},  {28, 2},
                        {48, 3},     {64, 2},          {60, 0xFFFFFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " holding " << static_cast<int32_t>(c.value));
    std::string bytes = defaults;
    PutWord(bytes, c.offset, c.value);
    paneltest::LoadBlock(FAC_LoadState, bytes);
    // The panel still holds the saved state while the refused block carries defaults, so even a
    // partly applied load would show here.
    EXPECT_EQ(paneltest::BlockBytes(FAC_SaveState), saved);
  }
  std::string indicators = saved;  // the alerts' words are the warning system's: read past
  PutWord(indicators, 36, 1);
  paneltest::LoadBlock(FAC_LoadState, indicators);
  EXPECT_EQ(paneltest::BlockBytes(FAC_SaveState), saved);
  // Eleven of the seventeen words, again from the defaults so that anything taken from them would
  // show.
  paneltest::LoadBlock(FAC_LoadState, defaults.substr(0, 44));
  EXPECT_EQ(paneltest::BlockBytes(FAC_SaveState), saved);
  // One line for each of the eight rows above. The block with the changed alert word adds none,
  // and the short block logs its own message.
  EXPECT_EQ(bench.logLines("FAC: saved block refused, not loaded"), 8);
  EXPECT_EQ(bench.logLines("FAC: saved block cut short, not loaded"), 1);
}

TEST(FacPanel, StateLoadRepublishesTheSwitches) {
  PanelBench bench;
  Ready(bench);
  bench.click(kYd1).click(kRudMan);
  ASSERT_EQ(STATE_Save(u"FAC.dat"), 1);
  // Each of the three switches now stands opposite to its saved position, so the load has to
  // change them all.
  bench.click(kYd1).click(kRudMan).click(kStab1);
  ASSERT_EQ(STATE_Load(u"FAC.dat", true), 1);
  // The switch variables are checked before any frame runs, so this call must publish them; the
  // lights follow with the next update.
  MASTER_Callback(nullptr, PANEL_SERVICE_STATE_LOADED, 0);
  EXPECT_EQ(bench.var("XML_FAC_Switch_YD1"), 1.0);
  EXPECT_EQ(bench.var("XML_FAC_Switch_RUD_MAN"), 1.0);
  EXPECT_EQ(bench.var("XML_FAC_Switch_STAB1"), 0.0);
  bench.frames(1);
  EXPECT_EQ(bench.var("XML_FAC_Light_YD1"), 0.0);
  EXPECT_EQ(bench.var("XML_FAC_Light_RUD_MAN"), 1.0);
}
