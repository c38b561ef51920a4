// Two stand-in hosts linked over the loopback interface, each set up from its CDU by a pilot
// script: they connect and exchange frames until one stops, a click on the client runs once on
// the server, a server admits no stranger, PF/PNF SELECTION hands the controls over each way,
// and a link disconnected, or left by a partner who had the controls, links again.
// Each host is a simhost process (the module's words are the process's), paced in real time.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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
  // Waits until `count` lines of the log hold `text` (at most `seconds`).
  bool AwaitLogLines(const std::string& text, int count, int seconds) const {
    for (int i = 0; i < seconds * 20; ++i) {
      if (LogLines(text) >= count) return true;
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
    const std::vector<std::pair<long, long>> closes = FramesAtEachClose();
    return closes.empty() ? std::pair<long, long>{-1, -1} : closes.front();
  }
  // The same for every close of the link, in order.
  std::vector<std::pair<long, long>> FramesAtEachClose() const {
    const std::string log = Log();
    const std::regex closed("link closed: (\\d+) frames received, (\\d+) sent");
    std::vector<std::pair<long, long>> closes;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), closed); it != std::sregex_iterator(); ++it) {
      closes.emplace_back(std::stol((*it)[1]), std::stol((*it)[2]));
    }
    return closes;
  }
  // The lines of the log that hold one of `texts`, each given as the text it holds, in order.
  std::vector<std::string> Events(std::initializer_list<std::string> texts) const {
    std::istringstream log(Log());
    std::vector<std::string> events;
    for (std::string line; std::getline(log, line);) {
      for (const std::string& text : texts) {
        if (line.find(text) != std::string::npos) events.push_back(text);
      }
    }
    return events;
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

// Runs `server` for `serverSeconds` in a thread of its own and, once it waits for its partner at
// `partner`, runs `clients` (the clients' runs, in the test's thread); then waits for the server's
// end. Both ends of a run are checked: each host exits well.
void RunWithServer(Seat& server, int serverSeconds, const std::string& partner, const std::function<void()>& clients) {
  int serverExit = -1;
  std::thread serverRun([&] { serverExit = server.Run(serverSeconds * kFramesPerSecond); });
  const bool waiting = server.AwaitLog("IC: waiting for the partner " + partner, 30);
  EXPECT_TRUE(waiting) << server.Log();
  if (waiting) clients();
  serverRun.join();
  EXPECT_EQ(serverExit, 0);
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

  RunWithServer(server, 20, "127.0.0.1", [&] {
    // The client runs a few seconds past its set-up, then stops and closes the link.
    EXPECT_EQ(client.Run(6 * kFramesPerSecond), 0);
  });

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

  RunWithServer(server, 8, "127.0.0.2", [&] {
    EXPECT_EQ(stranger.Run(3 * kFramesPerSecond), 0);
  });

  EXPECT_NE(server.Log().find("IC: caller 127.0.0.1 refused: not the partner 127.0.0.2"), std::string::npos)
      << server.Log();
  EXPECT_EQ(server.Log().find("IC: partner"), std::string::npos);
  // The stranger's connection is closed on it at once.
  EXPECT_NE(stranger.Log().find("IC: the peer closed the link"), std::string::npos) << stranger.Log();
  EXPECT_EQ(stranger.FramesAtClose().first, 0);
}

// The seats' own words on who has the controls, as each logs them when they change hands.
constexpr const char* kTaken = "IC: this seat has taken the controls";
constexpr const char* kGiven = "IC: the partner has taken the controls";
// PF/PNF SELECTION pressed on a seat's link page.
constexpr const char* kPfPnfPressed = "--> user input:CDU_PAGE_INTERCON, LSK 3";

TEST(IcLinkLoopback, OneL4HandsTheControlsOverAndOneHandsThemBack) {
  const int port = FreeTcpPort();
  Seat server("server");
  Seat client("client");
  SetUpServer(server, "127.0.0.1", port);
  SetUpClient(client, "127.0.0.1", port);
  // The client's pilot takes the controls 3 s into its run; the server's takes them back 9 s into
  // its own, which the client starts a few seconds after (while the server waits for it).
  client.ClickAt(3 * kFramesPerSecond, "L4");
  server.ClickAt(9 * kFramesPerSecond, "L4");

  RunWithServer(server, 16, "127.0.0.1", [&] {
    EXPECT_EQ(client.Run(12 * kFramesPerSecond), 0);
  });

  // Each press ran on its own seat only, and each handed the controls over once: both seats
  // agree on who has them at every step (the CDU's PF/PNF line reads the same word).
  EXPECT_EQ(client.LogLines(kPfPnfPressed), 1) << client.Log();
  EXPECT_EQ(server.LogLines(kPfPnfPressed), 1) << server.Log();
  EXPECT_EQ(client.Events({kTaken, kGiven}), (std::vector<std::string>{kTaken, kGiven})) << client.Log();
  EXPECT_EQ(server.Events({kTaken, kGiven}), (std::vector<std::string>{kGiven, kTaken})) << server.Log();
  // The link stayed up throughout.
  EXPECT_EQ(client.FramesAtEachClose().size(), 1u);
  EXPECT_GE(client.FramesAtClose().first, 600);
}

TEST(IcLinkLoopback, ADisconnectFollowedByAReconnectLinksAgainAndStaysLinked) {
  const int port = FreeTcpPort();
  Seat server("server");
  Seat client("client");
  SetUpServer(server, "127.0.0.1", port);
  SetUpClient(client, "127.0.0.1", port);
  // The client's pilot disconnects 3 s into its run and connects again at 10 s; the server's
  // pilot, whose link dropped with it, starts the server again 9 s into the server's run.
  client.ClickAt(3 * kFramesPerSecond, "L6");
  client.ClickAt(10 * kFramesPerSecond, "L6");
  server.ClickAt(9 * kFramesPerSecond, "L6");

  RunWithServer(server, 24, "127.0.0.1", [&] {
    EXPECT_EQ(client.Run(16 * kFramesPerSecond), 0);
  });

  EXPECT_EQ(server.LogLines("IC: partner 127.0.0.1 connected"), 2) << server.Log();
  EXPECT_EQ(client.LogLines("IC: connected to the server 127.0.0.1"), 2) << client.Log();
  // The second link lasted until the client stopped, 6 s of frames, on both seats.
  const auto clientCloses = client.FramesAtEachClose();
  const auto serverCloses = server.FramesAtEachClose();
  ASSERT_EQ(clientCloses.size(), 2u) << client.Log();
  ASSERT_EQ(serverCloses.size(), 2u) << server.Log();
  EXPECT_GE(clientCloses[1].first, 300);
  EXPECT_GE(serverCloses[1].first, 300);
  // The server ran its own two starts, never the client's DISCONNECT.
  EXPECT_EQ(server.LogLines("--> user input:CDU_PAGE_INTERCON, LSK 5"), 2) << server.Log();
}

TEST(IcLinkLoopback, AfterATransferAndThePartnerLeavingANewClientLinksWithTheServerLeading) {
  const int port = FreeTcpPort();
  Seat server("server");
  Seat first("first");
  Seat second("second");
  SetUpServer(server, "127.0.0.1", port);
  SetUpClient(first, "127.0.0.1", port);
  SetUpClient(second, "127.0.0.1", port);
  // The first client's pilot takes the controls, then leaves (the run ends); the server's pilot
  // starts the server again 13 s into its run, and a second client connects.
  first.ClickAt(3 * kFramesPerSecond, "L4");
  server.ClickAt(13 * kFramesPerSecond, "L6");

  RunWithServer(server, 30, "127.0.0.1", [&] {
    EXPECT_EQ(first.Run(7 * kFramesPerSecond), 0);
    ASSERT_TRUE(server.AwaitLogLines("IC: waiting for the partner 127.0.0.1", 2, 30)) << server.Log();
    EXPECT_EQ(second.Run(7 * kFramesPerSecond), 0);
  });

  EXPECT_EQ(server.Events({kTaken, kGiven}), (std::vector<std::string>{kGiven})) << server.Log();
  // The new link exchanged frames until the second client stopped: the server led it.
  EXPECT_EQ(second.LogLines("no frame for"), 0) << second.Log();
  EXPECT_EQ(server.LogLines("no frame for"), 0) << server.Log();
  EXPECT_GE(second.FramesAtClose().first, 300) << second.Log();
  const auto serverCloses = server.FramesAtEachClose();
  ASSERT_EQ(serverCloses.size(), 2u) << server.Log();
  EXPECT_GE(serverCloses[1].first, 300);
}
