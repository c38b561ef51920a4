// The electrical network as a crew powers the aircraft up: the bus words for each source, the
// bus alerts raised and cleared on transitions only, and the modules told of each change.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/fs.h"
#include "display/du.h"
#include "display/mfdu.h"
#include "guidance/afcas.h"
#include "guidance/baro.h"
#include "guidance/clock.h"
#include "guidance/isdu.h"
#include "guidance/mfds.h"
#include "systems/antiice.h"
#include "systems/bleed.h"
#include "systems/brake.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/fuel.h"
#include "systems/fws.h"
#include "systems/gpws.h"
#include "systems/hydr.h"
#include "systems/press.h"
#include "systems_bench.h"

using systest::SystemsBench;

namespace {

// XML commands of the electrical panel.
constexpr int kChg1 = 95, kChg2 = 96, kTru1 = 97, kTru2 = 98, kGlc1 = 99, kGlc2 = 100, kAcXtie1 = 102,
              kAcXtie2 = 103, kApc = 106, kEpc = 107, kExtConnect = 261;

// The bus words a truth-table row checks, in this order.
struct Words {
  // The order is a contract: Current() and the kXxx rows fill these fields by position, and
  // ExpectWords() walks them as one run of ints beside its list of names. A new bus word must go
  // in at the same place in all of them, and all fields must stay int.
  int acOnline, tie, ac1, ac2, chg1, chg2, tru1, tru2, dc1, dc2, dcAny, dc1OrAc, ess, av2, ac2OrExt, door,
      discharging;
};

Words Current() {
  return {ELEC_AcPowerOnline,   ELEC_AcTieBusPowered, ELEC_AcBus1Powered,  ELEC_AcBus2Powered,
          ELEC_Charger1Active,  ELEC_Charger2Active,  ELEC_Tru1Output,     ELEC_Tru2Output,
          ELEC_DcBus1Powered,   ELEC_DcBus2Powered,   ELEC_DcBusAnyPowered, ELEC_Dc1OrAcPowered,
          ELEC_EssBusPowered,   ELEC_BusAvionics2,    ELEC_AcBus2OrExtPowered, ELEC_DoorCircuitPowered,
          ELEC_BatteryDischarging};
}

// Every difference is reported in one run, since EXPECT does not stop at the first wrong bus, and
// the label after << tells which word failed.
void ExpectWords(const Words& want) {
  const Words got = Current();
  const char* names[] = {"AC online", "AC tie", "AC 1", "AC 2", "charger 1", "charger 2", "TRU 1", "TRU 2",
                         "DC 1", "DC 2", "DC any", "DC 1 or AC", "ESS", "avionics 2", "AC 2 or ext",
                         "door circuit", "discharging"};
  const int* g = &got.acOnline;
  const int* w = &want.acOnline;
  for (size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(g[i], w[i]) << names[i];
}

// How often `alert` stands in the active list.
int Listed(const AlertRecord& alert) {
  int count = 0;
  // Records are matched by address, so another alert with the same text does not count, while the
  // same record entered twice gives 2.
  for (int32_t i = 0; i < FWS_ActiveAlertCount; ++i) count += FWS_ActiveAlerts[static_cast<size_t>(i)] == &alert;
  return count;
}

// The list and the active flag are checked separately: an alert listed twice fails for times = 1
// even though its flag still reads 1.
void ExpectBusAlertsListed(int times) {
  for (size_t i = 0; i < ELEC_BusAlerts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Listed(ELEC_BusAlerts[i]), times);
    EXPECT_EQ(ELEC_BusAlertActive[i], times > 0 ? 1 : 0);
  }
}

// The switches a crew sets before a source goes on line: generator and APU contactors, the AC
// cross-ties, chargers and TRUs.
void NormalSwitches(SystemsBench& bench) {
  // Meant for switches that are still off, and once per bench: a second click on AC X-TIE 2, for
  // one, opens it again, which the chime test below relies on.
  for (int command : {kAcXtie1, kAcXtie2, kGlc1, kGlc2, kApc, kChg1, kTru1, kChg2, kTru2}) bench.click(command);
}

// Recorders that stand in for the notified modules.
std::vector<int> gCalls;
// Starts at -1, a value the bus word does not take, so "no recorder ran" differs from "ran and saw
// the bus dead". It keeps only the reading of the latest call.
int32_t gEssSeen = -1;
// The table holds plain functions without arguments, so the place in the table is baked in as N;
// each N gives a function of its own.
template <int N>
void RecordCall() {
  gCalls.push_back(N);
  gEssSeen = ELEC_EssBusPowered;
}
template <size_t... I>
void InstallRecorders(std::index_sequence<I...>) {
  ((ELEC_PowerNotifications[I].routine = RecordCall<static_cast<int>(I)>), ...);
}

// The door circuit reads 1 even here, because that word drops only when the door is opened without
// ground power.
constexpr Words kAllUnpowered = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
// The battery adds the ESS bus, avionics 2 and the discharging word to the dark state; no AC or DC
// bus comes up with it.
constexpr Words kBatteryOnly = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1};
constexpr Words kFullyPowered = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};

}  // namespace

