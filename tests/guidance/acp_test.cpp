// The audio control panel: the seat's default selection, the host's audio selection brought in
// line with the switches (and left alone once it follows), the transmitting radio's receiver,
// VOICE and the VOR idents, power, COM 1 receive kept off the linked seat, and the saved block.
#include <gtest/gtest.h>

#include <string>

#include "core/ic.h"
#include "core/master.h"
#include "core/state.h"
#include "guidance/acp.h"
#include "guidance/cockpit_radio_bench.h"
#include "guidance/vor_bench.h"
#include "platform/sound/sound_device.h"
#include "systems/elec.h"

using paneltest::Seat;
using radiotest::PanelBench;
using radiotest::Sent;

namespace {

// The command numbers the tests pass to click(), one for each switch of the panel that they use.
constexpr int kTransmitCom1 = 385, kTransmitCom2 = 386, kVolCom1 = 387, kVolCom2 = 388, kNav1 = 389, kIls = 391,
              kAdf1 = 392, kAdf2 = 393, kVoice = 394, kMarker = 395;
// Ids of the key events the panel sends to the host; the tests count them with Sent and read their
// values with LastValue.
constexpr int32_t kKeyIls = 65847, kKeySecondIdent = 65848, kKeyAdf1 = 65851, kKeyAdf2 = 66560, kKeyMarker = 66478,
                  kKeyCom1 = 66463, kKeyCom2 = 66464, kKeyBoth = 66466;
constexpr int32_t kAudioKeys[] = {kKeyIls, kKeySecondIdent, kKeyAdf1, kKeyAdf2, kKeyMarker, kKeyCom1, kKeyCom2, kKeyBoth};

// Power comes on after start(), and two frames then let the panel make its first powered updates.
// A test of the dark panel has to build its own, as this one is always powered.
std::unique_ptr<PanelBench> PoweredPanel(Seat seat = Seat::Captain) {
  auto panel = radiotest::PanelWithSounds(seat);
  panel->start();
  radiotest::PowerEveryBus(*panel);
  panel->frames(2);
  return panel;
}

// Every audio key event sent since the start, summed.
uint64_t AudioEvents(PanelBench& panel) {
  // Comparing two of these sums shows that none of the eight events was sent in between, without
  // checking each key.
  uint64_t sum = 0;
  for (int32_t key : kAudioKeys) sum += Sent(panel, key);
  return sum;
}

// The first update's selection on `seat`: its radio transmitting and the only one heard.
void ExpectSeatDefault(Seat seat, int32_t mic1, const char* light) {
  auto panel = PoweredPanel(seat);
  // Exactly one radio transmits by default. For the first officer mic1 is 0, so mic2 is 1, and the
  // volume words must match the two.
  const int32_t mic2 = 1 - mic1;
  EXPECT_EQ(ACP_MicCom1, mic1);
  EXPECT_EQ(ACP_MicCom2, mic2);
  EXPECT_EQ(ACP_VolCom1, mic1);
  EXPECT_EQ(ACP_VolCom2, mic2);
  EXPECT_EQ(panel->var(light), 1.0);
  EXPECT_EQ(panel->var("XML_ACP_Switch_VOL_COM1"), mic1);
  EXPECT_EQ(panel->var("XML_ACP_Switch_VOL_COM2"), mic2);
  // The aircraft counts its receivers from 0, so COM 1 is receiver 0 and COM 2 is receiver 1.
  EXPECT_TRUE(panel->bench().aircraft().comReceiving(mic1 != 0 ? 0 : 1));
  EXPECT_FALSE(panel->bench().aircraft().comReceiving(mic1 != 0 ? 1 : 0));
  EXPECT_FALSE(panel->bench().aircraft().comReceivingBoth());
}

TEST(AudioControlPanel, TheCaptainsFirstUpdateSelectsComOne) { ExpectSeatDefault(Seat::Captain, 1, "XML_ACP_Light_COM1"); }
TEST(AudioControlPanel, TheFirstOfficersFirstUpdateSelectsComTwo) {
  ExpectSeatDefault(Seat::FirstOfficer, 0, "XML_ACP_Light_COM2");
}

TEST(AudioControlPanel, TransmitBringsItsReceiverOnAndEventsStopOnceTheHostFollows) {
  auto panel = PoweredPanel();
  simhost::Aircraft& aircraft = panel->bench().aircraft();
  panel->click(kTransmitCom2).frames(3);
  EXPECT_EQ(ACP_VolCom2, 1);
  EXPECT_EQ(panel->var("XML_ACP_Switch_VOL_COM2"), 1.0);
  EXPECT_EQ(Sent(*panel, kKeyCom2), 1u);
  EXPECT_EQ(Sent(*panel, kKeyBoth), 1u);  // both volume keys on: both receivers
  EXPECT_EQ(radiotest::LastValue(*panel, kKeyBoth), 1);
  EXPECT_TRUE(aircraft.comReceiving(1));
  EXPECT_TRUE(aircraft.comReceivingBoth());
  // Taken once the host already follows the switches. Were an event sent again on each update, the
  // 20 frames below would raise the sum.
  const uint64_t steady = AudioEvents(*panel);
  panel->frames(20);
  EXPECT_EQ(AudioEvents(*panel), steady);

  // COM 1's volume off: COM 2 alone again.
  const int volumeSounds = PanelBench::plays(46);
  // With only COM 2 left on, the "both" event goes out a second time, now with the value 0. The
  // sound is compared with a count taken before the click, so that earlier plays do not matter.
  panel->click(kVolCom1).frames(2);
  EXPECT_EQ(ACP_VolCom1, 0);
  EXPECT_EQ(Sent(*panel, kKeyBoth), 2u);
  EXPECT_EQ(radiotest::LastValue(*panel, kKeyBoth), 0);
  EXPECT_EQ(PanelBench::plays(46), volumeSounds + 1);

  // Back to COM 1: its volume cannot stay off.
  panel->click(kTransmitCom1).frames(1);
  panel->click(kVolCom1);
  // The click alone turns the switch off, before any frame has run. The next update turns it on
  // again because COM 1 is transmitting, so the order of these checks matters.
  EXPECT_EQ(panel->var("XML_ACP_Switch_VOL_COM1"), 0.0);
  panel->frames(1);
  EXPECT_EQ(panel->var("XML_ACP_Switch_VOL_COM1"), 1.0);
  EXPECT_EQ(ACP_VolCom1, 1);
  EXPECT_EQ(panel->var("XML_ACP_Light_COM1"), 1.0);
  EXPECT_EQ(panel->var("XML_ACP_Light_COM2"), 0.0);
}

TEST(AudioControlPanel, HostAudioFollowsTheKeysAndVoiceSilencesTheIls) {
  auto panel = PoweredPanel();
  simhost::Aircraft& aircraft = panel->bench().aircraft();
  struct Case {
    int command;
    const char* light;
    uint32_t bit;
    int32_t key;
  };
  // Each row ties a switch to its light, its bit in the host's audio selection and the event that
  // changes that bit.
  const Case kCases[] = {
      {kIls, "XML_ACP_Light_ILS", kAcpHostIls, kKeyIls},
      {kAdf1, "XML_ACP_Light_ADF1", kAcpHostAdf1, kKeyAdf1},
      {kAdf2, "XML_ACP_Light_ADF2", kAcpHostAdf2, kKeyAdf2},
      {kMarker, "XML_ACP_Light_MARKER", kAcpHostMarker, kKeyMarker},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.light);
    const uint64_t sent = Sent(*panel, c.key);
    // One event switches the host's bit on and the next switches it off. Five frames with exactly
    // one event show that the panel does not send again while the host already agrees; a second
    // event would undo the first.
    panel->click(c.command).frames(5);
    EXPECT_EQ(panel->var(c.light), 1.0);
    EXPECT_NE(aircraft.audioSelection() & c.bit, 0u);
    EXPECT_EQ(Sent(*panel, c.key), sent + 1);
    panel->click(c.command).frames(5);
    EXPECT_EQ(aircraft.audioSelection() & c.bit, 0u);
    EXPECT_EQ(Sent(*panel, c.key), sent + 2);
  }
  // The second ident audio is kept off.
  aircraft.audioSelection(kAcpHostSecondIdent);
  // No switch stands for this bit, so the panel answers it with one event that clears it. A
  // selection of 0 also shows that the loop above left every other audio off.
  panel->frames(3);
  EXPECT_EQ(aircraft.audioSelection(), 0u);
  EXPECT_EQ(Sent(*panel, kKeySecondIdent), 1u);

