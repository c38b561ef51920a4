/*
 * User waypoint and navaid files, and the position text of the host's flight plans.
 *
 * The pilot defines up to 32 waypoints and 32 navaids of their own on the CDU. They live in the
 * user blocks of NAV_Records and survive a restart in two text files in "Meridane\Varkel\",
 * read at module start by the waypoint and navaid line readers (navdata_files.cpp). The CDU
 * pages and the flight-plan code add a line with the two append functions here; leaving a
 * DEFINED page writes its whole file anew from the slots in use (NAV_SaveUserWaypoints,
 * NAV_SaveUserNavaids), without the plan editor's scratchpad waypoints ("PD", "LL").
 *
 *   userwpt.txt      WPT01,52.500000,4.250000,0,1,AMS,12,270.500000,0      (place/bearing/distance)
 *                    WPT02,51.000000,-1.500000,0,4,LON,90.000000,0,0       (place-bearing)
 *                    WPT03,50.000000,1.000000,0,0,0,0,0,0                  (any other)
 *   UserNavAid.txt   ABCNB,USER DEF,350.000000,0,0,56,51.000000,0.500000,120,XXX
 *
 * Read back, a user waypoint is a plain waypoint (the kind, reference, bearing and distance are
 * not restored) and a user navaid gets its type from the two flags (an NDB "NB" appended to its
 * ident, as the navaid reader does for every NDB).
 *
 * Numbers are written without the C library's locale so that the files read back the same on
 * every system; each append rewrites the file through a temporary file and a rename, so that a
 * crash never leaves half a line.
 *
 * The position text of the host's flight-plan files is "N52* 18.50', E4* 45.25', +000150.00":
 * hemisphere and degrees, "*", minutes, "'", and after a comma the altitude in feet.
 */
#include <charconv>
#include <cmath>
#include <string>

#include "core/log.h"
#include "fms/navdb.h"
#include "platform/os/paths.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr double kMinutesPerDegree = 60.0;
constexpr int kRangeNmPerClass = 28;
constexpr int kLineReserve = 128;

// ---------------------------------------------------------------------------------------------
// Line building
// ---------------------------------------------------------------------------------------------

// printf "%f": six decimals, always a point.
void AppendFixed(std::string& line, double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  line.append(buffer, result.ptr);
}

void AppendInt(std::string& line, int64_t value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  line.append(buffer, result.ptr);
}

// The ident as stored, one byte a unit; false when it is empty or holds a unit that would break
// the line (a comma, a control character, anything outside printable ASCII), which leaves
// `line` as it was.
bool AppendIdent(std::string& line, const char16_t* ident) {
  size_t start = line.size();
  for (int i = 0; i < kNavIdentUnits && ident[i] != 0; ++i) {
    char16_t unit = ident[i];
    if (unit <= 0x20 || unit >= 0x7F || unit == u',') {
      line.resize(start);
      return false;
    }
    line += static_cast<char>(unit);
  }
  return line.size() > start;
}

// Adds the line to the end of a user file through a temporary file; false on any failure.
bool AppendLine(const char* hostPath, const std::string& line) {
  std::filesystem::path path = os::HostPath(hostPath);
  if (path.empty()) return false;
  std::string bytes;
  os::ReadStatus status = os::ReadWholeFile(path, bytes, NAV_MAX_USER_FILE_BYTES);
  if (status != os::ReadStatus::Ok && status != os::ReadStatus::Missing) {
    LOG_Printf("%s not extended: %s", hostPath, os::ReadStatusText(status));
    return false;
  }
  if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
  bytes += line;
  // The file is read back at start only up to the same size: a longer one would lose it all.
  if (bytes.size() > NAV_MAX_USER_FILE_BYTES) {
    LOG_Printf("%s not extended: it would pass %zu bytes", hostPath, NAV_MAX_USER_FILE_BYTES);
    return false;
  }
  return os::WriteFileAtomically(path, bytes);
}

// The record at `index`, or null when the index is outside the table.
const NavRecord* RecordAt(int32_t index) {
  if (NAV_Records == nullptr || index < 0 || index >= NAV_RecordCapacity) return nullptr;
  return &NAV_Records[index];
}

