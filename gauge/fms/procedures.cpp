/*
 * Terminal procedures.
 *
 * Departures (SID), arrivals (STAR), approach transitions (APPTR) and final approaches (FINAL)
 * come from one text file per airport, "Meridane\NavData\Proc Jet\<ICAO>.txt", read with the
 * line rules of the navigation data files (comma-separated fields, an empty field rejects the
 * line). The file is a sequence of blocks, each a header line and its leg lines:
 *
 *   SID,BPK7F,RW27R,1                 name, runway (RW27B: both parallels) or ALL, route type
 *   CA,0,270,1,1000,0,0,0,0,0,0       path terminator, its fields, then the eight-field tail:
 *   DF,BPK,51.749722,-0.106667,2,BPK,0,0,0,0,0,0,0,0,0,0   alt kind, alt, -, speed kind,
 *   STAR,LAM3A,ALL,2                  speed, -, two integers
 *   APPTR,ILS27L,-,LAM                approach, unused, transition
 *   FINAL,ILS27L,27L                  approach, runway
 *
 * Route type digits: a SID's 1/4/7 are runway transitions, 2/5/8 common routes, 3/6/9 enroute
 * transitions; a STAR's 1/4/7 enroute transitions, 2/5/8 common routes, 3/6/9 runway
 * transitions.
 *
 * The listing functions feed the CDU's departure and arrival pages; the loaders turn one block
 * into procedure-leg records for the flight-plan code to insert, each taken from the
 * procedure-leg block behind the other spare blocks of NAV_Records (FPLN_NewProcRecord, which
 * reuses the records of procedures, holds and turns that no plan uses any more). A caller that
 * loads legs and does not insert one gives it back with FPLN_ReleaseProcRecord.
 *
 * Which fields a leg line holds, and where each goes in the record, depends on its path
 * terminator: the table of leg layouts (kLegLayouts) lists them field by field.
 *
 * A leg line that lacks a field, or whose number field holds no finite number ("nan", "inf", a
 * number beyond a double, or no number at all), is logged with its file and line and skipped.
 * The airport ident is checked before it becomes part of the file's path; a file that cannot be
 * opened, or is larger than 4 MB, lists and loads nothing and is logged. When all records of
 * the leg block are in use,
 * further legs are refused and logged.
 */
#include "fms/procedures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "core/log.h"
#include "fms/fpln_edit.h"
#include "fms/geodesy.h"
#include "fms/leg_geometry.h"
#include "platform/os/paths.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr const char* kProcFolder = "Meridane\\NavData\\Proc Jet\\";
constexpr size_t kAirportIdentMax = 8;
// The largest procedure file read: a large airport's file runs to several hundred kilobytes.
constexpr size_t kMaxProcedureFileBytes = 4u * 1024u * 1024u;
constexpr int kKindMax = 8;            // the first field of a line
constexpr int kIdentMax = 8;           // fix and navaid idents kept
constexpr int kNameMax = PROC_NAME_UNITS;
constexpr int kFinalRunwayMax = 4;
constexpr int kNumberMax = 24;
constexpr int32_t kVorMetricLimit = 9;     // a short navaid ident is a VOR below this metric
constexpr int32_t kNdbMetricLimit = 1;     // ... or an NDB at most this far from the leg
constexpr int32_t kTurnRight = 2;
constexpr int32_t kFixedTurnWord = 5;      // Data[8] of CA, VA, CI and VI legs
constexpr char kDegreeSign = '\xB0';
// Numbers of a leg line are held within these, so that the plan code's sums and products of
// courses, altitudes and distances stay inside int32 whatever a file holds.
constexpr int32_t kWordLimit = 1000000;
constexpr double kRealLimit = 100000.0;

enum HeaderKind { HEADER_NONE, HEADER_SID, HEADER_STAR, HEADER_APPTR, HEADER_FINAL };

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

// A caller's wide text as 8-bit, at most `maxUnits`; false when a unit does not fit a byte.
bool Narrow(const char16_t* text, size_t maxUnits, std::string& out) {
  out.clear();
  if (text == nullptr) return false;
  for (size_t i = 0; i < maxUnits && text[i] != 0; ++i) {
    if (text[i] > 0xFF) return false;
    out += static_cast<char>(text[i]);
  }
  return true;
}

// Copies 8-bit text into a listed name.
void ToName(ProcName& name, std::string_view text) {
  name.fill(u'\0');
  NAV_WidenText(name.data(), PROC_NAME_UNITS, text);
}

bool NameEquals(const ProcName& name, std::string_view text) {
  std::string_view cut = text.substr(0, PROC_NAME_UNITS);
  for (size_t i = 0; i < PROC_NAME_UNITS; ++i) {
    char16_t expected = i < cut.size() ? static_cast<char16_t>(static_cast<unsigned char>(cut[i])) : u'\0';
    if (name[i] != expected) return false;
    if (expected == u'\0') return true;
  }
  return true;
}

// Appends a name; false when `out` is full.
bool AddName(std::span<ProcName> out, int& count, std::string_view text) {
  if (count < 0 || static_cast<size_t>(count) >= out.size()) return false;
  ToName(out[static_cast<size_t>(count)], text);
  ++count;
  return true;
}

// Appends a name unless it is listed already; false when `out` is full.
bool AddUnique(std::span<ProcName> out, int& count, std::string_view text) {
  for (int i = 0; i < count; ++i) {
    if (NameEquals(out[static_cast<size_t>(i)], text)) return true;
  }
  return AddName(out, count, text);
}

