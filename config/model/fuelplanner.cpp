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
constexpr double kFtPerThousand = 1000.0;     // the row's columns count thousands of feet
constexpr int kPaddedKeyBelowNm = 1000;       // keys of shorter distances get one leading "0"
constexpr float kGaugeFullPercent = 100.0f;

// The planner's own error code, read only by fixTripHeight.
constexpr int16_t kErrorTableLine = 6;        // a table line missing
constexpr int16_t kErrorNoFigure = 2;         // no trip or alternate figure at this level

// A stretch of a distance slider: from `firstPosition` on, `firstNm` and `stepNm` a position.
struct DistanceScale {
  int firstPosition;
  int firstNm;
  int stepNm;
};
constexpr DistanceScale kShortDistances{0, 100, 25};     // positions 0..15: 100..475 NM
constexpr DistanceScale kMediumDistances{16, 500, 50};   // 16..29: 500..1150 NM (alternate: 16)
constexpr DistanceScale kLongDistances{30, 1200, 100};   // 30 and above, trip only: 1200 NM on

int DistanceOnScale(const DistanceScale& scale, int position) {
  return scale.firstNm + scale.stepNm * (position - scale.firstPosition);
}

const char* TableSection(int windKt) {
  if (windKt == -kTableWindKt) return "Wind_Head40";
  if (windKt == kTableWindKt) return "Wind_Tail40";
  if (windKt == 0) return "Wind_0";
  return nullptr;
}

}  // namespace

int AltDistanceNm(int position) {
  if (position < kMediumDistances.firstPosition) return DistanceOnScale(kShortDistances, position);
  return DistanceOnScale(kMediumDistances, position);
}

