// Weather radar.
//
// The radar turns the host's weather, asked for station by station over FSUIPC, and a static
// terrain database into a 240 x 120 half-disc picture, heading up, one antenna ray per update.
// The navigation display lays the picture under its map and the MFDU shows it as system page 4.
//
// Owns every WXR_* word, each written only by this module's routines (the database load, the
// station scan, the controls, the sweep), except WXR_TerrainMode, which the ground-proximity
// warning's terrain button toggles while the brightness is above 0.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gauge_api.h"
#include "platform/gfx/bitmap.h"
#include "platform/os/paths.h"

// ---------------------------------------------------------------------------------------------
// Database
// ---------------------------------------------------------------------------------------------

// Latitude bands: band k holds the latitudes v (micro-degrees) with trunc(v / 50000) + 1799 = k.
inline constexpr int32_t kWxrBandCount = 3598;
inline constexpr int32_t kWxrBandHeightMicroDeg = 50000;
inline constexpr int32_t kWxrEquatorBand = 1799;
inline constexpr int kWxrBandRecordBytes = 12;
inline constexpr int kWxrCellBytes = 5;
inline constexpr int kWxrTerrainRecordBytes = 22;
inline constexpr int kWxrStationRecordBytes = 8;
inline constexpr int32_t kWxrMaxStations = 65536;  // the cells' station numbers are 16 bits
inline constexpr int kWxrTileSize = 160;
inline constexpr int kWxrTileBytes = kWxrTileSize * kWxrTileSize;
inline constexpr int kWxrTileCount = 8;
inline constexpr int kWxrMaxLayers = 24;
inline constexpr int kWxrSubCells = 6;  // a cell is 6 x 6 sub-cells of terrain

// One cloud layer of a station, as the scan stores it from the host's weather.
struct WxrLayer {
  uint8_t tile;                       // which of the eight cloud tiles
  uint8_t base, third, twoThirds, top;  // 125-ft units
  std::array<int32_t, 3> thresholds;  // tile values above these return (255: never)
  std::array<float, 3> divisors;
  uint8_t turbulence;
};

struct WxrStationSlot {
  int32_t latitude;   // micro-degrees
  int32_t longitude;
  int32_t listed;     // 1 once a scan has put the station on its list
  int32_t layerCount; // 0 to 24
  std::array<WxrLayer, kWxrMaxLayers> layers;
};

struct WxrBand {
  int32_t firstCell;    // the cell of column 0
  int32_t columnWidth;  // micro-degrees of longitude
  int32_t columnCount;
};

// One grid cell: its station and terrain record (0: water).
struct WxrCell {
  uint16_t station;
  uint32_t terrain;
};

extern std::vector<WxrStationSlot> WXR_Stations;
extern std::vector<WxrBand> WXR_Bands;
extern os::FileImage WXR_Cells;           // the cell file's bytes, mapped from the file
extern os::FileImage WXR_TerrainRecords;  // the terrain file's bytes, mapped from the file
extern std::array<std::array<uint8_t, kWxrTileBytes>, kWxrTileCount> WXR_CloudTiles;
// 1 while the database is not loaded: the radar neither scans nor draws.
extern int32_t WXR_DatabaseFailed;
extern std::array<float, 91> WXR_SineTable;

// Outcomes of the file reader.
inline constexpr int kWxrReadOk = 0;
inline constexpr int kWxrReadMissing = 1;
inline constexpr int kWxrReadNoMemory = 2;
inline constexpr int kWxrReadCorrupt = 3;

