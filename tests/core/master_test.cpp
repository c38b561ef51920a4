// The module spine: start and stop, the start-up delay, the forwarding order and the
// exchange step, run through the stand-in host.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/fs.h"
#include "core/master.h"
#include "host/bench.h"
#include "platform/os/paths.h"
#include "systems/elec.h"
#include "systems/eng.h"

using simhost::Bench;
using simhost::BenchOptions;
using simhost::KeyEvent;

namespace {

constexpr int32_t kStartupCheckKey = 66241;  // sent on every forwarded update while token 364 is 0

int CountKeyEvents(const Bench& bench, int32_t id) {
  const auto& events = bench.host().KeyEventsSent();
  return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const KeyEvent& e) { return e.id == id; }));
}

std::vector<std::string> InstallLines(const std::vector<std::string>& log) {
  std::vector<std::string> names;
  const std::string suffix = " install...";
  for (const std::string& line : log) {
    if (line.size() > suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
      names.push_back(line.substr(0, line.size() - suffix.size()));
    }
  }
  return names;
}

}  // namespace

TEST(Master, LogShowsStartInstallsInOrderAndEnd) {
  auto bench = Bench::ColdAndDark();
  bench->runFrames(3).stop();
  std::vector<std::string> log = bench->logLines();
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(log[0], ">>>");
  EXPECT_EQ(log[1], "Start Logging...FS9");
  EXPECT_EQ(log[2], "0.9.2");

  // MASTER first, then the display selector it installs itself, then the 35 in their order,
  // then the display-unit gauges and the CDU views of the shown windows in panel order. The
  // landing gear installs without a line.
  std::vector<std::string> expected = {"MASTER", "MFDS"};
  for (const ModuleEntry& module : MASTER_Modules) {
    if (std::string(module.name) != "LGS") expected.push_back(module.name);
  }
  expected.insert(expected.end(), {"DU UPPER DISP", "DU L DISP ", "MFDU_L", "CDU DISP", "CDU DISP VCP"});
  EXPECT_EQ(InstallLines(log), expected);

  // The log ends "...End Logging", "<<<" and two empty lines.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[log.size() - 4], "...End Logging");
  EXPECT_EQ(log[log.size() - 3], "<<<");
  EXPECT_EQ(log[log.size() - 2], "");
  EXPECT_EQ(log[log.size() - 1], "");
}

// A save killed between its temporary file and the rename leaves "<file>.tmp<pid>" behind. The
// next start removes those of the module's own files, saying so in the log, and leaves alone
// what is not the module's or belongs to a process still running.
TEST(Master, StartRemovesTheTemporariesOfSavesThatWereCutOff) {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string ended = std::to_string(child);
  const std::string running = std::to_string(::getppid());
  struct Case {
    std::string hostPath;
    bool removed;
  };
  const std::vector<Case> kCases = {
      {"Meridane\\Varkel\\PANEL.dat.tmp" + ended, true},
      {"Meridane\\Varkel\\userwpt.txt.tmp" + ended, true},
      {"Meridane\\Flightplans\\Jets\\LSGGLFPG.rte.tmp" + ended, true},
      {"Documents\\Simhost Flight Plans\\LSGG-LFPG.PLN.tmp" + ended, true},
      {"Documents\\Simhost Flight Plans\\LSGG-LFPG.FLT.tmp" + ended, false},  // the host's
      {"Meridane\\Varkel\\sound.val.tmp" + running, false},
  };
  Bench bench;
  for (const Case& c : kCases) bench.writeHostFile(c.hostPath, "cut off");
  bench.start();
  std::vector<std::string> log = bench.logLines();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.hostPath);
    EXPECT_EQ(std::filesystem::exists(os::HostPath(c.hostPath)), !c.removed);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Stale temporary file " + c.hostPath + " removed"), c.removed ? 1 : 0);
  }
}

