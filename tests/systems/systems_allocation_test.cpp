// The aircraft systems allocate nothing once the module is installed: what they keep is sized
// at the install, and the host's and the platform's bookkeeping of what they ask for reuses its
// storage, so that an hour of frames runs without the heap.
//
// The test program watches the sixteen system modules' callbacks where the MASTER calls them
// inside the host's frame (bench/system_callbacks.h), counts the allocations each call makes and
// keeps their call stacks, which a failure prints. In the sanitized build the count includes
// the C library's malloc, and so the sound library's own: OpenAL Soft grows its pools of voices
// when it first plays more sounds at once than before. Those are the library's to size and are
// not counted; everything else is (the module, the host, the platform's stand-ins).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/allocation_counter.h"
#include "bench/system_callbacks.h"
#include "host/bench.h"
#include "host/key_table.h"
#include "host/script.h"
#include "systems/apu.h"
#include "systems/fire.h"
#include "systems_bench.h"

namespace {
// True while the systems' calls are watched.
bool gWatching = false;
}  // namespace

int32_t SystemsCall(SystemCallback callback, GaugeHeader* gauge, uint32_t message, uint32_t extra) {
  if (!gWatching) return callback(gauge, message, extra);
  benchalloc::StartRecording();
  const int32_t result = callback(gauge, message, extra);
  benchalloc::StopRecording();
  return result;
}

namespace {

constexpr const char* kSoundLibrary = "libopenal";

// Runs `act` with the systems' calls watched; the allocations those calls made outside the sound
// library, their stacks written to the standard error.
template <typename Act>
long SystemsAllocationsDuring(Act act) {
  benchalloc::ClearRecorded();
  gWatching = true;
  act();
  gWatching = false;
  const long allocations = benchalloc::RecordedAllocationsOutside(kSoundLibrary);
  if (allocations > 0) benchalloc::PrintStacks(stderr, 12);
  return allocations;
}

// The MASTER gauge alone on the main panel window, with the empty windows the pilot script
// opens, in a copy of the build's host folder (the sounds, the navigation data, the routes).
class SystemsAllocations : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::path(::testing::TempDir()) / ("systems_allocations_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::copy(SKARN_HOST_ROOT, root_, std::filesystem::copy_options::recursive);
    simhost::BenchOptions options;
    options.root = root_;
    options.panelText =
        "[Window00]\nident=5000\nvisible=1\ngauge00=VEK_Skarn!MASTER, 0, 0, 1, 1, 00100\n"
        "[Window01]\nident=5001\nvisible=0\n"
        "[Window02]\nident=5021\nvisible=0\n"
        "[Window03]\nident=5050\nvisible=0\n";
    bench_ = std::make_unique<simhost::Bench>(options);
    bench_->withCalibrationFiles().start();
    // The host answers the start-up check, as a simulator does.
    bench_->host().Keys().Set(simhost::kKeyStartupCheck, simhost::StartupCheckAnswered());
  }
  void TearDown() override {
    gWatching = false;
    bench_.reset();
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path root_;
  std::unique_ptr<simhost::Bench> bench_;
};

// The sample pilot script from the install on: power-up, the alignment typed on the ISDU, the
// company route loaded, the windows opened, the cruise with its alerts and the weather radar on,
// and two minutes of the cruise after.
TEST_F(SystemsAllocations, ThePilotScriptAfterTheInstallAllocatesNothingInTheSystems) {
  std::vector<simhost::ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(simhost::ReadScript(SKARN_SOURCE_DIR "/data/host/panel/pilot.script", actions, error)) << error;
  std::vector<simhost::ScriptAction> install;
  std::vector<simhost::ScriptAction> afterInstall;
  for (simhost::ScriptAction action : actions) {
    if (action.frame <= 1) {
      install.push_back(action);
      continue;
    }
    --action.frame;
    afterInstall.push_back(action);
  }
  simhost::RunScripted(bench_->host(), install, 1);
  constexpr int64_t kFrames = 2500;
  EXPECT_EQ(SystemsAllocationsDuring([&] { simhost::RunScripted(bench_->host(), afterInstall, kFrames); }), 0);
  EXPECT_EQ(bench_->host().FrameCount(), kFrames + 1);
}

// What the pilot does on the ground beyond the script, each once: the engine fire test with its
// bell and alert, the APU's start, an engine's fire handle pulled (the shutdown key event, the
// bottle's discharge), the gear lever's key event.
TEST(SystemsAllocationsOnTheGround, FireTestApuStartAndFireHandleAllocateNothingInTheSystems) {
  constexpr int kEngineTest = 438;
  constexpr int kApuOnStart = 231;
  constexpr int kHandle1 = 404;
  constexpr int32_t kKeyShutdown1 = 65987;
  systest::GroundBench bench({46, 48});
  bool alertRaised = false;
  const long allocations = SystemsAllocationsDuring([&] {
    bench.click(kEngineTest, systest::kLeftClick).frames(20);
    alertRaised = systest::AlertActive(u" FIRE ENG 1");
    bench.click(kEngineTest, systest::kRightClick).frames(20);
    bench.click(kApuOnStart).click(kApuOnStart, 5).frames(400);
    bench.click(kHandle1).click(kHandle1).click(kHandle1).frames(200);
    bench.host().PressKeyEvent(simhost::kKeyGearUp, 0);
    bench.frames(60);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(alertRaised);
  EXPECT_NE(APU_State, 0);
  EXPECT_EQ(FIRE_HandleState[0], FIRE_HANDLE_PULLED);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyShutdown1), 1u);
}

}  // namespace
