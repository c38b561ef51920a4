// The fuel system: quantity windows, feed and crossfeed, the host's selectors, the centre tank,
// the alerts and the APU's burn.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/state.h"
#include "systems/apu.h"
#include "systems/fuel.h"
#include "systems/fws.h"
#include "systems/sap.h"
#include "systems_bench.h"
#include "tests/state_words.h"

using systest::CountListed;
using systest::GroundBench;
using systest::SystemsBench;

namespace {

constexpr int kPumpL1 = 240;
constexpr int kPumpR1 = 242;
constexpr int kPumpLC = 244;
constexpr int kPumpRC = 245;
constexpr int kAutoFeed = 246;
constexpr int kCrossfeed = 247;
// Frames to run so that at least one periodic fuel update falls among them. Tank and air/ground
// changes wait this long before they are checked, while the effects of a switch click are checked
// after a frame or two.
constexpr int kFuelUpdateUpdates = 19;

// Reads one quantity window, left digit first. The variables count their digits from 1, so index 0
// reads for example XML_Disp_FUEL_QTYL_1.
std::array<double, 4> Window(const SystemsBench& bench, char side) {
  std::array<double, 4> shown{};
  for (int i = 0; i < 4; ++i) shown[i] = bench.var(std::string("XML_Disp_FUEL_QTY") + side + "_" + std::to_string(i + 1));
  return shown;
}

// This and XfeedClosed are not opposites: with one valve open and the other closed both return
// false, so each check also proves that the two valves agree.
bool XfeedOpen() { return FUEL_SideRecord[0].xfeedOpen != 0 && FUEL_SideRecord[1].xfeedOpen != 0; }
bool XfeedClosed() { return FUEL_SideRecord[0].xfeedOpen == 0 && FUEL_SideRecord[1].xfeedOpen == 0; }

}  // namespace

TEST(FuelWindows, DigitsShowTensLowMainTanksBlinkLoAndBadValuesStayInRange) {
  constexpr int32_t B = kFuelDigitBlank, L = kFuelDigitL, O = kFuelDigitSmallO;
  struct Case {
    int32_t quantity;
    bool low;
    int32_t phase;
    std::array<int32_t, 4> digits;
  };
  // 2345 loses its units and shows 2340, the low flag making no difference there. 45 with the flag
  // shows "Lo45", units kept, through phase 7 and is blank at phase 8; without the flag it shows
  // 40 in any phase. 100 is already too much for "Lo" and does not blink. 12345 is held at 9990
  // and -50 at 0.
  const Case cases[] = {
      {2345, true, 0, {2, 3, 4, 0}},   {45, true, 0, {L, O, 4, 5}},    {45, true, 7, {L, O, 4, 5}},
      {45, true, 8, {B, B, B, B}},     {45, false, 9, {B, B, 4, 0}},   {0, false, 0, {B, B, B, 0}},
      {100, true, 8, {B, 1, 0, 0}},    {12345, false, 0, {9, 9, 9, 0}}, {-50, false, 0, {B, B, B, 0}},
      {-50, true, 0, {L, O, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.quantity) + " phase " + std::to_string(c.phase));
    EXPECT_EQ(FUEL_QuantityDigits(c.quantity, c.low, c.phase), c.digits);
  }
}

