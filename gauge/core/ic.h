// The panel interconnection between two linked simulators.
#pragma once

#include <cstdint>

// Link states: 106 and above means connected and exchanging.
inline constexpr int32_t IC_STATE_EXCHANGING = 106;

// 1 while this seat does not have the controls.
extern int32_t IC_NoControls;

// One step of the link on the host tick.
void IC_Poll(int32_t tick);
// The link state.
int32_t IC_GetState();
// One step of the shared-state exchange.
void IC_ExchangeSharedState();
