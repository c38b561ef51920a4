// The stand-in host: the program on the sample host folder, and its clear errors.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/host.h"
#include "host/panel_config.h"
#include "host/script.h"

namespace {

struct RunResult {
  int exitCode = -1;
  std::string output;
};

// Runs simhost with `arguments`, output and errors together.
RunResult RunSimhost(const std::string& arguments) {
  std::string command = std::string(SKARN_SIMHOST_PATH) + " " + arguments + " 2>&1";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 256> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) result.output += buffer.data();
  int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class SimhostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("skarn-simhost-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "Meridane" / "Varkel");
    std::filesystem::create_directories(root_ / "panel");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  void WritePanel(const std::string& text) { std::ofstream(root_ / "panel" / "panel.cfg") << text; }
  std::string Log() const {
    std::ifstream in(root_ / "Meridane" / "Varkel" / "VEK_Skarn.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Root() const { return root_.string(); }
  std::filesystem::path root_;
};

}  // namespace

TEST_F(SimhostTest, RunsTheModuleOnTheSamplePanel) {
  std::filesystem::copy_file(SKARN_SOURCE_DIR "/data/host/panel/panel.cfg", root_ / "panel" / "panel.cfg");
  RunResult run = RunSimhost("--root " + Root() + " --frames 40 --out " + Root() + "/shots --module " SKARN_MODULE_PATH);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // One picture of every display gauge installed on the windows shown.
  for (const char* gauge : {"DU_U_DISP", "DU_L_DISP", "MFDU_L", "MFDU_L2", "CDU_DISP"}) {
    EXPECT_TRUE(std::filesystem::exists(root_ / "shots" / (std::string(gauge) + ".png"))) << gauge;
  }
  std::string log = Log();
  EXPECT_EQ(log.rfind(">>>\n", 0), 0u);
  EXPECT_NE(log.find("]:Start Logging...FS9\n"), std::string::npos);
  EXPECT_NE(log.find("]:FSUIPC registered\n"), std::string::npos);
  EXPECT_NE(log.find("]:MASTER install...\n"), std::string::npos);
  EXPECT_NE(log.find("]:DU_L install...\n"), std::string::npos);
  EXPECT_NE(log.find("]:...End Logging\n<<<\n"), std::string::npos);
}

TEST_F(SimhostTest, ModuleThatCannotBeLoadedIsAClearError) {
  WritePanel("[Window00]\nident=5000\nvisible=1\ngauge00=VEK_Skarn!MASTER, 0, 0, 1, 1\n");
  RunResult missing = RunSimhost("--root " + Root() + " --module " + Root() + "/nothing.so");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("cannot load module"), std::string::npos) << missing.output;

  // A shared library that is not a gauge module.
  RunResult foreign = RunSimhost("--root " + Root() + " --module libm.so.6");
  EXPECT_EQ(foreign.exitCode, 1);
  EXPECT_NE(foreign.output.find("is not a gauge module"), std::string::npos) << foreign.output;
}

TEST_F(SimhostTest, MissingPanelOrUnknownGaugeIsAClearError) {
  RunResult noPanel = RunSimhost("--root " + Root() + " --module " SKARN_MODULE_PATH);
  EXPECT_EQ(noPanel.exitCode, 1);
  EXPECT_NE(noPanel.output.find("panel configuration"), std::string::npos) << noPanel.output;
  EXPECT_NE(noPanel.output.find("not found"), std::string::npos) << noPanel.output;

  WritePanel("[Window00]\nident=5000\nvisible=1\ngauge00=VEK_Skarn!NO_SUCH_GAUGE, 0, 0, 1, 1\n");
  RunResult unknown = RunSimhost("--root " + Root() + " --module " SKARN_MODULE_PATH);
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.output.find("\"NO_SUCH_GAUGE\", which the module does not export"), std::string::npos)
      << unknown.output;
}

TEST(PanelConfig, GaugeLines) {
  struct Case {
    const char* line;
    bool ok;
    const char* gauge;
    int width;
    const char* parameters;
  };
  const Case cases[] = {
      {"VEK_Skarn!MASTER, 0, 0, 1, 1, 00100", true, "MASTER", 1, "00100"},
      {"VEK_Skarn!CDU_DISP,920,400,320,260,1", true, "CDU_DISP", 320, "1"},
      {"VEK_Skarn!TRP, 1, 2, 200, 60", true, "TRP", 200, ""},
      {"VEK_Skarn!DU_U_DISP, 1, 2, 3, 4, a, b ", true, "DU_U_DISP", 3, "a, b"},
      {"MASTER, 0, 0, 1, 1", false, "", 0, ""},
      {"VEK_Skarn!, 0, 0, 1, 1", false, "", 0, ""},
      {"VEK_Skarn!MASTER, x, 0, 1, 1", false, "", 0, ""},
      {"VEK_Skarn!MASTER, 0, 0", false, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    simhost::PlacedGauge gauge;
    ASSERT_EQ(simhost::ParseGaugeLine(c.line, gauge), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(gauge.module, "VEK_Skarn");
    EXPECT_EQ(gauge.gaugeName, c.gauge);
    EXPECT_EQ(gauge.width, c.width);
    EXPECT_EQ(gauge.parameters, c.parameters);
  }
}

TEST_F(SimhostTest, PilotScriptLinesAndErrors) {
  std::ofstream(root_ / "good.script") << "# a comment\r\n30 var XML_WEIGHT_GW 120000.5\n"
                                          "20 command 91   # battery\n25 command 261 2\n\n40 key 65752 0\n10 token 323 1\n"
                                          "50 show 5050\n";
  std::vector<simhost::ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(simhost::ReadScript(root_ / "good.script", actions, error)) << error;
  ASSERT_EQ(actions.size(), 6u);
  // In frame order, a command without a mouse event is a left click.
  EXPECT_EQ(actions[0].frame, 10);
  EXPECT_EQ(actions[0].kind, simhost::ScriptAction::Kind::Token);
  EXPECT_EQ(actions[1].id, 91);
  EXPECT_EQ(actions[1].value, 1.0);
  EXPECT_EQ(actions[2].value, 2.0);
  EXPECT_EQ(actions[3].name, "XML_WEIGHT_GW");
  EXPECT_EQ(actions[3].value, 120000.5);
  EXPECT_EQ(actions[4].kind, simhost::ScriptAction::Kind::Key);
  EXPECT_EQ(actions[5].kind, simhost::ScriptAction::Kind::Show);
  EXPECT_EQ(actions[5].id, 5050);

  // A key event's value must fit its 32-bit unsigned word.
  for (const char* bad : {"20 fly 3", "0 command 5", "x command 5", "20 command", "20 token 5", "20 command 5 1 9",
                          "20 key 65752 -1", "20 key 65752 4294967296", "20 key 65752 0.5", "20 show", "20 hide x"}) {
    std::ofstream(root_ / "bad.script") << bad << "\n";
    std::vector<simhost::ScriptAction> none;
    EXPECT_FALSE(simhost::ReadScript(root_ / "bad.script", none, error)) << bad;
    EXPECT_NE(error.find("bad.script:1:"), std::string::npos) << error;
  }
  EXPECT_FALSE(simhost::ReadScript(root_ / "missing.script", actions, error));
}