int TripDistanceNm(int position) {
  if (position < kLongDistances.firstPosition) return AltDistanceNm(position);
  return DistanceOnScale(kLongDistances, position);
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
  if (distanceNm < kPaddedKeyBelowNm) key = "0" + key;

  cInifile table;
  table.setPath(ProgramFile(mFuelFile));
  table.setSection(section);
  table.setKey(key);
  std::string row = table.Value();
  if (!table.Success()) error = kErrorTableLine;

  // Columns start every five characters: 1 for FL130 ... 56 for FL350.
  double column = (levelFt / kFtPerThousand - kBottomLevelFt / kFtPerThousand) /
                  (kLevelStepFt / kFtPerThousand);
  int start = RoundHalfEven(column * kCellWidth + 1.0);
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

// The planner's recomputation, step by step: what the sliders say, the trip fuel at the
// cruise level, the alternate fuel at the first level that has one, the sum, the tank and
// weight checks, and what is shown.
void Veskfuel::ChangeValue(int16_t& error) {
  Figures figures = readSliders();
  showSliderReadings(figures);
  figures.tripLb = lookUpTripFuel(figures, error);
  figures.alternateLb = lookUpAlternateFuel(figures.altDistanceNm, error);
  addUpFuel(figures);
  int warning = checkTankAndWeight(figures.totalLb);
  bool figureMissing = figures.tripLb <= 0 || figures.alternateLb <= 0;
  mView.warning3 = figureMissing;
  if (figureMissing) warning |= kWarningNoFigure;
  reportFigureShownAsZero(figures, error);
  showFuel(figures, warning);
}

// Cruise level, wind, the two distances and the slider fuels (100 kg a position, halves to
// even) from the slider positions.
Veskfuel::Figures Veskfuel::readSliders() const {
  Figures figures;
  figures.levelFt = kTopLevelFt - kLevelStepFt * mPosition[kSliderHeight];
  figures.windKt = kWindStepKt * mPosition[kSliderWind];
  figures.tripDistanceNm = TripDistanceNm(mPosition[kSliderDistance]);
  figures.altDistanceNm = AltDistanceNm(mPosition[kSliderAltDistance]);
  figures.taxiLb = CConversion::wholekg2lb(mPosition[kSliderTaxi] * kFuelStepKg);
  figures.holdingLb = CConversion::wholekg2lb(mPosition[kSliderHolding] * kFuelStepKg);
  figures.landingLb = CConversion::wholekg2lb(mPosition[kSliderLanding] * kFuelStepKg);
  return figures;
}

// The read-outs beside the level, wind and distance sliders; the wind says head or tail in
// the language's words.
void Veskfuel::showSliderReadings(const Figures& figures) {
  mView.lblHeight = std::to_string(figures.levelFt) + " ft";
  if (figures.windKt < 0) {
    mView.lblWind = mHeadwindWord + " " + std::to_string(-figures.windKt) + " kt";
  } else if (figures.windKt > 0) {
    mView.lblWind = mTailwindWord + " " + std::to_string(figures.windKt) + " kt";
  } else {
    mView.lblWind = "0 kt";
  }
  mView.lblDistance = std::to_string(figures.tripDistanceNm) + " NM";
  mView.lblAltDistance = std::to_string(figures.altDistanceNm) + " NM";
}

// The trip fuel at the cruise level for the wind; a trip without a figure is error 2, which
// tells fixTripHeight to try the next level.
int16_t Veskfuel::lookUpTripFuel(const Figures& figures, int16_t& error) const {
  int16_t trip = interpolateWind(static_cast<float>(figures.levelFt),
                                 static_cast<int16_t>(figures.tripDistanceNm),
                                 static_cast<int16_t>(figures.windKt), error);
  if (trip <= 0) error = kErrorNoFigure;
  return trip;
}

// The alternate fuel in still air, from FL350 down to the first level with a figure; 0 when
// no level has one.
int16_t Veskfuel::lookUpAlternateFuel(int altDistanceNm, int16_t& error) const {
  int16_t alternate = 0;
  for (int levelFt = kTopLevelFt; levelFt >= kBottomLevelFt && alternate <= 0; levelFt -= kLevelStepFt) {
    alternate = interpolateWind(static_cast<float>(levelFt), static_cast<int16_t>(altDistanceNm), 0, error);
  }
  return alternate > 0 ? alternate : 0;
}

// The total and the fuel expected on board at landing; the results the window hands on.
void Veskfuel::addUpFuel(Figures& figures) {
  figures.totalLb = figures.alternateLb + figures.tripLb + figures.taxiLb + figures.holdingLb +
                    figures.landingLb;
  mTaxiFuelLb = static_cast<float>(figures.taxiLb);
  mTripFuelLb = figures.tripLb;
  mAlternateLb = figures.alternateLb;
  mFuelTotalLb = static_cast<float>(figures.totalLb);
  mLandingFuelLb = static_cast<float>(figures.alternateLb + figures.holdingLb + figures.landingLb);
}

// The total against the tank capacity (which also fills the gauge) and against the fuel the
// load still allows. Before a capacity is known neither check runs, and the two warning
// labels and the gauge stay as they are. A table with a negative figure can make the total
// negative; the gauge then shows empty, never less.
int Veskfuel::checkTankAndWeight(int32_t totalLb) {
  if (mTankCapacityLb <= 0.0f) return 0;
  bool tankOverload = totalLb > mTankCapacityLb;
  bool weightOverload = totalLb > mMaxFuelLoadLb;
  mView.warning1 = tankOverload;
  mView.gaugePercent =
      tankOverload ? kGaugeFullPercent
                   : std::max(0.0f, static_cast<float>(totalLb / static_cast<double>(mTankCapacityLb) * 100.0));
  mView.warning2 = weightOverload;
  return (tankOverload ? kWarningTankOverload : 0) | (weightOverload ? kWarningWeightOverload : 0);
}

// A trip or alternate figure that shows as 0 in the display unit counts as missing too.
void Veskfuel::reportFigureShownAsZero(const Figures& figures, int16_t& error) const {
  if (inDisplayUnit(figures.tripLb) == 0 || inDisplayUnit(figures.alternateLb) == 0) {
    error = static_cast<int16_t>(error | kErrorNoFigure);
  }
}

// The result boxes in the display unit. A warning replaces the total by "Warning" and its
// code, in red with the warning picture, and the planner then gives no total.
void Veskfuel::showFuel(const Figures& figures, int warning) {
  mWarningCode = warning;
  mView.pictureWarning = warning > 0;
  mView.warningColour = warning > 0;
  if (warning > 0) {
    mView.txtFuel = "Warning" + std::to_string(warning);
    mFuelTotalLb = 0.0f;
  } else {
    mView.txtFuel = shown(figures.totalLb);
  }
  mView.txtDistance = shown(figures.tripLb);
  mView.txtAltdistance = shown(figures.alternateLb);
  mView.txtTaxi = shown(figures.taxiLb);
  mView.txtHolding = shown(figures.holdingLb);
  mView.txtLanding = shown(figures.landingLb);
}

// Whole pounds, or kilograms rounded halves to even.
int32_t Veskfuel::inDisplayUnit(int32_t pounds) const {
  return mUnitLbs ? pounds : CConversion::wholelb2kg(pounds);
}

std::string Veskfuel::shown(int32_t pounds) const { return std::to_string(inDisplayUnit(pounds)); }

// Moves the cruise level while the trip has no figure; at the slider's end the warning stays.
void Veskfuel::fixTripHeight(int16_t& error) {
  for (;;) {
    error = 0;
    ChangeValue(error);
    if (error != kErrorNoFigure) return;
    int step = mPosition[kSliderDistance] <= kShortTripLastPosition ? 1 : -1;
    int next = mPosition[kSliderHeight] + step;
    if (next < sliderMin(kSliderHeight) || next > sliderMax(kSliderHeight)) return;
    setSlider(kSliderHeight, next);
  }
}

}  // namespace quenloft
