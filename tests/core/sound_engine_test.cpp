// The sound engine over hand-made files: loading and its failures, playing by id on the
// module's clock, lost buffers, the voice folder and freeing at stop. The clock is the bench's:
// it moves with the frames, or by whole milliseconds where a test needs finer steps, and never
// with the wall clock.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/sound_fixture.h"
#include "host/bench.h"

namespace {

// The sound engine on the bed's bench; the module is not started.
using SoundOnBench = SoundEngineBed;

int CountCalls(snd::Call call, int32_t tag) {
  const auto& log = snd::CallLog();
  return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const snd::CallRecord& r) {
    return r.call == call && r.tag == tag;
  }));
}

}  // namespace

TEST_F(SoundOnBench, PlayOnceLoopStopAndRewindFollowTheClock) {
  PutSound(0, Sound(400));
  PutSound(2, Sound(300));
  ASSERT_EQ(SND_LoadAll(), 1);

  EXPECT_EQ(SND_Play(0, 0), 0);
  Wait(399);
  EXPECT_EQ(SND_IsPlaying(0), 1);
  Wait(1);
  EXPECT_EQ(SND_IsPlaying(0), 0);

  EXPECT_EQ(SND_Play(2, 1), 0);  // the repetitive warning chime
  Wait(3000);
  EXPECT_EQ(SND_IsPlaying(2), 1);
  Wait(150);
  EXPECT_EQ(SND_Stop(2, 0), 0);
  EXPECT_EQ(SND_IsPlaying(2), 0);
  EXPECT_EQ(SND_Slots[2].Buffer->CurrentPosition(), 300u);  // halfway through its 600 bytes
  SND_Play(2, 0);
  Wait(150);
  EXPECT_EQ(SND_IsPlaying(2), 0);  // played out its second half

  SND_Play(2, 1);
  Wait(100);
  SND_Stop(2, 1);
  EXPECT_EQ(SND_Slots[2].Buffer->CurrentPosition(), 0u);
}

TEST_F(SoundOnBench, EmptySlotsAndIdsOutsideTheTableDoNothing) {
  PutSound(0, Sound(100));
  ASSERT_EQ(SND_LoadAll(), 1);
  // 65536 would be id 0 if ids were cut to 16 bits; it must not play the loaded sound 0.
  for (int32_t id : {1, 120, -1, 121, 65536}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(SND_Play(id, 0), SND_Fail);
    EXPECT_EQ(SND_IsPlaying(id), 0);
    EXPECT_EQ(SND_Stop(id, 1), 0);
    EXPECT_EQ(SND_SetVolume(id, -1800), SND_Fail);
  }
  EXPECT_EQ(SND_IsPlaying(0), 0);  // the one loaded sound was not touched
}

TEST_F(SoundOnBench, BrokenFilesAreRefusedWithALogLineAndTheRestLoad) {
  struct Case {
    int32_t id;
    std::string bytes;
    const char* reason;
  };
  auto shape = [](void (*change)(soundtest::WaveShape&)) {
    soundtest::WaveShape s;
    change(s);
    return soundtest::MakeWave(s);
  };
  const Case broken[] = {
      {0, "not a wave file at all", "not a RIFF file"},
      {1, shape([](soundtest::WaveShape& s) { s.dataSizeDelta = 4000; }), "chunk \"data\" runs past the end"},
      {2, shape([](soundtest::WaveShape& s) { s.riffSizeDelta = 100; }), "RIFF size runs past the end"},
      {21, shape([](soundtest::WaveShape& s) { s.formatTag = 3; s.bits = 32; }), "format tag 3 is not PCM"},
      {22, shape([](soundtest::WaveShape& s) { s.data = false; }), "no \"data\" chunk"},
  };
  for (const Case& c : broken) PutSound(c.id, c.bytes);
  PutSound(23, shape([](soundtest::WaveShape& s) { s.extraChunkBeforeData = true; }));
  PutSound(120, Sound(100));

  ASSERT_EQ(SND_LoadAll(), 1);
  for (const Case& c : broken) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(SND_Slots[c.id].Buffer, nullptr);
    EXPECT_EQ(SND_Play(c.id, 0), SND_Fail);
    EXPECT_TRUE(Logged("Sound Load " + std::to_string(c.id) + " failed"));
    EXPECT_TRUE(Logged(c.reason));
  }
  ASSERT_NE(SND_Slots[23].Buffer, nullptr);
  EXPECT_TRUE(std::ranges::equal(SND_Slots[23].Buffer->Data(),
                                 soundtest::SampleBytes(soundtest::WaveShape{}),
                                 [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }));
  EXPECT_NE(SND_Slots[120].Buffer, nullptr);
  EXPECT_TRUE(Logged("Sound Load 119 failed"));  // missing: empty, and loading went on
}

