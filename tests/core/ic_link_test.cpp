// The panel link's connection against a scripted peer: how each seat comes up, who is let in,
// how frames are cut out of what arrives, how the leader paces itself, and what closes the link.
// The bench runs the module (its clock, its log); the tests step the link themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "core/ic.h"
#include "core/ic_link.h"
#include "core/xmlif.h"
#include "host/bench.h"
#include "platform/net/scripted_transport.h"

namespace {

// Tests compare byte counts with multiples of this. The reads of 500, 500 and 63 bytes further
// down make exactly one frame only while it is 1063.
constexpr size_t kFrame = static_cast<size_t>(kLinkFrameBytes);
constexpr uint32_t kPartner = (10u << 24) | 2;     // 10.0.0.2
constexpr uint32_t kStranger = (10u << 24) | 66;   // 10.0.0.66
constexpr int32_t kPort = 4999;

// The filler bytes are no encoded frame. The tests using this look only at counts, states and
// timing, so the length matters and the content does not.
std::vector<uint8_t> Frames(size_t count, size_t extra = 0) {
  return std::vector<uint8_t>(count * kFrame + extra, uint8_t{0x5A});
}

class IcLink : public ::testing::Test {
 protected:
  // The bench comes up first and the scripted peer is installed after it, so a link a test opens
  // talks to peer_ and not to a real socket.
  void SetUp() override {
    bench_ = simhost::Bench::ColdAndDark();
    IC_UseTransport(&peer_);
  }
  // The link is closed while peer_ is still installed, so that the close reaches the transport the
  // link was opened on. Only then is the transport taken away.
  void TearDown() override {
    IC_Disconnect();
    IC_UseTransport(nullptr);
  }

  // A server with the partner 10.0.0.2 connected.
  void ConnectServer() {
    // A failed ASSERT in here leaves only this helper and not the calling test. The order open,
    // bind, listen is needed, and the caller is taken by the step that follows. That step sends no
    // frame yet, so a test's own first step sends the first one.
    ASSERT_EQ(IC_Start(0), 0);
    ASSERT_EQ(IC_Bind("10.0.0.2", kPort), 0);
    ASSERT_EQ(IC_Listen(), 0);
    peer_.callers.push_back(kPartner);
    Step();
    ASSERT_EQ(IC_GetState(), IC_STATE_EXCHANGING);
  }
  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) IC_Poll(0);
  }
  // Copies each UTF-16 unit into one char, which is right only for ASCII texts such as the ones
  // compared here.
  std::string Status() const {
    std::u16string_view text = IC_GetStatusText();
    return std::string(text.begin(), text.end());
  }
  // Searches every line logged since the bench came up, so in a table test a text from an earlier
  // case matches as well.
  bool Logged(const std::string& text) const {
    std::vector<std::string> lines = bench_->logLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }

  net::ScriptedTransport peer_;  // outlives the bench, which closes the link as the module stops
  std::unique_ptr<simhost::Bench> bench_;
};

}  // namespace

TEST_F(IcLink, ServerOpensBindsListensAndTakesItsPartner) {
  EXPECT_EQ(IC_GetState(), IC_STATE_DISCONNECTED);
  EXPECT_EQ(Status(), "DISCONNECTED");
  ASSERT_EQ(IC_Start(0), 0);
  EXPECT_EQ(IC_GetState(), IC_STATE_SOCKET_OPENED);
  EXPECT_EQ(Status(), "SOCKET OPENED");
  ASSERT_EQ(IC_Bind("10.0.0.2", kPort), 0);
  EXPECT_EQ(IC_GetState(), IC_STATE_BOUND);
  EXPECT_EQ(Status(), "BINDING OKAY");
  EXPECT_EQ(peer_.boundPort, kPort);  // the CDU's port, not a fixed one
  ASSERT_EQ(IC_Listen(), 0);
  EXPECT_EQ(IC_GetState(), IC_STATE_WAIT_FOR_CLIENT);
  EXPECT_EQ(Status(), "WAIT FOR CLIENT");

  Step(3);  // nobody calls
  EXPECT_EQ(IC_GetState(), IC_STATE_WAIT_FOR_CLIENT);

  // A stranger is turned away and logged; the partner calling behind it is taken in the same step.
  peer_.callers = {kStranger, kPartner};
  // Set to a value other than 0 beforehand, so that the 0 expected below shows that taking the
  // client cleared it.
  IC_SkipFrames = 5;
  Step();
  EXPECT_EQ(peer_.peersDropped, 1);
  EXPECT_TRUE(Logged("caller 10.0.0.66 refused"));
  EXPECT_EQ(IC_GetState(), IC_STATE_EXCHANGING);
  EXPECT_EQ(Status(), "CLIENT CONNECTED");
  EXPECT_EQ(IC_SkipFrames, 0);  // a server skips nothing
}

