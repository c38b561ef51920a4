// Load-and-trim controls and their weight and balance.
//
// One control per body length: Veskload for the short body (plane types 0 and 2), Zarnload for
// the long body (types 1 and 3). Both share this one design and differ only in their aircraft
// data (LoadBody). A control keeps the passengers of each cabin zone, the position of each
// cargo hold's bar (thousandths of the hold's full-scale weight), the cargo tight flag that
// chooses which full-scale weights apply, the fuel figures the planner hands it, and the
// display unit. After every change it recomputes the weights and the centre of gravity and
// fills a LoadView: the texts of its value boxes, their warning colours, the hold fill bars
// and the seat circles, so that the window only copies them onto its controls.
//
// All weights are single-precision pounds; kilograms appear only in LoadView. Sums are
// carried in double and rounded to float where a value is stored. Moving a bar or the flag
// to the state it already has does nothing; a real move runs the whole change handling and
// then the change event (`loadChange` on the short body, `change` on the long body).
//
// Worked figures: an empty short body weighs 52474 lb (23802 kg) at 36.6 %MAC, the default
// load 68707 lb at 19.2 %MAC; the long body 54659 lb at 36.4 % and 79054 lb at 25.0 %.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace quenloft {

// ---------------------------------------------------------------------------------------------
// Aircraft data
// ---------------------------------------------------------------------------------------------

inline constexpr int kMaxZones = 6;
inline constexpr int kMaxHolds = 4;
inline constexpr int kMaxSeats = 107;
inline constexpr int kHoldPositionMax = 1000;       // thousandths of the full-scale weight
inline constexpr float kPersonWeightLb = 185.1864f;  // 84 kg
inline constexpr int kCrewPersons = 3;

struct LoadBody {
  const char* name;
  int zones;
  int holds;
  std::array<int16_t, kMaxZones> seats;
  std::array<float, kMaxHolds> fullScaleTightLb;    // tight flag set
  std::array<float, kMaxHolds> fullScaleLooseLb;    // tight flag cleared
  std::array<float, kMaxZones> randomPaxLowerBound; // 0.3 x seats
  std::array<int16_t, kMaxZones> defaultPax;
  std::array<float, kMaxHolds> defaultCargoLb;
  float dryOperatingLb;
  float maxZeroFuelLb;
  float maxTakeoffLb;
  std::array<float, 3> crewMomentWeightLb;
  std::array<float, 3> crewMomentArmFt;
  std::array<float, kMaxHolds> holdArmFt;           // positive forward of the reference
  std::array<float, kMaxZones> zoneArmFt;
  float macLowPercent;                              // shown without warning from low ...
  float macHighPercent;                             // ... to high, both included
};

extern const LoadBody kVeskBody;
extern const LoadBody kZarnBody;

// ---------------------------------------------------------------------------------------------
// The program's random numbers
// ---------------------------------------------------------------------------------------------

// The one generator of the program, never reseeded: every start of the program gives the same
// sequence of random loads. Uniform numbers in [0, 1).
class RandomSource {
 public:
  float next();

 private:
  std::mt19937 mGenerator{20040101u};
};

// ---------------------------------------------------------------------------------------------
// What the control shows
// ---------------------------------------------------------------------------------------------

struct LoadView {
  std::array<std::string, kMaxHolds> holdWeight;  // LabelCargo1, "####0.0"
  std::array<float, kMaxHolds> holdFillPercent{}; // ProgressBarCargo, 0..100
  std::bitset<kMaxSeats> seatTaken;               // Shape1 visible
  std::array<std::string, kMaxZones> zoneCount;   // LabelPax1
  std::string paxTotal;                           // LabelPaxTotal1
  std::string paxWeight, cargoWeight, zeroFuel, maxTakeoff, maxZerofuel, maxFuelLoad;
  std::string mac;                                // "###.0" followed by "%"
  std::string totalLoad, fuelLoad, tripFuel, landing;
  bool zeroFuelWarning = false;                   // warning colour of TextZeroFuel
  bool fuelLoadWarning = false;                   // TextFuelLoad
  bool totalLoadWarning = false;                  // TextTotalLoad
  bool macWarning = false;                        // TextMac
};

// Light red of a value beyond its limit; the normal colour is the window background.
struct Rgb { uint8_t red, green, blue; };
inline constexpr Rgb kLoadWarningColour{255, 128, 128};

