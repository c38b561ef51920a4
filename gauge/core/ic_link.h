// The connection of the panel link: the socket, its state machine and the step that sends and
// receives one fixed-size frame at a time (what a frame holds is ic.h's).
//
// Owns IC_State and IC_StatusText, written only by this module (tests that need a linked seat
// without a peer set IC_State directly), the partner's address and port the connection was set up
// with, and the frame interval. The CDU's link page starts and stops the link; the MASTER gauge's
// exchange step runs IC_Poll.
#pragma once

#include <cstdint>
#include <string_view>

namespace net {
class Transport;
}

// Link states (IC_State) with their status texts:
//   2 "DISCONNECTED"; 4 "INVALID SOCKET"; 5 "BINDING ERR" / "LISTNING ERR";
//   100 "SOCKET OPENED"; 101 "BINDING OKAY"; 102 "WAIT FOR CLIENT"; 104 "WAIT FOR SERVER";
//   105 "SERVER CONNECTED" (the client skips its first frames); 106 exchanging ("CLIENT
//   CONNECTED", the client keeps "SERVER CONNECTED").
inline constexpr int32_t IC_STATE_DISCONNECTED = 2;
inline constexpr int32_t IC_STATE_INVALID_SOCKET = 4;
inline constexpr int32_t IC_STATE_BIND_ERROR = 5;
inline constexpr int32_t IC_STATE_SOCKET_OPENED = 100;
inline constexpr int32_t IC_STATE_BOUND = 101;
inline constexpr int32_t IC_STATE_WAIT_FOR_CLIENT = 102;
inline constexpr int32_t IC_STATE_WAIT_FOR_SERVER = 104;
inline constexpr int32_t IC_STATE_SERVER_CONNECTED = 105;
inline constexpr int32_t IC_STATE_EXCHANGING = 106;

// The port a link starts with.
inline constexpr int32_t kIcDefaultPort = 999;
// The link gives up a connect after this long, and a connection after this long without a frame.
inline constexpr uint64_t kIcConnectTimeoutMs = 5000;
inline constexpr uint64_t kIcSilenceTimeoutMs = 5000;
// Whole frames taken in one step at most, so that a peer that keeps sending cannot hold the thread.
inline constexpr int kIcMaxFramesPerStep = 8;
// Callers a waiting server takes in one step at most: every stranger waiting is refused in the
// same step (a flood of them cannot keep the partner waiting behind), yet a step stays short
// however many call.
inline constexpr int kIcMaxCallersPerStep = 128;
// The status text's length in wide characters, terminator included.
inline constexpr int kIcStatusTextUnits = 48;

extern int32_t IC_State;
extern char16_t IC_StatusText[kIcStatusTextUnits];
// Whole frames received and sent since the link was last started.
extern uint64_t IC_FramesReceived;
extern uint64_t IC_FramesSent;

// Opens the link's socket (the seat's role: client 1, server 0), after closing what was open.
// The link starts afresh: nothing queued, the server with the controls, the client without.
// 0, or the error state 4.
int32_t IC_Start(int32_t client);
// Server: binds the socket to `port` on every interface; only the partner at `partnerAddress`
// (dotted IPv4) will be accepted. 0, or 5 (an address or port that cannot be used, or a bind
// that failed).
int32_t IC_Bind(std::string_view partnerAddress, int32_t port);
// Server: listens for the partner. 0 or 5.
int32_t IC_Listen();
// Client: the server to connect to, at `serverAddress`:`port`; the connect itself runs in IC_Poll
// without blocking. 0, or 5 for an address or port that cannot be used (the link is closed).
int32_t IC_ConnectClient(std::string_view serverAddress, int32_t port);
// Closes the link: state 2.
void IC_Disconnect();
// One step of the link (the MASTER gauge's exchange step); the tick is not used.
void IC_Poll(int32_t tick);
// The link state.
int32_t IC_GetState();
// The status text shown on the CDU.
std::u16string_view IC_GetStatusText();
// Milliseconds between the last two steps that received a frame ("RESP. TIME").
int32_t IC_GetFrameInterval();

// True for a port the link can use (1 to 65535) and for a dotted IPv4 address.
bool IC_IsUsablePort(int64_t port);
bool IC_IsUsableAddress(std::string_view address);

// The transport the link uses from the next IC_Start on (null: the system's TCP). Tests put a
// scripted peer here.
void IC_UseTransport(net::Transport* transport);
