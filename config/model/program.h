// What every class of the configuration program shares: the plane types, the error numbers of
// the one error code a user action carries, and the program-wide variables.
//
// This header sits below every class of model/: it holds plain types and constants and
// includes nothing of the program, so that the classes can all lean on it without leaning on
// each other. Plane types 0 "Vesk" and 2 "Tolk" are short bodies, 1 "Zarn" and 3 "Zarnex"
// long ones; each has a section of its own in setup.ini, named like the type. The plane-type
// list shows them in the order 0, 2, 1, 3.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quenloft {

// ---------------------------------------------------------------------------------------------
// Plane types
// ---------------------------------------------------------------------------------------------

inline constexpr int kPlaneTypes = 4;

namespace detail {
inline constexpr const char* kPlaneTypeSections[kPlaneTypes] = {"Vesk", "Zarn", "Tolk", "Zarnex"};
inline constexpr int16_t kPlaneTypeListOrder[kPlaneTypes] = {0, 2, 1, 3};
}  // namespace detail

// The section of setup.ini that holds a plane type's paths and options; empty for a number
// that is no plane type.
constexpr const char* PlaneTypeSection(int16_t planeType) {
  return planeType >= 0 && planeType < kPlaneTypes ? detail::kPlaneTypeSections[planeType] : "";
}

constexpr bool IsLongBody(int16_t planeType) { return planeType == 1 || planeType == 3; }

// Plane-type list: position 0..3 shows type 0, 2, 1, 3; -1 for a position outside the list.
constexpr int16_t PlaneTypeAtListPosition(int position) {
  return position >= 0 && position < kPlaneTypes ? detail::kPlaneTypeListOrder[position] : -1;
}

// The list position of a plane type; -1 for a number that is no plane type.
constexpr int ListPositionOfPlaneType(int16_t planeType) {
  for (int position = 0; position < kPlaneTypes; ++position) {
    if (detail::kPlaneTypeListOrder[position] == planeType) return position;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Error numbers
// ---------------------------------------------------------------------------------------------

// Every operation takes the action's 16-bit error code by reference and writes one of these
// into it on a failure; the window reports the code once at the end of the action.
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

// What the start-up needs of the fuel settings: the stored "FuelFile" of each plane type. The
// fuel settings (cFuel) give it; the start-up takes it as a parameter, so that the program-wide
// settings never reach up to the class that owns the fuel planner.
class FuelFileSource {
 public:
  // The type's "FuelFile" as stored; empty, with error 6, when missing.
  virtual std::string getFuelFile(int16_t planeType, int16_t& error) = 0;

 protected:
  ~FuelFileSource() = default;
};

}  // namespace quenloft
