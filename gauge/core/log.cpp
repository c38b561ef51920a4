/*
 * The log file.
 *
 * One plain-text trace file from module start to module stop, "Meridane\Varkel\VEK_Skarn.log"
 * under the host folder, replaced at every start. Every line carries the local time to the
 * millisecond and is flushed before the call returns, so the file is complete up to the last
 * call even when the host ends abruptly:
 *
 *   >>>
 *   [Thu Dec 17 00:56:10.042]:Start Logging...FS9
 *   [Thu Dec 17 00:56:10.042]:0.9.2
 *   [Thu Dec 17 00:56:10.120]:MASTER install...
 *   ...
 *   [Thu Dec 17 00:57:31.870]:...End Logging
 *   <<<
 *
 * There are no levels. Install, kill, failure and start/end lines are always written; the
 * pilot-action lines ("--> user input:") and state lines ("--> system state:") only while
 * LOG_Verbose is set. While the log is closed every call does nothing.
 */
#include "core/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/gfx/calllog.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"

int32_t LOG_Verbose = 1;

namespace {

constexpr const char* kLogPath = "Meridane\\Varkel\\VEK_Skarn.log";
constexpr size_t kLineBufferSize = 128;  // a LOG_Write line: 127 characters and the terminator
constexpr size_t kPrefixLength = 26;     // "[Www Mmm dd hh:mm:ss.mmm]:"

FILE* LOG_File = nullptr;

// "[Thu Dec 17 00:56:10.042]:" for the present moment.
void FormatPrefix(char out[kPrefixLength + 1]) {
  os::LocalTime now = os::GetLocalTime();
  char timeText[20];
  os::FormatTimeText(now, timeText);
  std::snprintf(out, kPrefixLength + 1, "[%.19s.%03hu]:", timeText,
                static_cast<unsigned short>(now.millisecond % 1000));
}

// A wide text as UTF-8 (an unpaired surrogate becomes U+FFFD).
void AppendUtf8(std::string& out, const char16_t* text) {
  if (text == nullptr) {
    out += "(null)";
    return;
  }
  out += gfx::ToUtf8(text);
}

// printf with one addition: "%S" takes a char16_t* wide text (the module's drawn texts).
// Every other conversion is handed to the C library with its own argument type.
std::string FormatLine(const char* format, va_list args) {
  std::string out;
  const char* p = format;
  while (*p != 0) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    const char* conversionStart = p++;
    if (*p == '%') {
      out += '%';
      ++p;
      continue;
    }
    int starArgs[2];
    int stars = 0;
    while (*p != 0 && std::strchr("-+ #0", *p) != nullptr) ++p;
    if (*p == '*') { starArgs[stars++] = va_arg(args, int); ++p; }
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      if (*p == '*') { starArgs[stars++] = va_arg(args, int); ++p; }
      while (*p >= '0' && *p <= '9') ++p;
    }
    char length[3] = {0, 0, 0};
    if (*p == 'h' || *p == 'l') {
      length[0] = *p++;
      if (*p == length[0]) length[1] = *p++;
    } else if (*p == 'z' || *p == 'j' || *p == 't' || *p == 'L') {
      length[0] = *p++;
    }
    char conversion = *p;
    if (conversion == 0) break;
    ++p;
    std::string shape(conversionStart, p);  // one conversion as written

    if (conversion == 'S' || (conversion == 's' && length[0] == 'l')) {
      AppendUtf8(out, va_arg(args, const char16_t*));
      continue;
    }
    // Each conversion is measured first, then written into a string of its size.
    auto print = [&](auto value) {
      auto format1 = [&](char* to, size_t size) {
        if (stars == 2) return std::snprintf(to, size, shape.c_str(), starArgs[0], starArgs[1], value);
        if (stars == 1) return std::snprintf(to, size, shape.c_str(), starArgs[0], value);
        return std::snprintf(to, size, shape.c_str(), value);
      };
      int needed = format1(nullptr, 0);
      if (needed <= 0) return;
      std::string field(static_cast<size_t>(needed) + 1, '\0');
      format1(field.data(), field.size());
      out.append(field.data(), static_cast<size_t>(needed));
    };
    switch (conversion) {
      case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'c':
        if (length[0] == 'l' && length[1] == 'l') print(va_arg(args, long long));
        else if (length[0] == 'l') print(va_arg(args, long));
        else if (length[0] == 'z') print(va_arg(args, size_t));
        else if (length[0] == 'j') print(va_arg(args, intmax_t));
        else if (length[0] == 't') print(va_arg(args, ptrdiff_t));
        else print(va_arg(args, int));
        break;
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        if (length[0] == 'L') print(va_arg(args, long double));
        else print(va_arg(args, double));
        break;
      case 's': {
        const char* text = va_arg(args, const char*);
        print(text != nullptr ? text : "(null)");
        break;
      }
      case 'p':
        print(va_arg(args, void*));
        break;
      default:
        out += shape;  // unknown conversion: shown as written, no argument taken
        continue;
    }
  }
  return out;
}

}  // namespace

bool LOG_Open() {
  if (LOG_File != nullptr) std::fclose(LOG_File);
  LOG_File = nullptr;
  std::filesystem::path path = os::HostPath(kLogPath);
  if (path.empty()) return false;
  LOG_File = os::OpenStream(path, "w");
  if (LOG_File == nullptr) return false;
  std::fputs(">>>\n", LOG_File);
  std::fflush(LOG_File);
  return true;
}

bool LOG_IsOpen() { return LOG_File != nullptr; }

int LOG_Write(const char* text) {
  if (LOG_File == nullptr) return 0;
  // The line is built in a buffer of 128 bytes: prefix, text and line end. A longer text is
  // cut at the buffer's end; the line end is always written.
  char line[kLineBufferSize];
  FormatPrefix(line);
  size_t used = kPrefixLength;
  size_t room = kLineBufferSize - 1 - used - 1;  // keep space for '\n' and the terminator
  size_t textLength = text != nullptr ? std::strlen(text) : 0;
  if (textLength > room) textLength = room;
  if (textLength > 0) std::memcpy(line + used, text, textLength);
  used += textLength;
  line[used++] = '\n';
  line[used] = 0;
  std::fputs(line, LOG_File);
  std::fflush(LOG_File);
  return 1;
}

void LOG_Printf(const char* format, ...) {
  if (LOG_File == nullptr || format == nullptr) return;
  va_list args;
  va_start(args, format);
  std::string text = FormatLine(format, args);
  va_end(args);
  char prefix[kPrefixLength + 1];
  FormatPrefix(prefix);
  std::fputs(prefix, LOG_File);
  std::fputs(text.c_str(), LOG_File);
  std::fputc('\n', LOG_File);
  std::fflush(LOG_File);
}

void LOG_Close() {
  if (LOG_File == nullptr) return;
  std::fputs("<<<\n\n\n", LOG_File);
  std::fclose(LOG_File);
  LOG_File = nullptr;
}
