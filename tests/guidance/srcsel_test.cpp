// The source-selection panel as the captain works it: each button and its light, the common-source
// memos, the " EFIS" alert from the source monitor on either seat, the lights' power, and the
// panel's block of the saved state on either seat.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/master.h"
#include "core/state.h"
#include "core/units.h"
#include "guidance/afcas.h"
#include "guidance/ads.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/srcsel.h"
#include "guidance/vor.h"
#include "efis_panel_bench.h"

using paneltest::AlertActive;
using paneltest::kLeftClick;
using paneltest::kRightClick;
using paneltest::MemoCount;
using paneltest::PanelBench;
using paneltest::Seat;

namespace {

constexpr int kAtt = 57, kAdc = 58, kIls = 59, kRa = 60, kFcc = 61, kXfr = 62, kAdf1 = 63, kAdf2 = 64;
constexpr int kUpperBrightnessDown = 45, kUpperBrightnessUp = 46;
constexpr char16_t kEfisAlert[] = u" EFIS";

// The offsets of the block's words.
constexpr size_t kAttWord = 0, kAdcWord = 8, kReservedWord = 36, kXfrWord = 40, kBlockBytes = 52;

}  // namespace

TEST(SourceSelection, AdcButtonSwitchesTheCaptainsAirDataAndListsItsMemoOnce) {
  PanelBench bench;
  bench.start().allBuses().validSources();
  bench.frames(2);
  EXPECT_EQ(MemoCount(u" COMMON SOURCE ADC"), 0);

  bench.click(kAdc).frames(3);
  EXPECT_EQ(SRCSEL_AdcSource, 1);
  EXPECT_EQ(bench.var("SRCSEL_CPT_ADC_Light"), 1.0);
  EXPECT_EQ(MemoCount(u" COMMON SOURCE ADC"), 1);
  EXPECT_EQ(bench.digits("BARO_DispL_"), paneltest::Shows("----"));  // the captain's baro follows

  bench.click(kAdc, kRightClick).frames(2);  // any click toggles
  EXPECT_EQ(SRCSEL_AdcSource, 0);
  EXPECT_EQ(bench.var("SRCSEL_CPT_ADC_Light"), 0.0);
  EXPECT_EQ(MemoCount(u" COMMON SOURCE ADC"), 0);
  EXPECT_EQ(bench.digits("BARO_DispL_"), paneltest::Shows("1013"));
}

TEST(SourceSelection, EachButtonTogglesItsWordAndLightSilently) {
  PanelBench bench;
  bench.start().allBuses().validSources();
  struct Case {
    int command;
    const int32_t* word;
    const char* light;
    const char16_t* memo;
  };
  const Case cases[] = {
      {kAtt, &SRCSEL_AttSource, "SRCSEL_CPT_ATT_Light", u" COMMON SOURCE ATT/HDG"},
      {kIls, &SRCSEL_IlsSource, "SRCSEL_CPT_ILS_Light", u" COMMON SOURCE ILS"},
      {kRa, &SRCSEL_RaSource, "SRCSEL_CPT_RA_Light", u" COMMON SOURCE RA"},
      {kFcc, &SRCSEL_FccSource, "SRCSEL_CPT_FCC_Light", nullptr},
      {kXfr, &SRCSEL_TransferFlag, "SRCSEL_CPT_XFR_Light", nullptr},
      {kAdf1, &SRCSEL_Adf1Selected, "SRCSEL_ADF1_Light", nullptr},
      {kAdf2, &SRCSEL_Adf2Selected, "SRCSEL_ADF2_Light", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.light);
    bench.click(c.command).frames(1);
    EXPECT_EQ(*c.word, 1);
    EXPECT_EQ(bench.var(c.light), 1.0);
    if (c.memo != nullptr) {
      EXPECT_EQ(MemoCount(c.memo), 1);
    }
    bench.click(c.command).frames(1);
    EXPECT_EQ(*c.word, 0);
    EXPECT_EQ(bench.var(c.light), 0.0);
    if (c.memo != nullptr) {
      EXPECT_EQ(MemoCount(c.memo), 0);
    }
  }
  EXPECT_EQ(PanelBench::plays(paneltest::kSoundRotary), 0);

  AFCAS_FmaChanged = 0;
  bench.click(kFcc);
  EXPECT_EQ(AFCAS_FmaChanged, 1);  // the PFD redraws the annunciations of the other computer
}

