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
// The plane types, the error numbers and the program-wide variables are in program.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/model/inifile.h"
#include "config/model/program.h"

namespace quenloft {

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

inline constexpr int kLanguageListMax = 1000;    // "Lang" + 0 .. 1000 at most
inline constexpr int kTextNumberMax = 65;        // "Control" / "Tip" + 0 .. 65
inline constexpr const char* kVersionText = "1.0.6";

// The program's own English text of an error number (of 0 for a number it does not know),
// shown when the text file has no text for it.
const char* BuiltInErrorText(int number);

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

  // Start-up part that reads setup.ini: the three path tables of every type (the fuel files
  // through `fuelFiles`, the fuel settings in the program) and the text file check. False when
  // a path is missing or the text file is not there (the lists are then left empty).
  bool readPathTables(FormVariables& vars, FuelFileSource& fuelFiles, int16_t& error);

 private:
  std::string read(std::string_view file, std::string_view section, std::string_view key);
  bool write(std::string_view file, std::string_view section, std::string_view key,
             std::string_view value);
  std::string text(std::string_view language, std::string_view prefix, int number,
                   int16_t& error);

  cInifile mIni;
};

}  // namespace quenloft
