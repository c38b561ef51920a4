// The call log tests switch on to see what was drawn (see calllog.h), and the UTF-16 to UTF-8
// conversion the log and the text layout share.
#include "platform/gfx/calllog.h"

#include <utility>

namespace gfx {

namespace {
bool gCallLogOn = false;
std::vector<CallRecord> gCallLog;
constexpr char32_t kReplacementChar = 0xFFFD;
}  // namespace

void EnableCallLog(bool on) { gCallLogOn = on; }

bool CallLogEnabled() { return gCallLogOn; }

const std::vector<CallRecord>& CallLog() { return gCallLog; }

void ClearCallLog() { gCallLog.clear(); }

void AppendCallRecord(CallRecord record) {
  if (gCallLogOn) gCallLog.push_back(std::move(record));
}

// Appends one code point as UTF-8.
static void PutUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  AppendUtf8(out, text);
  return out;
}

void AppendUtf8(std::string& out, std::u16string_view text) {
  out.reserve(out.size() + text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    bool high = c >= 0xD800 && c <= 0xDBFF;
    bool low = c >= 0xDC00 && c <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (high || low) {
      c = kReplacementChar;
    }
    PutUtf8(out, c);
  }
}

}  // namespace gfx