namespace {

// One lost source of one side, and the fault light it lights when it is the seat side's.
struct LostSource {
  const char* what;
  void (*lose)(size_t side);
  const char* faultLight;
};
const LostSource kLostSources[] = {
    {"pitch", [](size_t side) { IRS_SideWords[side][IRS_PITCH] = kNoValue; }, "SRCSEL_CPT_ATT_Fault"},
    {"roll", [](size_t side) { IRS_SideWords[side][IRS_BANK] = kNoValue; }, "SRCSEL_CPT_ATT_Fault"},
    {"altitude", [](size_t side) { ADS_AirData[side].Altitude = kNoValue; }, "SRCSEL_CPT_ADC_Fault"},
    {"airspeed", [](size_t side) { ADS_AirData[side].Ias = kNoValue; }, "SRCSEL_CPT_ADC_Fault"},
    {"vertical speed", [](size_t side) { ADS_AirData[side].VerticalSpeed = kNoValue; }, "SRCSEL_CPT_ADC_Fault"},
    {"receiver bus", [](size_t side) { VOR_PowerFlags[2 + side] = 1; }, "SRCSEL_CPT_ILS_Fault"},
    {"radio altitude", [](size_t side) { ADS_RadioAltitude[side] = kNoValue; }, "SRCSEL_CPT_RA_Fault"},
};
constexpr const char* kFaultLights[] = {"SRCSEL_CPT_ATT_Fault", "SRCSEL_CPT_ADC_Fault", "SRCSEL_CPT_ILS_Fault",
                                        "SRCSEL_CPT_RA_Fault"};

// Every lost source of either side raises " EFIS"; only the seat side's lights a fault light.
// Each source is lost by setting its word to no value and running the source selection's update
// by itself (the air data and the inertial reference would give their values back in a frame);
// the next frame gives every source back.
void CheckSourceMonitor(Seat seat) {
  PanelBench bench(seat);
  bench.start().allBuses().validSources();
  size_t own = seat == Seat::FirstOfficer ? 1 : 0;
  for (const LostSource& lost : kLostSources) {
    for (size_t side : {size_t{0}, size_t{1}}) {
      SCOPED_TRACE(testing::Message() << lost.what << " of side " << side + 1);
      VOR_PowerFlags = {0, 0, 0, 0};
      bench.frames(1);
      ASSERT_FALSE(AlertActive(kEfisAlert));
      lost.lose(side);
      SRCSEL_ModuleCallback(nullptr, PANEL_SERVICE_PRE_UPDATE, 0);
      EXPECT_TRUE(AlertActive(kEfisAlert));
      for (const char* light : kFaultLights) {
        bool lit = side == own && std::string(light) == lost.faultLight;
        EXPECT_EQ(bench.var(light), lit ? 1.0 : 0.0) << light;
      }
    }
  }
  VOR_PowerFlags = {0, 0, 0, 0};
  bench.frames(1);
  EXPECT_FALSE(AlertActive(kEfisAlert));
  EXPECT_EQ(bench.var("SRCSEL_CPT_FCC_Fault"), 0.0);  // never written
}

}  // namespace

TEST(SourceSelection, CaptainsSeatCountsLostSourcesOfBothSides) { CheckSourceMonitor(Seat::Captain); }
TEST(SourceSelection, FirstOfficersSeatCountsLostSourcesOfBothSides) { CheckSourceMonitor(Seat::FirstOfficer); }

TEST(SourceSelection, DisplayKnobTurnedToZeroRaisesEfisUntilTurnedUp) {
  PanelBench bench;
  bench.start().allBuses().validSources();
  bench.clicks(kUpperBrightnessDown, 5, kRightClick).frames(1);  // 120 down to 20
  EXPECT_FALSE(AlertActive(kEfisAlert));
  bench.click(kUpperBrightnessDown, kRightClick).frames(1);
  EXPECT_EQ(EFIS_BrightnessUpper, 0);
  EXPECT_TRUE(AlertActive(kEfisAlert));
  bench.click(kUpperBrightnessUp, kLeftClick).frames(1);
  EXPECT_FALSE(AlertActive(kEfisAlert));
}

