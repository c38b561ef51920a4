// Two stand-in hosts linked over the loopback interface, each set up from its CDU by a pilot
// script: they connect and exchange frames until one stops, a click on the client runs once on
// the server, and a server admits no stranger.
// Each host is a simhost process (the module's words are the process's), paced in real time.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "free_port.h"
#include "host/bench.h"

namespace {

constexpr int kFramesPerSecond = 100;

// One seat: its host folder, its pilot script and its run.
class Seat {
 public:
  explicit Seat(const std::string& name) {
    root_ = std::filesystem::temp_directory_path() / ("skarn-link-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "Meridane" / "Varkel");
    std::filesystem::create_directories(root_ / "panel");
    std::filesystem::copy_file(SKARN_SOURCE_DIR "/data/host/panel/panel.cfg", root_ / "panel" / "panel.cfg");
    const std::string one("\x01\x00\x00\x00", 4);
    std::ofstream(root_ / "Meridane" / "Varkel" / "thrust.val", std::ios::binary) << one;
    std::ofstream(root_ / "Meridane" / "Varkel" / "brake.val", std::ios::binary) << one << one;
    // Battery and ground power, so that the CDU runs.
    script_ << "20 command 91 1\n25 command 261 1\n30 command 107 1\n";
  }
  ~Seat() { std::filesystem::remove_all(root_); }

  // CDU keys by name, one a frame from frame 40 on; text is typed a character a key.
  Seat& Keys(std::initializer_list<std::string> names) {
    for (const std::string& name : names) Key(name);
    return *this;
  }
  Seat& Type(const std::string& text) {
    for (char c : text) Key(std::string(1, c));
    return *this;
  }
  // A left click on a CDU key before frame `frame`, past the set-up's keys.
  Seat& ClickAt(int frame, const std::string& name) {
    const int command = simhost::Bench::cduCommand(name);
    EXPECT_GE(command, 0) << name;
    EXPECT_GT(frame, frame_) << name;
    script_ << frame << " command " << command << " 1\n";
    return *this;
  }

  // Runs the host for `frames` frames in real time; the exit code.
  int Run(int frames) {
    std::ofstream(root_ / "pilot.script") << script_.str();
    std::string command = std::string(SKARN_SIMHOST_PATH) + " --root " + root_.string() + " --module " +
                          SKARN_MODULE_PATH + " --script " + (root_ / "pilot.script").string() + " --out " +
                          (root_ / "out").string() + " --frames " + std::to_string(frames) + " --fps " +
                          std::to_string(kFramesPerSecond) + " --realtime > " + (root_ / "run.txt").string() + " 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Log() const {
    std::ifstream in(root_ / "Meridane" / "Varkel" / "VEK_Skarn.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Waits until the log holds `text` (at most `seconds`).
  bool AwaitLog(const std::string& text, int seconds) const {
    for (int i = 0; i < seconds * 20; ++i) {
      if (Log().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // How many lines of the log hold `text`.
  int LogLines(const std::string& text) const {
    std::istringstream log(Log());
    int lines = 0;
    for (std::string line; std::getline(log, line);) lines += line.find(text) != std::string::npos ? 1 : 0;
    return lines;
  }
  // The frames received and sent that the log gives at the link's close, or -1s.
  std::pair<long, long> FramesAtClose() const {
    std::smatch match;
    const std::string log = Log();
    if (!std::regex_search(log, match, std::regex("link closed: (\\d+) frames received, (\\d+) sent"))) return {-1, -1};
    return {std::stol(match[1]), std::stol(match[2])};
  }

 private:
  void Key(const std::string& name) {
    const int command = simhost::Bench::cduCommand(name);
    ASSERT_GE(command, 0) << name;
    script_ << frame_++ << " command " << command << " 1\n";
  }

  std::filesystem::path root_;
  std::ostringstream script_;
  int frame_ = 40;
};

// The server set up on its CDU for `partner` on `port`, started.
void SetUpServer(Seat& server, const std::string& partner, int port) {
  server.Keys({"REF", "R6"}).Type(partner).Keys({"L2"}).Type(std::to_string(port)).Keys({"L3", "L6"});
}

void SetUpClient(Seat& client, const std::string& serverAddress, int port) {
  client.Keys({"REF", "R6", "L1"}).Type(serverAddress).Keys({"L2"}).Type(std::to_string(port)).Keys({"L3", "L6"});
}

}  // namespace

TEST(IcLinkLoopback, TwoHostsExchangeFramesAndTheServerRunsAClientClickOnce) {
  const int port = FreeTcpPort();
  Seat server("server");
  Seat client("client");
  SetUpServer(server, "127.0.0.1", port);
  SetUpClient(client, "127.0.0.1", port);
  // Once linked (its set-up keys end near frame 60), the client's pilot presses PROGRESS: the key's
  // trace line counts how often it ran on each seat.
  client.ClickAt(4 * kFramesPerSecond, "PROGRESS");

  int serverExit = -1;
  std::thread serverRun([&] { serverExit = server.Run(20 * kFramesPerSecond); });
  ASSERT_TRUE(server.AwaitLog("IC: waiting for the partner 127.0.0.1", 30)) << server.Log();
  // The client runs a few seconds past its set-up, then stops and closes the link.
  EXPECT_EQ(client.Run(6 * kFramesPerSecond), 0);
  serverRun.join();
  EXPECT_EQ(serverExit, 0);

  EXPECT_NE(server.Log().find("IC: partner 127.0.0.1 connected"), std::string::npos) << server.Log();
  EXPECT_NE(client.Log().find("IC: connected to the server 127.0.0.1"), std::string::npos) << client.Log();
  // The client's stop ends the stream, or resets it when frames were still unread there.
  EXPECT_TRUE(std::regex_search(server.Log(), std::regex("IC: (the peer closed the link|receive failed 104)")))
      << server.Log();
  const auto [serverReceived, serverSent] = server.FramesAtClose();
  const auto [clientReceived, clientSent] = client.FramesAtClose();
  EXPECT_GE(serverReceived, 200);
  EXPECT_GE(clientReceived, 200);
  // Nothing lost on the way: what one sent whole, the other received, but for the frames still in
  // flight when the client stopped (the leader runs at most four ahead).
  EXPECT_EQ(serverReceived, clientSent);
  EXPECT_GE(serverSent, clientReceived);
  EXPECT_LE(serverSent, clientReceived + 4);

  // The click ran on the client and once on the server, and did not come back. The keys typed
  // before the link was up stayed on their seat: the server ran REF once, its own.
  EXPECT_EQ(client.LogLines("--> user input: CDU PROGRESS key"), 1) << client.Log();
  EXPECT_EQ(server.LogLines("--> user input: CDU PROGRESS key"), 1) << server.Log();
  EXPECT_EQ(server.LogLines("--> user input: CDU REF key"), 1) << server.Log();
}

TEST(IcLinkLoopback, ServerRefusesACallerThatIsNotItsPartner) {
  const int port = FreeTcpPort();
  Seat server("server");
  Seat stranger("stranger");
  SetUpServer(server, "127.0.0.2", port);  // the partner is another address
  SetUpClient(stranger, "127.0.0.1", port);

  int serverExit = -1;
  std::thread serverRun([&] { serverExit = server.Run(8 * kFramesPerSecond); });
  ASSERT_TRUE(server.AwaitLog("IC: waiting for the partner 127.0.0.2", 30)) << server.Log();
  EXPECT_EQ(stranger.Run(3 * kFramesPerSecond), 0);
  serverRun.join();
  EXPECT_EQ(serverExit, 0);

  EXPECT_NE(server.Log().find("IC: caller 127.0.0.1 refused: not the partner 127.0.0.2"), std::string::npos)
      << server.Log();
  EXPECT_EQ(server.Log().find("IC: partner"), std::string::npos);
  // The stranger's connection is closed on it at once.
  EXPECT_NE(stranger.Log().find("IC: the peer closed the link"), std::string::npos) << stranger.Log();
  EXPECT_EQ(stranger.FramesAtClose().first, 0);
}
