/*
 * Navigation data text files and the magnetic-variation grid.
 *
 * The database is read at module start from four comma-separated 8-bit text files in
 * "Meridane\NavData\" and from the host's magnetic-variation grid. Each byte of a text becomes
 * one UTF-16 unit; positions are decimal degrees stored as micro-degrees (truncated toward
 * zero). Examples of each file:
 *
 *   airports.txt    A,EGLL,LONDON HEATHROW,51.477500,-0.461389,83,6000,7000
 *                   R,27L,270,12008,0,1,109.50,0,51.464944,-0.434056,78,3.00,0,0,0
 *                   X,AIRAC,SAMPLE 2401,0,01JAN24
 *   navaids.txt     LON,LONDON,113.60,1,1,195,51.487222,-0.466667,80,GB
 *   waypoints.txt   TIMBA,50.945278,0.261667,GB
 *   ats.txt         A,L9
 *                   S,DVR,51.162500,1.359722,KONAN,51.123611,1.833333
 *
 * The navaid and waypoint readers also read the pilot's files "userwpt.txt" and
 * "UserNavAid.txt" into the user blocks. Each reader appends at NAV_RecordCount up to the
 * limit its caller gives and never beyond it.
 *
 * Bad input: a line that does not parse is skipped and reading goes on with the next one (one
 * bad line never ends a file); the first few are logged with their line number, text and
 * reason, and every file ends with a count of what it skipped. Lines may end in LF or CR LF,
 * and the last line of a file needs no line end. Numbers are scanned without the C library's
 * locale, so a decimal comma in the user's settings cannot change them.
 *
 * The host's grid "Scenery\BASE\Scenery\magdec.bgl" holds, from byte 136, signed 16-bit
 * little-endian values in units of 0.0055 degrees, longitude-major: latitude -90..+90 for
 * longitude 0, then longitude 1, ... 359 (western longitudes as 180..359).
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

#include "core/log.h"
#include "fms/navdb.h"
#include "platform/os/paths.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Limits and constants
// ---------------------------------------------------------------------------------------------

constexpr size_t kMaxLineChars = NAV_MAX_LINE_CHARS;  // longer lines are split, as the host's reader did
constexpr int kMaxLoggedBadLines = 10;        // per file; the rest are only counted
constexpr int kKindFieldMax = 8;              // airport file kind field
constexpr int kAirwayKindFieldMax = 2;
constexpr int kIdentMax = 5;                  // airport and navaid idents
constexpr int kWaypointIdentMax = 6;          // waypoint and airway-fix idents
constexpr int kNameMax = 16;
constexpr int kNumberMax = 24;
constexpr int kRunwayIdMax = 5;
constexpr int kDatabaseTextMax = 16;
constexpr int kAirwayNameMax = 6;
constexpr int kRangeNmPerClass = 28;
constexpr int kMaxRangeClass = 7;

constexpr const char* kMagVarPath = "Scenery\\BASE\\Scenery\\magdec.bgl";
constexpr size_t kMagVarOffset = 136;         // bytes before the first value
constexpr int kMagVarRows = 181;              // latitudes -90..90
constexpr int kMagVarColumns = 360;           // longitudes -180..179
constexpr double kMagVarDegreesPerUnit = 0.0055;
constexpr size_t kMaxMagVarFileBytes = 1u << 20;  // the grid is 130 kB

constexpr const char16_t kProgramText[] = u"PS4052538-352";

// ---------------------------------------------------------------------------------------------
// Logging of bad lines
// ---------------------------------------------------------------------------------------------

// Logs one skipped line (the first few of a file) and counts it.
void LogSkippedLine(NavTextFile& file, const NavLine& line, const char* reason) {
  ++file.SkippedLines;
  if (file.SkippedLines > kMaxLoggedBadLines) return;
  LOG_Printf("%s line %d skipped (%s): %.60s", file.Label.c_str(), file.LineNumber, reason,
             std::string(line.Text).c_str());
}

// Counts one line refused because its table is full; logs the first.
void LogRefusedLine(NavTextFile& file, const char* table) {
  ++file.RefusedLines;
  if (file.RefusedLines == 1) {
    LOG_Printf("%s line %d refused: %s table full", file.Label.c_str(), file.LineNumber, table);
  }
}

// The closing count of a file's skipped and refused lines.
void LogFileSummary(const NavTextFile& file) {
  if (file.SkippedLines > 0) LOG_Printf("%s: %d bad lines skipped", file.Label.c_str(), file.SkippedLines);
  if (file.RefusedLines > 0) LOG_Printf("%s: %d lines refused", file.Label.c_str(), file.RefusedLines);
}

// ---------------------------------------------------------------------------------------------
// Field conversions
// ---------------------------------------------------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxShortDecimalDigits = 19;                // a whole number of them fits 64 bits
constexpr uint64_t kMaxExactWhole = uint64_t{1} << 53;   // every whole number up to it is a double

// An unsigned decimal without exponent ("51.477500", ".5", "113.60l") read as its digits, a whole
// number, divided by a power of ten: while both are exact doubles the one division is rounded
// correctly, so the value is the one a full decimal scan gives. False for anything else (an
// exponent, too many digits, no digit), which the full scan reads.
bool ScanShortDecimal(std::string_view text, double& value) {
  uint64_t whole = 0;
  int digits = 0;
  int decimals = 0;
  bool point = false;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      if (++digits > kMaxShortDecimalDigits) return false;
      whole = whole * 10 + static_cast<uint64_t>(c - '0');
      decimals += point ? 1 : 0;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0 || whole > kMaxExactWhole || decimals >= static_cast<int>(std::size(kExactPowersOfTen))) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) return false;
  value = static_cast<double>(whole) / kExactPowersOfTen[decimals];
  return true;
}

// A field as a real; a field that does not begin with a number gives 0.
double RealOf(std::string_view field) {
  double value = 0.0;
  return NAV_ScanReal(field, value) ? value : 0.0;
}

// A field as an integer; a field that does not begin with a number gives 0.
int32_t IntOf(std::string_view field) {
  int32_t value = 0;
  return NAV_ScanInt(field, value) ? value : 0;
}

// A real times a scale as int32, truncated toward zero; false when it does not fit.
bool ScaledInt(double value, double scale, int32_t& out) {
  double scaled = value * scale;
  if (!std::isfinite(scaled) || scaled <= -2147483648.0 || scaled >= 2147483648.0) return false;
  out = static_cast<int32_t>(scaled);
  return true;
}

// Degrees of latitude or longitude as micro-degrees; false outside +-limit degrees.
bool PositionOf(std::string_view field, double limitDegrees, int32_t& out) {
  double degrees = RealOf(field);
  if (!(std::fabs(degrees) <= limitDegrees)) return false;
  out = static_cast<int32_t>(degrees * kMicroDegPerDeg);
  return true;
}

// Walks the fields of one line.
struct FieldCursor {
  const NavLine& line;
  int position = 0;

  // Takes the next field; false when there is none.
  bool Next(std::string_view& field, int maxLength) {
    if (position < 0) return false;
    position = NAV_NextField(field, line, position, maxLength);
    return position >= 0;
  }
};

// ---------------------------------------------------------------------------------------------
// Airport file
// ---------------------------------------------------------------------------------------------

// An A line into the record at `slot`. The ident is stored as soon as it is read, so that the
// runways of a rejected airport still carry it.
bool ParseAirportLine(FieldCursor& cursor, NavRecord& record, const char*& reason) {
  std::string_view ident, name, lat, lon, elevation, transitionAlt, transitionLevel;
  record = NavRecord{};
  if (!cursor.Next(ident, kIdentMax)) return reason = "no ident", false;
  NAV_WidenText(record.Ident, kNavIdentUnits, ident);
  if (!cursor.Next(name, kNameMax) || !cursor.Next(lat, kNumberMax) || !cursor.Next(lon, kNumberMax) ||
      !cursor.Next(elevation, kNumberMax) || !cursor.Next(transitionAlt, kNumberMax) ||
      !cursor.Next(transitionLevel, kNumberMax)) {
    return reason = "missing field", false;
  }
  if (!PositionOf(lat, 90.0, record.Lat) || !PositionOf(lon, 180.0, record.Lon)) {
    return reason = "position out of range", false;
  }
  record.Type = NAV_TYPE_AIRPORT;
  NAV_WidenText(record.Name, kNavNameUnits, name);
  record.Elevation = static_cast<int16_t>(IntOf(elevation));
  record.Data[NAV_DATA_RUNWAY_COUNT] = 0;
  record.Data[NAV_DATA_TRANSITION_ALT] = IntOf(transitionAlt);
  int32_t level = IntOf(transitionLevel);
  record.Data[NAV_DATA_TRANSITION_LEVEL] = level != 0 ? level : record.Data[NAV_DATA_TRANSITION_ALT];
  return true;
}

// An R line into a runway record.
bool ParseRunwayLine(FieldCursor& cursor, RunwayRecord& runway, const char*& reason) {
  std::string_view f[14];
  static constexpr int kMax[14] = {kRunwayIdMax, kNumberMax, kNumberMax, kNumberMax, kNumberMax,
                                   kNumberMax,   kNumberMax, kNumberMax, kNumberMax, kNumberMax,
                                   kNumberMax,   kNumberMax, kNumberMax, kNumberMax};
  for (int i = 0; i < 14; ++i) {
    if (!cursor.Next(f[i], kMax[i])) return reason = "missing field", false;
  }
  runway = RunwayRecord{};
  NAV_WidenText(runway.RunwayId, 21, f[0]);
  runway.Heading = IntOf(f[1]);
  runway.Length = IntOf(f[2]);
  runway.Extra2 = IntOf(f[3]);
  int32_t ilsFlag = IntOf(f[4]);
  if (!ScaledInt(RealOf(f[5]), static_cast<double>(ilsFlag) * 100.0, runway.IlsFrequency)) {
    return reason = "ILS frequency out of range", false;
  }
  runway.Extra3 = IntOf(f[6]);
  if (!PositionOf(f[7], 90.0, runway.Lat) || !PositionOf(f[8], 180.0, runway.Lon)) {
    return reason = "position out of range", false;
  }
  runway.ThresholdElevation = IntOf(f[9]);
  if (!ScaledInt(RealOf(f[10]), 100.0, runway.GlideSlope)) return reason = "glide slope out of range", false;
  runway.Extra4 = IntOf(f[11]);
  runway.Nibbles = static_cast<uint8_t>(static_cast<uint8_t>(IntOf(f[12])) << 4);
  runway.Nibbles = static_cast<uint8_t>(runway.Nibbles | static_cast<uint8_t>(IntOf(f[13])));
  return true;
}

// An X line into NAV_DatabaseIdent.
bool ParseDatabaseLine(FieldCursor& cursor, const char*& reason) {
  std::string_view unused1, name, unused2, second;
  if (!cursor.Next(unused1, kDatabaseTextMax) || !cursor.Next(name, kDatabaseTextMax) ||
      !cursor.Next(unused2, kDatabaseTextMax) || !cursor.Next(second, kDatabaseTextMax)) {
    return reason = "missing field", false;
  }
  NAV_WidenText(NAV_DatabaseIdent.Name, 17, name);
  NAV_WidenText(NAV_DatabaseIdent.Second, 17, second);
  std::memcpy(NAV_DatabaseIdent.Program, kProgramText, sizeof kProgramText);
  return true;
}

// Attaches a stored runway to its airport: up to 13, later ones replace the thirteenth.
void AttachRunway(NavRecord& airport, int32_t runwayIndex) {
  int32_t& count = airport.Data[NAV_DATA_RUNWAY_COUNT];
  if (count < 0) count = 0;
  if (count < NAV_MAX_AIRPORT_RUNWAYS) ++count;
  airport.Data[count] = runwayIndex;
}

// ---------------------------------------------------------------------------------------------
// Navaid and waypoint lines
// ---------------------------------------------------------------------------------------------

// A navaid line into a record; the type follows from the VOR and DME flags.
bool ParseNavaidLine(FieldCursor& cursor, NavRecord& record, const char*& reason) {
  std::string_view ident, name, frequency, vorFlag, dmeFlag, range, lat, lon, elevation, unused;
  if (!cursor.Next(ident, kIdentMax) || !cursor.Next(name, kNameMax) || !cursor.Next(frequency, kNumberMax) ||
      !cursor.Next(vorFlag, kNumberMax) || !cursor.Next(dmeFlag, kNumberMax) || !cursor.Next(range, kNumberMax) ||
      !cursor.Next(lat, kNumberMax) || !cursor.Next(lon, kNumberMax) || !cursor.Next(elevation, kNumberMax)) {
    return reason = "missing field", false;
  }
  cursor.Next(unused, kNumberMax);  // the tenth field is read and not used

  record = NavRecord{};
  if (!PositionOf(lat, 90.0, record.Lat) || !PositionOf(lon, 180.0, record.Lon)) {
    return reason = "position out of range", false;
  }
  if (!ScaledInt(RealOf(frequency), 100.0, record.Data[NAV_DATA_FREQUENCY])) {
    return reason = "frequency out of range", false;
  }
  NAV_WidenText(record.Ident, kNavIdentUnits, ident);
  NAV_WidenText(record.Name, kNavNameUnits, name);
  int32_t flags = (static_cast<int16_t>(IntOf(vorFlag)) * 2) | static_cast<int16_t>(IntOf(dmeFlag));
  switch (flags) {
    case 3: record.Type = NAV_TYPE_VORDME; break;
    case 2: record.Type = NAV_TYPE_VOR; break;
    case 1: record.Type = NAV_TYPE_DME; break;
    default: {
      record.Type = NAV_TYPE_NDB;
      size_t length = std::min(ident.size(), static_cast<size_t>(kIdentMax));
      record.Ident[length] = u'N';
      record.Ident[length + 1] = u'B';
      break;
    }
  }
  record.Data[NAV_DATA_RANGE_CLASS] = std::min(IntOf(range) / kRangeNmPerClass, kMaxRangeClass);
  record.Elevation = static_cast<int16_t>(IntOf(elevation));
  return true;
}

// A waypoint line into a record; a fourth field is read and not used.
bool ParseWaypointLine(FieldCursor& cursor, NavRecord& record, const char*& reason) {
  std::string_view ident, lat, lon, unused;
  if (!cursor.Next(ident, kWaypointIdentMax) || !cursor.Next(lat, kNumberMax) || !cursor.Next(lon, kNumberMax)) {
    return reason = "missing field", false;
  }
  cursor.Next(unused, kNumberMax);
  record = NavRecord{};
  if (!PositionOf(lat, 90.0, record.Lat) || !PositionOf(lon, 180.0, record.Lon)) {
    return reason = "position out of range", false;
  }
  record.Type = NAV_TYPE_WAYPOINT;
  NAV_WidenText(record.Ident, kNavIdentUnits, ident);
  record.Data[0] = 0;
  record.Elevation = kNoValue;
  return true;
}

// Reads a file of one record a line with `parse`, appending up to `limit`.
template <typename Parser>
void ReadRecordFile(NavTextFile& file, int32_t limit, Parser parse) {
  NavLine line;
  while (NAV_NextLine(file, line)) {
    if (line.Text.empty()) continue;
    FieldCursor cursor{line};
    NavRecord record;
    const char* reason = "";
    if (!parse(cursor, record, reason)) {
      LogSkippedLine(file, line, reason);
      continue;
    }
    if (NAV_Records == nullptr || NAV_RecordCount >= limit || NAV_RecordCount >= NAV_RecordCapacity) {
      LogRefusedLine(file, "record");
      continue;
    }
    NAV_Records[NAV_RecordCount++] = record;
  }
  LogFileSummary(file);
}

// ---------------------------------------------------------------------------------------------
// Airway lines
// ---------------------------------------------------------------------------------------------

// The kind of an airway-file line ('A', 'S' or 0 for any other).
char AirwayLineKind(FieldCursor& cursor) {
  std::string_view kind;
  if (!cursor.Next(kind, kAirwayKindFieldMax)) return 0;
  if (kind == "A" || kind == "S") return kind[0];
  return 0;
}

// One end of a segment as the file gives it: ident and position.
struct SegmentFix {
  char16_t Ident[kNavIdentUnits + 1];
  int32_t Lat;
  int32_t Lon;
};

// Reads one end of a segment; false when a field is missing or a position is out of range.
bool ReadSegmentFix(FieldCursor& cursor, SegmentFix& fix) {
  std::string_view ident, lat, lon;
  if (!cursor.Next(ident, kWaypointIdentMax) || !cursor.Next(lat, kNumberMax) || !cursor.Next(lon, kNumberMax)) {
    return false;
  }
  if (!PositionOf(lat, 90.0, fix.Lat) || !PositionOf(lon, 180.0, fix.Lon)) return false;
  NAV_WidenText(fix.Ident, kNavIdentUnits + 1, ident);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text files and fields
// ---------------------------------------------------------------------------------------------

// Reads the whole file; the label for log lines is the file's own name.
bool NAV_OpenTextFile(NavTextFile& file, std::string_view hostPath, size_t maxBytes) {
  file = NavTextFile{};
  size_t slash = hostPath.find_last_of('\\');
  file.Label = std::string(slash == std::string_view::npos ? hostPath : hostPath.substr(slash + 1));
  os::ReadStatus status = os::ReadWholeFile(os::HostPath(hostPath), file.Bytes, maxBytes);
  if (status == os::ReadStatus::Ok) return true;
  if (status != os::ReadStatus::Missing) LOG_Printf("%s not read: %s", file.Label.c_str(), os::ReadStatusText(status));
  return false;
}

// Hands out the next line: up to 255 characters or a line end (LF or CR LF); the end of the
// file closes a last line that has none.
bool NAV_NextLine(NavTextFile& file, NavLine& line) {
  const std::string& bytes = file.Bytes;
  size_t start = file.Position;
  if (start >= bytes.size()) return false;
  ++file.LineNumber;
  // A line end within reach: up to 255 characters, a CR and the LF.
  size_t window = std::min(bytes.size() - start, kMaxLineChars + 2);
  const void* found = std::memchr(bytes.data() + start, '\n', window);
  if (found != nullptr) {
    size_t newline = static_cast<size_t>(static_cast<const char*>(found) - bytes.data());
    size_t end = newline;
    if (end > start && bytes[end - 1] == '\r') --end;
    if (end - start <= kMaxLineChars) {
      line.Text = std::string_view(bytes).substr(start, end - start);
      line.Ended = true;
      file.Position = newline + 1;
      return true;
    }
  } else if (bytes.size() - start <= kMaxLineChars) {
    line.Text = std::string_view(bytes).substr(start);  // the last line, closed by the file's end
    line.Ended = true;
    file.Position = bytes.size();
    return true;
  }
  line.Text = std::string_view(bytes).substr(start, kMaxLineChars);  // split; the rest follows
  line.Ended = false;
  file.Position = start + kMaxLineChars;
  return true;
}

void NAV_RewindTextFile(NavTextFile& file) {
  file.Position = 0;
  file.LineNumber = 0;
}

// The field ends at the next comma, or at the line end when no comma follows; empty fields and
// a last field without a line end fail.
int NAV_NextField(std::string_view& field, const NavLine& line, int position, int maxLength) {
  if (position < 0 || static_cast<size_t>(position) > line.Text.size()) return -1;
  const char* start = line.Text.data() + position;
  const char* end = line.Text.data() + line.Text.size();
  // Fields are a few characters long: a plain walk finds the comma sooner than a library search.
  const char* comma = start;
  while (comma != end && *comma != ',') ++comma;
  int next = static_cast<int>(comma - line.Text.data()) + 1;  // past the comma, or past the line end
  if (comma == end && !line.Ended) return -1;
  auto length = static_cast<size_t>(comma - start);
  if (length == 0) return -1;
  field = std::string_view(start, std::min(length, static_cast<size_t>(std::max(maxLength, 0))));
  return next;
}

// "%lf" without the locale: blanks, an optional sign, then a decimal number. "inf", "nan" and
// numbers too large for a double are not numbers here: every caller would have to refuse them.
// The short decimals of the data files take a quick path that gives the very same double.
bool NAV_ScanReal(std::string_view text, double& value) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) return false;
  double magnitude = 0.0;
  if (!ScanShortDecimal(text.substr(i), magnitude)) {
    auto result = std::from_chars(text.data() + i, text.data() + text.size(), magnitude);
    if (result.ec != std::errc{} || !std::isfinite(magnitude)) return false;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

// "%d" without the locale; values beyond int32 saturate.
bool NAV_ScanInt(std::string_view text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = std::min<int64_t>(magnitude * 10 + (text[i] - '0'), int64_t{1} << 32);
  }
  int64_t signedValue = negative ? -magnitude : magnitude;
  value = static_cast<int32_t>(std::clamp<int64_t>(signedValue, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
  return true;
}

// One unit a byte; the buffer is zero-filled behind the text and never overrun.
void NAV_WidenText(char16_t* out, int units, std::string_view text) {
  int copied = static_cast<int>(std::min(text.size(), static_cast<size_t>(std::max(units, 0))));
  for (int i = 0; i < copied; ++i) out[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
  for (int i = copied; i < units; ++i) out[i] = u'\0';
}

// ---------------------------------------------------------------------------------------------
// Readers
// ---------------------------------------------------------------------------------------------

// A, R and X lines; lines of any other kind are ignored, a bad A or R line is skipped.
int NAV_ReadAirportFile(NavTextFile& file, int32_t limit) {
  int32_t currentAirport = -1;  // the slot of the last A line, counted or not
  NavLine line;
  while (NAV_NextLine(file, line)) {
    FieldCursor cursor{line};
    std::string_view kind;
    if (!cursor.Next(kind, kKindFieldMax)) continue;
    const char* reason = "";
    if (kind[0] == 'A') {
      if (NAV_Records == nullptr || NAV_RecordCount >= limit || NAV_RecordCount >= NAV_RecordCapacity) {
        currentAirport = -1;
        LogRefusedLine(file, "record");
        continue;
      }
      currentAirport = NAV_RecordCount;
      if (!ParseAirportLine(cursor, NAV_Records[currentAirport], reason)) {
        LogSkippedLine(file, line, reason);
        continue;
      }
      ++NAV_RecordCount;
    } else if (kind[0] == 'R') {
      RunwayRecord runway;
      if (!ParseRunwayLine(cursor, runway, reason)) {
        LogSkippedLine(file, line, reason);
        continue;
      }
      if (NAV_Runways == nullptr || NAV_RunwayCount >= NAV_RunwayCapacity) {
        LogRefusedLine(file, "runway");
        continue;
      }
      if (currentAirport >= 0) {
        std::memcpy(runway.AirportIdent, NAV_Records[currentAirport].Ident, sizeof runway.AirportIdent);
        AttachRunway(NAV_Records[currentAirport], NAV_RunwayCount);
      }
      NAV_Runways[NAV_RunwayCount++] = runway;
    } else if (kind[0] == 'X') {
      if (!ParseDatabaseLine(cursor, reason)) LogSkippedLine(file, line, reason);
    }
  }
  LogFileSummary(file);
  return 1;
}

int NAV_ReadNavaidFile(NavTextFile& file, int32_t limit) {
  ReadRecordFile(file, limit, ParseNavaidLine);
  return 1;
}

int NAV_ReadWaypointFile(NavTextFile& file, int32_t limit) {
  ReadRecordFile(file, limit, ParseWaypointLine);
  return 1;
}

// Counts airways, segment lines and the longest airway, then rewinds the file.
NavAirwayCounts NAV_CountAirways(NavTextFile& file) {
  NavAirwayCounts counts;
  int32_t current = 0;
  NavLine line;
  NAV_RewindTextFile(file);
  while (NAV_NextLine(file, line)) {
    FieldCursor cursor{line};
    char kind = AirwayLineKind(cursor);
    if (kind == 'A') {
      ++counts.Airways;
      current = 0;
    } else if (kind == 'S') {
      ++counts.Segments;
      counts.MaxSegments = std::max(counts.MaxSegments, ++current);
    }
  }
  NAV_RewindTextFile(file);
  return counts;
}

// Fills the airways. The first segment after an A line (and the first after a skipped segment)
// adds its from-fix; every segment adds its to-fix, so A-B, B-C, C-D gives A, B, C, D. Only the
// fixes added are looked up. The table is then put in name order (airways of one name stay in
// file order), so that the first-character ranges find every airway whatever the order of the
// file.
void NAV_ReadAirways(NavTextFile& file, int32_t maxAirways, int32_t* fixTable, int32_t maxFixes) {
  NAV_AirwayCount = 0;
  AirwayRecord* current = nullptr;
  bool needFromFix = false;
  int32_t fixesUsed = 0;
  NavLine line;
  while (NAV_NextLine(file, line)) {
    FieldCursor cursor{line};
    char kind = AirwayLineKind(cursor);
    if (kind == 'A') {
      current = nullptr;
      std::string_view name;
      if (!cursor.Next(name, kAirwayNameMax)) {
        LogSkippedLine(file, line, "no airway name");
        continue;
      }
      if (NAV_Airways == nullptr || NAV_AirwayCount >= maxAirways) {
        LogRefusedLine(file, "airway");
        continue;
      }
      int32_t position = NAV_AirwayCount++;
      current = &NAV_Airways[position];
      *current = AirwayRecord{};
      NAV_WidenText(current->Name, 9, name);
      current->Fixes = fixTable + fixesUsed;
      needFromFix = true;
    } else if (kind == 'S') {
      if (current == nullptr) {
        LogSkippedLine(file, line, "segment without an airway");
        continue;
      }
      SegmentFix from{}, to{};
      if (!ReadSegmentFix(cursor, from) || !ReadSegmentFix(cursor, to)) {
        LogSkippedLine(file, line, "bad segment");
        needFromFix = true;
        continue;
      }
      int32_t adding = needFromFix ? 2 : 1;
      if (fixTable == nullptr || fixesUsed + adding > maxFixes) {
        LogRefusedLine(file, "airway fix");
        continue;
      }
      if (needFromFix) current->Fixes[current->FixCount++] = NAV_FindAirwayFix(from.Lat, from.Lon, from.Ident);
      current->Fixes[current->FixCount++] = NAV_FindAirwayFix(to.Lat, to.Lon, to.Ident);
      fixesUsed += adding;
      needFromFix = false;
    }
  }
  if (NAV_Airways != nullptr) {
    std::stable_sort(NAV_Airways, NAV_Airways + NAV_AirwayCount, [](const AirwayRecord& a, const AirwayRecord& b) {
      return std::lexicographical_compare(std::begin(a.Name), std::end(a.Name), std::begin(b.Name), std::end(b.Name));
    });
  }
  NAV_FillFirstCharIndex(AirwayFirstCharIndex, NAV_AirwayCount, [](int32_t j) { return NAV_Airways[j].Name[0]; });
  LogFileSummary(file);
}

// ---------------------------------------------------------------------------------------------
// Magnetic variation
// ---------------------------------------------------------------------------------------------

// Takes the grid from the host's file; a missing or short file leaves every value 0.
int NAV_LoadMagVarGrid() {
  std::memset(MagVarGrid, 0, sizeof MagVarGrid);
  std::string bytes;
  std::filesystem::path path = os::HostPath(kMagVarPath);
  if (path.empty() || os::ReadWholeFile(path, bytes, kMaxMagVarFileBytes) != os::ReadStatus::Ok) return 1;
  constexpr size_t kNeeded = kMagVarOffset + 2u * kMagVarRows * kMagVarColumns;
  if (bytes.size() < kNeeded) {
    LOG_Printf("magdec.bgl too short (%zu bytes), magnetic variation 0", bytes.size());
    return 1;
  }
  for (int row = 0; row < kMagVarRows; ++row) {
    for (int column = 0; column < kMagVarColumns; ++column) {
      int longitude = column - 180;
      int eastLongitude = longitude >= 0 ? longitude : longitude + 360;
      size_t offset = kMagVarOffset + 2u * static_cast<size_t>(eastLongitude * kMagVarRows + row);
      auto low = static_cast<uint8_t>(bytes[offset]);
      auto high = static_cast<uint8_t>(bytes[offset + 1]);
      auto value = static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
      MagVarGrid[row][column] = static_cast<float>(value * kMagVarDegreesPerUnit);
    }
  }
  return 1;
}
