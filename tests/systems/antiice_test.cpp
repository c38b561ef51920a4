// Anti-ice, probe heat and wipers: icing from the host's cloud layers, the weather cycle, ice
// counts and their removal, the INOP texts, memos and lights, the host's own switches, the air
// temperatures and " PITOT HEAT NOT ON", the wipers and the saved block.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "core/state.h"
#include "systems/antiice.h"
#include "systems/bleed.h"
#include "systems/fws.h"
#include "systems/sap.h"
#include "systems_bench.h"
#include "tests/state_words.h"

using systest::CountListed;
using systest::GroundBench;
using systest::kLeftClick;
using systest::kRightClick;
using CloudLayer = simhost::Aircraft::CloudLayer;

namespace {

constexpr int kEngine1 = 142;
constexpr int kEngine2 = 122;
constexpr int kWing = 123;
constexpr int kTail = 124;
constexpr int kVane1 = 233;
constexpr int kPitot1 = 235;
constexpr int kPitot2 = 236;
constexpr int kPitot3 = 237;
constexpr int kWindowR = 239;
constexpr int kWiperLeft = 430;
constexpr int kGroundAir = 262;
constexpr int kBleedApu = 161;
constexpr int32_t kSoundSelector = 47;
constexpr int32_t kKeyPitotHeat = 66074;
constexpr int32_t kKeyDeIce = 66031;
constexpr int32_t kKeyEngine1AntiIce = 66488;

int Listed(const char16_t* text) { return CountListed(FWS_StatusTexts, FWS_StatusTextCount, text); }
int Memo(const char16_t* text) { return CountListed(FWS_Memos, FWS_MemoCount, text); }
int Raised(std::u16string_view text) {
  return static_cast<int>(std::count_if(FWS_ActiveAlerts.begin(), FWS_ActiveAlerts.begin() + FWS_ActiveAlertCount,
                                        [&](const AlertRecord* a) { return std::u16string_view(a->text) == text; }));
}

// On the ground with every bus and the parking brake set; the ground air cart (bleed air for the
// wing and tail) on request.
struct AntiIceBench : GroundBench {
  explicit AntiIceBench(bool groundAir = false) : GroundBench({kSoundSelector}) {
    bench().aircraft().parkingBrake(true).totalTempC(15).staticTempC(10);
    if (groundAir) click(kGroundAir);
  }
  simhost::Aircraft& aircraft() { return bench().aircraft(); }
  // Runs until the weather cycle stands at `v` (at most two cycles).
  AntiIceBench& toCountdown(int32_t v) {
    for (int i = 0; i < 2 * 181 + 2 && ANTIICE_Countdown != v; ++i) frames(1);
    EXPECT_EQ(ANTIICE_Countdown, v);
    return *this;
  }
  // The current cycle run out (its last update reads the temperature), then the next one's
  // weather read and scan under the conditions set now, up to just before its end.
  AntiIceBench& cycle() {
    toCountdown(kAntiIceCycleStart);
    return toCountdown(1);
  }
  // Runs to the end of the current cycle, where the counts rise: the countdown stands at 180.
  AntiIceBench& endCycle() {
    toCountdown(0);
    frames(1);
    EXPECT_EQ(ANTIICE_Countdown, kAntiIceCycleStart);
    return *this;
  }
};

}  // namespace

TEST(AntiIceWeather, IcingConditionsFromCloudLayersTemperatureAndGround) {
  AntiIceBench bench;
  struct Case {
    const char* what;
    bool onGround;
    double tat;
    double altitudeM;
    std::vector<CloudLayer> layers;
    std::optional<int32_t> layerCount;  // none: as many as given
    int32_t icing;
  };
  const Case kCases[] = {
      {"below a layer with precipitation", false, -5, 1000, {{3000, 2000, 3}}, std::nullopt, 1},
      {"below a layer without precipitation", false, -5, 1000, {{3000, 2000, 0}}, std::nullopt, 0},
      {"inside a layer", false, -5, 2500, {{3000, 2000, 0}}, std::nullopt, 1},
      {"above a layer", false, -5, 3500, {{3000, 2000, 5}}, std::nullopt, 0},
      {"the second layer ices", false, 0, 5000, {{3000, 2000, 5}, {6000, 4000, 0}}, std::nullopt, 1},
      {"inside a layer at TAT -10", false, -10, 2500, {{3000, 2000, 0}}, std::nullopt, 0},
      {"inside a layer at TAT +1", false, 1, 2500, {{3000, 2000, 0}}, std::nullopt, 0},
      {"on the ground at TAT -5, no cloud", true, -5, 150, {}, std::nullopt, 1},
      {"on the ground at TAT -10", true, -10, 150, {}, std::nullopt, 0},
      {"on the ground at TAT +1", true, 1, 150, {}, std::nullopt, 0},
      {"a layer count past the block", false, -5, 9000, {{3000, 2000, 5}}, 100000, 0},
      {"a negative layer count", false, -5, 2500, {{3000, 2000, 5}}, -3, 0},
  };
  for (const Case& c : kCases) {
    bench.toCountdown(0);
    bench.aircraft().onGround(c.onGround).altitudeFt(c.altitudeM * 3.28084).totalTempC(c.tat);
    bench.aircraft().cloudLayers(c.layers, c.layerCount);
    bench.frames(1);
    bench.toCountdown(1);
    EXPECT_EQ(ANTIICE_IcingConditions, c.icing) << c.what;
    EXPECT_EQ(ANTIICE_TotalAirTemp, static_cast<int32_t>(c.tat)) << c.what;
  }
}

