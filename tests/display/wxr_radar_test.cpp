// The weather radar's controls, run conditions, picture, sweep and cell returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/ic_link.h"
#include "core/sound.h"
#include "guidance/efis.h"
#include "platform/os/clock.h"
#include "systems/elec.h"
#include "systems/fws.h"
#include "systems/hydr.h"
#include "systems/systems_bench.h"
#include "wxr_fixture.h"

using namespace wxrtest;

namespace {

// Each knob has one id for down and one for up. The GCS switch has a single id that toggles.
constexpr int kTiltDown = 326, kTiltUp = 327, kGainDown = 328, kGainUp = 329, kModeDown = 330, kModeUp = 331,
              kGcs = 332;
// The button chooses the step: the tilt cases below fit 0.5 degrees for left and 2 degrees for
// right.
constexpr int kLeft = 1, kRight = 2;
constexpr int kControlLock = 351;

// Counts matches instead of stopping at the first, so an alert listed twice shows as 2. Only the
// first FWS_ActiveAlertCount entries are dereferenced, and the text must match exactly, leading
// blank included.
int ListedAlerts(std::u16string_view text) {
  int listed = 0;
  for (int i = 0; i < FWS_ActiveAlertCount; ++i) listed += FWS_ActiveAlerts[static_cast<size_t>(i)]->text == text;
  return listed;
}

// Packs an opaque pixel as 0xAARRGGBB: Rgb(0, 126, 0) is 0xFF007E00. The channels are not masked,
// so a value outside 0 to 255 would spill into its neighbour.
uint32_t Rgb(int r, int g, int b) { return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b); }

}  // namespace

TEST(WxrControls, TiltStopsAt15AndGainBetweenMinus5And3) {
  auto bench = BenchWithDatabase();
  bench->pastStartup();
  struct Case {
    float from;
    int command, mouse;
    float to;
  };
  // A step that would pass the stop is refused, not shortened: a right click takes 13.0 to 15.0,
  // but from 13.5 it would reach 15.5, so the tilt stays at 13.5.
  const Case tilts[] = {
      {14.5f, kTiltUp, kLeft, 15.0f},   {15.0f, kTiltUp, kLeft, 15.0f},   {13.0f, kTiltUp, kRight, 15.0f},
      {13.5f, kTiltUp, kRight, 13.5f},  {-14.5f, kTiltDown, kLeft, -15.0f}, {-15.0f, kTiltDown, kLeft, -15.0f},
      {-13.0f, kTiltDown, kRight, -15.0f}, {-13.5f, kTiltDown, kRight, -13.5f}, {0.0f, kTiltDown, kLeft, -0.5f},
  };
  for (const Case& c : tilts) {
    SCOPED_TRACE(testing::Message() << c.from << " cmd " << c.command << " mouse " << c.mouse);
    // The tilt is written behind the radar's back, so the beam sines still belong to the case
    // before. They have to be right after the click even when the click itself is refused, as at
    // 13.5.
    WXR_Tilt = c.from;
    bench->clickCommand(c.command, c.mouse);
    EXPECT_EQ(WXR_Tilt, c.to);
    EXPECT_EQ(bench->var("WXR_XML_Tilt"), c.to);
    // The beam reaches 1.75 degrees to either side of the tilt: at 15 its edges lie at 13.25 and
    // 16.75.
    EXPECT_NEAR(WXR_BeamSinLow, std::sin((c.to - 1.75) * 2 * 3.141529 / 360), 1e-6);
    EXPECT_NEAR(WXR_BeamSinHigh, std::sin((c.to + 1.75) * 2 * 3.141529 / 360), 1e-6);
  }
  WXR_Gain = -4;
  bench->clickCommand(kGainDown, kLeft);
  EXPECT_EQ(WXR_Gain, -5);
  bench->clickCommand(kGainDown, kLeft);
  EXPECT_EQ(WXR_Gain, -5);
  EXPECT_EQ(bench->var("WXR_XML_Gain"), -5.0);
  WXR_Gain = 2;
  // The first click reaches the stop at 3 and the second has to hold there.
  bench->clickCommand(kGainUp, kLeft).clickCommand(kGainUp, kLeft);
  EXPECT_EQ(WXR_Gain, 3);
  EXPECT_EQ(bench->var("WXR_XML_Gain"), 3.0);
}

