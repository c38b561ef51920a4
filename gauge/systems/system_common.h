// Helpers every aircraft-system module shares: overhead-panel switches, alerts and texts raised
// on transitions only, named-variable tables and recomputed fields of a saved block (the
// checked fields are the saved state's, STATE_CheckedField).
//
// Owns no shared word: the helpers change the words their caller hands them, and reach the
// alert service and the host interface for the rest.
//
// A system module copies the shape of the electrical module (systems/elec.cpp): its named
// variables in one table of names in registration order, its saved block in one field list
// that both the writer and the reader run, its alerts through SYS_SetAlert, its switches
// through the click helpers below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "systems/fws.h"

struct PanelStateFile;

// ---------------------------------------------------------------------------------------------
// Overhead-panel switches
// ---------------------------------------------------------------------------------------------

// A toggle: changes on any click.
void SYS_Toggle(int32_t& flag);

// Moves `position` by `step` when the result stays within lowest..highest; true when it moved.
bool SYS_StepWithin(int32_t& position, int32_t step, int32_t lowest, int32_t highest);

// A multi-position switch: a right click steps it up, any other click down, within its range.
// True when it moved.
bool SYS_MultiPositionClick(int32_t& position, int32_t lowest, int32_t highest, uint32_t mouseFlags);

// What a click on a guarded switch moved.
enum GuardedClick : int32_t {
  SYS_GUARDED_NOTHING = 0,
  SYS_GUARDED_GUARD = 1,   // a right click opened or closed the guard
  SYS_GUARDED_SWITCH = 2,  // a left click with the guard open moved the switch
};

// A guarded switch: a right click toggles the guard (1 open), a left click toggles the switch
// only while the guard is open.
GuardedClick SYS_GuardedSwitchClick(int32_t& guardOpen, int32_t& switchFlag, uint32_t mouseFlags);

// ---------------------------------------------------------------------------------------------
// Alerts, status texts and memos, on transitions only
// ---------------------------------------------------------------------------------------------

// Raises the alert when it is wanted and its active word is 0, clears it when it is not wanted
// and the word is 1; otherwise nothing. The record must have an active word.
void SYS_SetAlert(AlertRecord& alert, bool wanted);

// Adds or removes a memo (status text) when `wanted` differs from the module's `listed` flag,
// which follows.
void SYS_SetMemo(const char16_t* memo, int32_t& listed, bool wanted);
void SYS_SetStatusText(const char16_t* text, int32_t& listed, bool wanted);

// ---------------------------------------------------------------------------------------------
// Named variables
// ---------------------------------------------------------------------------------------------

// A table of named-variable ids before registration: every id -1 (FS_SetNamedVar ignores it).
template <size_t N>
constexpr std::array<int32_t, N> SYS_UnregisteredIds() {
  std::array<int32_t, N> ids{};
  ids.fill(-1);
  return ids;
}

// Registers `names` in their order and keeps each id at the same index of `ids`.
void SYS_RegisterNamedVars(std::span<const char* const> names, std::span<int32_t> ids);

// Publishes a 0/1 condition.
void SYS_PublishFlag(int32_t id, bool on);

// The value a digit window shows for one character of its text: a character from '0' up as its
// distance from '0' ('0' to '9' give 0 to 9, letters more), '-' as 255, any other character
// (a blank, a point, the end of the text) as 254 (blank).
inline constexpr double kDigitWindowDash = 255.0;
inline constexpr double kDigitWindowBlank = 254.0;
double SYS_DigitWindowValue(char c);

// ---------------------------------------------------------------------------------------------
// Host tokens
// ---------------------------------------------------------------------------------------------

// A token's value after the host's refresh (SYS_Token; on a linked seat without the controls
// a shared token comes from the peer) or the host's own look-up (SYS_HostToken); 0 when the
// token has no record or its value is not finite.
double SYS_Token(int32_t tokenId);
double SYS_HostToken(int32_t tokenId);

// ---------------------------------------------------------------------------------------------
// Saved block fields
// ---------------------------------------------------------------------------------------------

// A word the module recomputes after every load (a derived or reserved word): written as held,
// its loaded value is read past and dropped.
void SYS_RecomputedField(PanelStateFile& file, int32_t value);

// A text or byte field the module rebuilds after every load: written as held, its loaded bytes
// read past and dropped.
void SYS_RecomputedBytes(PanelStateFile& file, std::span<const char> bytes);

// An alert's active word kept in a block: checked 0..1; when read, the record is handed to the
// alert service, which lists it again (or takes it out) after the load to agree with the word.
void SYS_AlertWordField(PanelStateFile& file, AlertRecord& alert, const char* module, const char* field);
