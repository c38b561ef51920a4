// The fuel planner (Veskfuel) and its fuel table lookup.
//
// Seven sliders set the trip distance, the alternate distance, the cruise level, the wind and
// the taxi, holding and landing fuel. Every move recomputes, from the plane type's fuel table,
// the trip fuel (with the wind interpolated between the still-air and the 40 kt tables) and
// the alternate fuel (looked up in still air from FL350 down to the first level with a
// figure), adds them up, checks the total against the tank capacity and against the fuel the
// load still allows, and raises fuelChange. All figures are whole pounds; the unit flag only
// changes what FuelView shows.
//
// The fuel table is INI text named by setup.ini relative to the program folder:
//
//   [Wind_0]                      still air; also [Wind_Tail40] and [Wind_Head40]
//   0100=  420  410  400  ...     key: distance in NM, four digits below 1000
//   1000= 3050 2990 ...           value: up to twelve 5-character cells, FL130 .. FL350
//
// Each cell holds the fuel in kilograms in its first four characters; a row that ends before a
// level, or a 0 there, leaves that level without a figure. A missing file, section or key
// gives error code 6 and a figure of 0; the planner then shows its warning. Every search over
// the levels ends at the table's lowest (or highest) level.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace quenloft {

// ---------------------------------------------------------------------------------------------
// Sliders and limits
// ---------------------------------------------------------------------------------------------

// The planner's sliders (properties DistanceSlider, altDistanceSlider, heightSlider,
// windSlider, taxiSlider, holdingFuelSlider, landingFuelSlider).
enum FuelSlider { kSliderDistance, kSliderAltDistance, kSliderHeight, kSliderWind, kSliderTaxi,
                  kSliderHolding, kSliderLanding, kFuelSliderCount };

inline constexpr int16_t kDistanceSliderDefaultMax = 41;
inline constexpr int16_t kAltDistanceSliderMax = 16;
inline constexpr int16_t kHeightSliderMax = 11;
inline constexpr int16_t kWindSliderMin = -8;
inline constexpr int16_t kWindSliderMax = 8;
inline constexpr int16_t kTaxiSliderMax = 16;
inline constexpr int16_t kHoldingSliderMax = 25;
inline constexpr int16_t kLandingSliderMax = 25;

inline constexpr int kTopLevelFt = 35000;
inline constexpr int kBottomLevelFt = 13000;
inline constexpr int kLevelStepFt = 2000;
inline constexpr int kWindStepKt = 5;
inline constexpr int kTableWindKt = 40;
inline constexpr int kFuelStepKg = 100;      // taxi, holding and landing fuel per position

// Trip and alternate distance of a slider position, NM: 25 NM steps from 100 NM, 50 NM steps
// from 500 NM (position 16) and, on the trip slider only, 100 NM steps from 1200 NM
// (position 30).
int TripDistanceNm(int position);
int AltDistanceNm(int position);

// ---------------------------------------------------------------------------------------------
// Warnings
// ---------------------------------------------------------------------------------------------

// The warning code is made of these bits; the fuel box shows it after "Warning". A trip or
// alternate without a figure shows 3, the number of both overloads together.
inline constexpr int kWarningTankOverload = 1;     // the total is above the tank capacity
inline constexpr int kWarningWeightOverload = 2;   // the total is above what the load allows
inline constexpr int kWarningNoFigure = kWarningTankOverload | kWarningWeightOverload;

// ---------------------------------------------------------------------------------------------
// What the planner shows
// ---------------------------------------------------------------------------------------------

struct FuelView {
  std::string lblHeight, lblWind, lblDistance, lblAltDistance;
  std::string txtDistance, txtAltdistance, txtTaxi, txtHolding, txtLanding, txtFuel;
  bool warning1 = false;        // lblWarning1, tank overload
  bool warning2 = false;        // lblWarning2, weight overload
  bool warning3 = false;        // lblWarning3, no trip (or alternate) figure at this level
  bool pictureWarning = false;
  bool warningColour = false;   // txtFuel and the gauge bar red instead of background / blue
  float gaugePercent = 0.0f;    // ProgressBarFuel
};

// ---------------------------------------------------------------------------------------------
// The planner
// ---------------------------------------------------------------------------------------------

