// The lateral revision pages over the sample company route EGKK to EGLL: LAT REV opened from a
// fix of F-PLN A, DUPLICATE NAMES, AIRWAYS and PROC T, driven through the CDU's keys and read as
// the pilot reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cdu/cdu_latrev.h"
#include "cdu/cdu_proc.h"
#include "cdu/cdu_progress.h"
#include "fms/fms.h"
#include "fpln_pages_fixture.h"

using fplnpages::DataRow;
using fplnpages::FplnPages;
using fplnpages::LabelRow;
using fplnpages::Screen14;
using fplnpages::Trimmed;
using fplnpages::Utf8Ident;

namespace {

// Drives the lateral revision pages by key presses and checks two results: the text on the screen
// and the legs left in FPLN_Primary. A typical test opens LAT REV with OpenLatRev, presses a line
// key or types an entry, then reads the plan back as strings with Legs and compares it with the
// earlier list as changed by With. Pages, plans and navigation records are globals, so each step
// starts from what the steps before it left, and the order inside a test matters. The tests for
// procedure turns and for both ends of the plan add helpers that open PROC T and fill in its three
// entries.
class LatRevPages : public FplnPages {
 protected:
  // Seven waypoints named DUPE east of London, listed out of distance order, and two named TWIN.
  void PrepareRoot() override {
    // All seven DUPE rows share one latitude, so longitude alone decides their distance order.
    // Seven is more than the five rows DUPLICATE NAMES shows, so the ones at 7 and 8 degrees east
    // must drop out. The two TWIN rows differ by only 0.1 degree of latitude.
    AppendToRootFile("Meridane/NavData/waypoints.txt",
                     "DUPE,52.000000,6.000000,NL\n"
                     "DUPE,52.000000,2.000000,GB\n"
                     "DUPE,52.000000,8.000000,DE\n"
                     "DUPE,52.000000,3.000000,NL\n"
                     "DUPE,52.000000,7.000000,DE\n"
                     "DUPE,52.000000,4.000000,NL\n"
                     "DUPE,52.000000,5.000000,NL\n"
                     "TWIN,51.500000,1.000000,GB\n"
                     "TWIN,51.600000,1.000000,GB\n");
  }
  void SetUp() override {
    FplnPages::SetUp();
    LoadRoute();
  }

  // LAT REV for the fix shown on F-PLN A under `ident`, scrolled to when it lies further down.
  void OpenLatRev(const std::string& ident) {
    Keys({"FPLAN"});
    // The bound of ten steps ends the search for an ident that is not in the plan. RowOf stays
    // negative then, and the assertion below reports it.
    for (int step = 0; step < 10 && RowOf(ident) < 0; ++step) Keys({"SLEW FORWARD"});
    std::string key = LeftKeyOf(ident);
    // A failed ASSERT returns from this helper only. The calling test carries on, so one missing
    // fix can cause further failures after this one.
    ASSERT_NE(key, "L0") << ident << " is not on F-PLN A";
    Keys({key.c_str()});
    ASSERT_EQ(CDU_CurrentPage, CDU_LAT_REV);
  }

  // The shown legs of a plan: ident ("--" for a discontinuity) and "/" with the via name when
  // the leg has one.
  static std::vector<std::string> Legs(const FlightPlan& plan) {
    std::vector<std::string> legs;
    for (int32_t i = 0; i < plan.LegCount; ++i) {
      const FlightPlanLeg& leg = plan.Legs[i];
      // Hidden legs are skipped, so a position in the returned list is not an index into
      // plan.Legs. Tests that need the index use LegTo.
      if (leg.Shown == 0) continue;
      // The marker is tested first, so a discontinuity never has its Nav used as an index into
      // NAV_Records.
      std::string text = leg.Marker != 0 ? "--" : Utf8Ident(NAV_Records[leg.Nav].Ident);
      if (leg.ViaName[0] != u'\0' && leg.Marker == 0) text += "/" + Utf8Ident(leg.ViaName);
      legs.push_back(text);
    }
    return legs;
  }
  static std::vector<std::string> Legs() { return Legs(FPLN_Primary); }

  // The shown legs with `inserted` put in after the leg to `after`.
  static std::vector<std::string> With(std::vector<std::string> legs, const std::string& after,
                                       const std::vector<std::string>& inserted) {
    // The comparison stops at the slash, so "OCK" also finds "OCK/M185". A leg without a via name
    // has no slash, and substr then takes the whole text.
    auto at = std::find_if(legs.begin(), legs.end(),
                           [&](const std::string& leg) { return leg.substr(0, leg.find('/')) == after; });
    EXPECT_NE(at, legs.end()) << after;
    // EXPECT_NE does not stop the function, so this guard keeps at + 1 from stepping past the end.
    // The list is then returned unchanged.
    if (at != legs.end()) legs.insert(at + 1, inserted.begin(), inserted.end());
    return legs;
  }
};

// ---------------------------------------------------------------------------------------------
// LAT REV
// ---------------------------------------------------------------------------------------------

TEST_F(LatRevPages, GoldenLatRevOnAFixOfTheRoute) {
  OpenLatRev("OCK");
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      "   LAT REV FROM OCK",
      "    5118.3N/00026.8W",
      "                   STAR>",
      "",
      "<AIRWAY            HOLD>",
      "",
      "                 PROC T>",
      " NEW WPT          CO RTE",
      "*[   ]          [     ]*",
      "              NEW RTE TO",
      "               OCK/[   ]",
      "",
      "* ENABLE ALTN    RETURN>",
      ""}));
  // RETURN leads to F-PLN A because OpenLatRev came from there.
  Keys({"R6"});
  EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
}