TEST(AntiIceWeather, CycleTakes27UpdatesOutsideTheIcingBandAnd181InsideIt) {
  AntiIceBench bench;
  bench.aircraft().cloudLayers({{3000, 2000, 0}});
  for (double tat : {15.0, -5.0}) {
    bench.toCountdown(0);
    bench.aircraft().totalTempC(tat);
    bench.frames(1);  // the cycle's last update reads the temperature
    ASSERT_EQ(ANTIICE_Countdown, kAntiIceCycleStart);
    int updates = 0;
    do {
      bench.frames(1);
      ++updates;
    } while (ANTIICE_Countdown != kAntiIceCycleStart && updates < 400);
    EXPECT_EQ(updates, tat < 0 ? 181 : 27) << tat;
    // The block is read only inside the band; outside it the layers are dropped.
    EXPECT_EQ(ANTIICE_WeatherBlock.layerCount, tat < 0 ? 1 : 0) << tat;
  }
}

TEST(AntiIceIce, CountsGrowOncePerCycleInIcingAndAreCapped) {
  AntiIceBench bench;
  bench.aircraft().onGround(false).altitudeFt(8000).totalTempC(-5).cloudLayers({{3000, 2000, 0}});
  ANTIICE_WindowIce = {118, 119};
  ANTIICE_EngineIce[1] = kIceCountMax;
  bench.cycle().endCycle();
  EXPECT_EQ(ANTIICE_EngineIce[0], 1);
  EXPECT_EQ(ANTIICE_EngineIce[1], kIceCountMax);
  EXPECT_EQ(ANTIICE_WingIce, 1);
  EXPECT_EQ(ANTIICE_TailIce, 1);
  for (int p = 1; p <= kProbeCount; ++p) EXPECT_EQ(ANTIICE_ProbeIce[static_cast<size_t>(p)], 1) << p;
  EXPECT_EQ(ANTIICE_WindowIce, (std::array<int32_t, 2>{119, 119}));
  EXPECT_EQ(Raised(u" ICING"), 1);
  EXPECT_EQ(bench.var("XML_Light_ICING"), 1.0);
  bench.endCycle();
  EXPECT_EQ(ANTIICE_EngineIce[0], 2);
  EXPECT_EQ(Raised(u" ICING"), 1);

  // On the ground the wing and tail stay clean.
  bench.aircraft().onGround(true);
  bench.endCycle();
  EXPECT_EQ(ANTIICE_WingIce, 2);
  EXPECT_EQ(ANTIICE_EngineIce[0], 3);
  // Out of the band: the cycle under way still ices, the next one does not and " ICING" goes.
  bench.aircraft().totalTempC(-10);
  bench.endCycle();
  EXPECT_EQ(ANTIICE_EngineIce[0], 4);
  bench.endCycle();
  EXPECT_EQ(ANTIICE_EngineIce[0], 4);
  EXPECT_EQ(Raised(u" ICING"), 0);
  EXPECT_EQ(bench.var("XML_Light_ICING"), 0.0);
}

