// Host folder, input parts and checks of the fuzz targets (see fuzz_support.h).
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/os/paths.h"

#ifndef SKARN_SOURCE_DIR
#error "SKARN_SOURCE_DIR names the source tree the targets copy sample files from"
#endif

namespace fuzz {

namespace {

// Empty until HostFolder has made the folder. HostFolder and RemoveRoot both test for that, so it
// is set only once mkdtemp has succeeded.
std::filesystem::path gRoot;

// Runs as an exit handler, where an escaping exception would terminate the process, hence the
// error_code overload. std::abort runs no exit handlers, so a run ended by Check leaves its folder
// on disk.
void RemoveRoot() {
  std::error_code ignored;
  if (!gRoot.empty()) std::filesystem::remove_all(gRoot, ignored);
}

}  // namespace

std::string_view Text(const uint8_t* data, size_t size) {
  // A view, not a copy: it is valid only as long as `data` is, and it may hold zero bytes.
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

std::vector<std::string_view> Split(std::string_view input, size_t count) {
  std::vector<std::string_view> parts;
  // Cuts at most count - 1 times: "a<RS>b<RS>c" with a count of 2 gives "a" and "b<RS>c". A count
  // of 0 or 1 gives the whole input, and an empty input gives one empty part.
  while (parts.size() + 1 < count) {
    size_t separator = input.find(kFileSeparator);
    if (separator == std::string_view::npos) break;
    parts.push_back(input.substr(0, separator));
    input.remove_prefix(separator + 1);
  }
  parts.push_back(input);
  return parts;
}

const std::filesystem::path& HostFolder() {
  if (!gRoot.empty()) return gRoot;
  // mkdtemp overwrites the six X's in place, so the pattern must be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "skarn-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("fuzz: no temporary host folder");
    std::abort();
  }
  gRoot = pattern;
  std::atexit(RemoveRoot);
  std::filesystem::create_directories(gRoot / "Meridane" / "Varkel");
  std::filesystem::create_directories(gRoot / "Meridane" / "NavData");
  os::SetHostRoot(gRoot);
  return gRoot;
}

void WriteHostFile(const std::string& relative, std::string_view bytes) {
  std::filesystem::path path = HostFolder() / relative;
  std::filesystem::create_directories(path.parent_path());
  // Truncating keeps the tail of a longer file from an earlier input out of this one.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void RemoveHostFile(const std::string& relative) {
  std::error_code ignored;
  std::filesystem::remove_all(HostFolder() / relative, ignored);
}

std::string ReadHostFile(const std::string& relative) {
  std::ifstream in(HostFolder() / relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void CopySourceFolder(const std::string& sourceRelative, const std::string& hostRelative) {
  std::filesystem::copy(std::filesystem::path(SKARN_SOURCE_DIR) / sourceRelative, HostFolder() / hostRelative,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

void Check(bool condition, const char* promise) {
  if (condition) return;
  std::fprintf(stderr, "fuzz: broken promise: %s\n", promise);
  std::abort();
}

}  // namespace fuzz
