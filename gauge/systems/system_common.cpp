/*
 * Helpers shared by the aircraft-system modules.
 *
 * Every system module publishes switches and lights for the host's XML gauges, raises alerts
 * and lists texts with the alert service, and keeps a block of the saved panel state. The
 * conventions behind each are the same everywhere, so they live here once:
 *
 *   - switches: toggles change on any click; multi-position switches step up on a right click
 *     and down on any other click, within their range; guarded switches move their guard on a
 *     right click and the switch on a left click only while the guard is open;
 *   - alerts, status texts and memos are raised and cleared on transitions only: the module
 *     keeps each alert's active word (or each text's listed flag) and the alert service is
 *     called only when the wanted state differs;
 *   - named variables are registered from one table of names in a fixed order;
 *   - a saved block is one field list run by both the writer and the reader; a loaded value
 *     that becomes an index or a count is range-checked (STATE_CheckedField), and a bad one
 *     leaves the field as it was; a word recomputed after every load is written as held and
 *     its loaded value dropped.
 */
#include "systems/system_common.h"

#include <cmath>
#include <string>

#include "core/fs.h"
#include "core/state.h"

// ---------------------------------------------------------------------------------------------
// Switches
// ---------------------------------------------------------------------------------------------

void SYS_Toggle(int32_t& flag) { flag = flag != 0 ? 0 : 1; }

bool SYS_StepWithin(int32_t& position, int32_t step, int32_t lowest, int32_t highest) {
  int64_t next = static_cast<int64_t>(position) + step;
  if (next < lowest || next > highest) return false;
  position = static_cast<int32_t>(next);
  return true;
}

bool SYS_MultiPositionClick(int32_t& position, int32_t lowest, int32_t highest, uint32_t mouseFlags) {
  int32_t step = (mouseFlags & MOUSE_RIGHTSINGLE) != 0 ? 1 : -1;
  return SYS_StepWithin(position, step, lowest, highest);
}

GuardedClick SYS_GuardedSwitchClick(int32_t& guardOpen, int32_t& switchFlag, uint32_t mouseFlags) {
  if ((mouseFlags & MOUSE_RIGHTSINGLE) != 0) {
    SYS_Toggle(guardOpen);
    return SYS_GUARDED_GUARD;
  }
  if ((mouseFlags & MOUSE_LEFTSINGLE) != 0 && guardOpen != 0) {
    SYS_Toggle(switchFlag);
    return SYS_GUARDED_SWITCH;
  }
  return SYS_GUARDED_NOTHING;
}

// ---------------------------------------------------------------------------------------------
// Alerts and texts
// ---------------------------------------------------------------------------------------------

void SYS_SetAlert(AlertRecord& alert, bool wanted) {
  bool active = *alert.activeWord != 0;
  if (wanted && !active) FWS_RaiseAlert(&alert);
  if (!wanted && active) FWS_ClearAlert(&alert);
}

void SYS_SetMemo(const char16_t* memo, int32_t& listed, bool wanted) {
  if (wanted == (listed != 0)) return;
  if (wanted) {
    FWS_AddMemo(memo);
  } else {
    FWS_RemoveMemo(memo);
  }
  listed = wanted ? 1 : 0;
}

void SYS_SetStatusText(const char16_t* text, int32_t& listed, bool wanted) {
  if (wanted == (listed != 0)) return;
  if (wanted) {
    FWS_AddStatusText(text);
  } else {
    FWS_RemoveStatusText(text);
  }
  listed = wanted ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Named variables
// ---------------------------------------------------------------------------------------------

void SYS_RegisterNamedVars(std::span<const char* const> names, std::span<int32_t> ids) {
  for (size_t i = 0; i < names.size() && i < ids.size(); ++i) ids[i] = FS_RegisterNamedVar(names[i]);
}

void SYS_PublishFlag(int32_t id, bool on) { FS_PublishNamedVar(id, on ? 1.0 : 0.0); }

double SYS_DigitWindowValue(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= '0') return u - '0';
  return u == '-' ? kDigitWindowDash : kDigitWindowBlank;
}

// ---------------------------------------------------------------------------------------------
// Host tokens
// ---------------------------------------------------------------------------------------------

double SYS_Token(int32_t tokenId) {
  HostVarRecord* record = FS_HostVar(tokenId);
  if (record == nullptr) return 0.0;
  FS_RefreshVar(record);
  return std::isfinite(record->value) ? record->value : 0.0;
}

double SYS_HostToken(int32_t tokenId) {
  HostVarRecord* record = FS_HostVar(tokenId);
  if (record == nullptr) return 0.0;
  FS_LookupVar(record);
  return std::isfinite(record->value) ? record->value : 0.0;
}

// ---------------------------------------------------------------------------------------------
// Saved block fields
// ---------------------------------------------------------------------------------------------

void SYS_RecomputedField(PanelStateFile& file, int32_t value) { STATE_Field(file, value); }

void SYS_RecomputedBytes(PanelStateFile& file, std::span<const char> bytes) {
  std::string copy(bytes.begin(), bytes.end());
  STATE_Bytes(file, copy.data(), copy.size());
}

void SYS_AlertWordField(PanelStateFile& file, AlertRecord& alert, const char* module, const char* field) {
  STATE_CheckedField(file, *alert.activeWord, 0, 1, module, field);
  if (file.reading) FWS_NoteRestoredAlert(&alert);
}
