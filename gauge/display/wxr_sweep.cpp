/*
 * The weather radar's sweep: the antenna turns 160 degrees across the heading, left to right and
 * right to left in turn, one ray per update, 180 steps a sweep. Each ray is traced cell by cell
 * over the database grid from the aircraft out to the range; every cell gets a colour from its
 * ground return, the cloud layers of its station or, in terrain mode, its height against the
 * aircraft's, and is painted as a small square into the radar picture.
 *
 * Ray cells are in sub-cells (WXR_RangeSubdivision to a band) relative to the aircraft, x east
 * and y north. Bands are held inside the band index and columns wrap round their band, so a ray
 * over a pole or across the 180-degree meridian stays inside the tables. The steps of a sweep
 * beyond the end points it computed use those left from the sweep before.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/fs.h"
#include "display/wxr.h"
#include "platform/gfx/graphics.h"
#include "platform/os/clock.h"

namespace wxr_detail {
// The sweep stands still while gGraphics is null. A null gFont only leaves out the legend figures
// and a null hatch entry falls back to black, but gBrush has to exist whenever gGraphics does.
extern std::unique_ptr<gfx::Graphics> gGraphics;
extern std::unique_ptr<gfx::SolidBrush> gBrush;
extern std::unique_ptr<gfx::Font> gFont;
extern std::array<std::unique_ptr<gfx::HatchBrush>, 8> gHatch;
}  // namespace wxr_detail

using namespace wxr_detail;

namespace {

constexpr int32_t kTokenHeading = 81;   // degrees
constexpr int32_t kTokenAltitude = 73;  // metres
constexpr double kFeetPerMetre = 3.2808399;
constexpr double kTerrainUnitsPerMetre = 0.0262467192;  // 125-ft units
constexpr double kNearMarginFeet = 2000.0;
constexpr double kTerrainUnitFeet = 125.0;
constexpr double kFeetPerNm = 6076.1154977;
constexpr double kNmPerSubCellFactor = 3.445;
constexpr int32_t kHalfCircle = 180000000;
constexpr int32_t kTileWrap = 160;
constexpr int32_t kTileStep = 8333;
constexpr int32_t kHighestBeamUnits = 237;
constexpr uint32_t kBlack = 0xFF000000;
constexpr gfx::RectF kLegendBox = {164, 94, 23, 25};
constexpr gfx::RectF kLegendHigh = {164, 94, 28, 12};
constexpr gfx::RectF kLegendLow = {164, 107, 28, 12};
// Start values for the sweep's highest and lowest terrain. An elevation is a byte less at most 15,
// so neither can be a real height, and DrawLegendValue takes either one as no land seen.
constexpr int32_t kNoTerrainHigh = -9999;
constexpr int32_t kNoTerrainLow = 9999;

HostVarRecord* gHeadingRecord = nullptr;
HostVarRecord* gAltitudeRecord = nullptr;
double gHeading = 0.0;
double gAltitude = 0.0;
bool gHeadingRefused = false;
bool gAltitudeRefused = false;

// The aircraft at the start of the sweep.
int32_t gLatitude = 0;
int32_t gLongitude = 0;
int32_t gAltitudeMetres = 0;
int32_t gTerrainHigh = kNoTerrainHigh;
int32_t gTerrainLow = kNoTerrainLow;
int32_t gColourHigh = 0;
int32_t gColourLow = 9;
int32_t gPreviousTerrainMode = 0;

// Buffers reused from ray to ray. Entry i of both belongs to the same cell, with the aircraft's
// own cell at 0.
std::vector<WxrRayEnd> gRayCells;
std::vector<WxrRayCell> gCells;

// C++ division rounds toward zero, but cells west or south of the aircraft need rounding down: -1
// / 6 must give -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

int32_t Wrap(int64_t value) {
  int64_t r = value % kTileWrap;
  if (r < 0) r += kTileWrap;
  return static_cast<int32_t>(r);
}

// One band more than the range that StartSweep scales to the picture, so rays run on past its
// edge.
int32_t RangeSubCells() { return (WXR_RangeCells + 1) * WXR_RangeSubdivision; }

void StartSweep() {
  FS_RefreshCheckedVar(gHeadingRecord, kTokenHeading, -360.0, 720.0, gHeading, gHeadingRefused, "WXR");
  FS_RefreshCheckedVar(gAltitudeRecord, kTokenAltitude, -2000.0, 30000.0, gAltitude, gAltitudeRefused, "WXR");
  WXR_ReadAircraftPosition(gLatitude, gLongitude);
  gAltitudeMetres = static_cast<int32_t>(gAltitude);

  const int32_t r = RangeSubCells();
  size_t index = 0;
  auto add = [&](int32_t a) {
    // The angle a is the compass bearing less 90 degrees: at heading 0, a = -90 gives x = 0, y =
    // r, straight ahead to the north, while -170 lies to the left and -10 to the right.
    if (index >= WXR_RayEnds.size()) return;
    WXR_RayEnds[index++] = {static_cast<int32_t>(r * WXR_Sine(a + 90)), static_cast<int32_t>(-r * WXR_Sine(a))};
  };
  if (WXR_SweepReverse == 0) {
    WXR_SweepReverse = 1;
    for (auto a = static_cast<int32_t>(gHeading - 170); a < gHeading - 10; ++a) add(a);
  } else {
    WXR_SweepReverse = 0;
    for (auto a = static_cast<int32_t>(gHeading - 10); a > gHeading - 170; --a) add(a);
  }
  WXR_RayIndex = 0;
  WXR_SweepState = 1;

  gfx::Graphics& g = *gGraphics;
  g.ResetTransform();
  g.ResetClip();
  // The box is cut out while the transform is still reset, so it is in picture coordinates.
  // Without it the rays would paint over the figures the last EndSweep drew.
  if (WXR_TerrainMode != 0) g.ExcludeClip(kLegendBox);
  const double span = static_cast<double>(WXR_RangeSubdivision) * WXR_RangeCells;
  // With Append the steps apply in the order written: turn the heading upward, scale the range to
  // the picture's height and half its width, then move the aircraft to the middle of the bottom
  // edge. Another order would turn or scale about the wrong point.
  g.RotateTransform(-gHeading, gfx::MatrixOrder::Append);
  if (span > 0) g.ScaleTransform(kWxrPictureWidth / (2.0 * span), kWxrPictureHeight / span, gfx::MatrixOrder::Append);
  g.TranslateTransform(kWxrPictureWidth / 2.0, kWxrPictureHeight, gfx::MatrixOrder::Append);

  gTerrainHigh = kNoTerrainHigh;
  gTerrainLow = kNoTerrainLow;
  gColourHigh = 0;
  gColourLow = 9;
}

// Grid cell, terrain and tile position of every cell of the ray.
void LookUpCells(int count) {
  const int32_t sub = WXR_RangeSubdivision;
  // The aircraft's height less 2000 ft, in terrain units. At 3000 m this is (9842.5 - 2000) / 125
  // = 62.7, so land of 63 units or more sets WXR_TerrainNear.
  const double nearUnits = (gAltitudeMetres * kFeetPerMetre - kNearMarginFeet) / kTerrainUnitFeet;
  gCells.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const WxrRayEnd& h = gRayCells[static_cast<size_t>(i)];
    const WxrCellPlace place = WXR_LocateCell(h.x, h.y, gLatitude, gLongitude, sub);
    const WxrCell cell = WXR_CellAt(place.band, place.column);
    WxrRayCell& out = gCells[static_cast<size_t>(i)];
    out.station = cell.station;
    out.elevation = WXR_TerrainHeight(cell.terrain, place.sx, place.sy);
    out.colour = 0;
    // Water is left out, otherwise its height of 0 would pass for the lowest land.
    if (cell.terrain != 0) {
      gTerrainHigh = std::max(gTerrainHigh, out.elevation);
      gTerrainLow = std::min(gTerrainLow, out.elevation);
      if (out.elevation > nearUnits) WXR_TerrainNear = 1;
    }
    // No range test is needed: CheckCells refuses a database in which a cell names a station past
    // the station file.
    const WxrStationSlot& station = WXR_Stations[cell.station];
    const int32_t width = WXR_Bands[static_cast<size_t>(place.band)].columnWidth;
    // The cloud tile is pinned to the station and repeats over the ground, two tile rows to 8333
    // micro-degrees. With the aircraft 1000000 micro-degrees north of the station, its own cell
    // gets 2000000 / 8333 = 240, which wraps to row 80.
    out.ty = Wrap((static_cast<int64_t>(h.y) * kWxrBandHeightMicroDeg / 6 - station.latitude + gLatitude) * 2 / kTileStep);
    out.tx = Wrap((static_cast<int64_t>(h.x) * width / 6 - station.longitude + gLongitude) * 2 / kTileStep);
  }
}

// The result is often the shared gBrush, so it must be used before the next call or SetColor
// changes its colour.
const gfx::Brush& CellBrush(int32_t colour) {
  if (WXR_TerrainMode != 0 && colour > 0 && colour < 8 && gHatch[static_cast<size_t>(colour)] != nullptr) {
    return *gHatch[static_cast<size_t>(colour)];
  }
  if (WXR_TerrainMode != 0) {
    gBrush->SetColor(kBlack);
  } else {
    gBrush->SetColor(colour >= 8 ? WXR_ColourTableB[0] : WXR_ColourTableA[static_cast<size_t>(std::max(colour, 0))]);
  }
  return *gBrush;
}

void DrawRay() {
  const WxrRayEnd end = WXR_RayEnds[static_cast<size_t>(WXR_RayIndex)];
  ++WXR_RayIndex;
  const int count = WXR_TraceLine(end.x, end.y, gRayCells);
  if (WXR_TerrainMode != gPreviousTerrainMode) {
    gPreviousTerrainMode = WXR_TerrainMode;
    gfx::Graphics& g = *gGraphics;
    // The change of mode wipes the whole picture, legend box included, so the clip is lifted for
    // the Clear. Save and Restore bring back the transform and clip that the rest of the sweep
    // draws with.
    const gfx::GraphicsState state = g.Save();
    g.ResetClip();
    g.Clear(kBlack);
    g.Restore(state);
  }
  LookUpCells(count);
  // Built after LookUpCells so that the lowest terrain already counts this ray. A slanting ray has
  // fewer, longer cells: with a reach of 120 sub-cells at 45 degrees it ends at (84, 84), has 85
  // cells, and each is 120 / 85 = 1.41 long. The count is at least 1.
  WxrRayContext ray{gAltitudeMetres, static_cast<float>(RangeSubCells()) / static_cast<float>(count), 0, gTerrainLow,
                    os::GetLocalTime().millisecond};
  for (int i = 0; i < count; ++i) {
    const int32_t colour = WXR_CellReturn(gCells, i, ray);
    // Stored before the next cell is worked out, because WXR_CellReturn reads its predecessor's
    // colour. The loop has to run outward for this and for the growing attenuation.
    gCells[static_cast<size_t>(i)].colour = colour;
    // In terrain mode 7 marks elevation 0 and is no height step, so it must not colour the
    // legend's upper figure.
    if (colour != 7) gColourHigh = std::max(gColourHigh, colour);
    gColourLow = std::min(gColourLow, colour);
    // Integer division on purpose: the side is 1 in the near half of the ray and 2 in the far
    // half, where neighbouring rays lie further apart.
    const double side = 2 * i / count + 1;
    const WxrRayEnd& h = gRayCells[static_cast<size_t>(i)];
    gGraphics->FillRectangle(CellBrush(colour), {static_cast<double>(h.x), static_cast<double>(-h.y), side, side});
  }
}

void DrawLegendValue(int32_t terrain, int32_t colour, const gfx::RectF& rect) {
  if (terrain == kNoTerrainHigh || terrain == kNoTerrainLow || gFont == nullptr) return;  // no land: blanks
  char text[16];
  // From 125-ft units to hundreds of feet: 63 units give 7875 / 100 = 78, shown as 078. The clamp
  // keeps the text to three characters.
  std::snprintf(text, sizeof text, "%03d", std::clamp(terrain * 125 / 100, -99, 999));
  std::u16string wide(text, text + std::char_traits<char>::length(text));
  gBrush->SetColor(WXR_ColourTableB[static_cast<size_t>(std::clamp(colour, 0, 7))]);
  gGraphics->DrawString(wide, *gFont, rect, nullptr, *gBrush);
}

void EndSweep() {
  WXR_SweepState = 0;
  gfx::Graphics& g = *gGraphics;
  // The legend is placed in picture coordinates and lies in the area the sweep's clip shut out, so
  // both must be reset before it is drawn.
  g.ResetTransform();
  g.ResetClip();
  if (WXR_TerrainMode == 0) return;
  WXR_TerrainMax = gTerrainHigh;
  WXR_TerrainMin = gTerrainLow;
  // LookUpCells only ever sets the flag; it is taken back here, once a whole terrain sweep has
  // found nothing within the margin. A sweep without land clears it too, through the start value
  // -9999.
  if ((gAltitudeMetres * kFeetPerMetre - kNearMarginFeet) / kTerrainUnitFeet > gTerrainHigh) WXR_TerrainNear = 0;
  gColourLow = std::max(gColourLow, 1);
  gBrush->SetColor(kBlack);
  g.FillRectangle(*gBrush, kLegendBox);
  DrawLegendValue(gTerrainHigh, gColourHigh, kLegendHigh);
  DrawLegendValue(gTerrainLow, gColourLow, kLegendLow);
}

int32_t TerrainReturn(const WxrRayCell& cell, const WxrRayContext& ray) {
  const int32_t e = cell.elevation;
  const auto h = static_cast<int32_t>(ray.altitudeMetres * kTerrainUnitsPerMetre);
  // Near terrain is coloured by its height against the aircraft: 4 from level up to 7 units above,
  // 5 from 8, 6 from 16. Below the aircraft it is 4 down to 4 units, 2 for 5 to 7, 1 for 8 to 15,
  // then 0.
  if (WXR_TerrainNear != 0) {
    const int32_t d = e - h;
    if (d >= 0) return std::min(d / 8 + 4, 6);
    const int32_t below = h - e;
    if (below <= 4) return 4;
    return std::max(2 - below / 8, 0);
  }
  if (e == 0) return 7;
  // Otherwise the steps rise from the lowest land by quarters of the aircraft's height. With h =
  // 80 and m = 10, land above 70 is 3, above 30 is 2 and above 10 is 1. A non-zero elevation is
  // land that LookUpCells has counted, so m is not the start value 9999 here.
  const int32_t q = h / 4;
  const int32_t m = ray.lowestTerrain;
  if (e > m + 3 * q) return 3;
  if (e > m + q) return 2;
  if (e > m) return 1;
  return 0;
}

// The strongest return of the station's layers at the beam's middle height.
int32_t WeatherReturn(const WxrRayCell& cell, int32_t mid, int32_t colour) {
  if (cell.station < 0 || cell.station >= static_cast<int32_t>(WXR_Stations.size())) return colour;
  const WxrStationSlot& station = WXR_Stations[static_cast<size_t>(cell.station)];
  for (int32_t k = 0; k < std::clamp(station.layerCount, 0, kWxrMaxLayers); ++k) {
    const WxrLayer& layer = station.layers[static_cast<size_t>(k)];
    if (!(layer.base < mid && mid < layer.top)) continue;
    // Picks the lower, middle or upper third of the layer, each with its own threshold and
    // divisor.
    const int j = 1 + (mid >= layer.third ? 1 : 0) + (mid >= layer.twoThirds ? 1 : 0);
    const int32_t threshold = layer.thresholds[static_cast<size_t>(j - 1)];
    const float divisor = layer.divisors[static_cast<size_t>(j - 1)];
    const int32_t value = WXR_CloudTiles[std::min<size_t>(layer.tile, kWxrTileCount - 1)]
                                        [static_cast<size_t>(cell.ty * kWxrTileSize + cell.tx)];
    if (threshold == 0 || value <= threshold) continue;
    int32_t w = 0;
    // WXR_StoreWeather can store a divisor of 0, for type 8 with q below p. Such a layer adds
    // nothing of its own.
    if (divisor != 0.0f && std::isfinite(divisor)) {
      // d is the span of tile values that makes one colour step. With threshold 200, divisor 2 and
      // WXR_Gcs 0 it is 55 / 2, cut to 27; a value of 254 gives 54 / 27 = 2, times 1.2 and cut to
      // 2. It can be cut to 0, as with threshold 254, hence the test before dividing.
      const double d = std::trunc((2.0 * WXR_Gcs + 255 - threshold) / divisor);
      if (d != 0.0 && std::isfinite(d) && std::fabs(d) < 2e9) {
        const double factor = WXR_Mode == 2 ? 1.2 + 0.3 * WXR_Gain : 1.2;
        w = static_cast<int32_t>(std::clamp(std::trunc(((value - threshold) / static_cast<int32_t>(d)) * factor), -1e6, 1e6));
      }
    }
    colour = std::max(colour, w);
    colour = std::max(colour, 0);
    colour = std::min(colour, (WXR_Mode == 1 && layer.turbulence == 0) ? 6 : 8);
    // The first layer that spans the height and passes its threshold settles the cell; later
    // layers are not looked at.
    break;
  }
  return colour;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Ray geometry
// ---------------------------------------------------------------------------------------------

int WXR_TraceLine(int32_t x, int32_t y, std::vector<WxrRayEnd>& cells) {
  // Steps one cell at a time along the longer axis and lets the error term decide when to move
  // along the shorter. The end (5, 2) gives (0,0), (1,0), (2,1), (3,1), (4,2), (5,2). Both ends
  // are included, so a zero ray still has one cell.
  const int32_t dx = std::abs(x), dy = std::abs(y);
  const int32_t sx = x < 0 ? -1 : 1, sy = y < 0 ? -1 : 1;
  const int32_t longer = std::max(dx, dy), shorter = std::min(dx, dy);
  const int count = longer + 1;
  cells.resize(static_cast<size_t>(count));
  int32_t px = 0, py = 0;
  int32_t error = 2 * shorter - longer;
  for (int i = 0; i < count; ++i) {
    cells[static_cast<size_t>(i)] = {px, py};
    if (error >= 0) {
      if (dx >= dy) {
        py += sy;
      } else {
        px += sx;
      }
      error -= 2 * longer;
    }
    error += 2 * shorter;
    if (dx >= dy) {
      px += sx;
    } else {
      py += sy;
    }
  }
  return count;
}

WxrCellPlace WXR_LocateCell(int32_t hx, int32_t hy, int32_t latitude, int32_t longitude, int32_t subdivision) {
  const int64_t sub = std::max(subdivision, 1);
  const int32_t band0 = std::clamp(latitude / kWxrBandHeightMicroDeg + kWxrEquatorBand, 0, kWxrBandCount - 1);
  const int64_t t0 = WXR_Bands[static_cast<size_t>(band0)].columnWidth;
  const int64_t east = static_cast<int64_t>(longitude) + kHalfCircle;
  // Column widths differ from band to band, so the aircraft's column is found anew in the target
  // band and the shift between the two west edges is added to sx. With east = 170000, widths 50000
  // and 60000, and 6 sub-cells, the edges are 150000 and 120000, a shift of 3. For hx = 4, sx is
  // 7, which becomes column 3, sub-cell 1.
  const int64_t c0 = east / t0 * t0;
  const int64_t m = FloorDiv(hx, sub);
  // Rounded up because sy counts southward from a band's north edge: with 6 sub-cells, hy = 1 is
  // the next band's sy 5 and hy = 6 its sy 0.
  const int64_t o = CeilDiv(hy, sub);
  const auto band = static_cast<int32_t>(std::clamp<int64_t>(band0 + o, 0, kWxrBandCount - 1));
  const int64_t t = WXR_Bands[static_cast<size_t>(band)].columnWidth;
  const int64_t cb = east / t * t;
  int64_t column = cb / t + m;
  int64_t sx = ((hx - m * sub) + (c0 - cb) * 6 / t) * 6 / sub;
  const int64_t sy = (o * sub - hy) * 6 / sub;
  if (sx > 5) {
    column += sx / 6;
    sx %= 6;
  }
  if (sx < 0) {
    // West of the column's first sub-cell: a sub-cell of a column further west.
    const int64_t columns = FloorDiv(sx, 6);
    column += columns;
    sx -= 6 * columns;
  }
  // The column may be negative or past the band's last; WXR_CellAt wraps it.
  return {band, column, static_cast<int32_t>(sx), static_cast<int32_t>(std::clamp<int64_t>(sy, 0, 5))};
}

// ---------------------------------------------------------------------------------------------
// Returns
// ---------------------------------------------------------------------------------------------

int32_t WXR_CellReturn(std::span<const WxrRayCell> cells, int i, WxrRayContext& ray) {
  const WxrRayCell& cell = cells[static_cast<size_t>(i)];
  if (WXR_TerrainMode != 0) return TerrainReturn(cell, ray);

  const double sub = std::max(WXR_RangeSubdivision, 1);
  const double feet = ray.altitudeMetres * kFeetPerMetre;
  const double reach = i * static_cast<double>(ray.cellLength) * kNmPerSubCellFactor * kFeetPerNm / sub;
  const auto low = static_cast<int32_t>((feet + WXR_BeamSinLow * reach) / kTerrainUnitFeet);
  const auto high = static_cast<int32_t>((feet + WXR_BeamSinHigh * reach) / kTerrainUnitFeet);
  // The whole beam is below sea level here, so the ray carries on with the colour of the cell
  // before.
  if (high < -1) return i > 0 ? cells[static_cast<size_t>(i - 1)].colour : 0;
  const int32_t extent = high - low;

  int32_t g = 0;
  int32_t t = cell.elevation - low;
  bool echo = low < kHighestBeamUnits && t >= 1;
  if (echo && cell.elevation == 0) {
    // Surface at height 0 echoes in one cell of 32, at places that shift with the clock: at
    // millisecond 37 these are cells 5, 37, 69 and so on.
    echo = ((ray.milliseconds ^ i) & 0x1F) == 0;
    t /= 2;
  }
  // Strong returns nearer in shadow the ground behind them: with cells of length 1, sixteen cells
  // of colour 8 add up to 32, past the limit of 30. The test on extent also keeps the division
  // below from a zero.
  if (echo && t >= 1 && extent >= 1 && ray.attenuation <= 30.0f / ray.cellLength) {
    const double k = (WXR_Mode == 2 || WXR_Mode == 3) ? 1.5 + 0.3 * WXR_Gain : 1.5;
    // The share of the beam's height that the ground fills: t = 10 of an extent of 40 at k = 1.5
    // gives 3.
    g = std::clamp(static_cast<int32_t>(k * t * 8 / extent), 0, 8);
  }
  if (WXR_Gcs != 0) g = 0;

  int32_t colour = g;
  if (WXR_Mode == kWxrModeMap) {
    colour = g / 2;
  } else {
    colour = WeatherReturn(cell, low + extent / 2, colour);
  }
  // Softens the near edge of an echo by one step, though never to nothing: 3 becomes 2, and 1
  // stays 1.
  if (colour != 0 && i > 0 && cells[static_cast<size_t>(i - 1)].colour == 0) colour = std::max(colour - 1, 1);
  if (colour > 6) ray.attenuation += colour - 6;
  return colour;
}

// ---------------------------------------------------------------------------------------------
// The sweep
// ---------------------------------------------------------------------------------------------

void WXR_SweepStep() {
  if (gGraphics == nullptr || WXR_Bands.empty()) return;
  // Starting a sweep takes a call of its own and draws no ray; the legend is drawn in the same
  // call as the last ray.
  if (WXR_SweepState == 0) {
    StartSweep();
    return;
  }
  DrawRay();
  if (WXR_RayIndex >= kWxrRaysPerSweep) EndSweep();
}
