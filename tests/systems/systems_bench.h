// A bench for the aircraft-system tests: the module started cold and dark on the stand-in host,
// run past its start-up delay, with the sound files a test listens for put in place, and the
// pilot's means to click XML commands and count the sounds played.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/sound.h"
#include "guidance/ads.h"
#include "guidance/isdu.h"
#include "host/bench.h"
#include "platform/sound/sound_device.h"
#include "platform/sound_wave_fixture.h"

namespace systest {

// Mouse-event indexes of "pCXMLIF_mouse_flag".
inline constexpr int kLeftClick = 1;   // MOUSE_LEFTSINGLE
inline constexpr int kRightClick = 2;  // MOUSE_RIGHTSINGLE
inline constexpr int kWheelUp = 3;     // MOUSE_WHEEL_UP

// Frames after which the module's updates run and every frame runs one exchange step.
inline constexpr int kStartFrames = 12;
// Length of the sounds put in place: long enough to still play when a test looks.
inline constexpr uint32_t kSoundMilliseconds = 5000;

class SystemsBench {
 public:
  // Starts the module cold and dark with the files of `soundIds` in place, then runs it past
  // its start-up delay.
  explicit SystemsBench(std::initializer_list<int32_t> soundIds = {}) : bench_(std::make_unique<simhost::Bench>()) {
    const std::string one("\x01\x00\x00\x00", 4);
    bench_->writeHostFile("Meridane\\Varkel\\thrust.val", one);
    bench_->writeHostFile("Meridane\\Varkel\\brake.val", one + one);
    for (int32_t id : soundIds) PutSound(id);
    ValidSources();
    bench_->start().runFrames(kStartFrames);
    snd::ClearCallLog();
  }

  simhost::Bench& bench() { return *bench_; }
  simhost::Host& host() { return bench_->host(); }
  double var(const std::string& name) const { return bench_->var(name); }

  // Clicks XML command `command` as an XML gauge does and runs the frame that dispatches it.
  SystemsBench& click(int command, int mouseIndex = kLeftClick) {
    bench_->host().SetNamedVar("XMLIF_mouse_cmd", command);
    bench_->host().SetNamedVar("pCXMLIF_mouse_flag", mouseIndex);
    bench_->runFrames(1);
    return *this;
  }

  SystemsBench& frames(int count) {
    bench_->runFrames(count);
    return *this;
  }

  // How often sound `id` was started since the last forgetSounds.
  static int plays(int32_t id) {
    const auto& log = snd::CallLog();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [id](const snd::CallRecord& r) {
      return r.call == snd::Call::Play && r.tag == id;
    }));
  }
  static void forgetSounds() { snd::ClearCallLog(); }

 private:
  // The inertial attitude, the air data and the radio altitudes of both sides valid, so that the
  // source selection's monitor raises no " EFIS" alert once the panels are powered.
  static void ValidSources() {
    for (IrsRecord& irs : IRS_SideWords) irs[13] = irs[14] = 0;  // pitch and roll
    for (AdcWords& adc : ADS_Adc1Words) adc.Altitude = adc.Ias = adc.VerticalSpeed = 0;
    ADS_RadioAltitude = {0, 0};
  }

  void PutSound(int32_t id) {
    const SoundIdEntry& entry = SoundIdTable[static_cast<size_t>(id)];
    std::string folder = entry.Folder == SND_FolderHost ? "Sound\\" : "Meridane\\Varkel\\Sounds\\";
    soundtest::WaveShape shape;
    shape.dataBytes = kSoundMilliseconds * 2;  // 16-bit mono at 1000 samples per second
    bench_->writeHostFile(folder + entry.File, soundtest::MakeWave(shape));
  }

  std::unique_ptr<simhost::Bench> bench_;
};

}  // namespace systest
