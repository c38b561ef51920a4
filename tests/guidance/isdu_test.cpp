// The inertial reference system and its display unit through the bench, as a pilot uses them:
// alignment with the knobs at NAV, the present position typed on the ISDU keypad, the aircraft
// moving during alignment, no position at the end of it, the position check, the status codes,
// the display, and the ISDU block of the saved state.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "core/master.h"
#include "core/state.h"
#include "core/units.h"
#include "guidance/ads.h"
#include "guidance/isdu.h"
#include "host/bench.h"
#include "tests/guidance/airdata_fixture.h"

using simhost::Bench;
using namespace airdata;

namespace {

// Powered, parked at the gate with the ISDU shown and both knobs turned to NAV: both IRS align.
std::unique_ptr<Bench> Aligning(simhost::BenchOptions options = {}) {
  auto bench = Bench::Powered(std::move(options));
  bench->aircraft().at(simhost::kGateLat, simhost::kGateLon).groundElevationFt(500).altitudeFt(500).onGround(true);
  bench->runFrames(1);
  bench->showIsduWindow().turnIrsKnobsToNav();
  return bench;
}

// Both knobs back to OFF and on to NAV again: a new alignment with an empty entry and no
// position accepted.
void Realign(Bench& bench) {
  for (int command : {kIrs1Back, kIrs2Back}) bench.clickCommand(command, kRightClick).clickCommand(command, kLeftClick);
  bench.turnIrsKnobsToNav();
}

const IrsRecord& Irs(int side) { return IRS_SideWords[static_cast<size_t>(side)]; }

bool Lists(int side, int32_t code) {
  const size_t s = static_cast<size_t>(side);
  for (int32_t i = 0; i < ISDU_StatusCount[s]; ++i) {
    if (ISDU_StatusCodes[s][static_cast<size_t>(i)] == code) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Alignment
// ---------------------------------------------------------------------------------------------

TEST(IrsAlignment, QuickAlignmentWithAPositionEndsInNavAtThatPosition) {
  auto bench = Aligning();
  for (int side = 0; side < kIrsSides; ++side) {
    EXPECT_EQ(Irs(side)[IRS_MODE], IRS_MODE_NAV);
    EXPECT_EQ(Irs(side)[IRS_STATE], IRS_STATE_ALIGNING);
    EXPECT_EQ(Irs(side)[IRS_LATITUDE], kNoValue);
  }
  const int32_t left = Irs(0)[IRS_ALIGN_TIMER];
  EXPECT_GE(left, kIrsQuickAlignTicks - 4);  // the clicks took a frame each
  EXPECT_LT(left, kIrsQuickAlignTicks);

  bench->typeIsdu("N 45 12.3").pressIsduKey("ENTER").typeIsdu("W 123 34.5").pressIsduKey("ENTER");
  EXPECT_EQ(ISDU_PositionAccepted, 1);
  const int32_t stillToGo = Irs(0)[IRS_ALIGN_TIMER];
  ASSERT_GT(stillToGo, 1);
  bench->runFrames(stillToGo - 1);
  EXPECT_EQ(Irs(0)[IRS_STATE], IRS_STATE_ALIGNING);
  bench->runFrames(4);  // IRS 2's knob was turned two frames later; NAV writes a frame on
  for (int side = 0; side < kIrsSides; ++side) {
    SCOPED_TRACE(side);
    EXPECT_EQ(Irs(side)[IRS_STATE], IRS_STATE_NAV);
    EXPECT_EQ(Irs(side)[IRS_LATITUDE], 45205000);
    EXPECT_EQ(Irs(side)[IRS_LONGITUDE], -123575000);
    EXPECT_NE(Irs(side)[IRS_BANK], kNoValue);
  }
  // The present position page of the ISDU shows it.
  bench->clickCommand(kDataSelectorUp, kLeftClick);
  ASSERT_EQ(ISDU_DisplayMode, ISDU_MODE_POSITION);
  EXPECT_EQ(IsduWindows(*bench), "N45123W123345");
}

// A "REAL" alignment time in "irs.val" makes the alignment last 3240 ticks and two more for
// every hundredth of a degree of latitude.
TEST(IrsAlignment, RealAlignmentTimeGrowsWithTheLatitude) {
  Bench bench;
  int32_t real = 600;
  bench.withCalibrationFiles().writeHostFile("Meridane\\Varkel\\irs.val", std::string(reinterpret_cast<char*>(&real), 4));
  bench.start().batteryOn();
  bench.aircraft().at(simhost::kGateLat, simhost::kGateLon);
  bench.runFrames(1).clickCommand(kIrs1Forward, kLeftClick);
  EXPECT_NEAR(Irs(0)[IRS_ALIGN_TIMER], 3240 + 2 * 4520, 1);
}

// A host that updates the panel several times within one tick (a frame rate above the tick
// rate) does not shorten the alignment: its timers count host ticks.
TEST(IrsAlignment, TimersRunDownOncePerHostTick) {
  auto bench = Aligning();
  const int32_t align = Irs(0)[IRS_ALIGN_TIMER];
  const int32_t dcTest = Irs(0)[IRS_DC_TEST_TIMER];
  ASSERT_GT(dcTest, 5);
  constexpr int32_t kTokenTick = 1;
  const double tick = bench->host().Token(kTokenTick);
  // The tick held for five frames (the host moves it on one a frame: set it back before each).
  for (int i = 0; i < 5; ++i) {
    bench->aircraft().hostTick(tick);
    bench->runFrames(1);
  }
  EXPECT_EQ(Irs(0)[IRS_ALIGN_TIMER], align - 1);
  EXPECT_EQ(Irs(0)[IRS_DC_TEST_TIMER], dcTest - 1);
  bench->runFrames(3);  // the tick moves on with each frame again
  EXPECT_EQ(Irs(0)[IRS_ALIGN_TIMER], align - 4);
}

TEST(IrsAlignment, MovingDuringAlignmentStopsItWithStatusCode3) {
  auto bench = Aligning();
  bench->runFrames(20);
  bench->aircraft().at(simhost::kGateLat + 0.0001, simhost::kGateLon);  // about 11 m
  bench->runFrames(2);
  for (int side = 0; side < kIrsSides; ++side) {
    SCOPED_TRACE(side);
    EXPECT_EQ(Irs(side)[IRS_STATE], IRS_STATE_MOVED);
    EXPECT_TRUE(Lists(side, kIsduCodeMoved));
  }
  // A position typed now is not taken: the IRS must be realigned.
  bench->typeIsdu("N 45 12.3").pressIsduKey("ENTER").typeIsdu("W 123 34.5").pressIsduKey("ENTER");
  bench->runFrames(kIrsQuickAlignTicks);
  EXPECT_EQ(Irs(0)[IRS_STATE], IRS_STATE_MOVED);
  EXPECT_EQ(Irs(0)[IRS_LATITUDE], kNoValue);
}

TEST(IrsAlignment, WithoutAPositionItWaitsWithStatusCode8UntilOneIsEntered) {
  auto bench = Aligning();
  bench->runFrames(kIrsQuickAlignTicks + 2);
  for (int side = 0; side < kIrsSides; ++side) {
    SCOPED_TRACE(side);
    EXPECT_EQ(Irs(side)[IRS_STATE], IRS_STATE_NO_POSITION);
    EXPECT_TRUE(Lists(side, kIsduCodeNoPosition));
  }
  // The heading and status page shows the code.
  for (int i = 0; i < 3; ++i) bench->clickCommand(kDataSelectorUp, kLeftClick);
  ASSERT_EQ(ISDU_DisplayMode, ISDU_MODE_HEADING_STATUS);
  bench->runFrames(19);
  EXPECT_EQ(IsduWindows(*bench).substr(9, 2), "08");  // text positions 10 and 11

  bench->typeIsdu("N 45 12.3").pressIsduKey("ENTER").typeIsdu("W 123 34.5").pressIsduKey("ENTER");
  bench->runFrames(2);
  EXPECT_EQ(Irs(0)[IRS_STATE], IRS_STATE_NAV);
  EXPECT_EQ(Irs(1)[IRS_STATE], IRS_STATE_NAV);
  EXPECT_FALSE(Lists(0, kIsduCodeNoPosition));
  EXPECT_EQ(Irs(0)[IRS_LATITUDE], 45205000);
}

// The CDU's INIT page hands the position over without the keypad.
TEST(IrsAlignment, PresentPositionFromTheCduIsCheckedLikeOneTyped) {
  auto bench = Aligning();
  EXPECT_EQ(ISDU_SetPresentPosition(45305000, -123575000), 1);
  EXPECT_EQ(Irs(0)[IRS_LAT_OFFSET], 100000);
  EXPECT_EQ(Irs(1)[IRS_LAT_OFFSET], 100000);
  bench->runFrames(kIrsQuickAlignTicks);
  EXPECT_EQ(Irs(0)[IRS_STATE], IRS_STATE_NAV);
  EXPECT_EQ(Irs(0)[IRS_LATITUDE], 45305000);  // the entered position, drifting with the host's
  bench->aircraft().at(simhost::kGateLat + 0.01, simhost::kGateLon);
  bench->runFrames(1);
  EXPECT_EQ(Irs(0)[IRS_LATITUDE], 45315000);
}

// ---------------------------------------------------------------------------------------------
// Keypad entry and the position check
// ---------------------------------------------------------------------------------------------

TEST(IsduKeypad, PositionsTypedAreTakenAsOffsetsFromTheAircraftOrRefused) {
  struct Case {
    const char* latitude;
    const char* longitude;
    bool latitudeTaken;
    bool positionAccepted;
    int32_t latOffset, lonOffset;  // when accepted
  };
  const Case cases[] = {
      {"N 45 12.3", "W 123 34.5", true, true, 0, 0},
      {"N 45 00.0", "W 123 34.5", true, true, 45000000 - 45205000, 0},
      {"N 45 18.3", "W 123 28.5", true, true, 100000, 100000},
      {"N 60 00.0", nullptr, false, false, 0, 0},   // too far north
      {"S 55 00.0", nullptr, false, false, 0, 0},   // too far south
      {"N 45 60.0", nullptr, false, false, 0, 0},   // minutes 60
      {"N 45 12.3", "W 180 00.0", true, false, 0, 0},
      {"N 45 12.3", "E 123 60.0", true, false, 0, 0},
      {"N 45 12.3", "E 123 34.5", true, false, 0, 0},  // 247 degrees away: code 2
  };
  auto bench = Aligning();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.latitude) + " " + (c.longitude ? c.longitude : ""));
    Realign(*bench);
    ASSERT_EQ(Irs(0)[IRS_STATE], IRS_STATE_ALIGNING);
    bench->typeIsdu(c.latitude).pressIsduKey("ENTER");
    EXPECT_EQ(ISDU_LatEntered, c.latitudeTaken ? 1 : 0);
    if (c.longitude == nullptr) continue;
    bench->typeIsdu(c.longitude).pressIsduKey("ENTER");
    EXPECT_EQ(ISDU_PositionAccepted, c.positionAccepted ? 1 : 0);
    if (!c.positionAccepted) continue;
    EXPECT_EQ(Irs(0)[IRS_LAT_OFFSET], c.latOffset);
    EXPECT_EQ(Irs(1)[IRS_LON_OFFSET], c.lonOffset);
    EXPECT_EQ(ISDU_AcceptedLat, c.latOffset);
  }
}

