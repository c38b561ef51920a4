// Fuel settings per plane type (see fuelsettings.h).
#include "config/model/fuelsettings.h"

#include <array>

#include "config/model/conversion.h"

namespace quenloft {

const FuelTypeSettings kFuelTypeSettings[kPlaneTypes] = {
    {"Vesk", 13922.05f, 31},     // 6315 kg, trips up to 1300 NM
    {"Zarn", 22634.629f, 41},    // 10267 kg, up to 2300 NM
    {"Tolk", 23677.404f, 41},    // 10740 kg
    {"Zarn", 22634.629f, 41},
};

namespace {

struct SliderKey {
  const char* key;
  FuelSlider slider;
};

// The order in which Init reads the positions.
constexpr std::array<SliderKey, kFuelSliderCount> kLoadOrder = {{
    {"SliderDistance", kSliderDistance}, {"SliderAltDistance", kSliderAltDistance},
    {"SliderHeight", kSliderHeight}, {"SliderWind", kSliderWind}, {"SliderTaxi", kSliderTaxi},
    {"SliderHolding", kSliderHolding}, {"SliderLanding", kSliderLanding},
}};

// The order in which saveSetup writes them.
constexpr std::array<SliderKey, kFuelSliderCount> kSaveOrder = {{
    {"SliderDistance", kSliderDistance}, {"SliderAltDistance", kSliderAltDistance},
    {"SliderWind", kSliderWind}, {"SliderHeight", kSliderHeight}, {"SliderTaxi", kSliderTaxi},
    {"SliderHolding", kSliderHolding}, {"SliderLanding", kSliderLanding},
}};

constexpr int16_t kErrorSliderRead = kErrorOptionRead;     // 4
constexpr int16_t kErrorSliderWrite = kErrorOptionWrite;   // 5
constexpr int16_t kErrorNoFuelFile = kErrorPathMissing;    // 6

bool ValidType(int16_t planeType) { return planeType >= 0 && planeType < kPlaneTypes; }

}  // namespace

// The distance Max is set before the positions, so that a saved distance beyond the previous
// type's range is not cut on its way in.
void cFuel::Init(int16_t planeType, int16_t& error) {
  if (!ValidType(planeType)) return;
  const FuelTypeSettings& settings = kFuelTypeSettings[planeType];
  mPlanner.setMaxFuelTank(RoundHalfEvenInt16(settings.tankCapacityLb));
  mPlanner.setMaxDistance(settings.distanceSliderMax);
  for (const SliderKey& entry : kLoadOrder) {
    int16_t current = mPlanner.slider(entry.slider);
    mPlanner.setSlider(entry.slider, getSlider(settings.sliderSection, entry.key, current, error));
  }
  mLoadedSection = settings.sliderSection;
}

void cFuel::saveSetup(int16_t planeType, int16_t& error) {
  if (!ValidType(planeType)) return;
  const char* section = kFuelTypeSettings[planeType].sliderSection;
  if (mLoadedSection == nullptr || std::string_view(mLoadedSection) != section) return;
  for (const SliderKey& entry : kSaveOrder) {
    saveSlider(section, entry.key, mPlanner.slider(entry.slider), error);
  }
}

std::string cFuel::getFuelFile(int16_t planeType, int16_t& error) {
  if (!ValidType(planeType)) return {};
  mIni.setPath(ProgramFile(kSetupFile));
  mIni.setSection(PlaneTypeSection(planeType));
  mIni.setKey("FuelFile");
  std::string value = mIni.Value();
  if (!mIni.Success()) error = kErrorNoFuelFile;
  return value;
}

// A missing position, or one that is not a number, reports 4 and leaves the slider where it is.
int16_t cFuel::getSlider(const char* section, std::string_view key, int16_t current,
                         int16_t& error) {
  mIni.setPath(ProgramFile(kSetupFile));
  mIni.setSection(section);
  mIni.setKey(key);
  std::string value = mIni.Value();
  std::optional<double> number = mIni.Success() ? ParseDecimal(value) : std::nullopt;
  if (!number) {
    error = kErrorSliderRead;
    return current;
  }
  return RoundHalfEvenInt16(*number);
}

void cFuel::saveSlider(const char* section, std::string_view key, int16_t position,
                       int16_t& error) {
  mIni.setPath(ProgramFile(kSetupFile));
  mIni.setSection(section);
  mIni.setKey(key);
  mIni.setValue(std::to_string(position));
  if (!mIni.Success()) error = kErrorSliderWrite;
}

}  // namespace quenloft
