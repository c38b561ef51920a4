// The CDU's panel-link pages against a scripted peer: the link set up, started and stopped from
// the keys, what the page refuses, and the toggles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdu/cdu_intercon.h"
#include "cdu_pages_fixture.h"
#include "core/ic.h"
#include "core/ic_link.h"
#include "guidance/tcas.h"
#include "platform/net/scripted_transport.h"

using cdupages::CduPagesTest;

namespace {

constexpr int DataRow(int line) { return 2 * line; }
// The first octet sits in the top byte. Tests compare this value directly with the address the
// link hands to the transport, so both must use the same packing.
constexpr uint32_t kPartner = (10u << 24) | 2;  // 10.0.0.2

// Drives the page by key presses while peer_ plays the network, so a link can be made, polled and
// dropped without a socket. Link state lives in IC_ globals that outlast a test, which is why the
// fixture both installs and removes the transport.
class InterconPages : public CduPagesTest {
 protected:
  // The scripted transport goes in before any key is pressed, so nothing the page starts can reach
  // another one. A failed ASSERT here skips the test body.
  void SetUp() override {
    CduPagesTest::SetUp();
    IC_UseTransport(&peer_);
    Keys({"REF", "R6"});
    ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_INTERCON);
  }
  // Order matters: the disconnect still needs peer_, and the link must let go of its address
  // before the fixture object is destroyed.
  void TearDown() override {
    IC_Disconnect();
    IC_UseTransport(nullptr);
    CduPagesTest::TearDown();
  }
  // A server linked with its partner 10.0.0.2 on port 4999.
  void LinkAsServer() {
    // Expects a link that is down, because L6 starts or stops it depending on its state. Partner
    // and port are entered first, and the caller queued afterwards carries the partner's address.
    Enter("10.0.0.2", "L2");
    Enter("4999", "L3");
    Keys({"L6"});
    ASSERT_EQ(IC_GetState(), IC_STATE_WAIT_FOR_CLIENT);
    peer_.callers.push_back(kPartner);
    bench_->runFrames(2);
    ASSERT_EQ(IC_GetState(), IC_STATE_EXCHANGING);
  }
  // Lets the page engine's refresh enter the page again.
  void Refresh() { bench_->runFrames(kCduRefreshUpdates + 1); }

  net::ScriptedTransport peer_;
};

}  // namespace

TEST_F(InterconPages, ServerIsSetUpStartedAndStoppedFromThePage) {
  EXPECT_EQ(Line(0), "  PANEL INTERCONNECTION");
  EXPECT_EQ(Line(DataRow(1)), "SERVER            NORMAL");
  EXPECT_EQ(Line(DataRow(3)), "999                    0");
  EXPECT_EQ(Line(DataRow(4)), "YOU HAVE CONTROLS");
  EXPECT_EQ(Line(DataRow(5)), "DISCONNECTED         OFF");
  EXPECT_EQ(Line(DataRow(6)), "<CONNECT");

  LinkAsServer();
  EXPECT_EQ(peer_.boundPort, 4999);
  // The caller's arrival changed the link without a key press, so the page texts are checked only
  // after a refresh. The L6 press below needs none.
  Refresh();
  EXPECT_EQ(Line(DataRow(2)), "10.0.0.2");
  EXPECT_EQ(Line(DataRow(3)).substr(0, 4), "4999");
  EXPECT_EQ(Line(DataRow(5)).substr(0, 16), "CLIENT CONNECTED");
  EXPECT_EQ(Line(DataRow(6)), "<DISCONNECT");
  // The frames go out with the bench's frames: the server has the controls and leads.
  EXPECT_GT(IC_FramesSent, 0u);

  Keys({"L6"});
  EXPECT_EQ(IC_GetState(), IC_STATE_DISCONNECTED);
  EXPECT_EQ(Line(DataRow(6)), "<CONNECT");
}

