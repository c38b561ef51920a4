// Program-wide settings of the configuration program (the logic of cGlobal).
//
// The window keeps the program-wide variables (FormVariables) and shows what cGlobal reads:
// the per-plane-type paths of setup.ini, the active plane type, unit and language of
// Quenloft.ini, the plane-type and language names, and every translated text by number. Every
// operation takes the one 16-bit error code of the user action and writes its error number
// into it on a failure; the window reports the code once at the end (errorMessage).
//
//   setup.ini                      Quenloft.ini
//   [Vesk]                         [Planetype]        [Language]     [English]
//   Path=\aircraft\vesk\a.cfg      Active=Type0       Lang0=English  Title=Quenloft
//   LoadSheetPath=\sheet\v.htm     Type0=Vesk 100     Lang1=Deutsch  Control0=...
//   FuelFile=\fuel\Vesk_fuel.ini   [Unit]             Active=English Tip0=...
//                                  Active=kg                         Error0=...
//
// Plane types 0 "Vesk" and 2 "Tolk" are short bodies, 1 "Zarn" and 3 "Zarnex" long ones; the
// plane-type list shows them in the order 0, 2, 1, 3.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/model/inifile.h"

namespace quenloft {

// ---------------------------------------------------------------------------------------------
// Plane types and error numbers
// ---------------------------------------------------------------------------------------------

inline constexpr int kPlaneTypes = 4;
inline constexpr int kLanguageListMax = 1000;    // "Lang" + 0 .. 1000 at most
inline constexpr int kTextNumberMax = 65;        // "Control" / "Tip" + 0 .. 65
inline constexpr const char* kVersionText = "1.0.6";

enum ErrorNumber : int16_t {
  kErrorTextFileMissing = 1,   // Quenloft.ini not found (or the load sheet failed)
  kErrorTextMissing = 2,       // a value of Quenloft.ini missing or empty
  kErrorTextWrite = 3,         // an "Active" value (or a key assignment) not written
  kErrorOptionRead = 4,        // a panel option or a slider position missing
  kErrorOptionWrite = 5,       // a panel option or a slider position not written
  kErrorPathMissing = 6,       // "Path", "LoadSheetPath", "FuelFile" or a station load missing
  kErrorStationWrite = 7,      // a station load not written
  kErrorKeyName = 8,           // a key code without a name
  kErrorSheetWithoutFuel = 9,  // the load sheet written without fuel figures: the plan warns
};

// The program's own English text of an error number (of 0 for a number it does not know),
// shown when the text file has no text for it.
const char* BuiltInErrorText(int number);

// The section of setup.ini that holds a plane type's paths.
const char* PlaneTypeSection(int16_t planeType);
bool IsLongBody(int16_t planeType);
// Plane-type list: position 0..3 shows type 0, 2, 1, 3.
int16_t PlaneTypeAtListPosition(int position);
int ListPositionOfPlaneType(int16_t planeType);

// ---------------------------------------------------------------------------------------------
// Program-wide variables
// ---------------------------------------------------------------------------------------------

struct FormVariables {
  std::string gLanguage;
  int16_t gPlanetype = 0;
  bool gUnit = false;           // true: kilograms
  bool gNotSaved = false;
  bool gInitover = false;
  std::array<std::string, kPlaneTypes> gAircraftPath;    // as stored (resolve with InstallationFile)
  std::array<std::string, kPlaneTypes> gFuelFile;        // as stored (resolve with ProgramFile)
  std::array<std::string, kPlaneTypes> gLoadSheetPath;   // as stored (resolve with ProgramFile)
};

// ---------------------------------------------------------------------------------------------
// cGlobal
// ---------------------------------------------------------------------------------------------

class cGlobal {
 public:
  // setup.ini: the stored "Path" and "LoadSheetPath" of a type; error 6 when missing.
  std::string getAircraftPath(int16_t planeType, int16_t& error);
  std::string getLoadSheetPath(int16_t planeType, int16_t& error);
  // Error 1 when Quenloft.ini is not in the program folder.
  void checkConfigFile(int16_t& error);

  // Quenloft.ini, section "Language": the names "Lang" + 0, 1, ... up to the first missing.
  std::vector<std::string> getLanguageList();
  std::string getActiveLanguage(int16_t& error);          // "English" and error 2 when missing
  void saveLanguage(std::string_view language, int16_t& error);

  // Section "Planetype": "Type0".."Type3" exactly give 0..3; missing gives 0 and error 2; any
  // other text keeps `current`.
  int16_t getActivePlanetype(int16_t current, int16_t& error);
  void saveActivePlaneType(int16_t planeType, int16_t& error);
  std::string getPlanetypeName(int16_t planeType, int16_t& error);  // "Type0" when missing

  // Section "Unit": the stored text ("lbs" or "kg"); empty with error 2 when missing.
  std::string getActiveUnit(int16_t& error);
  void saveActiveUnit(std::string_view unit, int16_t& error);

  // Texts of a language by number; empty with error 2 when missing.
  std::string getControlText(std::string_view language, int number, int16_t& error);
  std::string getTooltipText(std::string_view language, int number, int16_t& error);
  std::string getErrorText(std::string_view language, int number, int16_t& error);
  // The title, one blank and the version; a missing title gives error 2.
  std::string getWindowTitle(std::string_view language, int16_t& error);

  // The text of the error message box: "Error", the number, three blanks and the text.
  std::string errorMessage(std::string_view language, int16_t number);

  // Start-up part that reads setup.ini: the three path tables of every type and the text file
  // check. False when a path is missing or the text file is not there (the lists are then
  // left empty).
  bool readPathTables(FormVariables& vars, class cFuel& fuel, int16_t& error);

 private:
  std::string read(std::string_view file, std::string_view section, std::string_view key);
  bool write(std::string_view file, std::string_view section, std::string_view key,
             std::string_view value);
  std::string text(std::string_view language, std::string_view prefix, int number,
                   int16_t& error);

  cInifile mIni;
};

}  // namespace quenloft
