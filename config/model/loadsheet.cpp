// The HTML load sheet (see loadsheet.h).
#include "config/model/loadsheet.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "config/model/conversion.h"
#include "config/model/inifile.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"

namespace quenloft {

namespace {

constexpr int16_t kErrorLoadSheet = kErrorTextFileMissing;   // 1
constexpr const char* kMissingFigure = "----";
constexpr std::string_view kPageExtension = "htm";
constexpr size_t kMaxTemplateBytes = 1u << 20;  // the templates are a few kB
// The labels carry their own separating blanks, and the first has none in front, so label and
// count can simply be joined in turn: "OA 7", then " OB 18".
constexpr const char* kZoneLabels[kMaxZones] = {"OA ", " OB ", " OC ", " OD ", " OE ", " OF "};
constexpr const char* kCargoPlaceholders[kMaxHolds] = {"varCargo1", "varCargo2", "varCargo3",
                                                       "varCargo4"};

// std::tolower is undefined for negative values other than EOF, and bytes above 127 can be
// negative as plain char, hence the cast first.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

void ReplacePlaceholder(std::string& text, std::string_view placeholder, std::string_view value) {
  // An empty placeholder would match at every position without moving the search on, and the loop
  // below would never end.
  if (placeholder.empty()) return;
  // The search runs on a lower-case copy of equal length, so an offset found there also holds in
  // `text`, whose own case is kept.
  std::string lowerText(text.size(), '\0');
  std::transform(text.begin(), text.end(), lowerText.begin(), Lower);
  std::string lowerPlaceholder(placeholder.size(), '\0');
  std::transform(placeholder.begin(), placeholder.end(), lowerPlaceholder.begin(), Lower);

  std::string result;
  size_t from = 0;
  for (size_t found = lowerText.find(lowerPlaceholder); found != std::string::npos;
       found = lowerText.find(lowerPlaceholder, from)) {
    result.append(text, from, found - from);
    result.append(value);
    // The search resumes behind the placeholder in the original text, so an inserted value is
    // never searched itself, even if it contains the placeholder.
    from = found + placeholder.size();
  }
  if (from == 0) return;
  result.append(text, from, std::string::npos);
  text = std::move(result);
}

std::string LoadSheetName(std::string_view storedTemplate) {
  if (storedTemplate.size() <= kPageExtension.size()) return {};
  // The cut is by length, not at the dot: "short.txt" leaves "short.", and adding "htm" gives
  // "short.htm".
  std::string_view stem = storedTemplate.substr(0, storedTemplate.size() - kPageExtension.size());
  std::string_view extension = storedTemplate.substr(stem.size());
  // Both ranges are three characters long here, which the three-iterator form of std::equal relies
  // on. "SHORT.HTM" is refused as well.
  bool samePage = std::equal(extension.begin(), extension.end(), kPageExtension.begin(),
                             [](char a, char b) { return Lower(a) == Lower(b); });
  if (samePage) return {};
  return std::string(stem) + std::string(kPageExtension);
}

std::string LoadSheetDateTime() {
  os::LocalTime now = os::GetLocalTime();
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  return text;
}

// ---------------------------------------------------------------------------------------------
// The sheet
// ---------------------------------------------------------------------------------------------

// A page name that is the template's own, or one outside the program folder, writes nothing.
void WriteLoadSheet(const FormVariables& vars, const LoadControl& load, const Veskfuel& planner,
                    int16_t& error) {
  // This must come before the type is used as an index; `error` stays as the caller passed it.
  if (vars.gPlanetype < 0 || vars.gPlanetype >= kPlaneTypes) return;
  // `load` has to be the control of the same body length, as cLoad::generateLoadSheet picks it, or
  // the wrong dry weight is subtracted below.
  float dryOperatingLb = IsLongBody(vars.gPlanetype) ? kLongBodyDryOperatingLb : kShortBodyDryOperatingLb;
  const std::string& storedTemplate = vars.gLoadSheetPath[vars.gPlanetype];
  std::string storedPage = LoadSheetName(storedTemplate);
  std::filesystem::path page = storedPage.empty() ? std::filesystem::path() : ProgramFile(storedPage);
  if (page.empty() || !os::IsSafeName(page.filename().string())) {
    error = kErrorLoadSheet;
    return;
  }

  std::string text;
  std::filesystem::path templatePath = ProgramFile(storedTemplate);
  // A failed read does not end the method: the replacements find nothing in the emptied text, an
  // empty page is written, and the error set here remains.
  if (templatePath.empty() || os::ReadWholeFile(templatePath, text, kMaxTemplateBytes) != os::ReadStatus::Ok) {
    error = kErrorLoadSheet;
    text.clear();
  }

  const LoadBody& body = load.body();
  std::string distribution1, distribution2;
  for (int zone = 0; zone < body.zones; ++zone) {
    if (zone > 0) distribution1 += "/";
    distribution1 += std::to_string(load.Pax(zone));
    distribution2 += kZoneLabels[zone] + std::to_string(load.Pax(zone));
  }
  ReplacePlaceholder(text, "varDateTime", LoadSheetDateTime());
  ReplacePlaceholder(text, "varPaxTotal", std::to_string(load.PaxTotal()));
  ReplacePlaceholder(text, "varPaxDistribution1", distribution1);
  ReplacePlaceholder(text, "varPaxDistribution2", distribution2);
  ReplacePlaceholder(text, "varMacTow", FormatPercentFigure(load.Mac()) + "%");
  ReplacePlaceholder(text, "varUnit", vars.gUnit ? "KILOS" : "POUNDS");

  // Pounds in single precision; shown in kilograms when that is the unit.
  auto weight = [&vars](float pounds) {
    return FormatWhole(vars.gUnit ? CConversion::lb2kg(pounds) : pounds);
  };
  bool fuelPlanned = planner.warningCode() == 0;
  auto fuelFigure = [&weight, fuelPlanned](float pounds) {
    return fuelPlanned ? weight(pounds) : std::string(kMissingFigure);
  };
  float withoutFuel = load.TakeOffWeight();
  // Taxi fuel is burnt before take-off: 10000 lb in total with 200 lb for taxi gives 9800 lb.
  float takeOffFuel = planner.FuelTotalLbs() - planner.TaxiFuel();
  float paxWeight = static_cast<float>((load.PaxTotal() + kCrewPersons) * kPersonWeightLb);
  float cargoTotal = 0.0f;
  for (int hold = 0; hold < body.holds; ++hold) cargoTotal += load.Cargo(hold);

  ReplacePlaceholder(text, "varZeroFuelWeightAct", weight(load.ZeroFuel()));
  ReplacePlaceholder(text, "varPaxWeight", weight(paxWeight));
  // Hold 0 fills varCargo1, so the body may not have more holds than the placeholder table has
  // names.
  for (int hold = 0; hold < body.holds; ++hold) {
    ReplacePlaceholder(text, kCargoPlaceholders[hold], weight(load.Cargo(hold)));
  }
  ReplacePlaceholder(text, "varCargoTotal", weight(cargoTotal));
  ReplacePlaceholder(text, "varTakeOffWeightAct", fuelFigure(withoutFuel + takeOffFuel));
  // For a short body, 100000 lb without fuel gives 100000 - 51918.332 = 48081.668 lb, before
  // conversion and formatting.
  ReplacePlaceholder(text, "varTotalLoad", weight(withoutFuel - dryOperatingLb));
  ReplacePlaceholder(text, "varTakeOffFuel", fuelFigure(takeOffFuel));
  ReplacePlaceholder(text, "varLandingWeight", fuelFigure(withoutFuel + planner.LandingFuel()));
  ReplacePlaceholder(text, "varTripFuel", fuelFigure(planner.TripFuel()));

  // A failed write replaces whatever code was there, while the missing fuel plan is reported only
  // if `error` holds no positive code yet, so it never hides an earlier failure.
  if (!os::WriteFileAtomically(page, text)) {
    error = kErrorLoadSheet;
  } else if (!fuelPlanned && error <= 0) {
    error = kErrorSheetWithoutFuel;
  }
}

}  // namespace quenloft