TEST(AntiIceHeat, HeatsRemoveIceByFourDownToZeroOnTheirBuses) {
  AntiIceBench bench;
  ANTIICE_ProbeIce[1] = 2;
  ANTIICE_ProbeIce[4] = 3;
  ANTIICE_WindowIce[1] = 10;
  bench.click(kPitot1);  // each switch's refresh lowers every heat that is on
  EXPECT_EQ(ANTIICE_ProbeIce[1], -2);
  bench.click(kVane1);
  EXPECT_EQ(ANTIICE_ProbeIce[1], 0);
  EXPECT_EQ(ANTIICE_ProbeIce[4], -1);
  bench.click(kWindowR);
  EXPECT_EQ(ANTIICE_ProbeIce[4], 0);
  EXPECT_EQ(ANTIICE_WindowIce[1], 6);
  EXPECT_EQ(bench.var("XML_Switch_HEAT_WindowR"), 1.0);
  // The HEAT lights show a switch that is off, while its bus is powered.
  EXPECT_EQ(bench.var("XML_Light_HEAT_Pitot1"), 0.0);
  EXPECT_EQ(bench.var("XML_Light_HEAT_Pitot2"), 1.0);
  EXPECT_EQ(bench.var("XML_Light_HEAT_WindowL"), 1.0);

  // Pitot 1 heat switches the host's pitot heat on once: the host follows and no more are sent.
  EXPECT_EQ(bench.host().KeyEventCount(kKeyPitotHeat), 1u);
  EXPECT_EQ(bench.host().Token(13), 1.0);
  bench.click(kPitot2).click(kPitot3);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyPitotHeat), 1u);
}

TEST(AntiIceHeat, WingTailAndEnginesHeatOnlyWithBusAndAirAndListTheirInopTexts) {
  AntiIceBench bench(true);  // ground air: bleed air in both ducts
  ASSERT_EQ(BLEED_AirAvailable, 1);
  bench.aircraft().onGround(false).altitudeFt(8000);
  bench.frames(1);
  // Switches off, air present: nothing listed.
  bench.click(kPitot1);
  EXPECT_EQ(Listed(u"WING A-ICE INOP"), 0);
  EXPECT_EQ(Listed(u"TAIL A-ICE INOP"), 0);
  EXPECT_EQ(Listed(u"ENG 1 A-ICE INOP"), 0);

  // Tail on, wing off: only the wing's text.
  ANTIICE_TailIce = 10;
  bench.click(kTail);
  EXPECT_LT(ANTIICE_TailIce, 10);
  EXPECT_EQ(Listed(u"WING A-ICE INOP"), 1);
  EXPECT_EQ(Listed(u"TAIL A-ICE INOP"), 0);
  EXPECT_EQ(ANTIICE_BleedLoad, 100);
  EXPECT_EQ(ANTIICE_SpeedBrakeIce, kSpeedBrakeIceCommand);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyDeIce), 1u);
  EXPECT_EQ(Memo(u" AIRFRAME A-ICE ON"), 0);
  bench.click(kWing);
  EXPECT_EQ(Listed(u"WING A-ICE INOP"), 0);
  EXPECT_EQ(ANTIICE_BleedLoad, 200);
  EXPECT_EQ(Memo(u" AIRFRAME A-ICE ON"), 1);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyDeIce), 1u);  // the host's de-ice is on now

  // Engine 1 heats above 15 % N1 on its duct; engine 2 off lists its text.
  bench.aircraft().engineN1(0, 30);
  ANTIICE_EngineIce[0] = 5;
  bench.click(kEngine1);
  EXPECT_EQ(ANTIICE_EngineIce[0], 1);
  EXPECT_EQ(ANTIICE_BleedLoad, 350);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyEngine1AntiIce), 1u);
  EXPECT_EQ(Listed(u"ENG 2 A-ICE INOP"), 1);
  EXPECT_EQ(Listed(u"ENG 1 A-ICE INOP"), 0);
  EXPECT_EQ(bench.var("XML_Light_ANTIICE_ENG1"), 1.0);

  // No air: wing and tail do not heat and both texts are listed.
  bench.click(kGroundAir);
  ASSERT_EQ(BLEED_AirAvailable, 0);
  ANTIICE_TailIce = 10;
  bench.click(kVane1);
  EXPECT_EQ(ANTIICE_BleedLoad, 0);
  EXPECT_EQ(ANTIICE_SpeedBrakeIce, 0);
  EXPECT_EQ(Listed(u"WING A-ICE INOP"), 1);
  EXPECT_EQ(Listed(u"TAIL A-ICE INOP"), 1);
  EXPECT_EQ(Listed(u"ENG 1 A-ICE INOP"), 1);
  EXPECT_EQ(ANTIICE_TailIce, 10);  // no longer lowered
}