TEST_F(LatRevPages, PromptsFollowTheFixAndTheFlightPhase) {
  struct Case {
    const char* fix;
    int32_t phase;
    const char* left1;
    const char* left2;
    const char* right1;
    const char* right3;
  };
  // EGKK appears twice to show that the phase alone changes its prompts: SID before departure,
  // AIRWAY and PROC T in the climb. OCK has the second set already in preflight, along with STAR.
  const Case cases[] = {
      {"EGKK", FMS_PHASE_PREFLIGHT, "<SID", "", "", ""},
      {"EGKK", FMS_PHASE_INITIAL_CLIMB, "", "<AIRWAY", "", "PROC T>"},
      {"OCK", FMS_PHASE_PREFLIGHT, "", "<AIRWAY", "STAR>", "PROC T>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fix) + " in phase " + std::to_string(c.phase));
    FMS_SetFlightPhase(c.phase);
    OpenLatRev(c.fix);
    std::vector<std::string> screen = Screen();
    // Cuts a 24 column line into halves of 12 and trims the blanks. "<AIRWAY            HOLD>"
    // gives "<AIRWAY" on the left and "HOLD>" on the right. A blank half gives an empty string,
    // which is how the table marks a missing prompt.
    auto side = [&](int row, bool left) {
      std::string half = screen[static_cast<size_t>(DataRow(row))].substr(left ? 0 : 12, 12);
      size_t start = half.find_first_not_of(' ');
      if (start == std::string::npos) return std::string();
      return half.substr(start, half.find_last_not_of(' ') + 1 - start);
    };
    EXPECT_EQ(side(0, true), c.left1);
    EXPECT_EQ(side(1, true), c.left2);
    EXPECT_EQ(side(0, false), c.right1);
    EXPECT_EQ(side(2, false), c.right3);
  }
}

TEST_F(LatRevPages, PromptsOpenTheirPagesForTheRevisedFix) {
  struct Case {
    const char* fix;
    const char* key;
    int32_t page;
  };
  const Case cases[] = {
      {"EGKK", "L1", CDU_SID_PAGE}, {"OCK", "R1", CDU_STAR_PAGE}, {"OCK", "L2", CDU_AIRWAYS},
      {"OCK", "R3", CDU_PROC_TURN}, {"OCK", "R2", CDU_HOLD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fix) + " " + c.key);
    OpenLatRev(c.fix);
    Keys({c.key});
    EXPECT_EQ(CDU_CurrentPage, c.page);
    const CduPage& opened = CDU_Page(c.page);
    EXPECT_EQ(opened.Context2, &FPLN_Primary);
    EXPECT_EQ(opened.ReturnPage, CDU_LAT_REV);
    // HOLD is left out because its Context can be a leg that the key itself inserted, as it is for
    // the FROM waypoint. A separate test checks that.
    if (c.page != CDU_HOLD) {
      // Context carries a leg index cast to a pointer, not an address. The first letter picks
      // between the only two fixes in the table, so a case with another fix needs this expression
      // extended.
      EXPECT_EQ(reinterpret_cast<intptr_t>(opened.Context), LegTo(c.fix[0] == 'E' ? u"EGKK" : u"OCK"));
    }
  }
  // The SID page shows the origin it was opened for.
  OpenLatRev("EGKK");
  Keys({"L1"});
  EXPECT_EQ(Line(0), "     SID FROM EGKK");
}

TEST_F(LatRevPages, NewWaypointGoesAfterTheFixWithADiscontinuityAndReturns) {
  std::vector<std::string> before = Legs();
  OpenLatRev("OCK");
  Enter("LAM", "L4");
  EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  EXPECT_EQ(Scratchpad(), "");
  // The order must be OCK, LAM, the discontinuity, then whatever followed OCK before.
  EXPECT_EQ(Legs(), With(before, "OCK", {"LAM", "--"}));

  OpenLatRev("OCK");
  Enter("NOSUCH", "L4");
  EXPECT_EQ(Message(), "NOT IN DATABASE");
  EXPECT_EQ(CDU_CurrentPage, CDU_LAT_REV);
}

