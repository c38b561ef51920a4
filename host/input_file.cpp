// Reading the host's input files.
#include "host/input_file.h"

#include "platform/os/paths.h"

namespace simhost {

// Leaves the size limit and the kind-of-file checks to os::ReadWholeFile and only words its status
// for the caller; `error` is not touched when the read succeeds.
bool ReadInputFile(const std::filesystem::path& file, const char* what, size_t maxBytes, std::string& text,
                   std::string& error) {
  os::ReadStatus status = os::ReadWholeFile(file, text, maxBytes);
  if (status == os::ReadStatus::Ok) return true;
  error = std::string(what) + " " + file.string() +
          (status == os::ReadStatus::Missing ? std::string(" not found") : std::string(": ") + os::ReadStatusText(status));
  return false;
}

}  // namespace simhost
