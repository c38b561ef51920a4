// The panel interconnection between two linked simulators: the frame both seats exchange each
// step, the queues of commands and key events for the other seat, the key filter and the shared
// host values that the seat without the controls reads instead of its own host's.
//
// Owns the IC_* words but the connection's (ic_link.h), each written only by this module's
// routines, except: IC_SkipFrames, which the connection sets when a client connects;
// IC_SharedStateUsed, which the host interface sets when it answers a token from the peer's shared
// state (and the connection clears at a client's start); IC_LinkUp, written only by the MASTER
// gauge's exchange step, which follows the link state; IC_TrainingMode, which the CDU's link page
// switches. The modules above this layer that the link reads and writes (the XML command waiting to
// run, the EFIS panels, the autoflight's controllers, the hydraulics' surface outputs, the air
// data's raw words) are handed to it by the MASTER start (IC_InstallLinkTargets); the hydraulics
// hand it their control words at their install (IC_SetControlSources).
#pragma once

#include <array>
#include <cstdint>

#include "core/ic_link.h"

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------

// One frame of the link, the same fixed size and layout in both directions.
inline constexpr int kLinkFrameBytes = 1063;

// The leader's host values carried to the follower: 60 doubles in the order of
// kSharedTokenRanges, then the two bytes of FSUIPC offset 0x02B8 at byte 480 and the four of
// 0x02B4 at byte 482.
inline constexpr int kSharedStateTokenCount = 60;
inline constexpr int kSharedStateBytes = 486;
inline constexpr int kSharedStateOffset02B8 = 480;
inline constexpr int kSharedStateOffset02B4 = 482;