// ---------------------------------------------------------------------------------------------
// The control
// ---------------------------------------------------------------------------------------------

class LoadControl {
 public:
  LoadControl(const LoadBody& body, RandomSource& random);

  const LoadBody& body() const { return mBody; }

  // The change event; raised after every real move of a zone, a hold or the tight flag.
  std::function<void()> onChange;

  // Display unit: true pounds, false kilograms. Recomputes, raises no event.
  void setUnitLbs(bool pounds);
  bool UnitLbs() const { return mUnitLbs; }

  // Passengers of a zone. A count above the zone's seats is cut to them; a negative count or
  // an index outside the zones is refused (false) and nothing changes.
  int16_t Pax(int zone) const;
  bool setPax(int zone, int count);
  // A real number of passengers (a station weight / 185.1864), rounded halves to even.
  bool setPaxReal(int zone, float count);
  int16_t PaxTotal() const { return mPaxTotal; }

  // Cargo of a hold in pounds. Writing sets the hold's position from the weight (cut at the
  // full-scale weight); the stored weight is then position x full-scale / 1000. A negative
  // weight or an index outside the holds is refused (false).
  float Cargo(int hold) const;
  bool setCargo(int hold, float weightLb);
  // The user moves a hold's bar (0..1000); false for a position or index out of range.
  bool moveHold(int hold, int position);
  int HoldPosition(int hold) const;

  // The cargo tight flag. Changing it keeps the positions and changes the hold weights.
  bool CargoCheckTight() const { return mTight; }
  void setCargoCheckTight(bool tight);

  // The tight flag as it was saved with the loads: the hold weights last given through
  // setCargo stay what they were, only the positions follow the new full-scale weights, so
  // that taking the saved flag after the saved loads never rescales the loads.
  void applySavedCargoTight(bool tight);

  // Fuel figures from the planner, pounds. Each recomputes and raises no event.
  void setFuelLoad(float lb);
  void setTripFuel(float lb);
  void setLandingFuel(float lb);

  // Results of the last recalculation.
  float ZeroFuel() const { return mZeroFuelLb; }
  float Mac() const { return mMacPercent; }
  float MaxFuelLoad() const { return mMaxFuelLoadLb; }   // negative above the take-off limit
  // The zero-fuel weight computed afresh from the load (the callers add the fuel).
  float TakeOffWeight() const;

  // The two buttons.
  void randomLoad();
  void defaultLoad();
  int lastRandomAttempts() const { return mRandomAttempts; }

  const LoadView& view() const { return mView; }

 private:
  float fullScale(int hold) const;
  void setHoldPosition(int hold, int position);
  void holdChanged(int hold);
  void updatePaxZone(int zone);
  void cargoWeight(int hold);
  float zeroFuelWeight() const;
  float calcMac() const;
  void recalcLoad();
  void raiseChange();

  const LoadBody& mBody;
  RandomSource& mRandom;
  std::array<int16_t, kMaxZones> mZoneCount{};
  int16_t mPaxTotal = 0;
  std::array<int, kMaxHolds> mHoldPosition{};
  std::array<float, kMaxHolds> mHoldWeightLb{};
  std::array<float, kMaxHolds> mAssignedCargoLb{};   // weight last given through setCargo
  std::array<bool, kMaxHolds> mAssignedValid{};      // ... and the bar not moved since
  bool mTight = false;
  bool mUnitLbs = false;
  float mFuelLoadLb = 0.0f;
  float mTripFuelLb = 0.0f;
  float mLandingFuelLb = 0.0f;
  float mZeroFuelLb = 0.0f;
  float mMacPercent = 0.0f;
  float mMaxFuelLoadLb = 0.0f;
  int mRandomAttempts = 0;
  LoadView mView;
};

// The short-body control (plane types 0 and 2); its event is `loadChange`.
class Veskload : public LoadControl {
 public:
  explicit Veskload(RandomSource& random) : LoadControl(kVeskBody, random) {}
};

// The long-body control (plane types 1 and 3); its event is `change`.
class Zarnload : public LoadControl {
 public:
  explicit Zarnload(RandomSource& random) : LoadControl(kZarnBody, random) {}
};

}  // namespace quenloft
