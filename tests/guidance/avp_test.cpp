// The audio/voice recorder panel: the buttons and their lights on their buses, the CVR cleared
// by a running engine while AC is on line, and the saved block.
#include <gtest/gtest.h>

#include <string>

#include "core/master.h"
#include "core/state.h"
#include "guidance/avp.h"
#include "guidance/cockpit_radio_bench.h"
#include "systems/elec.h"

using radiotest::PanelBench;

namespace {

// Each test starts a panel without power, presses buttons by command number and reads back either
// the published XML_AVP_ variables or the module's own state. Presses register with no power at
// all, while the lights wait for ground power. The CVR switch variable lags behind its button
// until the state-loaded callback, so the first two tests fire that callback before their last
// check. The third test leaves the display alone and compares whole saved blocks byte for byte.
constexpr int kAudioL = 396, kAudioR = 397, kCvr = 398;

TEST(AudioVoiceRecorderPanel, ButtonsLightOnTheirBuses) {
  auto panel = radiotest::PanelWithSounds();
  panel->start();
  panel->click(kAudioL).click(kAudioR).click(kCvr).frames(1);
  EXPECT_EQ(panel->var("XML_AVP_Switch_AUDIO_L"), 1.0);
  EXPECT_EQ(panel->var("XML_AVP_Switch_AUDIO_R"), 1.0);
  EXPECT_EQ(panel->var("XML_AVP_Switch_CVR"), 0.0);  // shown at the next state-loaded step
  for (const char* light : {"XML_AVP_Light_AUDIO_L", "XML_AVP_Light_AUDIO_R", "XML_AVP_Light_CVR"}) {
    EXPECT_EQ(panel->var(light), 0.0) << light;  // no power
  }
  EXPECT_EQ(PanelBench::plays(48) + PanelBench::plays(46), 0);

  panel->groundPower();
  panel->frames(1);
  ASSERT_NE(ELEC_AcPowerOnline, 0);
  // The expected value is taken from the bus itself, so the check holds whether or not ground
  // power brings DC bus 1 up; the other two lights must be lit either way.
  EXPECT_EQ(panel->var("XML_AVP_Light_AUDIO_L"), ELEC_DcBus1Powered != 0 ? 1.0 : 0.0);
  EXPECT_EQ(panel->var("XML_AVP_Light_AUDIO_R"), 1.0);
  EXPECT_EQ(panel->var("XML_AVP_Light_CVR"), 1.0);
  MASTER_Callback(nullptr, PANEL_SERVICE_STATE_LOADED, 0);
  EXPECT_EQ(panel->var("XML_AVP_Switch_CVR"), 1.0);
}

TEST(AudioVoiceRecorderPanel, ARunningEngineClearsTheCvrOnlyWhileAcIsOnLine) {
  auto panel = radiotest::PanelWithSounds();
  panel->start();
  panel->click(kCvr);
  panel->bench().aircraft().engineFuelValve(1, true);
  panel->frames(5);
  EXPECT_EQ(AVP_Cvr, 1);  // no AC: the button keeps its state, its light dark
  EXPECT_EQ(panel->var("XML_AVP_Light_CVR"), 0.0);

  panel->groundPower();
  panel->frames(2);
  // The light was dark before for want of power and must now be dark because the button was
  // cleared, so the state has to be checked as well.
  EXPECT_EQ(AVP_Cvr, 0);
  EXPECT_EQ(panel->var("XML_AVP_Light_CVR"), 0.0);
  MASTER_Callback(nullptr, PANEL_SERVICE_STATE_LOADED, 0);
  EXPECT_EQ(panel->var("XML_AVP_Switch_CVR"), 0.0);
}

TEST(AudioVoiceRecorderPanel, BlockRoundTripsAndRefusesWhatIsOutOfRange) {
  auto panel = radiotest::PanelWithSounds();
  panel->start();
  EXPECT_EQ(paneltest::LayoutBytes("AVP"), 12u);
  panel->click(kAudioR).click(kCvr);
  const std::string saved = paneltest::BlockBytes(AVP_SaveState);
  ASSERT_EQ(saved.size(), 12u);
  EXPECT_EQ(WordAt(saved, 0), 0);
  EXPECT_EQ(WordAt(saved, 4), 1);
  EXPECT_EQ(WordAt(saved, 8), 1);
  // These presses move the live state from 0, 1, 1 to 1, 0, 1, so the load must change two words
  // to match the saved block.
  panel->click(kAudioR).click(kAudioL);
  paneltest::LoadBlock(AVP_LoadState, saved);
  EXPECT_EQ(paneltest::BlockBytes(AVP_SaveState), saved);
  for (size_t word = 0; word < 3; ++word) {
    // 2 is the first value above the valid 0 and 1, and 0xFFFFFFFF would read as -1 in a signed
    // word. The live state still equals the saved block, so a word taken from a bad block would
    // show.
    for (uint32_t value : {2u, 0xFFFFFFFFu}) {
      SCOPED_TRACE(testing::Message() << word << " " << value);
      std::string bad = saved;
      PutWord(bad, word * 4, value);
      paneltest::LoadBlock(AVP_LoadState, bad);
      EXPECT_EQ(paneltest::BlockBytes(AVP_SaveState), saved);
    }
  }
  // One byte short of the full 12: the two complete words at the front must not be taken either.
  paneltest::LoadBlock(AVP_LoadState, saved.substr(0, 11));
  EXPECT_EQ(paneltest::BlockBytes(AVP_SaveState), saved);
}

}  // namespace
