// The call log: what was drawn, where and how, for tests to read.
//
// Off by default. When a test switches it on, every drawing operation of every Graphics adds a
// record: the operation's name ("FillRectangle", "DrawString", ...), the bounding box of what
// it drew in device pixels (the shape's outline without the pen's width; the layout rectangle
// of a string; the whole clip for Clear), its colour (the pen's or brush's, a hatch's
// foreground), and for strings the font family, the em size and the text in UTF-8.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/types.h"

namespace gfx {

struct CallRecord {
  std::string op;
  RectF device;
  Argb argb = 0;
  std::string family;
  double size = 0.0;
  std::string text;
};

void EnableCallLog(bool on);
bool CallLogEnabled();
const std::vector<CallRecord>& CallLog();
void ClearCallLog();

// Adds one record (the layer's own use).
void AppendCallRecord(CallRecord record);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
// Appends `text` to `out` as UTF-8, as ToUtf8 gives it.
void AppendUtf8(std::string& out, std::u16string_view text);

}  // namespace gfx
