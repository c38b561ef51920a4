// Station loads in the aircraft configuration file (see stationload.h).
//
// Reading goes through the program's INI accessor, as every other setting does. Writing does
// not: the profile service rewrites a whole line as key=value and returns at most 254
// characters of a value, so a long station line would come back cut short and the blanks of
// a hand-edited file would be lost. saveStationLoad therefore edits the file text itself: it
// finds the station's line with the profile rules (section and key names without case, the
// first section and key of a name win, ';' starts a comment line), replaces the characters of
// the weight field and saves the file through a temporary file and a rename.
#include "config/model/stationload.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "config/model/conversion.h"
#include "config/model/inifile.h"
#include "platform/os/paths.h"

namespace quenloft {

namespace {

constexpr int16_t kErrorStationMissing = kErrorPathMissing;   // 6
constexpr int16_t kErrorStationNotWritten = kErrorStationWrite;   // 7

std::string StationKey(int station) {
  return std::string(kStationKeyPrefix) + std::to_string(station);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Where a key's value lies in the file text: [begin, end) of the value with the blanks around
// it (and one pair of surrounding quotes) left out.
struct ValueSpan {
  size_t begin = 0;
  size_t end = 0;
};

// Finds the first `key` of the first [WEIGHT_AND_BALANCE] section.
std::optional<ValueSpan> FindStationValue(std::string_view text, std::string_view key) {
  bool inSection = false;
  bool sectionSeen = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t newline = text.find('\n', pos);
    size_t lineEnd = newline == std::string_view::npos ? text.size() : newline;
    std::string_view line = text.substr(pos, lineEnd - pos);
    size_t lineBegin = pos;
    pos = newline == std::string_view::npos ? text.size() : newline + 1;

    std::string_view content = Trim(line);
    if (content.empty() || content.front() == ';') continue;
    if (content.front() == '[') {
      if (sectionSeen) return std::nullopt;   // only the first section of the name counts
      size_t close = content.find(']');
      std::string_view name = Trim(content.substr(1, close == std::string_view::npos
                                                         ? std::string_view::npos : close - 1));
      inSection = SameName(name, kWeightSection);
      sectionSeen = inSection;
      continue;
    }
    size_t equals = line.find('=');
    if (!inSection || equals == std::string_view::npos) continue;
    if (!SameName(Trim(line.substr(0, equals)), key)) continue;

    size_t begin = lineBegin + equals + 1;
    size_t end = lineBegin + line.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    if (end - begin >= 2 && (text[begin] == '"' || text[begin] == '\'') &&
        text[end - 1] == text[begin]) {
      ++begin;
      --end;
    }
    return ValueSpan{begin, end};
  }
  return std::nullopt;
}

// The first field of a value: the text before its first comma.
std::string_view FirstField(std::string_view value) {
  return value.substr(0, value.find(','));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Station lines
// ---------------------------------------------------------------------------------------------

// Commas of the field become points first; then the longest leading number is read.
float ParseStationWeight(std::string_view value) {
  std::string field;
  for (char c : FirstField(value)) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    field += c == ',' ? '.' : c;
  }
  size_t end = 0;
  if (end < field.size() && (field[end] == '+' || field[end] == '-')) ++end;
  size_t digitsBegin = end;
  while (end < field.size() && std::isdigit(static_cast<unsigned char>(field[end]))) ++end;
  if (end < field.size() && field[end] == '.') {
    ++end;
    while (end < field.size() && std::isdigit(static_cast<unsigned char>(field[end]))) ++end;
  }
  if (end == digitsBegin || (end == digitsBegin + 1 && field[digitsBegin] == '.')) return 0.0f;
  // An exponent counts only when digits follow it.
  if (end < field.size() && (field[end] == 'e' || field[end] == 'E')) {
    size_t exponent = end + 1;
    if (exponent < field.size() && (field[exponent] == '+' || field[exponent] == '-')) ++exponent;
    size_t exponentDigits = exponent;
    while (exponent < field.size() && std::isdigit(static_cast<unsigned char>(field[exponent]))) {
      ++exponent;
    }
    if (exponent > exponentDigits) end = exponent;
  }
  size_t begin = field[0] == '+' ? 1 : 0;
  double number = 0.0;
  auto [ptr, result] = std::from_chars(field.data() + begin, field.data() + end, number);
  if (result == std::errc::result_out_of_range) return 0.0f;
  return static_cast<float>(number);
}

std::string FormatStationWeight(float weightLb) {
  return std::to_string(RoundHalfEvenInt16(weightLb));
}

// The first occurrence of the old first field is the field itself: it starts the value.
std::string ReplaceStationWeight(std::string_view value, float weightLb) {
  std::string result(value);
  std::string_view oldField = FirstField(value);
  if (oldField.empty()) return result;
  result.replace(0, oldField.size(), FormatStationWeight(weightLb));
  return result;
}

bool ReplaceStationWeightInText(std::string& text, std::string_view key, float weightLb) {
  std::optional<ValueSpan> span = FindStationValue(text, key);
  if (!span || span->end == span->begin) return false;
  std::string_view value = std::string_view(text).substr(span->begin, span->end - span->begin);
  std::string replaced = ReplaceStationWeight(value, weightLb);
  text.replace(span->begin, span->end - span->begin, replaced);
  return true;
}

std::optional<std::string> StationValueInText(std::string_view text, std::string_view key) {
  std::optional<ValueSpan> span = FindStationValue(text, key);
  if (!span || span->end == span->begin) return std::nullopt;
  return std::string(text.substr(span->begin, span->end - span->begin));
}

// ---------------------------------------------------------------------------------------------
// cLoad: reading and writing the stations
// ---------------------------------------------------------------------------------------------

float cLoad::lb2kg(float pounds) { return CConversion::lb2kg(pounds); }

LoadControl* cLoad::control(int16_t planeType) {
  if (planeType < 0 || planeType >= kPlaneTypes) return nullptr;
  return IsLongBody(planeType) ? &mLongBody : &mShortBody;
}

// A failed station leaves its hold or zone empty; a negative weight counts as none, since
// the controls take no negative load.
void cLoad::initAll(int16_t& error) {
  LoadControl* load = control(mVars.gPlanetype);
  if (load == nullptr) return;
  mAircraftPath = ProgramFile(mVars.gAircraftPath[mVars.gPlanetype]);
  const LoadBody& body = load->body();
  int station = kFirstLoadStation;
  for (int hold = 0; hold < body.holds; ++hold, ++station) {
    load->setCargo(hold, std::max(readStationLoad(station, error), 0.0f));
  }
  for (int zone = 0; zone < body.zones; ++zone, ++station) {
    float weight = std::max(readStationLoad(station, error), 0.0f);
    load->setPaxReal(zone, weight / kPersonWeightLb);
  }
}

void cLoad::saveSetup(int16_t& error) {
  LoadControl* load = control(mVars.gPlanetype);
  if (load == nullptr) return;
  const LoadBody& body = load->body();
  int station = kFirstLoadStation;
  for (int hold = 0; hold < body.holds; ++hold, ++station) {
    saveStationLoad(station, load->Cargo(hold), error);
  }
  for (int zone = 0; zone < body.zones; ++zone, ++station) {
    saveStationLoad(station, static_cast<float>(load->Pax(zone) * kPersonWeightLb), error);
  }
}

float cLoad::readStationLoad(int station, int16_t& error) {
  mIni.setPath(mAircraftPath);
  mIni.setSection(kWeightSection);
  mIni.setKey(StationKey(station));
  std::string value = mIni.Value();
  if (!mIni.Success()) {
    error = kErrorStationMissing;
    return 0.0f;
  }
  return ParseStationWeight(value);
}

// Reads the file afresh for every station, so each write starts from what is on disk.
void cLoad::saveStationLoad(int station, float weightLb, int16_t& error) {
  std::string text;
  if (mAircraftPath.empty() || !os::ReadWholeFile(mAircraftPath, text) ||
      !ReplaceStationWeightInText(text, StationKey(station), weightLb)) {
    error = kErrorStationMissing;
    return;
  }
  if (!os::WriteFileAtomically(mAircraftPath, text)) error = kErrorStationNotWritten;
}

}  // namespace quenloft
