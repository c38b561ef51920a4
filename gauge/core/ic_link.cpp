/*
 * The connection of the panel link between two seats.
 *
 * One seat is the server: it listens on the CDU's port on every interface and accepts its
 * partner only (a caller from any other address is refused and logged, and the server goes on
 * waiting; every caller waiting is dealt with in the same step, up to kIcMaxCallersPerStep, so
 * that strangers calling cannot keep the partner queued behind them). The other is the client: it connects to the server's address and port without
 * blocking, and gives up after kIcConnectTimeoutMs.
 *
 *   server  2 -> 100 SOCKET OPENED -> 101 BINDING OKAY -> 102 WAIT FOR CLIENT -> 106
 *   client  2 -> 100 SOCKET OPENED -> 104 WAIT FOR SERVER -> 105 SERVER CONNECTED -> 106
 *
 * The client stays in 105 while the frame side skips its first frames (IC_SkipFrames).
 *
 * Once connected both seats exchange fixed-size frames (kLinkFrameBytes, built and read by ic.cpp)
 * in IC_Poll, once per MASTER exchange step, never waiting:
 *   - receive: bytes are collected until a whole frame is there; each whole frame is handed to
 *     the frame side and asks for an answer; at most kIcMaxFramesPerStep frames a step;
 *   - send: the seat with the controls (the leader) sends a frame every step while at most three
 *     of its frames are unanswered; the follower sends only to answer. A frame the system takes
 *     in part is finished on the next steps before another is built.
 * An error, the peer's end of stream or kIcSilenceTimeoutMs without a frame closes the link
 * (state 2, logged); it is never reopened on its own.
 *
 * The frame interval ("RESP. TIME") is the monotonic time between the last two steps that
 * received a frame.
 */
#include "core/ic_link.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "core/ic.h"
#include "core/log.h"
#include "platform/net/transport.h"
#include "platform/os/clock.h"

int32_t IC_State = IC_STATE_DISCONNECTED;
char16_t IC_StatusText[kIcStatusTextUnits] = u"DISCONNECTED";
uint64_t IC_FramesReceived = 0;
uint64_t IC_FramesSent = 0;