TEST(FuelWindows, PanelShowsTheTanksWithPowerAndBlanksWithout) {
  GroundBench bench;
  // The arguments run centre, left, right, but FUEL_TankQuantity holds left, centre, right. A
  // gallon weighs a little over 3.035 kg and the fraction is dropped: 20 gallons give 60.7, stored
  // as 60.
  bench.bench().aircraft().fuelTankGallons(15, 1000, 20);  // 45, 3035 and 60 kg
  bench.frames(kFuelUpdateUpdates);
  EXPECT_EQ(FUEL_TankQuantity, (std::array<int32_t, 3>{3035, 45, 60}));
  EXPECT_EQ(Window(bench, 'L'), (std::array<double, 4>{3, 0, 3, 0}));
  // 254 is the blank digit, so 45 kg reads as 40 with two leading blanks.
  EXPECT_EQ(Window(bench, 'C'), (std::array<double, 4>{254, 254, 4, 0}));  // never "Lo"
  EXPECT_EQ(bench.var("FUEL_TOTAL"), 3035 + 45 + 60);
  // The low right tank blinks "Lo60" with the blink phase.
  std::set<double> first;
  // Long enough for one fuel update per blink phase, so both the lit and the dark part of the
  // cycle are seen. The set must end with exactly these two values: a steady display would leave
  // one, a stray digit would add a third.
  for (int i = 0; i < kFuelUpdateUpdates * kBlinkPhaseCount; ++i) {
    bench.frames(1);
    first.insert(bench.var("XML_Disp_FUEL_QTYR_1"));
    if (bench.var("XML_Disp_FUEL_QTYR_1") == kFuelDigitL) {
      EXPECT_EQ(Window(bench, 'R'), (std::array<double, 4>{253, 252, 6, 0}));
    }
  }
  EXPECT_EQ(first, (std::set<double>{kFuelDigitL, kFuelDigitBlank}));

  // Neither DC bus 1 nor AC: every window blank; without the essential bus no total.
  constexpr int kBattery = 91, kGroundPower = 107;
  bench.click(kGroundPower).click(kBattery).frames(kFuelUpdateUpdates);
  // Stops here if the two clicks did not remove the power, since the blank windows below would
  // then be tested under the wrong condition.
  ASSERT_EQ(ELEC_Dc1OrAcPowered, 0);
  for (char side : {'L', 'C', 'R'}) EXPECT_EQ(Window(bench, side), (std::array<double, 4>{254, 254, 254, 254})) << side;
  // -1 marks the total as unavailable, which keeps it apart from empty tanks with a total of 0.
  EXPECT_EQ(bench.var("FUEL_TOTAL"), -1.0);
}

TEST(FuelCrossfeed, ValvesOpenAfter54UpdatesAndTakeTheSwitchWhenTheirTravelEnds) {
  GroundBench bench;
  // Two frames short of the full travel. The switch light and the memo already follow the switch,
  // while the bar light waits for the valves.
  bench.click(kCrossfeed).frames(52);
  EXPECT_TRUE(XfeedClosed());
  EXPECT_EQ(bench.var("XML_Light_FUEL_PUMP_XFEED"), 1.0);
  EXPECT_EQ(bench.var("XML_Light_FUEL_PUMP_XFEED_BAR"), 0.0);
  EXPECT_EQ(CountListed(FWS_Memos, FWS_MemoCount, u" FUEL X-FEED ON"), 1);
  bench.frames(2);
  EXPECT_TRUE(XfeedOpen());
  EXPECT_EQ(bench.var("XML_Light_FUEL_PUMP_XFEED_BAR"), 1.0);
  // Closing from the fully open position has no such travel: two frames are enough.
  bench.click(kCrossfeed).frames(2);
  EXPECT_TRUE(XfeedClosed());
  EXPECT_EQ(CountListed(FWS_Memos, FWS_MemoCount, u" FUEL X-FEED ON"), 0);

  // On and off again within the travel: the valves end where the switch is, closed.
  bench.click(kCrossfeed).frames(10).click(kCrossfeed).frames(60);
  EXPECT_TRUE(XfeedClosed());
  EXPECT_EQ(bench.var("XML_Light_FUEL_PUMP_XFEED_BAR"), 0.0);
}

TEST(FuelCrossfeed, OneFeedingSideFeedsBothEnginesThroughTheOpenCrossfeed) {
  GroundBench bench;
  bench.click(kPumpL1).frames(1);
  // Only the left side has a pump on, so engine 2 has no feed and its pressure annunciator lights.
  // Its selector still stays at 3, its own side, until the crossfeed opens.
  EXPECT_EQ(FUEL_FeedAvailable, (std::array<int32_t, 2>{1, 0}));
  EXPECT_EQ(SAP_AnnunciatorWords[kSapFuelPress2], 1);
  EXPECT_EQ(bench.bench().aircraft().fuelSelector(0), 2.0);
  EXPECT_EQ(bench.bench().aircraft().fuelSelector(1), 3.0);
  bench.click(kCrossfeed).frames(60);
  ASSERT_TRUE(XfeedOpen());
  EXPECT_EQ(FUEL_FeedAvailable, (std::array<int32_t, 2>{1, 1}));
  EXPECT_EQ(bench.bench().aircraft().fuelSelector(0), 2.0);
  EXPECT_EQ(bench.bench().aircraft().fuelSelector(1), 2.0);  // engine 2 from the left tank
  bench.click(kPumpR1).frames(1);
  EXPECT_EQ(bench.bench().aircraft().fuelSelector(0), 16.0);  // both sides feed both engines
  EXPECT_EQ(bench.bench().aircraft().fuelSelector(1), 16.0);
}