TEST_F(LatRevPages, NewRouteToReroutesThePrimaryPlanAfterTheFix) {
  // Gives the missed approach legs to lose, so that the check for zero legs further down means
  // something.
  AddMissedApproach();
  OpenLatRev("BIG");
  Enter("NOSUCH", "R5");
  EXPECT_EQ(Message(), "NOT IN DATABASE");
  ClearScratchpad();
  Enter("EGSS", "R5");
  // The first R5 only shows the entry, with a star beside it. The plan is rerouted by a second R5
  // with an empty scratchpad, and CLR in between drops the entry, which is why the destination is
  // still EGLL below.
  EXPECT_EQ(Line(DataRow(4)), "               BIG/EGSS*");
  Enter("CLR", "R5");  // cancelled
  EXPECT_EQ(Line(DataRow(4)), "               BIG/[   ]");
  EXPECT_EQ(FPLN_Primary.Destination, Airport(u"EGLL"));

  Enter("EGSS", "R5");
  Keys({"R5"});
  EXPECT_EQ(FPLN_Primary.Destination, Airport(u"EGSS"));
  // The runway belonged to the old destination, so it must not carry over to EGSS.
  EXPECT_EQ(FPLN_Primary.DestinationRunway, -1);
  std::vector<std::string> legs = Legs();
  // Stops the test before legs.end() - 2 could reach in front of the list.
  ASSERT_GE(legs.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(legs.end() - 2, legs.end()), (std::vector<std::string>{"BIG", "EGSS"}));
  EXPECT_EQ(FPLN_MissedApproach.LegCount, 0);
  // The total must match the cumulative distance of the new last leg, which shows that the
  // distances were worked out again after the reroute.
  EXPECT_FLOAT_EQ(FPLN_Primary.TotalDistance, FPLN_Primary.Legs[FPLN_Primary.LegCount - 1].CumDistance);
  EXPECT_EQ(Line(DataRow(4)), "               BIG/[   ]");
}

TEST_F(LatRevPages, EnableAlternateMakesTheAlternateThePrimaryPlan) {
  const int32_t egll = Airport(u"EGLL");
  const int32_t eglc = Airport(u"EGLC");
  ASSERT_GT(FPLN_Alternate.LegCount, 1);
  // Copied before the key is pressed, because enabling the alternate empties FPLN_Alternate.
  std::vector<std::string> alternate = Legs(FPLN_Alternate);

  // A SID chosen (not inserted) on the SID page is among the selections that go.
  OpenLatRev("EGKK");
  Keys({"L1", "R2", "L1"});
  // Without a selection made here, the checks for -1 below would pass even if nothing had been
  // cleared.
  ASSERT_NE(CDU_SelSid, -1);

  OpenLatRev("OCK");
  Keys({"L6"});
  EXPECT_EQ(CDU_CurrentPage, CDU_LAT_REV);
  EXPECT_EQ(FPLN_Primary.Origin, egll);
  EXPECT_EQ(FPLN_Primary.Destination, eglc);
  EXPECT_EQ(Legs(), alternate);
  EXPECT_EQ(FPLN_Alternate.LegCount, 0);
  EXPECT_EQ(FPLN_Primary.ActiveLeg, 1);
  for (int32_t selection : {CDU_SelSid, CDU_SelSidTrans, CDU_SelStar, CDU_SelStarTrans, CDU_SelApprTrans, CDU_SelAppr}) {
    EXPECT_EQ(selection, -1);
  }
  EXPECT_EQ(CDU_SidCount, 0);
  EXPECT_EQ(CDU_ApprCount, 0);
  Keys({"FPLAN"});
  std::vector<std::string> screen = Trimmed(Screen());
  EXPECT_EQ(screen[2].substr(0, 4), "EGLL");
  bool noAlternate = false;
  // The line can lie anywhere below the primary plan, so each screen is searched before scrolling
  // on, for up to eight screens.
  for (int i = 0; i < 8 && !noAlternate; ++i) {
    for (const std::string& line : Trimmed(Screen())) noAlternate = noAlternate || line == "--   NO ALTN F-PLN   --";
    Keys({"SLEW FORWARD"});
  }
  EXPECT_TRUE(noAlternate);

  // Now the alternate is empty: the line is gone and the key is refused.
  OpenLatRev("EGLL");
  EXPECT_EQ(Line(DataRow(5)), "                 RETURN>");
  Keys({"L6"});
  EXPECT_EQ(Message(), "NOT ALLOWED");
  EXPECT_EQ(FPLN_Primary.Origin, egll);
}

TEST_F(LatRevPages, EnableAlternateTakesEveryLegOfALongAlternate) {
  // An alternate of 140 legs: EGLL, then LAM and BIG in turn, then EGLC.
  FlightPlan* alternate = &FPLN_Alternate;
  const int32_t fixes[2] = {Record(u"LAM"), Record(u"BIG")};
  while (alternate->LegCount < 140) {
    // Inserting at index 1 each time keeps EGLL at 0 and pushes EGLC back until it reaches 139.
    // The parity of LegCount picks the fix, so an even count adds LAM and an odd one BIG.
    ASSERT_EQ(FPLN_WriteLeg(alternate, 1, fixes[alternate->LegCount % 2]), 1);
  }
  FPLN_BuildSequence(alternate);
  OpenLatRev("OCK");
  Keys({"L6"});
  ASSERT_EQ(FPLN_Primary.LegCount, 140);
  EXPECT_EQ(FPLN_Primary.Destination, Airport(u"EGLC"));
  // The last leg is checked by itself because a copy that stopped early would lose the end of the
  // plan first.
  EXPECT_EQ(FPLN_Primary.Legs[139].Nav, Airport(u"EGLC"));
  EXPECT_EQ(FPLN_Primary.Legs[139].Flag, 1);
  EXPECT_EQ(FPLN_Alternate.LegCount, 0);
}

