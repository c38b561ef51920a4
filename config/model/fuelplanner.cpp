// The fuel planner: sliders, fuel table lookup, totals and warnings (see fuelplanner.h).
//
// ChangeValue works in whole pounds: level and wind from their sliders, the slider fuels
// (100 kg a position, halves to even), the trip fuel from the table, the alternate fuel from
// the first level below FL350 that has a figure, the total and the fuel expected at landing,
// then the tank and weight checks and what is shown. Its error code is read only by
// fixTripHeight, which moves the cruise level one step at a time (lower for short trips,
// higher for long ones) while the trip has no figure, and stops at the slider's end.
#include "config/model/fuelplanner.h"

#include <algorithm>
#include <cmath>

#include "config/model/conversion.h"
#include "config/model/inifile.h"

namespace quenloft {

namespace {

constexpr int kShortTripLastPosition = 13;   // up to 425 NM the level goes down, above it up
constexpr int kCellWidth = 5;                 // characters per level in a table row
constexpr int kCellDigits = 4;                // characters of a cell that hold the figure
constexpr int kNoFigureHeightWarning = 3;
constexpr int kErrorTableLine = 6;
constexpr int kErrorNoFigure = 2;

const char* TableSection(int windKt) {
  if (windKt == -kTableWindKt) return "Wind_Head40";
  if (windKt == kTableWindKt) return "Wind_Tail40";
  if (windKt == 0) return "Wind_0";
  return nullptr;
}

}  // namespace

int TripDistanceNm(int position) {
  if (position <= 15) return 100 + 25 * position;
  if (position <= 29) return 500 + 50 * (position - 16);
  return 1200 + 100 * (position - 30);
}

int AltDistanceNm(int position) {
  if (position <= 15) return 100 + 25 * position;
  return 500 + 50 * (position - 16);
}

// ---------------------------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------------------------

Veskfuel::Veskfuel() {
  mView.lblWind = "0 kt";
}

void Veskfuel::setUnitLbs(bool pounds) {
  mUnitLbs = pounds;
  int16_t error = 0;
  ChangeValue(error);
}

// Lowering the Max below the position moves the slider to the new end.
void Veskfuel::setMaxDistance(int16_t max) {
  mDistanceMax = std::max<int16_t>(max, 0);
  if (mPosition[kSliderDistance] > mDistanceMax) setSlider(kSliderDistance, mDistanceMax);
}

void Veskfuel::setMaxFuelLoad(float pounds) {
  mMaxFuelLoadLb = pounds;
  int16_t error = 0;
  ChangeValue(error);
}

void Veskfuel::setWindWords(std::string headwind, std::string tailwind) {
  mHeadwindWord = std::move(headwind);
  mTailwindWord = std::move(tailwind);
}

int16_t Veskfuel::sliderMin(FuelSlider which) const {
  return which == kSliderWind ? kWindSliderMin : 0;
}

int16_t Veskfuel::sliderMax(FuelSlider which) const {
  switch (which) {
    case kSliderDistance: return mDistanceMax;
    case kSliderAltDistance: return kAltDistanceSliderMax;
    case kSliderHeight: return kHeightSliderMax;
    case kSliderWind: return kWindSliderMax;
    case kSliderTaxi: return kTaxiSliderMax;
    case kSliderHolding: return kHoldingSliderMax;
    case kSliderLanding: return kLandingSliderMax;
    default: return 0;
  }
}

void Veskfuel::setSlider(FuelSlider which, int position) {
  if (which < 0 || which >= kFuelSliderCount) return;
  mPosition[which] = static_cast<int16_t>(std::clamp<int>(position, sliderMin(which), sliderMax(which)));
  notice(which);
}

// A slider's notice: the distance slider corrects the level, the others recompute.
void Veskfuel::notice(FuelSlider which) {
  int16_t error = 0;
  if (which == kSliderDistance) {
    fixTripHeight(error);
  } else {
    ChangeValue(error);
  }
  if (fuelChange) fuelChange();
}

// ---------------------------------------------------------------------------------------------
// Fuel table
// ---------------------------------------------------------------------------------------------

int16_t Veskfuel::readFuelTable(float levelFt, int16_t distanceNm, int16_t windKt,
                                int16_t& error) const {
  const char* section = TableSection(windKt);
  if (section == nullptr) return 0;
  std::string key = std::to_string(distanceNm);
  if (distanceNm < 1000) key = "0" + key;

  cInifile table;
  table.setPath(ProgramFile(mFuelFile));
  table.setSection(section);
  table.setKey(key);
  std::string row = table.Value();
  if (!table.Success()) error = kErrorTableLine;

  // Columns start every five characters: 1 for FL130 ... 56 for FL350.
  int start = RoundHalfEven((levelFt / 1000.0 - 13.0) / 2.0 * kCellWidth + 1.0);
  if (start < 1 || static_cast<size_t>(start) > row.size()) return 0;
  std::string cell = row.substr(static_cast<size_t>(start - 1), kCellDigits);
  float kilograms = static_cast<float>(ParseDecimal(cell).value_or(0.0));
  return RoundHalfEvenInt16(CConversion::kg2lb(kilograms));
}

int16_t Veskfuel::interpolateWind(float levelFt, int16_t distanceNm, int16_t windKt,
                                  int16_t& error) const {
  if (windKt == 0 || windKt == kTableWindKt || windKt == -kTableWindKt) {
    return readFuelTable(levelFt, distanceNm, windKt, error);
  }
  if (windKt < -kTableWindKt || windKt > kTableWindKt) return 0;
  int16_t still = readFuelTable(levelFt, distanceNm, 0, error);
  int16_t windy = readFuelTable(levelFt, distanceNm, windKt > 0 ? kTableWindKt : -kTableWindKt,
                                error);
  if (still < 0 || windy < 0) return -1;
  double span = windKt > 0 ? kTableWindKt : -kTableWindKt;
  float result = static_cast<float>(still + (static_cast<double>(windy) - still) / span * windKt);
  return RoundHalfEvenInt16(result);
}

// ---------------------------------------------------------------------------------------------
// Computation
// ---------------------------------------------------------------------------------------------

// Whole pounds as shown: pounds, or kilograms rounded halves to even.
std::string Veskfuel::shown(int32_t pounds) const {
  return std::to_string(mUnitLbs ? pounds : CConversion::wholelb2kg(pounds));
}

int16_t Veskfuel::ChangeValue(int16_t& error) {
  int warning = 0;
  float level = static_cast<float>(kTopLevelFt - kLevelStepFt * mPosition[kSliderHeight]);
  mView.lblHeight = std::to_string(static_cast<int>(level)) + " ft";

  int wind = kWindStepKt * mPosition[kSliderWind];
  int32_t taxi = CConversion::wholekg2lb(mPosition[kSliderTaxi] * kFuelStepKg);
  int32_t holding = CConversion::wholekg2lb(mPosition[kSliderHolding] * kFuelStepKg);
  int32_t landing = CConversion::wholekg2lb(mPosition[kSliderLanding] * kFuelStepKg);
  mTaxiFuelLb = static_cast<float>(taxi);
  if (wind < 0) {
    mView.lblWind = mHeadwindWord + " " + std::to_string(-wind) + " kt";
  } else if (wind > 0) {
    mView.lblWind = mTailwindWord + " " + std::to_string(wind) + " kt";
  } else {
    mView.lblWind = "0 kt";
  }

  int distance = TripDistanceNm(mPosition[kSliderDistance]);
  mView.lblDistance = std::to_string(distance) + " NM";
  int16_t trip = interpolateWind(level, static_cast<int16_t>(distance), static_cast<int16_t>(wind), error);
  mTripFuelLb = trip;
  if (trip <= 0) {
    error = kErrorNoFigure;
    warning = kNoFigureHeightWarning;
  }

  // Alternate: still air from FL350 down to the first level with a figure.
  int altDistance = AltDistanceNm(mPosition[kSliderAltDistance]);
  mView.lblAltDistance = std::to_string(altDistance) + " NM";
  int16_t alternate = 0;
  for (int altLevel = kTopLevelFt; altLevel >= kBottomLevelFt && alternate <= 0;
       altLevel -= kLevelStepFt) {
    alternate = interpolateWind(static_cast<float>(altLevel), static_cast<int16_t>(altDistance), 0, error);
  }
  if (alternate <= 0) {
    alternate = 0;
    warning = kNoFigureHeightWarning;
  }
  mAlternateLb = alternate;

  int32_t total = alternate + trip + taxi + holding + landing;   // 32 bits: no 16-bit wrap
  mFuelTotalLb = static_cast<float>(total);
  mLandingFuelLb = static_cast<float>(alternate + holding + landing);

  if (mTankCapacityLb > 0.0f) {
    if (total > mTankCapacityLb) {
      warning |= 1;
      mView.warning1 = true;
      mView.gaugePercent = 100.0f;
    } else {
      mView.warning1 = false;
      mView.gaugePercent = static_cast<float>(total / static_cast<double>(mTankCapacityLb) * 100.0);
    }
    if (total > mMaxFuelLoadLb) warning |= 2;
    mView.warning2 = total > mMaxFuelLoadLb;
  }
  mView.warning3 = trip <= 0 || alternate <= 0;

  int32_t shownTrip = mUnitLbs ? trip : CConversion::wholelb2kg(trip);
  int32_t shownAlternate = mUnitLbs ? alternate : CConversion::wholelb2kg(alternate);
  if (shownTrip == 0 || shownAlternate == 0) error = static_cast<int16_t>(error | kErrorNoFigure);

  mWarningCode = warning;
  mView.pictureWarning = warning > 0;
  mView.warningColour = warning > 0;
  if (warning > 0) {
    mView.txtFuel = "Warning" + std::to_string(warning);
    mFuelTotalLb = 0.0f;
  } else {
    mView.txtFuel = shown(total);
  }
  mView.txtDistance = shown(trip);
  mView.txtAltdistance = shown(alternate);
  mView.txtTaxi = shown(taxi);
  mView.txtHolding = shown(holding);
  mView.txtLanding = shown(landing);
  return 0;
}

// Moves the cruise level while the trip has no figure; at the slider's end the warning stays.
void Veskfuel::fixTripHeight(int16_t& error) {
  for (;;) {
    error = 0;
    ChangeValue(error);
    if (error != kErrorNoFigure) return;
    int step = mPosition[kSliderDistance] <= kShortTripLastPosition ? 1 : -1;
    int next = mPosition[kSliderHeight] + step;
    if (next < 0 || next > kHeightSliderMax) return;
    setSlider(kSliderHeight, next);
  }
}

}  // namespace quenloft