TEST(FuelCentreTank, CentrePumpsFeedWithTheOptionAndAutoFeedKeepsThemForTheAirWithFuel) {
  GroundBench bench;
  FUEL_CenterTankOption = 1;  // the MASTER gauge's second option character
  auto& aircraft = bench.bench().aircraft();
  aircraft.fuelTankGallons(100, 1000, 1000);  // 303 kg in the centre tank
  // A main pump and the centre pump on the same side give selector value 6; when the centre pump
  // stops, the value falls back to 2, the left tank.
  bench.click(kPumpL1).click(kPumpLC).frames(1);
  EXPECT_EQ(aircraft.fuelSelector(0), 6.0);
  bench.click(kAutoFeed).frames(1);  // on the ground: the centre pumps stop
  EXPECT_EQ(aircraft.fuelSelector(0), 2.0);
  aircraft.onGround(false);
  bench.frames(kFuelUpdateUpdates);
  EXPECT_EQ(aircraft.fuelSelector(0), 6.0);
  aircraft.fuelTankGallons(0, 1000, 1000);  // in the air without centre fuel: stopped again
  bench.frames(kFuelUpdateUpdates);
  // The pump switch was not touched again: auto feed clears the active flag, and the selector
  // follows that flag.
  EXPECT_EQ(FUEL_SideRecord[0].centrePumpActive, 0);
  EXPECT_EQ(aircraft.fuelSelector(0), 2.0);
}