TEST_F(LatRevPages, HoldOnTheFromWaypointIsFlownFromThePresentPosition) {
  // The test relies on EGKK, leg 0, being the FROM waypoint.
  ASSERT_EQ(FPLN_Primary.SeqList[FPLN_Primary.SeqPrevPos], 0);
  const int32_t legsBefore = FPLN_Primary.LegCount;
  OpenLatRev("EGKK");
  Keys({"R2"});
  EXPECT_EQ(CDU_CurrentPage, CDU_HOLD);
  // The hold is opened for leg 1, the PPOS leg just put in behind the origin, and not for leg 0
  // from which LAT REV was opened.
  EXPECT_EQ(reinterpret_cast<intptr_t>(CDU_Page(CDU_HOLD).Context), 1);
  EXPECT_EQ(Utf8Ident(FPLN_LegRecord(&FPLN_Primary, 1)->Ident), "PPOS");

  EXPECT_EQ(FPLN_Primary.LegCount, legsBefore + 1);

  // Elsewhere the hold is built at the revised fix itself, with nothing inserted; HOLD left
  // without INSERT took its present-position leg back.
  OpenLatRev("MAY");
  Keys({"R2"});
  EXPECT_EQ(reinterpret_cast<intptr_t>(CDU_Page(CDU_HOLD).Context), LegTo(u"MAY"));
  EXPECT_EQ(FPLN_Primary.LegCount, legsBefore);
}

TEST_F(LatRevPages, EnableAlternateIsRefusedForAnAlternateOfOneLeg) {
  // One leg is the boundary case: the plan is not empty, yet there is no route in it to fly, so
  // neither the prompt nor the key may offer it.
  FPLN_Alternate.LegCount = 1;
  std::vector<std::string> before = Legs();
  OpenLatRev("OCK");
  EXPECT_EQ(Line(DataRow(5)), "                 RETURN>");
  Keys({"L6"});
  EXPECT_EQ(Message(), "NOT ALLOWED");
  EXPECT_EQ(Legs(), before);
  EXPECT_EQ(FPLN_Alternate.LegCount, 1);
}

// ---------------------------------------------------------------------------------------------
// DUPLICATE NAMES
// ---------------------------------------------------------------------------------------------

TEST_F(LatRevPages, DuplicateNamesListsTheFiveNearestAndInsertsTheChoice) {
  std::vector<std::string> before = Legs();
  OpenLatRev("OCK");
  Enter("DUPE", "L4");
  ASSERT_EQ(CDU_CurrentPage, CDU_DUPL_NAME);
  // The rows run from 2 to 6 degrees east although the file lists them out of order. The typed
  // ident stays in the scratchpad until a row is chosen.
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      "    DUPLICATE NAMES",
      "       LAT/LONG     FREQ",
      "DUPE   52N/002E",
      "",
      "DUPE   52N/003E",
      "",
      "DUPE   52N/004E",
      "",
      "DUPE   52N/005E",
      "",
      "DUPE   52N/006E",
      "",
      "                 RETURN>",
      "DUPE"}));
  Keys({"L3"});
  EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  EXPECT_EQ(Scratchpad(), "");
  EXPECT_EQ(Legs(), With(before, "OCK", {"DUPE", "--"}));
  int32_t inserted = FPLN_Primary.Legs[LegTo(u"OCK") + 1].Nav;
  // Lon is in millionths of a degree, so 4000000 is 4 degrees east, the third row of the list and
  // the one L3 stands beside.
  EXPECT_EQ(NAV_Records[inserted].Lon, 4000000);
}

TEST_F(LatRevPages, DuplicateNamesKeysOnEmptyRowsDoNothingAndReturnGoesBack) {
  std::vector<std::string> before = Legs();
  OpenLatRev("OCK");
  Enter("TWIN", "L4");
  ASSERT_EQ(CDU_CurrentPage, CDU_DUPL_NAME);
  // Latitudes are cut to whole degrees, not rounded: 51.5 and 51.6 both read 51N. The two rows
  // look the same and only their order tells them apart.
  EXPECT_EQ(Line(DataRow(0)), "TWIN   51N/001E");
  EXPECT_EQ(Line(DataRow(1)), "TWIN   51N/001E");
  EXPECT_EQ(Line(DataRow(2)), "");
  // L3 to L5 are rows without a candidate, and R1 and L6 have nothing to do on this page. None of
  // them may leave the page or touch the plan.
  for (const char* key : {"L3", "L4", "L5", "R1", "L6"}) {
    SCOPED_TRACE(key);
    Keys({key});
    EXPECT_EQ(CDU_CurrentPage, CDU_DUPL_NAME);
    EXPECT_EQ(Legs(), before);
  }
  Keys({"R6"});
  EXPECT_EQ(CDU_CurrentPage, CDU_LAT_REV);
  EXPECT_EQ(Legs(), before);
}

