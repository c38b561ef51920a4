// Static sound buffers on the module's clock: play once and looped, stop and rewind, volume,
// loss and restore, what creation refuses and what the call log records.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/os/clock.h"
#include "platform/sound/sound_device.h"

namespace {

// A device and one filled 16-bit mono buffer at 1000 samples per second: `bytes` / 2 ms long.
class SoundBufferTest : public testing::Test {
 protected:
  // The clock source goes in before the device exists, so no call made through the fixture runs on
  // real time. The lambda reads `now_` at each call, which lets a test move time simply by adding
  // to it.
  void SetUp() override {
    os::SetMonotonicSource([this] { return now_; });
    snd::ClearCallLog();
    ASSERT_EQ(snd::Device::Create(&device_), snd::kOk);
  }
  // The source captures `this`, so it has to be removed before the fixture is destroyed. Clearing
  // the faults keeps one test's planned failures out of the next.
  void TearDown() override {
    buffer_.reset();
    device_.reset();
    os::SetMonotonicSource(nullptr);
    snd::SetFaults({});
  }

  static snd::BufferDesc Desc(uint32_t bytes, uint32_t flags = snd::kBufferStatic) {
    snd::BufferDesc desc;
    desc.flags = flags;
    desc.bytes = bytes;
    // Mono 16-bit at 1000 samples per second makes a frame 2 bytes and a millisecond 2 bytes, so a
    // position in bytes is twice the time played in milliseconds.
    desc.format = snd::WaveFormat{snd::kWaveFormatPcm, 1, 1000, 2000, 2, 16};
    desc.tag = 7;
    return desc;
  }

  // A failed ASSERT here returns from this helper only, and the calling test goes on. A second
  // call replaces the buffer held before. The fill is nonzero so that samples zeroed by a loss, or
  // bytes overwritten through a later lock, can be told apart from it.
  void MakeBuffer(uint32_t bytes, uint32_t flags = snd::kBufferStatic) {
    ASSERT_EQ(device_->CreateBuffer(Desc(bytes, flags), &buffer_), snd::kOk);
    std::span<uint8_t> region;
    ASSERT_EQ(buffer_->Lock(0, bytes, &region), snd::kOk);
    std::fill(region.begin(), region.end(), uint8_t{0x5A});
    ASSERT_EQ(buffer_->Unlock(region), snd::kOk);
  }

  // Masks out the playing bit, so a looped sound counts too. `status` starts at 0 because the
  // result of GetStatus is not checked.
  bool Playing() {
    uint32_t status = 0;
    buffer_->GetStatus(&status);
    return (status & snd::kStatusPlaying) != 0;
  }

  uint64_t now_ = 100000;
  std::unique_ptr<snd::Device> device_;
  std::unique_ptr<snd::Buffer> buffer_;
};

}  // namespace

TEST_F(SoundBufferTest, AOneShotSoundPlaysForItsLengthThenIsBackAtItsStart) {
  MakeBuffer(1000);  // 500 ms
  EXPECT_EQ(buffer_->LengthMilliseconds(), 500u);
  ASSERT_EQ(buffer_->Play(false), snd::kOk);
  // 499 ms at 2 bytes each is 998, the last frame of the buffer. One millisecond later the
  // position reads 0, not 1000.
  now_ += 499;
  EXPECT_TRUE(Playing());
  EXPECT_EQ(buffer_->CurrentPosition(), 998u);
  now_ += 1;
  EXPECT_FALSE(Playing());
  EXPECT_EQ(buffer_->CurrentPosition(), 0u);

  ASSERT_EQ(buffer_->Play(false), snd::kOk);  // again, from the start
  now_ += 499;
  EXPECT_TRUE(Playing());
}

TEST_F(SoundBufferTest, ALoopedSoundWrapsAndPlaysUntilStopped) {
  MakeBuffer(1000);
  ASSERT_EQ(buffer_->Play(true), snd::kOk);
  // 1750 ms are 3500 bytes, and 3500 modulo the length of 1000 leaves the position at 500.
  now_ += 1750;  // three and a half rounds
  uint32_t status = 0;
  buffer_->GetStatus(&status);
  // Compared whole rather than masked, so a stray further bit would fail as well.
  EXPECT_EQ(status, snd::kStatusPlaying | snd::kStatusLooping);
  EXPECT_EQ(buffer_->CurrentPosition(), 500u);
  buffer_->Stop();
  now_ += 10000;
  EXPECT_FALSE(Playing());
  EXPECT_EQ(buffer_->CurrentPosition(), 500u);
}

