// The user's folders, the host's string resources and folder listings.
#include "platform/os/folders.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/os/paths.h"

namespace os {

namespace {
std::string gDocumentsFolder;
std::map<uint32_t, std::string> gHostStrings;

// Names taken from a folder before they are sorted and cut: a folder of more files than this is
// listed from its first ones, so that a crowded folder never takes unbounded memory.
constexpr size_t kListingScanLimit = 65536;

char Fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
}  // namespace

void SetDocumentsFolder(std::string_view hostPath) { gDocumentsFolder = hostPath; }

const std::string& DocumentsFolder() { return gDocumentsFolder; }

void SetHostString(uint32_t id, std::optional<std::string> text) {
  if (text) {
    gHostStrings[id] = std::move(*text);
  } else {
    gHostStrings.erase(id);
  }
}

std::optional<std::string> HostString(uint32_t id) {
  auto found = gHostStrings.find(id);
  if (found == gHostStrings.end()) return std::nullopt;
  return found->second;
}

void ClearHostStrings() { gHostStrings.clear(); }

// Iterative matching with one backtrack point for the last '*': linear in practice, never
// recursive on hostile patterns.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0;
  size_t n = 0;
  size_t star = std::string_view::npos;
  size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> ListFolder(std::string_view hostFolder, std::string_view pattern, size_t maxNames) {
  std::vector<std::string> names;
  std::filesystem::path folder = HostPath(hostFolder);
  if (folder.empty() || maxNames == 0) return names;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) return names;
  size_t scanned = 0;
  for (; it != std::filesystem::directory_iterator() && scanned < kListingScanLimit; it.increment(error), ++scanned) {
    if (error) break;
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;
    std::string name = it->path().filename().string();
    if (WildcardMatch(pattern, name)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  if (names.size() > maxNames) names.resize(maxNames);
  return names;
}

}  // namespace os