TEST(IsduKeypad, AFarLongitudeListsCode2) {
  auto bench = Aligning();
  bench->typeIsdu("N 45 12.3").pressIsduKey("ENTER").typeIsdu("E 123 34.5").pressIsduKey("ENTER");
  EXPECT_TRUE(Lists(0, kIsduCodeFarPosition));
  EXPECT_TRUE(Lists(1, kIsduCodeFarPosition));
}

// A second position is checked against the one accepted before: the distance between them, not
// the difference of their distances from the aircraft, must lie within the tolerance.
TEST(IsduKeypad, ASecondPositionOnTheOtherSideOfTheAircraftFailsTheCheck) {
  auto bench = Aligning();
  bench->typeIsdu("N 45 48.3").pressIsduKey("ENTER").typeIsdu("W 123 34.5").pressIsduKey("ENTER");
  ASSERT_EQ(ISDU_PositionAccepted, 1);
  ASSERT_EQ(ISDU_AcceptedLat, 600000);
  // 0.6 degrees south of the aircraft: as far from it, 1.2 degrees from the first position.
  bench->typeIsdu("N 44 36.3").pressIsduKey("ENTER").typeIsdu("W 123 34.5").pressIsduKey("ENTER");
  EXPECT_EQ(ISDU_PositionAccepted, 0);
  EXPECT_EQ(ISDU_AcceptedLat, 600000);
  EXPECT_TRUE(Lists(0, kIsduCodeCheckFailed));
  EXPECT_TRUE(Lists(1, kIsduCodeCheckFailed));
  // One within a degree of the first is accepted and clears the code.
  bench->typeIsdu("N 45 12.3").pressIsduKey("ENTER").typeIsdu("W 123 34.5").pressIsduKey("ENTER");
  EXPECT_EQ(ISDU_PositionAccepted, 1);
  EXPECT_FALSE(Lists(0, kIsduCodeCheckFailed));
}

