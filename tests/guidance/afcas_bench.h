// A bench for the autoflight's scenarios: the bench's cruise (or the aircraft at the gate) with
// the engines' generators on both DC buses and the panel's sounds in place, so that the tests
// can hear the switches, the disconnect bar and the callouts.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/sound.h"
#include "host/bench.h"
#include "platform/sound/sound_device.h"
#include "platform/sound_wave_fixture.h"
#include "systems/elec.h"

namespace afcastest {

inline constexpr int kLeftClick = 1;
inline constexpr int32_t kSoundDisconnect = 21;
inline constexpr int32_t kSoundAltitudeAlert = 22;
inline constexpr int32_t kSoundSelector = 47;
inline constexpr int32_t kSoundFdSwitch = 48;

class AutoflightBench {
 public:
  // `inFlight`: the bench's cruise at FL350; else parked at the gate, aligned.
  explicit AutoflightBench(bool inFlight = true) {
    root_ = std::filesystem::temp_directory_path() /
            ("afcas-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(root_);
    for (int32_t id : {kSoundDisconnect, kSoundAltitudeAlert, kSoundSelector, kSoundFdSwitch}) PutSound(id);
    simhost::BenchOptions options;
    options.root = root_;
    bench_ = inFlight ? simhost::Bench::Cruise(options) : simhost::Bench::AlignedOnGround(options);
    bench_->generatorsOn();  // the ground power drops out once the aircraft moves
    snd::ClearCallLog();
  }
  ~AutoflightBench() {
    bench_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  AutoflightBench(const AutoflightBench&) = delete;
  AutoflightBench& operator=(const AutoflightBench&) = delete;

  simhost::Bench& operator*() { return *bench_; }
  simhost::Bench* operator->() { return bench_.get(); }

  // Plays of sound `id` since the bench was ready, looped or once.
  static int plays(int32_t id, bool looped) {
    int count = 0;
    for (const snd::CallRecord& r : snd::CallLog()) {
      if (r.call == snd::Call::Play && r.tag == id && (r.value != 0) == looped) ++count;
    }
    return count;
  }

 private:
  void PutSound(int32_t id) {
    const SoundIdEntry& entry = SoundIdTable[static_cast<size_t>(id)];
    const std::filesystem::path folder =
        entry.Folder == SND_FolderHost ? root_ / "Sound" : root_ / "Meridane" / "Varkel" / "Sounds";
    std::filesystem::create_directories(folder);
    soundtest::WaveShape shape;
    shape.dataBytes = 10000;  // 5 s of 16-bit mono at 1000 samples per second: still playing
    std::ofstream(folder / entry.File, std::ios::binary) << soundtest::MakeWave(shape);
  }

  static inline int counter_ = 0;
  std::filesystem::path root_;
  std::unique_ptr<simhost::Bench> bench_;
};

}  // namespace afcastest
