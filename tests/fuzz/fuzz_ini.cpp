// The configuration program's INI accessor over a settings file of any content. Every value it
// reads is the profile service's value for that section and key (the first section and key of
// the name win, at most 254 bytes), converted to valid UTF-8; a value written reads back as
// written, and every other value of the file reads as before.
#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "config/model/inifile.h"
#include "fuzz_support.h"
#include "platform/os/profile.h"

namespace {

constexpr const char* kFile = "fuzz.ini";
constexpr std::string_view kWritten = "Fuzz valüe 12,5 €";  // every character has a Windows-1252 byte
constexpr size_t kValuesChecked = 32;  // each read parses the whole file again

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return lower;
}

bool ValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;

// The values of the file by section and key (without case), first of each, up to `limit` of
// them in file order.
Values AllValues(const std::filesystem::path& path, size_t limit) {
  Values values;
  for (const std::string& section : os::ProfileSectionNames(path)) {
    for (const auto& [key, value] : os::ProfileSection(path, section)) {
      values.emplace(std::make_pair(Lower(section), Lower(key)), value);
      if (values.size() >= limit) return values;
    }
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteHostFile(kFile, fuzz::Text(data, size));
  std::filesystem::path path = quenloft::ProgramFile(std::string("\\") + kFile);
  quenloft::cInifile ini;
  ini.setPath(path);

  // The values a section lists are the values a read finds.
  std::string firstSection, firstKey;
  size_t checked = 0;
  for (const std::string& section : os::ProfileSectionNames(path)) {
    for (const auto& [key, value] : os::ProfileSection(path, section)) {
      if (firstSection.empty()) firstSection = section, firstKey = key;
      if (++checked > kValuesChecked) break;
      std::string read = os::ProfileGetString(path, section, key, "");
      fuzz::Check(read.size() <= os::kProfileValueMax, "a value read is at most 254 bytes");
      fuzz::Check(read == value.substr(0, os::kProfileValueMax), "a read finds the value its section lists");
      ini.setSection(section);
      ini.setKey(key);
      std::string converted = ini.Value();
      fuzz::Check(ini.Success() == !read.empty(), "a read succeeds exactly when the value is there");
      fuzz::Check(ValidUtf8(converted), "a value read is valid UTF-8");
    }
  }

  // One value written: the first key of the first section, or a new one.
  std::string section = !firstSection.empty() ? firstSection : "Fuzz";
  std::string key = !firstKey.empty() ? firstKey : "Key";
  // The first values before, all of them after: a key added in an early section moves later
  // values past the first ones.
  Values before = AllValues(path, kValuesChecked);
  ini.setSection(section);
  ini.setKey(key);
  ini.setValue(kWritten);
  if (!ini.Success()) return 0;  // a name the service cannot write (a bracket, a line break)
  fuzz::Check(ini.Value() == kWritten, "a value written reads back as written");
  Values after = AllValues(path, std::numeric_limits<size_t>::max());
  for (const auto& [name, value] : before) {
    if (name == std::make_pair(Lower(section), Lower(key))) continue;
    auto found = after.find(name);
    fuzz::Check(found != after.end() && found->second == value, "a write leaves every other value as it was");
  }
  return 0;
}
