// The VOR receivers and the RMI on a small world of their own: the tuning cycle that shares the
// host's second receiver, identification by ident and frequency, bearings, TO/FROM and
// deviation, slant DME, the cone of silence, power losses, the control heads' knobs and windows,
// the Morse keyers and the saved block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/sound.h"
#include "core/state.h"
#include "guidance/vor_bench.h"
#include "platform/sound/sound_device.h"
#include "systems/elec.h"

using vortest::Along;
using vortest::HeadCommands;
using vortest::kHeads;
using vortest::Place;
using vortest::RadioBench;

namespace {

// A VOR/DME, a VOR, a DME and a second "VDM" on another frequency, round 51 N 0 E.
constexpr char kNavaids[] =
    "VDM,VORDME TEST,113.00,1,1,100,51.000000,0.500000,0,XX\n"
    "VOO,VOR ONLY,114.00,1,0,100,51.000000,-0.500000,1000,XX\n"
    "DMM,DME ONLY,115.00,0,1,100,51.200000,0.000000,0,XX\n"
    "VDM,VDM ELSEWHERE,116.00,1,1,100,51.000000,0.600000,0,XX\n";
constexpr Place kVdm = {51.0, 0.5};
constexpr Place kVoo = {51.0, -0.5};

// The record of `ident` with frequency `frequency` (MHz x 100).
int32_t Station(const char16_t* ident, int32_t frequency) {
  int32_t found[8];
  const int count = NAV_FindIdent(found, ident);
  for (int i = 0; i < count; ++i) {
    if (NAV_Records[found[i]].Data[NAV_DATA_FREQUENCY] == frequency) return found[i];
  }
  return -1;
}

// The value of the last key event `id` the module sent, or -1.
int64_t LastKey(simhost::Bench& bench, int32_t id) {
  int64_t value = -1;
  for (const simhost::KeyEvent& e : bench.host().KeyEventsSent()) {
    if (e.id == id) value = e.value;
  }
  return value;
}

TEST(VorReceivers, IdentificationTakesTheStationOfTheTunedFrequency) {
  RadioBench radio(kNavaids);
  radio.place({51.0, 0.0}, 10000.0);
  const int32_t vdm = Station(u"VDM", 11300), voo = Station(u"VOO", 11400), dmm = Station(u"DMM", 11500);
  const int32_t vdm2 = Station(u"VDM", 11600);
  ASSERT_TRUE(vdm >= 0 && voo >= 0 && dmm >= 0 && vdm2 >= 0 && vdm2 != vdm);
  struct Case {
    const char* frequency;
    const char16_t* ident;
    int32_t station, dme;
  };
  const Case kCases[] = {
      {"113.00", u"VDM", vdm, vdm},   {"114.00", u"VOO", voo, -1},  {"115.00", u"DMM", -1, dmm},
      {"116.00", u"VDM", vdm2, vdm2},  // the same ident: the frequency decides
      {"117.00", u"", -1, -1},        // nothing on the air
  };
  for (int r = 0; r < kVorTunableCount; ++r) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string("VOR ") + std::to_string(r + 1) + " on " + c.frequency);
      radio.dial(r, c.frequency).identify(r);
      const NavReceiver& vor = VOR_Receivers[static_cast<size_t>(r)];
      EXPECT_EQ(std::u16string(vor.Ident), c.ident);
      EXPECT_EQ(vor.StationIndex, c.station);
      EXPECT_EQ(vor.DmeIndex, c.dme);
      if (c.station >= 0) {
        EXPECT_EQ(NAV_Records[c.station].Data[2], 1);  // the tuned mark
      }
    }
  }
}

