// The stand-in host as a program: the sample panel and script run as `make run` runs them, and
// every broken set-up ends with its message and exit code 1.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "host/script.h"
#include "platform/gfx/bitmap.h"

namespace {

// What one run left behind. exitCode stays -1 when the program could not be started or was ended
// by a signal, so a test that expects 0 or 1 fails in both cases.
struct RunResult {
  int exitCode = -1;
  std::string output;
};

// Runs simhost with `arguments`, output and errors together.
RunResult RunSimhost(const std::string& arguments) {
  // The shell splits the string at spaces, so one string carries several options. The redirection
  // puts the error stream into the same pipe, and messages can be searched for in one text.
  std::string command = std::string(SKARN_SIMHOST_PATH) + " " + arguments + " 2>&1";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  // Each fgets call takes at most 255 characters and a closing null; a longer line arrives in
  // pieces, which the appending joins again.
  std::array<char, 256> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) result.output += buffer.data();
  // The pipe has been read to its end before this wait, so the program cannot be stuck on a full
  // pipe while the test waits for it. pclose returns a wait status, not the exit code itself.
  int status = pclose(pipe);
  // Only a normal end has an exit code to take out of the status. A crash becomes -1 and so is
  // told apart from a refusal, which is 1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The modules with a broken record, built next to the program.
std::string Fixture(const char* name) {
  // The folder follows from the program's own path: a program at /b/simhost gives
  // /b/fixtures/<name>.
  return (std::filesystem::path(SKARN_SIMHOST_PATH).parent_path() / "fixtures" / name).string();
}

// A copy of the built module cut after its first `bytes` bytes (0: a text file in its place),
// as a copy that stopped or a full disk leaves it, in a folder of its own under `root`.
std::string CutModule(const std::filesystem::path& root, size_t bytes) {
  // The size is in the folder name and not in the file name, so cuts of several sizes stand side
  // by side while each is still called libVEK_Skarn.so, as the expected messages have it.
  std::filesystem::path folder = root / ("cut-" + std::to_string(bytes));
  std::filesystem::create_directories(folder);
  std::filesystem::path cut = folder / "libVEK_Skarn.so";
  // Sized before the read, because read() fills existing characters and does not grow the string.
  // The file written below therefore has exactly `bytes` bytes, except for 0, where the text
  // replaces it.
  std::string head(bytes, '\0');
  if (bytes == 0) {
    head = "not a library\n";
  } else {
    std::ifstream(SKARN_MODULE_PATH, std::ios::binary).read(head.data(), static_cast<std::streamsize>(bytes));
  }
  // The length comes from the string and not from a terminator, so null bytes inside the library
  // are written too. The temporary stream closes at the end of the statement, so the file is
  // complete before its path is returned.
  std::ofstream(cut, std::ios::binary | std::ios::trunc) << head;
  return cut.string();
}

// Gives each test a simulator folder of its own on disk, in which simhost runs as a separate
// process. Tests put the panel, scripts and fonts there, start the program with --root pointing at
// it, and then look at the log and the pictures left behind. The process id in the name keeps test
// programs running at the same time apart; tests within one process use the same path in turn,
// which is why TearDown has to empty it.
class SimhostTest : public ::testing::Test {
 protected:
  // The folders must exist before a test starts: copy_file and Write create no parent folders, and
  // the Fonts copy needs Meridane/Varkel to be there.
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("skarn-simhost-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "Meridane" / "Varkel");
    std::filesystem::create_directories(root_ / "panel");
  }
  // googletest calls this after a failed ASSERT as well, so the next test does not find an old log
  // or old pictures under the same path.
  void TearDown() override { std::filesystem::remove_all(root_); }
  // `name` is relative to the root, and a folder in it must already exist. The stream closes
  // within the statement, so the text is on disk before simhost is started.
  void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / name) << text; }
  // Gives an empty string when the module has written no log, so a search in it fails instead of
  // the read.
  std::string Log() const {
    std::ifstream in(root_ / "Meridane" / "Varkel" / "VEK_Skarn.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Root() const { return root_.string(); }
  std::filesystem::path root_;
};

const std::string kMasterPanel = "[Window00]\nident=5000\nvisible=1\ngauge00=VEK_Skarn!MASTER, 0, 0, 1, 1\n";

// True when the picture shows some of the CDU's green text.
bool ShowsCduText(const std::filesystem::path& png) {
  std::optional<gfx::Bitmap> picture = gfx::Bitmap::LoadPng(png);
  // A picture that is missing or unreadable counts as showing no text, so the expectation fails at
  // the caller.
  if (!picture) return false;
  for (int y = 0; y < picture->Height(); ++y) {
    for (int x = 0; x < picture->Width(); ++x) {
      uint32_t pixel = picture->Pixel(x, y);
      // Bits 8 to 15 must be above 128 and bits 16 to 23 below 64. 0x00C000 passes with 192 and 0;
      // white fails on the second test, so a bright background is not taken for text. One such
      // pixel is enough.
      if (((pixel >> 8) & 0xFF) > 0x80 && ((pixel >> 16) & 0xFF) < 0x40) return true;
    }
  }
  return false;
}

}  // namespace