TEST(Master, ForwardingOrderIsTheFixedOne) {
  const char* order[] = {"HYDR", "BRAKE", "ADS",  "EFIS", "AFCAS", "CLOCK", "SRCSEL", "LGS",   "GPWS",
                         "LIGHT", "ELEC", "PRESS", "ENG", "FWS",   "ANTIICE", "BLEED", "APU",  "FUEL",
                         "ISDU", "BARO", "MSU",  "VOR",  "ADF",   "WXR",   "COM",    "XPNDR", "FAC",
                         "ACP",  "AVP",  "FIRE", "CALL", "SAP",   "CDU",   "DU_U",   "DU_L"};
  ASSERT_EQ(std::size(order), MASTER_Modules.size());
  for (size_t i = 0; i < MASTER_Modules.size(); ++i) EXPECT_STREQ(MASTER_Modules[i].name, order[i]) << i;
}

// Which updates reach the modules and when draws begin: the first seven updates are
// swallowed, the eighth is forwarded, and draws are forwarded only once the delay is 0.
TEST(Master, StartupDelaySchedule) {
  auto bench = Bench::ColdAndDark();
  GaugeHeader* master = bench->host().FindGauge("MASTER");
  ASSERT_NE(master, nullptr);

  struct Case {
    int update;        // 1-based update after start
    int32_t delay;     // MASTER_StartupDelay after it
    bool forwarded;    // the update reached the modules
    bool drawForwarded;  // a draw right after it is forwarded
  };
  const Case cases[] = {
      {1, 9, false, false}, {2, 8, false, false}, {3, 7, false, false}, {4, 6, false, false},
      {5, 5, false, false}, {6, 4, false, false}, {7, 3, false, false}, {8, 2, true, false},
      {9, 1, true, false},  {10, 0, true, true},  {11, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.update);
    int before = CountKeyEvents(*bench, kStartupCheckKey);
    MASTER_Callback(master, PANEL_SERVICE_PRE_UPDATE, 0);
    EXPECT_EQ(MASTER_StartupDelay, c.delay);
    EXPECT_EQ(CountKeyEvents(*bench, kStartupCheckKey) - before, c.forwarded ? 1 : 0);

    uint32_t steps = MASTER_ExchangeSteps;
    MASTER_Callback(master, PANEL_SERVICE_PRE_DRAW, 0);
    EXPECT_EQ(MASTER_ExchangeSteps - steps, c.drawForwarded ? 1u : 0u);
  }
}

TEST(Master, StateLoadedReachesModulesDuringStartupDelay) {
  auto bench = Bench::ColdAndDark();
  ASSERT_EQ(MASTER_StartupDelay, 10);
  // A load set the battery switch; the panel shows it only once the electrical module has had
  // the state-loaded message and published its switches again.
  ELEC_SwitchFlags[ELEC_SW_BATT] = 1;
  ELEC_MeterSource = 5;
  ASSERT_EQ(bench->var("ELEC_XML_Switch_BATT"), 0.0);

  MASTER_Callback(nullptr, PANEL_SERVICE_STATE_LOADED, 0);

  EXPECT_EQ(bench->var("ELEC_XML_Switch_BATT"), 1.0);
  EXPECT_EQ(bench->var("ELEC_XML_Selector_Source"), 5.0);
  // It is no update: the delay still swallows the next one.
  EXPECT_EQ(MASTER_StartupDelay, 10);
  EXPECT_EQ(MASTER_Callback(bench->host().FindGauge("MASTER"), PANEL_SERVICE_PRE_UPDATE, 0), 9);
}

// With the MASTER gauge drawn every frame the exchange step runs on the draws only; with its
// window closed it runs on every update from the seventh forwarded update on, together with
// the shared-state exchange.
TEST(Master, ExchangeStepWithAndWithoutDraws) {
  auto drawn = Bench::ColdAndDark();
  drawn->runFrames(30);
  // Draws are forwarded from the tenth frame on: 21 exchange steps, no shared exchange.
  EXPECT_EQ(MASTER_ExchangeSteps, 21u);
  EXPECT_EQ(MASTER_SharedStateExchanges, 0u);
  drawn.reset();
}

