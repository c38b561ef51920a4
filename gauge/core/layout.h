// The layout of the module's files: which module writes which block of a saved panel state,
// the refresh that follows a load, and whose words the calibration files hold. It names every
// module, so it belongs to the dispatch layer; the MASTER gauge hands it to the saved state
// (STATE_SetLayout) when the library is loaded.
//
// Owns LAYOUT_SavedState, a constant: nobody writes it.
#pragma once

#include "core/state.h"

extern const StateLayout LAYOUT_SavedState;
