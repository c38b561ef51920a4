// The INI accessor and the program folder (see inifile.h).
#include "config/model/inifile.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

#include "platform/os/paths.h"
#include "platform/os/profile.h"

namespace quenloft {

// ---------------------------------------------------------------------------------------------
// Program folder
// ---------------------------------------------------------------------------------------------

// The program's files resolve under the folder the same way the host folder's files do, so
// the one checked resolver of platform/os serves both.
void SetProgramFolder(const std::filesystem::path& folder) { os::SetHostRoot(folder); }

const std::filesystem::path& ProgramFolder() { return os::HostRoot(); }

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A stored name without the one backslash that joins it to the folder.
std::string_view WithoutJoiningSeparator(std::string_view storedName) {
  if (!storedName.empty() && IsSeparator(storedName.front())) storedName.remove_prefix(1);
  return storedName;
}

}  // namespace

std::filesystem::path ProgramFile(std::string_view storedName) {
  return os::HostPath(WithoutJoiningSeparator(storedName));
}

std::filesystem::path InstallationFile(std::string_view storedName) {
  std::string_view name = WithoutJoiningSeparator(storedName);
  if (name.empty() || IsSeparator(name.front())) return {};
  if (name.size() >= 2 && name[1] == ':') return {};
  std::filesystem::path result = ProgramFolder();
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = std::min(name.find_first_of("\\/", start), name.size());
    std::string_view part = name.substr(start, end - start);
    if (!part.empty()) result /= std::string(part);
    start = end + 1;
  }
  result = result.lexically_normal();
  std::filesystem::path file = result.filename();
  if (file.empty() || file == "." || file == "..") return {};
  return result;
}

// ---------------------------------------------------------------------------------------------
// Text encoding
// ---------------------------------------------------------------------------------------------

namespace {

// Converts between the files' 8-bit code page and the program's UTF-8 with the C library's
// converter; a byte or character that has no counterpart becomes '?'.
std::string Recode(const char* from, const char* to, std::string_view text) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string result;
  std::string input(text);
  char* in = input.data();
  size_t inLeft = input.size();
  char buffer[256];
  while (inLeft > 0) {
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
    result.append(buffer, static_cast<size_t>(out - buffer));
    if (done != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // An unconvertible or broken sequence: skip one byte (and the rest of a UTF-8 sequence).
    result += '?';
    do {
      ++in;
      --inLeft;
    } while (inLeft > 0 && std::string_view(from) == "UTF-8" && (*in & 0xC0) == 0x80);
  }
  iconv_close(converter);
  return result;
}

constexpr const char* kFileCodePage = "WINDOWS-1252";
constexpr const char* kProgramEncoding = "UTF-8";

}  // namespace

// ---------------------------------------------------------------------------------------------
// cInifile
// ---------------------------------------------------------------------------------------------

std::string cInifile::Value() {
  std::string value = os::ProfileGetString(mPath, mSection, mKey, mDefault);
  mLastReturnCode = value.empty() ? 0 : 1;
  return Recode(kFileCodePage, kProgramEncoding, value);
}

void cInifile::setValue(std::string_view value) {
  std::string clean;
  clean.reserve(value.size());
  for (char c : value) {
    if (c != '\0') clean += c;
  }
  std::string stored = Recode(kProgramEncoding, kFileCodePage, clean);
  mLastReturnCode = os::ProfileWriteString(mPath, mSection, mKey, stored) ? 1 : 0;
}

}  // namespace quenloft