// Reads and checks the database files and fills the sine table. Returns 1 when loaded.
int WXR_LoadDatabase();
// Reads the files into the tables; one of the kWxrRead* outcomes, with a log line for any but Ok.
int WXR_ReadDatabaseFiles();
// Frees what WXR_LoadDatabase took and marks the database failed.
void WXR_FreeDatabase();
// The sine of an integer angle in degrees, from the table.
float WXR_Sine(int32_t degrees);
// The band of a latitude in micro-degrees (not limited to the index).
int32_t WXR_BandOf(int32_t latitude);
// The band of a latitude, held inside the band index.
int32_t WXR_ClampedBand(int32_t latitude);
// The cell of column `column` of band `band` (both within the index after the load's checks;
// the column wraps round the band).
WxrCell WXR_CellAt(int32_t band, int64_t column);
// The column of longitude `longitude` (micro-degrees) in band `band`.
int32_t WXR_ColumnOf(int32_t band, int32_t longitude);
// The height of sub-cell (sx, sy) of terrain record `record`, 125-ft units; 0 for water.
int32_t WXR_TerrainHeight(uint32_t record, int sx, int sy);

// ---------------------------------------------------------------------------------------------
// Station scan and weather requests
// ---------------------------------------------------------------------------------------------

inline constexpr int kWxrStationListCapacity = 2047;
inline constexpr uint32_t kWxrRequestOffset = 0xCC04;
inline constexpr uint32_t kWxrLayerBlockOffset = 0xCE7C;
inline constexpr uint32_t kWxrLayerBlockBytes = 388;
inline constexpr int kWxrLayerRecordBytes = 16;
inline constexpr int32_t kWxrRequestCycleUpdates = 540;

#pragma pack(push, 1)
// The 28-byte position request FSUIPC echoes at 0xCC04 once it has the weather there.
struct WxrWeatherRequest {
  uint32_t zero;
  char code[4];
  uint16_t spare1;
  uint16_t spare2;
  double latitude;   // degrees
  double longitude;
};
#pragma pack(pop)
static_assert(sizeof(WxrWeatherRequest) == 28);

// The search window of a scan, micro-degrees: lo..hi in latitude, w1..e1 in longitude and,
// across the 180-degree meridian, w2..e2 (w2 = 1799500000, e2 = -180000000: none).
struct WxrSearchWindow {
  int32_t lo, hi, w1, e1, w2, e2;
};
inline constexpr int32_t kWxrNoSecondWest = 1799500000;
inline constexpr int32_t kWxrNoSecondEast = -180000000;

extern int32_t WXR_ScanState;  // 0 window and latitude scan, 1 west and east, 2 south and north, 3 weather
extern int32_t WXR_ScanStart;
extern WxrSearchWindow WXR_Window;
extern std::array<int32_t, kWxrStationListCapacity> WXR_StationList;
extern int32_t WXR_StationCount;
extern WxrWeatherRequest WXR_WeatherRequest;
extern WxrWeatherRequest WXR_WeatherReply;
extern std::array<uint8_t, kWxrLayerBlockBytes> WXR_WeatherBlock;
extern int32_t WXR_RequestIndex;
extern int32_t WXR_RequestWait;
extern int32_t WXR_RequestReload;

// Refreshes the host's position tokens and gives the aircraft's latitude and longitude in
// micro-degrees (a value the host gives out of range keeps the last good one).
void WXR_ReadAircraftPosition(int32_t& latitude, int32_t& longitude);
// One step of the station scan (every update).
void WXR_ScanStations();
// Stores the layers of the weather block in station `station`'s slot.
void WXR_StoreWeather(int32_t station);

// ---------------------------------------------------------------------------------------------
// Controls, colours and picture
// ---------------------------------------------------------------------------------------------

inline constexpr int kWxrPictureWidth = 240;
inline constexpr int kWxrPictureHeight = 120;
inline constexpr int32_t kWxrModeTest = 4;
inline constexpr int32_t kWxrModeMap = 3;
inline constexpr int32_t kWxrBrightnessMax = 125;