TEST_F(InterconPages, ClientStartsWithoutTheControlsAndConnectsToItsServer) {
  Keys({"L1"});
  EXPECT_EQ(IC_ClientMode, 1);
  EXPECT_EQ(IC_NoControls, 1);
  EXPECT_EQ(Line(DataRow(1)).substr(0, 6), "CLIENT");
  EXPECT_EQ(Line(DataRow(4)), "YOU HAVE NO CONTROLS");
  Enter("10.0.0.2", "L2");
  // One would-block poll holds the connect open long enough for the waiting text to be seen; the
  // frames run below then complete it. No port was typed, so the default one must be used.
  peer_.connectPolls = {{net::Io::kWouldBlock}};
  Keys({"L6"});
  EXPECT_EQ(peer_.connectAddress, kPartner);
  EXPECT_EQ(peer_.connectPort, kIcDefaultPort);
  EXPECT_EQ(Line(DataRow(5)).substr(0, 15), "WAIT FOR SERVER");
  EXPECT_EQ(Line(DataRow(6)), "<DISCONNECT");
  bench_->runFrames(3);
  EXPECT_EQ(IC_GetState(), IC_STATE_SERVER_CONNECTED);
  Refresh();
  EXPECT_EQ(Line(DataRow(5)).substr(0, 16), "SERVER CONNECTED");
  EXPECT_EQ(Line(DataRow(6)), "<DISCONNECT");

  // Back to server only once the link is down.
  Keys({"L6", "L1"});
  EXPECT_EQ(IC_ClientMode, 0);
  EXPECT_EQ(IC_NoControls, 0);
}

TEST_F(InterconPages, EntriesAndKeysTheLinkCannotTakeAreRefused) {
  struct Case {
    const char* name;
    bool linked;
    const char* typed;
    const char* key;
    const char* message;
  };
  // 4294971295 is 2^32 + 3999, so a parser that wrapped at 32 bits would see the valid port 3999.
  // An empty typed text tests the key press alone.
  const Case kCases[] = {
      {"YOUR MODE while linked", true, "", "L1", "NOT ALLOWED"},
      {"port 70000", false, "70000", "L3", "ENTRY OUT OF RANGE"},
      {"port 0", false, "0", "L3", "ENTRY OUT OF RANGE"},
      {"port of ten digits", false, "4294971295", "L3", "ENTRY OUT OF RANGE"},
      {"port that is no number", false, "99A", "L3", "NOT ALLOWED"},
      {"negative port", false, "-5", "L3", "NOT ALLOWED"},
      {"address of three parts", false, "10.0.0", "L2", "FORMAT ERROR"},
      {"address part above 255", false, "10.0.0.300", "L2", "FORMAT ERROR"},
      {"START as a server without a partner", false, "", "L6", "NOT ALLOWED"},
      {"PF/PNF on the seat with the controls", true, "", "L4", "NOT ALLOWED"},
      {"PF/PNF with the link down", false, "", "L4", "NOT ALLOWED"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ClearScratchpad();
    // Each case starts unlinked and without a partner. Otherwise the address left by an earlier
    // linked case would let the START case succeed.
    IC_Disconnect();
    IC_PartnerAddress.fill('\0');
    if (c.linked) LinkAsServer();
    // Taken after the optional linking, so the checks below compare against the state just before
    // the refused entry. The port is not reset between cases and stays 4999 once a case has
    // linked.
    const int32_t state = IC_GetState();
    const int32_t port = IC_Port;
    const int32_t client = IC_ClientMode;
    const std::string address = IC_PartnerAddress.data();
    Enter(c.typed, c.key);
    EXPECT_EQ(ScratchRow(), c.message);
    EXPECT_EQ(IC_GetState(), state);
    EXPECT_EQ(IC_Port, port);
    EXPECT_EQ(IC_ClientMode, client);
    EXPECT_EQ(std::string(IC_PartnerAddress.data()), address);
  }
}

TEST_F(InterconPages, ModeIsolateAndIgnoredCallsignToggleAndClear) {
  Keys({"R1"});
  EXPECT_EQ(IC_TrainingMode, 1);
  EXPECT_TRUE(Line(DataRow(1)).ends_with(" TRAINING")) << Line(DataRow(1));
  Keys({"R5"});
  EXPECT_EQ(IC_IsolateOn, 1);
  EXPECT_TRUE(Line(DataRow(5)).ends_with(" ON")) << Line(DataRow(5));
  // A second press of each key must undo the first, which shows that they toggle rather than set.
  Keys({"R1", "R5"});
  EXPECT_EQ(IC_TrainingMode, 0);
  EXPECT_EQ(IC_IsolateOn, 0);

  Enter("VEK123", "R2");
  EXPECT_EQ(std::string(TCAS_OwnCallsign.data()), "VEK123");
  EXPECT_EQ(Line(DataRow(2)), "                  VEK123");
  bench_->pressCduKey("CLR");  // "CLR" in the empty scratchpad
  ASSERT_EQ(ScratchRow(), "CLR");
  Keys({"R2"});
  EXPECT_EQ(std::string(TCAS_OwnCallsign.data()), "");
}

TEST_F(InterconPages, DebugPageShowsTheFrameSideCountersAndLeadsBack) {
  Keys({"NEXT PAGE"});
  ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_INTERCON_DEBUG);
  EXPECT_EQ(Line(0), "  PANEL INTERCON DEBUG");
  // In line order, L1 to L6. Each label stands on the row above its value, and with no link made
  // in this test each value reads 0.
  const char* labels[] = {"IC_RecMouseBufCnt",  "IC_RecEventBufCnt",  "IC_LastKeyEvent",
                          "IC_LastMouseCmd",    "IC_SendMouseBufCnt", "IC_SendEventBufCnt"};
  for (int line = 1; line <= 6; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Line(DataRow(line) - 1), labels[line - 1]);
    EXPECT_EQ(Line(DataRow(line)), "0");
  }
  Keys({"NEXT PAGE"});
  EXPECT_EQ(CDU_CurrentPage, CDU_PAGE_INTERCON);
}