  panel->click(kIls).frames(2);
  // The ILS audio must be on here, or its absence after VOICE would prove nothing.
  ASSERT_NE(aircraft.audioSelection() & kAcpHostIls, 0u);
  panel->click(kVoice).frames(2);
  EXPECT_EQ(aircraft.audioSelection() & kAcpHostIls, 0u);
  EXPECT_EQ(panel->var("XML_ACP_Light_VOICE"), 1.0);
  EXPECT_EQ(panel->var("XML_ACP_Light_ILS"), 1.0);  // the key stays selected
  // The ILS key is still selected while its audio is off. Ten quiet frames show that the panel
  // does not try to bring the host back to the key's state.
  const uint64_t steady = Sent(*panel, kKeyIls);
  panel->frames(10);
  EXPECT_EQ(Sent(*panel, kKeyIls), steady);
}

TEST(AudioControlPanel, VoiceSilencesTheVorIdents) {
  vortest::RadioBench radio("VDM,VORDME TEST,113.00,1,1,100,51.000000,0.500000,0,XX\n");
  radio.dial(0, "113.00").identify(0);
  // Without a decoded ident there would be no Morse to silence, and the checks for 0 plays would
  // pass for the wrong reason.
  ASSERT_EQ(std::u16string(VOR_Receivers[0].Ident), u"VDM");
  // Clears the sound log, runs the frames with the clock moved on by 100 before each, and counts
  // the Play calls with tags 59 to 62. Each result therefore covers its own frames only, and a
  // click made just before it takes effect within them.
  auto morsePlays = [&radio](int frames) {
    snd::ClearCallLog();
    for (int i = 0; i < frames; ++i) radio.bench().advanceClock(100).runFrames(1);
    int played = 0;
    for (const snd::CallRecord& r : snd::CallLog()) played += r.call == snd::Call::Play && r.tag >= 59 && r.tag <= 62 ? 1 : 0;
    return played;
  };
  EXPECT_EQ(morsePlays(10), 0);  // NAV 1 not selected
  radio.panel().click(kNav1);
  EXPECT_GT(morsePlays(10), 5);
  radio.panel().click(kVoice);
  EXPECT_EQ(morsePlays(10), 0);
}

