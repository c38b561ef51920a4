// The nine settings files of "Meridane\Varkel\", read at every state load. The input gives each
// file in turn as a length byte and that many bytes (255: the file is missing). Whatever they
// hold, every setting word lies in the range its setting can take, the voice text stays
// terminated, and a setting written back and read again keeps its value.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "core/calibration.h"
#include "core/layout.h"
#include "core/sound.h"
#include "core/state.h"
#include "fuzz_support.h"

namespace {

constexpr std::array<const char*, SETTINGS_FILE_COUNT> kFiles = {
    "thrust.val", "brake.val", "sound.val", "FO_sound.val", "ControlSelect.val",
    "irs.val",    "abs.val",   "Baro.val",  "Weights.val",
};
constexpr uint8_t kMissing = 255;

bool SetUp() {
  fuzz::HostFolder();
  STATE_SetLayout(LAYOUT_SavedState);
  return true;
}

bool Flag(int32_t word) { return word == 0 || word == 1; }

void CheckWords() {
  fuzz::Check(SET_SoundMode >= snd::kVolumeMin && SET_SoundMode <= snd::kVolumeMax, "the sound mode is a volume");
  for (int32_t source : SET_ControlSelect) fuzz::Check(Flag(source), "a control source is 0 or 1");
  fuzz::Check(SET_IrsAlignTime >= 180 && SET_IrsAlignTime <= 21240, "the IRS align time is 180 to 21240 s");
  fuzz::Check(Flag(SET_AbsSetting) && Flag(SET_BaroUnitInHg) && Flag(SET_WeightUnitLbs), "a unit or mode is 0 or 1");
  fuzz::Check(SET_FoSound[kFoSoundBytes] == '\0', "the voice text is terminated");
  fuzz::Check(CAL_BrakeCalibLeft >= 0 && CAL_BrakeCalibRight >= 0, "a brake reference is not negative");
}

// Every setting as it stands now.
struct Snapshot {
  int32_t sound, irs, abs, baro, weights, thrust, brakeLeft, brakeRight;
  std::array<int32_t, kControlSelectCount> control;
  std::string voice;  // up to its terminator: what the sound engine reads of it
  bool operator==(const Snapshot&) const = default;
};
Snapshot Take() {
  return {SET_SoundMode, SET_IrsAlignTime, SET_AbsSetting, SET_BaroUnitInHg, SET_WeightUnitLbs,
          CAL_ThrustCalib, CAL_BrakeCalibLeft, CAL_BrakeCalibRight, SET_ControlSelect, std::string(SET_FoSound.data())};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = SetUp();
  (void)ready;
  size_t at = 0;
  for (const char* name : kFiles) {
    std::string file = std::string("Meridane/Varkel/") + name;
    uint8_t length = at < size ? data[at++] : kMissing;
    if (length == kMissing) {
      fuzz::RemoveHostFile(file);
      continue;
    }
    size_t taken = std::min<size_t>(length, size - at);
    fuzz::WriteHostFile(file, fuzz::Text(data + at, taken));
    at += taken;
  }
  SET_ReadAll();
  CheckWords();

  Snapshot read = Take();
  for (int file = 0; file < SETTINGS_FILE_COUNT; ++file) {
    fuzz::Check(SET_WriteFile(static_cast<SettingsValFile>(file)) == 1, "a settings file is written");
  }
  SET_ReadAll();
  fuzz::Check(Take() == read, "settings written and read again keep their values");
  return 0;
}