// The position goes to every aligning side, so every such side's offsets are checked: with only
// IRS 1 aligning and the system selector on IRS 2 (off), a position 5 degrees off is refused.
TEST(IsduKeypad, APositionIsCheckedOnTheAligningSideWhicheverSideTheSelectorShows) {
  auto bench = Bench::Powered();
  bench->aircraft().at(simhost::kGateLat, simhost::kGateLon).groundElevationFt(500).altitudeFt(500).onGround(true);
  bench->runFrames(1);
  bench->showIsduWindow().clickCommand(kIrs1Forward, kLeftClick).clickCommand(kIrs1Forward, kLeftClick);
  bench->clickCommand(kSystemSelector, kLeftClick);
  ASSERT_EQ(ISDU_SelectedSide, 1);
  ASSERT_EQ(Irs(0)[IRS_STATE], IRS_STATE_ALIGNING);
  ASSERT_EQ(Irs(1)[IRS_STATE], IRS_STATE_OFF);

  bench->typeIsdu("N 50 12.3").pressIsduKey("ENTER").typeIsdu("W 123 34.5").pressIsduKey("ENTER");
  EXPECT_EQ(ISDU_PositionAccepted, 0);
  EXPECT_TRUE(Lists(0, kIsduCodeCheckFailed));
  bench->runFrames(kIrsQuickAlignTicks + 2);
  EXPECT_EQ(Irs(0)[IRS_STATE], IRS_STATE_NO_POSITION);  // waits for a good position, does not navigate

  bench->typeIsdu("N 45 12.3").pressIsduKey("ENTER").typeIsdu("W 123 34.5").pressIsduKey("ENTER");
  EXPECT_EQ(ISDU_PositionAccepted, 1);
  bench->runFrames(2);
  EXPECT_EQ(Irs(0)[IRS_STATE], IRS_STATE_NAV);
  EXPECT_EQ(Irs(0)[IRS_LATITUDE], 45205000);
}

