// The INI accessor and the program folder (see inifile.h).
#include "config/model/inifile.h"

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

// Stored names begin with one backslash that joins them to the folder.
std::filesystem::path ProgramFile(std::string_view storedName) {
  if (!storedName.empty() && (storedName.front() == '\\' || storedName.front() == '/')) {
    storedName.remove_prefix(1);
  }
  return os::HostPath(storedName);
}

// ---------------------------------------------------------------------------------------------
// cInifile
// ---------------------------------------------------------------------------------------------

std::string cInifile::Value() {
  std::string value = os::ProfileGetString(mPath, mSection, mKey, mDefault);
  mLastReturnCode = value.empty() ? 0 : 1;
  return value;
}

void cInifile::setValue(std::string_view value) {
  std::string clean;
  clean.reserve(value.size());
  for (char c : value) {
    if (c != '\0') clean += c;
  }
  mLastReturnCode = os::ProfileWriteString(mPath, mSection, mKey, clean) ? 1 : 0;
}

}  // namespace quenloft
