// Station loads in the host's aircraft configuration file, and the HTML load sheet (cLoad).
//
// The host's aircraft configuration file of each plane type holds one line per load station
// in its "WEIGHT_AND_BALANCE" section; the first field is the weight in pounds, the others
// the station's position:
//
//   [WEIGHT_AND_BALANCE]
//   station_load.3 = 3925, 20.1, 0.0, -3.5      ; forward hold  (short body: holds 3, 4)
//   station_load.5 = 1296, 25.8, 0.0,  0.0      ; zone A        (short body: zones 5 .. 8)
//
// Short bodies (plane types 0 and 2) keep their two holds in stations 3 and 4 and their four
// zones in 5 to 8; long bodies (1 and 3) their four holds in 3 to 6 and six zones in 7 to 12.
// A zone's line holds passengers x 185.1864 lb. initAll reads the lines of the active type
// into its load control; saveSetup writes the control's loads back, replacing the weight
// field alone: every other byte of the file (blanks, comments, the position fields, line
// endings, lines of any length) stays as it was.
//
// generateLoadSheet fills the type's load-sheet template (placeholders such as varPaxTotal,
// matched without case) with the load, the fuel plan and the unit, and writes the page beside
// the template with the extension "htm" ("\loadsheet\short.txt" -> "short.htm"). A template
// whose own name already ends in "htm", or a page that would land outside the program
// folder, is refused, so a Save can never overwrite the template. While the fuel planner
// warns, the figures that need its fuel plan are printed as "----".
//
// Error numbers: 6 a station line missing or empty, 7 a station line not written, 1 the
// template not read or the page not written, 9 the page written without its fuel figures
// (only when nothing else has failed).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "config/model/fuelplanner.h"
#include "config/model/inifile.h"
#include "config/model/loadcontrol.h"
#include "config/model/program.h"

namespace quenloft {

inline constexpr std::string_view kWeightSection = "WEIGHT_AND_BALANCE";
inline constexpr std::string_view kStationKeyPrefix = "station_load.";
inline constexpr int kFirstLoadStation = 3;

// Dry operating weights the load sheet takes off the take-off weight for the total load.
inline constexpr float kShortBodyDryOperatingLb = 51918.332f;   // 23550 kg
inline constexpr float kLongBodyDryOperatingLb = 54103.09f;     // 24541 kg

// ---------------------------------------------------------------------------------------------
// Station lines
// ---------------------------------------------------------------------------------------------

// The first field of a station value read as a number: the text before the first comma,
// blanks, tabs and line feeds skipped, read up to the first character that cannot continue a
// number with '.' as the decimal point; 0 when it holds no leading number.
float ParseStationWeight(std::string_view value);

// A line weight as written: rounded halves to even into the 16-bit range, in decimal.
std::string FormatStationWeight(float weightLb);

// The value with its first field replaced by the new weight text; unchanged when the first
// field is empty.
std::string ReplaceStationWeight(std::string_view value, float weightLb);

// Replaces the first field of [WEIGHT_AND_BALANCE] key in the file text, leaving every other byte; false
// when the section, the key or a non-empty value is missing.
bool ReplaceStationWeightInText(std::string& text, std::string_view key, float weightLb);

// ---------------------------------------------------------------------------------------------
// Load sheet
// ---------------------------------------------------------------------------------------------

// Replaces every occurrence of `placeholder`, compared without case, by `value`.
void ReplacePlaceholder(std::string& text, std::string_view placeholder, std::string_view value);

// The stored name of the page made from a stored template name: the last three characters
// replaced by "htm". Empty when the name is too short or already names an "htm" file, so
// that the page would be the template itself.
std::string LoadSheetName(std::string_view storedTemplate);

// Local date and time as the sheet prints them: "2024-03-09 14:05:33".
std::string LoadSheetDateTime();

// ---------------------------------------------------------------------------------------------
// cLoad
// ---------------------------------------------------------------------------------------------

class cLoad {
 public:
  cLoad(FormVariables& vars, LoadControl& shortBody, LoadControl& longBody,
        const Veskfuel& planner)
      : mVars(vars), mShortBody(shortBody), mLongBody(longBody), mPlanner(planner) {}

  // Reads the station lines of the active plane type into the control of its body length.
  void initAll(int16_t& error);
  // Writes that control's loads into the station lines of the file initAll last read.
  void saveSetup(int16_t& error);
  // Writes the load sheet of the active plane type.
  void generateLoadSheet(int16_t& error);

  static float lb2kg(float pounds);

  const std::filesystem::path& AircraftPath() const { return mAircraftPath; }

 private:
  LoadControl* control(int16_t planeType);
  float readStationLoad(int station, int16_t& error);
  void saveStationLoad(int station, float weightLb, int16_t& error);
  void writeLoadSheet(const LoadControl& load, float dryOperatingLb, int16_t& error);

  FormVariables& mVars;
  LoadControl& mShortBody;
  LoadControl& mLongBody;
  const Veskfuel& mPlanner;
  std::filesystem::path mAircraftPath;
  cInifile mIni;
};

}  // namespace quenloft