TEST(Master, ExchangeStepWithoutDrawsRunsOnUpdates) {
  // MASTER alone on a window the module never opens again.
  BenchOptions options;
  options.panelText = "[Window00]\nident=5200\nvisible=1\ngauge00=VEK_Skarn!MASTER, 0, 0, 1, 1, 00100\n";
  auto bench = Bench::ColdAndDark(options);
  bench->host().HideWindow(5200);
  bench->runFrames(7);  // swallowed
  EXPECT_EQ(MASTER_ExchangeSteps, 0u);
  bench->runFrames(6);  // forwarded updates 1-6 only count
  EXPECT_EQ(MASTER_ExchangeCounter, 6);
  EXPECT_EQ(MASTER_ExchangeSteps, 0u);
  bench->runFrames(5);  // from the seventh forwarded update on, on every update
  EXPECT_EQ(MASTER_ExchangeSteps, 5u);
  EXPECT_EQ(MASTER_SharedStateExchanges, 5u);

  // A draw resets the counter (its frame's update still exchanged before it): six more
  // updates pass before the updates exchange again.
  bench->host().ShowWindow(5200);
  bench->runFrames(1);
  EXPECT_EQ(MASTER_ExchangeCounter, 0);
  EXPECT_EQ(MASTER_SharedStateExchanges, 6u);
  bench->host().HideWindow(5200);
  bench->runFrames(6);
  EXPECT_EQ(MASTER_SharedStateExchanges, 6u);
  bench->runFrames(1);
  EXPECT_EQ(MASTER_SharedStateExchanges, 7u);
}

TEST(Master, PanelOptionsFromParameterString) {
  struct Case {
    const char* parameters;
    int32_t option2;
    int32_t option4;
  };
  const Case cases[] = {{"00100", 1, 0}, {"00001", 0, 1}, {"", 0, 0}, {"001", 1, 0}, {"0010", 1, 0}, {"11111", 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    BenchOptions options;
    options.masterParameters = c.parameters;
    Bench bench(options);
    bench.start();
    EXPECT_EQ(MASTER_PanelOption2, c.option2);
    EXPECT_EQ(MASTER_PanelOption4, c.option4);
    bench.stop();
  }
}

TEST(Master, InstallRegistersItsVariablesAndSendsItsKeyEvents) {
  auto bench = Bench::ColdAndDark();
  EXPECT_EQ(bench->var("Annunciator Lighting Mode"), 1.0);
  EXPECT_TRUE(bench->host().HasNamedVar("XML_WEIGHT_GW"));
  const auto& events = bench->host().KeyEventsSent();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].id, 66031);
  EXPECT_EQ(events[1].id, 66074);
  // Sent through the self-sent path: marked for the key-event hook.
  EXPECT_EQ(FS_SelfSentKeys[66031], 1);
  EXPECT_EQ(FS_SelfSentKeys[66074], 1);

  bench->host().SetNamedVar("XML_WEIGHT_GW", 123456.0);
  bench->runFrames(1);
  EXPECT_EQ(MASTER_GrossWeight, 123456.0);
}

TEST(Master, CalibrationWindowOpensWhileAFileIsMissing) {
  Bench bench;  // no calibration files
  bench.start();
  bench.host().SetToken(323, 1.0);  // parking brake set
  bench.runFrames(3);
  EXPECT_TRUE(bench.host().IsWindowVisible(5027));
  // The host releases its parking brake on the key, so the key goes once.
  EXPECT_EQ(CountKeyEvents(bench, 65752), 1);
  EXPECT_FALSE(bench.aircraft().parkingBrakeSet());
}

TEST(Master, CalibrationWindowStaysClosedWithBothFiles) {
  auto bench = Bench::ColdAndDark();
  bench->host().SetToken(323, 1.0);
  bench->runFrames(3);
  EXPECT_FALSE(bench->host().IsWindowVisible(5027));
  EXPECT_EQ(CountKeyEvents(*bench, 65752), 0);
}