// Two texts equal after each is cut to `max` characters.
bool CutEquals(std::string_view a, std::string_view b, size_t max) { return a.substr(0, max) == b.substr(0, max); }

// ---------------------------------------------------------------------------------------------
// Files and headers
// ---------------------------------------------------------------------------------------------

// Opens an airport's procedure file. The ident must be a plain name before it becomes part of
// the path; a refused ident or a missing file is logged.
bool OpenProcedureFile(NavTextFile& file, const char16_t* airport) {
  std::string ident;
  if (!Narrow(airport, kAirportIdentMax + 1, ident) || ident.size() > kAirportIdentMax ||
      !os::IsSafeName(ident, kAirportIdentMax)) {
    LOG_Printf("Procedure file: airport ident refused");
    return false;
  }
  std::string hostPath = std::string(kProcFolder) + ident + ".txt";
  if (!NAV_OpenTextFile(file, hostPath, kMaxProcedureFileBytes)) {
    LOG_Printf("Procedure file %s not found", hostPath.c_str());
    return false;
  }
  return true;
}

// A header line's fields. RouteType is -1 when the fourth field is missing or not a number.
struct Header {
  HeaderKind Kind = HEADER_NONE;
  std::string_view Name;
  std::string_view Field3;
  std::string_view Field4;
  int32_t RouteType = -1;
  bool Valid = false;
};

HeaderKind HeaderKindOf(std::string_view kind) {
  if (kind == "SID") return HEADER_SID;
  if (kind == "STAR") return HEADER_STAR;
  if (kind == "APPTR") return HEADER_APPTR;
  if (kind == "FINAL") return HEADER_FINAL;
  return HEADER_NONE;
}

// Reads a header line; Kind stays HEADER_NONE for a leg or other line. A header without a name
// is a header (it ends the block before it) but not Valid.
Header ReadHeader(const NavLine& line) {
  Header header;
  std::string_view kind;
  int position = NAV_NextField(kind, line, 0, kKindMax);
  if (position < 0) return header;
  header.Kind = HeaderKindOf(kind);
  if (header.Kind == HEADER_NONE) return header;
  position = NAV_NextField(header.Name, line, position, kNameMax);
  if (position < 0) return header;
  header.Valid = true;
  int field3Max = header.Kind == HEADER_FINAL ? kFinalRunwayMax : kNameMax;
  position = NAV_NextField(header.Field3, line, position, field3Max);
  if (position < 0) return header;
  if (NAV_NextField(header.Field4, line, position, kNameMax) < 0) return header;
  int32_t type = 0;
  if (NAV_ScanInt(header.Field4, type)) header.RouteType = type;
  return header;
}

// Reads the file's headers one by one; logs the unnamed ones.
bool NextHeader(NavTextFile& file, Header& header) {
  NavLine line;
  while (NAV_NextLine(file, line)) {
    header = ReadHeader(line);
    if (header.Kind == HEADER_NONE) continue;
    if (!header.Valid) {
      LOG_Printf("%s line %d: procedure header without a name skipped", file.Label.c_str(), file.LineNumber);
      continue;
    }
    return true;
  }
  return false;
}

bool RouteTypeIn(int32_t type, int32_t a, int32_t b, int32_t c) { return type == a || type == b || type == c; }

// A header's runway field for both parallels ("RW09B") names the runway ("RW09L").
bool BothParallels(std::string_view field, std::string_view runway) {
  return field.size() >= 5 && field[4] == 'B' && runway.size() >= 4 && field.substr(0, 4) == runway.substr(0, 4);
}

// ---------------------------------------------------------------------------------------------
// Leg lines
// ---------------------------------------------------------------------------------------------

// Takes the fields of one line in order; the first missing field makes it fail for good.
struct FieldReader {
  const NavLine& Line;
  int Position = 0;
  bool Ok = true;
  bool NumberRefused = false;  // a number field held no number, or no finite one

  bool Text(std::string_view& field, int max) {
    if (Ok) Position = NAV_NextField(field, Line, Position, max);
    Ok = Ok && Position >= 0;
    return Ok;
  }
  bool Skip() {
    std::string_view unused;
    return Text(unused, kNumberMax);
  }
  // An integer field held within the word limit; a field without a number refuses the line.
  bool Int(int32_t& value) {
    std::string_view field;
    if (!Text(field, kNumberMax)) return false;
    int32_t scanned = 0;
    if (!NAV_ScanInt(field, scanned)) return RefuseNumber();
    value = std::clamp(scanned, -kWordLimit, kWordLimit);
    return true;
  }
  // A real field held within the real limit; "nan", "inf", a number beyond a double or a field
  // without a number refuses the line.
  bool Real(double& value) {
    std::string_view field;
    if (!Text(field, kNumberMax)) return false;
    double scanned = 0.0;
    if (!NAV_ScanReal(field, scanned)) return RefuseNumber();
    value = std::clamp(scanned, -kRealLimit, kRealLimit);
    return true;
  }
  bool RefuseNumber() {
    Ok = false;
    NumberRefused = true;
    return false;
  }

  // The altitude of a tail, which is also a text: 0 without a number, held within the limit.
  static int32_t WordOf(std::string_view field) {
    int32_t value = 0;
    if (!NAV_ScanInt(field, value)) return 0;
    return std::clamp(value, -kWordLimit, kWordLimit);
  }
};

// Where a line came from, for its log lines: "<file> line <n>: ", or nothing for a line handed
// in without its file.
std::string LineOrigin(const NavTextFile* file) {
  if (file == nullptr) return {};
  return file->Label + " line " + std::to_string(file->LineNumber) + ": ";
}