TEST(AntiIceMemos, EngineMemoListedOnceWhileBothAreOn) {
  AntiIceBench bench;
  bench.click(kEngine1);
  EXPECT_EQ(Memo(u" ENGINE A-ICE ON"), 0);
  bench.click(kEngine2);
  EXPECT_EQ(Memo(u" ENGINE A-ICE ON"), 1);
  bench.click(kEngine1);
  EXPECT_EQ(Memo(u" ENGINE A-ICE ON"), 0);
  bench.click(kEngine1);
  EXPECT_EQ(Memo(u" ENGINE A-ICE ON"), 1);
  // The host's keys go through the same commands: engine 1 on again changes nothing.
  ANTIICE_SetEngine1(kAntiIceOn);
  EXPECT_EQ(Memo(u" ENGINE A-ICE ON"), 1);
  ANTIICE_SetEngine2(kAntiIceOff);
  EXPECT_EQ(ANTIICE_EngineSwitch[1], 0);
  EXPECT_EQ(Memo(u" ENGINE A-ICE ON"), 0);
}

TEST(AntiIceKeys, ProbeHeatAndAirframeModes) {
  AntiIceBench bench;
  bench.click(kPitot2);
  ANTIICE_SetProbeHeat(kAntiIceOn);
  EXPECT_EQ(ANTIICE_HeatSwitches, (std::array<int32_t, ANTIICE_HEAT_COUNT>{1, 1, 1, 1, 1, 0, 0}));
  ANTIICE_SetProbeHeat(kAntiIceToggle);
  EXPECT_EQ(ANTIICE_HeatSwitches, (std::array<int32_t, ANTIICE_HEAT_COUNT>{0, 0, 0, 0, 0, 0, 0}));
  bench.click(kVane1);
  ANTIICE_SetProbeHeat(kAntiIceOff);
  EXPECT_EQ(ANTIICE_HeatSwitches[ANTIICE_HEAT_VANE1], 0);
  EXPECT_EQ(bench.var("XML_Switch_HEAT_Vane1"), 0.0);

  bench.click(kTail);
  ANTIICE_SetAirframe(kAntiIceOn);
  EXPECT_EQ(ANTIICE_TailSwitch, 1);
  EXPECT_EQ(ANTIICE_WingSwitch, 1);
  ANTIICE_SetAirframe(kAntiIceToggle);
  EXPECT_EQ(ANTIICE_TailSwitch, 0);
  EXPECT_EQ(ANTIICE_WingSwitch, 0);
}

TEST(AntiIceTemperatures, ReadEvery16thUpdateAndPitotHeatNotOnFollowsHeatsAndParkingBrake) {
  AntiIceBench bench;
  bench.aircraft().totalTempC(-7.9).staticTempC(-20.5);
  bench.frames(40);
  EXPECT_EQ(ANTIICE_TotalAirTemp, -7);
  EXPECT_EQ(ANTIICE_OutsideAirTemp, -20);
  EXPECT_EQ(Raised(u" PITOT HEAT NOT ON"), 0);  // the parking brake is set

  bench.aircraft().parkingBrake(false);
  bench.frames(40);
  EXPECT_EQ(Raised(u" PITOT HEAT NOT ON"), 1);
  EXPECT_EQ(SAP_AnnunciatorWords[kSapPitotHeat], 1);
  bench.click(kPitot1).click(kPitot2).frames(40);
  EXPECT_EQ(Raised(u" PITOT HEAT NOT ON"), 1);
  bench.click(kPitot3).frames(40);
  EXPECT_EQ(Raised(u" PITOT HEAT NOT ON"), 0);
  EXPECT_EQ(SAP_AnnunciatorWords[kSapPitotHeat], 0);

  // A temperature that is no air temperature is refused: the last good one stays.
  bench.aircraft().totalTempC(5000);
  bench.frames(40);
  EXPECT_EQ(ANTIICE_TotalAirTemp, -7);
}

