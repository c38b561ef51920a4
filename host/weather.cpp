/*
 * Answers weather requests written to a fixed offset. TakeWrite keeps the request, and
 * ProcessDone, after enough calls, builds the block of cloud layers for the place it names and
 * pokes it back. The two share the pending bytes, the waiting flag and the call count. Layers set
 * for a place win over those that hold everywhere.
 */
#include "host/weather.h"

#include <cmath>
#include <cstring>

namespace simhost {

namespace {

constexpr double kSamePlaceDeg = 0.001;
constexpr size_t kLatitudeByte = 12;
constexpr size_t kLongitudeByte = 20;
constexpr size_t kLayerRecordBytes = 16;

double ReadDouble(const uint8_t* bytes) {
  double value = 0.0;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

void WeatherResponder::SetLayersAt(double latDeg, double lonDeg, std::vector<CloudLayer> layers) {
  places_.push_back({latDeg, lonDeg, std::move(layers)});
}

const std::vector<CloudLayer>& WeatherResponder::LayersAt(double lat, double lon) const {
  for (const Place& place : places_) {
    if (std::fabs(place.lat - lat) < kSamePlaceDeg && std::fabs(place.lon - lon) < kSamePlaceDeg) return place.layers;
  }
  return everywhere_;
}

bool WeatherResponder::TakeWrite(uint32_t offset, const uint8_t* bytes, uint32_t size) {
  if (offset != kWeatherRequestOffset || size != kWeatherRequestBytes) return false;
  // Writing the same request again does not restart the wait; a different one replaces it and
  // counts from 0.
  if (!havePending_ || std::memcmp(pending_.data(), bytes, kWeatherRequestBytes) != 0) {
    std::memcpy(pending_.data(), bytes, kWeatherRequestBytes);
    havePending_ = true;
    waiting_ = true;
    processed_ = 0;
    ++requests_;
  }
  return true;
}

void WeatherResponder::ProcessDone() {
  if (!waiting_) return;
  // With a delay of 3 the third call answers; 0 and 1 both answer on the first.
  if (++processed_ < delay_) return;
  waiting_ = false;
  const double lat = ReadDouble(pending_.data() + kLatitudeByte);
  const double lon = ReadDouble(pending_.data() + kLongitudeByte);
  const std::vector<CloudLayer>& layers = LayersAt(lat, lon);
  std::array<uint8_t, kWeatherLayerBytes> block{};
  const size_t count = layers.size() < kWeatherLayerCapacity ? layers.size() : kWeatherLayerCapacity;
  const int32_t countWord = countWord_.value_or(static_cast<int32_t>(count));
  std::memcpy(block.data(), &countWord, sizeof countWord);
  for (size_t k = 0; k < count; ++k) {
    // Records follow the 4-byte count, so the third starts at byte 36. Bytes not set below stay 0.
    uint8_t* record = block.data() + 4 + k * kLayerRecordBytes;
    const CloudLayer& layer = layers[k];
    std::memcpy(record, &layer.upperMetres, 2);
    std::memcpy(record + 2, &layer.lowerMetres, 2);
    record[6] = layer.coverage;
    record[7] = layer.cloudType;
    record[8] = layer.turbulence;
    record[12] = layer.precipitationType;
    record[13] = layer.precipitationRate;
  }
  // The layers go out before the request is echoed, so whoever waits for the echo finds them in
  // place.
  poke_(kWeatherLayerOffset, block.data(), kWeatherLayerBytes);
  poke_(kWeatherRequestOffset, pending_.data(), kWeatherRequestBytes);
  ++echoes_;
}

}  // namespace simhost