// One shared token and the values its host can give, in the host's units. A partner's value
// outside is brought to the nearer end before any module reads it (IC_CheckFrame), so the
// follower's modules never see a number their own host could not have given them. Where a
// module already holds a window for the token (the air data, the radios, the weather radar,
// the clock), the range is that window.
struct SharedTokenRange {
  int32_t token;
  double lowest;
  double highest;
};
inline constexpr double kSharedTwoPi = 6.283185307179586;
inline constexpr std::array<SharedTokenRange, kSharedStateTokenCount> kSharedTokenRanges = {{
    {2, -1000.0 * 256.0, 10000.0 * 256.0},    // ground elevation, m x 256: below the lowest shore to above the highest peak
    {60, 0.0, 1.0},                           // on the ground
    {832, 0.0, 1000.0},                       // ground speed, m/s (about 1940 kt)
    {61, -100.0, 1000.0},                     // indicated airspeed, kt (slightly negative flying backwards)
    {64, 0.0, 5.0 * 20480.0},                 // Mach x 20480
    {65, -200.0 * 256.0, 200.0 * 256.0},      // vertical speed, m/s x 256
    {349, -100.0, 100.0},                     // static air temperature, deg C
    {71, -10001750.0, 10001750.0},            // latitude, m of arc: pole to pole
    {72, -281474976710656.0, 281474976710656.0},  // longitude, 2^48 a turn: a turn either way
    {86, -100.0, 2000.0},                     // true airspeed, kt
    {81, -360.0, 720.0},                      // heading, degrees (0 to 360, a turn's margin)
    {77, -360.0, 360.0},                      // pitch, degrees
    {79, -360.0, 720.0},                      // bank, degrees (0 to 360, a turn's margin)
    {69, -256.0, 256.0},                      // slip ball, -127 to 127 with margin
    {343, 0.0, 1000.0},                       // wind speed, kt
    {344, -360.0, 720.0},                     // wind direction, degrees
    {834, -2.0 * kSharedTwoPi, 2.0 * kSharedTwoPi},  // track, radians
    {70, -65536.0, 65536.0},                  // read by no module: held to a plain, small number
    {82, -360.0, 720.0},                      // heading, degrees (as token 81)
    {333, 0.0, 16383.0},                      // left main gear leg, 0 up to 16383 down
    {332, 0.0, 16383.0},                      // nose gear leg
    {334, 0.0, 16383.0},                      // right main gear leg
    {331, 0.0, 16383.0},                      // gear handle, 0 up to 16383 down
    {320, 0.0, 16383.0},                      // left brake pedal
    {321, 0.0, 16383.0},                      // right brake pedal
    {323, 0.0, 32767.0},                      // parking brake, 0 released, 32767 set
    {305, 0.0, 20000.0},                      // centre tank, gallons: more than any tank of the type holds
    {304, 0.0, 20000.0},                      // left tank, gallons
    {303, 0.0, 20000.0},                      // right tank, gallons
    {306, 0.0, 60000.0},                      // all tanks, gallons
    {626, 0.0, 150.0},                        // N1 engine 1, percent (overspeed included)
    {645, 0.0, 150.0},                        // N1 engine 2
    {627, 0.0, 150.0},                        // N2 engine 1, percent
    {646, 0.0, 150.0},                        // N2 engine 2
    {128, -16384.0, 16384.0},                 // thrust lever 1: full reverse to full forward
    {163, -16384.0, 16384.0},                 // thrust lever 2
    {138, 0.0, 20000.0},                      // fuel flow engine 1, lb/h (about twice a take-off's)
    {173, 0.0, 20000.0},                      // fuel flow engine 2
    {153, 0.0, 100.0},                        // vibration engine 1, the host's units (high from 3.3)
    {188, 0.0, 100.0},                        // vibration engine 2
    {562, 0.0, 200.0 * 144.0},                // oil pressure engine 1, lb/ft2 (200 psi)
    {572, 0.0, 200.0 * 144.0},                // oil pressure engine 2
    {416, 0.0, 1500.0},                       // oil temperature engine 1, Rankine (0 is absolute zero; 1500 is 560 deg C)
    {455, 0.0, 1500.0},                       // oil temperature engine 2
    {631, 0.0, 3000.0},                       // TGT engine 1, Rankine (3000 is 1400 deg C, past any red line)
    {650, 0.0, 3000.0},                       // TGT engine 2
    {783, -1.6, 1.6},                         // elevator trim, radians: never more than a quarter turn
    {329, 0.0, 16383.0},                      // flap handle
    {326, -65536.0, 65536.0},                 // read by no module: held to a plain, small number
    {341, -100.0, 100.0},                     // outside air temperature, deg C
    {348, 800.0 * 16.0, 1100.0 * 16.0},       // baro setting, hPa x 16
    {350, -100.0 / 256.0, 150.0 / 256.0},     // total air temperature, deg C / 256
    {868, 0.0, 1.0},                          // left main door, 0 shut to 1 open
    {14, 0.0, 1.0},                           // the host's panel-ready flag
    {369, 0.0, 1.0},                          // taxi light
    {5, 0.0, 59.0},                           // UTC seconds
    {6, 0.0, 23.0},                           // UTC hours
    {7, 0.0, 59.0},                           // UTC minutes
    {8, 1.0, 366.0},                          // UTC day of the year
    {9, 1.0, 9999.0},                         // UTC year
}};
// The ground speed of FSUIPC 0x02B4 (int32, m/s x 65536) lies within token 832's range; every
// value of the TAS word at 0x02B8 (uint16, kt x 128) is one the host can give.
inline constexpr int32_t kSharedGroundSpeedRawHighest = 1000 * 65536;

// The shared tokens' ids, in the block's order.
inline constexpr std::array<int32_t, kSharedStateTokenCount> kSharedStateTokens = [] {
  std::array<int32_t, kSharedStateTokenCount> tokens{};
  for (size_t i = 0; i < tokens.size(); ++i) tokens[i] = kSharedTokenRanges[i].token;
  return tokens;
}();