extern int32_t WXR_Brightness;       // 0 (radar off) to 125
extern int32_t WXR_RangeCells;       // radius in bands minus 1
extern int32_t WXR_RangeSubdivision; // sub-cells per band
extern int32_t WXR_Mode;             // 0 to 4
extern float WXR_Tilt;               // degrees, -15 to 15
extern float WXR_BeamSinLow;
extern float WXR_BeamSinHigh;
extern int32_t WXR_Gain;             // -5 to 3
extern int32_t WXR_Gcs;              // ground-clutter suppression
extern int32_t WXR_TerrainMode;      // 1: terrain picture
extern int32_t WXR_TerrainNear;
extern int32_t WXR_TerrainMin;       // 125-ft units, of the last sweep
extern int32_t WXR_TerrainMax;
// The picture while the radar runs, else null.
extern gfx::Bitmap* WXR_PictureRef;
extern std::array<uint32_t, 8> WXR_ColourTableA;
extern std::array<uint32_t, 8> WXR_ColourTableB;
// 1 while " WXR NOT OFF" is raised.
extern int32_t WXR_NotOffActive;
// The mode names the navigation display shows.
extern const std::array<const char16_t*, 5> WXR_ModeNames;

// Sweep words.
inline constexpr int kWxrRaysPerSweep = 180;
struct WxrRayEnd {
  int32_t x, y;  // sub-cell units, x east, y north
};
extern int32_t WXR_SweepState;  // 0 start, 1 rays
extern int32_t WXR_RayIndex;
extern std::array<WxrRayEnd, kWxrRaysPerSweep> WXR_RayEnds;
extern int32_t WXR_SweepReverse;

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t WXR_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// The EFIS panel's weather-radar brightness (0 to 125) and ND range index (0 to 6).
void WXR_SetBrightness(int32_t brightness);
void WXR_SetRange(int32_t rangeIndex);

// The routine each control change calls (the navigation display hands over its redraw request,
// so that the radar does not reach up into the display).
void WXR_SetControlListener(void (*listener)());

// Mouse handlers of the radar panel (XML commands 326 to 332).
int32_t WXR_TiltDown(MousePoint* point, uint32_t mouseFlags);
int32_t WXR_TiltUp(MousePoint* point, uint32_t mouseFlags);
int32_t WXR_GainDown(MousePoint* point, uint32_t mouseFlags);
int32_t WXR_GainUp(MousePoint* point, uint32_t mouseFlags);
int32_t WXR_ModeDown(MousePoint* point, uint32_t mouseFlags);
int32_t WXR_ModeUp(MousePoint* point, uint32_t mouseFlags);
int32_t WXR_ToggleGcs(MousePoint* point, uint32_t mouseFlags);

// ---------------------------------------------------------------------------------------------
// Sweep
// ---------------------------------------------------------------------------------------------

// Where a ray cell (hx, hy sub-cell units from the aircraft, x east, y north) lies in the grid:
// its band, column (wrapped round the band) and sub-cell.
struct WxrCellPlace {
  int32_t band;
  int64_t column;
  int32_t sx, sy;
};
WxrCellPlace WXR_LocateCell(int32_t hx, int32_t hy, int32_t latitude, int32_t longitude, int32_t subdivision);

// One cell of a ray as the return sees it.
struct WxrRayCell {
  int32_t elevation;  // 125-ft units, 0 for water
  int32_t station;
  int32_t tx, ty;     // position in the station's cloud tiles
  int32_t colour;
};
// What a ray's returns share: altitude (m), ray length per cell, attenuation (in and out), the
// sweep's lowest terrain so far and the local clock's milliseconds.
struct WxrRayContext {
  int32_t altitudeMetres;
  float cellLength;
  int32_t attenuation;
  int32_t lowestTerrain;
  int32_t milliseconds;
};
// The colour index of cell i of a ray (cells before i already have theirs).
int32_t WXR_CellReturn(std::span<const WxrRayCell> cells, int i, WxrRayContext& ray);

// One step of the sweep: starts a sweep or draws one ray.
void WXR_SweepStep();
// The cells of the integer line from (0, 0) to (x, y), both ends included; returns their count
// (at most `cells.size()`).
int WXR_TraceLine(int32_t x, int32_t y, std::vector<WxrRayEnd>& cells);
