/*
 * The weather radar's station scan: which database stations lie around the aircraft, and the
 * host's weather at each of them, one station at a time.
 *
 * One step runs per update, in four states. State 0 sets the search window (about 5.7 degrees
 * north and south, 11.3 degrees of arc wide at its south edge, with a second longitude interval
 * across the 180-degree meridian) and lists the stations inside it, starting from where the
 * last scan began in the latitude-sorted station file. States 1 and 2 add the stations of the
 * cells along the window's edges that no scan has listed yet. State 3 asks FSUIPC for the
 * weather at each listed station: it writes the station's position to 0xCC04 and waits until the
 * host echoes that position there, then reads the cloud layers from 0xCE7C into the station's
 * slot. The requests are spaced so that a whole list takes about 540 updates.
 *
 * The window's bands are held inside the band index (near the poles the window stops there),
 * columns wrap round their band, an empty list starts the next scan without a request, and a
 * start past the last station begins again at the first.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/fs.h"
#include "display/wxr.h"
#include "platform/fsuipc/fsuipc.h"

namespace {

constexpr int32_t kTokenLatitude = 71;   // metres of arc north of the equator
constexpr int32_t kTokenLongitude = 72;  // 2^48 units a turn
constexpr double kLatitudeMicroDegPerMetre = 360000.0 / 40007.0;
constexpr double kLongitudeMicroDegPerUnit = 360000000.0 / 281474976710656.0;  // 2^48
constexpr double kLatitudeLimitMetres = 10001750.0;
constexpr double kLongitudeLimitUnits = 140737488355328.0;  // 2^47, half a turn
constexpr int32_t kWindowHalfHeight = 5666666;               // micro-degrees
constexpr double kWindowWidthAtSouthEdge = 11333333.0;       // micro-degrees of arc
constexpr double kMicroDegPerRadian = 57295780.0;
constexpr int32_t kHalfCircle = 180000000;
constexpr int32_t kFullCircle = 360000000;
constexpr int32_t kEastEdgeLimit = 179950000;
constexpr double kMatchDegrees = 0.001;
constexpr double kFeetPerMetre = 3.28;
constexpr double kLayerUnitFeet = 125.0;

HostVarRecord* gLatitudeRecord = nullptr;
HostVarRecord* gLongitudeRecord = nullptr;
double gLatitudeMetres = 0.0;
double gLongitudeUnits = 0.0;
bool gLatitudeRefused = false;
bool gLongitudeRefused = false;

bool PassesLongitude(int32_t x) {
  const WxrSearchWindow& w = WXR_Window;
  return (x > w.w1 || x > w.w2) && (x < w.e1 || x < w.e2);
}

void ListStation(int32_t station) {
  WXR_Stations[station].listed = 1;
  if (WXR_StationCount < kWxrStationListCapacity) WXR_StationList[WXR_StationCount++] = station;
}

void ListIfPasses(int32_t station) {
  if (PassesLongitude(WXR_Stations[station].longitude)) ListStation(station);
}

void ListCellStation(int32_t band, int64_t column) {
  const int32_t station = WXR_CellAt(band, column).station;
  if (WXR_Stations[station].listed == 0) ListStation(station);
}

int32_t ColumnIn(int32_t band, int32_t longitude) {
  return static_cast<int32_t>((static_cast<int64_t>(longitude) + kHalfCircle) / WXR_Bands[band].columnWidth);
}

void SetRequest(int32_t station) {
  WXR_WeatherRequest = {};
  std::memcpy(WXR_WeatherRequest.code, "    ", 4);
  WXR_WeatherRequest.latitude = WXR_Stations[station].latitude / 1000000.0;
  WXR_WeatherRequest.longitude = WXR_Stations[station].longitude / 1000000.0;
}

void SendRequest() {
  FSUIPC_Write(kWxrRequestOffset, sizeof WXR_WeatherRequest, &WXR_WeatherRequest, &FSUIPC_Result);
  FSUIPC_Process(&FSUIPC_Result);
}

// State 0: the window and the stations inside it.
void ScanWindow() {
  int32_t latitude = 0;
  int32_t longitude = 0;
  WXR_ReadAircraftPosition(latitude, longitude);

  WxrSearchWindow& w = WXR_Window;
  w.lo = latitude - kWindowHalfHeight;
  w.hi = latitude + kWindowHalfHeight;
  const double c = std::cos(w.lo / kMicroDegPerRadian);
  // Past the pole the cosine gives no width: the window then takes the whole circle.
  const double half = c > kWindowWidthAtSouthEdge / (2.0 * kFullCircle) ? std::min(kWindowWidthAtSouthEdge / (2.0 * c), double{kFullCircle})
                                                                          : double{kFullCircle};
  w.w1 = static_cast<int32_t>(longitude - half);
  w.e1 = static_cast<int32_t>(longitude + half);
  w.w2 = kWxrNoSecondWest;
  w.e2 = kWxrNoSecondEast;
  if (w.w1 < -kHalfCircle) {
    w.w2 = w.w1 + kFullCircle;
    w.w1 = -kHalfCircle;
  }
  if (w.e1 > kEastEdgeLimit) {
    w.e2 = w.e1 - kFullCircle;
    w.e1 = kEastEdgeLimit;
  }

  WXR_StationCount = 0;
  const auto count = static_cast<int32_t>(WXR_Stations.size());
  if (WXR_ScanStart < 0 || WXR_ScanStart >= count) WXR_ScanStart = 0;
  const int32_t s = WXR_ScanStart;
  const int32_t startLatitude = WXR_Stations[s].latitude;
  if (w.lo >= startLatitude) {
    for (int32_t j = s; j < count; ++j) {
      const int32_t lat = WXR_Stations[j].latitude;
      if (lat < w.lo) {
        WXR_ScanStart = j + 1;
        continue;
      }
      ListIfPasses(j);
      if (lat > w.hi) break;
    }
  } else if (w.hi < startLatitude) {
    int32_t j = s;
    for (; j >= 0; --j) {
      const int32_t lat = WXR_Stations[j].latitude;
      if (lat <= w.hi) ListIfPasses(j);
      if (lat < w.lo) break;
    }
    WXR_ScanStart = std::max(j + 1, 0);
  } else {
    for (int32_t j = s; j < count; ++j) {
      ListIfPasses(j);
      if (WXR_Stations[j].latitude > w.hi) break;
    }
    int32_t j = s - 1;
    for (; j >= 0; --j) {
      ListIfPasses(j);
      if (WXR_Stations[j].latitude < w.lo) break;
    }
    WXR_ScanStart = std::max(j + 1, 0);
  }
  WXR_ScanState = 1;
}

// State 1: the cells along the west and east edges.
void ScanWestEast() {
  const int32_t south = WXR_ClampedBand(WXR_Window.lo);
  const int32_t north = WXR_ClampedBand(WXR_Window.hi);
  for (int32_t k = south; k < north; ++k) ListCellStation(k, ColumnIn(k, WXR_Window.w1));
  for (int32_t k = south; k < north; ++k) ListCellStation(k, ColumnIn(k, WXR_Window.e1));
  WXR_ScanState = 2;
}

// State 2: the cells along the south and north edges, then the first request.
void ScanSouthNorth() {
  const WxrSearchWindow& w = WXR_Window;
  const int32_t south = WXR_ClampedBand(w.lo);
  const int32_t north = WXR_ClampedBand(w.hi);
  const int32_t columns = WXR_Bands[south].columnCount;
  auto listColumns = [&](int32_t from, int32_t to) {
    for (int32_t c = std::max(from, 0); c < to; ++c) {
      ListCellStation(south, c);
      ListCellStation(north, c);
    }
  };
  if (w.w2 != kWxrNoSecondWest) listColumns(ColumnIn(south, w.w2), columns);
  if (w.e2 >= -kHalfCircle + 1) listColumns(0, std::min(ColumnIn(south, w.e2), columns));
  listColumns(ColumnIn(south, w.w1), std::min(ColumnIn(south, w.e1), columns));

  if (WXR_StationCount == 0) {
    WXR_ScanState = 0;
    return;
  }
  WXR_RequestIndex = 0;
  SetRequest(WXR_StationList[0]);
  WXR_RequestReload = std::max(kWxrRequestCycleUpdates / WXR_StationCount, 1);
  WXR_RequestWait = WXR_RequestReload;
  SendRequest();
  WXR_ScanState = 3;
}

// State 3: waits for the host's echo of the request, then takes that station's layers.
void ServeStation() {
  if (WXR_RequestWait > 0) {
    --WXR_RequestWait;
    return;
  }
  FSUIPC_Read(kWxrRequestOffset, sizeof WXR_WeatherReply, &WXR_WeatherReply, &FSUIPC_Result);
  if (std::fabs(WXR_WeatherReply.latitude - WXR_WeatherRequest.latitude) < kMatchDegrees &&
      std::fabs(WXR_WeatherReply.longitude - WXR_WeatherRequest.longitude) < kMatchDegrees) {
    WXR_RequestWait = WXR_RequestReload;
    FS_ReadOffset(kWxrLayerBlockOffset, kWxrLayerBlockBytes, WXR_WeatherBlock.data(), &FSUIPC_Result);
    FSUIPC_Process(&FSUIPC_Result);
    WXR_StoreWeather(WXR_StationList[WXR_RequestIndex]);
    ++WXR_RequestIndex;
    if (WXR_RequestIndex >= WXR_StationCount) {
      WXR_ScanState = 0;
      return;
    }
    SetRequest(WXR_StationList[WXR_RequestIndex]);
  }
  SendRequest();
}

}  // namespace

void WXR_ReadAircraftPosition(int32_t& latitude, int32_t& longitude) {
  FS_RefreshCheckedVar(gLatitudeRecord, kTokenLatitude, -kLatitudeLimitMetres, kLatitudeLimitMetres, gLatitudeMetres,
                       gLatitudeRefused, "WXR");
  FS_RefreshCheckedVar(gLongitudeRecord, kTokenLongitude, -kLongitudeLimitUnits, kLongitudeLimitUnits,
                       gLongitudeUnits, gLongitudeRefused, "WXR");
  latitude = static_cast<int32_t>(gLatitudeMetres * kLatitudeMicroDegPerMetre);
  longitude = static_cast<int32_t>(gLongitudeUnits * kLongitudeMicroDegPerUnit);
}

void WXR_ScanStations() {
  if (WXR_DatabaseFailed != 0 || WXR_Stations.empty()) return;
  switch (WXR_ScanState) {
    case 0: ScanWindow(); break;
    case 1: ScanWestEast(); break;
    case 2: ScanSouthNorth(); break;
    default: ServeStation(); break;
  }
}

// The block's layers become the station's: heights in 125-ft units, the tile of the coverage,
// and the thresholds and divisors of the cloud type.
void WXR_StoreWeather(int32_t station) {
  if (station < 0 || station >= static_cast<int32_t>(WXR_Stations.size())) return;
  WxrStationSlot& slot = WXR_Stations[station];
  int32_t count = 0;
  std::memcpy(&count, WXR_WeatherBlock.data(), sizeof count);
  slot.layerCount = std::clamp(count, 0, kWxrMaxLayers);
  for (int32_t k = 0; k < slot.layerCount; ++k) {
    const uint8_t* record = WXR_WeatherBlock.data() + 4 + k * kWxrLayerRecordBytes;
    uint16_t upper = 0;
    uint16_t lower = 0;
    std::memcpy(&upper, record, 2);
    std::memcpy(&lower, record + 2, 2);
    const int32_t coverage = record[6];
    const int32_t type = record[7];
    const int32_t p = record[12];
    const int32_t q = record[13];
    const int32_t d = upper - lower;
    auto units = [](int32_t metres) { return static_cast<uint8_t>(static_cast<int32_t>(metres * kFeetPerMetre / kLayerUnitFeet)); };
    WxrLayer& layer = slot.layers[k];
    layer.tile = static_cast<uint8_t>(std::min(coverage, kWxrTileCount - 1));
    layer.base = units(lower);
    layer.top = units(upper);
    layer.third = units(lower + d / 3);
    layer.twoThirds = units(lower + 2 * d / 3);
    layer.turbulence = record[8];
    if (type == 1 && p > 0 && q > 0) {
      layer.thresholds.fill(254 - (8 * q) / p);
      layer.divisors.fill(1.0f);
    } else if (type == 8 && p > 0 && q > 0) {
      layer.thresholds.fill(254 - (16 * q) / p);
      layer.divisors.fill(static_cast<float>(q / p));
    } else if (type == 9) {
      layer.thresholds = {254 - d / 20, 254 - d / 60, 254 - d / 120};
      layer.divisors = {static_cast<float>(q / 2 + 4), static_cast<float>(q / 2 + 4), 2.0f};
    } else if (type == 10) {
      layer.thresholds = {254 - d / 90, 254 - d / 105, 254 - d / 120};
      layer.divisors = {static_cast<float>(q / 2 + 5), static_cast<float>(q / 2 + 5), 2.0f};
    } else {
      layer.thresholds.fill(255);
    }
  }
}