TEST_F(LatRevPages, DuplicateNamesRowsShowNavaidFrequencies) {
  // A VOR, an NDB and a waypoint.
  const int32_t vor = Record(u"LON");
  int32_t ndb = -1;
  for (int32_t i = 0; i < NAV_RecordCount && ndb < 0; ++i) {
    // Takes the first NDB in the database. The expected row below fixes its position at 51N/000W,
    // so changing the sample data can break this test.
    if (NAV_Records[i].Type == NAV_TYPE_NDB) ndb = i;
  }
  ASSERT_GE(vor, 0);
  ASSERT_GE(ndb, 0);
  std::array<int32_t, kCduCandidateCapacity> list{};
  list[0] = vor;
  list[1] = ndb;
  list[2] = Record(u"ABBOT");
  CduDuplicateRequest request;
  request.Use = CDU_DUPLICATE_PLACE;
  request.Candidates = list.data();
  request.Count = 3;
  // With the reference at LON itself, the VOR has distance zero and must come first.
  request.RefLat = 51487222;  // at LON
  request.RefLon = -466667;
  request.ReturnPage = CDU_FPLAN_PAGE_A;
  CDU_OpenDuplicateNames(request);
  EXPECT_EQ(Line(DataRow(0)), "LON    51N/000W  113.60");
  char ndbRow[32];
  // The frequency word is in hundredths, and an NDB is shown with one decimal, zero-filled to six
  // characters. A word of 35000 would read "0350.0".
  std::snprintf(ndbRow, sizeof ndbRow, "%-7s51N/000W  %06.1f", Utf8Ident(NAV_Records[ndb].Ident).c_str(),
                NAV_Records[ndb].Data[NAV_DATA_FREQUENCY] / 100.0);
  EXPECT_EQ(Line(DataRow(1)), ndbRow);
  // A waypoint has no frequency, so the row ends after its position.
  EXPECT_EQ(Line(DataRow(2)), "ABBOT  52N/000E");
}

TEST_F(LatRevPages, DuplicateIdentTypedOnFplnGoesInFrontOfItsLine) {
  std::vector<std::string> before = Legs();
  Keys({"FPLAN"});
  Enter("TWIN", LeftKeyOf("OCK"));
  ASSERT_EQ(CDU_CurrentPage, CDU_DUPL_NAME);
  Keys({"L2"});
  EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  std::vector<std::string> expected = before;
  auto at = std::find_if(expected.begin(), expected.end(),
                         [](const std::string& leg) { return leg.substr(0, leg.find('/')) == "OCK"; });
  ASSERT_NE(at, expected.end());
  // An ident typed beside a line on F-PLN A goes in front of that line, unlike NEW WPT on LAT REV,
  // which goes after the fix. The result is TWIN, the discontinuity, then OCK.
  expected.insert(at, {"TWIN", "--"});
  EXPECT_EQ(Legs(), expected);
}

TEST_F(LatRevPages, PlaceTypedOnProgressChoosesAmongDuplicates) {
  Keys({"PROGRESS"});
  Enter("TWIN", "L4");
  ASSERT_EQ(CDU_CurrentPage, CDU_DUPL_NAME);
  EXPECT_EQ(Scratchpad(), "");
  // Sorted from the FMS position, which is none yet (0, 0): south of both, the farther TWIN second.
  Keys({"L2"});
  EXPECT_EQ(CDU_CurrentPage, CDU_PAGE_PROG);
  EXPECT_EQ(CDU_PosUpdateState, CDU_POS_UPDATE_OFFERED);
  EXPECT_EQ(Utf8Ident(CDU_PosUpdateRecord.Ident), "TWIN");
  // The ident is the same for both, so the latitude shows which one was taken: 51600000 is 51.6
  // degrees, the second row.
  EXPECT_EQ(CDU_PosUpdateRecord.Lat, 51600000);
}

// ---------------------------------------------------------------------------------------------
// AIRWAYS
// ---------------------------------------------------------------------------------------------

TEST_F(LatRevPages, GoldenAirwaysWithAnIntersectionFilledIn) {
  OpenLatRev("OCK");
  Keys({"L2"});
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      "   AIRWAYS  FROM OCK",
      " VIA",
      "[   ]",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "*INSERT          RETURN>",
      ""}));
  Enter("M185", "L1");
  // No TO fix is typed for M185. Entering L9 below it fills in DET, where the two airways meet,
  // and opens a third, empty row.
  Enter("L9", "L2");
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      "   AIRWAYS  FROM OCK",
      " VIA                  TO",
      "M185                 DET",
      " VIA                  TO",
      "L9                 [   ]",
      " VIA",
      "[   ]",
      "",
      "",
      "",
      "",
      "",
      "*INSERT          RETURN>",
      ""}));
}