TEST_F(IcLink, StrangersWaitingAheadOfThePartnerAreAllRefusedWithinBoundedSteps) {
  // 3000 connections held open by a stranger, the partner calling behind them.
  constexpr size_t kStrangers = 3000;
  ASSERT_EQ(IC_Start(0), 0);
  ASSERT_EQ(IC_Bind("10.0.0.2", kPort), 0);
  ASSERT_EQ(IC_Listen(), 0);
  peer_.callers.assign(kStrangers, kStranger);
  peer_.callers.push_back(kPartner);

  Step();  // a step takes a bounded number of them
  // The queue held 3001 callers, and one step took exactly the cap off its front. The partner
  // stands last, so the server must still be waiting.
  EXPECT_EQ(peer_.callers.size(), kStrangers + 1 - kIcMaxCallersPerStep);
  EXPECT_EQ(IC_GetState(), IC_STATE_WAIT_FOR_CLIENT);
  // Rounds 3001 callers up to whole steps: adding the cap to 3000 equals adding cap minus one to
  // 3001. With a cap of 100 this would give 31, the last step taking the partner alone. One step
  // has already run, hence steps - 1 below.
  const int steps = static_cast<int>((kStrangers + kIcMaxCallersPerStep) / kIcMaxCallersPerStep);
  Step(steps - 1);
  EXPECT_EQ(IC_GetState(), IC_STATE_EXCHANGING);
  EXPECT_EQ(peer_.peersDropped, static_cast<int>(kStrangers));
  // One line for the stranger, one count when the partner came: the log does not flood.
  int refusedLines = 0;
  // The comparison adds 1 for a matching line and 0 for any other.
  for (const std::string& line : bench_->logLines()) refusedLines += line.find("caller 10.0.0.66 refused") != std::string::npos;
  EXPECT_EQ(refusedLines, 1);
  EXPECT_TRUE(Logged("IC: 3000 callers refused while waiting"));
}

TEST_F(IcLink, ALinkStartedAgainCarriesNothingQueuedOnTheLastOne) {
  ConnectServer();
  // Two commands the partner sent: one runs, one still waits here.
  LinkFrame received{};
  received.commands[0] = {26, 1};
  received.commands[1] = {26, 1};
  received.commandCount = 2;
  std::vector<uint8_t> bytes(kFrame);
  IC_EncodeFrame(received, bytes.data());
  peer_.PeerSends(bytes);
  Step();
  // The command that ran is cleared by hand, so that a number other than 0 at the end of the test
  // could only come from the second command, left over from the old link.
  XMLIF_PendingCommand = {0, 0};
  ASSERT_EQ(IC_RecMouseBufCnt, 1);
  // The pilot's DISCONNECT is queued for the partner in the link's last moment, a key event with
  // it, and the link closes before a frame takes them.
  IC_QueueCommand(222, 1);
  IC_QueueKeyEvent(65700, 1);
  IC_Disconnect();

  // Assigning a fresh transport empties the script and the sent bytes but keeps the object's
  // address, so the pointer given to IC_UseTransport stays valid.
  peer_ = net::ScriptedTransport();
  ConnectServer();
  EXPECT_EQ(IC_RecMouseBufCnt, 0);
  // The new server leads, so this step sends a frame without waiting for the partner. It is the
  // first one in peer_.sent, and anything left in the queues would travel in it.
  Step();
  ASSERT_GE(peer_.sent.size(), kFrame);
  LinkFrame first{};
  IC_DecodeFrame(peer_.sent.data(), first);
  EXPECT_EQ(first.commandCount, 0);
  EXPECT_EQ(first.keyEventCount, 0);
  EXPECT_EQ(XMLIF_PendingCommand.number, 0);
}