TEST(IsduKeypad, ClearTakesBackTheLastDigitOrTheFieldAfterEnter) {
  auto bench = Aligning();
  bench->typeIsdu("N 45 12.4").pressIsduKey("CLR");
  EXPECT_EQ(ISDU_EntryPos, 5);  // four digits left
  bench->typeIsdu("3");
  EXPECT_EQ(ISDU_EntryPos, kIsduEntryLatComplete);
  bench->pressIsduKey("ENTER").typeIsdu("W 123 34.5").pressIsduKey("ENTER");
  EXPECT_EQ(ISDU_PositionAccepted, 1);
  EXPECT_EQ(Irs(0)[IRS_LAT_OFFSET], 0);

  // CLEAR with its light on after a refused latitude: the field is gone, a new one can start.
  bench->typeIsdu("N 61 00.0").pressIsduKey("ENTER");
  ASSERT_EQ(ISDU_ClearLight, 1);
  bench->pressIsduKey("CLR");
  EXPECT_EQ(ISDU_EntryPos, kIsduEntryIdle);
  bench->typeIsdu("N 45 18.3").pressIsduKey("ENTER");
  EXPECT_EQ(ISDU_LatEntered, 1);
}

// ---------------------------------------------------------------------------------------------
// Status codes and the display
// ---------------------------------------------------------------------------------------------