// A station's display word is 1 while a receiver stays tuned to it, through every identification,
// and 0 once no receiver is tuned to it any more, a DME-only station too.
TEST(VorReceivers, TheDisplayWordMarksTheTunedStationsForAsLongAsTheyAreTuned) {
  RadioBench radio(kNavaids);
  radio.place({51.0, 0.0}, 10000.0);
  const int32_t voo = Station(u"VOO", 11400), dmm = Station(u"DMM", 11500);
  ASSERT_TRUE(voo >= 0 && dmm >= 0);
  radio.dial(0, "115.00").identify(0).identify(0);
  EXPECT_EQ(NAV_Records[dmm].Data[NAV_DATA_DISPLAY], 1);
  radio.dial(0, "114.00").identify(0);
  EXPECT_EQ(NAV_Records[dmm].Data[NAV_DATA_DISPLAY], 0);
  EXPECT_EQ(NAV_Records[voo].Data[NAV_DATA_DISPLAY], 1);
  radio.identify(0).identify(0);
  EXPECT_EQ(NAV_Records[voo].Data[NAV_DATA_DISPLAY], 1);
  // Both receivers on VOO: VOR 1 leaving it keeps it marked for VOR 2.
  radio.dial(1, "114.00").identify(1);
  radio.dial(0, "115.00").identify(0);
  EXPECT_EQ(NAV_Records[voo].Data[NAV_DATA_DISPLAY], 1);
  radio.dial(1, "117.00").identify(1);
  EXPECT_EQ(NAV_Records[voo].Data[NAV_DATA_DISPLAY], 0);
}

TEST(VorReceivers, AKnobTunesItsReceiverNextAndTheCycleIdentifiesAt36AndHandsOverAt37) {
  RadioBench radio(kNavaids);
  static std::vector<std::pair<int64_t, int32_t>> handed;
  static simhost::Bench* bench;
  bench = &radio.bench();
  handed.clear();
  VOR_InstallAutotune([](int32_t r) { handed.push_back({bench->host().FrameCount(), r}); });
  for (int r = 0; r < kVorTunableCount; ++r) {
    SCOPED_TRACE(r);
    radio.dial(r, r == 0 ? "113.00" : "114.00");
    radio.bench().runFrames(1);
    const int64_t tuned = radio.bench().host().FrameCount();
    EXPECT_EQ(LastKey(radio.bench(), 65709), r == 0 ? 0x1300 : 0x1400);
    EXPECT_EQ(VOR_TuneReceiver, r);
    radio.bench().runFrames(35);
    EXPECT_EQ(VOR_Receivers[static_cast<size_t>(r)].StationIndex, -1);  // not yet identified
    radio.bench().runFrames(1);
    EXPECT_EQ(std::u16string(VOR_Receivers[static_cast<size_t>(r)].Ident), r == 0 ? u"VDM" : u"VOO");
    radio.bench().runFrames(1);
    ASSERT_FALSE(handed.empty());
    EXPECT_EQ(handed.back(), (std::pair<int64_t, int32_t>{tuned + 37, r}));
    radio.bench().runFrames(1);  // the other receiver's turn
    EXPECT_EQ(VOR_TuneReceiver, 1 - r);
  }
}