// One line of "userwpt.txt": nine fields, the kind-dependent ones after "0". False (nothing
// added) when the ident cannot stand in a line.
bool WaypointLine(const NavRecord& record, std::string& line) {
  line.reserve(line.size() + kLineReserve);
  if (!AppendIdent(line, record.Ident)) return false;
  line += ',';
  AppendFixed(line, record.Lat / kMicroDegPerDeg);
  line += ',';
  AppendFixed(line, record.Lon / kMicroDegPerDeg);
  line += ",0,";

  const NavRecord* reference = RecordAt(record.Data[NAV_DATA_USER_REFERENCE]);
  std::string referenceIdent;
  if (reference == nullptr || !AppendIdent(referenceIdent, reference->Ident)) referenceIdent.assign(1, '0');
  double bearing = record.Data[NAV_DATA_USER_BEARING] / 10.0;
  if (record.Type == NAV_TYPE_PLACE_BEARING_DISTANCE) {
    line += "1," + referenceIdent + ",";
    AppendInt(line, record.Data[NAV_DATA_USER_DISTANCE] / 10);  // whole NM, as the file has it
    line += ',';
    AppendFixed(line, bearing);
    line += ",0";
  } else if (record.Type == NAV_TYPE_PLACE_BEARING_BEARING) {
    line += "4," + referenceIdent + ",";
    AppendFixed(line, bearing);
    line += ",0,0";
  } else {
    line += "0,0,0,0,0";
  }
  line += '\n';
  return true;
}

// One line of "UserNavAid.txt" in the field order of "navaids.txt".
bool NavaidLine(const NavRecord& record, std::string& line) {
  line.reserve(line.size() + kLineReserve);
  if (!AppendIdent(line, record.Ident)) return false;
  line += ",USER DEF,";
  AppendFixed(line, record.Data[NAV_DATA_FREQUENCY] / 100.0);
  switch (record.Type) {
    case 1: case 4: line += ",1,1,"; break;
    case 2: case 5: line += ",1,0,"; break;
    case 3: line += ",0,1,"; break;
    default: line += ",0,0,"; break;
  }
  AppendInt(line, int64_t{record.Data[NAV_DATA_RANGE_CLASS]} * kRangeNmPerClass);
  line += ',';
  AppendFixed(line, record.Lat / kMicroDegPerDeg);
  line += ',';
  AppendFixed(line, record.Lon / kMicroDegPerDeg);
  line += ',';
  AppendInt(line, record.Elevation);
  line += ",XXX\n";
  return true;
}