TEST_F(IcLink, ANewLinkStartsWithTheServerLeadingWhoeverHadTheControlsBefore) {
  struct Case {
    const char* name;
    int32_t client;
    int32_t noControlsBefore;
    int32_t noControlsAfter;
  };
  // Each case begins with the value opposite to the one expected, so IC_Start has to set it: 0 for
  // the server, which leads, and 1 for the client, which follows.
  const Case kCases[] = {
      {"a server whose partner took the controls and left", 0, 1, 0},
      {"a client that had taken the controls", 1, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    peer_ = net::ScriptedTransport();
    IC_NoControls = c.noControlsBefore;
    IC_TakeControlsRequest = 1;
    ASSERT_EQ(IC_Start(c.client), 0);
    EXPECT_EQ(IC_NoControls, c.noControlsAfter);
    EXPECT_EQ(IC_TakeControlsRequest, 0);
  }
  // The server leads at once: its frames go out before the new partner has sent any.
  IC_NoControls = 1;
  peer_ = net::ScriptedTransport();
  ConnectServer();
  Step(3);
  EXPECT_GT(IC_FramesSent, 0u);
}

TEST_F(IcLink, ClientConnectsWithoutBlockingAndExchangesOnceItsSkippedFramesAreDone) {
  ASSERT_EQ(IC_Start(1), 0);
  ASSERT_EQ(IC_ConnectClient("127.0.0.1", kPort), 0);
  EXPECT_EQ(IC_GetState(), IC_STATE_WAIT_FOR_SERVER);
  EXPECT_EQ(Status(), "WAIT FOR SERVER");
  EXPECT_EQ(peer_.connectAddress, 0x7F000001u);
  EXPECT_EQ(peer_.connectPort, kPort);

  // The connect goes on over steps; each step returns at once.
  peer_.connectPolls = {{net::Io::kWouldBlock}, {net::Io::kWouldBlock}};
  Step(2);
  EXPECT_EQ(IC_GetState(), IC_STATE_WAIT_FOR_SERVER);
  Step();
  EXPECT_EQ(IC_GetState(), IC_STATE_SERVER_CONNECTED);
  EXPECT_EQ(Status(), "SERVER CONNECTED");
  EXPECT_EQ(IC_SkipFrames, 2);

  // The frame side counts the skipped frames down as it applies them.
  peer_.PeerSends(Frames(2));
  Step();
  EXPECT_EQ(IC_FramesReceived, 2u);
  EXPECT_EQ(IC_GetState(), IC_STATE_SERVER_CONNECTED);
  // The test clears the count itself in place of the frame side. Receiving two frames did not end
  // the skipping, and the state changes only in the step after the count is 0.
  IC_SkipFrames = 0;
  Step();
  EXPECT_EQ(IC_GetState(), IC_STATE_EXCHANGING);
  EXPECT_EQ(Status(), "SERVER CONNECTED");  // the client keeps its text
}

TEST_F(IcLink, SetUpFailuresGiveTheirStateAndText) {
  struct Case {
    const char* name;
    // Points at the error field of the transport that the case sets, so one loop can make any of
    // the four calls fail.
    int net::ScriptedTransport::*error;
    int32_t client;
    int32_t state;
    const char* text;
    const char* logged;
  };
  const Case kCases[] = {
      {"socket", &net::ScriptedTransport::openError, 0, IC_STATE_INVALID_SOCKET, "INVALID SOCKET", "socket failed 24"},
      {"bind", &net::ScriptedTransport::bindError, 0, IC_STATE_BIND_ERROR, "BINDING ERR", "bind failed 24"},
      {"listen", &net::ScriptedTransport::listenError, 0, IC_STATE_BIND_ERROR, "LISTNING ERR", "listen failed 24"},
      {"connect", &net::ScriptedTransport::connectError, 1, IC_STATE_DISCONNECTED, "DISCONNECTED", "connect failed 24"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    peer_ = net::ScriptedTransport();
    peer_.*(c.error) = 24;
    // Each call is made only if the one before it returned 0, so a case stops at the call its
    // error belongs to. A failed listen shares the state of a failed bind and differs only in its
    // text.
    if (IC_Start(c.client) == 0) {
      if (c.client != 0) {
        IC_ConnectClient("10.0.0.2", kPort);
      } else if (IC_Bind("10.0.0.2", kPort) == 0) {
        IC_Listen();
      }
    }
    EXPECT_EQ(IC_GetState(), c.state);
    EXPECT_EQ(Status(), c.text);
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_FALSE(peer_.opened);  // nothing left open
  }
}

TEST_F(IcLink, AddressesAndPortsThatCannotBeUsedAreRefused) {
  struct Case {
    const char* address;
    int32_t port;
  };
  // Ports must be 1 to 65535 before they are narrowed: 70000 cut to 16 bits would pass as 4464,
  // and -1 as 65535. Addresses must be four numbers up to 255 with nothing behind them, and names
  // are not looked up.
  const Case kCases[] = {{"10.0.0.2", 0}, {"10.0.0.2", 65536}, {"10.0.0.2", 70000}, {"10.0.0.2", -1},
                         {"", kPort},      {"10.0.0", kPort},    {"10.0.0.256", kPort}, {"10.0.0.2.1", kPort},
                         {"LOCALHOST", kPort}, {"10.0.0.2 ", kPort}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.address) + " port " + std::to_string(c.port));
    ASSERT_EQ(IC_Start(0), 0);
    EXPECT_EQ(IC_Bind(c.address, c.port), IC_STATE_BIND_ERROR);
    EXPECT_EQ(IC_GetState(), IC_STATE_BIND_ERROR);
    ASSERT_EQ(IC_Start(1), 0);
    // The client returns the same error code as the server, but its state falls back to
    // DISCONNECTED instead of BIND_ERROR.
    EXPECT_EQ(IC_ConnectClient(c.address, c.port), IC_STATE_BIND_ERROR);
    EXPECT_EQ(IC_GetState(), IC_STATE_DISCONNECTED);
  }
}