TEST(WxrControls, ModeKnobClicksOnlyWhenItMovesAndGcsToggles) {
  systest::SystemsBench sys({47, 48});
  WXR_Mode = 3;
  // The play counts checked below are absolute, so they have to start from here.
  systest::SystemsBench::forgetSounds();
  sys.click(kModeUp);
  EXPECT_EQ(WXR_Mode, 4);
  EXPECT_EQ(sys.var("WXR_XML_Mode"), 4.0);
  // The knob already stands at its upper stop, so neither the mode nor the count of sound 47 may
  // change.
  sys.click(kModeUp);
  EXPECT_EQ(WXR_Mode, 4);
  EXPECT_EQ(systest::SystemsBench::plays(47), 1);
  WXR_Mode = 0;
  sys.click(kModeDown);
  EXPECT_EQ(WXR_Mode, 0);
  EXPECT_EQ(systest::SystemsBench::plays(47), 1);
  // Both clicks move the knob, 0 to 1 and back, which takes the count from 1 to 3.
  sys.click(kModeUp).click(kModeDown);
  EXPECT_EQ(systest::SystemsBench::plays(47), 3);

  sys.click(kGcs);
  EXPECT_EQ(WXR_Gcs, 1);
  EXPECT_EQ(sys.var("WXR_XML_GCS"), 1.0);
  sys.click(kGcs);
  EXPECT_EQ(WXR_Gcs, 0);
  // Unlike the knob, the switch has no stop, so switching on and switching off each play sound 48.
  EXPECT_EQ(systest::SystemsBench::plays(48), 2);
}

TEST(WxrControls, RangeKnobAndColoursAtBrightness100) {
  struct Range {
    int index, cells, sub;
  };
  // Higher indices in this list trade sub-cells for cells: index 2 has 4 cells of 6 sub-cells,
  // index 6 has 70 cells of 1.
  for (const Range r : {Range{0, 9, 6}, Range{2, 4, 6}, Range{4, 18, 3}, Range{5, 35, 2}, Range{6, 70, 1}}) {
    WXR_SetRange(r.index);
    EXPECT_EQ(WXR_RangeCells, r.cells);
    EXPECT_EQ(WXR_RangeSubdivision, r.sub);
  }
  WXR_SetRange(7);  // no such range: unchanged
  EXPECT_EQ(WXR_RangeCells, 70);

  // Before any brightness the tables are those of 126.
  EXPECT_EQ(WXR_ColourTableA[1], Rgb(0, 126, 0));
  // Setting the brightness rebuilds both colour tables, with the brightness itself as the channel
  // value. Black keeps all channels at 0 whatever the brightness.
  WXR_SetBrightness(100);
  EXPECT_EQ(WXR_Brightness, 100);
  const std::array<uint32_t, 8> a = {0xFF000000u, Rgb(0, 100, 0), Rgb(0, 100, 0), Rgb(100, 100, 0),
                                     Rgb(100, 100, 0), Rgb(100, 0, 0), Rgb(100, 0, 0), Rgb(100, 0, 100)};
  // The same index means different colours in the two tables: 0 is black in A but magenta here,
  // and 7 is magenta in A but blue here.
  const std::array<uint32_t, 8> b = {Rgb(100, 0, 100), Rgb(0, 100, 0), Rgb(0, 100, 0), Rgb(0, 100, 0),
                                     Rgb(100, 100, 0), Rgb(100, 100, 0), Rgb(100, 0, 0), Rgb(0, 0, 100)};
  EXPECT_EQ(WXR_ColourTableA, a);
  EXPECT_EQ(WXR_ColourTableB, b);
}

