// Station loads in the aircraft configuration file (see stationload.h).
//
// Reading goes through the program's INI accessor, as every other setting does. Writing does
// not: the profile service rewrites a whole line as key=value and returns at most 254
// characters of a value, so a long station line would come back cut short and the blanks of
// a hand-edited file would be lost. saveStationLoad therefore edits the file text itself: the
// profile services find where the station's whole value lies (with the same section and key
// rules as every read), the characters of the weight field are replaced and the file is saved
// through a temporary file and a rename.
#include "config/model/stationload.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "config/model/conversion.h"
#include "config/model/inifile.h"
#include "config/model/loadsheet.h"
#include "platform/os/paths.h"
#include "platform/os/profile.h"

namespace quenloft {

namespace {

constexpr int16_t kErrorStationMissing = kErrorPathMissing;   // 6
constexpr int16_t kErrorStationNotWritten = kErrorStationWrite;   // 7
constexpr size_t kMaxAircraftFileBytes = 4u << 20;  // an aircraft configuration is a few kB

std::string StationKey(int station) {
  return std::string(kStationKeyPrefix) + std::to_string(station);
}

// The first field of a value: the text before its first comma.
std::string_view FirstField(std::string_view value) {
  return value.substr(0, value.find(','));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Station lines
// ---------------------------------------------------------------------------------------------

// Blanks inside the field are dropped first; then the longest leading number is read.
float ParseStationWeight(std::string_view value) {
  std::string field;
  for (char c : FirstField(value)) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') field += c;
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
  std::optional<os::ProfileValueSpan> span = os::ProfileFindValue(text, kWeightSection, key);
  if (!span || span->end == span->begin) return false;
  std::string_view value = std::string_view(text).substr(span->begin, span->end - span->begin);
  std::string replaced = ReplaceStationWeight(value, weightLb);
  text.replace(span->begin, span->end - span->begin, replaced);
  return true;
}

// ---------------------------------------------------------------------------------------------
// cLoad: reading and writing the stations, and the sheet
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
  mAircraftPath = InstallationFile(mVars.gAircraftPath[mVars.gPlanetype]);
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

// The sheet of the active type, from the control of its body length.
void cLoad::generateLoadSheet(int16_t& error) {
  LoadControl* load = control(mVars.gPlanetype);
  if (load == nullptr) return;
  WriteLoadSheet(mVars, *load, mPlanner, error);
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
  if (mAircraftPath.empty() || os::ReadWholeFile(mAircraftPath, text, kMaxAircraftFileBytes) != os::ReadStatus::Ok ||
      !ReplaceStationWeightInText(text, StationKey(station), weightLb)) {
    error = kErrorStationMissing;
    return;
  }
  if (!os::WriteFileAtomically(mAircraftPath, text)) error = kErrorStationNotWritten;
}

}  // namespace quenloft
