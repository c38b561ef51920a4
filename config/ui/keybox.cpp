// The key box and the key numbers (see keybox.h).
#include "config/ui/keybox.h"

#include <QKeyEvent>

#include "config/model/panel.h"

namespace quenloft::ui {

namespace {

// The tables are searched from the front for a toolkit key. Several keys may share one number, as
// Return and Enter do with 0x0D, so the way back from number to key is not unique.
struct KeyPair {
  int qtKey;
  int virtualKey;
};

// Keys whose number is not their character.
constexpr KeyPair kNamedKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},       {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},     {Qt::Key_Shift, 0x10},     {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12},       {Qt::Key_Pause, 0x13},     {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, 0x1B},    {Qt::Key_Space, 0x20},     {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},  {Qt::Key_End, 0x23},       {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},      {Qt::Key_Up, 0x26},        {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},      {Qt::Key_Print, 0x2C},     {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},    {Qt::Key_Meta, 0x5B},      {Qt::Key_Super_L, 0x5B},
    {Qt::Key_NumLock, 0x90},   {Qt::Key_ScrollLock, 0x91}, {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Equal, 0xBB},     {Qt::Key_Comma, 0xBC},     {Qt::Key_Minus, 0xBD},
    {Qt::Key_Period, 0xBE},    {Qt::Key_Slash, 0xBF},     {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_Backslash, 0xDC}, {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
};

// Keys of the number pad.
constexpr KeyPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B}, {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},   {Qt::Key_Slash, 0x6F},
};

// Pad digit 5 becomes 0x60 + 5 = 0x65, while the 5 of the main block stays 0x35.
constexpr int kKeypadDigitBase = 0x60;
constexpr int kFunctionKeyBase = 0x70;
// Covers F1 to F24, numbers 0x70 to 0x87.
constexpr int kFunctionKeys = 24;

}  // namespace

// The number pad is tried first because the toolkit uses the same key values for both places:
// minus is 0x6D on the pad and 0xBD elsewhere.
int VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  if (keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return kKeypadDigitBase + (qtKey - Qt::Key_0);
  // A pad key missing from this table falls through to the general tests, so the pad's Enter still
  // gets 0x0D.
  if (keypad) {
    for (const KeyPair& pair : kKeypadKeys) {
      if (pair.qtKey == qtKey) return pair.virtualKey;
    }
  }
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) {
    return qtKey;   // the same numbers as the characters
  }
  if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys) {
    return kFunctionKeyBase + (qtKey - Qt::Key_F1);
  }
  for (const KeyPair& pair : kNamedKeys) {
    if (pair.qtKey == qtKey) return pair.virtualKey;
  }
  // Zero is the "no number" answer, on which keyReleaseEvent stays silent.
  return 0;
}

// The bits add up, so Ctrl with Alt gives 2 + 4 = 6; other modifiers, such as the pad flag, are
// dropped.
int ModifierBits(Qt::KeyboardModifiers modifiers) {
  int bits = 0;
  if (modifiers.testFlag(Qt::ShiftModifier)) bits |= kModifierShift;
  if (modifiers.testFlag(Qt::ControlModifier)) bits |= kModifierCtrl;
  if (modifiers.testFlag(Qt::AltModifier)) bits |= kModifierAlt;
  return bits;
}

void KeyBox::keyReleaseEvent(QKeyEvent* event) {
  int code = VirtualKey(event->key(), event->modifiers());
  // Calling an unset std::function throws, hence the second test.
  if (code != 0 && keyUp) keyUp(code, ModifierBits(event->modifiers()));
  // Accepted even without a number, so the release does not travel on to the parent.
  event->accept();
}

}  // namespace quenloft::ui
