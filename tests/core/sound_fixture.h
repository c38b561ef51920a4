// A sound-engine test bed: a host folder of its own with the log open, a clock the test moves,
// hand-made WAV files put where the sound table looks for them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/log.h"
#include "core/sound.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/sound_wave_fixture.h"

class SoundEngineBed : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/skarn_sound_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ / "Meridane" / "Varkel");
    os::SetHostRoot(root_);
    os::SetMonotonicSource([this] { return now_; });
    ASSERT_TRUE(LOG_Open());
    snd::ClearCallLog();
  }
  void TearDown() override {
    SND_FreeAll();
    LOG_Close();
    os::SetMonotonicSource(nullptr);
    snd::SetFaults({});
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Writes `bytes` as the file of sound `id` (voice files into `voiceFolder`).
  void PutSound(int32_t id, const std::string& bytes, const std::string& voiceFolder = "Cabin_FO_Sounds") {
    const SoundIdEntry& entry = SoundIdTable[id];
    std::filesystem::path folder = entry.Folder == SND_FolderHost     ? root_ / "Sound"
                                   : entry.Folder == SND_FolderSounds ? root_ / "Meridane/Varkel/Sounds"
                                                                      : root_ / "Meridane/Varkel" / voiceFolder;
    soundtest::WriteBytes(folder / entry.File, bytes);
  }

  // A valid sound of `milliseconds` (16-bit mono at 1000 samples per second).
  static std::string Sound(uint32_t milliseconds, uint8_t seed = 1) {
    soundtest::WaveShape shape;
    shape.dataBytes = milliseconds * 2;
    shape.seed = seed;
    return soundtest::MakeWave(shape);
  }

  std::string LogText() const {
    std::ifstream in(root_ / "Meridane/Varkel/VEK_Skarn.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  bool Logged(const std::string& line) const { return LogText().find(line) != std::string::npos; }

  std::filesystem::path root_;
  uint64_t now_ = 50000;
};
