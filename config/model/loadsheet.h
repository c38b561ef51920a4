// The HTML load sheet that every Save writes.
//
// A template is any 8-bit text with placeholders, matched without case and replaced in this
// order: varDateTime, varPaxTotal, varPaxDistribution1 ("7/18/23/11"), varPaxDistribution2
// ("OA 7 OB 18 OC 23 OD 11"), varMacTow ("23.4%"), varUnit ("POUNDS" or "KILOS"), then the
// weights as whole numbers in the chosen unit: varZeroFuelWeightAct, varPaxWeight (passengers
// and three crew), varCargo1 .. varCargo4, varCargoTotal, varTakeOffWeightAct,
// varTotalLoad (take-off weight without fuel less the dry operating weight),
// varTakeOffFuel, varLandingWeight, varTripFuel.
//
// The page is written beside the template with the extension "htm" ("\loadsheet\short.txt"
// -> "short.htm"). A template whose own name already ends in "htm", or a page that would land
// outside the program folder, is refused, so a Save can never overwrite the template.
//
// While the fuel planner shows a warning its total is no plan (it reads 0): a take-off
// weight without fuel would stand below a landing weight with the landing fuel. The sheet
// then prints "----" for every figure that needs the fuel plan (take-off fuel, trip fuel,
// take-off and landing weight) and reports error 9, unless something of the Save has
// already failed. Error 1: the template not read or the page not written.
//
// The station loads (cLoad) write the sheet of the active plane type through WriteLoadSheet;
// this module reads the load control and the planner it is given and knows nothing of cLoad.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/model/fuelplanner.h"
#include "config/model/loadcontrol.h"
#include "config/model/program.h"

namespace quenloft {

// Dry operating weights the load sheet takes off the take-off weight for the total load.
inline constexpr float kShortBodyDryOperatingLb = 51918.332f;   // 23550 kg
inline constexpr float kLongBodyDryOperatingLb = 54103.09f;     // 24541 kg

// Replaces every occurrence of `placeholder`, compared without case, by `value`.
void ReplacePlaceholder(std::string& text, std::string_view placeholder, std::string_view value);

// The stored name of the page made from a stored template name: the last three characters
// replaced by "htm". Empty when the name is too short or already names an "htm" file, so
// that the page would be the template itself.
std::string LoadSheetName(std::string_view storedTemplate);

// Local date and time as the sheet prints them: "2024-03-09 14:05:33".
std::string LoadSheetDateTime();

// Writes the load sheet of the active plane type of `vars` (its template, its unit) from the
// load control of the type's body length and the fuel planner. A number that is no plane type
// writes nothing.
void WriteLoadSheet(const FormVariables& vars, const LoadControl& load, const Veskfuel& planner,
                    int16_t& error);

}  // namespace quenloft