// A real number × 10 as an int32 word, held inside the word's range.
int32_t Tenths(double value) {
  double tenths = std::trunc(value * 10.0);
  tenths = std::clamp(tenths, static_cast<double>(std::numeric_limits<int32_t>::min()),
                      static_cast<double>(std::numeric_limits<int32_t>::max()));
  return static_cast<int32_t>(tenths);
}

// The parts of a leg line shared by the terminators.
struct LegFields {
  NavRecord Record{};
  std::string FixIdent;
  std::string NavaidIdent;
  std::string AltitudeText;
  bool HasPosition = false;
  double PointBearing = 0.0;   // FD: the point's bearing (degrees) and distance (NM) from the navaid
  double PointDistance = 0.0;
};

// Latitude and longitude in decimal degrees into micro-degrees; false when out of range.
bool ReadPosition(FieldReader& reader, LegFields& leg, const char*& reason) {
  double lat = 0.0, lon = 0.0;
  if (!reader.Real(lat) || !reader.Real(lon)) return false;
  if (std::fabs(lat) > 90.0 || std::fabs(lon) > 180.0) {
    reason = "position out of range";
    return false;
  }
  leg.Record.Lat = static_cast<int32_t>(lat * kMicroDegPerDeg);
  leg.Record.Lon = static_cast<int32_t>(lon * kMicroDegPerDeg);
  leg.HasPosition = true;
  return true;
}

bool ReadFix(FieldReader& reader, LegFields& leg, const char*& reason) {
  std::string_view ident;
  if (!reader.Text(ident, kIdentMax)) return false;
  leg.FixIdent = std::string(ident);
  return ReadPosition(reader, leg, reason);
}

bool ReadNavaid(FieldReader& reader, LegFields& leg) {
  std::string_view ident;
  if (!reader.Text(ident, kIdentMax)) return false;
  leg.NavaidIdent = std::string(ident);
  return true;
}

// The eight-field tail every leg ends with.
bool ReadTail(FieldReader& reader, LegFields& leg) {
  int32_t* data = leg.Record.Data;
  std::string_view altitude;
  if (!reader.Int(data[PROC_DATA_ALT_KIND])) return false;
  if (!reader.Text(altitude, kIdentMax)) return false;
  leg.AltitudeText = std::string(altitude);
  data[PROC_DATA_ALTITUDE] = FieldReader::WordOf(altitude);
  if (!reader.Skip() || !reader.Int(data[PROC_DATA_SPEED_KIND]) || !reader.Int(data[PROC_DATA_SPEED])) return false;
  if (data[PROC_DATA_SPEED] == 0) data[PROC_DATA_SPEED_KIND] = 0;
  return reader.Skip() && reader.Int(data[PROC_DATA_TAIL_A]) && reader.Int(data[PROC_DATA_TAIL_B]);
}

// "C090°" or "H090°".
std::string CourseName(char prefix, int32_t course) {
  char text[24];
  std::snprintf(text, sizeof text, "%c%03d%c", prefix, course, kDegreeSign);
  return text;
}