TEST(SourceSelection, XfrPressedTwiceSwapsTheDisplayUnitsAndBack) {
  PanelBench bench;
  bench.start().allBuses();
  bench.click(kXfr);
  EXPECT_EQ(SRCSEL_TransferFlag, 1);
  EXPECT_EQ(bench.var("SRCSEL_CPT_XFR_Light"), 1.0);
  bench.click(kXfr);
  EXPECT_EQ(SRCSEL_TransferFlag, 0);
  EXPECT_EQ(bench.var("SRCSEL_CPT_XFR_Light"), 0.0);
}

TEST(SourceSelection, FirstOfficersXfrAndAdfLightsNeedAcBus2) {
  PanelBench bench(Seat::FirstOfficer);
  bench.start().groundPower();  // the avionics bus without AC bus 2
  bench.click(kXfr).click(kAdf1).click(kAtt);
  EXPECT_EQ(SRCSEL_TransferFlag, 1);
  EXPECT_EQ(bench.var("SRCSEL_CPT_XFR_Light"), 0.0);
  EXPECT_EQ(bench.var("SRCSEL_ADF1_Light"), 0.0);
  EXPECT_EQ(SRCSEL_AttSource, 0);  // side 1's inertial data on the first officer's seat
  EXPECT_EQ(bench.var("SRCSEL_CPT_ATT_Light"), 1.0);

  bench.acBus2(true).frames(1);
  EXPECT_EQ(bench.var("SRCSEL_CPT_XFR_Light"), 1.0);
  EXPECT_EQ(bench.var("SRCSEL_ADF1_Light"), 1.0);
}

TEST(SourceSelection, LightsAreDarkWithoutTheAvionicsBus) {
  PanelBench bench;
  bench.start();
  bench.click(kAtt).click(kXfr).frames(1);
  EXPECT_EQ(SRCSEL_AttSource, 1);
  EXPECT_EQ(bench.var("SRCSEL_CPT_ATT_Light"), 0.0);
  EXPECT_EQ(bench.var("SRCSEL_CPT_ATT_Fault"), 0.0);
  EXPECT_EQ(bench.var("SRCSEL_CPT_XFR_Light"), 0.0);
  bench.groundPower().frames(1);
  EXPECT_EQ(bench.var("SRCSEL_CPT_ATT_Light"), 1.0);
  EXPECT_EQ(bench.var("SRCSEL_CPT_ATT_Fault"), 1.0);  // the inertial reference is off
}

TEST(SourceSelection, FirstOfficersSeatSavesItsSelectionsRelativeToTheSeat) {
  PanelBench bench(Seat::FirstOfficer);
  bench.start().allBuses();
  EXPECT_EQ(SRCSEL_AdcSource, 1);  // side 2's air data is the first officer's own
  bench.click(kAdc);
  EXPECT_EQ(SRCSEL_AdcSource, 0);
  ASSERT_EQ(STATE_Save(u"FO.dat"), 1);
  std::string block = paneltest::BlockBytes(SRCSEL_SaveState);
  EXPECT_EQ(WordAt(block, kAdcWord), 1);  // switched to the other side
  EXPECT_EQ(WordAt(block, kAttWord), 0);  // the seat's own side

  bench.click(kAdc).click(kAtt);
  ASSERT_EQ(STATE_Load(u"FO.dat", true), 1);
  MASTER_Callback(nullptr, PANEL_SERVICE_STATE_LOADED, 0);
  bench.frames(1);
  EXPECT_EQ(SRCSEL_AdcSource, 0);
  EXPECT_EQ(SRCSEL_AttSource, 1);
  EXPECT_EQ(bench.var("SRCSEL_CPT_ADC_Light"), 1.0);
  EXPECT_EQ(bench.var("SRCSEL_CPT_ATT_Light"), 0.0);
  EXPECT_EQ(MemoCount(u" COMMON SOURCE ADC"), 1);
  EXPECT_EQ(MemoCount(u" COMMON SOURCE ATT/HDG"), 0);
}

