// The connection of the panel link: not simulated yet. The link never comes up.
#include "core/ic_link.h"

int32_t IC_State = 0;

// Not simulated yet.
void IC_Poll(int32_t) {}
// Not simulated yet: the link is down unless a test says otherwise.
int32_t IC_GetState() { return IC_State; }