TEST_F(SoundBufferTest, StopKeepsThePositionPlayResumesAndRewindGoesBackToTheStart) {
  MakeBuffer(1000);
  buffer_->Play(false);
  // 200 ms put the position at byte 400, leaving 600 bytes or 300 ms. The second that passes while
  // stopped must not count towards them.
  now_ += 200;
  buffer_->Stop();
  EXPECT_EQ(buffer_->CurrentPosition(), 400u);
  now_ += 1000;
  buffer_->Play(false);  // 300 ms are left
  now_ += 299;
  EXPECT_TRUE(Playing());
  now_ += 1;
  EXPECT_FALSE(Playing());

  buffer_->Play(false);
  now_ += 100;
  // At this point 100 ms have played and 400 are left. Still playing 499 ms later is possible only
  // if the position really went back to 0.
  ASSERT_EQ(buffer_->SetCurrentPosition(0), snd::kOk);  // rewinding while playing restarts it
  now_ += 499;
  EXPECT_TRUE(Playing());
  // A position equal to the length is already out of range.
  EXPECT_EQ(buffer_->SetCurrentPosition(1000), snd::kInvalidParam);
}

TEST_F(SoundBufferTest, VolumeNeedsVolumeControlAndStaysWithinRange) {
  MakeBuffer(100);
  // Without the volume flag the call is refused and the volume stays at its maximum.
  EXPECT_EQ(buffer_->SetVolume(-1800), snd::kControlUnavailable);
  EXPECT_EQ(buffer_->Volume(), snd::kVolumeMax);

  MakeBuffer(100, snd::kBufferStatic | snd::kBufferControlVolume);
  struct Case {
    int32_t asked;
    int32_t kept;
  };
  // Values out of range are clamped, not refused: 250 becomes 0 and -20000 becomes -10000, and the
  // call still returns kOk.
  for (Case c : {Case{-1800, -1800}, Case{-2750, -2750}, Case{250, 0}, Case{-20000, -10000}}) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(buffer_->SetVolume(c.asked), snd::kOk);
    EXPECT_EQ(buffer_->Volume(), c.kept);
  }
}

TEST_F(SoundBufferTest, ALostBufferRefusesToPlayUntilRestoredAndHasLostItsSamples) {
  MakeBuffer(100);
  buffer_->Play(true);
  buffer_->Lose();
  uint32_t status = 0;
  buffer_->GetStatus(&status);
  // Loss ends the looped playback too: neither the playing nor the looping bit remains beside the
  // lost one.
  EXPECT_EQ(status, snd::kStatusLost);
  EXPECT_EQ(buffer_->Play(false), snd::kBufferLost);
  std::span<uint8_t> region;
  EXPECT_EQ(buffer_->Lock(0, 100, &region), snd::kBufferLost);
  EXPECT_TRUE(std::all_of(buffer_->Data().begin(), buffer_->Data().end(), [](uint8_t b) { return b == 0; }));

  // The next two restores fail and the third succeeds, after which Play works without the samples
  // being filled in again.
  buffer_->RefuseRestores(2);
  EXPECT_EQ(buffer_->Restore(), snd::kBufferLost);
  EXPECT_EQ(buffer_->Restore(), snd::kBufferLost);
  EXPECT_EQ(buffer_->Restore(), snd::kOk);
  EXPECT_EQ(buffer_->Play(false), snd::kOk);
}

