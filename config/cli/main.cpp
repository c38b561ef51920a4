// quenloft-cli: the weight and balance and the fuel plan of one plane type, as text.
//
//   quenloft-cli --dir data/quenloft [--plane 0..3] [--unit lbs|kg] [--random N]
//
// Reads setup.ini and Quenloft.ini from the folder, sets the fuel planner up with the type's
// saved slider positions and fuel table, puts the default load (or the N-th random load of a
// fresh program) into the type's load control, hands the planner's fuel to the load and the
// load's fuel capacity back to the planner, as the window does, and prints what the window
// would show. The plane type and unit default to the active ones of Quenloft.ini. Every
// argument is checked: a wrong one prints what was wrong and the usage, exit status 2.
// Otherwise the exit status is 0, or 1 when an error number was raised (its message is
// printed last).
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/model/conversion.h"
#include "config/model/fuelplanner.h"
#include "config/model/fuelsettings.h"
#include "config/model/global.h"
#include "config/model/inifile.h"
#include "config/model/loadcontrol.h"
#include "config/model/program.h"

using namespace quenloft;

namespace {

constexpr int kHeadwindTextNumber = 57;
constexpr int kTailwindTextNumber = 58;
constexpr int kMaxRandomLoads = 10000;   // the N-th random load of a fresh program, N at most

struct Options {
  std::string folder = ".";
  int planeType = -1;
  std::string unit;
  int randomLoads = 0;
};

void Usage() {
  std::fprintf(stderr, "usage: quenloft-cli --dir FOLDER [--plane 0..3] [--unit lbs|kg] [--random N]\n"
                       "  --dir FOLDER  the program folder with setup.ini and Quenloft.ini\n"
                       "  --plane 0..3  the plane type (default: the active one)\n"
                       "  --unit U      lbs or kg (default: the active one)\n"
                       "  --random N    the N-th random load of a fresh program, N from 0 to %d\n"
                       "                (0, and without it: the default load)\n",
               kMaxRandomLoads);
}

// A whole decimal number from `low` to `high`, nothing before or after it.
std::optional<int> WholeNumber(std::string_view text, int low, int high) {
  int value = 0;
  auto [end, result] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Fills `options` from the arguments; on a wrong one says what was wrong and returns false.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    if (option != "--dir" && option != "--plane" && option != "--unit" && option != "--random") {
      std::fprintf(stderr, "quenloft-cli: unknown argument '%s'\n", argv[i]);
      return false;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "quenloft-cli: %s needs a value\n", argv[i]);
      return false;
    }
    std::string_view value = argv[++i];
    if (option == "--dir") {
      std::error_code ignored;
      if (!std::filesystem::is_directory(std::filesystem::path(value), ignored)) {
        std::fprintf(stderr, "quenloft-cli: --dir '%s' is not a folder\n", argv[i]);
        return false;
      }
      options.folder = value;
    } else if (option == "--plane") {
      std::optional<int> type = WholeNumber(value, 0, kPlaneTypes - 1);
      if (!type) {
        std::fprintf(stderr, "quenloft-cli: --plane takes 0, 1, 2 or 3, not '%s'\n", argv[i]);
        return false;
      }
      options.planeType = *type;
    } else if (option == "--unit") {
      if (value != "lbs" && value != "kg") {
        std::fprintf(stderr, "quenloft-cli: --unit takes lbs or kg, not '%s'\n", argv[i]);
        return false;
      }
      options.unit = value;
    } else {
      std::optional<int> count = WholeNumber(value, 0, kMaxRandomLoads);
      if (!count) {
        std::fprintf(stderr, "quenloft-cli: --random takes a whole number from 0 to %d, not '%s'\n",
                     kMaxRandomLoads, argv[i]);
        return false;
      }
      options.randomLoads = *count;
    }
  }
  return true;
}

