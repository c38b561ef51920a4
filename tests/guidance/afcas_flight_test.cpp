// The autoflight in the air, on the bench's cruise at FL350 heading 090: the heading knob and
// its turn direction, the VS and altitude selections against the aircraft's own, the modes a
// flight director starts with, and the beam capture of an armed V/L.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "fms/navdb.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/isdu.h"
#include "guidance/vor.h"
#include "host/bench.h"
#include "systems/elec.h"

using simhost::Bench;

namespace {

std::u16string Text(int field) { return std::u16string(AFCAS_FmaText(field)); }

class AutoflightInFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    bench_ = Bench::Cruise();
    // The electrical switches that put the generators' ground power on both DC buses (the
    // cross-ties are already on in cruise).
    constexpr int kLeftClick = 1;
    for (int command : {99, 100, 106, 95, 97, 96, 98}) bench_->clickCommand(command, kLeftClick);
    bench_->runFrames(2);
    ASSERT_NE(ELEC_DcBus1Powered, 0);
    ASSERT_NE(ELEC_DcBus2Powered, 0);
    ASSERT_EQ(AFCAS_ApState, AFCAS_AP_OFF);
  }
  std::array<double, 3> HdgDigits() const {
    std::array<double, 3> digits{};
    for (int i = 0; i < 3; ++i) digits[i] = bench_->var("AFCAS_HDG_Window_" + std::to_string(i + 1));
    return digits;
  }
  std::unique_ptr<Bench> bench_;
};

TEST_F(AutoflightInFlight, FlightDirectorInTheAirStartsInHeadingHoldAndVerticalSpeed) {
  bench_->aircraft().verticalSpeedFpm(-640);
  bench_->runFrames(2);
  AFCAS_SetApState(3);
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_FD1);
  EXPECT_EQ(AFCAS_LateralMode, 0x10);
  EXPECT_EQ(AFCAS_VerticalMode, 0x10);
  EXPECT_EQ(AFCAS_VsSel, -600);  // cut towards zero
  EXPECT_EQ(Text(FMA_ENGAGEMENT), u"FD1");
  EXPECT_EQ(bench_->var("AFCAS_AP1_Light"), 0.0);
}

TEST_F(AutoflightInFlight, EmptyVsWindowStartsFromTheClimbCutToHundreds) {
  bench_->aircraft().verticalSpeedFpm(1290);
  bench_->runFrames(2);
  AFCAS_SetApState(7);
  EXPECT_EQ(AFCAS_VerticalMode, 0x10);
  EXPECT_EQ(AFCAS_VsSel, 1200);
  EXPECT_EQ(std::u16string(AFCAS_VsWindowText.data()), u"1200");
  EXPECT_EQ(bench_->var("AFCAS_VS_Window_1"), 253.0);
  EXPECT_EQ(AFCAS_Controllers[AFCAS_CTL_VS_PITCH].Auxiliary, 1200.0f);
}

TEST_F(AutoflightInFlight, EmptyHeadingWindowPresetsFromTheAircraftsHeadingAndWraps) {
  AFCAS_SetApState(7);
  ASSERT_EQ(AFCAS_HdgSelect, kAfcasNoSelection);
  AFCAS_SetLateralMode(4);  // +1 in heading hold: a preset
  EXPECT_EQ(AFCAS_HdgSelect, 91);
  EXPECT_EQ(Text(FMA_LATERAL_ARMED), u" HDGs");
  EXPECT_EQ(AFCAS_HdgBug, -1);  // heading hold keeps the bug off
  EXPECT_EQ(bench_->var("AFCAS_HDG_SelLight"), 0.0);
  EXPECT_EQ(HdgDigits(), (std::array<double, 3>{0, 9, 1}));

  AFCAS_SetLateralMode(1);  // off: the window empties
  bench_->aircraft().heading(359);
  bench_->runFrames(1);
  AFCAS_SetLateralMode(4);
  EXPECT_EQ(AFCAS_HdgSelect, 0);
  EXPECT_EQ(std::u16string(AFCAS_HdgWindowText.data()), u"000");
  EXPECT_EQ(HdgDigits(), (std::array<double, 3>{0, 0, 0}));
  AFCAS_SetLateralMode(5);
  EXPECT_EQ(AFCAS_HdgSelect, 359);
}

TEST_F(AutoflightInFlight, HeadingKnobSetsTheTurnDirectionBeyondFiveDegrees) {
  AFCAS_SetApState(7);
  AFCAS_SetLateralMode(3);  // heading select at the present heading, 090
  ASSERT_EQ(AFCAS_HdgSelect, 90);
  EXPECT_EQ(bench_->var("AFCAS_HDG_SelLight"), 1.0);
  struct Step {
    const char* what;
    int32_t command;  // 4 +1, 5 -1, 6 +10, 7 -10
    int times;
    int32_t selection, direction;
  };
  const Step kSteps[] = {
      {"3 degrees right keeps the shortest turn", 4, 3, 93, 0},
      {"6 degrees right turns right", 4, 3, 96, 1},
      {"on round to the right keeps the right turn", 6, 30, 36, 1},
      {"back left 54 degrees left of the heading keeps it", 5, 1, 35, 1},
      {"right again keeps it", 4, 15, 50, 1},
      {"back left within 45 degrees turns left", 5, 1, 49, -1},
      {"within 5 degrees is the shortest turn", 6, 4, 89, 0},
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.what);
    for (int i = 0; i < s.times; ++i) AFCAS_SetLateralMode(s.command);
    EXPECT_EQ(AFCAS_HdgSelect, s.selection);
    EXPECT_EQ(AFCAS_TurnDirection, s.direction);
    EXPECT_EQ(AFCAS_HdgBug, s.selection);
    EXPECT_EQ(AFCAS_Controllers[AFCAS_CTL_HEADING_BANK].Auxiliary, static_cast<float>(s.selection));
  }
}

TEST_F(AutoflightInFlight, AltitudeTurnedBelowTheAircraftInAClimbHoldsTheAltitudeAhead) {
  bench_->aircraft().verticalSpeedFpm(1500);
  bench_->runFrames(2);
  for (int i = 0; i < 26; ++i) AFCAS_SetVerticalMode(9);  // 10000 + 26000 = 36000, above
  EXPECT_EQ(AFCAS_VerticalMode, 0x00);  // crossing the aircraft with nothing engaged holds nothing
  EXPECT_EQ(AFCAS_AltSel, 36000);
  AFCAS_SetApState(7);
  ASSERT_EQ(AFCAS_VerticalMode, 0x10);
  const double altitude = ADS_AirData[0].Altitude;
  const double vs = ADS_AirData[0].VerticalSpeed;
  ASSERT_LT(std::fabs(altitude - 35000.0), 100.0);

  AFCAS_SetVerticalMode(7);  // 35000: no longer above the aircraft
  AFCAS_SetVerticalMode(7);  // 34000: below it
  EXPECT_EQ(AFCAS_VerticalMode, 0x21);
  EXPECT_EQ(Text(FMA_VERTICAL_ACTIVE), u" ALT");
  const int32_t hold = static_cast<int32_t>(std::trunc((altitude + 0.2 * vs) / 100.0)) * 100;
  EXPECT_EQ(AFCAS_HoldAltitude, hold);
  EXPECT_EQ(AFCAS_VsSel, kAfcasNoSelection);
  EXPECT_EQ(bench_->var("AFCAS_VS_Window_1"), 255.0);
}

}  // namespace