TEST(WxrRadar, RunsOnlyWithAcPowerBrightnessAndDatabase) {
  auto bench = RadarOn(100);
  bench->runFrames(2);
  // AC power is a precondition of all that follows; the conditions changed below are the
  // brightness, the partner's brightness and the database.
  ASSERT_EQ(ELEC_AcPowerOnline, 1);
  EXPECT_NE(WXR_PictureRef, nullptr);

  // Set beforehand to show that stopping the radar also drops terrain mode, not just the picture.
  WXR_TerrainMode = 1;
  WXR_SetBrightness(0);
  bench->runFrames(1);
  EXPECT_EQ(WXR_PictureRef, nullptr);
  EXPECT_EQ(WXR_TerrainMode, 0);

  // On a linked seat exchanging frames the partner's brightness keeps the radar running.
  IC_State = IC_STATE_EXCHANGING;
  // The own brightness is still 0 from above, so the partner's 40 alone has to bring the picture
  // back.
  EFIS_PeerPanelState.wxrBrightness = 40;
  bench->runFrames(1);
  EXPECT_NE(WXR_PictureRef, nullptr);
  IC_State = IC_STATE_EXCHANGING - 1;  // not yet exchanging: the partner's knob does not count
  bench->runFrames(1);
  EXPECT_EQ(WXR_PictureRef, nullptr);
  // The link is taken away again so that the database case depends on this seat's brightness only.
  IC_State = 0;
  EFIS_PeerPanelState.wxrBrightness = 0;

  WXR_SetBrightness(60);
  // The failure flag counts on every frame: one frame with it set drops the picture, and one frame
  // after it clears the picture is back without a restart.
  WXR_DatabaseFailed = 1;
  bench->runFrames(1);
  EXPECT_EQ(WXR_PictureRef, nullptr);
  WXR_DatabaseFailed = 0;
  bench->runFrames(1);
  EXPECT_NE(WXR_PictureRef, nullptr);
}

TEST(WxrRadar, NotOffAlertIsRaisedOnceWhileTheControlsAreLockedAndClearedWhenTheRadarStops) {
  auto bench = RadarOn(100);
  bench->runFrames(2);
  EXPECT_EQ(ListedAlerts(u" WXR NOT OFF"), 0);
  // Clicked only when the lock is off, so the test goes on with it set whichever way the bench
  // starts.
  if (HYDR_ControlLock == 0) bench->clickCommand(kControlLock, kLeft);
  ASSERT_NE(HYDR_ControlLock, 0);
  // The condition holds for ten frames, and the alert must still be listed once, not once a frame.
  bench->runFrames(10);
  EXPECT_EQ(ListedAlerts(u" WXR NOT OFF"), 1);
  EXPECT_EQ(WXR_NotOffActive, 1);
  // The controls stay locked, so only the stopping of the radar can clear the alert.
  WXR_SetBrightness(0);
  bench->runFrames(2);
  EXPECT_EQ(ListedAlerts(u" WXR NOT OFF"), 0);
  EXPECT_EQ(WXR_NotOffActive, 0);
}

TEST(WxrRadar, TestPatternShowsItsRings) {
  auto bench = RadarOn(100);
  WXR_Mode = kWxrModeTest;
  // A sweep is marked as running so that the frame can show that the test pattern abandons it.
  WXR_SweepState = 1;
  bench->runFrames(1);
  EXPECT_EQ(WXR_SweepState, 0);
  ASSERT_NE(WXR_PictureRef, nullptr);
  // Picture y grows downwards, so straight up the radius is 120 - y: y 70 is radius 50 in the
  // first ring, and y 10 is radius 110 in the last. The point (2, 2) lies about 167 from the
  // centre, outside the rings. The point (60, 110) has radius 61, but at about 189 degrees it is
  // outside the pies.
  struct Probe {
    int x, y, colour;
  };
  // Straight up from the aircraft (120, 120): black to radius 40, then rings of 20 pixels.
  for (const Probe p : {Probe{120, 100, 0}, Probe{120, 70, 1}, Probe{120, 50, 3}, Probe{120, 30, 5}, Probe{120, 10, 7},
                        Probe{2, 2, 0}, Probe{60, 110, 0}}) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(WXR_PictureRef->Pixel(p.x, p.y), WXR_ColourTableA[p.colour]);
  }
  // The pies run from 195 to 345 degrees: magenta at 200 degrees, black below 195.
  EXPECT_EQ(WXR_PictureRef->Pixel(17, 82), WXR_ColourTableA[7]);
  // The radius is 115, inside the outermost ring, but the angle is only about 181 degrees.
  EXPECT_EQ(WXR_PictureRef->Pixel(5, 117), WXR_ColourTableA[0]);
}

// ---------------------------------------------------------------------------------------------
// Sweep geometry and returns
// ---------------------------------------------------------------------------------------------

