/*
 * CDU entry parsers and text formatters.
 *
 * The pages read what the pilot typed from CDU_Scratchpad with the parsers below and show
 * values in the fixed text forms of the formatters. A parser returns a value or a refusal and
 * never touches the scratchpad; the page turns a refusal into one of the messages "FORMAT
 * ERROR", "ENTRY OUT OF RANGE", "NOT ALLOWED" or "NOT IN DATABASE" (cdu_engine.h).
 *
 * Numbers are read as the C library reads them: the longest leading number, blanks before it
 * skipped, whatever follows ignored ("250KT" is 250). A number too large for its word, or one
 * that is not finite ("INF", "NAN"), is no number at all, so it is refused like any other text.
 *
 * Entry forms, for example:
 *   altitude   FL350 -> 35000 ft, 4500 -> 4500 ft
 *   latitude   5130.5N -> 51.508333 deg (DDMM.m),  longitude 00010.0W -> -0.166666 deg
 *   speed      250 -> 250 kt,  .78 -> Mach 0.78 (78 hundredths)
 *   two values 120/35 -> "120" and "35"
 * and the texts: FL185 or "4000 " for altitudes, 5130.5N and 00430.0W for positions, 045 for
 * a course, 280 or .70 for a speed target.
 *
 * The list rows of the pages that page through names (SID, STAR, transitions) are filled with
 * CDU_ForEachRow and the row fillers at the end.
 */
#include "cdu/cdu_parse.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "fms/navdb.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Number reading
// ---------------------------------------------------------------------------------------------

// Entries longer than this are read from their first characters only (the scratchpad holds 23).
constexpr size_t kReadUnits = 63;
// Altitude entries.
constexpr int32_t kMinFlightLevel = -1;
constexpr int32_t kMaxFlightLevel = 350;
constexpr int32_t kMinAltitudeFt = -100;
constexpr int32_t kMaxAltitudeFt = 35000;
constexpr int32_t kFeetPerLevel = 100;
// Position entries: length limits including the hemisphere letter, and the bounds (degrees,
// exclusive).
constexpr size_t kLatitudeEntryMax = 7;
constexpr size_t kLongitudeEntryMax = 8;
constexpr double kLatitudeLimitDeg = 90.0;
constexpr double kLongitudeLimitDeg = 180.0;
constexpr double kMicroPerDegree = 1000000.0;
constexpr double kMinutesPerDegree = 60.0;
constexpr double kFullCircleDeg = 360.0;
// Altitude above which every altitude is a flight level, ft.
constexpr int32_t kFlightLevelAboveFt = 18000;

// The entry as 8-bit text for the C library's readers; a character outside ASCII becomes '?',
// which ends any number.
struct Narrow {
  char text[kReadUnits + 1];
  explicit Narrow(std::u16string_view wide) {
    size_t n = std::min(wide.size(), kReadUnits);
    for (size_t i = 0; i < n; ++i) text[i] = wide[i] < 0x80 && wide[i] != 0 ? static_cast<char>(wide[i]) : '?';
    text[n] = '\0';
  }
};

