// The stand-in host's radio world (see radio_world.h).
#include "host/radio_world.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>

#include "platform/os/paths.h"

namespace simhost {

namespace {

// Receiver tokens and offsets.
constexpr int32_t kTokenLatitude = 71;   // m of arc
constexpr int32_t kTokenLongitude = 72;  // 2^48 a turn
constexpr int32_t kTokenAltitude = 73;   // m
constexpr int32_t kTokenHeading = 81;    // degrees
constexpr int32_t kTokenGroundSpeed = 832;  // m/s
constexpr int32_t kTokenTrack = 834;        // radians
constexpr int32_t kTokenNav1Needle = 40;
constexpr int32_t kTokenNav1GsNeedle = 41;
constexpr int32_t kTokenNav1GsPresent = 44;
constexpr int32_t kTokenNav1Code = 46;
constexpr int32_t kTokenNav1Ident = 47;
constexpr int32_t kTokenNav1MagVar = 48;
constexpr int32_t kTokenNav1Dme = 31;
constexpr int32_t kTokenNav1DmeSpeed = 32;
constexpr int32_t kTokenNav1RelBearing = 550;
constexpr int32_t kTokenNav2Code = 55;
constexpr int32_t kTokenNav2Ident = 56;
constexpr int32_t kTokenNav2MagVar = 57;
constexpr int32_t kTokenNav2Received = 58;
constexpr int32_t kTokenMarker = 354;
constexpr int32_t kTokenAdf1Strength = 20;
constexpr int32_t kTokenAdf1RelBearing = 39;
constexpr uint32_t kOffsetNav1Lat = 0x0874;  // int32, metres north
constexpr uint32_t kOffsetNav1Lon = 0x0878;  // int32, 2^32 a turn

// Station code bits.
constexpr int32_t kCodeLocalizer = 0x80;
constexpr int32_t kCodeCourse = 0x02;
constexpr int32_t kCodeDme = 0x01;
constexpr int32_t kCodeNoCourse = 0x08;

// Units.
constexpr double kMetresOfArcPerMicroDeg = 40007.0 / 360000.0;
constexpr double kLongitudeUnitsPerTurn = 281474976710656.0;  // 2^48
constexpr double kFeetPerMetre = 3.28095;
constexpr double kFeetPerNm = 1852.0 * kFeetPerMetre;
constexpr double kKnotsPerMetreSecond = 3600.0 / 1852.0;
// One minute of arc on this sphere is one nautical mile, so half a turn, pi radians, is 180 * 60 =
// 10800 NM.
constexpr double kNmPerRadian = 10800.0 / std::numbers::pi;
constexpr double kRadPerDeg = std::numbers::pi / 180.0;
constexpr double kFsuipcLatUnitsPerDeg = 10001750.0 / 90.0;
constexpr double kFsuipcLonUnitsPerTurn = 4294967296.0;  // 2^32

// Coverage and needles.
constexpr double kLocalizerRangeNm = 25.0;
constexpr double kLocalizerSectorDeg = 35.0;
constexpr double kLocalizerFullScaleDeg = 2.5;
constexpr double kGlideSlopeRangeNm = 10.0;
constexpr double kGlideSlopeSectorDeg = 8.0;
constexpr double kGlideSlopeFullScaleDeg = 0.7;
constexpr double kNeedleFullScale = 127.0;
constexpr double kAntennaBeyondFt = 1000.0;  // localizer past the far end, glide slope past the threshold
constexpr double kIlsDmeNearNm = 3.0;
// Markers: distance before the threshold and the value of token 354.
struct MarkerShape {
  double beforeThresholdFt;
  int value;
};
// Ordered from the outermost inwards: the marker loop in Answer lets a later match replace an
// earlier one, so the order of this table decides which marker wins where cones overlap.
constexpr MarkerShape kMarkers[] = {{4.5 * kFeetPerNm, 1}, {3500.0, 2}, {1000.0, 3}};
// Turns a height into the radius of the cone at that height: 1000 ft above the runway gives about
// 839 ft.
constexpr double kMarkerConeTan = 0.8391;  // tan 40 degrees
// ADF signal strength at the station; it falls to 1 at the edge of the range.
constexpr double kAdfStrengthNear = 10000.0;

// ---------------------------------------------------------------------------------------------
// Geometry on a sphere, degrees and nautical miles
// ---------------------------------------------------------------------------------------------

struct Place {
  double lat = 0.0;
  double lon = 0.0;
};

double DistanceNm(Place a, Place b) {
  const double p1 = a.lat * kRadPerDeg, p2 = b.lat * kRadPerDeg;
  const double dp = p2 - p1, dl = (b.lon - a.lon) * kRadPerDeg;
  // The haversine form keeps its precision for the short distances used here. Rounding can push
  // the root just above 1 for opposite points, where asin would give NaN, hence the min below.
  const double h = std::sin(dp / 2) * std::sin(dp / 2) + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
  return 2.0 * std::asin(std::min(1.0, std::sqrt(h))) * kNmPerRadian;
}

// Initial bearing from a to b, degrees [0, 360).
double BearingDeg(Place a, Place b) {
  const double p1 = a.lat * kRadPerDeg, p2 = b.lat * kRadPerDeg;
  const double dl = (b.lon - a.lon) * kRadPerDeg;
  const double y = std::sin(dl) * std::cos(p2);
  const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
  const double deg = std::atan2(y, x) / kRadPerDeg;
  // atan2 answers within -180 to 180 degrees; the negative half, west of north, moves up by a
  // turn, so -90 becomes 270.
  return deg < 0.0 ? deg + 360.0 : deg;
}

// The place `nm` from `from` on bearing `deg`.
Place Along(Place from, double deg, double nm) {
  const double d = nm / kNmPerRadian, t = deg * kRadPerDeg, p1 = from.lat * kRadPerDeg;
  const double p2 = std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(t));
  const double l = std::atan2(std::sin(t) * std::sin(d) * std::cos(p1), std::cos(d) - std::sin(p1) * std::sin(p2));
  // The longitude is not folded back at the date line and may pass 180. The functions here only
  // take sines and cosines of it; the FSUIPC offset in Answer wraps it on its own.
  return {p2 / kRadPerDeg, from.lon + l / kRadPerDeg};
}

// a - b folded into (-180, 180].
double Signed(double a, double b) {
  // fmod keeps the sign of its first operand and stays within one turn, so a single correction is
  // enough: 350 - 10 = 340 becomes -20, and 10 - 350 = -340 becomes 20.
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

// The aircraft's angle off a beam sent from `antenna` against `courseDeg` (the course flown
// towards the antenna) as the antenna sees it, negative right of the course.
double BeamAngle(Place antenna, Place aircraft, double courseDeg) {
  // An aircraft on the centreline is seen from the antenna on the reciprocal of the course. With
  // course 270 and the aircraft seen on 088, 88 - 450 folds to -2: north of a westbound course, so
  // 2 degrees to the right.
  return Signed(BearingDeg(antenna, aircraft), courseDeg + 180.0);
}

double Wrap360(double deg) {
  double d = std::fmod(deg, 360.0);
  return d < 0.0 ? d + 360.0 : d;
}

// ---------------------------------------------------------------------------------------------
// The navigation files
// ---------------------------------------------------------------------------------------------

std::vector<std::string_view> Fields(std::string_view line) {
  // The views point into the caller's line and last only as long as the bytes behind it; whatever
  // is kept must be copied into a string. An empty line still gives one empty field, so f[0] can
  // be read without a size check.
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

bool Number(std::string_view text, double& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
  // The whole trimmed field has to be a number: "80x" and an empty field both fail. from_chars
  // also accepts "inf" and "nan", which the isfinite test turns away before they reach the
  // geometry. It ignores the locale, so the decimal point is always a dot.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

template <typename Each>
void ForEachLine(const std::string& bytes, Each each) {
  size_t start = 0;
  // A last line without a newline is still handed on, while a newline at the very end adds no
  // extra empty line.
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    each(Fields(line));
    start = end + 1;
  }
}

// "LON,LONDON,113.60,1,1,195,51.487222,-0.466667,80,GB"; NDBs in kHz with both flags 0.
bool ParseNavaid(const std::vector<std::string_view>& f, RadioWorld::Navaid& n) {
  double freq, vor, dme, range, lat, lon, elevation;
  // Columns after the ninth are ignored. A heading or damaged line fails one of these tests and is
  // skipped by the caller without stopping the load.
  if (f.size() < 9 || f[0].empty() || !Number(f[2], freq) || !Number(f[3], vor) || !Number(f[4], dme) ||
      !Number(f[5], range) || !Number(f[6], lat) || !Number(f[7], lon) || !Number(f[8], elevation)) {
    return false;
  }
  n.ident = std::string(f[0].substr(0, 5));
  n.vor = vor != 0.0;
  n.dme = dme != 0.0;
  // Stored as whole numbers on the same scales as NavFrequency and AdfFrequency, so that tuning is
  // an exact comparison: 113.60 MHz becomes 11360, 350.5 kHz becomes 3505. Rounding is needed
  // because 113.60 * 100 may land a hair below the whole number.
  n.frequency = static_cast<int32_t>(std::lround(freq * (n.vor || n.dme ? 100.0 : 10.0)));
  n.rangeNm = range;
  n.latDeg = lat;
  n.lonDeg = lon;
  n.elevationFt = elevation;
  return true;
}

// "R,27L,270,12008,0,1,109.50,0,51.464944,-0.434056,78,3.00,0,0,0" after "A,EGLL,...".
bool ParseRunway(const std::vector<std::string_view>& f, const std::string& airport, RadioWorld::Runway& r) {
  double course, length, freq, lat, lon, elevation, glide;
  // A runway end without an ILS frequency is refused here, so everything in runways_ has a
  // localizer and markers.
  if (f.size() < 12 || !Number(f[2], course) || !Number(f[3], length) || !Number(f[6], freq) || !Number(f[8], lat) ||
      !Number(f[9], lon) || !Number(f[10], elevation) || !Number(f[11], glide) || freq <= 0.0) {
    return false;
  }
  r.ident.assign(1, 'I');
  // "EGLL" starts at position 1 and gives "IGLL"; an airport ident of three letters or fewer is
  // taken whole.
  r.ident.append(airport, airport.size() > 3 ? airport.size() - 3 : 0, 3);
  r.frequency = static_cast<int32_t>(std::lround(freq * 100.0));
  r.courseDeg = course;
  r.lengthFt = length;
  r.latDeg = lat;
  r.lonDeg = lon;
  r.elevationFt = elevation;
  r.glidePathDeg = glide > 0.0 ? glide : 3.0;
  return true;
}

}  // namespace

// Any error gives the default stamp, not a half-filled one, so a file that stays absent compares
// equal from frame to frame and causes no reload.
RadioWorld::FileStamp RadioWorld::StampOf(const std::filesystem::path& path) {
  FileStamp stamp;
  std::error_code error;
  stamp.size = std::filesystem::file_size(path, error);
  if (error) return {};
  stamp.time = std::filesystem::last_write_time(path, error);
  if (error) return {};
  stamp.present = true;
  return stamp;
}

void RadioWorld::ReloadWhenChanged() {
  // The files' paths are made again only when the host folder changes.
  if (navaidFile_.empty() || filesRoot_ != os::HostRoot().native()) {
    filesRoot_ = os::HostRoot().native();
    navaidFile_ = os::HostPath("Meridane\\NavData\\navaids.txt");
    airportFile_ = os::HostPath("Meridane\\NavData\\airports.txt");
  }
  const std::filesystem::path& navaidFile = navaidFile_;
  const std::filesystem::path& airportFile = airportFile_;
  FileStamp navaids = StampOf(navaidFile);
  FileStamp airports = StampOf(airportFile);
  // Answer comes through here on every frame; comparing presence, size and time spares reading and
  // parsing both files each time.
  if (loaded_ && navaids == navaidStamp_ && airports == airportStamp_) return;
  loaded_ = true;
  navaidStamp_ = navaids;
  airportStamp_ = airports;
  // Both lists are rebuilt even if one file changed, because Runway::dme is an index into navaids_
  // and would point at the wrong entry after a partial reload.
  navaids_.clear();
  runways_.clear();
  // The chosen end is an index into the old runway list, so it is dropped and Answer chooses
  // again.
  nav1Runway_ = -1;
  constexpr size_t kFileBytesMax = 256u << 20;
  std::string bytes;
  if (navaids.present && os::ReadWholeFile(navaidFile, bytes, kFileBytesMax) == os::ReadStatus::Ok) {
    ForEachLine(bytes, [&](const std::vector<std::string_view>& f) {
      Navaid n;
      if (ParseNavaid(f, n)) navaids_.push_back(std::move(n));
    });
  }
  if (airports.present && os::ReadWholeFile(airportFile, bytes, kFileBytesMax) == os::ReadStatus::Ok) {
    std::string airport;
    ForEachLine(bytes, [&](const std::vector<std::string_view>& f) {
      // Runway lines carry no airport of their own; they belong to the last "A" line above them.
      // Runways before the first one are left out.
      if (f.size() >= 2 && f[0] == "A") airport = std::string(f[1]);
      Runway r;
      if (f[0] == "R" && !airport.empty() && ParseRunway(f, airport, r)) runways_.push_back(std::move(r));
    });
  }
  // An ILS takes the ident and the DME of a DME navaid of its frequency beside the runway.
  for (Runway& r : runways_) {
    // The first match in file order is taken, not the nearest. A VOR/DME qualifies as well as a
    // plain DME, since only the dme flag is tested.
    for (size_t i = 0; i < navaids_.size(); ++i) {
      const Navaid& n = navaids_[i];
      if (!n.dme || n.frequency != r.frequency) continue;
      if (DistanceNm({r.latDeg, r.lonDeg}, {n.latDeg, n.lonDeg}) > kIlsDmeNearNm) continue;
      r.ident = n.ident;
      r.dme = static_cast<int>(i);
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Tuning and answering
// ---------------------------------------------------------------------------------------------

namespace {

// 16-bit BCD without the leading 1 (0x1095 is 110.95 MHz) to MHz x 100.
int32_t NavFrequency(uint32_t bcd) {
  int32_t value = 10000;
  for (int shift = 12, scale = 1000; shift >= 0; shift -= 4, scale /= 10) {
    // 0x1095 adds 1000, 0, 90 and 5 to 10000 and gives 11095. Bits above the low sixteen are never
    // looked at.
    value += static_cast<int32_t>((bcd >> shift) & 0xF) * scale;
  }
  return value;
}

// The ADF word (kHz in BCD digits, tenths in the low nibble) to kHz x 10.
int32_t AdfFrequency(uint32_t word) {
  int32_t value = 0;
  // Five digits, highest first: 0x03505 gives 3505, which is 350.5 kHz.
  for (int shift = 16; shift >= 0; shift -= 4) value = value * 10 + static_cast<int32_t>((word >> shift) & 0xF);
  return value;
}

}  // namespace

// Only the receiver's frequency is stored here; the tokens follow at the next Answer.
void RadioWorld::OnKeyEvent(int32_t id, uint32_t value) {
  switch (id) {
    case kKeyNav1Frequency: {
      const int32_t frequency = NavFrequency(value);
      if (frequency != nav1Frequency_) nav1Runway_ = -1;  // the same frequency sent again stays tuned
      nav1Frequency_ = frequency;
      break;
    }
    case kKeyNav2Frequency: nav2Frequency_ = NavFrequency(value); break;
    // The shift undoes the 12 bits the word was moved up by and leaves 20 bits, exactly the five
    // digits AdfFrequency reads.
    case kKeyAdf1Frequency: adf1Frequency_ = AdfFrequency(value >> 12); break;
    default: break;
  }
}

void RadioWorld::Answer(const RadioHost& host) {
  // Must come before the searches below: they hold pointers into navaids_ and runways_, which a
  // reload would leave dangling.
  ReloadWhenChanged();
  // Metres of arc to degrees: 5000875 m is latitude 45. Longitude is a share of a turn: 2^45 units
  // are 45 degrees.
  const Place own{host.token(kTokenLatitude) / kMetresOfArcPerMicroDeg / 1e6,
                  host.token(kTokenLongitude) / kLongitudeUnitsPerTurn * 360.0};
  const double altitudeFt = host.token(kTokenAltitude) * kFeetPerMetre;
  const double heading = host.token(kTokenHeading);
  // With an unusable position nothing is answered and the tokens keep their last values.
  if (!std::isfinite(own.lat) || !std::isfinite(own.lon) || !std::isfinite(altitudeFt) || !std::isfinite(heading)) return;

  // NAV1: the localizer of the tuned frequency's chosen end, while it covers the aircraft; with
  // no end chosen yet, the nearest one of the frequency that covers it becomes the chosen end.
  const Runway* ils = nullptr;
  double ilsDistance = 0.0;
  Place antenna;
  for (size_t i = 0; i < runways_.size(); ++i) {
    const Runway& r = runways_[i];
    if (r.frequency != nav1Frequency_) continue;
    // Once an end is chosen the others are not even considered, so leaving its coverage gives
    // silence, not a switch to the opposite end.
    if (nav1Runway_ >= 0 && static_cast<size_t>(nav1Runway_) != i) continue;
    // The runway's position is its threshold, so the antenna lies the full length and 1000 ft
    // further along the course: 12008 ft of runway puts it about 2.14 NM from the threshold.
    const Place at = Along({r.latDeg, r.lonDeg}, r.courseDeg, (r.lengthFt + kAntennaBeyondFt) / kFeetPerNm);
    const double d = DistanceNm(own, at);
    if (d > kLocalizerRangeNm || std::fabs(BeamAngle(at, own, r.courseDeg)) > kLocalizerSectorDeg) continue;
    if (ils != nullptr && d >= ilsDistance) continue;
    ils = &r;
    ilsDistance = d;
    antenna = at;
  }
  // Written only when a localizer is heard; out of coverage the earlier choice stays until the
  // frequency changes or the files are reloaded.
  if (ils != nullptr) nav1Runway_ = static_cast<int>(ils - runways_.data());
  int32_t code = 0;
  if (ils != nullptr) {
    code = kCodeLocalizer | kCodeCourse;
    const double bearing = BearingDeg(own, antenna);
    // 2 degrees right of the course gives -2 / 2.5 * 127 = -101.6; beyond 2.5 degrees the needle
    // stays at its stop.
    const double needle = BeamAngle(antenna, own, ils->courseDeg) / kLocalizerFullScaleDeg * kNeedleFullScale;
    host.setToken(kTokenNav1Needle, std::clamp(needle, -kNeedleFullScale, kNeedleFullScale));
    host.setToken(kTokenNav1RelBearing, Wrap360(bearing - heading));
    host.setTokenText(kTokenNav1Ident, ils->ident);
    host.setToken(kTokenNav1MagVar, 0.0);
    const Place gsAntenna = Along({ils->latDeg, ils->lonDeg}, ils->courseDeg, kAntennaBeyondFt / kFeetPerNm);
    const double gsNm = DistanceNm(own, gsAntenna);
    const bool gs = gsNm <= kGlideSlopeRangeNm && std::fabs(BeamAngle(gsAntenna, own, ils->courseDeg)) <= kGlideSlopeSectorDeg;
    // The angle is measured from the runway's elevation at the glide-slope antenna, over the
    // ground distance.
    const double elevation = std::atan2(altitudeFt - ils->elevationFt, gsNm * kFeetPerNm) / kRadPerDeg;
    // At 3.35 degrees on a 3 degree path the needle shows 0.35 / 0.7 * 127 = 63.5, above the path.
    const double gsNeedle = (elevation - ils->glidePathDeg) / kGlideSlopeFullScaleDeg * kNeedleFullScale;
    host.setToken(kTokenNav1GsPresent, gs ? 1.0 : 0.0);
    host.setToken(kTokenNav1GsNeedle, gs ? std::clamp(gsNeedle, -kNeedleFullScale, kNeedleFullScale) : 0.0);
    const int32_t lat = static_cast<int32_t>(std::lround(antenna.lat * kFsuipcLatUnitsPerDeg));
    // Going through 64 bits lets the value wrap: longitude 181 exceeds the int32 range and comes
    // out as the same number as -179.
    const int32_t lon = static_cast<int32_t>(static_cast<int64_t>(std::llround(antenna.lon / 360.0 * kFsuipcLonUnitsPerTurn)));
    host.setOffset(kOffsetNav1Lat, lat);
    host.setOffset(kOffsetNav1Lon, lon);
    if (ils->dme >= 0) {
      const Navaid& dme = navaids_[static_cast<size_t>(ils->dme)];
      const Place at{dme.latDeg, dme.lonDeg};
      const double horizontalFt = DistanceNm(own, at) * kFeetPerNm;
      // Height counts too: straight above the station at about 6076 ft the distance reads 1 NM,
      // not 0.
      const double slantNm = std::hypot(horizontalFt, altitudeFt - dme.elevationFt) / kFeetPerNm;
      // The part of the ground speed that points at the station: 100 m/s is 194.4 kt, and a track
      // 60 degrees off the bearing leaves 97.2. It is negative when flying away.
      const double speed = host.token(kTokenGroundSpeed) * kKnotsPerMetreSecond *
                           std::cos((host.token(kTokenTrack) / kRadPerDeg - BearingDeg(own, at)) * kRadPerDeg);
      code |= kCodeDme;
      host.setToken(kTokenNav1Dme, slantNm);
      // Ground speed and track are not covered by the check at the top of Answer, so a value that
      // is not finite becomes 0 here.
      host.setToken(kTokenNav1DmeSpeed, std::isfinite(speed) ? speed : 0.0);
    }
  }
  // Sent on every frame, 0 when no localizer is heard. The other NAV1 tokens are not written then,
  // so this code is what tells that they are out of date.
  host.setToken(kTokenNav1Code, code);

  // NAV2: the nearest VOR or DME of the frequency within its range.
  const Navaid* station = nullptr;
  double stationDistance = 0.0;
  for (const Navaid& n : navaids_) {
    // NDBs must be left out by their flags because their scale differs: 1095.0 kHz and 109.50 MHz
    // are both stored as 10950.
    if (!(n.vor || n.dme) || n.frequency != nav2Frequency_) continue;
    const double d = DistanceNm(own, {n.latDeg, n.lonDeg});
    if (d > n.rangeNm || (station != nullptr && d >= stationDistance)) continue;
    station = &n;
    stationDistance = d;
  }
  host.setToken(kTokenNav2Received, station != nullptr ? 1.0 : 0.0);
  // A VOR gives 0x02, a VOR/DME 0x03 and a DME alone 0x09.
  host.setToken(kTokenNav2Code, station == nullptr ? 0
                                : station->vor  ? kCodeCourse | (station->dme ? kCodeDme : 0)
                                                : kCodeNoCourse | kCodeDme);
  host.setTokenText(kTokenNav2Ident, station != nullptr ? station->ident : "");
  host.setToken(kTokenNav2MagVar, 0.0);

  // Markers of every ILS runway.
  int marker = 0;
  for (const Runway& r : runways_) {
    for (const MarkerShape& m : kMarkers) {
      const Place at = Along({r.latDeg, r.lonDeg}, r.courseDeg + 180.0, m.beforeThresholdFt / kFeetPerNm);
      const double heightFt = altitudeFt - r.elevationFt;
      // The last match wins, over markers and then over runways in file order. The middle and
      // inner markers are 2500 ft apart, so their cones meet from about 1490 ft up, and there the
      // inner one is reported. At or below the runway's elevation nothing is heard.
      if (heightFt > 0.0 && DistanceNm(own, at) * kFeetPerNm <= heightFt * kMarkerConeTan) marker = m.value;
    }
  }
  host.setToken(kTokenMarker, marker);

  // ADF1: the nearest NDB of the frequency within its range.
  const Navaid* ndb = nullptr;
  double ndbDistance = 0.0;
  for (const Navaid& n : navaids_) {
    if (n.vor || n.dme || n.frequency != adf1Frequency_) continue;
    const double d = DistanceNm(own, {n.latDeg, n.lonDeg});
    if (d > n.rangeNm || (ndb != nullptr && d >= ndbDistance)) continue;
    ndb = &n;
    ndbDistance = d;
  }
  if (ndb == nullptr) {
    // Strength 0 alone says that no station is heard; the bearing keeps its last value.
    host.setToken(kTokenAdf1Strength, 0.0);
    return;
  }
  // Halfway out of a 50 NM range gives 1 + 10000 * 0.5 = 5001. The added 1 keeps a station at the
  // very edge apart from none at all, and the max avoids dividing by a range of 0.
  host.setToken(kTokenAdf1Strength, 1.0 + kAdfStrengthNear * (1.0 - ndbDistance / std::max(ndb->rangeNm, 1.0)));
  // Bearing 010 on heading 350 is -340, which wraps to 20 degrees right of the nose.
  host.setToken(kTokenAdf1RelBearing, Wrap360(BearingDeg(own, {ndb->latDeg, ndb->lonDeg}) - heading));
}

}  // namespace simhost
