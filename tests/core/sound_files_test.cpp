// The sound table against the generated host folder: every id is filled from its own file.
// Each generated file names itself and the ids that play it in its "LIST" "INFO" chunk.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>

#include "core/sound.h"
#include "host/bench.h"

namespace {

// The sound table loaded from the build's host folder, on a bench over that folder (not
// started, so nothing is written there) whose clock the test moves.
class GeneratedSounds : public testing::Test {
 protected:
  void SetUp() override {
    snd::ClearCallLog();
    ASSERT_EQ(SND_LoadAll(), 1);
  }
  void TearDown() override { SND_FreeAll(); }

  static simhost::BenchOptions BuildHostFolder() {
    simhost::BenchOptions options;
    options.root = SKARN_HOST_ROOT;
    return options;
  }
  simhost::Bench bench_{BuildHostFolder()};
};

// The ids a generated file says it is played by ("VEK_Skarn sound 59 63").
std::set<int32_t> IdsOfComment(const std::string& comment) {
  std::istringstream words(comment);
  std::string word;
  std::set<int32_t> ids;
  while (words >> word) {
    if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))) ids.insert(std::stoi(word));
  }
  return ids;
}

}  // namespace

TEST_F(GeneratedSounds, EveryIdIsFilledFromItsOwnFile) {
  for (int32_t id = 0; id < SND_SoundCount; ++id) {
    SCOPED_TRACE(id);
    const SoundSlot& slot = SND_Slots[id];
    ASSERT_NE(slot.Buffer, nullptr);
    ASSERT_NE(slot.Reader, nullptr);
    EXPECT_EQ(slot.Reader->Name(), SoundIdTable[id].File);
    EXPECT_TRUE(IdsOfComment(slot.Reader->Comment()).contains(id)) << slot.Reader->Comment();
    EXPECT_EQ(slot.Bytes, slot.Buffer->Size());
  }
}

TEST_F(GeneratedSounds, TheTablesEdgeCases) {
  // No sound for the fifteenth traffic file: id 38 is the sixteenth.
  EXPECT_EQ(SND_Slots[38].Reader->Name(), "Tavro_TCAS_16.wav");
  // The pack noise alone has volume control.
  EXPECT_EQ(SND_SetVolume(39, SND_DefaultSoundMode + 40), 0);
  EXPECT_EQ(SND_Slots[39].Buffer->Volume(), -1760);
  EXPECT_EQ(SND_SetVolume(46, -100), snd::kControlUnavailable);
  // Each id is loaded once at start.
  std::set<int32_t> created;
  int creations = 0;
  for (const snd::CallRecord& r : snd::CallLog()) {
    if (r.call != snd::Call::CreateBuffer) continue;
    created.insert(r.tag);
    ++creations;
  }
  EXPECT_EQ(creations, SND_SoundCount);
  EXPECT_EQ(created.size(), static_cast<size_t>(SND_SoundCount));
}

TEST_F(GeneratedSounds, BothReceiversCanKeyTheirMorseIdentifiersAtOnce) {
  for (int32_t offset = 0; offset < 4; ++offset) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(SND_Slots[59 + offset].Reader->Name(), SND_Slots[63 + offset].Reader->Name());
    EXPECT_NE(SND_Slots[59 + offset].Buffer, SND_Slots[63 + offset].Buffer);
  }
  ASSERT_EQ(SND_Play(60, 0), 0);  // dash on receiver 1
  bench_.advanceClock(50);
  ASSERT_EQ(SND_Play(64, 0), 0);  // dash on receiver 2, the first still sounding
  EXPECT_EQ(SND_IsPlaying(60), 1);
  EXPECT_EQ(SND_IsPlaying(64), 1);
  bench_.advanceClock(SND_Slots[60].Buffer->LengthMilliseconds() - 50);
  EXPECT_EQ(SND_IsPlaying(60), 0);
  EXPECT_EQ(SND_IsPlaying(64), 1);
}
