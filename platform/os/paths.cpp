// Host-folder paths and the two whole-file helpers every loader and saver uses.
#include "platform/os/paths.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace os {

namespace {
std::filesystem::path gHostRoot = ".";
}

void SetHostRoot(const std::filesystem::path& root) { gHostRoot = root; }

const std::filesystem::path& HostRoot() { return gHostRoot; }

std::filesystem::path HostPath(std::string_view hostPath) {
  if (hostPath.empty()) return {};
  if (hostPath.front() == '\\' || hostPath.front() == '/') return {};
  if (hostPath.size() >= 2 && hostPath[1] == ':') return {};

  std::filesystem::path result = gHostRoot;
  size_t start = 0;
  while (start <= hostPath.size()) {
    size_t end = hostPath.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = hostPath.size();
    std::string_view part = hostPath.substr(start, end - start);
    if (part == "..") return {};
    if (!part.empty() && part != ".") result /= std::string(part);
    start = end + 1;
  }
  return result;
}

bool IsSafeName(std::string_view name, size_t maxLength) {
  if (name.empty() || name.size() > maxLength) return false;
  if (name.front() == '.' || name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == ' ' || c == '-' || c == '_' || c == '.' || c == '(' || c == ')' || c == '+' ||
              c == ',';
    if (!ok) return false;
  }
  return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary = path;
  temporary += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
  // A folder opens as a stream that reads nothing, and a pipe could keep the host waiting:
  // only a plain file is read.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  bytes = std::move(buffer).str();
  return true;
}

}  // namespace os