// The sample panel flown by the sample script: every display and every shown window pictured,
// the four CDU views showing the screen, the calibration window (no calibration files here)
// among the windows.
TEST_F(SimhostTest, TheSamplePanelAndScriptPictureEveryViewAndWindow) {
  std::filesystem::copy_file(SKARN_SOURCE_DIR "/data/host/panel/panel.cfg", root_ / "panel" / "panel.cfg");
  // Without the recursive option this copies the files directly in Fonts but does not go down into
  // sub-folders.
  std::filesystem::copy(SKARN_HOST_ROOT "/Meridane/Varkel/Fonts", root_ / "Meridane" / "Varkel" / "Fonts");
  RunResult run = RunSimhost("--root " + Root() + " --frames 210 --out " + Root() + "/shots --module " SKARN_MODULE_PATH
                             " --script " SKARN_SOURCE_DIR "/data/host/panel/pilot.script");
  // Stops here with the program's own output; otherwise every picture check below would fail as
  // well and hide the cause.
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const char* gauge : {"DU_U_DISP", "DU_L_DISP", "MFDU_L", "MFDU_L2", "MFDU_R"}) {
    EXPECT_TRUE(std::filesystem::exists(root_ / "shots" / (std::string(gauge) + ".png"))) << gauge;
  }
  for (const char* view : {"CDU_DISP", "CDU_DISP_2", "CDU_DISP_M", "CDU_DISP_VCP"}) {
    EXPECT_TRUE(ShowsCduText(root_ / "shots" / (std::string(view) + ".png"))) << view;
  }
  // Window pictures are named by the ident from the panel file, not by section or title: ident
  // 5000 gives window_5000.png.
  for (int window : {5000, 5001, 5027, 5050, 5100}) {
    EXPECT_TRUE(std::filesystem::exists(root_ / "shots" / ("window_" + std::to_string(window) + ".png"))) << window;
  }
  EXPECT_FALSE(std::filesystem::exists(root_ / "shots" / "window_5028.png"));  // never shown
  EXPECT_TRUE(ShowsCduText(root_ / "shots" / "window_5001.png"));
  // The script idles the engines before the pedestal opens: "MFDU_L" keeps the engine page with
  // its green EPR readouts.
  EXPECT_TRUE(ShowsCduText(root_ / "shots" / "MFDU_L.png"));

  std::string log = Log();
  // rfind with position 0 can match only at the very start, so this says that the log begins with
  // the marker.
  EXPECT_EQ(log.rfind(">>>\n", 0), 0u);
  // The searched text begins at the bracket that closes the time stamp, which leaves the time
  // itself out of the comparison.
  EXPECT_NE(log.find("]:Start Logging...FS9\n"), std::string::npos);
  EXPECT_NE(log.find("]:FSUIPC registered\n"), std::string::npos);
  EXPECT_NE(log.find("]:MASTER install...\n"), std::string::npos);
  EXPECT_NE(log.find("]:DU_L install...\n"), std::string::npos);
  // The end line and the closing marker must follow each other directly, so a log that breaks off
  // before the module's shutdown fails here.
  EXPECT_NE(log.find("]:...End Logging\n<<<\n"), std::string::npos);
}

