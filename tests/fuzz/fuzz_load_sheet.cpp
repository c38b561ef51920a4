// A load-sheet template filled by Save for each plane type. Whatever the template holds, the
// page is written beside it, every placeholder of the type is replaced (compared without case),
// and a template without placeholders comes out as it went in.
#include <algorithm>
#include <cctype>
#include <string>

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
    std::string lowerPage = Lower(page);
    for (const char* placeholder : kPlaceholders) {
      fuzz::Check(lowerPage.find(Lower(placeholder)) == std::string::npos, "every placeholder is replaced");
    }
    for (int hold = 1; hold <= control.body().holds; ++hold) {
      fuzz::Check(lowerPage.find("varcargo" + std::to_string(hold)) == std::string::npos,
                  "every hold's placeholder is replaced");
    }
    fuzz::Check(!placeholderFree || page == templateText, "a template without placeholders comes out unchanged");
  }
  return 0;
}
