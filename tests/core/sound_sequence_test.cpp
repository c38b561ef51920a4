// The start-loop-stop sequencer, driven as the electrical module drives its battery noise:
// one call per update with the host's tick.
#include "core/sound_fixture.h"

namespace {

constexpr int32_t kStart = 40, kLoop = 41, kStop = 42;
constexpr uint32_t kStartMs = 500, kLoopMs = 300, kStopMs = 400;

class SoundSequenceTest : public SoundEngineBed {
 protected:
  void SetUp() override {
    SoundEngineBed::SetUp();
    PutSound(kStart, Sound(kStartMs, 1));
    PutSound(kLoop, Sound(kLoopMs, 2));
    PutSound(kStop, Sound(kStopMs, 3));
    ASSERT_EQ(SND_LoadAll(), 1);
  }

  // Steps the sequence with `tick`, after `ms` milliseconds have passed.
  void Step(int32_t tick, uint64_t ms = 0) {
    Wait(ms);
    SND_RunSequence(seq_, tick);
  }

  // Which of the three sounds play: "S", "L", "T" or "-" each.
  std::string Sounding() {
    return std::string(SND_IsPlaying(kStart) ? "S" : "-") + (SND_IsPlaying(kLoop) ? "L" : "-") +
           (SND_IsPlaying(kStop) ? "T" : "-");
  }

  SoundSequence seq_{kStart, kLoop, kStop, SND_SeqIdle, SND_SeqRequestOff, 0, 10};
};

}  // namespace

TEST_F(SoundSequenceTest, StartThenLoopThenStopThenIdle) {
  Step(100);
  EXPECT_EQ(seq_.State, SND_SeqIdle);
  EXPECT_EQ(Sounding(), "---");

  seq_.Request = SND_SeqRequestOn;
  Step(100);
  EXPECT_EQ(seq_.State, SND_SeqStarting);
  EXPECT_EQ(seq_.StartTick, 100);
  EXPECT_EQ(Sounding(), "S--");

  Step(109, 100);
  EXPECT_EQ(seq_.State, SND_SeqStarting);
  Step(110, 100);
  EXPECT_EQ(seq_.State, SND_SeqRunning);
  EXPECT_EQ(Sounding(), "-L-");  // the start sound was cut for the loop
  Step(200, 5000);
  EXPECT_EQ(Sounding(), "-L-");

  seq_.Request = SND_SeqRequestOff;
  Step(201);
  EXPECT_EQ(seq_.State, SND_SeqStopping);
  EXPECT_EQ(Sounding(), "--T");
  Step(202, kStopMs - 1);
  EXPECT_EQ(seq_.State, SND_SeqStopping);
  Step(203, 1);
  EXPECT_EQ(seq_.State, SND_SeqIdle);
  EXPECT_EQ(Sounding(), "---");
}

TEST_F(SoundSequenceTest, ARequestWithdrawnDuringTheStartSoundGoesStraightToTheStopSound) {
  seq_.Request = SND_SeqRequestOn;
  Step(100);
  seq_.Request = SND_SeqRequestOff;
  Step(102, 20);
  EXPECT_EQ(seq_.State, SND_SeqRunning);
  EXPECT_EQ(Sounding(), "S--");  // no loop was started
  Step(103, 20);
  EXPECT_EQ(seq_.State, SND_SeqStopping);
  EXPECT_EQ(Sounding(), "--T");
}

TEST_F(SoundSequenceTest, TheDelayIsMeasuredAcrossATickCounterThatWraps) {
  struct Case {
    int32_t startTick;
    int32_t tick;
    int32_t expectedState;
  };
  const Case cases[] = {
      {65530, 3, SND_SeqStarting},   // 9 ticks with the wrap
      {65530, 4, SND_SeqRunning},    // 10 ticks with the wrap
      {100, 110, SND_SeqRunning},
      {100, 109, SND_SeqStarting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tick);
    seq_ = {kStart, kLoop, kStop, SND_SeqIdle, SND_SeqRequestOn, 0, 10};
    Step(c.startTick);
    Step(c.tick);
    EXPECT_EQ(seq_.State, c.expectedState);
  }
}

TEST_F(SoundSequenceTest, ARequestDuringTheStopSoundStartsOverOnTheNextCall) {
  seq_.Request = SND_SeqRequestOn;
  Step(100);
  Step(120);
  seq_.Request = SND_SeqRequestOff;
  Step(121);
  ASSERT_EQ(seq_.State, SND_SeqStopping);
  seq_.Request = SND_SeqRequestOn;
  Step(122, 50);
  EXPECT_EQ(seq_.State, SND_SeqIdle);
  EXPECT_EQ(Sounding(), "--T");  // nothing started on this call
  Step(123);
  EXPECT_EQ(seq_.State, SND_SeqStarting);
  EXPECT_EQ(seq_.StartTick, 123);
  EXPECT_EQ(Sounding(), "S--");
}

TEST_F(SoundSequenceTest, AnUnknownStateFromADamagedBlockFallsBackToIdle) {
  seq_.State = 7;
  seq_.Request = SND_SeqRequestOn;
  Step(100);
  EXPECT_EQ(seq_.State, SND_SeqIdle);
  EXPECT_EQ(Sounding(), "---");
}