TEST(IsduStatus, ASideKeepsNineCodesEachOnceAndRemovingMovesTheRestForward) {
  auto bench = Bench::Powered();
  for (int32_t code = 1; code <= 10; ++code) ISDU_AddStatusCode(code, 1);
  ISDU_AddStatusCode(3, 1);
  EXPECT_EQ(ISDU_StatusCount[1], 9);
  EXPECT_EQ(ISDU_StatusCodes[1][8], 9);
  EXPECT_EQ(ISDU_StatusCodes[1][9], 0);  // the tenth was not kept
  EXPECT_EQ(ISDU_StatusCount[0], 0);
  ISDU_RemoveStatusCode(3, 1);
  EXPECT_EQ(ISDU_StatusCount[1], 8);
  EXPECT_EQ(ISDU_StatusCodes[1][2], 4);
  EXPECT_EQ(ISDU_StatusCodes[1][7], 9);
  ISDU_AddStatusCode(5, 7);  // no such side
  ISDU_RemoveStatusCode(5, -1);
  EXPECT_EQ(ISDU_StatusCount[1], 8);
}

TEST(IsduDisplay, TrackAndGroundSpeedWindGapsAndAClosedWindow) {
  auto bench = Bench::Cruise();
  bench->clickCommand(kDataSelectorDown, kLeftClick);
  EXPECT_EQ(ISDU_DisplayMode, ISDU_MODE_TRACK_GS);  // not below 1 while moving
  bench->runFrames(19);
  EXPECT_EQ(IsduWindows(*bench), "  0900    478");  // 090.0 and 478, points on the dots
  bench->clickCommand(kDataSelectorUp, kLeftClick).clickCommand(kDataSelectorUp, kLeftClick);
  ASSERT_EQ(ISDU_DisplayMode, ISDU_MODE_WIND);
  EXPECT_EQ(IsduWindows(*bench), "   270    040");

  // With the window closed the line is not rebuilt.
  const IsduText before = ISDU_DisplayText;
  bench->host().HideWindow(5021);
  bench->aircraft().wind(180, 25);
  bench->runFrames(40);
  EXPECT_EQ(ISDU_DisplayText, before);
}

TEST(IsduDisplay, TestPositionLightsEverySegmentAndNoPowerBlanksIt) {
  auto bench = Aligning();
  bench->clickCommand(kDataSelectorDown, kLeftClick);
  ASSERT_EQ(ISDU_DisplayMode, ISDU_MODE_TEST);
  EXPECT_EQ(IsduWindows(*bench), "8888888888888");
  EXPECT_EQ(bench->var("ISDU_XML_Dot_0"), 1.0);
  EXPECT_EQ(bench->var("ISDU_XML_Mode"), 0.0);
  bench->clickCommand(kSystemSelector, kLeftClick);
  EXPECT_EQ(bench->var("ISDU_XML_Select"), 1.0);
  // The IRS shown switched off: blank at the next refresh.
  bench->clickCommand(kIrs2Back, kRightClick).clickCommand(kIrs2Back, kLeftClick);
  EXPECT_EQ(Irs(1)[IRS_STATE], IRS_STATE_OFF);
  bench->runFrames(19);
  EXPECT_EQ(IsduWindows(*bench), "             ");
  EXPECT_EQ(bench->var("ISDU_XML_Dot_0"), 0.0);
}

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

