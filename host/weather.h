// The host's weather as FSUIPC serves it: a position request at 0xCC04 and cloud layers at 0xCE7C.
//
// A client writes the 28-byte request (its position as two doubles at bytes 12 and 20) to 0xCC04.
// The host takes a while to place the weather there: after a chosen number of process calls it
// writes the request back into the area (the echo the client waits for) and the 388-byte layer
// block of that position into 0xCE7C: the layer count at byte 0, then 16-byte layer records.
// Until the echo the area keeps what it held. A new position restarts the wait.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace simhost {

inline constexpr uint32_t kWeatherRequestOffset = 0xCC04;
inline constexpr uint32_t kWeatherRequestBytes = 28;
inline constexpr uint32_t kWeatherLayerOffset = 0xCE7C;
inline constexpr uint32_t kWeatherLayerBytes = 388;
inline constexpr int kWeatherLayerCapacity = 24;

// One cloud layer as the host keeps it.
struct CloudLayer {
  uint16_t upperMetres = 0;
  uint16_t lowerMetres = 0;
  uint8_t coverage = 0;
  uint8_t cloudType = 0;   // 1 to 10
  uint8_t turbulence = 0;
  uint8_t precipitationType = 0;
  uint8_t precipitationRate = 0;
};

class WeatherResponder {
 public:
  // Where the responder writes the offset space.
  using Poke = std::function<void(uint32_t offset, const void* bytes, uint32_t size)>;
  explicit WeatherResponder(Poke poke) : poke_(std::move(poke)) {}

  // Process calls between a request and its echo (at least 1).
  void SetEchoDelay(int processCalls) { delay_ = processCalls < 1 ? 1 : processCalls; }
  // The layers served at every position, and at one position (within 0.001 degree).
  void SetLayers(std::vector<CloudLayer> layers) { everywhere_ = std::move(layers); }
  void AddLayer(const CloudLayer& layer) { everywhere_.push_back(layer); }
  void SetLayersAt(double latDeg, double lonDeg, std::vector<CloudLayer> layers);
  // The layer count word written instead of the number of layers (a host fault a test stages).
  void SetLayerCountWord(std::optional<int32_t> count) { countWord_ = count; }

  // The server side: a write to the request area (true when taken, so the host leaves its
  // bytes), and the end of a process call.
  bool TakeWrite(uint32_t offset, const uint8_t* bytes, uint32_t size);
  void ProcessDone();

  // Requests for a new position, and echoes given, since the start.
  int64_t Requests() const { return requests_; }
  int64_t Echoes() const { return echoes_; }

 private:
  struct Place {
    double lat, lon;
    std::vector<CloudLayer> layers;
  };
  const std::vector<CloudLayer>& LayersAt(double lat, double lon) const;

  Poke poke_;
  int delay_ = 2;
  std::vector<CloudLayer> everywhere_;
  std::vector<Place> places_;
  std::optional<int32_t> countWord_;
  std::array<uint8_t, kWeatherRequestBytes> pending_{};
  bool waiting_ = false;
  bool havePending_ = false;
  int processed_ = 0;
  int64_t requests_ = 0;
  int64_t echoes_ = 0;
};

}  // namespace simhost