TEST(AntiIceWipers, SweepAtTheSwitchSpeedAndParkWhenOff) {
  AntiIceBench bench;
  // After start each powered wiper has swept once and parked.
  bench.frames(120);
  EXPECT_EQ(ANTIICE_WiperPosition, (std::array<int32_t, 2>{0, 0}));
  systest::SystemsBench::forgetSounds();
  // From 0 to 2 between two updates, as two clicks within one frame.
  ANTIICE_WiperSwitchClick(0, MOUSE_LEFTSINGLE);
  ANTIICE_WiperSwitchClick(0, MOUSE_LEFTSINGLE);
  bench.click(kWiperLeft, kLeftClick);  // at 2 already: no step, no sound
  EXPECT_EQ(ANTIICE_WiperSwitch[0], 2);
  EXPECT_EQ(systest::SystemsBench::plays(kSoundSelector), 2);
  EXPECT_EQ(bench.var("XML_WiperSwitchLeft"), 2.0);
  std::vector<int32_t> path = {ANTIICE_WiperPosition[0]};
  for (int i = 0; i < 30; ++i) {
    bench.frames(1);
    path.push_back(ANTIICE_WiperPosition[0]);
  }
  EXPECT_EQ(ANTIICE_WiperPosition[1], 0);  // the right wiper stays parked
  // Up 8 a frame to 100, then back 8 a frame.
  for (size_t i = 1; i < path.size(); ++i) {
    const int32_t d = path[i] - path[i - 1];
    EXPECT_TRUE(d == 8 || d == -8 || path[i] == 100 || path[i] == 0) << i << " " << d;
  }
  EXPECT_NE(std::find(path.begin(), path.end(), 100), path.end());
  EXPECT_EQ(bench.var("Wipers_Pilot"), ANTIICE_WiperPosition[0]);

  // Off: the sweep under way ends at its own speed and the wiper parks.
  bench.click(kWiperLeft, kRightClick).click(kWiperLeft, kRightClick).click(kWiperLeft, kRightClick);
  EXPECT_EQ(ANTIICE_WiperSwitch[0], 0);
  bench.frames(40);
  EXPECT_EQ(ANTIICE_WiperPosition[0], 0);
  EXPECT_EQ(ANTIICE_WiperStep[0], -4);
}

TEST(AntiIceBlock, RoundTripsAndRefusesOutOfRangeValues) {
  AntiIceBench bench;
  bench.aircraft().onGround(false).altitudeFt(8000).totalTempC(-5).cloudLayers({{3000, 2000, 0}, {9000, 7000, 4}});
  bench.click(kPitot2).click(kWindowR).click(kWiperLeft, kLeftClick);
  bench.cycle().endCycle().toCountdown(1);  // one cycle's ice, the next one's scan found the cloud
  PanelStateFile saved;
  ANTIICE_SaveState(saved);
  ASSERT_EQ(saved.bytes.size(), 496u);
  const auto heats = ANTIICE_HeatSwitches;
  const auto probes = ANTIICE_ProbeIce;
  const auto engines = ANTIICE_EngineIce;
  const int32_t countdown = ANTIICE_Countdown;
  const int32_t tat = ANTIICE_TotalAirTemp;
  const int32_t sat = ANTIICE_OutsideAirTemp;
  ASSERT_EQ(ANTIICE_WeatherBlock.layerCount, 2);
  ASSERT_EQ(ANTIICE_IcingConditions, 1);
  ASSERT_EQ(tat, -5);

  ANTIICE_HeatSwitches = {};
  ANTIICE_ProbeIce = {};
  ANTIICE_EngineIce = {};
  ANTIICE_WingIce = ANTIICE_TailIce = ANTIICE_Countdown = ANTIICE_IcingConditions = 0;
  ANTIICE_WeatherBlock = {};
  ANTIICE_WiperSwitch = {};
  ANTIICE_TotalAirTemp = ANTIICE_OutsideAirTemp = 0;
  PanelStateFile load{saved.bytes, 0, true, false};
  ANTIICE_LoadState(load);
  EXPECT_FALSE(load.rejected);
  EXPECT_EQ(ANTIICE_HeatSwitches, heats);
  EXPECT_EQ(ANTIICE_ProbeIce, probes);
  EXPECT_EQ(ANTIICE_EngineIce, engines);
  EXPECT_EQ(ANTIICE_WingIce, 1);
  EXPECT_EQ(ANTIICE_Countdown, countdown);
  EXPECT_EQ(ANTIICE_IcingConditions, 1);
  EXPECT_EQ(ANTIICE_WeatherBlock.layerCount, 2);
  EXPECT_EQ(ANTIICE_TotalAirTemp, tat);
  EXPECT_EQ(ANTIICE_OutsideAirTemp, sat);
  EXPECT_EQ(ANTIICE_WiperSwitch[0], 1);

  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
  };
  const Case kCases[] = {
      {"countdown 181", 0, 181},        {"icing 2", 4, 2},               {"engine ice 1501", 8, 1501},
      {"tail ice -3", 24, -3},          {"window ice 120", 56, 120},     {"layer count 25", 60, 25},
      {"layer count -1", 60, -1},       {"heat 2", 448, 2},              {"TAT 151", 476, 151},
      {"wiper 3", 488, 3},
  };
  for (const Case& c : kCases) {
    PanelStateFile bad = WithWord(saved.bytes, c.offset, c.value);
    ANTIICE_Countdown = 7;
    ANTIICE_LoadState(bad);
    EXPECT_TRUE(bad.rejected) << c.what;
    EXPECT_EQ(ANTIICE_Countdown, 7) << c.what;
  }
}