TEST(AudioControlPanel, UnpoweredPanelIsDarkAndSwitchesTheHostsIdentAudiosOff) {
  auto panel = radiotest::PanelWithSounds();
  panel->start();
  // The switches are worked without power, so that the dark lights below are due to the missing
  // power and not to switches that are off.
  panel->click(kNav1).click(kIls).click(kMarker).click(kVoice);
  panel->bench().aircraft().audioSelection(kAcpHostIls | kAcpHostSecondIdent | kAcpHostAdf1 | kAcpHostAdf2 | kAcpHostMarker);
  panel->frames(3);
  ASSERT_EQ(ELEC_EssBusPowered, 0);
  // All five bits were set by hand. The ILS, second ident and both ADF bits are cleared, although
  // the ILS switch is on, while the marker bit stays.
  EXPECT_EQ(panel->bench().aircraft().audioSelection(), kAcpHostMarker);
  for (const char* light : {"COM1", "COM2", "NAV1", "NAV2", "ILS", "ADF1", "ADF2", "MARKER", "VOICE"}) {
    EXPECT_EQ(panel->var(std::string("XML_ACP_Light_") + light), 0.0) << light;
  }
  EXPECT_EQ(panel->var("XML_ACP_Switch_NAV1"), 1.0);  // the switches still show
}