// The module's time is the host's: its log is stamped with the host's day (noon of Saturday,
// 1 June 2024, on), and two runs of one script write the same log and the same pictures, byte
// for byte, however busy the machine.
TEST_F(SimhostTest, TwoRunsOfOneScriptGiveTheSameLogAndPictures) {
  std::filesystem::copy_file(SKARN_SOURCE_DIR "/data/host/panel/panel.cfg", root_ / "panel" / "panel.cfg");
  std::filesystem::copy(SKARN_HOST_ROOT "/Meridane/Varkel/Fonts", root_ / "Meridane" / "Varkel" / "Fonts");
  std::string logs[2];
  for (int run = 0; run < 2; ++run) {
    // The pictures of the two runs go to run0 and run1, so that both sets are still there to be
    // compared.
    RunResult result = RunSimhost("--root " + Root() + " --frames 210 --out " + Root() + "/run" + std::to_string(run) +
                                  " --module " SKARN_MODULE_PATH " --script " SKARN_SOURCE_DIR
                                  "/data/host/panel/pilot.script");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Read at once, since both runs log to the same path. The first log stays in place, so
    // equality also requires that the second run starts the file afresh and does not append.
    logs[run] = Log();
  }
  // Both searches must land on the same place. If the first bracketed line had another stamp, the
  // longer search would land further on or nowhere. The day is padded to two places, hence the two
  // spaces before the 1.
  EXPECT_EQ(logs[0].find("\n[Sat Jun  1 12:"), logs[0].find("\n["));  // the first stamped line
  size_t differs = 0;
  while (differs < logs[0].size() && differs < logs[1].size() && logs[0][differs] == logs[1][differs]) ++differs;
  // Steps back from the first difference to the start of its line and shows up to 80 characters.
  // With no line break before it, rfind gives npos, and adding 1 wraps to 0, the start of the log.
  // EXPECT_TRUE keeps a failure from printing both logs whole.
  EXPECT_TRUE(logs[0] == logs[1]) << "the logs part at: " << logs[0].substr(logs[0].rfind('\n', differs) + 1, 80);
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root_ / "run0")) {
    if (entry.path().extension() != ".png") continue;
    ++pictures;
    // A picture that the second run did not write reads as empty and so differs from the first.
    std::ifstream first(entry.path(), std::ios::binary), second(root_ / "run1" / entry.path().filename(), std::ios::binary);
    std::stringstream a, b;
    a << first.rdbuf();
    b << second.rdbuf();
    EXPECT_TRUE(a.str() == b.str()) << entry.path().filename();
  }
  // Keeps the loop from passing on an empty folder. The test above names nine gauge and five
  // window pictures, 14 in all, so more than 10 leaves some room.
  EXPECT_GT(pictures, 10);
}