TEST(WxrSweep, TraceLineStepsAlongTheLongerAxis) {
  struct Case {
    int32_t x, y;
    std::vector<WxrRayEnd> cells;
  };
  // The count is the longer of the two distances plus one for the start. The other axis is
  // rounded, with halves away from zero: for (3, 5) x runs 0.6, 1.2, 1.8, 2.4, 3 and gives 1, 1,
  // 2, 2, 3; for (-4, -2) y starts at -0.5 and gives -1.
  const Case cases[] = {
      {0, 0, {{0, 0}}},
      {4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      {0, -3, {{0, 0}, {0, -1}, {0, -2}, {0, -3}}},
      {3, 5, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}, {3, 5}}},
      {-4, -2, {{0, 0}, {-1, -1}, {-2, -1}, {-3, -2}, {-4, -2}}},
      {-3, 3, {{0, 0}, {-1, 1}, {-2, 2}, {-3, 3}}},
  };
  // One vector serves all cases, longer rays before shorter ones, so the returned count has to be
  // right however many cells the last call left.
  std::vector<WxrRayEnd> cells;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const int count = WXR_TraceLine(c.x, c.y, cells);
    ASSERT_EQ(count, static_cast<int>(c.cells.size()));
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(cells[i].x, c.cells[i].x) << i;
      EXPECT_EQ(cells[i].y, c.cells[i].y) << i;
    }
  }
}

TEST(WxrSweep, CellsAddressBandsColumnsAndSubCellsIncludingWestOfTheColumn) {
  // Bands of 0.1-degree columns, except band 1800 with 0.03-degree columns.
  WXR_Bands.assign(kWxrBandCount, WxrBand{0, 100000, 3600});
  // Both layouts cover the full circle, 3600 x 100000 and 12000 x 30000, but longitude 0 is column
  // 1800 in one and column 6000 in the other. A ray that changes band therefore has to work out
  // its column anew.
  WXR_Bands[1800] = {0, 30000, 12000};
  struct Case {
    int32_t hx, hy, lon;
    int32_t band;
    int64_t column;
    int32_t sx, sy;
  };
  // With 3 sub-cells to a cell the sub-cell numbers go in steps of 2, so hx 2 gives sx 4. Offsets
  // to the west round down: hx -4 is two columns west at sx 4, where truncation would give one.
  // Rows count from the north: hy 0 gives sy 0, hy -1 gives 2 in the same band, and hy 1 is the
  // last row of the band above.
  const Case cases[] = {
      {0, 0, 0, 1799, 1800, 0, 0},
      {2, -1, 0, 1799, 1800, 4, 2},
      {-1, 1, 0, 1800, 6000 - 1, 4, 4},       // west and north: the column before, band 1800
      {-4, -4, 0, 1798, 1800 - 2, 4, 2},
      {0, 1, 50000, 1800, 6001 - 2, 0, 4},    // c0 - cb = -30000: exactly two columns west
      {1, 1, 50000, 1800, 6001 - 2, 2, 4},    // west of the column: the sub-cell of the one before
      {5, 0, 50000, 1799, 1801, 4, 0},        // a whole column east
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hx << "," << c.hy << " lon " << c.lon);
    const WxrCellPlace p = WXR_LocateCell(c.hx, c.hy, 20000, c.lon, 3);
    EXPECT_EQ(p.band, c.band);
    EXPECT_EQ(p.column, c.column);
    EXPECT_EQ(p.sx, c.sx);
    EXPECT_EQ(p.sy, c.sy);
  }
  // Rays over a pole stay in the index.
  EXPECT_EQ(WXR_LocateCell(0, 900, 89950000, 0, 3).band, kWxrBandCount - 1);
  // 900 sub-cells are 300 bands, far past either pole, so the band is held at the first or the
  // last entry.
  EXPECT_EQ(WXR_LocateCell(0, -900, -89950000, 0, 3).band, 0);
  WXR_Bands.clear();
}

TEST(WxrSweep, TerrainShadesAgainstTheAircraftAndTheLowestTerrain) {
  WXR_TerrainMode = 1;
  // 1000 m: H = 26 units of 125 ft.
  WxrRayContext ray{1000, 1.0f, 0, 10, 0};
  struct Case {
    int32_t near, elevation, colour;
  };
  // With near terrain the shades change around H = 26: 8 units above (34) gives 5, 16 above (42)
  // gives 6, and 4 below (22) still gives 4. Otherwise they rise from the ray's lowest terrain of
  // 10: up to 10 is black, 11 to 16 gives 1, 17 to 28 gives 2. Elevation 0 has its own colour 7
  // only in this second group.
  const Case cases[] = {
      {1, 26, 4}, {1, 34, 5}, {1, 42, 6}, {1, 200, 6}, {1, 22, 4}, {1, 21, 2}, {1, 18, 1}, {1, 10, 0}, {1, 0, 0},
      {0, 0, 7},  {0, 29, 3}, {0, 28, 2}, {0, 17, 2},  {0, 16, 1}, {0, 11, 1}, {0, 10, 0}, {0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "near " << c.near << " E " << c.elevation);
    WXR_TerrainNear = c.near;
    const WxrRayCell cell{c.elevation, 0, 0, 0, 0};
    EXPECT_EQ(WXR_CellReturn(std::span(&cell, 1), 0, ray), c.colour);
  }
  WXR_TerrainMode = 0;
  WXR_TerrainNear = 0;
}