// Reads the leading whole number ("%d"); false when there is none or it does not fit 32 bits.
bool ReadInt(std::u16string_view wide, int32_t* value) {
  Narrow in(wide);
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(in.text, &end, 10);
  if (end == in.text || errno == ERANGE) return false;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

// Reads the leading decimal number ("%lf"); false when there is none or it is not finite.
bool ReadDouble(std::u16string_view wide, double* value) {
  Narrow in(wide);
  char* end = nullptr;
  double v = std::strtod(in.text, &end);
  if (end == in.text || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// The shared part of the latitude and longitude parsers: DDMM.m or DDDMM.m and a hemisphere
// letter, the value strictly inside +-limit degrees.
int32_t ParsePosition(int32_t* microDeg, std::u16string_view text, size_t maxLength, char16_t positive,
                      char16_t negative, double limitDeg) {
  if (text.empty() || text.size() > maxLength) return 0;
  double sign = 0.0;
  if (text.back() == positive) sign = 1.0;
  if (text.back() == negative) sign = -1.0;
  if (sign == 0.0) return 0;
  double v = 0.0;
  if (!ReadDouble(text.substr(0, text.size() - 1), &v)) return 0;
  double d = v / 100.0;
  double degrees = std::trunc(d);
  double minutes = (d - degrees) * 100.0;
  double value = (degrees + minutes / kMinutesPerDegree) * sign;
  if (!(value > -limitDeg && value < limitDeg)) return 0;
  *microDeg = static_cast<int32_t>(std::trunc(value * kMicroPerDegree));
  return 1;
}

// Widens an 8-bit text into a buffer of `size` units, cut to fit.
void Widen(char16_t* out, size_t size, const char* text) {
  if (size == 0) return;
  size_t i = 0;
  for (; i + 1 < size && text[i] != '\0'; ++i) out[i] = static_cast<unsigned char>(text[i]);
  out[i] = u'\0';
}

// DDMM.m or DDDMM.m text of a position with its hemisphere letter.
void FormatPosition(char16_t (&out)[kCduPositionTextUnits], int32_t microDeg, const char* format, char positive,
                    char negative) {
  double magnitude = std::fabs(static_cast<double>(microDeg)) / kMicroPerDegree;
  double degrees = std::trunc(magnitude);
  double number = degrees * 100.0 + (magnitude - degrees) * kMinutesPerDegree;
  char text[kCduPositionTextUnits];
  int n = std::snprintf(text, sizeof text - 1, format, number);
  if (n < 0) n = 0;
  size_t length = std::min(static_cast<size_t>(n), sizeof text - 2);
  text[length] = microDeg < 0 ? negative : positive;
  text[length + 1] = '\0';
  Widen(out, kCduPositionTextUnits, text);
}

// The page record a row filler writes, and the row; null for an id or row outside the table.
CduPage* RowPage(int32_t pageId, int32_t row) {
  if (pageId < 0 || pageId >= kCduPageCount || row < 0 || row >= kCduRowsPerSide) return nullptr;
  return &CDU_PageTable[static_cast<size_t>(pageId)];
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Parsers
// ---------------------------------------------------------------------------------------------

int32_t CDU_ParseAltitudeEntry(std::u16string_view text) {
  int32_t v = 0;
  if (text.starts_with(u"FL")) {
    if (ReadInt(text.substr(2), &v) && v >= kMinFlightLevel && v <= kMaxFlightLevel) return v * kFeetPerLevel;
    return kCduNoAltitude;
  }
  if (ReadInt(text, &v) && v >= kMinAltitudeFt && v <= kMaxAltitudeFt) return v;
  return kCduNoAltitude;
}

int32_t CDU_ParseLatitudeEntry(int32_t* microDeg, std::u16string_view text) {
  return ParsePosition(microDeg, text, kLatitudeEntryMax, u'N', u'S', kLatitudeLimitDeg);
}

int32_t CDU_ParseLongitudeEntry(int32_t* microDeg, std::u16string_view text) {
  return ParsePosition(microDeg, text, kLongitudeEntryMax, u'E', u'W', kLongitudeLimitDeg);
}

int32_t CDU_ParseBearingEntry(std::u16string_view text, double* degrees) {
  double v = 0.0;
  if (!ReadDouble(text, &v) || v < 0.0 || v >= kFullCircleDeg) return 0;
  *degrees = v;
  return 1;
}

int32_t CDU_ParseCourseEntry(std::u16string_view text, int32_t* degrees) {
  int32_t v = 0;
  if (!ReadInt(text, &v) || v < 0 || v >= static_cast<int32_t>(kFullCircleDeg)) return 0;
  *degrees = v;
  return 1;
}

int32_t CDU_ParseWholeEntry(int32_t* value, std::u16string_view text) {
  double v = 0.0;
  if (!ReadDouble(text, &v) || v < 1.0 || v >= 2147483648.0) return 0;
  *value = static_cast<int32_t>(v);
  return 1;
}

int32_t CDU_ParseSpeedEntry(int32_t* out, std::u16string_view text) {
  double v = 0.0;
  if (!ReadDouble(text, &v)) return 0;
  // Rounded to hundredths, half a hundredth up.
  double hundredths = std::floor(std::fabs(v) * 100.0 + 0.5);
  if (hundredths >= 100.0) {
    double knots = std::floor(hundredths / 100.0);
    if (knots > std::numeric_limits<int32_t>::max()) return 0;
    *out = static_cast<int32_t>(knots);
    return 1;
  }
  *out = static_cast<int32_t>(hundredths);
  return 0;
}

int32_t CDU_SplitSlashEntry(CduText& left, CduText& right, std::u16string_view text) {
  CDU_SetText(left, u"");
  CDU_SetText(right, u"");
  if (text.empty()) return 0;
  size_t slash = text.find(u'/');
  int32_t mask = 0;
  if (slash != std::u16string_view::npos) {
    CDU_SetText(right, text.substr(slash + 1));
    if (right[0] != u'\0') mask |= 2;
  }
  CDU_SetText(left, text.substr(0, slash));
  if (slash != 0) mask |= 1;
  return mask;
}

// ---------------------------------------------------------------------------------------------
// Formatters
// ---------------------------------------------------------------------------------------------

void CDU_FormatAltitude(char16_t (&out)[kCduAltitudeTextUnits], int32_t altitudeFt, int32_t navIndex, int32_t which) {
  bool level = altitudeFt > kFlightLevelAboveFt;
  if (navIndex >= 0 && navIndex < NAV_RecordCount && NAV_Records != nullptr && (which == 0 || which == 1)) {
    int32_t transition = NAV_Records[navIndex].Data[NAV_DATA_TRANSITION_ALT + which];
    // An airport without a transition value (0 or less) has only the fixed limit.
    if (transition > 0 && altitudeFt > transition) level = true;
  }
  char text[kCduAltitudeTextUnits + 8];
  if (level) {
    std::snprintf(text, sizeof text, "FL%03d", altitudeFt / kFeetPerLevel);
  } else {
    std::snprintf(text, sizeof text, "%-5d", altitudeFt);
  }
  Widen(out, kCduAltitudeTextUnits, text);
}

void CDU_FormatLatitude(char16_t (&out)[kCduPositionTextUnits], int32_t microDeg) {
  FormatPosition(out, microDeg, "%06.1f", 'N', 'S');
}

void CDU_FormatLongitude(char16_t (&out)[kCduPositionTextUnits], int32_t microDeg) {
  FormatPosition(out, microDeg, "%07.1f", 'E', 'W');
}

void CDU_FormatCourse(char16_t (&out)[kCduPositionTextUnits], double degrees) {
  char text[64];
  std::snprintf(text, sizeof text, "%03.0f", degrees);
  Widen(out, kCduPositionTextUnits, text);
}

void CDU_FormatSpeedSchedule(char16_t* out, size_t size, const SpeedSchedule& schedule, const FlightPlanLeg& leg) {
  char text[64];
  if (schedule.Cas < 0) {
    std::snprintf(text, sizeof text, "---");
  } else if (leg.PredAltitude > schedule.CrossoverAltitude) {
    std::snprintf(text, sizeof text, ".%2.0f", static_cast<double>(schedule.Mach) * 100.0);
  } else {
    std::snprintf(text, sizeof text, "%3d", schedule.Cas);
  }
  Widen(out, size, text);
}

double FMS_SpeedAtAltitude(const SpeedSchedule& schedule, int32_t altitudeFt) {
  return altitudeFt > schedule.CrossoverAltitude ? static_cast<double>(schedule.Mach)
                                                 : static_cast<double>(schedule.Cas);
}

// ---------------------------------------------------------------------------------------------
// List rows
// ---------------------------------------------------------------------------------------------

void CDU_ForEachRow(int32_t rowOffset, int32_t count, int32_t first, int32_t total, CduRowFiller filler,
                    const void* list, int32_t pageId, intptr_t extra) {
  if (filler == nullptr) return;
  for (int32_t i = 0; i < count; ++i) {
    int32_t pastEnd = i >= total - first ? 1 : 0;
    filler(list, i, pageId, first, pastEnd, extra, rowOffset);
  }
}

void CDU_FillProcedureRow(const void* list, int32_t i, int32_t pageId, int32_t first, int32_t pastEnd, intptr_t,
                          int32_t rowOffset) {
  int32_t row = i + rowOffset;
  CduPage* page = RowPage(pageId, row);
  if (page == nullptr) return;
  if (pastEnd != 0 || list == nullptr) {
    CDU_SetText(page->Data[row], u"");
    return;
  }
  const CduProcedureName& name = static_cast<const CduProcedureName*>(list)[i + first];
  size_t length = 0;
  while (length < kCduProcedureNameUnits && name[length] != u'\0') ++length;
  CDU_SetText(page->Data[row], std::u16string_view(name, length));
  CDU_SetText(page->Label[row], u"");
}

void CDU_FillRunwayRow(const void* list, int32_t i, int32_t pageId, int32_t first, int32_t pastEnd, intptr_t,
                       int32_t rowOffset) {
  int32_t row = i + rowOffset;
  CduPage* page = RowPage(pageId, row);
  if (page == nullptr) return;
  CduText& text = page->Data[row + kCduRowsPerSide];
  CDU_SetText(text, u"");
  if (pastEnd != 0 || list == nullptr) return;
  int32_t runway = static_cast<const int32_t*>(list)[i + first];
  if (runway < 0 || runway >= NAV_RunwayCount || NAV_Runways == nullptr) return;
  const char16_t* id = NAV_Runways[runway].RunwayId;
  size_t length = 0;
  while (length < std::size(NAV_Runways[runway].RunwayId) && id[length] != u'\0') ++length;
  CDU_SetText(text, std::u16string_view(id, length));
}
