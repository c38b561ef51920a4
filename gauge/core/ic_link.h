// The connection of the panel link: the socket, its state machine and the step that sends and
// receives one fixed-size frame at a time (what a frame holds is ic.h's).
//
// Owns IC_State, written only by this module (tests that need a linked seat without a peer set it
// directly until the connection is simulated).
#pragma once

#include <cstdint>

// Link states: 106 and above means connected and exchanging.
inline constexpr int32_t IC_STATE_EXCHANGING = 106;

// The link state IC_GetState reports. Not simulated yet: 0, the link is down.
extern int32_t IC_State;

// One step of the link on the host tick.
void IC_Poll(int32_t tick);
// The link state.
int32_t IC_GetState();
