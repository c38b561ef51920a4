// The stand-in host's radio world: what the aircraft's radio receivers hear.
//
// The world is made of the navaids and runways of the host folder's navigation files
// ("Meridane\NavData\navaids.txt" and "airports.txt", the files the module's database reads);
// they are read again whenever either file changes. The module tunes the receivers with key
// events, and on every frame the world answers the receivers' token variables from where the
// aircraft is (tokens 71, 72, 73 and the heading 81):
//
//   NAV1  (key 65708, BCD frequency)  a localizer of a runway whose ILS has that frequency,
//         heard within 25 NM and 35 degrees of its front course. The two ends of a runway
//         share one frequency and a pair transmits from one end at a time: the nearest
//         localizer that covers the aircraft is chosen when the frequency is tuned (or, tuned
//         out of coverage, when one first covers it) and stays the one heard for as long as
//         the frequency stays tuned, so that crossing the other end's antenna on short final
//         never switches ends.
//         46 station code (0x80 localizer, 0x02 course, 0x01 DME), 40 localizer needle
//         (127 = 2.5 degrees, negative right of the course), 41 glide-slope needle (127 = 0.7
//         degree, negative below the path) with 44 = 1 within 10 NM and 8 degrees, 47 ident,
//         48 magnetic variation (0: this world has none), 31 slant DME (NM) and 32 the DME's
//         closing speed (kt) when a DME navaid of the same frequency stands within 3 NM of the
//         runway, 550 the localizer antenna's bearing relative to the heading; FSUIPC 0x0874
//         and 0x0878 the antenna's position (metres north, 2^32 a turn of longitude).
//   NAV2  (key 65709)  the nearest VOR, VOR/DME or DME navaid of that frequency within its
//         range: 58 = 1, 55 station code (0x02 VOR, 0x01 DME, 0x08 without course), 56 ident,
//         57 magnetic variation 0; 58 = 0 when none is heard.
//   marker  token 354: 1 outer, 2 middle, 3 inner, over the markers of every ILS runway
//         (4.5 NM, 3500 ft and 1000 ft before the threshold), each heard inside a cone of
//         40 degrees from the vertical.
//   ADF1  (key 66479, the BCD kHz word shifted left by 12 bits)  the nearest NDB of that
//         frequency within its range: 20 signal strength (0 none, larger nearer), 39 the
//         station's bearing relative to the heading.
//
// With no navigation files in the host folder the world is empty and every receiver hears
// nothing: a bench on a temporary host folder hears stations only once its test has written
// them (the sample data's ILS 109.50 is Heathrow's 27L and 09R, heard from their approaches).
//
// A runway's localizer antenna stands 1000 ft past its far end, its glide-slope antenna 1000 ft
// past the threshold at the threshold's elevation. An ILS without a DME navaid beside it is
// identified "I" and the airport ident's last three letters.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace simhost {

// What the world reads and writes of the host: its token variables (numbers and texts) and its
// FSUIPC offsets.
struct RadioHost {
  std::function<double(int32_t token)> token;
  std::function<void(int32_t token, double value)> setToken;
  std::function<void(int32_t token, std::string_view text)> setTokenText;
  std::function<void(uint32_t offset, int32_t value)> setOffset;
};

class RadioWorld {
 public:
  // Key events that tune a receiver; every other event is passed over.
  static constexpr int32_t kKeyNav1Frequency = 65708;
  static constexpr int32_t kKeyNav2Frequency = 65709;
  static constexpr int32_t kKeyAdf1Frequency = 66479;

  // A tuning key event the module (or the pilot) sent.
  void OnKeyEvent(int32_t id, uint32_t value);
  // Reads the navigation files again when they changed, then answers the receiver tokens and
  // offsets of `host` from the aircraft's position.
  void Answer(const RadioHost& host);

  // One navaid or runway of the world, for the tests of the world itself.
  struct Navaid {
    std::string ident;
    int32_t frequency = 0;  // MHz x 100, NDBs kHz x 10
    bool vor = false;
    bool dme = false;
    double latDeg = 0.0, lonDeg = 0.0;
    double elevationFt = 0.0;
    double rangeNm = 0.0;
  };
  struct Runway {
    std::string ident;  // the ILS ident
    int32_t frequency = 0;  // MHz x 100
    double courseDeg = 0.0;
    double lengthFt = 0.0;
    double latDeg = 0.0, lonDeg = 0.0;  // threshold
    double elevationFt = 0.0;
    double glidePathDeg = 3.0;
    int dme = -1;  // index into navaids of the DME beside it, or -1
  };
  const std::vector<Navaid>& Navaids() const { return navaids_; }
  const std::vector<Runway>& Runways() const { return runways_; }

 private:
  struct FileStamp {
    bool present = false;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    bool operator==(const FileStamp&) const = default;
  };
  static FileStamp StampOf(const std::filesystem::path& path);
  void ReloadWhenChanged();

  int32_t nav1Frequency_ = 0;
  // The runway end whose localizer the tuned NAV1 frequency transmits from, -1 before one is
  // chosen.
  int nav1Runway_ = -1;
  int32_t nav2Frequency_ = 0;
  int32_t adf1Frequency_ = 0;
  bool loaded_ = false;
  // The host folder the two files' paths were made for, and the paths.
  std::filesystem::path::string_type filesRoot_;
  std::filesystem::path navaidFile_;
  std::filesystem::path airportFile_;
  FileStamp navaidStamp_;
  FileStamp airportStamp_;
  std::vector<Navaid> navaids_;
  std::vector<Runway> runways_;
};

}  // namespace simhost