// Writes a user file anew from the used slots of its block, in slot order, through a temporary
// file. `line` adds a slot's line, or nothing for a slot left out; false for a slot that
// cannot be written, which is logged and passed over.
template <typename LineBuilder>
int RewriteUserFile(const char* hostPath, int block, LineBuilder line) {
  std::filesystem::path path = os::HostPath(hostPath);
  if (path.empty() || NAV_Records == nullptr) return 0;
  std::string bytes;
  for (int slot = 0; slot < NAV_BLOCK_SLOTS; ++slot) {
    const NavRecord* record = RecordAt(NAV_RecordCount + block + slot);
    if (record == nullptr || record->Type < 0) continue;
    if (!line(*record, bytes)) LOG_Printf("%s: user slot %d left out, its ident cannot be written", hostPath, slot);
  }
  if (!os::WriteFileAtomically(path, bytes)) {
    LOG_Printf("%s could not be written", hostPath);
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Position text
// ---------------------------------------------------------------------------------------------

// A real number scanned from the start of `text`; 0 when none.
double ScanOrZero(std::string_view text) {
  double value = 0.0;
  return NAV_ScanReal(text, value) ? value : 0.0;
}

// Degrees after the first of the two hemisphere letters found in `part` (the first letter is
// searched for through the whole part before the second), with its sign.
bool HemisphereDegrees(std::string_view part, char positive, char negative, double& degrees, double& sign) {
  size_t letter = part.find(positive);
  sign = 1.0;
  if (letter == std::string_view::npos) {
    letter = part.find(negative);
    sign = -1.0;
  }
  if (letter == std::string_view::npos) return false;
  degrees = ScanOrZero(part.substr(letter + 1));
  return true;
}

// Degrees, minutes and sign as micro-degrees, truncated; false beyond +-limit degrees.
bool AngleOf(double degrees, double minutes, double sign, double limit, int32_t& out) {
  double value = (degrees + minutes / kMinutesPerDegree) * sign;
  if (!(std::fabs(value) <= limit)) return false;
  out = static_cast<int32_t>(value * kMicroDegPerDeg);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// User files
// ---------------------------------------------------------------------------------------------

// One line of "userwpt.txt": nine fields, the kind-dependent ones after "0".
int NAV_AppendUserWaypoint(int32_t index) {
  const NavRecord* record = RecordAt(index);
  std::string line;
  if (record == nullptr || !WaypointLine(*record, line)) return 0;
  return AppendLine(NAV_USER_WAYPOINT_FILE, line) ? 1 : 0;
}

int NAV_AddUserWaypoint(int32_t index) {
  int written = NAV_AppendUserWaypoint(index);
  ++NAV_UserWaypointCount;
  return written;
}

int NAV_AppendUserNavaid(int32_t index) {
  const NavRecord* record = RecordAt(index);
  std::string line;
  if (record == nullptr || !NavaidLine(*record, line)) return 0;
  return AppendLine(NAV_USER_NAVAID_FILE, line) ? 1 : 0;
}

int NAV_SaveUserWaypoints() {
  return RewriteUserFile(NAV_USER_WAYPOINT_FILE, NAV_USER_WAYPOINT_BLOCK, [](const NavRecord& record, std::string& line) {
    // The plan editor's scratchpad waypoints live for one flight only.
    if ((record.Ident[0] == u'P' && record.Ident[1] == u'D') || (record.Ident[0] == u'L' && record.Ident[1] == u'L')) {
      return true;
    }
    return WaypointLine(record, line);
  });
}

int NAV_SaveUserNavaids() { return RewriteUserFile(NAV_USER_NAVAID_FILE, NAV_USER_NAVAID_BLOCK, NavaidLine); }

// ---------------------------------------------------------------------------------------------
// Position text
// ---------------------------------------------------------------------------------------------

// Latitude after its minutes, longitude after its minutes, altitude after the comma; each
// output is written only once its part has been read.
int NAV_ParsePositionText(std::string_view text, int32_t& lat, int32_t& lon, int32_t& altitude) {
  constexpr auto npos = std::string_view::npos;
  double degrees = 0.0, sign = 1.0;

  size_t latStar = text.find('*');
  if (latStar == npos || !HemisphereDegrees(text.substr(0, latStar), 'N', 'S', degrees, sign)) return 0;
  size_t latMark = text.find('\'', latStar + 1);
  if (latMark == npos) return 0;
  double minutes = ScanOrZero(text.substr(latStar + 1, latMark - latStar - 1));
  int32_t latitude = 0;
  if (!AngleOf(degrees, minutes, sign, 90.0, latitude)) return 0;
  lat = latitude;

  size_t lonStar = text.find('*', latMark + 1);
  if (lonStar == npos) return 0;
  if (!HemisphereDegrees(text.substr(latMark + 1, lonStar - latMark - 1), 'E', 'W', degrees, sign)) return 0;
  size_t lonMark = text.find('\'', lonStar + 1);
  if (lonMark == npos) return 0;
  minutes = ScanOrZero(text.substr(lonStar + 1, lonMark - lonStar - 1));
  int32_t longitude = 0;
  if (!AngleOf(degrees, minutes, sign, 180.0, longitude)) return 0;
  lon = longitude;

  size_t comma = text.find(',', lonMark + 1);
  if (comma == npos) return 0;
  double feet = ScanOrZero(text.substr(comma + 1));
  if (!std::isfinite(feet) || feet <= -2147483648.0 || feet >= 2147483648.0) return 0;
  altitude = static_cast<int32_t>(feet);
  return 1;
}