// A `pictures` line writes the displays and the shown windows as they stand at its frame into
// its own sub-folder, beside the pictures of the run's end.
TEST_F(SimhostTest, PicturesLinesWriteEachCheckpointIntoItsFolder) {
  std::filesystem::copy_file(SKARN_SOURCE_DIR "/data/host/panel/panel.cfg", root_ / "panel" / "panel.cfg");
  // "dark" at frame 15 comes before the first command at 20, and "powered" at 60 comes 26 frames
  // after the last one at 34. The run goes on to 70, so its closing pictures are a third set.
  Write("checkpoints.script", "15 pictures dark\n20 command 91 1\n25 command 261 1\n30 command 107 1\n"
                              "32 command 102 1\n34 command 103 1\n60 pictures powered\n");
  RunResult run = RunSimhost("--root " + Root() + " --frames 70 --out " + Root() + "/shots --module " SKARN_MODULE_PATH
                             " --script " + Root() + "/checkpoints.script");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The empty name stands for the shots folder itself, where the pictures of the run's end go.
  for (const char* folder : {"dark", "powered", ""}) {
    SCOPED_TRACE(folder);
    EXPECT_TRUE(std::filesystem::exists(root_ / "shots" / folder / "DU_U_DISP.png"));
    EXPECT_TRUE(std::filesystem::exists(root_ / "shots" / folder / "window_5000.png"));
  }
  // Unpowered the upper display is one dark colour; powered it draws.
  auto colours = [](const std::filesystem::path& png) {
    std::optional<gfx::Bitmap> picture = gfx::Bitmap::LoadPng(png);
    std::set<uint32_t> seen;
    // An unreadable picture gives an empty set, whose size 0 fails both checks below: neither
    // exactly 1 nor more than 4.
    if (!picture) return seen;
    for (int y = 0; y < picture->Height(); ++y) {
      for (int x = 0; x < picture->Width(); ++x) seen.insert(picture->Pixel(x, y));
    }
    return seen;
  };
  EXPECT_EQ(colours(root_ / "shots" / "dark" / "DU_U_DISP.png").size(), 1u);
  EXPECT_GT(colours(root_ / "shots" / "powered" / "DU_U_DISP.png").size(), 4u);
}