namespace {

std::string NonDefaultIsduBlock(std::string bytes) {
  bytes = Patched(bytes, 0, int32_t{3});  // display mode
  bytes = Patched(bytes, 4, int32_t{1});  // selected side
  for (size_t i = 0; i < 20; ++i) bytes = Patched(bytes, 8 + 4 * i, static_cast<int32_t>(i % 9 + 1));
  bytes = Patched(bytes, 88, int32_t{2});   // status shown
  bytes = Patched(bytes, 92, int32_t{4});
  bytes = Patched(bytes, 96, int32_t{-7});  // held words
  bytes = Patched(bytes, 100, int32_t{77});
  bytes = Patched(bytes, 104, int32_t{1});  // ENTER light
  bytes = Patched(bytes, 108, int32_t{1});  // CLEAR light
  bytes = Patched(bytes, 112, int32_t{1});  // latitude entered
  bytes = Patched(bytes, 116, uint8_t{9});  // entry state
  bytes = Patched(bytes, 117, int32_t{7});  // status counts
  bytes = Patched(bytes, 121, int32_t{9});
  bytes = Patched(bytes, 125, int32_t{1});  // position accepted
  bytes = Patched(bytes, 129, int32_t{500000});
  bytes = Patched(bytes, 133, int32_t{-120000});
  bytes = Patched(bytes, 137, int32_t{45000});
  bytes.replace(141, 16, "N4512.3W12334.5 ");
  bytes.replace(157, 16, "N4512.3W1       ");
  bytes = Patched(bytes, 173, int32_t{45000});
  return bytes;
}

}  // namespace

TEST(IsduBlock, RoundTripsByteForByteWithValuesUnlikeTheStart) {
  const std::string start = BlockBytes(ISDU_SaveState);
  ASSERT_EQ(start.size(), kIsduBlockBytes);
  ASSERT_EQ(kIsduBlockBytes, 177u);
  const std::string saved = NonDefaultIsduBlock(start);
  ReadBlock(ISDU_LoadState, saved);
  EXPECT_EQ(BlockBytes(ISDU_SaveState), saved);
  EXPECT_EQ(ISDU_DisplayMode, 3);
  EXPECT_EQ(ISDU_StatusCount[1], 9);
  EXPECT_EQ(ISDU_AcceptedLon, 45000);
  ReadBlock(ISDU_LoadState, start);
  EXPECT_EQ(BlockBytes(ISDU_SaveState), start);
}

TEST(IsduBlock, ShortOrOutOfRangeBlocksAreRefusedWhole) {
  const std::string start = BlockBytes(ISDU_SaveState);
  const std::string good = NonDefaultIsduBlock(start);
  ExpectRefusedWhole(ISDU_SaveState, ISDU_LoadState, start, {
      {"short", good.substr(0, 176)},
      {"display mode 5", Patched(good, 0, int32_t{5})},
      {"display mode -1", Patched(good, 0, int32_t{-1})},
      {"side 2", Patched(good, 4, int32_t{2})},
      {"status shown 10", Patched(good, 92, int32_t{10})},
      {"entry state 16", Patched(good, 116, uint8_t{16})},
      {"status count 10", Patched(good, 117, int32_t{10})},
      {"status count -1", Patched(good, 121, int32_t{-1})},
  });
}

TEST(IsduBlock, LoadedStateIsRepublished) {
  auto bench = Aligning();
  bench->clickCommand(kDataSelectorUp, kLeftClick).clickCommand(kSystemSelector, kLeftClick);
  ASSERT_EQ(STATE_Save(u"ISDU.dat"), 1);
  bench->clickCommand(kDataSelectorUp, kLeftClick).clickCommand(kSystemSelector, kLeftClick);
  ASSERT_EQ(bench->var("ISDU_XML_Mode"), 3.0);
  ASSERT_EQ(STATE_Load(u"ISDU.dat", true), 1);
  MASTER_Callback(nullptr, PANEL_SERVICE_STATE_LOADED, 0);
  EXPECT_EQ(bench->var("ISDU_XML_Mode"), 2.0);
  EXPECT_EQ(bench->var("ISDU_XML_Select"), 1.0);
  EXPECT_EQ(bench->var("XML_Switch_MSU_L"), 2.0);
}