namespace {

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

constexpr size_t kFrameBytes = static_cast<size_t>(kLinkFrameBytes);
constexpr int32_t kMaxUnansweredFrames = 3;  // the leader runs at most four frames ahead

enum SendState : int32_t { kSendIdle = 0, kSendAnswer = 1 };

net::Transport* gInstalledTransport = nullptr;
std::unique_ptr<net::Transport> gTcpTransport;
net::Transport* gTransport = nullptr;  // the open link's transport; none while it is closed

int32_t gClient = 0;
uint32_t gPartnerAddress = 0;

// Received bytes until a whole frame is there (a frame and a part at most, see Receive).
std::array<uint8_t, 2 * kFrameBytes> gCollected{};
size_t gCollectedBytes = 0;
std::array<uint8_t, kFrameBytes> gFrame{};
// The frame being sent and what of it is still to go.
std::array<uint8_t, kFrameBytes> gSendFrame{};
size_t gSendRemaining = 0;
int32_t gSendState = kSendIdle;
int32_t gFramesUnanswered = 0;

// Callers a waiting server refused since it started, those of them logged, and the last one.
uint64_t gCallersRefused = 0;
uint64_t gCallersLogged = 0;
uint32_t gLastRefused = 0;

uint64_t gConnectStartMs = 0;
uint64_t gLastFrameMs = 0;      // the last frame received (the silence time-out)
uint64_t gLastIntervalMs = 0;   // the last step that received a frame (the frame interval)
int32_t gFrameInterval = 0;

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

void SetState(int32_t state, std::u16string_view text) {
  IC_State = state;
  size_t length = std::min(text.size(), static_cast<size_t>(kIcStatusTextUnits - 1));
  std::copy_n(text.data(), length, IC_StatusText);
  IC_StatusText[length] = u'\0';
}

// Closes the link after a failure: the reason is logged, the state is 2.
void Fail(const char* format, int value) {
  LOG_Printf(format, value);
  IC_Disconnect();
}

// A fresh connection: empty buffers, nothing to answer, the clocks started now.
void ResetExchange(int32_t skipFrames) {
  gCollectedBytes = 0;
  gSendRemaining = 0;
  gSendState = kSendIdle;
  gFramesUnanswered = 0;
  IC_SkipFrames = skipFrames;
  const uint64_t now = os::MonotonicMilliseconds();
  gLastFrameMs = now;
  gLastIntervalMs = now;
  gFrameInterval = 0;
}

int32_t ClampedInterval(uint64_t milliseconds) {
  return static_cast<int32_t>(std::min<uint64_t>(milliseconds, std::numeric_limits<int32_t>::max()));
}

// Server, state 102: takes the partner when it calls, refuses everyone else waiting, up to
// kIcMaxCallersPerStep callers a step. A refusal is logged when the caller's address differs from
// the last one refused; the others are counted and the count logged when the partner comes.
void AcceptPartner() {
  for (int taken = 0; taken < kIcMaxCallersPerStep; ++taken) {
    uint32_t caller = 0;
    net::IoResult accepted = gTransport->Accept(caller);
    if (accepted.status == net::Io::kWouldBlock) return;
    if (accepted.status != net::Io::kDone) return Fail("IC: accept failed %d", accepted.error);
    if (caller == gPartnerAddress) {
      if (gCallersRefused > gCallersLogged) {
        LOG_Printf("IC: %llu callers refused while waiting", static_cast<unsigned long long>(gCallersRefused));
      }
      ResetExchange(0);
      LOG_Printf("IC: partner %s connected", net::FormatIpv4(caller).c_str());
      SetState(IC_STATE_EXCHANGING, u"CLIENT CONNECTED");
      return;
    }
    gTransport->DropPeer();
    ++gCallersRefused;
    if (gCallersRefused == 1 || caller != gLastRefused) {
      LOG_Printf("IC: caller %s refused: not the partner %s", net::FormatIpv4(caller).c_str(),
                 net::FormatIpv4(gPartnerAddress).c_str());
      ++gCallersLogged;
    }
    gLastRefused = caller;
  }
}

// Client, state 104: follows the connect started by IC_ConnectClient.
void FollowConnect() {
  net::IoResult connected = gTransport->PollConnect();
  if (connected.status == net::Io::kWouldBlock) {
    if (os::MonotonicMilliseconds() - gConnectStartMs < kIcConnectTimeoutMs) return;
    return Fail("IC: connect timed out after %d ms", static_cast<int>(kIcConnectTimeoutMs));
  }
  if (connected.status != net::Io::kDone) return Fail("IC: connect failed %d", connected.error);
  ResetExchange(2);
  LOG_Printf("IC: connected to the server %s", net::FormatIpv4(gPartnerAddress).c_str());
  SetState(IC_STATE_SERVER_CONNECTED, u"SERVER CONNECTED");
}

// The receive part: whole frames to the frame side, at most kIcMaxFramesPerStep. False when the
// link was closed.
bool ReceiveFrames() {
  int frames = 0;
  while (frames < kIcMaxFramesPerStep) {
    if (gCollectedBytes < kFrameBytes) {
      net::IoResult got = gTransport->Receive(std::span(gCollected).subspan(gCollectedBytes));
      if (got.status == net::Io::kWouldBlock) break;
      if (got.status == net::Io::kClosed) {
        LOG_Write("IC: the peer closed the link");
        IC_Disconnect();
        return false;
      }
      if (got.status != net::Io::kDone) {
        Fail("IC: receive failed %d", got.error);
        return false;
      }
      gCollectedBytes += got.bytes;
      continue;
    }
    std::copy_n(gCollected.begin(), kFrameBytes, gFrame.begin());
    gCollectedBytes -= kFrameBytes;
    std::memmove(gCollected.data(), gCollected.data() + kFrameBytes, gCollectedBytes);
    IC_ReceiveFrame(gFrame.data());
    ++IC_FramesReceived;
    const uint64_t now = os::MonotonicMilliseconds();
    if (frames == 0) {
      gFrameInterval = ClampedInterval(now - gLastIntervalMs);
      gLastIntervalMs = now;
    }
    gLastFrameMs = now;
    gSendState = kSendAnswer;
    gFramesUnanswered = 0;
    ++frames;
  }
  if (frames == 0 && os::MonotonicMilliseconds() - gLastFrameMs >= kIcSilenceTimeoutMs) {
    Fail("IC: no frame for %d ms, link closed", static_cast<int>(kIcSilenceTimeoutMs));
    return false;
  }
  return true;
}

// The send part: the leader keeps up to four frames in flight, the follower answers.
void SendFrames() {
  if (IC_NoControls == 0 && gSendRemaining == 0) {
    gSendState = gFramesUnanswered <= kMaxUnansweredFrames ? kSendAnswer : kSendIdle;
  }
  if (gSendState == kSendIdle) return;
  if (gSendRemaining == 0) {
    IC_BuildFrame(gSendFrame.data());
    gSendRemaining = kFrameBytes;
  }
  const size_t offset = kFrameBytes - gSendRemaining;
  net::IoResult sent = gTransport->Send(std::span<const uint8_t>(gSendFrame).subspan(offset));
  if (sent.status == net::Io::kWouldBlock) return;
  if (sent.status != net::Io::kDone) return Fail("IC: send failed %d", sent.error);
  gSendRemaining -= std::min(sent.bytes, gSendRemaining);
  if (gSendRemaining != 0) return;
  ++gFramesUnanswered;
  ++IC_FramesSent;
  gSendState = kSendIdle;
}

void Exchange() {
  if (!ReceiveFrames()) return;
  IC_FeedReceivedItems();
  SendFrames();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------------------------

bool IC_IsUsablePort(int64_t port) { return port >= 1 && port <= 65535; }

bool IC_IsUsableAddress(std::string_view address) {
  uint32_t parsed = 0;
  return net::ParseIpv4(address, parsed);
}

void IC_UseTransport(net::Transport* transport) { gInstalledTransport = transport; }

int32_t IC_Start(int32_t client) {
  IC_Disconnect();
  if (gInstalledTransport != nullptr) {
    gTransport = gInstalledTransport;
  } else {
    if (gTcpTransport == nullptr) gTcpTransport = net::MakeTcpTransport();
    gTransport = gTcpTransport.get();
  }
  gClient = client != 0 ? 1 : 0;
  IC_OpenLink(gClient);
  gPartnerAddress = 0;
  gCallersRefused = 0;
  gCallersLogged = 0;
  IC_FramesReceived = 0;
  IC_FramesSent = 0;
  if (int error = gTransport->Open(); error != 0) {
    LOG_Printf("socket failed %d", error);
    gTransport->Close();
    SetState(IC_STATE_INVALID_SOCKET, u"INVALID SOCKET");
    return IC_STATE_INVALID_SOCKET;
  }
  SetState(IC_STATE_SOCKET_OPENED, u"SOCKET OPENED");
  return 0;
}

int32_t IC_Bind(std::string_view partnerAddress, int32_t port) {
  if (IC_State != IC_STATE_SOCKET_OPENED || gClient != 0) return IC_STATE_BIND_ERROR;
  uint32_t partner = 0;
  if (!net::ParseIpv4(partnerAddress, partner) || !IC_IsUsablePort(port)) {
    LOG_Printf("IC: partner address or port %d refused", port);
    IC_Disconnect();
    SetState(IC_STATE_BIND_ERROR, u"BINDING ERR");
    return IC_STATE_BIND_ERROR;
  }
  if (int error = gTransport->Bind(static_cast<uint16_t>(port)); error != 0) {
    LOG_Printf("bind failed %d", error);
    IC_Disconnect();
    SetState(IC_STATE_BIND_ERROR, u"BINDING ERR");
    return IC_STATE_BIND_ERROR;
  }
  gPartnerAddress = partner;
  SetState(IC_STATE_BOUND, u"BINDING OKAY");
  return 0;
}

int32_t IC_Listen() {
  if (IC_State != IC_STATE_BOUND) return IC_STATE_BIND_ERROR;
  if (int error = gTransport->Listen(); error != 0) {
    LOG_Printf("listen failed %d", error);
    IC_Disconnect();
    SetState(IC_STATE_BIND_ERROR, u"LISTNING ERR");
    return IC_STATE_BIND_ERROR;
  }
  LOG_Printf("IC: waiting for the partner %s", net::FormatIpv4(gPartnerAddress).c_str());
  SetState(IC_STATE_WAIT_FOR_CLIENT, u"WAIT FOR CLIENT");
  return 0;
}

int32_t IC_ConnectClient(std::string_view serverAddress, int32_t port) {
  if (IC_State != IC_STATE_SOCKET_OPENED || gClient == 0) return IC_STATE_BIND_ERROR;
  uint32_t server = 0;
  if (!net::ParseIpv4(serverAddress, server) || !IC_IsUsablePort(port)) {
    LOG_Printf("IC: server address or port %d refused", port);
    IC_Disconnect();
    return IC_STATE_BIND_ERROR;
  }
  gPartnerAddress = server;
  if (int error = gTransport->Connect(server, static_cast<uint16_t>(port)); error != 0) {
    LOG_Printf("IC: connect failed %d", error);
    IC_Disconnect();
    return IC_STATE_BIND_ERROR;
  }
  gConnectStartMs = os::MonotonicMilliseconds();
  SetState(IC_STATE_WAIT_FOR_SERVER, u"WAIT FOR SERVER");
  return 0;
}

void IC_Disconnect() {
  if (IC_State >= IC_STATE_SERVER_CONNECTED && gTransport != nullptr) {
    LOG_Printf("IC: link closed: %llu frames received, %llu sent", static_cast<unsigned long long>(IC_FramesReceived),
               static_cast<unsigned long long>(IC_FramesSent));
  }
  if (gTransport != nullptr) gTransport->Close();
  gTransport = nullptr;
  IC_CloseLink();
  gCollectedBytes = 0;
  gSendRemaining = 0;
  gSendState = kSendIdle;
  gFramesUnanswered = 0;
  SetState(IC_STATE_DISCONNECTED, u"DISCONNECTED");
}

// ---------------------------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------------------------

void IC_Poll(int32_t) {
  if (gTransport == nullptr) return;  // never opened (a test's linked seat has no peer)
  switch (IC_State) {
    case IC_STATE_WAIT_FOR_CLIENT: AcceptPartner(); return;
    case IC_STATE_WAIT_FOR_SERVER: FollowConnect(); return;
    case IC_STATE_SERVER_CONNECTED:
      if (IC_SkipFrames == 0) IC_State = IC_STATE_EXCHANGING;  // the text stays "SERVER CONNECTED"
      Exchange();
      return;
    case IC_STATE_EXCHANGING: Exchange(); return;
    default: return;
  }
}

int32_t IC_GetState() { return IC_State; }

std::u16string_view IC_GetStatusText() { return IC_StatusText; }

int32_t IC_GetFrameInterval() { return gFrameInterval; }