TEST_F(LatRevPages, AirwaysInsertEveryFixOfBothSegmentsWithTheirNames) {
  std::vector<std::string> before = Legs();
  OpenLatRev("OCK");
  Keys({"L2"});
  Enter("M185", "L1");
  Enter("L9", "L2");
  Enter("KONAN", "R2");
  EXPECT_EQ(Line(DataRow(1)), "L9                 KONAN");
  Keys({"L6"});
  EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  // Each leg is named after the airway that leads to it, so the shared fix DET belongs to M185 and
  // L9 starts with DVR. The discontinuity separates the airways from the old route after OCK.
  EXPECT_EQ(Legs(), With(before, "OCK", {"BIG/M185", "DET/M185", "DVR/L9", "KONAN/L9", "--"}));
  int32_t det = LegTo(u"DET");
  ASSERT_GT(det, 0);
  EXPECT_GE(FPLN_Primary.Legs[det].ViaKind, FPLN_VIA_AIRWAY_BASE);
  // Two airways in one insert must get different ViaKind values, both at or above the airway base.
  EXPECT_NE(FPLN_Primary.Legs[det].ViaKind, FPLN_Primary.Legs[LegTo(u"KONAN")].ViaKind);
  // The rows are emptied for the next visit.
  EXPECT_EQ(CDU_AirwayRowCount, 1);
}

TEST_F(LatRevPages, AirwaysKeepTheOrderWhereTheNextLegIsAlreadyTheirFirstFix) {
  // BIG to SAM along M185 passes OCK, the leg after BIG already.
  OpenLatRev("BIG");
  Keys({"L2"});
  Enter("M185", "L1");
  Enter("SAM", "R1");
  Keys({"L6"});
  // OCK appears once: the leg already there gains the name M185 and no second OCK is added. EPMNB,
  // which followed it before, now comes after the discontinuity.
  EXPECT_EQ(Legs(), (std::vector<std::string>{"EGKK", "MAY", "BIG", "OCK/M185", "SAM/M185", "--", "EPMNB", "EGLL"}));
}

TEST_F(LatRevPages, AirwaysRefuseUnknownNamesAndInsertNothingForAnUnfinishedRow) {
  std::vector<std::string> before = Legs();
  OpenLatRev("OCK");
  Keys({"L2"});
  Enter("Q99", "L1");
  EXPECT_EQ(Message(), "NOT IN DATABASE");
  ClearScratchpad();
  Enter("L9", "L1");  // L9 does not pass OCK
  EXPECT_EQ(Message(), "NOT IN DATABASE");
  ClearScratchpad();
  Enter("M185", "L1");
  Enter("LAM", "R1");  // not on M185
  EXPECT_EQ(Message(), "NOT IN DATABASE");
  ClearScratchpad();
  Keys({"L6"});  // the row has no TO fix
  EXPECT_EQ(CDU_CurrentPage, CDU_AIRWAYS);
  EXPECT_EQ(Legs(), before);

  Enter("BIG", "R1");
  // CLR on the VIA side removes the whole row with its TO fix BIG, so a single empty row is left
  // and INSERT has nothing to add.
  Enter("CLR", "L1");
  EXPECT_EQ(Line(DataRow(0)), "[   ]");
  EXPECT_EQ(Line(DataRow(1)), "");
  Keys({"L6"});
  EXPECT_EQ(Legs(), before);
  Keys({"R6"});
  EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
}

// ---------------------------------------------------------------------------------------------
// PROC T
// ---------------------------------------------------------------------------------------------

class ProcTurnPage : public LatRevPages {
 protected:
  void OpenProcT(const std::string& fix) {
    OpenLatRev(fix);
    Keys({"R3"});
    // Also catches a failure inside OpenLatRev, whose own assertions return only to here.
    ASSERT_EQ(CDU_CurrentPage, CDU_PROC_TURN);
  }
  // Only fills in the three entries. The caller presses L6 to insert, so a test can look at the
  // page or the plan first.
  void TypeTurn(const char* outbound, const char* distance, const char* inbound) {
    Enter(outbound, "L2");
    Enter(distance, "L3");
    Enter(inbound, "L4");
  }
};