TEST(VorReceivers, AutotuneTakesTheFmsFrequencyAndDashesTheWindows) {
  RadioBench radio(kNavaids);
  VOR_SetAutotuneFrequency(0, 11400);  // as the FMS's autotuning hands it over
  VOR_SetAutotuneCourse(0, 11400);
  radio.panel().click(vortest::kEfisModeDown);  // the ND in map: the FMS tunes the VORs
  ASSERT_EQ(VOR_Receivers[0].Autotune, 1);
  radio.identify(0);
  EXPECT_EQ(VOR_Receivers[0].ActiveFreq, 0x1400u);
  EXPECT_EQ(VOR_Receivers[0].SelectedFreq, 0x0800u);  // the knob's is kept
  EXPECT_EQ(std::u16string(VOR_Receivers[0].Ident), u"VOO");
  EXPECT_EQ(radio.digits("VOR1_Freq_Disp_", 5), (std::vector<int>{255, 255, 255, 255, 255}));
  EXPECT_EQ(radio.digits("VOR1_Crs_Disp_", 3), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(radio.digits("VOR2_Freq_Disp_", 5), (std::vector<int>{255, 255, 255, 255, 255}));
}

TEST(VorReceivers, BearingToFromAndDeviationFollowTheSelectedCourse) {
  RadioBench radio(kNavaids);
  radio.place(Along(kVoo, 270.0, 20.0), 10000.0, 90.0).dial(0, "114.00").identify(0);
  ASSERT_EQ(VOR_Receivers[0].StationIndex, Station(u"VOO", 11400));
  struct Case {
    int tens;             // course in tens of degrees, set with right clicks from 0
    int ones;             // then left clicks
    uint8_t toFrom;
    float low, high;      // deviation
  };
  const Case kCases[] = {
      {9, 0, 2, -8.0f, 8.0f},       // on course, inbound (the station bears 89.6 here)
      {8, 5, 2, 55.0f, 67.0f},      // 4.6 degrees: 12.7 a degree
      {7, 5, 2, 127.0f, 127.0f},    // limited
      {27, 0, 1, -8.0f, 8.0f},      // the reciprocal: FROM
      {26, 5, 1, -67.0f, -55.0f},   // folded on the FROM side
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tens * 10 + c.ones);
    VOR_Receivers[0].Course = 0;
    radio.panel().clicks(kHeads[0].courseUp, c.tens, paneltest::kRightClick).clicks(kHeads[0].courseUp, c.ones);
    radio.bench().runFrames(2);
    const NavReceiver& vor = VOR_Receivers[0];
    EXPECT_EQ(vor.Course, c.tens * 10 + c.ones);
    EXPECT_NEAR(vor.Bearing10, 900.0f, 10.0f);
    EXPECT_EQ(vor.ToFrom, c.toFrom);
    EXPECT_GE(vor.Deviation, c.low);
    EXPECT_LE(vor.Deviation, c.high);
  }
}

TEST(VorReceivers, DmeIsTheSlantRangeAndTheConeAboveAStationHasNoBearing) {
  RadioBench radio(kNavaids);
  radio.panel().validSources();
  radio.place(Along(kVdm, 270.0, 10.05), 36000.0).dial(0, "113.00").identify(0);
  EXPECT_EQ(VOR_Receivers[0].Dme10, 116);  // 10 NM and 5.9 NM up
  EXPECT_NEAR(radio.panel().var("VOR_DME_1"), 11.6, 1e-9);
  EXPECT_EQ(radio.panel().var("XML_RMI_Flag_1"), 0.0);
  EXPECT_NE(radio.panel().var("VOR_Bearing_1"), 0.0);

  // Right above the VOR at 5000 ft: inside the cone there is no bearing, but DME.
  radio.place(Along(kVdm, 270.0, 0.05), 5000.0).bench().runFrames(2);
  EXPECT_EQ(VOR_Receivers[0].Bearing10, -1.0f);
  EXPECT_EQ(VOR_Receivers[0].Deviation, -255.0f);
  EXPECT_EQ(VOR_Receivers[0].ToFrom, 0);
  EXPECT_EQ(radio.panel().var("VOR_Bearing_1"), 0.0);
  EXPECT_EQ(radio.panel().var("XML_RMI_Flag_1"), 1.0);
  EXPECT_EQ(VOR_Receivers[0].Dme10, 8);

  // 1 NM out at the same height, 6076 ft from a station at sea level: out of the cone.
  radio.place(Along(kVdm, 270.0, 1.0), 5000.0).bench().runFrames(2);
  EXPECT_NEAR(VOR_Receivers[0].Bearing10, 900.0f, 10.0f);
  EXPECT_EQ(radio.panel().var("XML_RMI_Flag_1"), 0.0);
}

