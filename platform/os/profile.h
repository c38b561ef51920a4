// INI profile services, with the rules of the Windows profile functions that the settings
// files were written for: section and key names compared without case, blanks around names and
// values trimmed, one pair of surrounding quotes dropped from a value, lines starting with ';'
// are comments, the first matching section and the first matching key win, at most 254
// characters of a value are read, and an empty value counts as missing.
//
// A write changes the one value (or adds the key, or the section and the key) and leaves every
// other byte of the file as it was, line endings included; it goes through a temporary file
// and a rename.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace os {

inline constexpr size_t kProfileValueMax = 254;

// The value of [section] key, or `fallback` when the file, section or key is missing or the
// value is empty.
std::string ProfileGetString(const std::filesystem::path& file, std::string_view section,
                             std::string_view key, std::string_view fallback);

// The value read as a whole number the way the Windows service does (leading digits, optional
// sign); `fallback` when missing.
int ProfileGetInt(const std::filesystem::path& file, std::string_view section,
                  std::string_view key, int fallback);

// Sets [section] key = value. Returns false when the file could not be written.
bool ProfileWriteString(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view value);

// Section names in file order (first occurrence of each).
std::vector<std::string> ProfileSectionNames(const std::filesystem::path& file);

// The key/value pairs of the first matching section in file order (first of each key), values
// trimmed and unquoted as above; empty values are kept as empty strings.
std::vector<std::pair<std::string, std::string>> ProfileSection(const std::filesystem::path& file,
                                                                std::string_view section);

// Where a value lies in INI text: bytes [begin, end) of the text.
struct ProfileValueSpan {
  size_t begin = 0;
  size_t end = 0;
};

// Finds [section] key in the INI text `text` by the rules above and gives the place of its whole
// value (no length limit), trimmed and unquoted as ProfileGetString reads it, so that a caller
// can edit the value in place and keep every other byte. Nothing when the section or the key is
// missing; an empty value gives an empty span.
std::optional<ProfileValueSpan> ProfileFindValue(std::string_view text, std::string_view section,
                                                 std::string_view key);

}  // namespace os
