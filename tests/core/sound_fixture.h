// A sound-engine test bed on a bench that is not started: the bench's host folder with the log
// open, the bench's clock (it moves only when the test moves it, never with the wall clock), and
// hand-made WAV files put where the sound table looks for them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/log.h"
#include "core/sound.h"
#include "host/bench.h"
#include "platform/sound_wave_fixture.h"

class SoundEngineBed : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LOG_Open());
    snd::ClearCallLog();
  }
  void TearDown() override {
    SND_FreeAll();
    LOG_Close();
    snd::SetFaults({});
  }

  // Moves the clock on by `milliseconds`.
  void Wait(uint64_t milliseconds) { bench_.advanceClock(milliseconds); }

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

  simhost::Bench bench_;
  const std::filesystem::path root_ = bench_.root();
};
