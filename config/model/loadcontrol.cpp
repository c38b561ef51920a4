// Load-and-trim controls: the load state, its change handling and the weight and balance.
//
// Shape of a change: a zone, a hold or the tight flag moves -> the zone update or the hold
// weights -> recalcLoad (weights, limits, %MAC, the LoadView) -> the change event. Properties
// that set a bar to the position it already has run no handling and raise no event.
//
// The centre of gravity is that of the zero-fuel load: three crew moments, one per hold and
// one per zone, summed in double; the arm (moment sum / zero-fuel weight, feet) is placed on
// the mean aerodynamic chord:
//   %MAC = (14868 - arm x 304.8 - 13335.25) / 3832.6 x 100        (millimetres)
#include "config/model/loadcontrol.h"

#include <algorithm>
#include <cmath>

#include "config/model/conversion.h"

namespace quenloft {

// ---------------------------------------------------------------------------------------------
// Aircraft data
// ---------------------------------------------------------------------------------------------

const LoadBody kVeskBody = {
    "Vesk", 4, 2,
    {15, 20, 25, 19, 0, 0},
    {5233.7207f, 3059.9849f, 0.0f, 0.0f},
    {7672.0083f, 3829.3904f, 0.0f, 0.0f},
    {4.5f, 6.0f, 7.5f, 5.7f, 0.0f, 0.0f},
    {7, 18, 23, 11, 0, 0},
    {3925.2905f, 1376.9932f, 0.0f, 0.0f},
    51918.332f, 71991.22f, 83763.78f,
    {370.3728f, 185.1864f, 0.0f},
    {41.8f, 35.6f, 0.0f},
    {20.1f, -7.8f, 0.0f, 0.0f},
    {25.833f, 16.493f, 4.034f, -7.816f, 0.0f, 0.0f},
    16.0f, 28.0f,
};

const LoadBody kZarnBody = {
    "Zarn", 6, 4,
    {12, 20, 25, 25, 15, 10},
    {2733.704f, 3452.4038f, 3057.7803f, 5222.6978f},
    {4409.2f, 5571.0244f, 3057.7803f, 5555.5923f},
    {3.6f, 6.0f, 7.5f, 7.5f, 4.5f, 3.0f},
    {7, 18, 23, 22, 15, 5},
    {2050.278f, 1553.5817f, 2050.278f, 2071.4423f},
    54103.09f, 80997.01f, 97994.48f,
    {370.3728f, 185.1864f, 0.0f},
    {46.993f, 41.037f, -14.337f},
    {25.799f, 15.075f, -14.65f, -24.514f},
    {33.813f, 24.136f, 12.041f, -0.486f, -10.507f, -16.772f},
    14.0f, 32.0f,
};

namespace {

// Mean aerodynamic chord, millimetres.
constexpr double kMacReferenceMm = 14868.0;
constexpr double kMillimetresPerFoot = 304.8;
constexpr double kMacLeadingEdgeMm = 13335.25;
constexpr double kMacChordMm = 3832.6;

// Share of a zone's seats, and of a hold's upper bound, that a random load fills at least.
constexpr double kRandomLowerShare = 0.3;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Random numbers
// ---------------------------------------------------------------------------------------------

// 24 random bits make every float of [0, 1) on the 2^-24 grid equally likely.
float RandomSource::next() {
  return static_cast<float>(mGenerator() >> 8) * (1.0f / 16777216.0f);
}

// ---------------------------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------------------------

LoadControl::LoadControl(const LoadBody& body, RandomSource& random)
    : mBody(body), mRandom(random) {
  for (int zone = 0; zone < mBody.zones; ++zone) updatePaxZone(zone);
  for (int hold = 0; hold < mBody.holds; ++hold) cargoWeight(hold);
  recalcLoad();
}

void LoadControl::setUnitLbs(bool pounds) {
  mUnitLbs = pounds;
  recalcLoad();
}

int16_t LoadControl::Pax(int zone) const {
  return zone >= 0 && zone < mBody.zones ? mZoneCount[zone] : 0;
}

// The zone's bar takes the count (running the change handling when it moves), then the zone
// update runs once more in any case.
bool LoadControl::setPax(int zone, int count) {
  if (zone < 0 || zone >= mBody.zones || count < 0) return false;
  int16_t position = static_cast<int16_t>(std::min<int>(count, mBody.seats[zone]));
  if (position != mZoneCount[zone]) {
    mZoneCount[zone] = position;
    updatePaxZone(zone);
    recalcLoad();
    raiseChange();
  }
  updatePaxZone(zone);
  return true;
}

bool LoadControl::setPaxReal(int zone, float count) {
  if (std::isnan(count)) return false;
  return setPax(zone, RoundHalfEvenInt16(count));
}

float LoadControl::Cargo(int hold) const {
  return hold >= 0 && hold < mBody.holds ? mHoldWeightLb[hold] : 0.0f;
}

int LoadControl::HoldPosition(int hold) const {
  return hold >= 0 && hold < mBody.holds ? mHoldPosition[hold] : 0;
}

// The position nearest the weight (halves to even); the stored weight follows the position.
bool LoadControl::setCargo(int hold, float weightLb) {
  if (hold < 0 || hold >= mBody.holds || !(weightLb >= 0.0f)) return false;
  float position = static_cast<float>(static_cast<double>(weightLb) * kHoldPositionMax /
                                      fullScale(hold));
  position = std::min(position, static_cast<float>(kHoldPositionMax));
  setHoldPosition(hold, RoundHalfEven(position));
  mAssignedCargoLb[hold] = weightLb;
  mAssignedValid[hold] = true;
  return true;
}

bool LoadControl::moveHold(int hold, int position) {
  if (hold < 0 || hold >= mBody.holds || position < 0 || position > kHoldPositionMax) {
    return false;
  }
  mAssignedValid[hold] = false;
  setHoldPosition(hold, position);
  return true;
}

void LoadControl::setCargoCheckTight(bool tight) {
  if (tight == mTight) return;
  mTight = tight;
  mAssignedValid.fill(false);
  for (int hold = 0; hold < mBody.holds; ++hold) cargoWeight(hold);
  recalcLoad();
  raiseChange();
}

// Each hold given a weight through setCargo takes the position of that weight under the new
// full-scale weights; a hold the user has moved since keeps its position.
void LoadControl::applySavedCargoTight(bool tight) {
  if (tight == mTight) return;
  mTight = tight;
  for (int hold = 0; hold < mBody.holds; ++hold) {
    if (mAssignedValid[hold]) {
      float position = static_cast<float>(static_cast<double>(mAssignedCargoLb[hold]) *
                                          kHoldPositionMax / fullScale(hold));
      mHoldPosition[hold] = RoundHalfEven(std::min(position, static_cast<float>(kHoldPositionMax)));
    }
    cargoWeight(hold);
  }
  recalcLoad();
  raiseChange();
}

void LoadControl::setFuelLoad(float lb) {
  mFuelLoadLb = lb;
  recalcLoad();
}

void LoadControl::setTripFuel(float lb) {
  mTripFuelLb = lb;
  recalcLoad();
}

void LoadControl::setLandingFuel(float lb) {
  mLandingFuelLb = lb;
  recalcLoad();
}

float LoadControl::TakeOffWeight() const { return zeroFuelWeight(); }

// ---------------------------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------------------------

// Draws loads until one lies inside the zero-fuel limit and strictly inside the %MAC bounds.
// Every step runs the full change handling, as a user's moves would.
void LoadControl::randomLoad() {
  mRandomAttempts = 0;
  do {
    ++mRandomAttempts;
    for (int zone = 0; zone < mBody.zones; ++zone) {
      double seats = mBody.seats[zone];
      double lower = mBody.randomPaxLowerBound[zone];
      double draw = (seats - lower + 1.0) * mRandom.next() + lower;
      setPax(zone, static_cast<int>(std::floor(draw)));
    }
    bool tight = mRandom.next() > 0.5f;
    setCargoCheckTight(tight);
    for (int hold = 0; hold < mBody.holds; ++hold) {
      // Upper bound: the full-scale weight of the other state of the flag.
      float upper = tight ? mBody.fullScaleLooseLb[hold] : mBody.fullScaleTightLb[hold];
      float lower = static_cast<float>(static_cast<double>(upper) * kRandomLowerShare);
      float weight = static_cast<float>((static_cast<double>(upper) - lower + 1.0) *
                                            mRandom.next() + lower);
      setCargo(hold, weight);
    }
  } while (!(mZeroFuelLb <= mBody.maxZeroFuelLb && mMacPercent > mBody.macLowPercent &&
             mMacPercent < mBody.macHighPercent));
}

void LoadControl::defaultLoad() {
  for (int zone = 0; zone < mBody.zones; ++zone) setPax(zone, mBody.defaultPax[zone]);
  setCargoCheckTight(false);
  for (int hold = 0; hold < mBody.holds; ++hold) setCargo(hold, mBody.defaultCargoLb[hold]);
}

// ---------------------------------------------------------------------------------------------
// Change handling
// ---------------------------------------------------------------------------------------------

float LoadControl::fullScale(int hold) const {
  return mTight ? mBody.fullScaleTightLb[hold] : mBody.fullScaleLooseLb[hold];
}

// A real move of a hold's bar: new weight, recalculation, change event.
void LoadControl::setHoldPosition(int hold, int position) {
  if (position == mHoldPosition[hold]) return;
  mHoldPosition[hold] = position;
  holdChanged(hold);
}

void LoadControl::holdChanged(int hold) {
  cargoWeight(hold);
  recalcLoad();
  raiseChange();
}

// The zone's count, its seat circles and the passenger total.
void LoadControl::updatePaxZone(int zone) {
  int first = 0;
  for (int k = 0; k < zone; ++k) first += mBody.seats[k];
  for (int seat = 0; seat < mBody.seats[zone]; ++seat) {
    mView.seatTaken[first + seat] = seat < mZoneCount[zone];
  }
  mView.zoneCount[zone] = std::to_string(mZoneCount[zone]);
  int total = 0;
  for (int k = 0; k < mBody.zones; ++k) total += mZoneCount[k];
  mPaxTotal = static_cast<int16_t>(total);
  mView.paxTotal = std::to_string(mPaxTotal);
}

// The hold's weight from its position and the full-scale weight of the current flag.
void LoadControl::cargoWeight(int hold) {
  mHoldWeightLb[hold] = static_cast<float>(static_cast<double>(mHoldPosition[hold]) *
                                           fullScale(hold) / kHoldPositionMax);
  mView.holdFillPercent[hold] = static_cast<float>(mHoldPosition[hold]) / 10.0f;
}

void LoadControl::raiseChange() {
  if (onChange) onChange();
}

// ---------------------------------------------------------------------------------------------
// Weight and balance
// ---------------------------------------------------------------------------------------------

// Persons (passengers and the three crew), the dry operating weight and the holds.
float LoadControl::zeroFuelWeight() const {
  float persons = static_cast<float>((mPaxTotal + kCrewPersons) * static_cast<double>(kPersonWeightLb));
  double sum = static_cast<double>(persons) + mBody.dryOperatingLb;
  for (int hold = 0; hold < mBody.holds; ++hold) sum += mHoldWeightLb[hold];
  return static_cast<float>(sum);
}

// %MAC of the zero-fuel load; each moment is stored as a float before it is summed.
float LoadControl::calcMac() const {
  double momentSum = 0.0;
  for (int k = 0; k < 3; ++k) {
    momentSum += static_cast<float>(static_cast<double>(mBody.crewMomentWeightLb[k]) *
                                    mBody.crewMomentArmFt[k]);
  }
  for (int hold = 0; hold < mBody.holds; ++hold) {
    momentSum += static_cast<float>(static_cast<double>(mHoldWeightLb[hold]) * mBody.holdArmFt[hold]);
  }
  for (int zone = 0; zone < mBody.zones; ++zone) {
    double zoneWeight = mZoneCount[zone] * static_cast<double>(kPersonWeightLb);
    momentSum += static_cast<float>(zoneWeight * mBody.zoneArmFt[zone]);
  }
  float armFt = static_cast<float>(momentSum / mZeroFuelLb);
  double mac = (kMacReferenceMm - armFt * kMillimetresPerFoot - kMacLeadingEdgeMm) /
               kMacChordMm * 100.0;
  return static_cast<float>(mac);
}

// Weights, limits and centre of gravity, compared in pounds, then shown in the display unit.
void LoadControl::recalcLoad() {
  auto shown = [this](float lb) { return mUnitLbs ? lb : CConversion::lb2kg(lb); };

  for (int hold = 0; hold < mBody.holds; ++hold) {
    mView.holdWeight[hold] = FormatOneDecimal(shown(mHoldWeightLb[hold]));
  }
  float paxWeight = static_cast<float>((mPaxTotal + kCrewPersons) * static_cast<double>(kPersonWeightLb));
  mZeroFuelLb = zeroFuelWeight();
  mMaxFuelLoadLb = static_cast<float>(static_cast<double>(mBody.maxTakeoffLb) - mZeroFuelLb);
  float maxFuelShown = std::max(mMaxFuelLoadLb, 0.0f);
  mView.zeroFuelWarning = mZeroFuelLb > mBody.maxZeroFuelLb;
  mView.fuelLoadWarning = mFuelLoadLb > maxFuelShown;
  float takeoff = static_cast<float>(static_cast<double>(mZeroFuelLb) + mFuelLoadLb);
  mView.totalLoadWarning = takeoff > mBody.maxTakeoffLb;
  mMacPercent = calcMac();
  mView.macWarning = mMacPercent < mBody.macLowPercent || mMacPercent > mBody.macHighPercent;

  double cargoSum = 0.0;
  for (int hold = 0; hold < mBody.holds; ++hold) cargoSum += mHoldWeightLb[hold];
  float landing = static_cast<float>(static_cast<double>(mLandingFuelLb) + mZeroFuelLb);

  mView.paxWeight = FormatWhole(shown(paxWeight));
  mView.cargoWeight = FormatWhole(shown(static_cast<float>(cargoSum)));
  mView.zeroFuel = FormatWhole(shown(mZeroFuelLb));
  mView.maxTakeoff = FormatWhole(shown(mBody.maxTakeoffLb));
  mView.maxZerofuel = FormatWhole(shown(mBody.maxZeroFuelLb));
  mView.maxFuelLoad = FormatWhole(shown(maxFuelShown));
  mView.mac = FormatPercentFigure(mMacPercent) + "%";
  mView.totalLoad = FormatWhole(shown(takeoff));
  mView.fuelLoad = FormatWhole(shown(mFuelLoadLb));
  mView.tripFuel = FormatWhole(shown(mTripFuelLb));
  mView.landing = FormatWhole(shown(landing));
}

}  // namespace quenloft