void Row(const char* label, const std::string& value, const char* unit, bool warning = false) {
  std::printf("  %-26s %10s %-3s%s\n", label, value.c_str(), unit, warning ? "  <-- beyond limit" : "");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    Usage();
    return 2;
  }
  SetProgramFolder(options.folder);

  int16_t error = 0;
  FormVariables vars;
  cGlobal global;
  Veskfuel planner;
  cFuel fuel(planner);
  global.readPathTables(vars, fuel, error);
  vars.gLanguage = global.getActiveLanguage(error);
  vars.gPlanetype = options.planeType >= 0 ? static_cast<int16_t>(options.planeType)
                                           : global.getActivePlanetype(0, error);
  std::string unit = options.unit.empty() ? global.getActiveUnit(error) : options.unit;
  vars.gUnit = unit == "kg";
  const char* unitText = vars.gUnit ? "kg" : "lb";

  RandomSource random;
  std::unique_ptr<LoadControl> load;
  if (IsLongBody(vars.gPlanetype)) {
    load = std::make_unique<Zarnload>(random);
  } else {
    load = std::make_unique<Veskload>(random);
  }
  load->setUnitLbs(!vars.gUnit);
  planner.setUnitLbs(!vars.gUnit);
  int16_t ignored = 0;
  planner.setWindWords(global.getControlText(vars.gLanguage, kHeadwindTextNumber, ignored),
                       global.getControlText(vars.gLanguage, kTailwindTextNumber, ignored));
  planner.setFuelFile(vars.gFuelFile[vars.gPlanetype]);

  // The load first, on its own; then the window's wiring: fuel into the load, the load's fuel
  // capacity back into the planner.
  if (options.randomLoads > 0) {
    for (int n = 0; n < options.randomLoads; ++n) load->randomLoad();
  } else {
    load->defaultLoad();
  }
  planner.fuelChange = [&]() {
    load->setFuelLoad(planner.FuelTotalLbs() - planner.TaxiFuel());
    load->setTripFuel(planner.TripFuel());
    load->setLandingFuel(planner.LandingFuel());
  };
  load->onChange = [&]() { planner.setMaxFuelLoad(load->MaxFuelLoad()); };
  planner.setMaxFuelLoad(load->MaxFuelLoad());
  fuel.Init(vars.gPlanetype, error);

  int16_t nameError = 0;
  std::printf("Plane type %d: %s (%s body), folder %s\n", vars.gPlanetype,
              global.getPlanetypeName(vars.gPlanetype, nameError).c_str(),
              IsLongBody(vars.gPlanetype) ? "long" : "short", options.folder.c_str());
  std::printf("Load: %s\n", options.randomLoads > 0 ? "random" : "default");

  const LoadControl& l = *load;
  const LoadView& v = l.view();
  std::printf("\nPassengers by zone:");
  for (int zone = 0; zone < l.body().zones; ++zone) std::printf(" %d/%d", l.Pax(zone), l.body().seats[zone]);
  std::printf("  total %s\nCargo by hold (%s, tight %s):", v.paxTotal.c_str(), unitText,
              l.CargoCheckTight() ? "yes" : "no");
  for (int hold = 0; hold < l.body().holds; ++hold) {
    std::printf(" %s (%d/1000)", v.holdWeight[hold].c_str(), l.HoldPosition(hold));
  }
  std::printf("\n\nWeight and balance\n");
  Row("Passengers and crew", v.paxWeight, unitText);
  Row("Cargo", v.cargoWeight, unitText);
  Row("Zero-fuel weight", v.zeroFuel, unitText, v.zeroFuelWarning);
  Row("  maximum zero-fuel", v.maxZerofuel, unitText);
  Row("Centre of gravity", v.mac, "MAC", v.macWarning);
  Row("Fuel load", v.fuelLoad, unitText, v.fuelLoadWarning);
  Row("  fuel capacity left", v.maxFuelLoad, unitText);
  Row("Take-off weight", v.totalLoad, unitText, v.totalLoadWarning);
  Row("  maximum take-off", v.maxTakeoff, unitText);
  Row("Trip fuel", v.tripFuel, unitText);
  Row("Landing weight", v.landing, unitText);

  const FuelView& f = planner.view();
  std::printf("\nFuel plan (fuel table %s)\n", planner.FuelFile().c_str());
  Row("Trip distance", f.lblDistance, "");
  Row("Cruise level", f.lblHeight, "");
  Row("Wind", f.lblWind, "");
  Row("Trip fuel", f.txtDistance, unitText);
  Row("Alternate distance", f.lblAltDistance, "");
  Row("Alternate fuel", f.txtAltdistance, unitText);
  Row("Taxi fuel", f.txtTaxi, unitText);
  Row("Holding fuel", f.txtHolding, unitText);
  Row("Landing fuel", f.txtLanding, unitText);
  Row("Total fuel", f.txtFuel, unitText, f.warningColour);
  std::printf("  %-26s %9.0f%%\n", "Tank gauge", f.gaugePercent);
  if (f.warning1) std::printf("  Warning: tank overload\n");
  if (f.warning2) std::printf("  Warning: weight overload\n");
  if (f.warning3) std::printf("  Warning: no fuel figure at this level\n");

  if (error > 0) {
    std::printf("\n%s\n", global.errorMessage(vars.gLanguage, error).c_str());
    return 1;
  }
  return 0;
}
