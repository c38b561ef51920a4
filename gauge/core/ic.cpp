// The panel interconnection: not simulated yet. The link never comes up.
#include "core/ic.h"

#include <algorithm>

int32_t IC_NoControls = 0;
int32_t IC_SharedStateUsed = 0;
int32_t IC_LinkUp = 0;
int32_t IC_SkipFrames = 0;
int32_t IC_TrainingMode = 0;
int32_t IC_FilteredKeyCount = 0;
int32_t IC_LastFilteredKey = 0;

// Not simulated yet: the event is only counted.
void IC_FilterKeyEvent(int32_t eventId, uint32_t, void*) {
  ++IC_FilteredKeyCount;
  IC_LastFilteredKey = eventId;
}
// Not simulated yet: nothing is sent.
void IC_SetControlSources(const uint8_t*, int32_t, const int16_t*, const int16_t*, const int16_t*, const double*,
                          const double*) {}
// Not simulated yet: nothing is received, so the throttle is closed.
int32_t IC_GetPeerThrottle() { return 0; }
// Not simulated yet.
void IC_ExchangeSharedState() {}
// Not simulated yet: the link is down, so every command is refused.
void IC_QueueCommand(int32_t, int32_t) {}
// Not simulated yet: nothing is ever received.
int32_t IC_GetSharedState(uint8_t*) { return 0; }
// Not simulated yet: an empty frame.
void IC_BuildFrame(uint8_t* frame) { std::fill_n(frame, kLinkFrameBytes, uint8_t{0}); }
// Not simulated yet.
void IC_ReceiveFrame(const uint8_t*) {}
// Not simulated yet.
void IC_FeedReceivedItems() {}
// Not simulated yet.
void IC_RequestControls() {}
// Not simulated yet.
void IC_SetIsolate(int32_t) {}
// Not simulated yet: nothing is counted.
void IC_GetDebugCounters(IcDebugCounters& counters) { counters = {}; }
