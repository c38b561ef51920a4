// A bench for the aircraft-system tests: the module started cold and dark on the stand-in host,
// run past its start-up delay, with the sound files a test listens for put in place, and the
// pilot's means to click XML commands, switch the battery and ground power on, and count the
// sounds played.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/sound.h"
#include "host/bench.h"
#include "host/key_table.h"
#include "platform/sound/sound_device.h"
#include "platform/sound_wave_fixture.h"
#include "systems/elec.h"
#include "systems/hydr.h"
#include "systems/lgs.h"
#include "systems/fws.h"

namespace systest {

// How often `text` stands in the first `count` entries of an alert-service list (memos, status
// texts).
inline int CountListed(const auto& list, int32_t count, std::u16string_view text) {
  return static_cast<int>(
      std::count_if(list.begin(), list.begin() + count, [&](const char16_t* t) { return t != nullptr && t == text; }));
}

// True while an alert with `text` is raised.
inline bool AlertActive(std::u16string_view text) {
  for (int32_t i = 0; i < FWS_ActiveAlertCount; ++i) {
    if (FWS_ActiveAlerts[static_cast<size_t>(i)]->text == text) return true;
  }
  return false;
}

// Variables a module publishes on every update: steady frames write none of them again, and each
// one the host changed (a reset of its variables, another writer) shows the module's value again
// after the next update.
inline void ExpectWrittenOnlyWhereTheHostDiffers(simhost::Bench& bench, std::initializer_list<const char*> names) {
  simhost::Host& host = bench.host();
  std::vector<uint64_t> writes;
  std::vector<double> shown;
  for (const char* name : names) {
    writes.push_back(host.NamedVarWrites(name));
    shown.push_back(host.NamedVar(name));
  }
  bench.runFrames(3);
  size_t i = 0;
  for (const char* name : names) {
    EXPECT_EQ(host.NamedVarWrites(name), writes[i]) << "steady: " << name;
    EXPECT_EQ(host.NamedVar(name), shown[i++]) << name;
    host.SetNamedVar(name, -7.0);
  }
  bench.runFrames(1);
  i = 0;
  for (const char* name : names) EXPECT_EQ(host.NamedVar(name), shown[i++]) << "after the host's reset: " << name;
}

// Mouse-event indexes of "pCXMLIF_mouse_flag".
inline constexpr int kLeftClick = 1;   // MOUSE_LEFTSINGLE
inline constexpr int kRightClick = 2;  // MOUSE_RIGHTSINGLE
inline constexpr int kWheelUp = 3;     // MOUSE_WHEEL_UP

// Length of the sounds put in place: long enough to still play when a test looks.
inline constexpr uint32_t kSoundMilliseconds = 5000;

class SystemsBench {
 public:
  // Starts the module cold and dark with the files of `soundIds` in place, then runs it past its
  // start-up delay. With `groundAtStart` (the default) the module is installed parked on the
  // ground, as on a cold-and-dark start at the gate; otherwise in the air, as the host starts.
  // `options` place the bench's host folder; the sounds last `soundMilliseconds`.
  explicit SystemsBench(std::initializer_list<int32_t> soundIds = {}, bool groundAtStart = true,
                        simhost::BenchOptions options = {}, uint32_t soundMilliseconds = kSoundMilliseconds)
      : bench_(std::make_unique<simhost::Bench>(std::move(options))), soundMilliseconds_(soundMilliseconds) {
    bench_->withCalibrationFiles();
    if (groundAtStart) bench_->aircraft().onGround(true);  // parked: the host's on-ground token starts at 0
    for (int32_t id : soundIds) PutSound(id);
    bench_->pastStartup();
    snd::ClearCallLog();
  }

  simhost::Bench& bench() { return *bench_; }
  simhost::Host& host() { return bench_->host(); }
  double var(const std::string& name) const { return bench_->var(name); }

  // Clicks XML command `command` as an XML gauge does and runs the frame that dispatches it.
  SystemsBench& click(int command, int mouseIndex = kLeftClick) {
    bench_->clickCommand(command, mouseIndex);
    return *this;
  }

  SystemsBench& frames(int count) {
    bench_->runFrames(count);
    return *this;
  }

  // The bench's ready-state steps: each clicks what is not so yet and runs the frames of its
  // clicks.
  SystemsBench& batteryOn() {
    bench_->batteryOn();
    return *this;
  }
  SystemsBench& groundPower() {
    bench_->groundPower();
    return *this;
  }

  // The gear down and locked as a parked aircraft stands on it: hydraulic system 1 pressurised
  // by its electric pump, then the pilot's gear-down key and the legs' travel. Needs AC and DC
  // power (the gear logic sends the gear up again without them).
  SystemsBench& gearDownAndLocked() {
    constexpr int kPumpSys1Elec = 110;
    if (HYDR_Sys1Pressure == 0) click(kPumpSys1Elec);
    frames(2);
    host().PressKeyEvent(simhost::kKeyGearDown, 0);
    frames(simhost::kGearTravelFrames + 3);
    EXPECT_EQ(LGS_GearDownLocked, 1);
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
  void PutSound(int32_t id) {
    const SoundIdEntry& entry = SoundIdTable[static_cast<size_t>(id)];
    std::string folder = entry.Folder == SND_FolderHost    ? "Sound\\"
                         : entry.Folder == SND_FolderVoice ? "Meridane\\Varkel\\Cabin_FO_Sounds\\"
                                                           : "Meridane\\Varkel\\Sounds\\";
    soundtest::WaveShape shape;
    shape.dataBytes = soundMilliseconds_ * 2;  // 16-bit mono at 1000 samples per second
    bench_->writeHostFile(folder + entry.File, soundtest::MakeWave(shape));
  }

  std::unique_ptr<simhost::Bench> bench_;
  uint32_t soundMilliseconds_;
};

// On the ground with battery and ground power, both AC buses and both DC buses; engines stopped.
struct GroundBench : SystemsBench {
  static constexpr int kTru1 = 97;
  static constexpr int kTru2 = 98;
  explicit GroundBench(std::initializer_list<int32_t> soundIds = {}, bool groundAtStart = true)
      : SystemsBench(soundIds, groundAtStart) {
    bench().aircraft().onGround(true);
    batteryOn().groundPower();
    bench().acCrossTiesOn();
    if (ELEC_SwitchFlags[ELEC_SW_TRU1] == 0) click(kTru1);
    if (ELEC_SwitchFlags[ELEC_SW_TRU2] == 0) click(kTru2);
    frames(2);
  }
};

}  // namespace systest