TEST(SourceSelection, StateSavedOnTheCaptainsSeatStartsTheSameOnTheFirstOfficers) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / ("srcsel-seats-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  {
    PanelBench captain(Seat::Captain, root);
    captain.start().allBuses();
    captain.click(kAdc).click(kXfr);
    STATE_RestoreFlag = 1;
    ASSERT_EQ(STATE_Save(nullptr), 1);  // "PANEL.dat", read at the next start
  }
  PanelBench firstOfficer(Seat::FirstOfficer, root);
  firstOfficer.start().allBuses();
  EXPECT_EQ(SRCSEL_AdcSource, 0);  // the other side's air data, as on the captain's seat
  EXPECT_EQ(SRCSEL_AttSource, 1);  // the seat's own inertial data
  EXPECT_EQ(SRCSEL_TransferFlag, 1);
  EXPECT_EQ(firstOfficer.var("SRCSEL_CPT_ADC_Light"), 1.0);
  EXPECT_EQ(firstOfficer.var("SRCSEL_CPT_ATT_Light"), 0.0);
  std::filesystem::remove_all(root);
}

TEST(SourceSelection, BlockRoundTripsAndRefusesWordsOutOfRange) {
  PanelBench bench;
  bench.start().allBuses();
  ASSERT_EQ(paneltest::BlockBytes(SRCSEL_SaveState).size(), kBlockBytes);
  EXPECT_EQ(paneltest::LayoutBytes("SRCSEL"), kBlockBytes);

  bench.click(kAtt).click(kRa).click(kXfr).click(kAdf2).frames(1);  // the inertial fault is lit
  std::string saved = paneltest::BlockBytes(SRCSEL_SaveState);
  PutWord(saved, kReservedWord, 0x12345678);  // kept as read
  const std::string defaults(kBlockBytes, '\0');
  paneltest::LoadBlock(SRCSEL_LoadState, defaults);
  EXPECT_EQ(SRCSEL_AttSource, 0);
  paneltest::LoadBlock(SRCSEL_LoadState, saved);
  EXPECT_EQ(paneltest::BlockBytes(SRCSEL_SaveState), saved);
  EXPECT_EQ(SRCSEL_RaSource, 1);
  EXPECT_EQ(SRCSEL_Adf2Selected, 1);

  for (size_t word = 0; word < kBlockBytes / 4; ++word) {
    if (word * 4 == kReservedWord) continue;
    for (uint32_t bad : {2u, 0xFFFFFFFFu}) {
      SCOPED_TRACE(testing::Message() << "word " << word << " holding " << static_cast<int32_t>(bad));
      std::string bytes = defaults;
      PutWord(bytes, word * 4, bad);
      paneltest::LoadBlock(SRCSEL_LoadState, bytes);
      EXPECT_EQ(paneltest::BlockBytes(SRCSEL_SaveState), saved);
    }
  }
  paneltest::LoadBlock(SRCSEL_LoadState, defaults.substr(0, kXfrWord));  // cut short
  EXPECT_EQ(paneltest::BlockBytes(SRCSEL_SaveState), saved);
  EXPECT_EQ(bench.logLines("SRCSEL: saved block refused, not loaded"), 24);
  EXPECT_EQ(bench.logLines("SRCSEL: saved block cut short, not loaded"), 1);
}

TEST(SourceSelection, StateLoadRepublishesTheLights) {
  PanelBench bench;
  bench.start().allBuses();
  bench.click(kIls).click(kAdf1);
  ASSERT_EQ(STATE_Save(u"SRC.dat"), 1);
  bench.host().SetNamedVar("SRCSEL_CPT_ILS_Light", 0.0);
  bench.host().SetNamedVar("SRCSEL_ADF1_Light", 0.0);
  ASSERT_EQ(STATE_Load(u"SRC.dat", true), 1);
  MASTER_Callback(nullptr, PANEL_SERVICE_STATE_LOADED, 0);
  EXPECT_EQ(bench.var("SRCSEL_CPT_ILS_Light"), 1.0);
  EXPECT_EQ(bench.var("SRCSEL_ADF1_Light"), 1.0);
}
