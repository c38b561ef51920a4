// INI profile services.
//
// The configuration program keeps its settings, its texts and its fuel tables in INI files and
// edits the host's aircraft configuration file, which is INI text as well. These routines read
// and write such files with the rules of the Windows profile services those files were made
// for:
//
//   ; a comment line                    <- ignored
//   [Vesk]                              <- section names compared without case
//   Path = \aircraft\vesk\aircraft.cfg  <- blanks around key and value trimmed
//   Title="Quenloft"                    <- one pair of surrounding quotes dropped
//   Checkbox3=                          <- an empty value counts as missing
//
// The first section of a name and the first key of a name inside it win; later repeats are
// never read or written. At most kProfileValueMax characters of a value are returned.
//
// A write edits the text of the file in place: it replaces the one value line (written as
// key=value, keeping that line's ending), or inserts a key line after the last key of the
// section, or appends the section and the key at the end. Every other byte stays as it was,
// and the result is saved through a temporary file and a rename. A section, key or value that
// holds a line break (or a key that holds '=', a section that holds ']') would add lines of
// its own to the file, so such a write is refused.
#include "platform/os/profile.h"

#include <algorithm>

#include "platform/os/paths.h"

namespace os {

// ---------------------------------------------------------------------------------------------
// Parsing
// ---------------------------------------------------------------------------------------------

namespace {

constexpr size_t kMaxProfileBytes = 4u << 20;  // settings and aircraft files are a few kB

enum class LineKind { kBlank, kComment, kSection, kKey, kOther };

// One line of the file: its place in the text, its kind and, for sections and keys, the
// trimmed name and value.
struct ProfileLine {
  size_t begin = 0;         // first byte of the line
  size_t contentEnd = 0;    // end of the line without its line ending
  size_t end = 0;           // first byte of the next line
  LineKind kind = LineKind::kBlank;
  std::string_view name;    // section or key name
  std::string_view value;   // key value, trimmed and unquoted
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Drops one pair of matching quotes around a value, as the Windows service does.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value.remove_prefix(1);
    value.remove_suffix(1);
  }
  return value;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Splits the file text into classified lines; the views point into `text`.
std::vector<ProfileLine> ParseProfile(std::string_view text) {
  std::vector<ProfileLine> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    ProfileLine line;
    line.begin = pos;
    size_t newline = text.find('\n', pos);
    line.end = newline == std::string_view::npos ? text.size() : newline + 1;
    line.contentEnd = newline == std::string_view::npos ? text.size() : newline;
    if (line.contentEnd > line.begin && text[line.contentEnd - 1] == '\r') --line.contentEnd;
    pos = line.end;

    std::string_view content = Trim(text.substr(line.begin, line.contentEnd - line.begin));
    if (content.empty()) {
      line.kind = LineKind::kBlank;
    } else if (content.front() == ';') {
      line.kind = LineKind::kComment;
    } else if (content.front() == '[') {
      size_t close = content.find(']');
      line.kind = LineKind::kSection;
      line.name = Trim(content.substr(1, close == std::string_view::npos ? std::string_view::npos
                                                                          : close - 1));
    } else if (size_t equals = content.find('='); equals != std::string_view::npos) {
      line.kind = LineKind::kKey;
      line.name = Trim(content.substr(0, equals));
      line.value = Unquote(Trim(content.substr(equals + 1)));
    } else {
      line.kind = LineKind::kOther;
    }
    lines.push_back(line);
  }
  return lines;
}

// The range [first, last) of line indices that belong to the first section named `section`
// (the header line excluded); first == npos when there is no such section.
struct SectionRange {
  size_t header = std::string_view::npos;
  size_t first = std::string_view::npos;
  size_t last = std::string_view::npos;
};

SectionRange FindSection(const std::vector<ProfileLine>& lines, std::string_view section) {
  SectionRange range;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != LineKind::kSection) continue;
    if (range.header != std::string_view::npos) {
      range.last = i;
      return range;
    }
    if (SameName(lines[i].name, section)) {
      range.header = i;
      range.first = i + 1;
    }
  }
  if (range.header != std::string_view::npos) range.last = lines.size();
  return range;
}

// Index of the first line of the range that holds `key`, or npos.
size_t FindKey(const std::vector<ProfileLine>& lines, const SectionRange& range,
               std::string_view key) {
  if (range.header == std::string_view::npos) return std::string_view::npos;
  for (size_t i = range.first; i < range.last; ++i) {
    if (lines[i].kind == LineKind::kKey && SameName(lines[i].name, key)) return i;
  }
  return std::string_view::npos;
}

std::string_view LimitValue(std::string_view value) {
  return value.substr(0, std::min(value.size(), kProfileValueMax));
}