TEST(VorReceivers, AReceiverUnpoweredAtItsIdentificationKeepsItsStationButLosesIdentAndDme) {
  RadioBench radio(kNavaids);
  radio.panel().validSources();
  radio.place(Along(kVdm, 270.0, 20.0), 10000.0).dial(1, "113.00").identify(1);
  const int32_t vdm = Station(u"VDM", 11300);
  ASSERT_EQ(VOR_Receivers[1].DmeIndex, vdm);
  ASSERT_EQ(radio.panel().var("XML_RMI_Flag_2"), 0.0);

  radio.panel().acBus2(false);
  radio.identify(1);
  EXPECT_EQ(VOR_Receivers[1].StationIndex, vdm);
  EXPECT_EQ(VOR_Receivers[1].DmeIndex, -1);
  EXPECT_EQ(std::u16string(VOR_Receivers[1].Ident), u"");
  EXPECT_EQ(VOR_Receivers[1].Dme10, -1);
  EXPECT_EQ(VOR_PowerFlags[1], 1);
  EXPECT_EQ(VOR_PowerFlags[3], 1);
  EXPECT_EQ(radio.panel().var("XML_RMI_Flag_2"), 1.0);
  EXPECT_EQ(radio.digits("VOR2_Freq_Disp_", 5), (std::vector<int>{254, 254, 254, 254, 254}));
  EXPECT_EQ(radio.panel().var("VOR2_Freq_Disp_DP"), 0.0);

  radio.panel().acBus2(true);
  radio.identify(1);
  EXPECT_EQ(VOR_PowerFlags[1], 0);
  EXPECT_EQ(std::u16string(VOR_Receivers[1].Ident), u"VDM");
  EXPECT_EQ(VOR_Receivers[1].DmeIndex, vdm);
  EXPECT_EQ(radio.panel().var("XML_RMI_Flag_2"), 0.0);
}

TEST(VorReceivers, WithoutTheRmiPowerBothNeedlesParkAndBothDmeWindowsGoBlank) {
  // The first officer's panel powers its RMI from AC bus 2.
  RadioBench radio(kNavaids, "", paneltest::Seat::FirstOfficer);
  radio.panel().validSources();
  radio.place(Along(kVdm, 270.0, 20.0), 10000.0).dial(0, "113.00").identify(0);
  ASSERT_GT(radio.panel().var("VOR_DME_1"), 0.0);
  ASSERT_GE(radio.panel().var("XML_RMI_Heading"), 0.0);
  radio.panel().acBus2(false);
  radio.bench().runFrames(2);
  for (const char* needle : {"VOR_Bearing_1", "VOR_Bearing_2"}) EXPECT_EQ(radio.panel().var(needle), 90.0) << needle;
  for (const char* dme : {"VOR_DME_1", "VOR_DME_2"}) EXPECT_EQ(radio.panel().var(dme), -1.0) << dme;
  EXPECT_EQ(radio.panel().var("XML_RMI_Flag_1"), 1.0);
  EXPECT_EQ(radio.panel().var("XML_RMI_Heading"), -1.0);
}

TEST(VorControlHeads, FrequencyKnobsStepWithinTheirBands) {
  RadioBench radio(kNavaids);
  struct Case {
    int receiver;
    const char* from;
    bool up, fine;
    const char* to;
  };
  const Case kCases[] = {
      {0, "117.95", true, true, "117.00"},  {0, "117.95", true, false, "108.95"},
      {1, "108.00", false, false, "117.00"}, {1, "108.00", false, true, "108.95"},
      {2, "111.95", true, true, "111.10"},  {2, "108.10", false, true, "108.95"},
      {2, "108.15", true, true, "108.30"},  {2, "111.50", true, false, "108.50"},
      {2, "108.30", false, false, "111.30"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.from) + (c.up ? " up" : " down") + (c.fine ? " fine" : " coarse"));
    radio.dial(c.receiver, c.from);
    const HeadCommands& head = kHeads[c.receiver];
    radio.panel().click(c.up ? head.freqUp : head.freqDown, c.fine ? paneltest::kLeftClick : paneltest::kRightClick);
    EXPECT_EQ(RadioBench::FreqText(c.receiver), c.to);
    const std::string prefix = c.receiver == 2 ? "ILS_" : "VOR" + std::to_string(c.receiver + 1) + "_";
    const std::string& t = c.to;
    EXPECT_EQ(radio.digits(prefix + "Freq_Disp_", 5),
              (std::vector<int>{t[0] - '0', t[1] - '0', t[2] - '0', t[4] - '0', t[5] - '0'}));
  }
  EXPECT_EQ(LastKey(radio.bench(), 65708), 0x1130);  // the ILS goes to the host at once
}