// The aircraft's position and attitude as FSUIPC offset 0x0560 holds them: latitude (int64,
// 10001750 m / 2^32 per unit), longitude (int64), altitude (int64, m / 2^32 per unit), then pitch,
// bank and heading (int32 each).
inline constexpr int kPositionBlockBytes = 36;
inline constexpr uint32_t kPositionBlockOffset = 0x0560;

// A queued command ({command number, mouse-event index}) or key event ({key event id, value}).
struct LinkQueueEntry {
  int32_t id;
  int32_t value;
};
// Entries of each kind one frame carries.
inline constexpr int kLinkFrameEntries = 32;

// The control words, in the frame's order.
enum LinkControlWord : int {
  IC_CW_ELEVATOR = 0,
  IC_CW_AILERON,
  IC_CW_RUDDER,
  IC_CW_THROTTLE,
  IC_CW_ELEVATOR_TRIM,
  IC_CW_COUNT
};
// Every control word lies within this many units either side of 0 (full deflection, full trim,
// full reverse or full throttle).
inline constexpr int32_t kLinkControlWordLimit = 16384;

// The six EFIS panel bytes, in the frame's order.
struct LinkEfisBytes {
  int8_t rangeIndex;       // 0..6
  int8_t ndMode;           // 0..3
  int8_t appVorSelect;     // 0 APP, 1 VOR
  int8_t wxrBrightness;    // 0..125
  uint8_t brightnessUpper;
  uint8_t brightnessLower;
};

// A frame's fields. IC_EncodeFrame writes them at their offsets, IC_DecodeFrame reads them back
// as they stand; IC_CheckFrame decides what of a peer's frame may be used.
struct LinkFrame {
  uint8_t takeControls;
  std::array<LinkQueueEntry, kLinkFrameEntries> commands;
  uint8_t commandCount;
  std::array<LinkQueueEntry, kLinkFrameEntries> keyEvents;
  uint8_t keyEventCount;
  std::array<int16_t, IC_CW_COUNT> controlWords;
  uint8_t pointerFlag;
  float pointerX;  // fraction of the sender's screen width
  float pointerY;  // fraction of the sender's screen height
  LinkEfisBytes efis;
  std::array<uint8_t, kPositionBlockBytes> position;
  std::array<uint8_t, kSharedStateBytes> sharedState;
};

// What IC_CheckFrame refused of a frame, one bit per part. A refused block keeps the previous one.
enum LinkFrameFault : uint32_t {
  IC_FAULT_COUNTS = 0x01,         // a count above 32: clamped
  IC_FAULT_COMMANDS = 0x02,       // a command number or mouse index out of range: that entry dropped
  IC_FAULT_KEY_EVENTS = 0x04,     // a key event out of range or kept on its seat: that entry dropped
  IC_FAULT_CONTROL_WORDS = 0x08,  // a control word beyond the limit: the five words not used
  IC_FAULT_POINTER = 0x10,        // a pointer flag other than 0/1 or a position not in 0..1
  IC_FAULT_EFIS = 0x20,           // an EFIS byte out of range: the six not used
  IC_FAULT_POSITION = 0x40,       // an implausible latitude or altitude: the block not used
  IC_FAULT_SHARED_STATE = 0x80,   // a value that is not finite: the block not used
  IC_FAULT_SHARED_RANGE = 0x100,  // a value beyond what its host can give: brought within
};

// Writes `frame` into `bytes` (kLinkFrameBytes), field by field, little-endian.
void IC_EncodeFrame(const LinkFrame& frame, uint8_t* bytes);
// Reads the fields of `bytes` (kLinkFrameBytes) as they stand, without checks.
void IC_DecodeFrame(const uint8_t* bytes, LinkFrame& frame);
// Makes a peer's frame safe to use: clamps the counts, drops the entries that may not run here
// (their ids become 0, which are skipped) and returns the parts refused (LinkFrameFault bits).
uint32_t IC_CheckFrame(LinkFrame& frame);

// ---------------------------------------------------------------------------------------------
// Link state
// ---------------------------------------------------------------------------------------------

