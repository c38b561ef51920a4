// Saved panel state and settings files: not simulated yet.
#include "core/state.h"

int32_t CAL_FilesFound = 2;

// Not simulated yet: nothing is read.
int STATE_Load(const char16_t*, bool) { return 0; }
// Not simulated yet: nothing is written.
int STATE_Save(const char16_t*) { return 0; }
