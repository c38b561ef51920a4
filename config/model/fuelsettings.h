// Fuel settings per plane type (cFuel).
//
// Gives the fuel planner the active plane type's tank capacity, the Max of its distance
// slider and the slider positions last saved in setup.ini, stores the positions on Save, and
// reads each type's fuel table name. Types 1 and 3 share the slider keys of section "Zarn":
//
//   [Vesk]                        type 0 (types 1/3 "Zarn", type 2 "Tolk")
//   FuelFile=\fuel\Vesk_fuel.ini  each type reads its own section ("Zarnex" for type 3)
//   SliderDistance=12             SliderAltDistance, SliderHeight, SliderWind (-8..8),
//   SliderWind=-3                 SliderTaxi, SliderHolding, SliderLanding
//
// Error numbers: 4 a position could not be read, 5 not written, 6 a type has no fuel file.
// Positions are saved only into the section that Init last loaded, so a start-up that never
// loaded them cannot overwrite the saved positions with the planner's empty sliders.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/model/fuelplanner.h"
#include "config/model/inifile.h"
#include "config/model/program.h"

namespace quenloft {

// The fuel file is read from the type's own section (PlaneTypeSection); the slider positions
// from `sliderSection`, which types 1 and 3 share.
struct FuelTypeSettings {
  const char* sliderSection;
  float tankCapacityLb;
  int16_t distanceSliderMax;
};

// Plane types 0 to 3.
extern const FuelTypeSettings kFuelTypeSettings[kPlaneTypes];

class cFuel final : public FuelFileSource {
 public:
  explicit cFuel(Veskfuel& planner) : mPlanner(planner) {}

  // Sets the planner up for the plane type: tank capacity, distance Max, saved positions.
  void Init(int16_t planeType, int16_t& error);
  // Stores the planner's positions under the plane type.
  void saveSetup(int16_t planeType, int16_t& error);
  // The type's "FuelFile" as stored; empty, with error 6, when missing.
  std::string getFuelFile(int16_t planeType, int16_t& error) override;

 private:
  int16_t getSlider(const char* section, std::string_view key, int16_t current, int16_t& error);
  void saveSlider(const char* section, std::string_view key, int16_t position, int16_t& error);

  Veskfuel& mPlanner;
  cInifile mIni;
  const char* mLoadedSection = nullptr;
};

}  // namespace quenloft
