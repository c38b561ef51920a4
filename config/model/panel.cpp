// Panel options and key assignments (see panel.h).
//
// The option boxes and the key table are the option page's state; the window mirrors them on
// its check boxes, its key list and its key box. The short body's cargo tight flag is taken
// with applySavedCargoTight, so that taking the saved flag after the station loads keeps the
// hold weights read from the aircraft configuration file (a start followed by Save never
// rescales the stored cargo).
#include "config/model/panel.h"

#include <cstdio>

#include "config/model/conversion.h"
#include "config/model/program.h"

namespace quenloft {

namespace {

constexpr std::string_view kKeySection = "Keyassigns";
constexpr std::string_view kKeymapSection = "Keymap";
constexpr int kKeyCodeMask = 0xFF;
constexpr int kModifierShiftBits = 8;    // the modifier bits sit above the key number
constexpr int kModifierMask = kModifierShift | kModifierCtrl | kModifierAlt;

bool IsModifierKey(int keyCode) {
  return keyCode == kKeyShift || keyCode == kKeyControl || keyCode == kKeyAlt ||
         keyCode == kKeyLeftWindows;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// cPanel
// ---------------------------------------------------------------------------------------------

// A plane type outside 0..3 keeps the section held and only reloads.
void cPanel::initAll(int16_t planeType, int16_t& error) {
  if (planeType >= 0 && planeType < kPlaneTypes) mSection = PlaneTypeSection(planeType);
  loadSetup(error);
}

void cPanel::loadSetup(int16_t& error) {
  for (int number = 0; number < kPanelOptionCount; ++number) {
    mCheck[number] = getCheckboxValue(number, error);
  }
  mShortBody.applySavedCargoTight(getCheckboxValue(kCargoTightOption, error) != 0);
}

void cPanel::saveSetup(int16_t& error) {
  for (int number = 0; number < kPanelOptionCount; ++number) {
    saveCheckboxValue(number, mCheck[number] != 0, error);
  }
  saveCheckboxValue(kCargoTightOption, mShortBody.CargoCheckTight(), error);
}

int cPanel::checkbox(int index) const {
  return index >= 0 && index < kPanelOptionCount ? mCheck[index] : 0;
}

void cPanel::setCheckbox(int index, bool checked) {
  if (index >= 0 && index < kPanelOptionCount) mCheck[index] = checked ? 1 : 0;
}

// Only "0" is clear; a missing key reads as checked and reports 4.
int cPanel::getCheckboxValue(int number, int16_t& error) {
  mIni.setPath(ProgramFile(kSetupFile));
  mIni.setSection(mSection);
  mIni.setKey("Checkbox" + std::to_string(number));
  std::string value = mIni.Value();
  if (!mIni.Success()) error = kErrorOptionRead;
  return value == "0" ? 0 : 1;
}

void cPanel::saveCheckboxValue(int number, bool checked, int16_t& error) {
  mIni.setPath(ProgramFile(kSetupFile));
  mIni.setSection(mSection);
  mIni.setKey("Checkbox" + std::to_string(number));
  mIni.setValue(checked ? "1" : "0");
  if (!mIni.Success()) error = kErrorOptionWrite;
}

// ---------------------------------------------------------------------------------------------
// cKey
// ---------------------------------------------------------------------------------------------

// A missing function name is an empty entry and is not reported: its read gets an error code
// of its own, so it neither raises nor clears the caller's code.
void cKey::initAll(int16_t& error) {
  for (int index = 0; index < kKeyFunctionCount; ++index) {
    int16_t nameError = 0;
    mNames[index] = getKeyFunctionName(index, nameError);
    mTable[index].code = getKeyAssign(index, error);
  }
}

std::string cKey::viewKey(int index, int16_t& error) {
  if (index < 0 || index >= kKeyFunctionCount) return {};
  return getKeyText(index, error);
}

std::optional<std::string> cKey::assignKey(int index, int keyCode, int modifiers,
                                           int16_t& error) {
  if (index < 0 || index >= kKeyFunctionCount) return std::nullopt;
  if (keyCode < 0 || keyCode > kKeyCodeMask || IsModifierKey(keyCode)) return std::nullopt;
  modifiers &= kModifierMask;
  std::string text;
  int code = 0;
  if ((keyCode == kKeyDelete || keyCode == kKeyBackspace) && modifiers == 0) {
    code = 0;
  } else {
    text = ModifierPrefix(modifiers) + getKeyName(keyCode, error);
    code = keyCode + (modifiers << kModifierShiftBits);
  }
  mTable[index].code = static_cast<int16_t>(code);
  mTable[index].changed = true;
  return text;
}

// A failed write still marks the entry saved; the others are written all the same.
void cKey::saveAll(int16_t& error) {
  for (int index = 0; index < kKeyFunctionCount; ++index) {
    if (!mTable[index].changed) continue;
    saveKeyAssign(index, mTable[index], error);
    mTable[index].changed = false;
  }
}

const std::string& cKey::functionName(int index) const {
  static const std::string kNone;
  return index >= 0 && index < kKeyFunctionCount ? mNames[index] : kNone;
}

const KeyAssignEntry& cKey::entry(int index) const {
  static const KeyAssignEntry kNone;
  return index >= 0 && index < kKeyFunctionCount ? mTable[index] : kNone;
}

std::string cKey::getKeyText(int index, int16_t& error) {
  int code = entry(index).code;
  if (code <= 0) return {};
  return ModifierPrefix(code >> kModifierShiftBits) + getKeyName(code & kKeyCodeMask, error);
}

std::string cKey::ModifierPrefix(int modifiers) {
  std::string prefix;
  if (modifiers & kModifierShift) prefix += "[SHIFT] + ";
  if (modifiers & kModifierCtrl) prefix += "[CTRL] + ";
  if (modifiers & kModifierAlt) prefix += "[ALT] + ";
  return prefix;
}

std::string cKey::getKeyName(int keyCode, int16_t& error) {
  if (keyCode == 0) return {};
  char key[8];
  std::snprintf(key, sizeof key, "0x%X", static_cast<unsigned>(keyCode & kKeyCodeMask));
  mIni.setPath(ProgramFile(kTextFile));
  mIni.setSection(kKeymapSection);
  mIni.setKey(key);
  std::string name = mIni.Value();
  if (!mIni.Success()) error = kErrorKeyName;
  return name;
}

std::string cKey::getKeyFunctionName(int index, int16_t& error) {
  mIni.setPath(ProgramFile(kSetupFile));
  mIni.setSection(kKeySection);
  mIni.setKey("Keyname" + std::to_string(index));
  std::string name = mIni.Value();
  if (!mIni.Success()) error = kErrorTextMissing;
  return name;
}

// A value that is not a number counts as missing: no key, error 2.
int16_t cKey::getKeyAssign(int index, int16_t& error) {
  mIni.setPath(ProgramFile(kSetupFile));
  mIni.setSection(kKeySection);
  mIni.setKey("Keyassign" + std::to_string(index));
  std::string value = mIni.Value();
  std::optional<double> number = mIni.Success() ? ParseDecimal(value) : std::nullopt;
  if (!number) {
    error = kErrorTextMissing;
    return 0;
  }
  return RoundHalfEvenInt16(*number);
}

void cKey::saveKeyAssign(int index, const KeyAssignEntry& entry, int16_t& error) {
  mIni.setPath(ProgramFile(kSetupFile));
  mIni.setSection(kKeySection);
  mIni.setKey("Keyassign" + std::to_string(index));
  mIni.setValue(std::to_string(entry.code));
  if (!mIni.Success()) error = kErrorTextWrite;
}

}  // namespace quenloft