TEST_F(SoundOnBench, WithoutADeviceNothingLoadsAndEveryCallFindsEmptySlots) {
  struct Case {
    snd::FaultPlan faults;
    const char* line;
  };
  for (const Case& c : {Case{{snd::kNoDevice, snd::kOk}, "Sound Init failed with -1 "},
                        Case{{snd::kOk, snd::kFailed}, "Sound Init failed with -2 "}}) {
    SCOPED_TRACE(c.line);
    PutSound(0, Sound(100));
    snd::SetFaults(c.faults);
    EXPECT_EQ(SND_LoadAll(), 0);
    EXPECT_TRUE(Logged(c.line));
    EXPECT_EQ(SND_Device, nullptr);
    EXPECT_EQ(SND_Slots[0].Buffer, nullptr);
    EXPECT_EQ(SND_Play(0, 0), SND_Fail);
    EXPECT_EQ(SND_IsPlaying(0), 0);
  }
}

TEST_F(SoundOnBench, ALostBufferIsRestoredAndRefilledBeforeItPlays) {
  PutSound(46, Sound(100, 9));
  ASSERT_EQ(SND_LoadAll(), 1);
  snd::Buffer& buffer = *SND_Slots[46].Buffer;
  buffer.Lose();
  buffer.RefuseRestores(2);
  EXPECT_EQ(SND_Play(46, 0), 0);
  EXPECT_EQ(SND_IsPlaying(46), 1);
  EXPECT_EQ(CountCalls(snd::Call::Restore, 46), 3);
  soundtest::WaveShape shape;
  shape.dataBytes = 200;
  shape.seed = 9;
  std::string expected = soundtest::SampleBytes(shape);
  EXPECT_TRUE(std::ranges::equal(buffer.Data(), expected,
                                 [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }));
}

TEST_F(SoundOnBench, ABufferThatIsNeverGivenBackCostsABoundedWait) {
  PutSound(46, Sound(100));
  ASSERT_EQ(SND_LoadAll(), 1);
  SND_Slots[46].Buffer->Lose();
  SND_Slots[46].Buffer->RefuseRestores(-1);
  EXPECT_EQ(SND_Play(46, 0), SND_Fail);
  EXPECT_EQ(SND_IsPlaying(46), 0);
  int attempts = CountCalls(snd::Call::Restore, 46);
  EXPECT_GE(attempts, 1);
  EXPECT_LE(attempts, 10);
  EXPECT_TRUE(Logged("Sound 46 lost and not restored"));
}

TEST_F(SoundOnBench, VoicesComeFromTheFolderNamedInTheSettings) {
  PutSound(52, Sound(100, 3), "Cabin_FO_Sounds.Anna");
  PutSound(53, Sound(100, 4), "Cabin_FO_Sounds");
  SND_ApplySettings(-2800, ".Anna");
  ASSERT_EQ(SND_LoadAll(), 1);
  EXPECT_EQ(SND_SoundMode, -2800);
  EXPECT_NE(SND_Slots[52].Buffer, nullptr);
  EXPECT_EQ(SND_Slots[53].Buffer, nullptr);  // the plain folder is not looked at
}

