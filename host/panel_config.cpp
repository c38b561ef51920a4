// The panel configuration reader.
#include "host/panel_config.h"

#include <cctype>
#include <charconv>

#include "platform/os/profile.h"

namespace simhost {

namespace {

std::string Trim(std::string_view text) {
  size_t start = 0;
  size_t end = text.size();
  while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(start, end - start));
}

bool ParseInt(const std::string& text, int& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParseGaugeLine(const std::string& line, PlacedGauge& gauge) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (fields.size() < 5) {
    size_t comma = line.find(',', start);
    if (comma == std::string::npos) break;
    fields.push_back(Trim(std::string_view(line).substr(start, comma - start)));
    start = comma + 1;
  }
  std::string rest = Trim(std::string_view(line).substr(std::min(start, line.size())));
  if (fields.size() == 4) {
    fields.push_back(rest);  // no parameter string
    rest.clear();
  }
  if (fields.size() != 5) return false;

  size_t bang = fields[0].find('!');
  if (bang == std::string::npos || bang == 0 || bang + 1 >= fields[0].size()) return false;
  gauge.module = fields[0].substr(0, bang);
  gauge.gaugeName = fields[0].substr(bang + 1);
  if (!ParseInt(fields[1], gauge.x) || !ParseInt(fields[2], gauge.y) || !ParseInt(fields[3], gauge.width) ||
      !ParseInt(fields[4], gauge.height)) {
    return false;
  }
  gauge.parameters = rest;
  return true;
}

bool ReadPanelConfiguration(const std::filesystem::path& file, std::vector<PanelWindow>& windows,
                            std::string& error) {
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(file, ignored)) {
    error = "panel configuration " + file.string() + " not found";
    return false;
  }
  for (const std::string& section : os::ProfileSectionNames(file)) {
    if (!StartsWithNoCase(section, "Window") || StartsWithNoCase(section, "Window Titles")) continue;
    PanelWindow window;
    window.title = section;
    bool hasIdent = false;
    for (const auto& [key, value] : os::ProfileSection(file, section)) {
      if (StartsWithNoCase(key, "ident") && key.size() == 5) {
        hasIdent = ParseInt(value, window.id);
      } else if (StartsWithNoCase(key, "title") && key.size() == 5) {
        window.title = value;
      } else if (StartsWithNoCase(key, "visible") && key.size() == 7) {
        window.visible = value == "1";
      } else if (StartsWithNoCase(key, "gauge")) {
        PlacedGauge gauge;
        if (!ParseGaugeLine(value, gauge)) {
          error = file.string() + ": [" + section + "] " + key + ": cannot read \"" + value + "\"";
          return false;
        }
        window.gauges.push_back(std::move(gauge));
      }
    }
    if (!hasIdent) {
      error = file.string() + ": [" + section + "] has no ident";
      return false;
    }
    windows.push_back(std::move(window));
  }
  if (windows.empty()) {
    error = "panel configuration " + file.string() + " places no window";
    return false;
  }
  return true;
}

}  // namespace simhost