// 1 while this seat does not have the controls (the follower).
extern int32_t IC_NoControls;
// Set when a token value was taken from the shared state.
extern int32_t IC_SharedStateUsed;
// 1 once the link state has reached IC_STATE_EXCHANGING, 0 again when it falls below.
extern int32_t IC_LinkUp;
// Received frames still to be skipped after a client connects (the connection sets it, each
// frame applied on the follower lowers it).
extern int32_t IC_SkipFrames;
// 1 while the CDU's TRAINING mode is on: a few more key events go to the other seat.
extern int32_t IC_TrainingMode;
// 1 while isolated (CDU "ISOLATE"): nothing is queued for the peer, nothing received is queued here.
extern int32_t IC_Isolate;
// Set on the follower by the CDU; the next frame takes the controls.
extern int32_t IC_TakeControlsRequest;
// The peer's pointer flag while ours is not set, and ours.
extern int32_t IC_PeerPointing;
extern int32_t IC_OwnPointing;
// 1 once a frame was applied on the follower.
extern int32_t IC_FrameReceived;
// The last key event and the last command run here from the peer.
extern int32_t IC_LastKeyEvent;
extern int32_t IC_LastMouseCmd;
// The fourth control word of the last frame applied on the follower (the leader's throttle).
extern int32_t IC_PeerThrottle;
// The shared state going out (the leader's) or last received (the follower's), and the peer's
// position block as last received.
extern std::array<uint8_t, kSharedStateBytes> IC_SharedState;
extern std::array<uint8_t, kPositionBlockBytes> IC_PeerPosition;

// ---------------------------------------------------------------------------------------------
// Queues
// ---------------------------------------------------------------------------------------------

// The send queues hold 255 entries each (a full queue drops further ones), the receive queues 256.
inline constexpr int kLinkSendQueueEntries = 255;
inline constexpr int kLinkReceiveQueueEntries = 256;
extern std::array<LinkQueueEntry, kLinkSendQueueEntries> IC_SendMouseBuf;
extern std::array<LinkQueueEntry, kLinkSendQueueEntries> IC_SendEventBuf;
extern int32_t IC_SendMouseBufCnt;
extern int32_t IC_SendEventBufCnt;
extern std::array<LinkQueueEntry, kLinkReceiveQueueEntries> IC_RecMouseBuf;
extern std::array<LinkQueueEntry, kLinkReceiveQueueEntries> IC_RecEventBuf;
extern int32_t IC_RecMouseBufCnt;
extern int32_t IC_RecEventBufCnt;

// The counters the CDU's link debug page shows, in its order.
struct IcDebugCounters {
  int32_t receivedCommands;
  int32_t receivedKeyEvents;
  int32_t lastKeyEvent;
  int32_t lastCommand;
  int32_t queuedCommands;
  int32_t queuedKeyEvents;
};

// True for the key events that stay on the seat where they happen (in the current mode).
bool IC_IsKeptToSeat(int32_t eventId);

// Queues a command for the linked seat (only while exchanging and not isolated).
void IC_QueueCommand(int32_t number, int32_t mouseIndex);
// Queues a key event for the linked seat; the new count, 0 when refused.
int32_t IC_QueueKeyEvent(int32_t eventId, int32_t value);
// Takes a host key event the crew made (the key-event hook): drops those kept on this seat and
// the echo of the event just run from the peer, queues the rest.
void IC_FilterKeyEvent(int32_t eventId, uint32_t value, void* userData);

// ---------------------------------------------------------------------------------------------
// The frame step (the connection calls these)
// ---------------------------------------------------------------------------------------------