TEST_F(SoundOnBench, WithoutSettingsVoicesComeFromCabinFoSounds) {
  PutSound(53, Sound(100), "Cabin_FO_Sounds");
  ASSERT_EQ(SND_LoadAll(), 1);
  EXPECT_EQ(SND_SoundMode, SND_DefaultSoundMode);
  EXPECT_NE(SND_Slots[53].Buffer, nullptr);
}

TEST_F(SoundOnBench, AVoiceFolderTextThatCouldLeaveItsFolderIsRefused) {
  PutSound(53, Sound(100), "Cabin_FO_Sounds");
  for (const char* text : {"/../../../tmp", "\\..\\Sounds", ".Anna\n", "./x", "\x01\x02"}) {
    SCOPED_TRACE(text);
    SND_ApplySettings(-1800, text);
    EXPECT_STREQ(SND_FoVoiceSuffix, "");
  }
  EXPECT_TRUE(Logged("FO_sound.val: voice folder refused, voices from Cabin_FO_Sounds"));
  ASSERT_EQ(SND_LoadAll(), 1);
  EXPECT_NE(SND_Slots[53].Buffer, nullptr);
}

TEST_F(SoundOnBench, AVoiceFolderTextWithoutTerminatorIsCutAtTwentyFourBytes) {
  char text[32];
  std::memset(text, 'A', sizeof text);  // no terminator anywhere in the file's 24 bytes
  text[0] = '.';
  SND_ApplySettings(-1800, text);
  EXPECT_EQ(std::strlen(SND_FoVoiceSuffix), SND_FoSoundBytes);
  std::string folder = "Cabin_FO_Sounds" + std::string(text, SND_FoSoundBytes);
  PutSound(52, Sound(100), folder);
  ASSERT_EQ(SND_LoadAll(), 1);
  EXPECT_NE(SND_Slots[52].Buffer, nullptr);
}

TEST_F(SoundOnBench, FreeAllReleasesEveryBufferAndTheDevice) {
  PutSound(0, Sound(100));
  PutSound(59, Sound(100));
  ASSERT_EQ(SND_LoadAll(), 1);
  EXPECT_EQ(SND_ReleaseDevice(), 1);  // buffers still held: the device stays
  EXPECT_NE(SND_Device, nullptr);
  SND_FreeAll();
  EXPECT_EQ(SND_Device, nullptr);
  EXPECT_TRUE(std::ranges::none_of(SND_Slots, [](const SoundSlot& s) { return s.Buffer || s.Reader; }));
  EXPECT_EQ(CountCalls(snd::Call::Release, 0), 1);
  EXPECT_FALSE(Logged("Sound Free failed"));
  EXPECT_EQ(SND_Play(0, 0), SND_Fail);
}

// A started module plays a sound for its length in frames, however long the frames take.
TEST(SoundOnTheFrames, ASoundPlaysForItsLengthInFramesWhateverTheWallClock) {
  simhost::Bench bench;  // 18 frames a second
  // The selector sound, which no module plays by itself once started (the audio control
  // panel's first update clicks its keys, playing 46 and 48).
  constexpr int32_t kSound = 47;
  const SoundIdEntry& entry = SoundIdTable[kSound];
  ASSERT_EQ(entry.Folder, SND_FolderHost);
  soundtest::WaveShape shape;
  shape.dataBytes = 400 * 2;  // 400 ms of 16-bit mono at 1000 samples per second
  bench.writeHostFile(std::string("Sound\\") + entry.File, soundtest::MakeWave(shape));
  bench.withCalibrationFiles().pastStartup();
  ASSERT_EQ(SND_Play(kSound, 0), 0);
  bench.runFrames(7);  // 388 ms
  std::this_thread::sleep_for(std::chrono::milliseconds(450));
  EXPECT_EQ(SND_IsPlaying(kSound), 1);
  bench.runFrames(1);  // 444 ms
  EXPECT_EQ(SND_IsPlaying(kSound), 0);
}