TEST(VorControlHeads, CourseKnobsWrapBetween1And360) {
  RadioBench radio(kNavaids);
  radio.panel().clicks(kHeads[2].courseUp, 36, paneltest::kRightClick).clicks(kHeads[2].courseDown, 1);
  ASSERT_EQ(VOR_Receivers[2].Course, 359);
  radio.panel().click(kHeads[2].courseUp, paneltest::kRightClick);
  EXPECT_EQ(VOR_Receivers[2].Course, 9);
  EXPECT_EQ(LastKey(radio.bench(), 65716), 9);
  EXPECT_EQ(radio.digits("ILS_Crs_Disp_", 3), (std::vector<int>{0, 0, 9}));
  radio.panel().clicks(kHeads[0].courseUp, 1).click(kHeads[0].courseDown);
  EXPECT_EQ(VOR_Receivers[0].Course, 360);
  EXPECT_EQ(radio.digits("VOR1_Crs_Disp_", 3), (std::vector<int>{3, 6, 0}));
}

// The windows and the RMI are published on every message of every frame; the host's variable is
// written where it does not show the value already, so that a window the host reset shows its
// digit again on the next update, and a steady frame writes nothing.
TEST(VorControlHeads, ASteadyFrameWritesNoWindowAndAWindowTheHostResetIsShownAgain) {
  RadioBench radio(kNavaids);
  radio.dial(0, "113.60");
  radio.bench().runFrames(2);
  simhost::Host& host = radio.bench().host();
  const char* const kVars[] = {"VOR1_Freq_Disp_0", "VOR1_Freq_Disp_4", "VOR1_Freq_Disp_DP", "VOR1_Crs_Disp_2",
                               "ILS_Freq_Disp_0", "VOR_DME_2", "XML_RMI_Flag_1"};
  std::vector<uint64_t> writes;
  for (const char* name : kVars) writes.push_back(host.NamedVarWrites(name));
  radio.bench().runFrames(3);
  for (size_t i = 0; i < writes.size(); ++i) EXPECT_EQ(host.NamedVarWrites(kVars[i]), writes[i]) << kVars[i];

  host.SetNamedVar("VOR1_Freq_Disp_0", 0.0);  // the host reset its variables
  host.SetNamedVar("VOR1_Freq_Disp_4", 0.0);
  host.SetNamedVar("VOR1_Freq_Disp_DP", 0.0);
  radio.bench().runFrames(1);
  EXPECT_EQ(radio.digits("VOR1_Freq_Disp_", 5), (std::vector<int>{1, 1, 3, 6, 0}));
  EXPECT_EQ(radio.panel().var("VOR1_Freq_Disp_DP"), 1.0);
}

TEST(VorControlHeads, TheIlsKnobDoesNothingWhileTheAutoflightLocksTheIls) {
  RadioBench radio(kNavaids);
  radio.dial(2, "109.50");
  VOR_Receivers[2].Autotune = 1;  // the autoflight's lock
  const uint64_t sent = radio.bench().host().KeyEventCount(65708);
  radio.panel().click(kHeads[2].freqUp).click(kHeads[2].freqDown, paneltest::kRightClick);
  EXPECT_EQ(VOR_Receivers[2].ActiveFreq, 0x0950u);
  EXPECT_EQ(RadioBench::FreqText(2), "109.50");
  EXPECT_EQ(radio.bench().host().KeyEventCount(65708), sent);
  EXPECT_EQ(radio.digits("ILS_Freq_Disp_", 5), (std::vector<int>{255, 255, 255, 255, 255}));
}