TEST(WxrSweep, RadarModesGroundAndWeatherReturns) {
  WXR_Stations.assign(1, WxrStationSlot{});
  WxrStationSlot& station = WXR_Stations[0];
  station.layerCount = 1;
  // Base 50, top 100 (125-ft units); the middle third's threshold 150 with divisor 50: D = 2.
  station.layers[0] = {0, 50, 60, 80, 100, {100, 150, 180}, {50.0f, 50.0f, 50.0f}, 0};
  // A uniform tile makes the cloud value 250 whichever of its points the cell picks, so D is (250
  // - 150) / 50 = 2 each time.
  WXR_CloudTiles[0].fill(250);
  WXR_RangeSubdivision = 3;
  WXR_Tilt = 0.0f;
  WXR_Gain = 0;
  WXR_Gcs = 0;
  // 3000 m; at cell 10 with s = 1 the beam spans 125-ft units 61 to 95 (middle 78, in the layer's
  // middle third); terrain at 80 gives the ground return trunc(1.5 x 19 x 8 / 34) = 6.
  struct Case {
    const char* what;
    int32_t mode, turbulence, gain, gcs, elevation, station, previous, attenuation;
    int32_t colour;
  };
  // The ground rows share one return of 6, which mode 1 shows as 6 and mode 3 as 3. From the
  // ground-only row on, each mode 3 row changes one input: gain 3 lifts the colour to 4, a black
  // cell before lowers it to 2, and suppression or an attenuation of 31 removes it.
  const Case cases[] = {
      {"mode 1, storm without turbulence", 1, 0, 0, 0, 0, 0, 3, 0, 6},
      {"mode 1, storm with turbulence", 1, 2, 0, 0, 0, 0, 3, 0, 8},
      {"mode 0, storm", 0, 0, 0, 0, 0, 0, 3, 0, 8},
      {"mode 3, ground only", 3, 0, 0, 0, 80, 0, 3, 0, 3},
      {"mode 3, gain 3", 3, 0, 3, 0, 80, 0, 3, 0, 4},
      {"mode 3, ground-clutter suppression", 3, 0, 0, 1, 80, 0, 3, 0, 0},
      {"mode 3, shadowed by heavy returns", 3, 0, 0, 0, 80, 0, 3, 31, 0},
      {"mode 3, after a black cell", 3, 0, 0, 0, 80, 0, 0, 0, 2},
      {"mode 1, ground under a clear station", 1, 0, 0, 0, 80, -1, 3, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WXR_Mode = c.mode;
    WXR_Gain = c.gain;
    WXR_Gcs = c.gcs;
    station.layers[0].turbulence = static_cast<uint8_t>(c.turbulence);
    // A station of -1 becomes a slot without layers, so no weather can hide the ground return.
    station.layerCount = c.station < 0 ? 0 : 1;
    // Ten cells lead up to the one under test, because the colour before it is an input. Their
    // elevation stays 0, so the only raised terrain is in cell 10.
    std::vector<WxrRayCell> cells(11, WxrRayCell{0, 0, 5, 5, c.previous});
    cells[10].elevation = c.elevation;
    // The call changes the ray's attenuation, so each case needs a fresh ray.
    WxrRayContext ray{3000, 1.0f, c.attenuation, 0, 0};
    EXPECT_EQ(WXR_CellReturn(cells, 10, ray), c.colour);
  }
  // Heavy returns shadow the cells behind: colour 8 adds 2 to the attenuation.
  WXR_Mode = 0;
  WXR_Gcs = 0;
  WXR_Gain = 0;
  station.layerCount = 1;
  std::vector<WxrRayCell> cells(11, WxrRayCell{0, 0, 5, 5, 3});
  WxrRayContext ray{3000, 1.0f, 0, 0, 0};
  EXPECT_EQ(WXR_CellReturn(cells, 10, ray), 8);
  EXPECT_EQ(ray.attenuation, 2);
  // A divisor that leaves D at 0 gives no weather return.
  station.layers[0].divisors = {200.0f, 200.0f, 200.0f};
  // (250 - 150) / 200 is 0.5, which truncates to 0.
  EXPECT_EQ(WXR_CellReturn(cells, 10, ray), 0);
  WXR_Stations.clear();
  WXR_Mode = 0;
}

TEST(WxrSweep, SweepRepeatsByteForByteWithTheClockHeldAndReusesTheEndsLeftBefore) {
  auto bench = RadarOn(100);
  bench->aircraft().at(45.2, -123.6).altitudeFt(3000).heading(90.0);
  // With a fixed time, nothing taken from the clock can make the two pictures differ.
  os::SetLocalTimeSource([] { return os::LocalTime{}; });
  WXR_SetRange(4);
  bench->runFrames(2);
  // Run to the start of a left-to-right sweep.
  for (int i = 0; i < 400 && !(WXR_SweepState == 1 && WXR_RayIndex == 0 && WXR_SweepReverse == 1); ++i) bench->runFrames(1);
  // The search above gives up after 400 frames, so reaching a running sweep has to be confirmed.
  ASSERT_EQ(WXR_SweepState, 1);
  // 160 end points around the heading; the last 20 steps keep what was there (the aircraft's cell).
  const int32_t r = (WXR_RangeCells + 1) * WXR_RangeSubdivision;
  // Range 4 has 18 cells of 3 sub-cells, so r is 19 x 3 = 57. End 80 is the middle of the 160.
  EXPECT_NEAR(WXR_RayEnds[80].x, r, 1);  // heading 090: straight ahead is east
  EXPECT_NEAR(WXR_RayEnds[80].y, 0, 1);
  EXPECT_GT(WXR_RayEnds[0].y, 0);        // from the left (north) ...
  EXPECT_LT(WXR_RayEnds[159].y, 0);      // ... to the right
  for (int i = 160; i < kWxrRaysPerSweep; ++i) {
    EXPECT_EQ(WXR_RayEnds[i].x, 0);
    EXPECT_EQ(WXR_RayEnds[i].y, 0);
  }
  bench->runFrames(kWxrRaysPerSweep + 1);  // this sweep and the start of the next
  const gfx::Bitmap first = WXR_PictureRef->Clone();
  // Two sweeps bring the ray back to the same place and direction; after a single one the pictures
  // would be taken at opposite ends.
  bench->runFrames(2 * (kWxrRaysPerSweep + 1));  // back and forth once more
  const gfx::Bitmap second = WXR_PictureRef->Clone();
  // Two black pictures would also be equal, so the lit pixels are counted to show that something
  // was drawn.
  int differing = 0, lit = 0;
  for (int y = 0; y < kWxrPictureHeight; ++y) {
    for (int x = 0; x < kWxrPictureWidth; ++x) {
      differing += first.Pixel(x, y) != second.Pixel(x, y);
      lit += first.Pixel(x, y) != 0xFF000000u;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(lit, 0);
  // The time source outlives the test and has to be handed back.
  os::SetLocalTimeSource(nullptr);
}

TEST(WxrSweep, TerrainModeLegendShowsTheSweepsHighestAndLowestTerrain) {
  auto bench = RadarOn(100);
  bench->withHostFonts();
  bench->aircraft().at(45.2, -123.6).altitudeFt(30000).heading(0.0);
  WXR_SetRange(4);
  WXR_TerrainMode = 1;
  // Two whole sweeps and a little more, so the highest and lowest terrain come from finished
  // sweeps.
  bench->runFrames(2 * (kWxrRaysPerSweep + 1) + 2);
  EXPECT_GT(WXR_TerrainMax, 0);
  EXPECT_LE(WXR_TerrainMin, WXR_TerrainMax);
  EXPECT_EQ(WXR_TerrainNear, 0);  // everything more than 2000 ft below
  // Land is drawn with the hatch brushes: some pixels of the shades' colours.
  int coloured = 0;
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < kWxrPictureWidth; ++x) coloured += WXR_PictureRef->Pixel(x, y) != 0xFF000000u;
  }
  EXPECT_GT(coloured, 100);
}