// The line ending a new line gets: the file's first one, or CR LF for a new file.
std::string_view LineEnding(std::string_view text) {
  size_t newline = text.find('\n');
  if (newline == std::string_view::npos) return "\r\n";
  return newline > 0 && text[newline - 1] == '\r' ? "\r\n" : "\n";
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

std::string ProfileGetString(const std::filesystem::path& file, std::string_view section,
                             std::string_view key, std::string_view fallback) {
  std::string text;
  if (file.empty() || ReadWholeFile(file, text, kMaxProfileBytes) != ReadStatus::Ok) return std::string(fallback);
  std::vector<ProfileLine> lines = ParseProfile(text);
  size_t index = FindKey(lines, FindSection(lines, section), key);
  if (index == std::string_view::npos || lines[index].value.empty()) return std::string(fallback);
  return std::string(LimitValue(lines[index].value));
}

int ProfileGetInt(const std::filesystem::path& file, std::string_view section,
                  std::string_view key, int fallback) {
  std::string value = ProfileGetString(file, section, key, "");
  if (value.empty()) return fallback;
  // Leading digits with an optional sign; anything else reads as 0, as on Windows.
  size_t pos = 0;
  bool negative = false;
  if (value[pos] == '-' || value[pos] == '+') negative = value[pos++] == '-';
  long long number = 0;
  while (pos < value.size() && value[pos] >= '0' && value[pos] <= '9') {
    number = std::min(number * 10 + (value[pos++] - '0'), 0x80000000LL);  // saturated
  }
  if (negative) number = -number;
  number = std::clamp(number, -0x80000000LL, 0x7fffffffLL);
  return static_cast<int>(number);
}

std::vector<std::string> ProfileSectionNames(const std::filesystem::path& file) {
  std::vector<std::string> names;
  std::string text;
  if (file.empty() || ReadWholeFile(file, text, kMaxProfileBytes) != ReadStatus::Ok) return names;
  for (const ProfileLine& line : ParseProfile(text)) {
    if (line.kind != LineKind::kSection) continue;
    bool seen = false;
    for (const std::string& name : names) seen = seen || SameName(name, line.name);
    if (!seen) names.emplace_back(line.name);
  }
  return names;
}

std::vector<std::pair<std::string, std::string>> ProfileSection(const std::filesystem::path& file,
                                                                std::string_view section) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string text;
  if (file.empty() || ReadWholeFile(file, text, kMaxProfileBytes) != ReadStatus::Ok) return pairs;
  std::vector<ProfileLine> lines = ParseProfile(text);
  SectionRange range = FindSection(lines, section);
  if (range.header == std::string_view::npos) return pairs;
  for (size_t i = range.first; i < range.last; ++i) {
    if (lines[i].kind != LineKind::kKey) continue;
    bool seen = false;
    for (const auto& pair : pairs) seen = seen || SameName(pair.first, lines[i].name);
    if (!seen) pairs.emplace_back(std::string(lines[i].name), std::string(LimitValue(lines[i].value)));
  }
  return pairs;
}

// The value view points into `text`, so its place is its distance from the start.
std::optional<ProfileValueSpan> ProfileFindValue(std::string_view text, std::string_view section,
                                                 std::string_view key) {
  std::vector<ProfileLine> lines = ParseProfile(text);
  size_t index = FindKey(lines, FindSection(lines, section), key);
  if (index == std::string_view::npos) return std::nullopt;
  std::string_view value = lines[index].value;
  size_t begin = static_cast<size_t>(value.data() - text.data());
  return ProfileValueSpan{begin, begin + value.size()};
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

bool ProfileWriteString(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view value) {
  if (file.empty() || Trim(section).empty() || Trim(key).empty()) return false;
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos) {
    return false;
  }
  section = Trim(section);
  key = Trim(key);

  std::string text;
  std::error_code error;
  if (std::filesystem::exists(file, error)) {
    if (ReadWholeFile(file, text, kMaxProfileBytes) != ReadStatus::Ok) return false;
  } else if (error) {
    return false;
  }

  std::vector<ProfileLine> lines = ParseProfile(text);
  std::string_view ending = LineEnding(text);
  std::string keyLine = std::string(key) + "=" + std::string(value);
  SectionRange range = FindSection(lines, section);
  std::string result;

  if (range.header == std::string_view::npos) {
    // A new section at the end of the file.
    result = text;
    if (!result.empty() && result.back() != '\n') result += ending;
    result += "[" + std::string(section) + "]" + std::string(ending) + keyLine + std::string(ending);
  } else if (size_t index = FindKey(lines, range, key); index != std::string_view::npos) {
    // The one value line replaced, its line ending kept.
    const ProfileLine& line = lines[index];
    result = text.substr(0, line.begin) + keyLine + text.substr(line.contentEnd);
  } else {
    // A new key after the last key (or the header) of the section.
    size_t after = range.header;
    for (size_t i = range.first; i < range.last; ++i) {
      if (lines[i].kind == LineKind::kKey) after = i;
    }
    const ProfileLine& line = lines[after];
    result = text.substr(0, line.end);
    // The file's last line may end without a line feed (a lone carriage return ends no line).
    if (text[line.end - 1] != '\n') result += ending;
    result += keyLine + std::string(ending) + text.substr(line.end);
  }
  return WriteFileAtomically(file, result);
}

}  // namespace os