// Each row builds one faulty set-up, runs the real program on it and requires exit code 1 together
// with the row's message. A row changes one thing and leaves the rest usable, so the refusal can
// be put down to that one thing.
TEST_F(SimhostTest, BrokenSetUpsEndWithTheirMessageAndExitCodeOne) {
  struct Case {
    const char* what;
    std::string panel;       // written as panel/panel.cfg unless empty
    std::string script;      // written as pilot.script and passed unless empty
    // Handed to --module as it stands, so a row can give a full path or a bare name such as
    // libm.so.6.
    std::string module;      // --module, the built module when empty
    // Makes what a text cannot express, a folder or a pipe in the file's place. It is a plain
    // function pointer, so a row's lambda can capture nothing and gets the root as its argument.
    void (*prepare)(const std::filesystem::path& root);
    // Looked for anywhere in the output, so a fragment is enough and rows can leave out the
    // temporary path.
    const char* message;
  };
  // One byte over the limit, and all of it a comment, so that size is the one thing to refuse.
  const std::string big(simhost::kScriptBytesMax + 1, '#');
  // The CutModule calls run while the table is built, before the first row is tried; their cut-
  // folders lie outside what the loop clears. The numbers sit just past a limit: a gauge at 4000
  // with width 200 ends at 4200, beyond 4096; a file of 40 bytes is shorter than the 64-byte ELF
  // header, while one of 100 bytes holds that header but not all the program headers after it.
  const Case cases[] = {
      {"misspelled module", "[Window00]\nident=5000\nvisible=1\ngauge00=VEK_Skarm!MASTER, 0, 0, 1, 1\n", "", "", nullptr,
       "panel.cfg:4: gauge00 names module \"VEK_Skarm\", for which there is no module file (the module loaded is "
       "VEK_Skarn)"},
      {"gauge not exported", "[Window00]\nident=5000\nvisible=1\ngauge00=VEK_Skarn!NO_SUCH_GAUGE, 0, 0, 1, 1\n", "", "",
       nullptr, "panel.cfg:4: gauge00 places gauge \"NO_SUCH_GAUGE\", which the module does not export"},
      {"gauge key twice", kMasterPanel + "GAUGE00=VEK_Skarn!TRP, 0, 0, 1, 1\n", "", "", nullptr,
       "panel.cfg:5: [Window00] GAUGE00 appears twice in its window section (first at line 4)"},
      {"ident twice in a section", "[Window00]\nident=5000\nident=5001\n", "", "", nullptr,
       "panel.cfg:3: [Window00] ident appears twice in its window section (first at line 2)"},
      {"two windows of one ident", kMasterPanel + "[Window01]\nident=5000\n", "", "", nullptr,
       "panel.cfg:6: [Window01] ident 5000 is already the ident of [Window00] (line 2)"},
      {"section twice", kMasterPanel + "[window00]\nident=5001\n", "", "", nullptr,
       "panel.cfg:5: section [window00] appears twice (first at line 1)"},
      {"window without ident", "[Window00]\nvisible=1\n", "", "", nullptr, "panel.cfg:1: [Window00] has no ident"},
      {"visible neither 0 nor 1", "[Window00]\nident=5000\nvisible=yes\n", "", "", nullptr,
       "panel.cfg:3: [Window00] visible must be 0 or 1, not \"yes\""},
      {"gauge off the panel", "[Window00]\nident=5000\ngauge00=VEK_Skarn!MASTER, 4000, 0, 200, 1\n", "", "", nullptr,
       "does not lie within the panel's 4096 x 4096 pixels"},
      {"parameters too long", "[Window00]\nident=5000\ngauge00=VEK_Skarn!MASTER, 0, 0, 1, 1, " + std::string(128, '1') + "\n",
       "", "", nullptr, "the parameter string is longer than 127 characters"},
      {"line without a value", "[Window00]\nident=5000\ngauge00 VEK_Skarn!MASTER\n", "", "", nullptr,
       "panel.cfg:3: cannot read \"gauge00 VEK_Skarn!MASTER\" (expected key=value)"},
      {"panel missing", "", "", "", nullptr, "panel/panel.cfg not found"},
      {"panel is a folder", "", "", "",
       [](const std::filesystem::path& root) { std::filesystem::create_directories(root / "panel" / "panel.cfg"); },
       "panel.cfg: not a plain file"},
      {"no gauge installed", "[Window00]\nident=5000\nvisible=0\ngauge00=VEK_Skarn!MASTER, 0, 0, 1, 1\n", "", "",
       nullptr, "no gauge was installed"},
      {"script is a folder", kMasterPanel, "", "",
       [](const std::filesystem::path& root) { std::filesystem::create_directories(root / "pilot.script"); },
       "pilot.script: not a plain file"},
      {"script is a pipe", kMasterPanel, "", "",
       [](const std::filesystem::path& root) { mkfifo((root / "pilot.script").c_str(), 0600); },
       "pilot.script: not a plain file"},
      {"script too large", kMasterPanel, big, "", nullptr, "pilot.script: larger than its limit"},
      {"script value not a number", kMasterPanel, "20 token 5 nan\n", "", nullptr,
       "pilot.script:1: cannot read \"20 token 5 nan\""},
      {"module file missing", kMasterPanel, "", "nothing.so", nullptr, "cannot load module"},
      {"not a gauge module", kMasterPanel, "", "libm.so.6", nullptr, "is not a gauge module"},
      {"module file cut at 1,000 bytes", kMasterPanel, "", CutModule(root_, 1000), nullptr,
       "libVEK_Skarn.so: cut short: its segment 0 (LOAD) needs bytes up to "},
      {"module file cut at 100,000 bytes", kMasterPanel, "", CutModule(root_, 100000), nullptr, ", the file holds 100000"},
      {"module file cut at 1,000,000 bytes", kMasterPanel, "", CutModule(root_, 1000000), nullptr,
       ", the file holds 1000000"},
      {"module file cut inside its program headers", kMasterPanel, "", CutModule(root_, 100), nullptr,
       "cut short: its program headers need bytes up to "},
      {"module file cut inside its ELF header", kMasterPanel, "", CutModule(root_, 40), nullptr,
       "cut short: its ELF header needs 64 bytes, the file holds 40"},
      {"module file of text", kMasterPanel, "", CutModule(root_, 0), nullptr, "libVEK_Skarn.so: not an ELF file"},
      {"module file missing from its folder", kMasterPanel, "", "/nonexistent/libVEK_Skarn.so", nullptr,
       "module file /nonexistent/libVEK_Skarn.so: not found"},
      {"module with a null routine", kMasterPanel, "", Fixture("libbroken_null_routine.so"), nullptr,
       "module broken_null_routine: gauge \"MASTER\" has no update routine"},
      {"module with a null element list", kMasterPanel, "", Fixture("libbroken_null_elements.so"), nullptr,
       "module broken_null_elements: gauge \"MASTER\" has no element list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from nothing, or "panel missing" would find the panel of the row before it.
    // remove_all is needed because a row may have left a folder where a file belongs.
    std::filesystem::remove_all(root_ / "panel");
    std::filesystem::remove_all(root_ / "pilot.script");
    std::filesystem::create_directories(root_ / "panel");
    if (!c.panel.empty()) Write("panel/panel.cfg", c.panel);
    if (!c.script.empty()) Write("pilot.script", c.script);
    // Runs after the writes. A row that makes a folder or pipe leaves the matching text empty, so
    // the path is still free.
    if (c.prepare != nullptr) c.prepare(root_);
    std::string arguments = "--root " + Root() + " --frames 3 --out " + Root() + "/shots --module " +
                            (c.module.empty() ? std::string(SKARN_MODULE_PATH) : c.module);
    // Asks the disk and not c.script, so that the folder and the pipe made by `prepare` are passed
    // too. exists() does not open the pipe and so cannot block on it.
    if (std::filesystem::exists(root_ / "pilot.script")) arguments += " --script " + Root() + "/pilot.script";
    RunResult run = RunSimhost(arguments);
    // EXPECT and not ASSERT, so one failing row does not keep the later rows from being tried.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

// --csv records the flight a line a frame once the script flies; a file that cannot be written
// ends the run before the module starts.
// The sample flight reads whole, and its checkpoints are the ones the README names.
TEST_F(SimhostTest, TheSampleFlightScriptReadsWithItsCheckpoints) {
  std::vector<simhost::ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(simhost::ReadScript(SKARN_SOURCE_DIR "/data/host/panel/flight.script", actions, error)) << error;
  std::vector<std::string> checkpoints;
  for (const simhost::ScriptAction& action : actions) {
    // For a Pictures action `name` is the checkpoint's folder. Names are gathered in the order
    // ReadScript returns, and the comparison below covers order and number as well.
    if (action.kind == simhost::ScriptAction::Kind::Pictures) checkpoints.push_back(action.name);
  }
  const std::vector<std::string> expected = {"cold_and_dark", "engines_running", "takeoff_roll",  "cruise",
                                             "cruise_pedestal", "ils_approach", "after_landing", "shut_down"};
  EXPECT_EQ(checkpoints, expected);
}

// A click line clicks a gauge's mouse area as the pilot would: "Skip calibration" closes the
// calibration window that missing calibration files opened.
TEST_F(SimhostTest, AClickLineClicksTheGaugesMouseArea) {
  std::filesystem::copy_file(SKARN_SOURCE_DIR "/data/host/panel/panel.cfg", root_ / "panel" / "panel.cfg");
  // The click at frame 12 lies between the two checkpoints, so the sets at 8 and 20 differ by its
  // effect, and 25 frames take the run past the last line.
  Write("skip.script", "8 pictures before\n12 click THRUST_L 0\n20 pictures after\n");
  RunResult run = RunSimhost("--root " + Root() + " --frames 25 --out " + Root() + "/shots --module " SKARN_MODULE_PATH
                             " --script " + Root() + "/skip.script");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(std::filesystem::exists(root_ / "shots" / "before" / "window_5027.png"));
  EXPECT_FALSE(std::filesystem::exists(root_ / "shots" / "after" / "window_5027.png"));
  // Shows that the second checkpoint did write its windows; without this, the missing
  // window_5027.png could mean just that nothing was written.
  EXPECT_TRUE(std::filesystem::exists(root_ / "shots" / "after" / "window_5000.png"));
}

TEST_F(SimhostTest, CsvRecordsTheFlownFrames) {
  Write("panel/panel.cfg", kMasterPanel);
  // The heading is set at frame 5, before flying starts at 11, so the first recorded frame must
  // already carry it.
  Write("pilot.script", "5 aircraft heading 270\n11 fly\n");
  // Ends with the option and a space, so each run below appends the path it wants.
  const std::string common = "--root " + Root() + " --frames 20 --out " + Root() + "/shots --module " SKARN_MODULE_PATH
                             " --script " + Root() + "/pilot.script --csv ";
  RunResult run = RunSimhost(common + Root() + "/flight.csv");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream in(root_ / "flight.csv");
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 11u);  // the header and frames 11 to 20
  EXPECT_EQ(lines[0].rfind("time_s,", 0), 0u);
  // The commas on both sides make 270 a whole field; 1270 or 270.5 would not match.
  EXPECT_NE(lines[1].find(",270,"), std::string::npos) << lines[1];

  // Takes away the first run's log, so that a log found after the second run could only come from
  // that run.
  std::filesystem::remove(root_ / "Meridane" / "Varkel" / "VEK_Skarn.log");
  // The parent folder does not exist, so the file cannot be opened.
  run = RunSimhost(common + Root() + "/no-such-folder/flight.csv");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("cannot write"), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists(root_ / "Meridane" / "Varkel" / "VEK_Skarn.log"));  // never started
}

TEST_F(SimhostTest, PilotScriptLinesAndErrors) {
  // The lines are out of order on purpose (30 before 20, 10 after 40) and mix a CRLF ending, a
  // blank line and a comment behind a command, so the indices below test sorting and skipping as
  // well as reading.
  Write("good.script", "# a comment\r\n30 var XML_WEIGHT_GW 120000.5\n"
                       "20 command 91   # battery\n25 command 261 2\n\n40 key 65752 0\n10 token 323 1\n"
                       "50 show 5050\n60 aircraft wind 270 40\n70 fly\n80 aircraft n1 2 22.5\n"
                       "90 weather 900 9000 6 9 2 1 8\n95 pictures after_take-off_2\n96 click THRUST_L 1\n"
                       "97 click MFDU_L 0 2147483648\n");
  std::vector<simhost::ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(simhost::ReadScript(root_ / "good.script", actions, error)) << error;
  // Thirteen lines with an action; the comment and the blank line give none. ASSERT, because the
  // checks below index up to 12.
  ASSERT_EQ(actions.size(), 13u);
  // In frame order, a command without a mouse event is a left click.
  EXPECT_EQ(actions[0].frame, 10);
  EXPECT_EQ(actions[0].kind, simhost::ScriptAction::Kind::Token);
  EXPECT_EQ(actions[1].id, 91);
  EXPECT_EQ(actions[1].value, 1.0);
  EXPECT_EQ(actions[2].value, 2.0);
  EXPECT_EQ(actions[3].name, "XML_WEIGHT_GW");
  // The half is exact in binary, so comparing for equality is sound here.
  EXPECT_EQ(actions[3].value, 120000.5);
  EXPECT_EQ(actions[4].kind, simhost::ScriptAction::Kind::Key);
  EXPECT_EQ(actions[5].kind, simhost::ScriptAction::Kind::Show);
  EXPECT_EQ(actions[5].id, 5050);
  EXPECT_EQ(actions[6].kind, simhost::ScriptAction::Kind::Aircraft);
  EXPECT_EQ(actions[6].name, "wind");
  EXPECT_EQ(actions[6].value, 270.0);
  // An aircraft line with two numbers puts them in value and value2 in their written order; for n1
  // below, 2 comes first and 22.5 second.
  EXPECT_EQ(actions[6].value2, 40.0);
  EXPECT_EQ(actions[7].kind, simhost::ScriptAction::Kind::Fly);
  EXPECT_EQ(actions[8].name, "n1");
  EXPECT_EQ(actions[8].value, 2.0);
  EXPECT_EQ(actions[8].value2, 22.5);
  EXPECT_EQ(actions[9].kind, simhost::ScriptAction::Kind::Weather);
  EXPECT_EQ(actions[9].layer.lowerMetres, 900);
  EXPECT_EQ(actions[9].layer.upperMetres, 9000);
  // The seven weather numbers are told apart by position: 9 is the fourth and 8 the last, so a
  // reader that shifted by one field would fail here.
  EXPECT_EQ(actions[9].layer.cloudType, 9);
  EXPECT_EQ(actions[9].layer.precipitationRate, 8);
  EXPECT_EQ(actions[10].kind, simhost::ScriptAction::Kind::Pictures);
  EXPECT_EQ(actions[10].name, "after_take-off_2");
  // A click is a left click unless its mouse flags are given.
  EXPECT_EQ(actions[11].kind, simhost::ScriptAction::Kind::Click);
  EXPECT_EQ(actions[11].name, "THRUST_L");
  EXPECT_EQ(actions[11].id, 1);
  EXPECT_EQ(actions[11].value, 0x20000000);
  // 2147483648 is 2 to the power 31, one more than a signed 32-bit integer holds; it must come
  // through positive.
  EXPECT_EQ(actions[12].value, 0x80000000u);

  // A key event's value must fit its 32-bit unsigned word; every value must be a finite number.
  for (const std::string& bad : std::vector<std::string>{"20 fly 3", "0 command 5", "x command 5", "20 command", "20 token 5", "20 command 5 1 9",
                          "20 key 65752 -1", "20 key 65752 4294967296", "20 key 65752 0.5", "20 show", "20 hide x",
                          "20 var X inf", "20 token 5 1e999", "20 command 5 nan", "20 aircraft", "20 aircraft fly 3",
                          "20 aircraft wind 270", "20 aircraft at 45 nan", "20 aircraft ias 250 1",
                          "20 aircraft n1 0 22", "20 aircraft n2 3 60", "20 aircraft tgt 1.5 400", "20 aircraft thrust 1",
                          "20 aircraft isa 61", "20 aircraft yoke 16385 0", "20 aircraft yoke 0", "20 click", "20 click THRUST_L", "20 click THRUST_L -1",
                          "20 click THRUST_L 256", "20 click THRUST_L 0 -1", "20 click THRUST_L 0 0.5", "20 aircraft isa -60.5", "20 aircraft isa nan",
                          "20 weather 900 9000 6 9 2 1", "20 weather 900 65536 6 9 2 1 8", "20 weather -1 900 6 9 2 1 8",
                          "20 weather 900 9000 6 256 2 1 8", "20 weather 900 9000 6 9 2 1 8 1",
                          "20 pictures", "20 pictures ../up", "20 pictures a/b", "20 pictures gate x",
                          "20 pictures .", "20 pictures " + std::string(65, 'a')}) {
    Write("bad.script", bad + "\n");
    std::vector<simhost::ScriptAction> none;
    EXPECT_FALSE(simhost::ReadScript(root_ / "bad.script", none, error)) << bad;
    EXPECT_NE(error.find("bad.script:1:"), std::string::npos) << error;
  }
  // A missing file is a refusal with a message of its own, not an empty script.
  EXPECT_FALSE(simhost::ReadScript(root_ / "missing.script", actions, error));
  EXPECT_NE(error.find("not found"), std::string::npos) << error;
}