class Veskfuel {
 public:
  Veskfuel();

  // Raised after every slider notice, once the figures are recomputed.
  std::function<void()> fuelChange;

  void setUnitLbs(bool pounds);                 // recomputes, no event
  void setFuelFile(std::string storedName) { mFuelFile = std::move(storedName); }
  const std::string& FuelFile() const { return mFuelFile; }
  void setMaxDistance(int16_t max);             // Max of the distance slider
  void setMaxFuelTank(int16_t pounds) { mTankCapacityLb = pounds; }
  float TankCapacity() const { return mTankCapacityLb; }
  void setMaxFuelLoad(float pounds);            // recomputes, no event
  float MaxFuelLoad() const { return mMaxFuelLoadLb; }
  void setWindWords(std::string headwind, std::string tailwind);

  // Slider positions. Writing moves the slider (cut into its range) and runs its notice as a
  // user's move would.
  int16_t slider(FuelSlider which) const { return mPosition[which]; }
  void setSlider(FuelSlider which, int position);
  int16_t sliderMin(FuelSlider which) const;
  int16_t sliderMax(FuelSlider which) const;

  // Results in pounds.
  float FuelTotalLbs() const { return mFuelTotalLb; }
  float TaxiFuel() const { return mTaxiFuelLb; }
  float TripFuel() const { return mTripFuelLb; }
  float LandingFuel() const { return mLandingFuelLb; }
  int warningCode() const { return mWarningCode; }
  int16_t alternateFuel() const { return mAlternateLb; }

  // Recomputes every figure from the slider positions; writes 6 (a table line missing) or 2
  // (no trip or alternate figure) into `error`.
  void ChangeValue(int16_t& error);

  // One figure of the table in whole pounds: `windKt` -40, 0 or 40; error 6 when the line is
  // missing; 0 for a level the row does not reach.
  int16_t readFuelTable(float levelFt, int16_t distanceNm, int16_t windKt, int16_t& error) const;
  // The figure for any wind from -40 to 40 kt; -1 when a table figure is negative.
  int16_t interpolateWind(float levelFt, int16_t distanceNm, int16_t windKt,
                          int16_t& error) const;

  const FuelView& view() const { return mView; }

 private:
  // What one recomputation works with: the slider figures first, then the table's figures
  // and the total. Fuel in whole pounds.
  struct Figures {
    int levelFt = 0;
    int windKt = 0;               // negative: headwind
    int tripDistanceNm = 0;
    int altDistanceNm = 0;
    int32_t taxiLb = 0;
    int32_t holdingLb = 0;
    int32_t landingLb = 0;
    int16_t tripLb = 0;           // 0 or less: no figure
    int16_t alternateLb = 0;      // 0: no figure at any level
    int32_t totalLb = 0;          // 32 bits: no 16-bit wrap
  };

  void notice(FuelSlider which);
  void fixTripHeight(int16_t& error);

  // The steps of ChangeValue, in their order.
  Figures readSliders() const;
  void showSliderReadings(const Figures& figures);
  int16_t lookUpTripFuel(const Figures& figures, int16_t& error) const;
  int16_t lookUpAlternateFuel(int altDistanceNm, int16_t& error) const;
  void addUpFuel(Figures& figures);
  int checkTankAndWeight(int32_t totalLb);
  void reportFigureShownAsZero(const Figures& figures, int16_t& error) const;
  void showFuel(const Figures& figures, int warning);
  int32_t inDisplayUnit(int32_t pounds) const;
  std::string shown(int32_t pounds) const;

  std::string mFuelFile;
  float mTankCapacityLb = 0.0f;
  float mMaxFuelLoadLb = 0.0f;
  bool mUnitLbs = false;
  std::string mHeadwindWord;
  std::string mTailwindWord;
  int16_t mDistanceMax = kDistanceSliderDefaultMax;
  std::array<int16_t, kFuelSliderCount> mPosition{};
  float mFuelTotalLb = 0.0f;
  float mTaxiFuelLb = 0.0f;
  float mTripFuelLb = 0.0f;
  float mLandingFuelLb = 0.0f;
  int16_t mAlternateLb = 0;
  int mWarningCode = 0;
  FuelView mView;
};

}  // namespace quenloft
