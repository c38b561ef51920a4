// Whole screens of the TAKEOFF, APPROACH and GO AROUND pages as the pilot reads them before a
// departure from Gatwick's runway 26L.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdu/cdu_screen.h"
#include "cdu_pages_fixture.h"
#include "fms/flightplan.h"
#include "fms/fms.h"
#include "fms/navdb.h"
#include "platform/gfx/gfx.h"

using cdupages::CduPagesTest;

namespace {

using Screen14 = std::vector<std::string>;

class PerfGolden : public CduPagesTest {
 protected:
  BenchPreset Preset() const override { return kAligned; }

  // The screen with trailing blanks dropped from each line, for a readable comparison.
  Screen14 TrimmedScreen() const {
    Screen14 lines;
    for (int row = 0; row < kCduScreenRows; ++row) lines.push_back(Line(row));
    return lines;
  }

  // EGKK to EGLL from runway 26L (as the departure page inserts it), V-speeds 125/130/135 and
  // THR RED 2500 ft entered.
  void SetUp() override {
    CduPagesTest::SetUp();
    Keys({"INIT"});
    Enter("EGKK/EGLL", "R1");
    for (int32_t i = 0; i < NAV_RunwayCount; ++i) {
      if (gfx::ToUtf8(NAV_Runways[i].AirportIdent) == "EGKK" && gfx::ToUtf8(NAV_Runways[i].RunwayId) == "26L") {
        FPLN_Primary.OriginRunway = i;
      }
    }
    ASSERT_GE(FPLN_Primary.OriginRunway, 0);
    Keys({"TO/APPR"});
    Enter("125", "L1");
    Enter("130", "L2");
    Enter("135", "L3");
    Enter("2500", "R2");
    bench_->runFrames(2);
  }
};

}  // namespace

TEST_F(PerfGolden, GoldenTakeoff) {
  EXPECT_EQ(TrimmedScreen(), Screen14({
      "         TAKEOFF",
      " V1        RWY T.O SHIFT",
      "125        26L   SELECT*",
      " VR              THR RED",
      "130                 2500",
      " V2                ACCEL",
      "135                 3202",
      " FLP RETR",
      "F=119",
      "",
      "",
      "VFTO",
      "O=142          APPROACH>",
      ""}));
}

TEST_F(PerfGolden, GoldenApproachWithFlaps25AndAWindCorrection) {
  FMS_SetLandingWeight(40000);  // as the predictions give it
  Keys({"R6", "L2"});
  Enter("5", "L5");
  Enter("150", "R4");
  EXPECT_EQ(TrimmedScreen(), Screen14({
      "         APPROACH",
      "LANDING       LW= 40.0",
      "CONFIG",
      "              VFTO",
      "25                 O=142",
      "",
      "*42",
      "              FLP RETR",
      "VAPP=" + std::to_string(FMS_Vapp) + "           F=150",
      " WIND CORR",
      " 5",
      "",
      "<GO AROUND",
      ""}));
}

TEST_F(PerfGolden, GoldenGoAround) {
  Keys({"R6", "L6"});
  EXPECT_EQ(TrimmedScreen(), Screen14({
      "         GO AROUND",
      "",
      "",
      "                 THR RED",
      "                    2500",
      "                   ACCEL",
      "                    3202",
      " FLP RETR",
      "F=119",
      "",
      "",
      "VFTO",
      "O=142          APPROACH>",
      ""}));
}
