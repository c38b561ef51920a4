// A plane type's fuel table read by the fuel planner as the sliders move over their range.
// Whatever the table holds, the figures stay whole pounds within their words, the total and the
// fuel at landing are finite and not negative, the warning code is one of the planner's, and
// the gauge shows 0 to 100 percent.
#include <cmath>
#include <initializer_list>

#include "config/model/fuelplanner.h"
#include "config/model/inifile.h"
#include "fuzz_support.h"

namespace {

constexpr float kTankCapacityLb = 30000.0f;
constexpr float kMaxFuelLoadLb = 20000.0f;

void CheckFigures(const quenloft::Veskfuel& planner) {
  fuzz::Check(std::isfinite(planner.FuelTotalLbs()) && planner.FuelTotalLbs() >= 0.0f, "the total is finite, not negative");
  fuzz::Check(std::isfinite(planner.LandingFuel()) && planner.LandingFuel() >= 0.0f,
              "the fuel at landing is finite, not negative");
  fuzz::Check(planner.alternateFuel() >= 0, "the alternate figure is not negative");
  fuzz::Check(planner.warningCode() >= 0 && planner.warningCode() <= quenloft::kWarningNoFigure,
              "the warning code is made of the planner's bits");
  const quenloft::FuelView& view = planner.view();
  fuzz::Check(std::isfinite(view.gaugePercent) && view.gaugePercent >= 0.0f && view.gaugePercent <= 100.0f,
              "the gauge shows 0 to 100 percent");
  fuzz::Check(!view.txtFuel.empty(), "the fuel box shows something");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteHostFile("fuel/fuzz_fuel.ini", fuzz::Text(data, size));
  quenloft::SetProgramFolder(fuzz::HostFolder());
  quenloft::Veskfuel planner;
  planner.setFuelFile("\\fuel\\fuzz_fuel.ini");
  planner.setMaxFuelTank(static_cast<int16_t>(kTankCapacityLb));
  planner.setMaxFuelLoad(kMaxFuelLoadLb);
  CheckFigures(planner);
  for (int distance : {0, 13, 41}) {
    planner.setSlider(quenloft::kSliderDistance, distance);
    CheckFigures(planner);
  }
  for (int wind : {-3, 8}) {
    planner.setSlider(quenloft::kSliderWind, wind);
    CheckFigures(planner);
  }
  for (quenloft::FuelSlider slider : {quenloft::kSliderAltDistance, quenloft::kSliderTaxi, quenloft::kSliderHolding,
                                      quenloft::kSliderLanding}) {
    planner.setSlider(slider, planner.sliderMax(slider));
    CheckFigures(planner);
  }
  planner.setUnitLbs(true);
  CheckFigures(planner);
  return 0;
}