// ---------------------------------------------------------------------------------------------
// Morse
// ---------------------------------------------------------------------------------------------

// The sounds a keyer of `text` plays in `steps` calls, each after its sound has ended.
std::vector<int32_t> Key(RadioBench& radio, const char16_t* text, int steps) {
  MorseKeyer keyer = VOR_MorseKeyer1;
  keyer.Text = text;
  snd::ClearCallLog();
  for (int i = 0; i < steps; ++i) {
    VOR_MorseStep(keyer);
    EXPECT_EQ(VOR_MorseStep(keyer), 1);  // still playing: nothing more
    radio.bench().advanceClock(60);
  }
  std::vector<int32_t> played;
  for (const snd::CallRecord& r : snd::CallLog()) {
    if (r.call == snd::Call::Play) played.push_back(r.tag);
  }
  return played;
}

TEST(VorMorse, AnIdentIsKeyedElementByElementWithGapsAndAPause) {
  RadioBench radio(kNavaids);
  constexpr int32_t kDot = 59, kDash = 60, kGap = 61, kPause = 62;
  const std::vector<int32_t> ab = {kDot, kDash, kGap, kDash, kDot, kDot, kDot, kGap, kPause, kDot};
  EXPECT_EQ(Key(radio, u"AB", 10), ab);
  // Only digits and capitals are keyed; anything else is passed over.
  EXPECT_EQ(Key(radio, u"A?b", 4), (std::vector<int32_t>{kDot, kDash, kGap, kPause}));
  EXPECT_EQ(Key(radio, u"E5", 9),
            (std::vector<int32_t>{kDot, kGap, kDot, kDot, kDot, kDot, kDot, kGap, kPause}));
  MorseKeyer silent = VOR_MorseKeyer2;
  silent.Text = u"";
  EXPECT_EQ(VOR_MorseStep(silent), 0);
  EXPECT_EQ(VOR_MorseKeyer1.Text, VOR_Receivers[0].Ident);
  EXPECT_EQ(VOR_MorseKeyer2.DotSound, 63);
}

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

constexpr size_t kRecordStart = 41;
constexpr size_t kRecordBytes = 93;

