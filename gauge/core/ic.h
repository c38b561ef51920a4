// The panel interconnection between two linked simulators.
//
// Owns the IC_* words but the connection's (ic_link.h): IC_NoControls, written only by this module
// (the link is not simulated yet: tests read what the key filter took); IC_SharedStateUsed, set by
// the host interface when it answers a token from the peer's shared state; IC_LinkUp, written
// only by the MASTER gauge's exchange step, which follows the link state.
#pragma once

#include <array>
#include <cstdint>

#include "core/ic_link.h"

// One frame of the link, the same fixed size in both directions.
inline constexpr int kLinkFrameBytes = 1063;

// The leader's host values carried to the follower: 60 doubles in the order of
// kSharedStateTokens, then the two bytes of FSUIPC offset 0x02B8 at byte 480 and the four of
// 0x02B4 at byte 482.
inline constexpr int kSharedStateTokenCount = 60;
inline constexpr int kSharedStateBytes = 486;
inline constexpr int kSharedStateOffset02B8 = 480;
inline constexpr int kSharedStateOffset02B4 = 482;
inline constexpr std::array<int32_t, kSharedStateTokenCount> kSharedStateTokens = {
    2,   60,  832, 61,  64,  65,  349, 71,  72,  86,  81,  77,  79,  69,  343, 344, 834, 70,  82,  333,
    332, 334, 331, 320, 321, 323, 305, 304, 303, 306, 626, 645, 627, 646, 128, 163, 138, 173, 153, 188,
    562, 572, 416, 455, 631, 650, 783, 329, 326, 341, 348, 350, 868, 14,  369, 5,   6,   7,   8,   9};

// 1 while this seat does not have the controls.
extern int32_t IC_NoControls;
// Set when a token value was taken from the shared state.
extern int32_t IC_SharedStateUsed;
// 1 once the link state has reached IC_STATE_EXCHANGING, 0 again when it falls below.
extern int32_t IC_LinkUp;

// Received frames still to be skipped after a client connects (the connection sets it, each
// applied frame lowers it).
extern int32_t IC_SkipFrames;
// 1 while the CDU's TRAINING mode is on.
extern int32_t IC_TrainingMode;
// The key events the key filter took for the linked simulator, and the id of the last. Not
// simulated yet: only counted.
extern int32_t IC_FilteredKeyCount;
extern int32_t IC_LastFilteredKey;

// The counters the CDU's link debug page shows, in its order.
struct IcDebugCounters {
  int32_t receivedCommands;
  int32_t receivedKeyEvents;
  int32_t lastKeyEvent;
  int32_t lastCommand;
  int32_t queuedCommands;
  int32_t queuedKeyEvents;
};

// Writes the next frame to send (kLinkFrameBytes). Not simulated yet: an empty frame.
void IC_BuildFrame(uint8_t* frame);
// Takes one whole received frame (kLinkFrameBytes): queues its items and applies it. Not
// simulated yet: ignored.
void IC_ReceiveFrame(const uint8_t* frame);
// Runs one received command and one received key event (once per exchange step). Not simulated
// yet: nothing is received.
void IC_FeedReceivedItems();
// Asks for the controls on the seat without them. Not simulated yet.
void IC_RequestControls();
// Isolates this seat: nothing is queued for the peer and nothing received is run. Not simulated yet.
void IC_SetIsolate(int32_t isolate);
// Fills the debug counters. Not simulated yet: all 0.
void IC_GetDebugCounters(IcDebugCounters& counters);
// The throttle position the seat with the controls sent last (0..16383).
int32_t IC_GetPeerThrottle();
// One step of the shared-state exchange.
void IC_ExchangeSharedState();
// Queues a command for the linked seat (refused while the link is not exchanging).
void IC_QueueCommand(int32_t number, int32_t mouseIndex);
// Takes a host key event for the linked simulator (the key-event hook, for the crew's events
// only). Not simulated yet: counts it.
void IC_FilterKeyEvent(int32_t eventId, uint32_t value, void* userData);
// The control words the seat with the controls sends: the 36-byte position block, the three
// axis inputs, the throttle word and the elevator-trim word (the hydraulics' install). Not
// simulated yet: nothing is sent.
void IC_SetControlSources(const uint8_t* positionBlock, int32_t spare, const int16_t* elevator, const int16_t* aileron,
                          const int16_t* rudder, const double* throttle, const double* elevatorTrim);
// Copies the received shared state into `destination` (kSharedStateBytes); 1 when delivered.
int32_t IC_GetSharedState(uint8_t* destination);