TEST_F(InterconPages, PfPnfSelectionTakesTheControlsForThisSeatAloneWithOnePress) {
  LinkAsServer();
  // The partner sends a frame and the seat's next frame runs; what the seat sent since the last
  // look, decoded.
  auto partnerSends = [&](const LinkFrame& frame) {
    // The bytes are queued before the frame runs, so that same frame can read them and reply.
    std::vector<uint8_t> bytes(kLinkFrameBytes);
    IC_EncodeFrame(frame, bytes.data());
    peer_.PeerSends(bytes);
    bench_->runFrames(1);
  };
  auto sentSinceLastLook = [&] {
    // Clearing the buffer makes each look cover only what was sent since the previous one.
    std::vector<LinkFrame> sent(peer_.sent.size() / kLinkFrameBytes);
    for (size_t i = 0; i < sent.size(); ++i) IC_DecodeFrame(peer_.sent.data() + i * kLinkFrameBytes, sent[i]);
    peer_.sent.clear();
    return sent;
  };
  auto carries = [](const std::vector<LinkFrame>& frames, int32_t command) {
    for (const LinkFrame& frame : frames) {
      // Only the first commandCount entries of a frame count as sent.
      for (int i = 0; i < frame.commandCount; ++i) {
        if (frame.commands[static_cast<size_t>(i)].id == command) return true;
      }
    }
    return false;
  };
  constexpr int32_t kCommandL4 = 220;
  constexpr int32_t kCommandR1 = 223;
  // The partner takes the controls: this seat follows.
  LinkFrame taking{};
  taking.takeControls = 1;
  partnerSends(taking);
  ASSERT_EQ(IC_NoControls, 1);
  Refresh();
  EXPECT_EQ(Line(DataRow(4)), "YOU HAVE NO CONTROLS");
  // Drops the frames sent so far, so the answer examined below can only come from after the L4
  // press.
  sentSinceLastLook();

  // One press asks for them back; the key itself stays here, and the answer takes them.
  Keys({"L4"});
  // A zero count shows the L4 press was not queued for the partner. Forwarded, it would act on the
  // partner's page as well.
  EXPECT_EQ(IC_SendMouseBufCnt, 0);
  // An empty frame is enough to draw the reply. That single reply must carry the request for the
  // controls, and this seat holds them once it has gone out.
  partnerSends(LinkFrame{});
  const std::vector<LinkFrame> answer = sentSinceLastLook();
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(answer[0].takeControls, 1);
  EXPECT_FALSE(carries(answer, kCommandL4));
  EXPECT_EQ(IC_NoControls, 0);
  Refresh();
  EXPECT_EQ(Line(DataRow(4)), "YOU HAVE CONTROLS");
  // The page's other keys still reach the partner, and so does L4 on another page.
  sentSinceLastLook();
  Keys({"R1"});
  partnerSends(LinkFrame{});
  EXPECT_TRUE(carries(sentSinceLastLook(), kCommandR1));
  // The same key on the INIT page must be forwarded, so the exception belongs to the link page and
  // not to L4 itself.
  Keys({"INIT", "L4"});
  partnerSends(LinkFrame{});
  EXPECT_TRUE(carries(sentSinceLastLook(), kCommandL4));
}