// Writes the next frame to send (kLinkFrameBytes).
void IC_BuildFrame(uint8_t* frame);
// Takes one whole received frame (kLinkFrameBytes): checks it, queues its items and applies it.
void IC_ReceiveFrame(const uint8_t* frame);
// Runs one received command and one received key event (once per exchange step).
void IC_FeedReceivedItems();
// A link is opened (`client` 1 on the client): nothing of an earlier link stays queued or
// requested, and the server starts with the controls, the client without them.
void IC_OpenLink(int32_t client);
// The link is closed: what was queued for the partner or received from it is dropped, and a
// request for the controls with it, so that none of it reaches the next link.
void IC_CloseLink();
// Asks for the controls on the seat without them.
void IC_RequestControls();
// Isolates this seat (1) or joins it again (0).
void IC_SetIsolate(int32_t isolate);
// Fills the debug counters.
void IC_GetDebugCounters(IcDebugCounters& counters);

// ---------------------------------------------------------------------------------------------
// Control words and shared state
// ---------------------------------------------------------------------------------------------

// The words each frame sends and the follower's received frames overwrite: the 36-byte position
// copy (which the shared-state exchange fills with the peer's), the three axis inputs, the fourth
// (throttle) word and the elevator-trim word (the hydraulics' install). `spare` is not read.
void IC_SetControlSources(uint8_t* positionBlock, int32_t spare, int16_t* elevator, int16_t* aileron,
                          int16_t* rudder, int16_t* throttle, int16_t* elevatorTrim);

// What the link reads and writes in the modules above it; a null entry is left alone.
struct IcLinkTargets {
  // Makes a received command the one the next exchange step runs; false while one still waits.
  bool (*takeCommand)(int32_t number, int32_t mouseIndex);
  // The own EFIS panel's six bytes, and the peer's for the cockpit's readers.
  void (*readOwnEfis)(LinkEfisBytes& bytes);
  void (*writePeerEfis)(const LinkEfisBytes& bytes);
  // The autoflight's controllers, reset while the aircraft is flown from the other seat.
  void (*resetControllers)();
  // The hydraulics' elevator, aileron and rudder surface commands.
  void (*readSurfaceOutputs)(std::array<int16_t, 3>& outputs);
  // The air data's raw words of FSUIPC 0x02B8 and 0x02B4.
  void (*readAirDataWords)(uint16_t& offset02B8, uint32_t& offset02B4);
};
void IC_InstallLinkTargets(const IcLinkTargets& targets);

// The host's key events in use, as the host interface keeps them (ids outside never reach the host).
inline constexpr int32_t kLinkKeyEventFirst = 65536;
inline constexpr int32_t kLinkKeyEventLast = 66647;

// The host interface's services the link uses, handed over by the host interface when the library
// is loaded (it reads the link's words, so the link does not include it).
struct IcHostServices {
  // Sends a key event unmarked (the key-event hook then sees it as the crew's), or marked as the
  // module's own.
  int32_t (*triggerKeyEvent)(int32_t eventId, uint32_t value);
  int32_t (*sendOwnKeyEvent)(int32_t eventId, uint32_t value);
  // The own host's current value of a token, never the peer's.
  double (*ownHostValue)(int32_t tokenId);
  // The shared tokens' values (kSharedStateTokens' order) as their modules last refreshed them.
  void (*sharedTokenValues)(std::array<double, kSharedStateTokenCount>& values);
};
void IC_InstallHostServices(const IcHostServices& services);

// The throttle position the seat with the controls sent last.
int32_t IC_GetPeerThrottle();
// One step of the shared-state exchange: the follower follows the leader's controls, position,
// parking brake, brakes and throttle; the leader stores its host values for the next frame.
void IC_ExchangeSharedState();
// Stores the shared state (kSharedStateBytes) that the next frames carry.
void IC_StoreSharedState(const uint8_t* block);
// Copies the received shared state into `destination` (kSharedStateBytes); 1 when delivered (the
// follower, exchanging, no frames left to skip), else 0.
int32_t IC_GetSharedState(uint8_t* destination);
// The received shared state itself under the same conditions, else null.
const uint8_t* IC_SharedStateView();
// Copies the peer's position block into `destination` (36 bytes) once no frames are left to
// skip; 1 when delivered.
int32_t IC_GetPositionBlock(uint8_t* destination);