TEST_F(SoundBufferTest, CreationRefusesWhatTheOutputCannotPlayAndSaysWhy) {
  struct Case {
    const char* name;
    snd::BufferDesc desc;
    const char* reason;
  };
  // Each case starts from a valid 1000-byte description. Where the frame size changes, the byte
  // count changes with it (999 is 333 frames of 3, 1200 is 100 frames of 12), so the size is not
  // what gets refused.
  auto with = [](auto change) {
    snd::BufferDesc d = Desc(1000);
    change(d);
    return d;
  };
  const Case cases[] = {
      {"non-PCM", with([](snd::BufferDesc& d) { d.format.formatTag = 3; }), "format tag 3 is not PCM"},
      {"24-bit", with([](snd::BufferDesc& d) { d.format.bitsPerSample = 24; d.format.blockAlign = 3; d.bytes = 999; }),
       "24-bit samples, the device plays 8- and 16-bit ones"},
      {"six channels", with([](snd::BufferDesc& d) { d.format.channels = 6; d.format.blockAlign = 12; d.bytes = 1200; }),
       "6 channels, the device plays mono and stereo"},
      {"frame size wrong", with([](snd::BufferDesc& d) { d.format.blockAlign = 4; }),
       "4-byte frames for 1 x 16-bit samples"},
      {"no bytes", with([](snd::BufferDesc& d) { d.bytes = 0; }), "no samples"},
      {"half a frame", with([](snd::BufferDesc& d) { d.bytes = 999; }), "999 bytes of samples, not whole frames of 2"},
      {"rate zero", with([](snd::BufferDesc& d) { d.format.samplesPerSec = 0; }),
       "0 samples per second, outside 100 to 192000"},
      {"too big", with([](snd::BufferDesc& d) { d.bytes = snd::kMaxBufferBytes + 2; }),
       "67108866 bytes of samples, more than the device's 67108864"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<snd::Buffer> buffer;
    EXPECT_EQ(device_->CreateBuffer(c.desc, &buffer), snd::kInvalidParam);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(snd::BufferRefusal(c.desc), c.reason);
  }
  // What it can play, at the edges of the rates.
  for (uint32_t rate : {100u, 192000u}) {
    snd::BufferDesc d = Desc(1000);
    // Only the sample rate changes; the byte rate stays 2000 and the description is still
    // accepted.
    d.format.samplesPerSec = rate;
    EXPECT_EQ(snd::BufferRefusal(d), "") << rate;
  }
}

TEST_F(SoundBufferTest, LockRefusesRegionsOutsideTheBufferAndASecondLock) {
  MakeBuffer(100);
  std::span<uint8_t> region;
  // 50 + 51 runs one byte past the end, whereas 50 + 50 below ends exactly on it and is granted.
  EXPECT_EQ(buffer_->Lock(50, 51, &region), snd::kInvalidParam);
  EXPECT_EQ(buffer_->Lock(101, 1, &region), snd::kInvalidParam);
  ASSERT_EQ(buffer_->Lock(50, 50, &region), snd::kOk);
  std::span<uint8_t> second;
  // The two regions do not overlap, yet the second lock is refused while the first is held.
  EXPECT_EQ(buffer_->Lock(0, 10, &second), snd::kInvalidParam);
  std::fill(region.begin(), region.end(), uint8_t{0x11});
  EXPECT_EQ(buffer_->Unlock(region), snd::kOk);
  EXPECT_EQ(buffer_->Data()[49], 0x5A);
  EXPECT_EQ(buffer_->Data()[50], 0x11);
  EXPECT_EQ(buffer_->Unlock(region), snd::kInvalidParam);
}

TEST_F(SoundBufferTest, TheCallLogRecordsEachCallWithItsBufferAndTime) {
  MakeBuffer(100);
  // Drops whatever setting up the buffer logged, so that the indices below start at Play.
  snd::ClearCallLog();
  buffer_->Play(true);
  now_ += 20;
  buffer_->Stop();
  buffer_->SetCurrentPosition(0);
  const auto& log = snd::CallLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].call, snd::Call::Play);
  EXPECT_EQ(log[0].tag, 7);
  EXPECT_EQ(log[0].value, 1);
  EXPECT_EQ(log[0].timeMs, 100000u);
  EXPECT_EQ(log[1].call, snd::Call::Stop);
  EXPECT_EQ(log[1].timeMs, 100020u);
  EXPECT_EQ(log[2].call, snd::Call::SetPosition);
}

// Once full, each call takes the place of the oldest: the log keeps the latest calls, in order.
TEST_F(SoundBufferTest, TheFullCallLogKeepsTheLatestCallsOldestFirst) {
  MakeBuffer(100);
  snd::ClearCallLog();
  const uint64_t start = now_;
  // With one call per millisecond the time identifies the call. The first three are pushed out, so
  // the oldest kept is from `start` + 3.
  const size_t calls = snd::kCallLogLimit + 3;
  for (size_t i = 0; i < calls; ++i) {
    buffer_->SetCurrentPosition(0);
    ++now_;
  }
  const std::vector<snd::CallRecord> log = snd::CallLog();
  ASSERT_EQ(log.size(), snd::kCallLogLimit);
  EXPECT_EQ(log.front().timeMs, start + 3);
  EXPECT_EQ(log.back().timeMs, start + calls - 1);
  for (size_t i = 1; i < log.size(); ++i) ASSERT_EQ(log[i].timeMs, log[i - 1].timeMs + 1) << i;
  // Clearing a log that has wrapped must also reset where it begins, or the next call would not
  // come first.
  snd::ClearCallLog();
  buffer_->Stop();
  ASSERT_EQ(snd::CallLog().size(), 1u);
  EXPECT_EQ(snd::CallLog()[0].call, snd::Call::Stop);
}

TEST_F(SoundBufferTest, DeviceFaultsAreReturnedAsPlanned) {
  snd::SetFaults({snd::kNoDevice, snd::kOk});
  std::unique_ptr<snd::Device> refused;
  EXPECT_EQ(snd::Device::Create(&refused), snd::kNoDevice);
  EXPECT_EQ(refused, nullptr);
  // The device was created in SetUp without faults, so a plan set later still affects an existing
  // device. Each plan replaces the previous one entirely.
  snd::SetFaults({snd::kOk, snd::kFailed});
  EXPECT_EQ(device_->SetCooperativeLevel(snd::kCooperativeNormal), snd::kFailed);
  snd::SetFaults({});
  EXPECT_EQ(device_->SetCooperativeLevel(snd::kCooperativeNormal), snd::kOk);
}

TEST_F(SoundBufferTest, BuffersOutliveTheirDevice) {
  MakeBuffer(100);
  // 100 bytes last 50 ms, so the sound must still be playing at 49 ms with its device gone.
  device_.reset();
  EXPECT_EQ(buffer_->Play(false), snd::kOk);
  now_ += 49;
  EXPECT_TRUE(Playing());
}
