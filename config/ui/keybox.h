// The key box of the option page and the key numbers it reports.
//
// Key assignments are stored as the platform's virtual-key numbers (letters and digits
// their upper-case character, F1 0x70, Delete 46, ...) plus 256 x the modifier bits
// (Shift 1, Ctrl 2, Alt 4). VirtualKey turns the toolkit's key into that number, or 0 for a
// key that has none.
#pragma once

#include <QLineEdit>
#include <functional>

class QKeyEvent;

namespace quenloft::ui {

int VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers);
int ModifierBits(Qt::KeyboardModifiers modifiers);

// A read-only box that reports every key released in it.
class KeyBox : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void(int keyCode, int modifierBits)> keyUp;

 protected:
  void keyReleaseEvent(QKeyEvent* event) override;
};

}  // namespace quenloft::ui
