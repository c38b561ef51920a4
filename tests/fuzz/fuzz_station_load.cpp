// The station-load lines of a host aircraft configuration, read into the load controls of all
// four plane types and written back as Save writes them. Whatever the lines hold, every hold
// takes a finite weight that is not negative and every zone a passenger count within its seats;
// loads written back read again as the same loads.
#include <array>
#include <cmath>

#include "config/model/stationload.h"
#include "program_loads.h"

namespace {

constexpr const char* kAircraftFile = "aircraft/Fuzz/aircraft.cfg";

struct Loads {
  std::array<float, quenloft::kMaxHolds> cargo{};
  std::array<int16_t, quenloft::kMaxZones> pax{};
  bool operator==(const Loads&) const = default;
};

Loads Check(const quenloft::LoadControl& control) {
  Loads loads;
  const quenloft::LoadBody& body = control.body();
  for (int hold = 0; hold < body.holds; ++hold) {
    float cargo = control.Cargo(hold);
    fuzz::Check(std::isfinite(cargo) && cargo >= 0.0f, "a hold's weight is finite and not negative");
    loads.cargo[static_cast<size_t>(hold)] = cargo;
  }
  for (int zone = 0; zone < body.zones; ++zone) {
    int16_t pax = control.Pax(zone);
    fuzz::Check(pax >= 0 && pax <= body.seats[static_cast<size_t>(zone)], "a zone's passengers fit its seats");
    loads.pax[static_cast<size_t>(zone)] = pax;
  }
  fuzz::Check(std::isfinite(control.TakeOffWeight()) && std::isfinite(control.Mac()), "the weight and balance are finite");
  return loads;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteHostFile(kAircraftFile, fuzz::Text(data, size));
  fuzz::ProgramLoads program;
  program.vars.gAircraftPath.fill(std::string("\\") + kAircraftFile);
  quenloft::cLoad load(program.vars, program.shortBody, program.longBody, program.planner);
  for (int16_t type = 0; type < quenloft::kPlaneTypes; ++type) {
    program.vars.gPlanetype = type;
    const quenloft::LoadControl& control = program.Control(type);
    int16_t error = 0;
    load.initAll(error);
    Loads read = Check(control);
    if (error != 0) continue;  // a station missing: Save would not write this type's lines
    load.saveSetup(error);
    fuzz::Check(error == 0, "the lines read are written back");
    load.initAll(error);
    fuzz::Check(error == 0 && Check(control) == read, "loads written back read again as the same loads");
  }
  return 0;
}