std::string Format02(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Leg layouts
// ---------------------------------------------------------------------------------------------

// The fields of a leg line after its terminator, each read into its place in the record.
enum class LegField : uint8_t {
  End = 0,        // no more fields
  Fix,            // fix ident, latitude and longitude (decimal degrees)
  Navaid,         // ident of the recommended navaid
  Skip,           // a field the leg does not use
  Turn,           // PROC_DATA_TURN
  Course,         // PROC_DATA_COURSE
  Radial,         // PROC_DATA_RADIAL
  Aux,            // PROC_DATA_AUX
  Distance,       // NM (a hold's time in seconds), into PROC_DATA_DISTANCE10 as tenths
  PointBearing,   // FD: bearing of the point from the navaid (degrees)
  PointDistance,  // FD: its distance (NM)
  Tail,           // the eight-field tail
  HoldTiming,     // holds: the time flag (PROC_DATA_COURSE); a timed hold keeps whole seconds
};

constexpr int kMaxLegFields = 9;

// One terminator: its text, the record it makes (NAV_TYPE_EMPTY: none, the line is skipped
// quietly), whether the distance word holds kFixedTurnWord, and its fields in line order.
struct LegLayout {
  const char* Text;
  int32_t Terminator;  // PathTerminator
  int32_t Kind;        // NavRecordType
  bool FixedDistance;
  std::array<LegField, kMaxLegFields> Fields;
};

using enum LegField;
constexpr LegLayout kLegLayouts[] = {
    {"IF", PATH_IF, NAV_TYPE_PROC_FIX, false, {Fix, Navaid, Skip, Skip, Tail}},
    {"DF", PATH_DF, NAV_TYPE_PROC_FIX, false, {Fix, Turn, Navaid, Skip, Skip, Tail}},
    {"TF", PATH_TF, NAV_TYPE_PROC_FIX, false, {Fix, Turn, Navaid, Skip, Skip, Skip, Skip, Tail}},
    {"CF", PATH_CF, NAV_TYPE_PROC_COURSE_TO_FIX, false, {Fix, Turn, Navaid, Skip, Skip, Course, Distance, Tail}},
    {"FC", PATH_FC, NAV_TYPE_PROC_FIX_TO_DIST, false, {Fix, Turn, Navaid, Skip, Skip, Course, Distance, Tail}},
    {"AF", PATH_AF, NAV_TYPE_PROC_ARC, false, {Fix, Turn, Navaid, Radial, Distance, Aux, Tail}},
    {"CD", PATH_CD, NAV_TYPE_PROC_TO_DME, false, {Fix, Turn, Navaid, Radial, Distance, Course, Skip, Tail}},
    {"VD", PATH_VD, NAV_TYPE_PROC_TO_DME, false, {Fix, Turn, Navaid, Radial, Distance, Course, Skip, Tail}},
    {"CA", PATH_CA, NAV_TYPE_PROC_TO_ALT, true, {Turn, Course, Tail}},
    {"VA", PATH_VA, NAV_TYPE_PROC_TO_ALT, true, {Turn, Course, Tail}},
    {"CI", PATH_CI, NAV_TYPE_PROC_TO_INTERCEPT, true, {Turn, Navaid, Aux, Course, Tail}},
    {"VI", PATH_VI, NAV_TYPE_PROC_TO_INTERCEPT, true, {Turn, Navaid, Aux, Course, Tail}},
    {"CR", PATH_CR, NAV_TYPE_PROC_TO_RADIAL, false, {Turn, Navaid, Aux, Course, Tail}},
    {"VR", PATH_VR, NAV_TYPE_PROC_TO_RADIAL, false, {Turn, Navaid, Aux, Course, Tail}},
    {"FA", PATH_FA, NAV_TYPE_PROC_FIX_TO_ALT, false, {Fix, Turn, Navaid, Skip, Skip, Course, Tail}},
    {"FD", PATH_FD, NAV_TYPE_PROC_FIX_TO_DIST, false,
     {Fix, Turn, Navaid, PointBearing, PointDistance, Course, Distance, Tail}},
    {"PI", PATH_PI, NAV_TYPE_PROC_TURN, false, {Fix, Turn, Navaid, Course, Skip, Aux, Distance, Tail}},
    {"HF", PATH_HF, NAV_TYPE_PROC_HOLD, false, {Fix, Turn, Navaid, Skip, Skip, Aux, Distance, Tail, HoldTiming}},
    {"HA", PATH_HA, NAV_TYPE_PROC_HOLD, false, {Fix, Turn, Navaid, Skip, Skip, Aux, Distance, Tail, HoldTiming}},
    {"HM", PATH_HM, NAV_TYPE_PROC_HOLD, false, {Fix, Turn, Navaid, Skip, Skip, Aux, Distance, Tail, HoldTiming}},
    {"FM", PATH_FM, NAV_TYPE_EMPTY, false, {}},
    {"RF", PATH_RF, NAV_TYPE_EMPTY, false, {}},
    {"VM", PATH_VM, NAV_TYPE_EMPTY, false, {}},
};

// The layout of a leg line's first field; null for anything else.
const LegLayout* LayoutOf(std::string_view field) {
  for (const LegLayout& layout : kLegLayouts) {
    if (field == layout.Text) return &layout;
  }
  return nullptr;
}

// Reads one field of a layout into its place. False when it is missing or refused.
bool ReadLegField(LegField field, FieldReader& reader, LegFields& leg, const char*& reason) {
  int32_t* data = leg.Record.Data;
  double real = 0.0;
  switch (field) {
    case Fix: return ReadFix(reader, leg, reason);
    case Navaid: return ReadNavaid(reader, leg);
    case Skip: return reader.Skip();
    case Turn: return reader.Int(data[PROC_DATA_TURN]);
    case Course: return reader.Int(data[PROC_DATA_COURSE]);
    case Radial: return reader.Int(data[PROC_DATA_RADIAL]);
    case Aux: return reader.Int(data[PROC_DATA_AUX]);
    case Distance:
      if (!reader.Real(real)) return false;
      data[PROC_DATA_DISTANCE10] = Tenths(real);
      return true;
    case PointBearing: return reader.Real(leg.PointBearing);
    case PointDistance: return reader.Real(leg.PointDistance);
    case Tail: return ReadTail(reader, leg);
    case HoldTiming:
      if (!reader.Int(data[PROC_DATA_COURSE])) return false;
      if (data[PROC_DATA_COURSE] != 0) data[PROC_DATA_DISTANCE10] /= 10;
      return true;
    case End: return true;
  }
  return false;
}

// The record's kind and the fields after the terminator, as the layout lists them. False when
// a field is missing or refused.
bool ReadLegBody(const LegLayout& layout, FieldReader& reader, LegFields& leg, const char*& reason) {
  leg.Record.Type = layout.Kind;
  if (layout.FixedDistance) leg.Record.Data[PROC_DATA_DISTANCE10] = kFixedTurnWord;
  for (LegField field : layout.Fields) {
    if (field == End) break;
    if (!ReadLegField(field, reader, leg, reason)) return false;
  }
  return true;
}

// Fills the record's idents, names and navaid words from the fields read.
void FinishLeg(int32_t terminator, LegFields& leg, std::string_view procedure, int32_t airportLat,
               int32_t airportLon) {
  NavRecord& r = leg.Record;
  int32_t* data = r.Data;
  // The navaid first: resolving it may append "NB" to its ident, which the texts below show.
  char16_t navaid[kNavIdentUnits + 1] = {};
  NAV_WidenText(navaid, kNavIdentUnits, leg.NavaidIdent);
  int32_t legLat = leg.HasPosition ? r.Lat : airportLat;
  int32_t legLon = leg.HasPosition ? r.Lon : airportLon;
  data[PROC_DATA_NAVAID] = leg.NavaidIdent.empty() ? -1 : PROC_ResolveNavaid(navaid, airportLat, airportLon, legLat, legLon);
  std::string navaidText;
  for (int i = 0; i < kNavIdentUnits && navaid[i] != 0; ++i) navaidText += static_cast<char>(navaid[i]);

  std::string ident = leg.FixIdent;
  std::string name(procedure);
  switch (terminator) {
    case PATH_CF:
      name = CourseName('C', data[PROC_DATA_COURSE]);
      break;
    case PATH_AF:
      name = Format02(data[PROC_DATA_DISTANCE10] / 10) + " " + navaidText;
      data[PROC_DATA_ARC_FLAG] = 0;
      break;
    case PATH_CD:
    case PATH_VD:
      ident = navaidText;
      name = CourseName('C', data[PROC_DATA_COURSE]);
      break;
    case PATH_CA:
    case PATH_VA:
      ident = leg.AltitudeText;
      name = CourseName('C', data[PROC_DATA_COURSE]);
      break;
    case PATH_CI:
    case PATH_VI:
      ident = "INTCPT";
      name = CourseName('H', data[PROC_DATA_COURSE]);
      break;
    case PATH_CR:
    case PATH_VR:
      ident = navaidText;
      name = CourseName('H', data[PROC_DATA_COURSE]);
      break;
    case PATH_FA: {
      char course[8];
      std::snprintf(course, sizeof course, "%03d", data[PROC_DATA_COURSE]);
      ident = leg.AltitudeText;
      name = navaidText + course;
      break;
    }
    case PATH_FD: {
      ident = navaidText + "/" + Format02(data[PROC_DATA_DISTANCE10] / 10);
      name = CourseName('C', data[PROC_DATA_COURSE]);
      // The point at the bearing and distance from the navaid.
      int32_t station = data[PROC_DATA_NAVAID];
      data[PROC_DATA_POINT_LAT] = kNoValue;
      data[PROC_DATA_POINT_LON] = kNoValue;
      if (station >= 0 && station < NAV_RecordCapacity) {
        const NavRecord& s = NAV_Records[station];
        GEO_DestinationPoint(data[PROC_DATA_POINT_LAT], data[PROC_DATA_POINT_LON], s.Lat, s.Lon,
                             static_cast<float>(leg.PointBearing), static_cast<float>(leg.PointDistance), s.MagVar);
      }
      break;
    }
    case PATH_PI:
      ident = "INTCPT";
      name = "PROC T";
      data[PROC_DATA_TAIL_B] = 1;
      break;
    case PATH_HF:
    case PATH_HA:
    case PATH_HM:
      name = data[PROC_DATA_TURN] == kTurnRight ? "HOLD  R" : "HOLD  L";
      data[PROC_DATA_RADIAL] = terminator == PATH_HF ? 0 : terminator == PATH_HA ? 1 : 2;
      data[PROC_DATA_POINT_LAT] = 0;
      data[PROC_DATA_TAIL_B] = 1;
      break;
    default:
      break;
  }
  NAV_WidenText(r.Ident, kNavIdentUnits, ident);
  NAV_WidenText(r.Name, kNavNameUnits - 1, name);
  r.Name[kNavNameUnits - 1] = 0;
  r.InPlan = 0;
  r.Elevation = kNoValue;
  if (!leg.HasPosition) {
    r.Lat = kNoValue;
    r.Lon = kNoValue;
    return;
  }
  r.CosLat = static_cast<float>(std::cos(r.Lat / kMicroDegPerRad));
  r.MagVar = NAV_MagVarAt(r.Lat, r.Lon);
  bool fixLeg = terminator != PATH_FA && terminator != PATH_FD && terminator != PATH_PI;
  if (fixLeg) PROC_ResolveFixNdb(r);
}

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------

// Reads the leg lines that follow into records, up to the next header or the end of the file;
// returns the number written into `indices`.
int ReadBlockLegs(NavTextFile& file, std::span<int32_t> indices, int32_t lat, int32_t lon, const std::string& name) {
  char16_t wideName[PROC_NAME_UNITS + 1] = {};
  NAV_WidenText(wideName, PROC_NAME_UNITS, name);
  int count = 0;
  NavLine line;
  while (NAV_NextLine(file, line)) {
    int index = PROC_ParseLegLine(line, lat, lon, wideName, &file);
    if (index < 0) break;
    if (index == 0) continue;
    if (static_cast<size_t>(count) >= indices.size()) {
      LOG_Printf("%s line %d: more legs than the caller takes, the rest not loaded", file.Label.c_str(),
                 file.LineNumber);
      FPLN_ReleaseProcRecord(index);
      break;
    }
    indices[static_cast<size_t>(count++)] = index;
  }
  return count;
}

// Which block a loader wants: a test over each header of the file.
template <typename Test>
int LoadBlock(std::span<int32_t> indices, const char16_t* airport, const char16_t* procedure, int32_t lat,
              int32_t lon, Test&& matches) {
  std::string name;
  if (!Narrow(procedure, kNameMax, name)) return 0;
  NavTextFile file;
  if (!OpenProcedureFile(file, airport)) return 0;
  Header header;
  while (NextHeader(file, header)) {
    if (CutEquals(header.Name, name, kNameMax) && matches(header)) return ReadBlockLegs(file, indices, lat, lon, name);
  }
  return 0;
}

// Lists field 3 (or 4) of every header of one kind and name that passes a test.
template <typename Test, typename Field>
int ListFields(std::span<ProcName> out, const char16_t* airport, const char16_t* procedure, HeaderKind kind,
               Test&& matches, Field&& field) {
  std::string name;
  if (!Narrow(procedure, kNameMax, name)) return 0;
  NavTextFile file;
  if (!OpenProcedureFile(file, airport)) return 0;
  int count = 0;
  Header header;
  while (NextHeader(file, header)) {
    if (header.Kind != kind || !CutEquals(header.Name, name, kNameMax) || !matches(header)) continue;
    if (!AddName(out, count, field(header))) break;
  }
  return count;
}

// The SIDs or STARs for a runway: those for the runway (or for all of them) in a first pass,
// then every route whose type is not a runway or enroute transition.
int ListRoutes(std::span<ProcName> out, int& firstPassCount, const char16_t* airport, const char16_t* runway,
               HeaderKind kind) {
  firstPassCount = 0;
  std::string filter = "ALL";
  if (runway != nullptr) {
    std::string designator;
    if (!Narrow(runway, kNameMax, designator)) return 0;
    filter = "RW" + designator;
  }
  NavTextFile file;
  if (!OpenProcedureFile(file, airport)) return 0;
  int count = 0;
  Header header;
  bool room = true;
  while (room && NextHeader(file, header)) {
    if (header.Kind != kind) continue;
    std::string_view field = header.Field3;
    if (field == "ALL" || field == filter || BothParallels(field, filter) || filter == "ALL") {
      room = AddUnique(out, count, header.Name);
    }
  }
  firstPassCount = count;
  NAV_RewindTextFile(file);
  while (room && NextHeader(file, header)) {
    if (header.Kind != kind) continue;
    int32_t t = header.RouteType;
    bool transition = t == 1 || t == 3 || t == 4 || t == 6 || t == 7 || t == 9;
    if (!transition) room = AddUnique(out, count, header.Name);
  }
  return count;
}

// The airport record of an ident in the database, -1 when none.
int32_t AirportRecord(const char16_t* airport) {
  int32_t hits[16];
  int count = NAV_FindIdentInDatabase(hits, airport);
  for (int i = 0; i < count; ++i) {
    if (hits[i] >= 0 && hits[i] < NAV_RecordCount && NAV_Records[hits[i]].Type == NAV_TYPE_AIRPORT) return hits[i];
  }
  return -1;
}

// Calls `visit` with the NAV_Runways index of each runway of an airport record.
template <typename Visit>
void ForEachRunway(int32_t airportRecord, Visit&& visit) {
  if (NAV_Records == nullptr || NAV_Runways == nullptr || airportRecord < 0 || airportRecord >= NAV_RecordCount) return;
  const NavRecord& airport = NAV_Records[airportRecord];
  if (airport.Type != NAV_TYPE_AIRPORT) return;
  int32_t count = std::clamp(airport.Data[NAV_DATA_RUNWAY_COUNT], 0, NAV_MAX_AIRPORT_RUNWAYS);
  for (int32_t i = 1; i <= count; ++i) {
    int32_t runway = airport.Data[i];
    if (runway >= 0 && runway < NAV_RunwayCount && !visit(runway)) return;
  }
}

// A runway designator as 8-bit text.
std::string RunwayText(int32_t runway) {
  std::string text;
  const char16_t* id = NAV_Runways[runway].RunwayId;
  for (int i = 0; i < 21 && id[i] != 0; ++i) text += static_cast<char>(id[i] & 0xFF);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Listing
// ---------------------------------------------------------------------------------------------

int PROC_ListSids(std::span<ProcName> out, int& firstPassCount, const char16_t* airport, const char16_t* runway) {
  return ListRoutes(out, firstPassCount, airport, runway, HEADER_SID);
}

int PROC_ListStars(std::span<ProcName> out, int& firstPassCount, const char16_t* airport, const char16_t* runway) {
  return ListRoutes(out, firstPassCount, airport, runway, HEADER_STAR);
}

int PROC_ListApproaches(std::span<ProcName> out, const char16_t* airport) {
  NavTextFile file;
  if (!OpenProcedureFile(file, airport)) return 0;
  int count = 0;
  Header header;
  while (NextHeader(file, header)) {
    if (header.Kind == HEADER_FINAL && !AddUnique(out, count, header.Name)) return count;
  }
  ForEachRunway(AirportRecord(airport), [&](int32_t runway) { return AddName(out, count, RunwayText(runway)); });
  return count;
}

int PROC_ListSidTransitions(std::span<ProcName> out, const char16_t* airport, const char16_t* sid) {
  return ListFields(
      out, airport, sid, HEADER_SID, [](const Header& h) { return RouteTypeIn(h.RouteType, 3, 6, 9); },
      [](const Header& h) { return h.Field3; });
}

int PROC_ListStarTransitions(std::span<ProcName> out, const char16_t* airport, const char16_t* star) {
  return ListFields(
      out, airport, star, HEADER_STAR, [](const Header& h) { return RouteTypeIn(h.RouteType, 1, 4, 7); },
      [](const Header& h) { return h.Field3; });
}

int PROC_ListApproachTransitions(std::span<ProcName> out, const char16_t* airport, const char16_t* approach) {
  return ListFields(
      out, airport, approach, HEADER_APPTR, [](const Header& h) { return !h.Field4.empty(); },
      [](const Header& h) { return h.Field4; });
}

int PROC_GetApproachRunway(ProcName& designator, const char16_t* airport, const char16_t* approach) {
  std::string name;
  if (!Narrow(approach, kNameMax, name)) return 0;
  NavTextFile file;
  if (OpenProcedureFile(file, airport)) {
    Header header;
    while (NextHeader(file, header)) {
      if (header.Kind != HEADER_FINAL || !CutEquals(header.Name, name, kNameMax) || header.Field3.empty()) continue;
      ToName(designator, header.Field3);
      return 1;
    }
  }
  int found = 0;
  ForEachRunway(AirportRecord(airport), [&](int32_t runway) {
    if (RunwayText(runway) != name) return true;
    ToName(designator, name);
    found = 1;
    return false;
  });
  return found;
}

int PROC_FindApproachRunway(int32_t airportRecord, const char16_t* approach) {
  if (NAV_Records == nullptr || airportRecord < 0 || airportRecord >= NAV_RecordCount) return -1;
  std::string name;
  if (!Narrow(approach, kNameMax, name)) return -1;
  char16_t airport[kNavIdentUnits + 1] = {};
  std::copy(std::begin(NAV_Records[airportRecord].Ident), std::end(NAV_Records[airportRecord].Ident), airport);
  ProcName designator{};
  std::string approachRunway;
  if (PROC_GetApproachRunway(designator, airport, approach) == 1) {
    for (char16_t unit : designator) {
      if (unit == 0) break;
      approachRunway += static_cast<char>(unit & 0xFF);
    }
  }
  int32_t byRunway = -1, byName = -1;
  ForEachRunway(airportRecord, [&](int32_t runway) {
    std::string id = RunwayText(runway);
    if (byRunway < 0 && !approachRunway.empty() && id == approachRunway) byRunway = runway;
    if (byName < 0 && id == name) byName = runway;
    return true;
  });
  return byRunway >= 0 ? byRunway : byName;
}

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------

int PROC_LoadSidRunwayLegs(std::span<int32_t> indices, const char16_t* airport, const char16_t* runway,
                           const char16_t* sid, int32_t lat, int32_t lon) {
  std::string wanted;
  if (!Narrow(runway, kNameMax, wanted)) return 0;
  return LoadBlock(indices, airport, sid, lat, lon, [&](const Header& h) {
    return h.Kind == HEADER_SID && (h.Field3 == wanted || BothParallels(h.Field3, wanted)) &&
           RouteTypeIn(h.RouteType, 1, 4, 7);
  });
}

// The header's runway field with "RW" taken off and a "B" (both parallels) read as the given
// runway's side. A runway or enroute transition is never the common route, though its runway
// field names the runway.
int PROC_LoadSidCommonLegs(std::span<int32_t> indices, const char16_t* airport, const char16_t* runway,
                           const char16_t* sid, int32_t lat, int32_t lon) {
  std::string designator;
  if (!Narrow(runway, kNameMax, designator)) return 0;
  return LoadBlock(indices, airport, sid, lat, lon, [&](const Header& h) {
    if (h.Kind != HEADER_SID || RouteTypeIn(h.RouteType, 1, 4, 7) || RouteTypeIn(h.RouteType, 3, 6, 9)) return false;
    std::string field(h.Field3);
    if (!field.empty() && field[0] == 'R') field.erase(0, std::min<size_t>(2, field.size()));
    if (field.size() > 2 && field[2] == 'B' && designator.size() > 2) field[2] = designator[2];
    return field == designator || field == "ALL";
  });
}

int PROC_LoadSidTransitionLegs(std::span<int32_t> indices, const char16_t* airport, const char16_t* transition,
                               const char16_t* sid, int32_t lat, int32_t lon) {
  std::string wanted;
  if (!Narrow(transition, kNameMax, wanted)) return 0;
  return LoadBlock(indices, airport, sid, lat, lon, [&](const Header& h) {
    return h.Kind == HEADER_SID && CutEquals(h.Field3, wanted, kNameMax) && RouteTypeIn(h.RouteType, 3, 6, 9);
  });
}

int PROC_LoadStarTransitionLegs(std::span<int32_t> indices, const char16_t* airport, const char16_t* transition,
                                const char16_t* star, int32_t lat, int32_t lon) {
  std::string wanted;
  if (!Narrow(transition, kNameMax, wanted)) return 0;
  return LoadBlock(indices, airport, star, lat, lon, [&](const Header& h) {
    return h.Kind == HEADER_STAR && CutEquals(h.Field3, wanted, kNameMax) && RouteTypeIn(h.RouteType, 1, 4, 7);
  });
}

int PROC_LoadStarCommonLegs(std::span<int32_t> indices, const char16_t* airport, const char16_t* /*runway*/,
                            const char16_t* star, int32_t lat, int32_t lon) {
  return LoadBlock(indices, airport, star, lat, lon, [](const Header& h) {
    return h.Kind == HEADER_STAR && (h.RouteType < 0 || RouteTypeIn(h.RouteType, 2, 5, 8));
  });
}

int PROC_LoadStarRunwayLegs(std::span<int32_t> indices, const char16_t* airport, const char16_t* runway,
                            const char16_t* star, int32_t lat, int32_t lon) {
  std::string wanted;
  if (runway != nullptr && !Narrow(runway, kNameMax, wanted)) return 0;
  return LoadBlock(indices, airport, star, lat, lon, [&](const Header& h) {
    return h.Kind == HEADER_STAR && (runway == nullptr || h.Field3 == wanted) && RouteTypeIn(h.RouteType, 3, 6, 9);
  });
}

int PROC_LoadApproachTransitionLegs(std::span<int32_t> indices, const char16_t* airport, const char16_t* transition,
                                    const char16_t* approach, int32_t lat, int32_t lon) {
  std::string wanted;
  if (transition != nullptr && !Narrow(transition, kNameMax, wanted)) return 0;
  return LoadBlock(indices, airport, approach, lat, lon, [&](const Header& h) {
    return h.Kind == HEADER_APPTR && (transition == nullptr || CutEquals(h.Field4, wanted, kNameMax));
  });
}

// After the approach's FINAL header, the IF line of the fix (or the first IF line) is searched
// on through the rest of the file; the legs after it, up to the next header, are loaded.
int PROC_LoadFinalApproachLegs(std::span<int32_t> indices, const char16_t* airport, const char16_t* fixIdent,
                               const char16_t* approach, int32_t lat, int32_t lon) {
  std::string name, fix;
  if (!Narrow(approach, kNameMax, name) || (fixIdent != nullptr && !Narrow(fixIdent, kIdentMax, fix))) return 0;
  NavTextFile file;
  if (!OpenProcedureFile(file, airport)) return 0;
  Header header;
  bool found = false;
  while (!found && NextHeader(file, header)) found = header.Kind == HEADER_FINAL && CutEquals(header.Name, name, kNameMax);
  if (!found) return 0;
  NavLine line;
  bool atFix = false;
  while (!atFix && NAV_NextLine(file, line)) {
    std::string_view kind, ident;
    int position = NAV_NextField(kind, line, 0, kKindMax);
    atFix = position >= 0 && kind == "IF" &&
            (fixIdent == nullptr || (NAV_NextField(ident, line, position, kIdentMax) >= 0 && ident == fix));
  }
  if (!atFix) return 0;
  return ReadBlockLegs(file, indices, lat, lon, name);
}

// Writes one leg into the next record of the leg block. Lines of a terminator that makes no
// record (FM, RF, VM) and unknown lines are skipped quietly; a leg that lacks a field is logged
// with the file and line it came from.
int PROC_ParseLegLine(const NavLine& line, int32_t lat, int32_t lon, const char16_t* procedure,
                      const NavTextFile* file) {
  FieldReader reader{line};
  std::string_view kind;
  if (!reader.Text(kind, kKindMax)) return 0;
  if (HeaderKindOf(kind) != HEADER_NONE) return -1;
  const LegLayout* layout = LayoutOf(kind);
  if (layout == nullptr || layout->Kind == NAV_TYPE_EMPTY) return 0;
  std::string name;
  if (!Narrow(procedure, kNameMax, name)) name.clear();
  LegFields leg;
  const char* reason = "missing field";
  if (!ReadLegBody(*layout, reader, leg, reason)) {
    if (reader.NumberRefused) reason = "a number field holds no finite number";
    LOG_Printf("%sProcedure %s: %.*s leg skipped (%s): %.*s", LineOrigin(file).c_str(), name.c_str(),
               static_cast<int>(kind.size()), kind.data(), reason, static_cast<int>(line.Text.size()),
               line.Text.data());
    return 0;
  }
  int32_t slot = FPLN_NewProcRecord();
  if (slot < 0) {
    LOG_Printf("%sProcedure %s: leg block full, leg not loaded", LineOrigin(file).c_str(), name.c_str());
    return 0;
  }
  FinishLeg(layout->Terminator, leg, name, lat, lon);
  NAV_Records[slot] = leg.Record;
  return slot;
}

// ---------------------------------------------------------------------------------------------
// Navaids and fixes
// ---------------------------------------------------------------------------------------------

int PROC_ResolveNavaid(char16_t* ident, int32_t airportLat, int32_t airportLon, int32_t legLat, int32_t legLon) {
  if (ident == nullptr || ident[0] == 0) return -1;
  size_t length = 0;
  while (length < kNavIdentUnits && ident[length] != 0) ++length;
  if (length < 4) {
    int32_t metric = 0;
    int found = NAV_FindNearestWithMetric(airportLat, airportLon, ident, NAV_CLASS_VOR, metric);
    if (found >= 0 && metric < kVorMetricLimit) return found;
    char16_t ndb[kNavIdentUnits + 1] = {};
    std::copy(ident, ident + length, ndb);
    ndb[length] = u'N';
    ndb[length + 1] = u'B';
    found = NAV_FindNearestWithMetric(legLat, legLon, ndb, NAV_CLASS_NDB, metric);
    if (found >= 0 && metric <= kNdbMetricLimit) {
      ident[length] = u'N';
      ident[length + 1] = u'B';
      if (length + 2 < kNavIdentUnits) ident[length + 2] = 0;
      return found;
    }
  }
  return NAV_FindNearestIdent(airportLat, airportLon, ident);
}

void PROC_ResolveFixNdb(NavRecord& record) {
  size_t length = 0;
  while (length < kNavIdentUnits && record.Ident[length] != 0) ++length;
  if (length == 0 || length >= 4) return;
  char16_t ident[kNavIdentUnits + 1] = {};
  std::copy(record.Ident, record.Ident + length, ident);
  int32_t vorMetric = 0;
  NAV_FindNearestWithMetric(record.Lat, record.Lon, ident, NAV_CLASS_VOR, vorMetric);
  if (vorMetric <= kNdbMetricLimit) return;
  ident[length] = u'N';
  ident[length + 1] = u'B';
  int32_t ndbMetric = 0;
  int found = NAV_FindNearestWithMetric(record.Lat, record.Lon, ident, NAV_CLASS_NDB, ndbMetric);
  if (found < 0 || ndbMetric > kNdbMetricLimit) return;
  record.Ident[length] = u'N';
  record.Ident[length + 1] = u'B';
}