TEST(Master, DisplayJitterSeedsFromMilliseconds) {
  struct Case {
    int millisecond;
    std::array<int32_t, 6> jitter;
    int32_t side;
  };
  // 499 stays 499 (first members); 500 becomes 501 (second members).
  const Case cases[] = {
      {499, {499 & 7, 0, 499 & 15, 0, 499 & 31, 0}, 0},
      {500, {0, 501 & 7, 0, 501 & 15, 0, 501 & 31}, 1},
      {0, {1, 0, 1, 0, 1, 0}, 0},
      {998, {0, 999 & 7, 0, 999 & 15, 0, 999 & 31}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.millisecond);
    MASTER_SeedDisplayJitter(c.millisecond);
    EXPECT_EQ(ENG_DisplayJitter, c.jitter);
    EXPECT_EQ(ENG_DisplayJitterSide, c.side);
  }
}

TEST(Master, StartupPopupsOpenThenAreReset) {
  simhost::BenchOptions options;
  options.panelFile = SKARN_SOURCE_DIR "/data/host/panel/panel.cfg";
  auto bench = Bench::ColdAndDark(options);
  bench->runFrames(20);
  // Window 5001 was opened so that its gauges install (5050's bit goes with the CDU's install),
  // then every pop-up closed and the main window left open.
  const auto& calls = bench->host().Calls();
  auto opened = [&](int64_t id) {
    return std::any_of(calls.begin(), calls.end(), [&](const simhost::ServiceCall& call) {
      return call.service == "openPanelWindow" && call.argument == id;
    });
  };
  EXPECT_TRUE(opened(5001));
  EXPECT_FALSE(opened(5050));
  EXPECT_TRUE(bench->host().IsWindowVisible(5000));
  EXPECT_FALSE(bench->host().IsWindowVisible(5001));
  EXPECT_FALSE(bench->host().IsWindowVisible(5050));
  EXPECT_EQ(FS_StartupWindowFlags, 0u);
}

TEST(Master, ARestartedModuleShowsItsStartupPopupsAgain) {
  simhost::BenchOptions options;
  options.panelFile = SKARN_SOURCE_DIR "/data/host/panel/panel.cfg";
  auto bench = Bench::ColdAndDark(options);
  bench->pastStartup().stop().start();
  const uint64_t before = bench->host().Calls().Total();
  bench->pastStartup();
  const auto& calls = bench->host().Calls();
  const uint64_t since = calls.Total() - before;
  ASSERT_LE(since, calls.size());
  bool reopened = false;
  for (size_t i = calls.size() - since; i < calls.size(); ++i) {
    reopened |= calls[i].service == "openPanelWindow" && calls[i].argument == 5001;
  }
  EXPECT_TRUE(reopened);
  EXPECT_EQ(FS_StartupWindowFlags, 0u);
  EXPECT_FALSE(bench->host().IsWindowVisible(5001));
}

TEST(Master, ModuleExportsTheHostRecords) {
  EXPECT_EQ(Linkage.moduleId, 0x13u);
  EXPECT_EQ(Linkage.hostVersion, 0x900u);
  EXPECT_EQ(ImportTable.tag, 0x0Fu);
  const char* names[] = {"MASTER", "THRUST_L", "MFDU_R", "MFDU_L", "MFDU_L2", "TRP", "DU_U_DISP",
                         "DU_L_DISP", "DU_LG_U_DISP", "DU_LG_L_DISP", "CDU_DISP", "CDU_DISP_2",
                         "CDU_DISP_M", "CDU_DISP_VCP"};
  for (size_t i = 0; i < std::size(names); ++i) {
    ASSERT_NE(Linkage.gauges[i], nullptr);
    EXPECT_STREQ(Linkage.gauges[i]->name, names[i]);
    EXPECT_EQ(Linkage.gauges[i]->headerVersion, 0x320u);
  }
  EXPECT_EQ(Linkage.gauges[14], nullptr);
}
