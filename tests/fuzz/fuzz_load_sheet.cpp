// A load-sheet template filled by Save for each plane type. Whatever the template holds, the
// page is written beside it, every placeholder of the type is replaced (compared without case),
// and a template without placeholders comes out as it went in. A template's own text may run
// into a value and spell a placeholder ("varCargo" before a weight that begins with 1): such a
// word is the template's, not one left unreplaced, so the page may hold at most as many
// placeholders as the template has "var"s that begin none.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "config/model/loadsheet.h"
#include "program_loads.h"

namespace {

constexpr const char* kPlaceholders[] = {
    "varDateTime",       "varPaxTotal",   "varPaxDistribution1", "varPaxDistribution2", "varMacTow",
    "varUnit",           "varZeroFuelWeightAct", "varPaxWeight", "varCargoTotal",       "varTakeOffWeightAct",
    "varTotalLoad",      "varTakeOffFuel", "varLandingWeight",   "varTripFuel",
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return text;
}

// The placeholders of a plane type with `holds` holds, in lower case.
std::vector<std::string> Placeholders(int holds) {
  std::vector<std::string> names;
  for (const char* placeholder : kPlaceholders) names.push_back(Lower(placeholder));
  for (int hold = 1; hold <= holds; ++hold) names.push_back("varcargo" + std::to_string(hold));
  return names;
}

// Counts the places of a lower-case text where a placeholder begins, and where a "var" begins none.
struct VarCount {
  size_t placeholders = 0, free = 0;
};
VarCount CountVars(const std::string& lower, const std::vector<std::string>& names) {
  VarCount count;
  for (size_t at = lower.find("var"); at != std::string::npos; at = lower.find("var", at + 1)) {
    bool begins = std::any_of(names.begin(), names.end(),
                              [&](const std::string& name) { return lower.compare(at, name.size(), name) == 0; });
    ++(begins ? count.placeholders : count.free);
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view templateText = fuzz::Text(data, size);
  fuzz::WriteHostFile("loadsheet/fuzz.txt", templateText);
  fuzz::ProgramLoads program;
  quenloft::FormVariables& vars = program.vars;
  vars.gLoadSheetPath.fill("\\loadsheet\\fuzz.txt");
  bool placeholderFree = Lower(std::string(templateText)).find("var") == std::string::npos;
  for (int16_t type = 0; type < quenloft::kPlaneTypes; ++type) {
    vars.gPlanetype = type;
    vars.gUnit = type % 2 == 1;
    fuzz::RemoveHostFile("loadsheet/fuzz.htm");
    const quenloft::LoadControl& control = program.Control(type);
    int16_t error = 0;
    quenloft::WriteLoadSheet(vars, control, program.planner, error);
    fuzz::Check(error != 1, "the page is written");
    std::string page = fuzz::ReadHostFile("loadsheet/fuzz.htm");
    std::vector<std::string> names = Placeholders(control.body().holds);
    VarCount before = CountVars(Lower(std::string(templateText)), names);
    VarCount after = CountVars(Lower(page), names);
    fuzz::Check(after.placeholders <= before.free, "every placeholder is replaced");
    fuzz::Check(!placeholderFree || page == templateText, "a template without placeholders comes out unchanged");
  }
  return 0;
}