TEST_F(ProcTurnPage, EntriesAreCheckedAndShown) {
  OpenProcT("OCK");
  EXPECT_EQ(Line(0), "    PROC T AT OCK");
  struct Case {
    const char* text;
    const char* key;
    int row;
    const char* shown;  // null: refused with NOT ALLOWED
  };
  // The cases run in order on one page, and a refused entry must leave the value accepted before
  // it. Distances of 99.9 and 5 are taken while 0.5 and 100 are not, and 360 and -1 are refused as
  // courses.
  const Case cases[] = {
      {"100", "L3", 2, nullptr}, {"0.5", "L3", 2, nullptr}, {"ABC", "L3", 2, nullptr},
      {"99.9", "L3", 2, "99.9"}, {"5", "L3", 2, "05.0"},    {"360", "L2", 1, nullptr},
      {"135", "L2", 1, "135\xC2\xB0"}, {"-1", "L4", 3, nullptr}, {"270", "L4", 3, "270\xC2\xB0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.text);
    std::string before = Line(DataRow(c.row));
    Enter(c.text, c.key);
    if (c.shown == nullptr) {
      EXPECT_EQ(Message(), "NOT ALLOWED");
      EXPECT_EQ(Line(DataRow(c.row)), before);
      ClearScratchpad();
    } else {
      EXPECT_EQ(Message(), "");
      EXPECT_EQ(Line(DataRow(c.row)), c.shown);
    }
  }
  // The distance is held in tenths, so 5 becomes 50. This depends on "5" being the last distance
  // accepted in the table.
  EXPECT_EQ(CDU_ProcTurnInboundDist10, 50);
  Enter("CLR", "L3");
  EXPECT_EQ(Line(DataRow(2)), ".");
  std::vector<std::string> before = Legs();
  Keys({"L6"});  // the distance is missing
  EXPECT_EQ(Message(), "NOT ALLOWED");
  EXPECT_EQ(Legs(), before);
}

TEST_F(ProcTurnPage, InsertPutsTheTurnRecordAfterTheFix) {
  const int32_t ock = Record(u"OCK");
  OpenProcT("OCK");
  TypeTurn("135", "5", "270");
  Keys({"L6"});
  EXPECT_EQ(CDU_CurrentPage, CDU_LAT_REV);  // back where PROC T was opened from
  int32_t fix = LegTo(u"OCK");
  ASSERT_GT(fix, 0);
  ASSERT_EQ(FPLN_LegKind(&FPLN_Primary, fix + 1), NAV_TYPE_PROC_TURN);
  const NavRecord& turn = *FPLN_LegRecord(&FPLN_Primary, fix + 1);
  // With 270 inbound, an outbound course of 135 makes a left turn, and 045 further down makes a
  // right one.
  EXPECT_EQ(Utf8Ident(turn.Name), "PROCT L");
  EXPECT_EQ(Utf8Ident(turn.Ident), "OCK");
  EXPECT_EQ(turn.Lat, NAV_Records[ock].Lat);
  // Word 4 is 2 for this left turn and 1 for the right turn below. Words 7 to 10 hold the inbound
  // course, the distance in tenths, the outbound course and the record index of the fix.
  const int32_t words[] = {1, 2, 180, 0, 270, 50, 135, ock};  // words 3 to 10
  for (int w = 0; w < 8; ++w) EXPECT_EQ(turn.Data[3 + w], words[w]) << "word " << 3 + w;
  EXPECT_EQ(FPLN_Primary.Legs[fix].Nav, ock);
  // After the turn's hidden legs the fix is flown again.
  int32_t shownAfter = 0;
  // Despite its name, shownAfter counts hidden legs. They start at fix + 2, so three of them put
  // the repeated OCK at fix + 5.
  for (int32_t i = fix + 2; i < FPLN_Primary.LegCount && FPLN_Primary.Legs[i].Shown == 0; ++i) ++shownAfter;
  EXPECT_EQ(shownAfter, 3);
  EXPECT_EQ(FPLN_Primary.Legs[fix + 5].Nav, ock);

  // The other hand, and PROC T on the turn itself shows its values and replaces it.
  Keys({"FPLAN"});
  CduPage& page = CDU_Page(CDU_PROC_TURN);
  // Sets by hand what a page normally passes on: the leg index in Context, the plan in Context2
  // and the page to return to. CDU_GotoPage must come after these, so that the page opens for the
  // turn.
  page.Context = reinterpret_cast<void*>(static_cast<intptr_t>(fix + 1));
  page.Context2 = &FPLN_Primary;
  page.ReturnPage = CDU_FPLAN_PAGE_A;
  CDU_GotoPage(CDU_PROC_TURN);
  EXPECT_EQ(Line(DataRow(1)), "135\xC2\xB0");
  EXPECT_EQ(Line(DataRow(2)), "05.0");
  EXPECT_EQ(Line(DataRow(3)), "270\xC2\xB0");
  int32_t legCount = FPLN_Primary.LegCount;
  Enter("045", "L2");
  Keys({"L6"});
  // The count stays the same because the turn is replaced where it stands, not added a second
  // time.
  EXPECT_EQ(FPLN_Primary.LegCount, legCount);
  const NavRecord& replaced = *FPLN_LegRecord(&FPLN_Primary, fix + 1);
  EXPECT_EQ(Utf8Ident(replaced.Name), "PROCT R");
  EXPECT_EQ(replaced.Data[4], 1);
  EXPECT_EQ(replaced.Data[9], 45);
}

TEST_F(ProcTurnPage, InsertsPastTheEndOfTheRecordBlockAreRefused) {
  // Every record of the block taken but seven, which the block takes back.
  std::vector<int32_t> taken;
  for (int32_t index = FPLN_NewProcRecord(); index >= 0; index = FPLN_NewProcRecord()) taken.push_back(index);
  ASSERT_GT(taken.size(), 7u);
  // Seven free records are enough for the turn at OCK but leave too few for another, so the
  // inserts at BIG and MAY run out.
  for (size_t i = taken.size() - 7; i < taken.size(); ++i) FPLN_ReleaseProcRecord(taken[i]);

  OpenProcT("OCK");
  TypeTurn("135", "5", "270");
  Keys({"L6"});
  ASSERT_EQ(CDU_CurrentPage, CDU_LAT_REV);
  ASSERT_EQ(FPLN_LegKind(&FPLN_Primary, LegTo(u"OCK") + 1), NAV_TYPE_PROC_TURN);

  const NavRecord* block = &NAV_Records[NAV_RecordCount + NAV_PROC_LEG_BLOCK];
  // Copies the whole block so that the byte comparison below finds even a record half written by a
  // refused insert.
  std::vector<NavRecord> snapshot(block, block + FPLN_PROC_LEG_SLOTS);
  std::vector<std::string> before = Legs();
  int32_t procLegs = NAV_ProcLegCount;
  for (const char* fix : {"BIG", "MAY"}) {
    SCOPED_TRACE(fix);
    OpenProcT(fix);
    TypeTurn("135", "5", "270");
    Keys({"L6"});
    EXPECT_EQ(Message(), "OPERATION FAILED");
    EXPECT_EQ(CDU_CurrentPage, CDU_PROC_TURN);
    EXPECT_EQ(Legs(), before);
    EXPECT_EQ(NAV_ProcLegCount, procLegs);
    EXPECT_EQ(std::memcmp(snapshot.data(), block, sizeof(NavRecord) * FPLN_PROC_LEG_SLOTS), 0);
    ClearScratchpad();
  }
}

// ---------------------------------------------------------------------------------------------
// Both ends of the plan
// ---------------------------------------------------------------------------------------------

// Every lateral revision at the origin or at the destination keeps the origin first and the
// destination last, each once: what would put a leg in front of the one or behind the other is
// NOT ALLOWED and changes nothing; what goes in between is taken.
TEST_F(ProcTurnPage, RevisionsAtBothEndsKeepTheOriginFirstAndTheDestinationLast) {
  struct Case {
    const char* fix;
    const char* name;
    bool refused;
    std::function<void()> revise;
  };
  // All cases run on the same plan without a reload. The refused ones must leave it as it was, and
  // the one accepted case comes last, so its LAM is still in the plan for the DIR TO part.
  const Case cases[] = {
      {"EGKK", "PROC T", true, [this] { Keys({"R3"}); TypeTurn("135", "5", "270"); Keys({"L6"}); }},
      {"EGLL", "PROC T", true, [this] { Keys({"R3"}); TypeTurn("135", "5", "270"); Keys({"L6"}); }},
      {"EGLL", "NEW WPT", true, [this] { Enter("LAM", "L4"); }},
      {"EGLL", "AIRWAYS", true, [this] { Keys({"L2"}); }},
      {"EGLL", "HOLD", true, [this] { Keys({"R2"}); Keys({"L6"}); }},
      {"EGKK", "NEW WPT", false, [this] { Enter("LAM", "L4"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + c.fix);
    std::vector<std::string> before = Legs();
    OpenLatRev(c.fix);
    c.revise();
    std::vector<std::string> after = Legs();
    if (c.refused) {
      EXPECT_EQ(Message(), "NOT ALLOWED");
      EXPECT_EQ(after, before);
      ClearScratchpad();
    } else {
      EXPECT_EQ(Message(), "");
      EXPECT_GT(after.size(), before.size());
    }
    // front() and back() on an empty vector are undefined, so the test has to stop here in that
    // case.
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), "EGKK");
    EXPECT_EQ(after.back(), "EGLL");
    EXPECT_EQ(std::count(after.begin(), after.end(), "EGKK"), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), "EGLL"), 1);
  }
  // DIR TO the destination and to a typed fix: the turn point goes in after the origin.
  for (const char* target : {"EGLL", "LAM"}) {
    SCOPED_TRACE(std::string("DIR TO ") + target);
    Keys({"DIR TO"});
    if (std::string(target) == "LAM") {
      Enter(target, "L1");
    } else {
      for (int step = 0; step < 10 && RowOf(target) < 0; ++step) Keys({"SLEW FORWARD"});
      // The string from LeftKeyOf is a temporary that lives until the end of this statement, which
      // covers the whole call to Keys.
      Keys({LeftKeyOf(target).c_str()});
    }
    ASSERT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
    std::vector<std::string> after = Legs();
    EXPECT_EQ(after.back(), "EGLL");
    EXPECT_EQ(std::count(after.begin(), after.end(), "EGLL"), 1);
    // The active leg must lead to the chosen target and not to the turn point put in before it.
    EXPECT_EQ(Utf8Ident(NAV_Records[FPLN_Primary.Legs[FPLN_Primary.ActiveLeg].Nav].Ident), target);
  }
}

}  // namespace
