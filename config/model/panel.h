// Panel options and key assignments (cPanel, cKey).
//
// cPanel keeps the sixteen panel option boxes of the option page per plane type in setup.ini,
// together with the cargo tight flag of the short-body load control:
//
//   [Vesk]                 the active type's section ("Vesk", "Zarn", "Tolk", "Zarnex")
//   Checkbox0=1            "0" clear; anything else, a missing key included, checked
//   Checkbox16=0           the short body's cargo tight flag
//
// cKey keeps 256 key functions and the key each is assigned to. A key is the platform's
// virtual-key number plus 256 x the modifier bits (Shift 1, Ctrl 2, Alt 4); its name comes
// from section "Keymap" of Quenloft.ini by the key number in upper-case hexadecimal:
//
//   setup.ini: [Keyassigns]           Quenloft.ini: [Keymap]
//              Keyname0=Autopilot off               0x41=A
//              Keyassign0=1648                      0x70=F1     (1648: Ctrl+Alt+F1)
//
// Only entries assigned since the last save are written back. Error numbers: 4 an option
// missing, 5 an option not written, 2 an assignment missing, 3 one not written, 8 a key
// without a name. A missing function name is shown as an empty entry and not reported.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "config/model/inifile.h"
#include "config/model/loadcontrol.h"

namespace quenloft {

inline constexpr int kPanelOptionCount = 16;
inline constexpr int kCargoTightOption = 16;    // "Checkbox16"
inline constexpr int kKeyFunctionCount = 256;

// Modifier bits of a key assignment.
inline constexpr int kModifierShift = 1;
inline constexpr int kModifierCtrl = 2;
inline constexpr int kModifierAlt = 4;

// Virtual-key numbers with a meaning of their own when assigned.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyShift = 16;
inline constexpr int kKeyControl = 17;
inline constexpr int kKeyAlt = 18;
inline constexpr int kKeyDelete = 46;
inline constexpr int kKeyLeftWindows = 91;

// ---------------------------------------------------------------------------------------------
// cPanel
// ---------------------------------------------------------------------------------------------

class cPanel {
 public:
  explicit cPanel(LoadControl& shortBody) : mShortBody(shortBody) {}

  // Takes the section of the plane type (0..3) and loads the options from it.
  void initAll(int16_t planeType, int16_t& error);
  // Option boxes from the section; then the short body's saved cargo tight flag.
  void loadSetup(int16_t& error);
  void saveSetup(int16_t& error);

  // The option boxes (Check1): 0 clear, 1 checked.
  int checkbox(int index) const;
  void setCheckbox(int index, bool checked);

 private:
  int getCheckboxValue(int number, int16_t& error);
  void saveCheckboxValue(int number, bool checked, int16_t& error);

  LoadControl& mShortBody;
  std::string mSection;
  std::array<int, kPanelOptionCount> mCheck{};
  cInifile mIni;
};

// ---------------------------------------------------------------------------------------------
// cKey
// ---------------------------------------------------------------------------------------------

struct KeyAssignEntry {
  int16_t code = 0;       // key + 256 x modifier bits; 0 none
  bool changed = false;   // assigned since the last load or save
};

class cKey {
 public:
  // Fills the table and the function names from setup.ini.
  void initAll(int16_t& error);
  // The key text of a list position (empty for a position outside the table).
  std::string viewKey(int index, int16_t& error);
  // Assigns a key released in the key box to the function at `index`. Returns the new text
  // of the key box, or nothing when the key changes nothing (a modifier alone, no function
  // selected, a key number outside 0..255).
  std::optional<std::string> assignKey(int index, int keyCode, int modifiers, int16_t& error);
  void saveAll(int16_t& error);

  const std::string& functionName(int index) const;
  const KeyAssignEntry& entry(int index) const;
  std::string getKeyText(int index, int16_t& error);
  // "[SHIFT] + ", "[CTRL] + ", "[ALT] + " for the modifier bits, in that order.
  static std::string ModifierPrefix(int modifiers);

 private:
  std::string getKeyName(int keyCode, int16_t& error);
  std::string getKeyFunctionName(int index, int16_t& error);
  int16_t getKeyAssign(int index, int16_t& error);
  void saveKeyAssign(int index, const KeyAssignEntry& entry, int16_t& error);

  std::array<KeyAssignEntry, kKeyFunctionCount> mTable{};
  std::array<std::string, kKeyFunctionCount> mNames;
  cInifile mIni;
};

}  // namespace quenloft
