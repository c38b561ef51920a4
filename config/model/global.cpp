// Program-wide settings of the configuration program (see global.h).
#include "config/model/global.h"

#include <iterator>
#include <system_error>

namespace quenloft {

namespace {

// Reads and writes the program's settings through one shared INI accessor, mIni, and turns error
// numbers into messages. Nearly every getter goes through read and every save through write; both
// set path, section and key anew, and the outcome is then taken from mIni.Success(), which speaks
// only for the latest access. Failures are put into the caller's error argument, which is never
// cleared here, so a caller starts from 0 and sees the last failure of a series. errorMessage
// falls back step by step until it has some words.
constexpr const char* kTextFileMissingMessage = "Quenloft.ini File not found.";

// The words of each error number when the text file has none for it (or is not there): an
// error is never shown without saying what went wrong.
constexpr const char* kBuiltInErrorTexts[] = {
    "An error occurred.",
    "The load sheet could not be read or written.",
    "A text or setting of Quenloft.ini is missing or not one the program knows.",
    "Quenloft.ini could not be written.",
    "A setting is missing in setup.ini.",
    "setup.ini could not be written.",
    "A path or a station load is missing.",
    "The aircraft configuration could not be written.",
    "A key has no name.",
    "The fuel plan shows a warning: the load sheet was written without its fuel figures.",
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Accessor helpers
// ---------------------------------------------------------------------------------------------

std::string cGlobal::read(std::string_view file, std::string_view section, std::string_view key) {
  // All three are set on each access because the same mIni serves both setup.ini and the text
  // file; a caller must test Success() before the next read or write replaces the result.
  mIni.setPath(ProgramFile(file));
  mIni.setSection(section);
  mIni.setKey(key);
  return mIni.Value();
}

bool cGlobal::write(std::string_view file, std::string_view section, std::string_view key,
                    std::string_view value) {
  mIni.setPath(ProgramFile(file));
  mIni.setSection(section);
  mIni.setKey(key);
  mIni.setValue(value);
  return mIni.Success();
}

std::string cGlobal::text(std::string_view language, std::string_view prefix, int number,
                          int16_t& error) {
  // The key is prefix plus number, so "Tip" and 12 read "Tip12" in the section named after the
  // language.
  std::string value = read(kTextFile, language, std::string(prefix) + std::to_string(number));
  if (!mIni.Success()) error = kErrorTextMissing;
  return value;
}

// ---------------------------------------------------------------------------------------------
// setup.ini
// ---------------------------------------------------------------------------------------------

std::string cGlobal::getAircraftPath(int16_t planeType, int16_t& error) {
  std::string value = read(kSetupFile, PlaneTypeSection(planeType), "Path");
  if (!mIni.Success()) error = kErrorPathMissing;
  return value;
}

std::string cGlobal::getLoadSheetPath(int16_t planeType, int16_t& error) {
  std::string value = read(kSetupFile, PlaneTypeSection(planeType), "LoadSheetPath");
  if (!mIni.Success()) error = kErrorPathMissing;
  return value;
}

void cGlobal::checkConfigFile(int16_t& error) {
  std::error_code ignored;
  std::filesystem::path file = ProgramFile(kTextFile);
  // The error_code overload keeps the check from throwing; a file that cannot be examined counts
  // as missing, as does a directory of that name.
  if (file.empty() || !std::filesystem::is_regular_file(file, ignored)) error = kErrorTextFileMissing;
}

// A failed entry does not stop the loops, so each table is filled for each type. The result
// depends on error being 0 or less on entry, since an earlier positive code also gives false. The
// text file check runs last, so its code replaces a path error.
bool cGlobal::readPathTables(FormVariables& vars, FuelFileSource& fuelFiles, int16_t& error) {
  for (int16_t type = 0; type < kPlaneTypes; ++type) vars.gAircraftPath[type] = getAircraftPath(type, error);
  for (int16_t type = 0; type < kPlaneTypes; ++type) vars.gFuelFile[type] = fuelFiles.getFuelFile(type, error);
  for (int16_t type = 0; type < kPlaneTypes; ++type) vars.gLoadSheetPath[type] = getLoadSheetPath(type, error);
  checkConfigFile(error);
  return error <= 0;
}

// ---------------------------------------------------------------------------------------------
// Quenloft.ini
// ---------------------------------------------------------------------------------------------

std::vector<std::string> cGlobal::getLanguageList() {
  std::vector<std::string> names;
  for (int number = 0; number <= kLanguageListMax; ++number) {
    std::string name = read(kTextFile, "Language", "Lang" + std::to_string(number));
    // The first missing number ends the list: with Lang0, Lang1 and Lang3 stored, two names come
    // back. This keeps a name's index equal to its number.
    if (!mIni.Success()) break;
    names.push_back(name);
  }
  return names;
}

std::string cGlobal::getActiveLanguage(int16_t& error) {
  std::string value = read(kTextFile, "Language", "Active");
  if (!mIni.Success()) {
    error = kErrorTextMissing;
    return "English";
  }
  return value;
}

void cGlobal::saveLanguage(std::string_view language, int16_t& error) {
  if (!write(kTextFile, "Language", "Active", language)) error = kErrorTextWrite;
}

// A missing key gives type 0 with an error, while a value that matches no type keeps current and
// reports nothing. The match is exact: "Type2" gives 2, "type2" gives current.
int16_t cGlobal::getActivePlanetype(int16_t current, int16_t& error) {
  std::string value = read(kTextFile, "Planetype", "Active");
  if (!mIni.Success()) {
    error = kErrorTextMissing;
    return 0;
  }
  for (int16_t type = 0; type < kPlaneTypes; ++type) {
    if (value == "Type" + std::to_string(type)) return type;
  }
  return current;
}

void cGlobal::saveActivePlaneType(int16_t planeType, int16_t& error) {
  // Written in the same "Type" plus number form that getActivePlanetype compares against.
  if (!write(kTextFile, "Planetype", "Active", "Type" + std::to_string(planeType))) {
    error = kErrorTextWrite;
  }
}

std::string cGlobal::getPlanetypeName(int16_t planeType, int16_t& error) {
  std::string value = read(kTextFile, "Planetype", "Type" + std::to_string(planeType));
  if (!mIni.Success()) {
    error = kErrorTextMissing;
    return "Type0";
  }
  return value;
}

std::string cGlobal::getActiveUnit(int16_t& error) {
  std::string value = read(kTextFile, "Unit", "Active");
  if (!mIni.Success()) error = kErrorTextMissing;
  return value;
}

void cGlobal::saveActiveUnit(std::string_view unit, int16_t& error) {
  if (!write(kTextFile, "Unit", "Active", unit)) error = kErrorTextWrite;
}

std::string cGlobal::getControlText(std::string_view language, int number, int16_t& error) {
  return text(language, "Control", number, error);
}

std::string cGlobal::getTooltipText(std::string_view language, int number, int16_t& error) {
  return text(language, "Tip", number, error);
}

std::string cGlobal::getErrorText(std::string_view language, int number, int16_t& error) {
  return text(language, "Error", number, error);
}

std::string cGlobal::getWindowTitle(std::string_view language, int16_t& error) {
  std::string title = read(kTextFile, language, "Title");
  if (!mIni.Success()) error = kErrorTextMissing;
  // The version is appended even when the title could not be read.
  return title + " " + kVersionText;
}

// The language's own text, else its "Error0", else the English text of the number, else the
// program's own words for it.
std::string cGlobal::errorMessage(std::string_view language, int16_t number) {
  std::string message;
  // The texts live in the file that is missing, so this number gets its fixed message without a
  // lookup.
  if (number == kErrorTextFileMissing) {
    message = kTextFileMissingMessage;
  } else {
    // Failed lookups here must not replace the number being reported, so their error goes into a
    // local.
    int16_t ignored = 0;
    message = getErrorText(language, number, ignored);
    // Emptiness decides, not Success(), so a key stored without text also moves on to the next
    // fallback.
    if (message.empty()) message = getErrorText(language, 0, ignored);
    if (message.empty()) message = getErrorText("English", number, ignored);
    if (message.empty()) message = BuiltInErrorText(number);
  }
  // The number shown stays the original one, even when the words came from "Error0".
  return "Error" + std::to_string(number) + "   " + message;
}

// Entry 0 serves 0, negative numbers and numbers past the table: with ten texts, 9 is the last
// with its own words, and 10 or -1 gives "An error occurred."
const char* BuiltInErrorText(int number) {
  constexpr int kTexts = static_cast<int>(std::size(kBuiltInErrorTexts));
  return kBuiltInErrorTexts[number > 0 && number < kTexts ? number : 0];
}

}  // namespace quenloft
