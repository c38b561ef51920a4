// The panel interconnection: not simulated yet. The link never comes up.
#include "core/ic.h"

int32_t IC_NoControls = 0;
int32_t IC_SharedStateUsed = 0;
int32_t IC_LinkUp = 0;

// Not simulated yet.
void IC_Poll(int32_t) {}
// Not simulated yet: the link is down.
int32_t IC_GetState() { return 0; }
// Not simulated yet: nothing is received, so the throttle is closed.
int32_t IC_GetPeerThrottle() { return 0; }
// Not simulated yet.
void IC_ExchangeSharedState() {}
// Not simulated yet: the link is down, so every command is refused.
void IC_QueueCommand(int32_t, int32_t) {}
// Not simulated yet: nothing is ever received.
int32_t IC_GetSharedState(uint8_t*) { return 0; }