// The steps share one bench and build on each other: the switches set in the battery step are
// still on when each later source arrives.
TEST(ElectricalNetwork, EachSourcePowersTheBusesAsTheTruthTableSays) {
  SystemsBench bench;
  {
    SCOPED_TRACE("cold and dark");
    ExpectWords(kAllUnpowered);
  }
  {
    SCOPED_TRACE("battery on");
    bench.batteryOn();
    ExpectWords(kBatteryOnly);
    // With no AC source the contactors, chargers and TRUs have nothing to pass on, so the words
    // must stay as they were.
    NormalSwitches(bench);
    ExpectWords(kBatteryOnly);
  }
  {
    SCOPED_TRACE("external power on");
    bench.groundPower();
    ExpectWords(kFullyPowered);
    EXPECT_EQ(ELEC_Gen1Connected + ELEC_Gen2Connected + ELEC_ApuGenConnected, 0);
  }
  {
    SCOPED_TRACE("APU generator available, external power gone");
    bench.click(kExtConnect);
    EXPECT_EQ(ELEC_SwitchFlags[ELEC_SW_EPC], 0);  // dropped out with the power
    ExpectWords(kBatteryOnly);
    ELEC_ApuGenAvailable = 1;
    // Writing an availability word changes no bus by itself; the recompute has to be called before
    // the words are read.
    ELEC_UpdateBuses();
    ExpectWords(kFullyPowered);
    EXPECT_EQ(ELEC_ApuGenConnected, 1);
  }
  {
    SCOPED_TRACE("both engine generators, APU off");
    ELEC_ApuGenAvailable = 0;
    ELEC_Gen1Available = 1;
    ELEC_Gen2Available = 1;
    ELEC_UpdateBuses();
    ExpectWords(kFullyPowered);
    EXPECT_EQ(ELEC_Gen1Connected, 1);
    EXPECT_EQ(ELEC_Gen2Connected, 1);
    EXPECT_EQ(ELEC_ApuGenConnected, 0);
  }
}

