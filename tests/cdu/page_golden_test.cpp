// Whole screens of the pages that prepare and follow a flight, as the pilot reads them: A/C
// STATUS by variant, INIT A after a new city pair, INIT B over the zero-fuel weight limit and
// PROGRESS in cruise.
#include <gtest/gtest.h>

#include "cdu_pages_fixture.h"
#include "fms/flightplan.h"
#include "fms/fms.h"
#include "fms/guidance.h"
#include "guidance/vor.h"

using cdupages::CduPagesTest;

namespace {

using Screen14 = std::vector<std::string>;

// The screen with trailing blanks dropped from each line, for a readable comparison.
Screen14 Trimmed(Screen14 lines) {
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

class GoldenCruise : public CduPagesTest {
 protected:
  BenchPreset Preset() const override { return kCruise; }
};

}  // namespace

TEST_F(CduPagesTest, GoldenStatusPageByVariant) {
  const Screen14 shortBody = {
      "      VESK MODEL1",
      "  ENG",
      "            RX-3 MOD-A15",
      "  ACTIVE DATA BASE",
      "           SAMPLE LONDON",
      "  SECOND DATA BASE",
      "           SAMPLE LONDON",
      "  OP PROGRAM",
      "           PS4052538-352",
      "  PRODUCT VERSION",
      "                   0.9.2",
      "FUEL CONSUMPTION",
      "                    +1.0",
      ""};
  Screen14 longBody = shortBody;
  longBody[0] = "      ZARN MODEL2";
  longBody[2] = "            RX-3 MOD-B15";
  for (int32_t variant : {0, 1, 2}) {
    SCOPED_TRACE(variant);
    CDU_ApplyVariantDefaults(variant);
    bench_->runFrames(1);
    EXPECT_EQ(Trimmed(Screen()), variant == 2 ? longBody : shortBody);
  }
}

TEST_F(CduPagesTest, GoldenInitAAfterANewCityPair) {
  Keys({"INIT"});
  Enter("EGKK/EGLL", "R1");
  Keys({"INIT"});
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      "         INIT        }",
      "  CO RTE/FLT    FROM/ TO",
      "       /~~~~   EGKK/EGLL",
      "ALTN RTE            ALTN",
      "~~~~~~~            ~~~~~",
      "LAT                 LONG",
      "5108.9N  {|     00011.4W",
      "COST INDEX",
      "~~~",
      "CRZ FL        TEMP/TROPO",
      "~~~~~          ---/36090",
      "                CRZ WIND",
      "                ---\u00B0/---",
      ""}));
}

TEST_F(CduPagesTest, GoldenInitBOverTheZeroFuelWeightLimit) {
  Keys({"INIT"});
  Enter("EGKK/EGLL", "R1");
  Keys({"INIT", "NEXT PAGE"});
  Enter("5.0", "R1");
  Enter("36.74", "R2");
  // The bench's wing tanks hold 1500 gallons each: the fuel on board under FOB, beside the block.
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      "         INIT        }",
      "TAXI         FOB   BLOCK",
      "0.2          9.11    5.0",
      "TRIP/TIME    MZFW    ZFW",
      "----/----     32.7  36.7",
      "RTE RSV/%    MTOW   TOGW",
      "0.0/5.0       38.0  41.5",
      "ALTN         MLW      LW",
      "--.-          36.7  ~~.~",
      "FINAL/TIME   MAX FL   CG",
      "--.-/0030     350   25.0",
      "EXTRA/TIME    OPT FL CRZ",
      "----/----   FL110  FL350",
      "ENTRY OUT OF RANGE"}));
}

TEST_F(GoldenCruise, GoldenProgressInCruise) {
  Keys({"INIT"});
  Enter("EGKK/EGLL", "R1");
  Keys({"INIT"});
  Enter("/AB12", "L1");
  Enter("310", "L5");
  Keys({"NEXT PAGE"});
  Enter("6.0", "R1");
  Enter("30.0", "R2");
  Keys({"PROGRESS"});
  FMS_SetFlightPhase(FMS_PHASE_CRUISE);
  VNAV_ProfileAltitude = kNoValue;  // no descent profile yet
  CDU_GotoPage(CDU_PAGE_PROG);
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      "       ECON CRZ    AB12",
      " CRZ      MAX        OPT",
      "FL310    FL350     FL110",
      " OFST            FUEL",
      "*[ ]               PRED>",
      "      BRG /DIST",
      "      ---\u00B0/---- TO[    ]",
      "",
      "4512.3N/12334.5W",
      "DIST             DES",
      "4341 TO DEST   FORECAST>",
      " A  0.00  NAV    A  0.00",
      "   -       I       -",
      "CRZ ALT INVALID"}));
}
