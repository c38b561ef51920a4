// The panel configuration reader.
#include "host/panel_config.h"

#include <cctype>
#include <charconv>
#include <map>
#include <optional>

#include "host/input_file.h"

namespace simhost {

namespace {

// The result points into the caller's text, so it lives no longer than that text. It also drops
// the carriage return that a CRLF file leaves at the end of each line.
std::string_view Trim(std::string_view text) {
  size_t start = 0;
  size_t end = text.size();
  while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(start, end - start);
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The whole text must be the number: "12px" stops at the p and fails, as do an empty text, a
// leading plus sign and a value too large for an int. A minus sign is accepted, so callers check
// the range themselves.
bool ParseInt(std::string_view text, int& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// "gauge" followed by one or more digits.
bool IsGaugeKey(const std::string& lowerKey) {
  // The length test refuses a bare "gauge", which the digit search would accept because it finds
  // nothing after the word.
  if (lowerKey.size() <= 5 || lowerKey.compare(0, 5, "gauge") != 0) return false;
  return lowerKey.find_first_not_of("0123456789", 5) == std::string::npos;
}

// A window section: "Window" followed by one or more digits.
bool IsWindowSection(const std::string& lowerName) {
  if (lowerName.size() <= 6 || lowerName.compare(0, 6, "window") != 0) return false;
  return lowerName.find_first_not_of("0123456789", 6) == std::string::npos;
}

// The window being read and where its keys were first seen.
struct OpenSection {
  std::string name;  // "[Window00]"
  PanelWindow window;
  int line = 0;
  bool hasIdent = false;
  // Lower-case key to the line it was first seen on. It starts empty with each section, so two
  // windows may both have a gauge00.
  std::map<std::string, int> keyLines;
};

}  // namespace

// `gauge` is written only once every check has passed, so a refused line leaves it as it was.
// `reason` may be null.
bool ParseGaugeLine(const std::string& line, PlacedGauge& gauge, std::string* reason) {
  auto fail = [&](std::string why) {
    if (reason != nullptr) *reason = std::move(why);
    return false;
  };
  std::vector<std::string_view> fields;
  size_t start = 0;
  // Stops after five commas so that the parameter string keeps its own: "M!G, 1, 2, 30, 40, a,b"
  // gives five fields and the rest "a,b".
  while (fields.size() < 5) {
    size_t comma = line.find(',', start);
    if (comma == std::string::npos) break;
    fields.push_back(Trim(std::string_view(line).substr(start, comma - start)));
    start = comma + 1;
  }
  std::string_view rest = Trim(std::string_view(line).substr(std::min(start, line.size())));
  // Without parameters no comma follows the height, so "M!G,1,2,30,40" yields four fields and
  // leaves "40" in the rest.
  if (fields.size() == 4) {
    fields.push_back(rest);  // no parameter string
    rest = {};
  }
  if (fields.size() != 5) return fail("expected module!gauge, x, y, width, height[, parameters]");

  size_t bang = fields[0].find('!');
  if (bang == std::string::npos || bang == 0 || bang + 1 >= fields[0].size()) {
    return fail("expected module!gauge, x, y, width, height[, parameters]");
  }
  int x = 0, y = 0, width = 0, height = 0;
  if (!ParseInt(fields[1], x) || !ParseInt(fields[2], y) || !ParseInt(fields[3], width) ||
      !ParseInt(fields[4], height)) {
    return fail("position and size must be whole numbers");
  }
  // Position is compared with the limit less the size, because adding two large numbers that
  // ParseInt accepts could overflow.
  if (x < 0 || y < 0 || width < 1 || height < 1 || x > kPanelPixelsMax - width || y > kPanelPixelsMax - height) {
    return fail("the gauge does not lie within the panel's " + std::to_string(kPanelPixelsMax) + " x " +
                std::to_string(kPanelPixelsMax) + " pixels");
  }
  if (rest.size() >= kGaugeParametersMax) {
    return fail("the parameter string is longer than " + std::to_string(kGaugeParametersMax - 1) + " characters");
  }
  // The key and line number are not known here; ParsePanelText fills them in.
  gauge.module = std::string(fields[0].substr(0, bang));
  gauge.gaugeName = std::string(fields[0].substr(bang + 1));
  gauge.x = x;
  gauge.y = y;
  gauge.width = width;
  gauge.height = height;
  gauge.parameters = std::string(rest);
  return true;
}

// Reads the text in one pass, holding at most one window section open and appending it to
// `windows` when it closes. Pass an empty vector: the final check for no window looks at the whole
// of it, and after a failure it may already hold the earlier windows.
bool ParsePanelText(std::string_view text, const std::string& source, std::vector<PanelWindow>& windows,
                    std::string& error) {
  // Other sections are recorded too, so a repeated one is refused even though its lines are
  // skipped.
  std::map<std::string, int> sectionLines;  // every section seen, by lower-case name
  std::map<int32_t, std::pair<std::string, int>> identSections;  // ident -> section, line
  std::optional<OpenSection> open;
  int number = 0;
  auto where = [&](int line) { return source + ":" + std::to_string(line) + ": "; };

  // Ends the window section being read: it must have an ident no other window has.
  auto close = [&]() {
    if (!open) return true;
    if (!open->hasIdent) {
      // Reported at the section's header line, since no single later line is at fault.
      error = where(open->line) + open->name + " has no ident";
      return false;
    }
    windows.push_back(std::move(open->window));
    open.reset();
    return true;
  };

  size_t position = 0;
  while (position < text.size()) {
    size_t end = text.find('\n', position);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(position, end - position));
    position = end + 1;
    ++number;
    // Blank and comment lines are skipped only after being counted, so messages give the line
    // number an editor shows.
    if (line.empty() || line[0] == ';') continue;

    if (line.front() == '[') {
      if (line.back() != ']') {
        error = where(number) + "cannot read the section line \"" + std::string(line) + "\"";
        return false;
      }
      // A new header is what ends the previous window, so a missing ident there is reported before
      // anything about the new section.
      if (!close()) return false;
      // A lone "[" was refused above because its last character is not "]", so the line has at
      // least two characters and the subtraction cannot wrap.
      std::string name(Trim(line.substr(1, line.size() - 2)));
      std::string lower = Lower(name);
      // emplace keeps an existing entry, so on a repeat `seen` still gives the first line. Case
      // does not matter, but digits are compared as text: [Window0] and [Window00] are different
      // sections.
      auto [seen, added] = sectionLines.emplace(lower, number);
      if (!added) {
        error = where(number) + "section [" + name + "] appears twice (first at line " +
                std::to_string(seen->second) + ")";
        return false;
      }
      if (IsWindowSection(lower)) {
        open.emplace();
        open->line = number;
        open->name = "[" + name + "]";
        // The section name serves as the title unless a title key replaces it.
        open->window.title = name;
      }
      continue;
    }
    if (!open) continue;  // another section's business

    // Split at the first equals sign, so a value may contain others.
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      error = where(number) + "cannot read \"" + std::string(line) + "\" (expected key=value)";
      return false;
    }
    std::string key(Trim(line.substr(0, equals)));
    std::string value(Trim(line.substr(equals + 1)));
    std::string lowerKey = Lower(key);
    std::string name = open->name + " " + key;
    // Done before the key's meaning is looked at, so a repeated key is refused even when it is one
    // that no branch below handles.
    auto [seen, added] = open->keyLines.emplace(lowerKey, number);
    if (!added) {
      error = where(number) + name + " appears twice in its window section (first at line " +
              std::to_string(seen->second) + ")";
      return false;
    }
    if (lowerKey == "ident") {
      int ident = 0;
      if (!ParseInt(value, ident) || ident < 0) {
        error = where(number) + name + " \"" + value + "\" is not a window number";
        return false;
      }
      // Idents are compared as numbers across all windows, so "1" and "01" clash.
      auto [other, fresh] = identSections.emplace(ident, std::make_pair(open->name, number));
      if (!fresh) {
        error = where(number) + name + " " + value + " is already the ident of " + other->second.first +
                " (line " + std::to_string(other->second.second) + ")";
        return false;
      }
      open->window.id = ident;
      open->hasIdent = true;
    } else if (lowerKey == "title") {
      open->window.title = value;
    } else if (lowerKey == "visible") {
      if (value != "0" && value != "1") {
        error = where(number) + name + " must be 0 or 1, not \"" + value + "\"";
        return false;
      }
      open->window.visible = value == "1";
    } else if (IsGaugeKey(lowerKey)) {
      PlacedGauge gauge;
      std::string reason;
      if (!ParseGaugeLine(value, gauge, &reason)) {
        error = where(number) + name + ": cannot read \"" + value + "\": " + reason;
        return false;
      }
      gauge.key = key;
      gauge.line = number;
      // Gauges keep the order of their lines, not of the numbers in their keys.
      open->window.gauges.push_back(std::move(gauge));
    }
  }
  // No header follows the last section, so it is closed here; without this the last window would
  // be lost.
  if (!close()) return false;
  if (windows.empty()) {
    error = "panel configuration " + source + " places no window";
    return false;
  }
  return true;
}

bool ReadPanelConfiguration(const std::filesystem::path& file, std::vector<PanelWindow>& windows,
                            std::string& error) {
  // The text is parsed only if it could be read, so `error` comes from the step that failed.
  std::string text;
  return ReadInputFile(file, "panel configuration", kPanelFileBytesMax, text, error) &&
         ParsePanelText(text, file.string(), windows, error);
}

}  // namespace simhost