TEST(FuelCentreTank, CentrePumpAlertsBelow60WithAutoFeedOff) {
  GroundBench bench;
  FUEL_CenterTankOption = 1;
  bench.bench().aircraft().fuelTankGallons(10, 1000, 1000);  // 30 kg
  bench.click(kPumpLC).frames(1);
  EXPECT_EQ(FUEL_AlertActive[FUEL_ALERT_CTR_PUMP_1], 1);
  EXPECT_EQ(bench.var("XML_Fault_FUEL_PUMP_LC"), 1.0);
  bench.click(kPumpRC).frames(1);
  // Comparing the whole array shows that a single alert is active with both pumps on, instead of
  // one for each pump.
  EXPECT_EQ(FUEL_AlertActive, (std::array<int32_t, FUEL_ALERT_COUNT>{0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(bench.var("XML_Fault_FUEL_PUMP_RC"), 1.0);
  bench.click(kAutoFeed).frames(1);
  EXPECT_EQ(FUEL_AlertActive[FUEL_ALERT_CTR_PUMP_BOTH], 0);
}

TEST(FuelAlerts, AsymmetryRaisesAbove350KgAndClearsBelow250) {
  GroundBench bench;
  struct Case {
    double rightGallons;
    int32_t difference;  // kg, left 3035
    int32_t raised;
  };
  // The order matters, because the bench and its alert state carry over from case to case. A
  // difference of 303 kg lies between the two limits and keeps the previous state: raised after
  // 364, cleared after 227.
  const Case cases[] = {{880, 364, 1}, {900, 303, 1}, {925, 227, 0}, {900, 303, 0}, {880, 364, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difference);
    bench.bench().aircraft().fuelTankGallons(0, 1000, c.rightGallons);
    bench.frames(kFuelUpdateUpdates);
    // Checks the conversion first: 900 gallons weigh 2732 kg, and 3035 - 2732 = 303. A wrong
    // difference would make the alert check below meaningless.
    ASSERT_EQ(FUEL_TankQuantity[0] - FUEL_TankQuantity[2], c.difference);
    EXPECT_EQ(FUEL_AlertActive[FUEL_ALERT_ASYM], c.raised);
  }
}

TEST(FuelAlerts, EachLowCollectorTankAddsItsAvoidExtremeAttitudesText) {
  GroundBench bench;
  auto& aircraft = bench.bench().aircraft();
  // The limit works out at about 499.8 kg, so 303 kg is low and the 3035 kg in the right tank is
  // not.
  aircraft.fuelTankGallons(0, 100, 1000);  // 303 kg left: below 1103 / 2.207
  bench.frames(kFuelUpdateUpdates);
  EXPECT_EQ(FUEL_AlertActive[FUEL_ALERT_COLL_1], 1);
  EXPECT_EQ(CountListed(FWS_StatusTexts, FWS_StatusTextCount, u" AVOID EXTREME ATTITUDES"), 1);
  aircraft.fuelTankGallons(0, 100, 100);
  bench.frames(kFuelUpdateUpdates);
  // The same text is listed once for each low tank, not merged, so each alert can take back its
  // own entry.
  EXPECT_EQ(CountListed(FWS_StatusTexts, FWS_StatusTextCount, u" AVOID EXTREME ATTITUDES"), 2);
  aircraft.fuelTankGallons(0, 1000, 1000);
  bench.frames(kFuelUpdateUpdates);
  EXPECT_EQ(FUEL_AlertActive[FUEL_ALERT_COLL_1] + FUEL_AlertActive[FUEL_ALERT_COLL_2], 0);
  EXPECT_EQ(CountListed(FWS_StatusTexts, FWS_StatusTextCount, u" AVOID EXTREME ATTITUDES"), 0);
}

TEST(FuelApuBurn, TheRunningApuBurnsOnceALocalMinuteNeverBelowZero) {
  GroundBench bench;
  auto& host = bench.host();
  const int32_t level = 2000;
  // Writes the level on the host's side. The module has to pick it up by itself at its next fuel
  // update.
  host.PokeOffset(kFuelApuTankOffset, &level, sizeof level);
  bench.frames(kFuelUpdateUpdates);
  EXPECT_EQ(FUEL_ApuBurnLevel, 2000);  // not running: read back
  // The state is set directly, which spares the test the whole start sequence.
  APU_State = kApuStateBleed;
  bench.bench().advanceClock(60000);
  bench.frames(kFuelUpdateUpdates * 2);  // two updates within the minute: one burn
  int32_t tank = 0;
  host.PeekOffset(kFuelApuTankOffset, &tank, sizeof tank);
  EXPECT_EQ(tank, 2000 - kFuelApuBurnPerMinute);
  // With the first burn this makes three, enough to use up the 2000. The level must stop at 0 both
  // in the host and in the module's copy.
  for (int minute = 0; minute < 2; ++minute) {
    bench.bench().advanceClock(60000);
    bench.frames(kFuelUpdateUpdates);
  }
  host.PeekOffset(kFuelApuTankOffset, &tank, sizeof tank);
  EXPECT_EQ(tank, 0);
  EXPECT_EQ(FUEL_ApuBurnLevel, 0);
}

TEST(FuelBlock, RoundTripsAndRefusesOutOfRangeSwitchesAndTimers) {
  GroundBench bench;
  // Five frames leave the crossfeed valves in mid-travel, so the block is saved with a running
  // timer.
  bench.click(kPumpL1).click(kPumpR1).click(kCrossfeed).frames(5);
  PanelStateFile saved;
  FUEL_SaveState(saved);
  // The size is not a multiple of four, so not every field is a 32-bit word and the offsets below
  // are not aligned to four.
  ASSERT_EQ(saved.bytes.size(), 203u);
  const FuelSideRecord left = FUEL_SideRecord[0];

  // Turns L1 off and lets the valve timer move on, so the load has live values to overwrite.
  bench.click(kPumpL1).frames(1);
  PanelStateFile load{saved.bytes, 0, true, false};
  FUEL_LoadState(load);
  EXPECT_FALSE(load.rejected);
  EXPECT_EQ(FUEL_PumpSwitch[FUEL_SW_L1], 1);
  EXPECT_EQ(FUEL_PumpSwitch[FUEL_SW_XFEED], 1);
  EXPECT_EQ(FUEL_SideRecord[0].xfeedTimer, left.xfeedTimer);

  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
  };
  // Pump switch L1 (field 9, byte 35), the left valve timer (field 30 from byte 119, its eighth
  // word) and the blink phase (field 35).
  const Case kCases[] = {{"L1 switch 2", 35, 2}, {"valve timer 56", 147, 56}, {"blink phase 16", 195, 16}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case changes one word of the good block, so the refusal can only come from that word.
    PanelStateFile bad = WithWord(saved.bytes, c.offset, c.value);
    FUEL_LoadState(bad);
    EXPECT_TRUE(bad.rejected);
    // The switch keeps the 1 from the good load; in the first case this shows that the refused 2
    // did not reach it.
    EXPECT_EQ(FUEL_PumpSwitch[FUEL_SW_L1], 1);
  }
}