TEST(AudioControlPanel, Com1ReceiveIsTheModulesOwnEventAndStaysOffTheLinkedSeat) {
  auto panel = PoweredPanel();
  IC_State = IC_STATE_EXCHANGING;
  panel->frames(2);
  // The queue of events for the linked seat is measured after two linked frames, so that only what
  // the COM 1 event adds would show.
  const int32_t queued = IC_SendEventBufCnt;
  const uint64_t sent = Sent(*panel, kKeyCom1);
  // Taking every receiver away makes the host disagree with the switches, which forces the panel
  // to send the COM 1 event again.
  panel->bench().aircraft().comReceivers(false, false, false);
  panel->frames(3);
  EXPECT_EQ(Sent(*panel, kKeyCom1), sent + 1);
  EXPECT_EQ(IC_SendEventBufCnt, queued);
  // IC_State is global, so the link is taken down again for the tests that follow.
  IC_State = 0;
}

TEST(AudioControlPanel, BlockRoundTripsAndRefusesWhatIsOutOfRange) {
  auto panel = PoweredPanel();
  // Eleven words of four bytes each.
  EXPECT_EQ(paneltest::LayoutBytes("ACP"), 44u);
  panel->click(kTransmitCom2).click(kNav1).click(kAdf2).click(kMarker).click(kVoice).frames(1);
  const std::string saved = paneltest::BlockBytes(ACP_SaveState);
  ASSERT_EQ(saved.size(), 44u);
  // MicCom1, MicCom2, VolCom1, VolCom2, Nav1, Nav2, Adf1, Adf2, Ils, Marker, Voice.
  const int32_t kWords[] = {0, 1, 1, 1, 1, 0, 0, 1, 0, 1, 1};
  for (size_t i = 0; i < 11; ++i) EXPECT_EQ(WordAt(saved, i * 4), kWords[i]) << i;

  // The same switches are worked again so that the live state differs from the saved one;
  // otherwise the load could do nothing and still pass.
  panel->click(kTransmitCom1).click(kNav1).click(kAdf2).click(kMarker).click(kVoice);
  paneltest::LoadBlock(ACP_LoadState, saved);
  EXPECT_EQ(paneltest::BlockBytes(ACP_SaveState), saved);
  // No frame runs after the load: this callback alone must bring the gauge variables in line with
  // the restored words.
  MASTER_Callback(nullptr, PANEL_SERVICE_STATE_LOADED, 0);
  EXPECT_EQ(panel->var("XML_ACP_Switch_NAV1"), 1.0);
  EXPECT_EQ(panel->var("XML_ACP_Light_VOICE"), 1.0);

  // Every word is a flag, so 2 is out of range in each. The block must be refused as a whole: with
  // word 10 bad, the ten good words before it must not change anything either.
  for (size_t word = 0; word < 11; ++word) {
    SCOPED_TRACE(word);
    std::string bad = saved;
    PutWord(bad, word * 4, 2);
    paneltest::LoadBlock(ACP_LoadState, bad);
    EXPECT_EQ(paneltest::BlockBytes(ACP_SaveState), saved);
  }
  // One byte short of the block, which must leave the state as it was.
  paneltest::LoadBlock(ACP_LoadState, saved.substr(0, 43));
  EXPECT_EQ(paneltest::BlockBytes(ACP_SaveState), saved);
}

}  // namespace
