// The CDU maintenance pages 1/4 to 4/4 (pages 20, 33, 37, 38), chained by NEXT PAGE: saved panel
// states, flight plans saved and loaded as company routes and host flight plans, the clock's
// resync, trim and deflection readouts, the crew options, the log's trace switch, calibration,
// sound, voice set, IRS align time, control sources, units and the brake option.
//
// Owns no shared words: every setting belongs to its owner (the SET_ words and the restore flag
// to the saved state, which writes their ".val" files through SET_WriteFile; the calibration
// references to the calibration module; the crew options to CALL; the clock's offsets to the
// clock), changed at once when the pilot presses the key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cdu/cdu_engine.h"

// Page templates, run by the page initialisation (CDU_InitPages).
void CDU_InitMaintPages();

int32_t CDU_EnterMaintPage();
int32_t CDU_MaintPageLsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_EnterMaint2Page();
int32_t CDU_Maint2PageLsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_EnterMaint3Page();
int32_t CDU_Maint3PageLsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_EnterMaint4Page();
int32_t CDU_Maint4PageLsk(int32_t key, uint32_t mouseFlags);

// True for a name the pilot types for a file: 1 to `maxLength` letters, digits, '+' and '-'.
bool CDU_IsTypedFileStem(std::u16string_view text, size_t maxLength);