TEST(VorBlock, RoundTripsByteForByteAndRefusesWhatIsOutOfRange) {
  RadioBench radio(kNavaids);
  ASSERT_EQ(paneltest::BlockBytes(VOR_SaveState).size(), 324u);
  EXPECT_EQ(paneltest::LayoutBytes("VOR"), 324u);
  radio.place(Along(kVdm, 270.0, 20.0), 10000.0).dial(0, "113.00").dial(2, "110.30").identify(0);
  radio.panel().clicks(kHeads[1].courseUp, 4).clicks(kHeads[2].courseUp, 27, paneltest::kRightClick);
  VOR_PowerFlags[0] = 1;
  const std::string saved = paneltest::BlockBytes(VOR_SaveState);
  ASSERT_EQ(saved.size(), 324u);
  EXPECT_EQ(saved.substr(0, 11), std::string("113.00\0" "000", 11));
  EXPECT_EQ(WordAt(saved, kRecordStart + 77), Station(u"VDM", 11300));

  radio.dial(0, "108.00").dial(2, "108.10");
  VOR_Receivers[0].StationIndex = VOR_Receivers[0].DmeIndex = -1;
  paneltest::LoadBlock(VOR_LoadState, saved);
  EXPECT_EQ(paneltest::BlockBytes(VOR_SaveState), saved);

  struct Case {
    const char* what;
    size_t offset;
    uint32_t word;
  };
  const Case kCases[] = {
      {"tuning step 38", 37, 38},
      {"blink counter 64", 33, 64},
      {"course 361", kRecordStart + kRecordBytes + 19, 361},
      {"a frequency above 117.95", kRecordStart, 0x1800},
      {"a frequency that is no BCD", kRecordStart + 4, 0x10A0},
      {"a bearing that is not a number", kRecordStart + 28, 0x7FC00000},
      {"power flag 2", 320, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string bad = saved;
    PutWord(bad, c.offset, c.word);
    paneltest::LoadBlock(VOR_LoadState, bad);
    EXPECT_EQ(paneltest::BlockBytes(VOR_SaveState), saved);
  }
  std::string badText = saved;
  badText[1] = 'x';
  paneltest::LoadBlock(VOR_LoadState, badText);
  EXPECT_EQ(paneltest::BlockBytes(VOR_SaveState), saved);
  paneltest::LoadBlock(VOR_LoadState, saved.substr(0, 300));
  EXPECT_EQ(paneltest::BlockBytes(VOR_SaveState), saved);
  EXPECT_EQ(radio.panel().logLines("VOR: saved block refused, not loaded"), 8);
  EXPECT_EQ(radio.panel().logLines("VOR: saved block cut short, not loaded"), 1);
}

TEST(VorBlock, AnIndexBeyondTheDatabaseAndItsSpareRecordsLoadsAsNone) {
  RadioBench radio(kNavaids);
  const std::string saved = paneltest::BlockBytes(VOR_SaveState);
  // The first index past the database and its spare records (as far as they are allocated).
  const int32_t beyond = std::min(NAV_RecordCount + NAV_SPARE_RECORDS, NAV_RecordCapacity);
  struct Case {
    const char* what;
    int32_t index;
    int32_t loaded;
  };
  const Case kCases[] = {{"the last spare record", beyond - 1, beyond - 1},
                         {"past the spare records", beyond, -1},
                         {"far past", 0x7FFFFFFF, -1},
                         {"below -1", -2, -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string block = saved;
    PutWord(block, kRecordStart + 77, static_cast<uint32_t>(c.index));                     // VOR 1 station
    PutWord(block, kRecordStart + kRecordBytes + 81, static_cast<uint32_t>(c.index));      // VOR 2 DME
    paneltest::LoadBlock(VOR_LoadState, block);
    EXPECT_EQ(VOR_Receivers[0].StationIndex, c.loaded);
    EXPECT_EQ(VOR_Receivers[1].DmeIndex, c.loaded);
    radio.identify(0).identify(1);  // the identification step unmarks the station: no harm done
  }
}

TEST(VorBlock, AfterALoadThePowerWordsPointAgainAndTheIlsIsSentToTheHost) {
  RadioBench radio(kNavaids);
  radio.dial(2, "110.30");
  radio.panel().clicks(kHeads[2].courseUp, 27, paneltest::kRightClick);
  const std::string saved = paneltest::BlockBytes(VOR_SaveState);
  for (NavReceiver& record : VOR_Receivers) record.PowerWord = nullptr;
  const uint64_t frequencies = radio.bench().host().KeyEventCount(65708);
  const uint64_t courses = radio.bench().host().KeyEventCount(65716);
  paneltest::LoadBlock(VOR_LoadState, saved);
  EXPECT_EQ(VOR_Receivers[0].PowerWord, &ELEC_BusAvionics2);
  EXPECT_EQ(VOR_Receivers[1].PowerWord, &ELEC_AcBus2Powered);
  EXPECT_EQ(VOR_Receivers[2].PowerWord, &ELEC_BusAvionics2);
  EXPECT_EQ(radio.bench().host().KeyEventCount(65708), frequencies + 1);
  EXPECT_EQ(radio.bench().host().KeyEventCount(65716), courses + 1);
  EXPECT_EQ(LastKey(radio.bench(), 65708), 0x1030);
  EXPECT_EQ(LastKey(radio.bench(), 65716), 270);
}

}  // namespace