TEST_F(IcLink, ConnectGivesUpAfterItsTimeOut) {
  ASSERT_EQ(IC_Start(1), 0);
  ASSERT_EQ(IC_ConnectClient("10.0.0.2", kPort), 0);
  // More refusals than the two steps below can use up, so the connect cannot succeed and only the
  // clock can end it. The limit itself counts as timed out, one millisecond less does not.
  peer_.connectPolls.assign(10, net::IoResult{net::Io::kWouldBlock});
  bench_->advanceClock(kIcConnectTimeoutMs - 1);
  Step();
  EXPECT_EQ(IC_GetState(), IC_STATE_WAIT_FOR_SERVER);
  bench_->advanceClock(1);
  Step();
  EXPECT_EQ(IC_GetState(), IC_STATE_DISCONNECTED);
  EXPECT_TRUE(Logged("connect timed out"));
}

TEST_F(IcLink, FramesAreCutOutOfWhateverTheReadsDeliver) {
  struct Case {
    const char* name;
    std::vector<size_t> chunks;  // bytes of each read
    std::vector<uint64_t> framesAfterEachStep;
  };
  // A step goes on reading while there is data, up to eight frames: the three short reads make
  // their frame in one step, while ten frames leave two for the next. In the third case the 10
  // bytes left over and the kFrame - 10 that follow make the second frame.
  const Case kCases[] = {
      {"two frames in one read", {2 * kFrame}, {2}},
      {"one frame in reads of 500, 500, 63", {500, 500, 63}, {1}},
      {"a frame and 10 bytes keep the 10", {kFrame + 10, kFrame - 10}, {2}},
      {"a frame not yet whole waits", {kFrame - 1}, {0}},
      {"ten frames take two steps", {10 * kFrame}, {8, 10}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    peer_ = net::ScriptedTransport();
    // Opening the link again also restarts IC_FramesReceived, so each case counts from 0.
    ConnectServer();
    for (size_t bytes : c.chunks) peer_.PeerSends(std::vector<uint8_t>(bytes, 1));
    for (size_t step = 0; step < c.framesAfterEachStep.size(); ++step) {
      Step();
      EXPECT_EQ(IC_FramesReceived, c.framesAfterEachStep[step]) << "step " << step;
    }
    EXPECT_EQ(IC_GetState(), IC_STATE_EXCHANGING);
  }
}

TEST_F(IcLink, LeaderRunsAtMostFourFramesAheadOfASilentFollower) {
  ConnectServer();  // the server has the controls
  ASSERT_EQ(IC_NoControls, 0);
  // Ten steps are more than the four frames allowed, so the count stops at the limit and not for
  // want of steps. Each frame received makes room for one more, hence 5 below.
  Step(10);
  EXPECT_EQ(IC_FramesSent, 4u);
  EXPECT_EQ(peer_.sent.size(), 4 * kFrame);
  // An answer frees it again.
  peer_.PeerSends(Frames(1));
  Step();
  EXPECT_EQ(IC_FramesSent, 5u);
}

TEST_F(IcLink, FollowerOnlyAnswersFramesItReceives) {
  ConnectServer();
  // Must come after ConnectServer, because IC_Start gives the server the controls again.
  IC_NoControls = 1;
  Step(5);
  EXPECT_EQ(IC_FramesSent, 0u);
  peer_.PeerSends(Frames(2));  // two in one step are answered once
  Step(3);
  EXPECT_EQ(IC_FramesSent, 1u);
}

TEST_F(IcLink, FrameTakenInPartIsFinishedBeforeTheNextIsBuilt) {
  ConnectServer();
  // The bytes accepted by each send in turn. With frames of 1063 bytes the total goes 500, 500,
  // 900, then 1063 with the missing 163. The fourth step has room for more but starts no new
  // frame, and the fifth sends the second one whole.
  peer_.sendLimits = {500, 0, 400, kFrame};
  const size_t sentAfter[] = {500, 500, 900, kFrame, 2 * kFrame};
  for (size_t expected : sentAfter) {
    Step();
    EXPECT_EQ(peer_.sent.size(), expected);
  }
  EXPECT_EQ(IC_FramesSent, 2u);
  EXPECT_EQ(IC_GetState(), IC_STATE_EXCHANGING);
}

TEST_F(IcLink, ErrorsEndOfStreamAndSilenceCloseTheLink) {
  struct Case {
    const char* name;
    void (*breakIt)(net::ScriptedTransport&, simhost::Bench&);
    const char* logged;
  };
  // The numbers in the expected log texts are the Linux values of the error codes: ECONNRESET is
  // 104 and EPIPE is 32.
  const Case kCases[] = {
      {"end of stream", [](net::ScriptedTransport& peer, simhost::Bench&) { peer.PeerCloses(); },
       "the peer closed the link"},
      {"end of stream after a frame",
       [](net::ScriptedTransport& peer, simhost::Bench&) {
         peer.PeerSends(Frames(1));
         peer.PeerCloses();
       },
       "the peer closed the link"},
      {"receive error", [](net::ScriptedTransport& peer, simhost::Bench&) { peer.PeerFails(ECONNRESET); },
       "receive failed 104"},
      {"send error", [](net::ScriptedTransport& peer, simhost::Bench&) { peer.sendError = EPIPE; }, "send failed 32"},
      {"five seconds without a frame",
       [](net::ScriptedTransport&, simhost::Bench& bench) { bench.advanceClock(kIcSilenceTimeoutMs); },
       "no frame for 5000 ms"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    peer_ = net::ScriptedTransport();
    ConnectServer();
    // Read after the set-up, so that closes made while connecting do not count as the one the
    // failure must cause.
    const int closes = peer_.closes;
    c.breakIt(peer_, *bench_);
    Step(2);
    EXPECT_EQ(IC_GetState(), IC_STATE_DISCONNECTED);
    EXPECT_EQ(Status(), "DISCONNECTED");
    EXPECT_GT(peer_.closes, closes);
    EXPECT_TRUE(Logged(c.logged));
  }
}

TEST_F(IcLink, LinkStaysUpJustShortOfTheSilenceTimeOut) {
  ConnectServer();
  bench_->advanceClock(kIcSilenceTimeoutMs - 1);
  Step();
  EXPECT_EQ(IC_GetState(), IC_STATE_EXCHANGING);
  peer_.PeerSends(Frames(1));
  Step();
  // Almost twice the limit has now passed since the connection, but the frame received in between
  // restarted the count. Before the first frame, silence is measured from the connection.
  bench_->advanceClock(kIcSilenceTimeoutMs - 1);
  Step();
  EXPECT_EQ(IC_GetState(), IC_STATE_EXCHANGING);
}

TEST_F(IcLink, FrameIntervalIsTheMonotonicTimeBetweenReceivingSteps) {
  ConnectServer();
  const uint64_t start = bench_->clockMilliseconds();
  struct Case {
    uint64_t atMs;  // since the connection
    size_t frames;
    int32_t interval;
  };
  // The first interval runs from the connection, 998 - 0. Then 1003 - 998 gives 5 and 2203 - 1003
  // gives 1200, two frames in one step counting as one arrival. The step at 2210 receives nothing
  // and leaves 1200 standing.
  const Case kCases[] = {{998, 1, 998}, {1003, 1, 5}, {2203, 2, 1200}, {2210, 0, 1200}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.atMs);
    bench_->advanceClock(start + c.atMs - bench_->clockMilliseconds());
    if (c.frames > 0) peer_.PeerSends(Frames(c.frames));
    Step();
    EXPECT_EQ(IC_GetFrameInterval(), c.interval);
  }
}
