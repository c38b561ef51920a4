// Which wave formats the sound engine loads: extensible PCM plays like plain PCM, and a file the
// device cannot play is refused with its reason in the log.
#include <algorithm>
#include <string>

#include "core/sound_fixture.h"

namespace {

// A plain function pointer, so the lambdas passed in can capture nothing; fields they leave alone
// keep the WaveShape defaults.
std::string Wave(void (*change)(soundtest::WaveShape&)) {
  soundtest::WaveShape shape;
  change(shape);
  return soundtest::MakeWave(shape);
}

// The cast matters where char is signed: a sample byte 0xF0 would otherwise compare as -16 against
// 240. Differing lengths also count as unequal.
bool SameBytes(std::span<const uint8_t> data, const std::string& bytes) {
  return std::ranges::equal(data, bytes, [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
}

}  // namespace

TEST_F(SoundEngineBed, ExtensiblePcmLoadsAndPlaysLikePlainPcm) {
  soundtest::WaveShape mono;
  mono.extensible = true;
  mono.dataBytes = 600;  // 300 ms at 1000 samples per second
  // Copied after mono is set, so it is extensible too and keeps the 600 bytes: at 8 bits and two
  // channels that is again 300 frames of 2 bytes.
  soundtest::WaveShape stereo = mono;
  stereo.bits = 8;
  stereo.channels = 2;
  stereo.seed = 5;
  PutSound(0, soundtest::MakeWave(mono));
  PutSound(46, soundtest::MakeWave(stereo));  // a host sound

  ASSERT_EQ(SND_LoadAll(), 1);

  for (auto [id, shape] : {std::pair{0, mono}, std::pair{46, stereo}}) {
    SCOPED_TRACE(id);
    ASSERT_NE(SND_Slots[id].Buffer, nullptr);
    // The buffer must carry the plain PCM tag although the file's header was extensible.
    EXPECT_EQ(SND_Slots[id].Buffer->Format().formatTag, snd::kWaveFormatPcm);
    EXPECT_EQ(SND_Slots[id].Buffer->Format().channels, shape.channels);
    EXPECT_TRUE(SameBytes(SND_Slots[id].Buffer->Data(), soundtest::SampleBytes(shape)));
    EXPECT_FALSE(Logged("Sound Load " + std::to_string(id) + " failed"));
  }
  EXPECT_EQ(SND_Play(0, 0), 0);
  Wait(299);
  EXPECT_EQ(SND_IsPlaying(0), 1);
  Wait(1);
  EXPECT_EQ(SND_IsPlaying(0), 0);
}

TEST_F(SoundEngineBed, FileTheDeviceCannotPlayIsRefusedWithItsReason) {
  struct Case {
    int32_t id;
    std::string bytes;
    const char* reason;
  };
  // Each data size is a whole number of frames, such as 999 / 3 = 333 or 1200 / 12 = 100, so a
  // partial frame can't be the cause of a refusal. The ids must all belong to the Sounds folder,
  // because the expected log path below is built with it.
  const Case kCases[] = {
      {0, Wave([](soundtest::WaveShape& s) { s.bits = 24; s.dataBytes = 999; }),
       "24-bit samples, the device plays 8- and 16-bit ones"},
      {1, Wave([](soundtest::WaveShape& s) { s.channels = 6; s.dataBytes = 1200; }),
       "6 channels, the device plays mono and stereo"},
      {2, Wave([](soundtest::WaveShape& s) { s.extensible = true; s.bits = 24; s.channels = 2; s.dataBytes = 1200; }),
       "24-bit samples, the device plays 8- and 16-bit ones"},
      {21, Wave([](soundtest::WaveShape& s) { s.dataBytes = 0; }), "no samples"},
      {22, Wave([](soundtest::WaveShape& s) { s.data = false; }), "no \"data\" chunk"},
      {23, Wave([](soundtest::WaveShape& s) { s.rate = 384000; }), "384000 samples per second"},
  };
  for (const Case& c : kCases) PutSound(c.id, c.bytes);

  // Still 1 with every file here refused: bad files don't fail the load as a whole.
  ASSERT_EQ(SND_LoadAll(), 1);

  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(SND_Slots[c.id].Buffer, nullptr);
    EXPECT_EQ(SND_Slots[c.id].Reader, nullptr);
    EXPECT_EQ(SND_Play(c.id, 0), SND_Fail);
    EXPECT_TRUE(Logged("Sound Load " + std::to_string(c.id) + " failed"));
    const std::string file = std::string("Meridane\\Varkel\\Sounds\\") + SoundIdTable[c.id].File;
    // Logged looks for a substring, so a reason may be just the start of the logged text.
    EXPECT_TRUE(Logged("Sound file " + file + " refused: " + c.reason)) << LogText();
  }
}
