// Station loads in the host's aircraft configuration file (cLoad).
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
// generateLoadSheet hands the active type's load control and the fuel planner to the load
// sheet (loadsheet.h), which fills the type's template and writes the page.
//
// Error numbers: 6 a station line missing or empty, 7 a station line not written; the load
// sheet's are in loadsheet.h.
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

  FormVariables& mVars;
  LoadControl& mShortBody;
  LoadControl& mLongBody;
  const Veskfuel& mPlanner;
  std::filesystem::path mAircraftPath;
  cInifile mIni;
};

}  // namespace quenloft