TEST(ElectricalNetwork, SwitchCombinationsAtTheirEdges) {
  SystemsBench bench;
  struct Case {
    const char* name;
    std::vector<ElecSwitch> on;
    bool gen1, gen2, ext;
    Words want;
  };
  using S = ElecSwitch;
  const std::vector<S> normal = {ELEC_SW_AC_XTIE_1, ELEC_SW_AC_XTIE_2, ELEC_SW_GLC1, ELEC_SW_GLC2, ELEC_SW_CHG1,
                                 ELEC_SW_TRU1, ELEC_SW_CHG2, ELEC_SW_TRU2, ELEC_SW_BATT};
  // Builds a row's switch list from the nine normal ones, less `without`, plus `extra`:
  // with({ELEC_SW_DC_XTIE}, {ELEC_SW_TRU1}) gives eight normal switches and the DC cross-tie, nine
  // in all.
  auto with = [&](std::vector<S> extra, std::vector<S> without = {}) {
    std::vector<S> switches;
    for (S s : normal) {
      if (std::find(without.begin(), without.end(), s) == without.end()) switches.push_back(s);
    }
    switches.insert(switches.end(), extra.begin(), extra.end());
    return switches;
  };
  // Each row can be followed along the chain from AC bus to TRU to DC bus. Generator 1 with AC
  // X-TIE 2 off leaves AC 2 dead, so charger 2, TRU 2 and DC 2 read 0. With only TRU 2 on, DC 1
  // reads 1 when the DC cross-tie is on and 0 when it is off.
  const Case cases[] = {
      {"all off, batteries available", {}, false, false, false, kAllUnpowered},
      {"BATT alone", {ELEC_SW_BATT}, false, false, false, kBatteryOnly},
      {"ESS ONLY drops both AC and DC sides", with({ELEC_SW_ESS_ONLY}), true, true, false,
       {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 0}},
      {"gen 1 alone, AC X-TIE 2 off", with({}, {ELEC_SW_AC_XTIE_2}), true, false, false,
       {1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0}},
      {"gen 1 alone, AC X-TIE 2 on", with({}), true, false, false, kFullyPowered},
      {"only TRU 2, DC X-TIE on", with({ELEC_SW_DC_XTIE}, {ELEC_SW_TRU1}), true, true, false,
       {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
      {"only TRU 1, DC X-TIE on", with({ELEC_SW_DC_XTIE}, {ELEC_SW_TRU2}), true, true, false,
       {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
      {"only TRU 2, DC X-TIE off", with({}, {ELEC_SW_TRU1}), true, true, false,
       {1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0}},
      {"EPC pressed without external power", with({ELEC_SW_EPC}, {ELEC_SW_GLC1, ELEC_SW_GLC2}), false, false, false,
       kBatteryOnly},
      {"external power without AC X-TIE 1", with({ELEC_SW_EPC}, {ELEC_SW_AC_XTIE_1}), false, false, true,
       {1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One bench serves all rows, so the flags are cleared first; otherwise a switch such as ESS
    // ONLY would carry over into the next row.
    ELEC_SwitchFlags.fill(0);
    for (S s : c.on) ELEC_SwitchFlags[s] = 1;
    ELEC_Gen1Available = c.gen1;
    ELEC_Gen2Available = c.gen2;
    ELEC_ExtPowerAvailable = c.ext;
    ELEC_UpdateBuses();
    ExpectWords(c.want);
    // The recompute itself must release EPC when there is no external power. This bites in the row
    // that sets EPC without it; the other rows without external power never set the flag.
    if (!c.ext) {
      EXPECT_EQ(ELEC_SwitchFlags[ELEC_SW_EPC], 0);
    }
  }
}

TEST(ElectricalNetwork, OpeningTheLeftDoorWithoutGroundPowerDischargesTheBatteries) {
  SystemsBench bench;
  ASSERT_EQ(ELEC_BatteryDischarging, 0);
  bench.host().SetNamedVar("Main_Door_Left", 1.0);
  bench.frames(8);  // the door is read once every eight updates
  EXPECT_EQ(ELEC_DoorState, 1);
  EXPECT_EQ(ELEC_DoorCircuitPowered, 0);
  EXPECT_EQ(ELEC_BatteryDischarging, 1);
  EXPECT_EQ(FS_HostVar(868)->value, 1.0);

  // External power feeds the door circuit.
  bench.click(kExtConnect);
  // Connecting the power is enough: EPC is not pressed in this test, and the door is still open.
  EXPECT_EQ(ELEC_DoorCircuitPowered, 1);
  EXPECT_EQ(ELEC_BatteryDischarging, 0);
}

TEST(ElectricalNetwork, BusAlertsAreRaisedOncePerLossAndClearedOncePerRecovery) {
  SystemsBench bench;
  // A cold aircraft already has its bus alerts standing, so the count starts at 1 and not 0.
  ExpectBusAlertsListed(1);
  // If the alerts were raised on every recompute instead of on the change, the count would grow
  // with each pass here.
  for (int i = 0; i < 3; ++i) ELEC_UpdateBuses();
  bench.batteryOn();  // a recompute that changes no bus
  ExpectBusAlertsListed(1);

  NormalSwitches(bench);
  bench.groundPower();
  ExpectBusAlertsListed(0);
  ELEC_UpdateBuses();
  ExpectBusAlertsListed(0);

  bench.click(kEpc);  // ground power off line again
  // Back to exactly one: clearing an alert must leave it ready to be raised again at the next
  // loss.
  ExpectBusAlertsListed(1);
  ELEC_UpdateBuses();
  ExpectBusAlertsListed(1);
}

TEST(ElectricalNetwork, LosingOneBusWithAcOnlineChimesItsAlertOnce) {
  SystemsBench bench({kSoundDoubleChime});
  bench.batteryOn();
  NormalSwitches(bench);
  bench.groundPower();
  bench.gearDownAndLocked();  // no gear warning standing to hold the chimes back
  // Forgets whatever sounded during power-up, so the counts below belong to the cross-tie alone.
  SystemsBench::forgetSounds();

  // External power feeds AC 2 through this tie, and the DC cross-tie was never set, so side 2
  // loses both its buses while side 1 stays up.
  bench.click(kAcXtie2);
  EXPECT_EQ(ELEC_BusAlertActive[ELEC_ALERT_AC_BUS_2], 1);
  EXPECT_EQ(ELEC_BusAlertActive[ELEC_ALERT_DC_BUS_2], 1);  // TRU 2 lost its AC bus
  EXPECT_EQ(ELEC_BusAlertActive[ELEC_ALERT_AC_BUS_1], 0);
  EXPECT_EQ(ELEC_BusAlertActive[ELEC_ALERT_DC_BUS_1], 0);
  EXPECT_EQ(SystemsBench::plays(kSoundDoubleChime), 2);  // AC BUS 2 and DC BUS 2
  EXPECT_NE(FWS_CautionFlags & kAlertMasterCaution, 0u);

  // The buses are still dead but nothing has changed, so no further chime may sound.
  ELEC_UpdateBuses();
  EXPECT_EQ(SystemsBench::plays(kSoundDoubleChime), 2);
}

TEST(ElectricalNetwork, EveryRecomputeTellsTheNineteenModulesInTheirFixedOrder) {
  SystemsBench bench;
  // Each entry names its module and calls that module's routine. The transponder and the EFIS
  // panel take an argument, so their entries call them through a routine of the network's own.
  using Routine = void (*)();
  // A null here marks an entry whose routine this test cannot name; for those only the name, a
  // non-null routine and its uniqueness are checked.
  const Routine kWrapped = nullptr;
  const std::vector<std::pair<std::string, Routine>> expected = {
      {"BLEED_UpdateSupply", BLEED_UpdateSupply},
      {"BLEED_UpdateAircond", BLEED_UpdateAircond},
      {"PRESS_Update", PRESS_Update},
      {"ANTIICE_Refresh", ANTIICE_Refresh},
      {"HYDR_UpdatePumps", HYDR_UpdatePumps},
      {"BRAKE_PowerChanged", BRAKE_PowerChanged},
      {"MFDU_ApplyBusPower", MFDU_ApplyBusPower},
      {"FUEL_Update", FUEL_Update},
      {"FWS_UpdateMduInopAlert", FWS_UpdateMduInopAlert},
      {"ENG_UpdateFuelLeverLights", ENG_UpdateFuelLeverLights},
      {"XPNDR_Refresh", kWrapped},
      {"AFCAS_PowerChanged", AFCAS_PowerChanged},
      {"DU_UpdatePowerState", DU_UpdatePowerState},
      {"GPWS_UpdateLights", GPWS_UpdateLights},
      {"CLOCK_RefreshDisplay", CLOCK_RefreshDisplay},
      {"MFDS_RefreshPage", MFDS_RefreshPage},
      {"EFIS_PublishPanel", kWrapped},
      {"ISDU_Publish", ISDU_Publish},
      {"BARO_FormatWindows", BARO_FormatWindows}};
  // Fatal on purpose: the loop indexes the table by the size of this list.
  ASSERT_EQ(expected.size(), ELEC_PowerNotifications.size());
  std::set<Routine> routines;
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    const PowerNotification& entry = ELEC_PowerNotifications[i];
    EXPECT_EQ(entry.name, expected[i].first);
    ASSERT_NE(entry.routine, nullptr);
    if (expected[i].second != kWrapped) {
      EXPECT_EQ(entry.routine, expected[i].second);
    }
    routines.insert(entry.routine);
  }
  // The set drops duplicates, so a wrapped entry pointing at another entry's routine shows up as a
  // smaller size.
  EXPECT_EQ(routines.size(), expected.size());  // no routine stands in two places

  // Each entry replaced by a recorder of its place; the recorders see the bus words already
  // recomputed.
  InstallRecorders(std::make_index_sequence<kPowerNotificationCount>());
  // Switching the battery on must cause exactly one recompute: a second would append 0 to 18 again
  // and the comparison would fail. It also needs gCalls to be empty beforehand.
  bench.batteryOn();
  std::vector<int> inOrder;
  for (int i = 0; i < kPowerNotificationCount; ++i) inOrder.push_back(i);
  EXPECT_EQ(gCalls, inOrder);
  // The battery takes the ESS bus from 0 to 1, so a 0 here would mean the last module was told
  // before the words were updated.
  EXPECT_EQ(gEssSeen, 1);
}
