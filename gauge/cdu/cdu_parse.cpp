/*
 * CDU entry parsers and text formatters.
 *
 * The pages read what the pilot typed from CDU_Scratchpad with the parsers below and show
 * values in the fixed text forms of the formatters. A parser returns a value or a refusal and
 * never touches the scratchpad; the page turns a refusal into one of the messages "FORMAT
 * ERROR", "ENTRY OUT OF RANGE", "NOT ALLOWED" or "NOT IN DATABASE" (cdu_engine.h).
 *
 * Numbers are read as the C library's "%d" and "%lf" read them, by the navigation database's
 * scanners and whatever the process locale: the longest leading number, blanks before it
 * skipped, whatever follows ignored ("250KT" is 250). A number that is not finite ("INF",
 * "NAN") or beyond a double is no number at all, so it is refused like any other text. Decimal
 * entries are rounded and split on the digits typed (.575 is 58 hundredths), never on their
 * binary value, and texts are written with a point in every locale.
 *
 * Entry forms, for example:
 *   altitude   FL350 -> 35000 ft, 4500 -> 4500 ft
 *   latitude   5130.5N -> 51.508333 deg (DDMM.m),  longitude 00010.0W -> -0.166666 deg
 *   speed      250 -> 250 kt,  .78 -> Mach 0.78 (78 hundredths)
 *   two values 120/35 -> "120" and "35"
 * and the texts: FL185 or "4000 " for altitudes, 5130.5N and 00430.0W for positions, 045 for
 * a course, 280 or .70 for a speed target.
 *
 * A waypoint typed on an F-PLN page is read here into its form (an ident, "lat/lon",
 * "ident/distance", "ident/bearing/distance") and handed to the plan code (fpln_edit.h), whose
 * outcome becomes the page's next step and message.
 *
 * The list rows of the pages that page through names (SID, STAR, transitions, AIRWAYS, SELECT
 * FILE) are filled with CDU_ForEachRow and the row fillers at the end.
 */
#include "cdu/cdu_parse.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>

#include "core/units.h"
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
// Position entries: length limits including the hemisphere letter, and the bounds (whole
// degrees, exclusive).
constexpr size_t kLatitudeEntryMax = 7;
constexpr size_t kLongitudeEntryMax = 8;
constexpr uint64_t kLatitudeLimitDeg = 90;
constexpr uint64_t kLongitudeLimitDeg = 180;
constexpr uint64_t kMinutesPerDegree = 60;
// Typed minutes are kept to the nano-minute: exact for every entry the scratchpad holds.
constexpr size_t kMinuteFractionDigits = 9;
constexpr uint64_t kNanoPerMinute = 1000000000;
constexpr uint64_t kNanoMinutesPerMicroDegree =
    kMinutesPerDegree * kNanoPerMinute / static_cast<uint64_t>(kMicroDegPerDeg);
constexpr double kFullCircleDeg = 360.0;
constexpr double kWholeEntryLimit = 2147483648.0;  // 2^31: the first value an int32 cannot hold
// Speed entries: hundredths of a knot or of a Mach number.
constexpr uint64_t kHundredthsPerUnit = 100;
constexpr int kHalfHundredthDigit = 5;  // third decimal from which a value rounds up
// Altitude above which every altitude is a flight level, ft.
constexpr int32_t kFlightLevelAboveFt = 18000;

// The entry as 8-bit text for the shared number scanners; a character outside ASCII becomes
// '?', which ends any number.
struct Narrow {
  char text[kReadUnits];
  size_t length;
  explicit Narrow(std::u16string_view wide) : length(std::min(wide.size(), kReadUnits)) {
    for (size_t i = 0; i < length; ++i) text[i] = wide[i] < 0x80 && wide[i] != 0 ? static_cast<char>(wide[i]) : '?';
  }
  std::string_view View() const { return std::string_view(text, length); }
};

// Reads the leading whole number ("%d") whatever the process locale; false when there is none.
// A number beyond 32 bits saturates, which every caller's range then refuses.
bool ReadInt(std::u16string_view wide, int32_t* value) { return NAV_ScanInt(Narrow(wide).View(), *value); }

// Reads the leading decimal number ("%lf") whatever the process locale; false when there is
// none or it is not finite.
bool ReadDouble(std::u16string_view wide, double* value) { return NAV_ScanReal(Narrow(wide).View(), *value); }

// The decimal digits of a number read from an entry: the shortest text that reads back as the
// same double. For an entry of up to 15 significant digits (a double holds that many exactly)
// these are the digits the pilot typed, so entries are rounded and split on them rather than on
// the binary value, which holds .575 as 0.57499999...
constexpr double kDigitsLimit = 1e15;      // larger whole parts are not split
constexpr size_t kFixedTextMax = 400;      // the longest fixed text of a double below the limit
constexpr size_t kFractionDigitsKept = 12;
struct DecimalDigits {
  uint64_t whole = 0;
  char fraction[kFractionDigitsKept] = {};  // digits after the point, '0' behind the last

  // The first `count` digits after the point as a whole number.
  uint64_t Fraction(size_t count) const {
    uint64_t value = 0;
    for (size_t k = 0; k < count; ++k) value = value * 10 + static_cast<uint64_t>(Digit(k));
    return value;
  }
  int Digit(size_t k) const { return k < kFractionDigitsKept ? fraction[k] - '0' : 0; }
};

// The digits of a magnitude; false for a negative one or one from kDigitsLimit on.
bool DigitsOf(double magnitude, DecimalDigits& out) {
  if (!(magnitude >= 0.0 && magnitude < kDigitsLimit)) return false;
  char text[kFixedTextMax];
  auto result = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed);
  if (result.ec != std::errc{}) return false;
  std::string_view digits(text, static_cast<size_t>(result.ptr - text));
  size_t point = std::min(digits.find('.'), digits.size());
  out.whole = 0;
  for (size_t i = 0; i < point; ++i) out.whole = out.whole * 10 + static_cast<uint64_t>(digits[i] - '0');
  std::fill(std::begin(out.fraction), std::end(out.fraction), '0');
  for (size_t k = 0; k < kFractionDigitsKept && point + 1 + k < digits.size(); ++k) {
    out.fraction[k] = digits[point + 1 + k];
  }
  return true;
}

// The shared part of the latitude and longitude parsers: DDMM.m or DDDMM.m and a hemisphere
// letter, the value strictly inside +-limit degrees, worked out exactly from the typed digits.
int32_t ParsePosition(int32_t* microDeg, std::u16string_view text, size_t maxLength, char16_t positive,
                      char16_t negative, uint64_t limitDeg) {
  if (text.empty() || text.size() > maxLength) return 0;
  int64_t sign = 0;
  if (text.back() == positive) sign = 1;
  if (text.back() == negative) sign = -1;
  if (sign == 0) return 0;
  double v = 0.0;
  DecimalDigits digits;
  if (!ReadDouble(text.substr(0, text.size() - 1), &v) || !DigitsOf(std::fabs(v), digits)) return 0;
  if (v < 0.0) sign = -sign;
  // The whole part holds degrees x 100 + whole minutes; 60 minutes or more is no position.
  uint64_t degrees = digits.whole / 100;
  if (degrees >= limitDeg || digits.whole % 100 >= kMinutesPerDegree) return 0;
  uint64_t nanoMinutes = degrees * kMinutesPerDegree * kNanoPerMinute + (digits.whole % 100) * kNanoPerMinute +
                         digits.Fraction(kMinuteFractionDigits);
  if (nanoMinutes >= limitDeg * kMinutesPerDegree * kNanoPerMinute) return 0;
  *microDeg = static_cast<int32_t>(sign * static_cast<int64_t>(nanoMinutes / kNanoMinutesPerMicroDegree));
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Number writing
// ---------------------------------------------------------------------------------------------

// How a number is brought to its width, as printf's "%Wd", "%0Wd" and "%-Wd" do.
enum class Pad { BlanksBefore, Zeros, BlanksAfter };

// A line of 8-bit text in a fixed buffer, cut at its size.
struct TextLine {
  static constexpr size_t kUnits = 64;
  char text[kUnits] = {};
  size_t length = 0;

  void Add(char c) {
    if (length + 1 < kUnits) text[length++] = c;
  }
  void Add(std::string_view part) {
    for (char c : part) Add(c);
  }
  // A number padded to `width`; zeros go after its sign, and only a number that ends in a digit
  // takes them ("nan" and "inf" take blanks, as printf gives them).
  void AddNumber(std::string_view number, size_t width, Pad pad) {
    size_t fill = width > number.size() ? width - number.size() : 0;
    bool zeros = pad == Pad::Zeros && !number.empty() && number.back() >= '0' && number.back() <= '9';
    if (zeros && number.starts_with('-')) {
      Add('-');
      number.remove_prefix(1);
    }
    if (pad != Pad::BlanksAfter) AddRepeated(zeros ? '0' : ' ', fill);
    Add(number);
    if (pad == Pad::BlanksAfter) AddRepeated(' ', fill);
  }
  void AddRepeated(char c, size_t count) {
    for (size_t k = 0; k < count; ++k) Add(c);
  }
  const char* Text() {
    text[length] = '\0';
    return text;
  }
};

// printf's "%d" whatever the process locale.
struct IntText {
  char text[24];
  std::string_view view;
  explicit IntText(int64_t value) {
    auto result = std::to_chars(text, text + sizeof text, value);
    view = std::string_view(text, static_cast<size_t>(result.ptr - text));
  }
};

// printf's "%.<precision>f" whatever the process locale: the same correctly rounded digits, with
// a point.
struct FixedText {
  char text[kFixedTextMax];
  std::string_view view;
  FixedText(double value, int precision) {
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    view = result.ec == std::errc{} ? std::string_view(text, static_cast<size_t>(result.ptr - text))
                                     : std::string_view();
  }
};

// Widens an 8-bit text into a buffer of `size` units, cut to fit.
void Widen(char16_t* out, size_t size, const char* text) {
  if (size == 0) return;
  size_t i = 0;
  for (; i + 1 < size && text[i] != '\0'; ++i) out[i] = static_cast<unsigned char>(text[i]);
  out[i] = u'\0';
}

// DDMM.m or DDDMM.m text of a position with its hemisphere letter. The minutes are rounded to
// tenths (half up) before the text is made, so 59.96 minutes read as the next whole degree, not
// as "60.0".
constexpr int64_t kMinuteTenthsPerDegree = 600;
void FormatPosition(char16_t (&out)[kCduPositionTextUnits], int32_t microDeg, size_t degreeDigits, char positive,
                    char negative) {
  int64_t magnitude = std::abs(static_cast<int64_t>(microDeg));
  // micro-degrees x 600 / 1,000,000 = micro-degrees x 3 / 5000, rounded half up.
  int64_t tenths = (magnitude * 3 + 2500) / 5000;
  int64_t minuteTenths = tenths % kMinuteTenthsPerDegree;
  TextLine line;
  line.AddNumber(IntText(tenths / kMinuteTenthsPerDegree).view, degreeDigits, Pad::Zeros);
  line.AddNumber(IntText(minuteTenths / 10).view, 2, Pad::Zeros);
  line.Add('.');
  line.Add(static_cast<char>('0' + minuteTenths % 10));
  line.Add(microDeg < 0 ? negative : positive);
  Widen(out, kCduPositionTextUnits, line.Text());
}

// ---------------------------------------------------------------------------------------------
// List helpers
// ---------------------------------------------------------------------------------------------

// The page record a row filler writes, and the row; null for an id or row outside the table.
CduPage* RowPage(int32_t pageId, int32_t row) {
  if (pageId < 0 || pageId >= kCduPageCount || row < 0 || row >= kCduRowsPerSide) return nullptr;
  return &CDU_PageTable[static_cast<size_t>(pageId)];
}

// A zero-terminated wide text of at most `units` units.
std::u16string_view BoundedText(const char16_t* text, size_t units) {
  size_t length = 0;
  while (length < units && text[length] != u'\0') ++length;
  return std::u16string_view(text, length);
}

// Texts of the AIRWAYS rows.
constexpr const char16_t* kViaLabel = u" VIA";
constexpr const char16_t* kToLabel = u"TO ";
constexpr const char16_t* kEmptyEntry = u"[   ]";

// File names on the SELECT FILE page: the prompt and at most 22 characters after it.
constexpr char16_t kFilePrompt = u'<';
constexpr size_t kFileNameShown = kCduTextMax - 1;

// A byte of an 8-bit file name as a capital: one unit a byte (as every 8-bit text of the
// module is widened), small letters of ASCII and of Latin-1 made capitals.
char16_t CapitalOf(char byte) {
  auto unit = static_cast<unsigned char>(byte);
  constexpr unsigned char kCaseOffset = 0x20;
  constexpr unsigned char kLatinSmallFirst = 0xE0, kLatinSmallLast = 0xFE, kLatinDivide = 0xF7;
  bool small = (unit >= 'a' && unit <= 'z') || (unit >= kLatinSmallFirst && unit <= kLatinSmallLast && unit != kLatinDivide);
  return static_cast<char16_t>(small ? unit - kCaseOffset : unit);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Parsers
// ---------------------------------------------------------------------------------------------

int32_t CDU_ParseAltitudeEntry(std::u16string_view text) {
  int32_t v = 0;
  if (text.starts_with(u"FL")) {
    if (ReadInt(text.substr(2), &v) && v >= kMinFlightLevel && v <= kMaxFlightLevel) return v * kFeetPerLevel;
    return kNoValue;
  }
  if (ReadInt(text, &v) && v >= kMinAltitudeFt && v <= kMaxAltitudeFt) return v;
  return kNoValue;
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
  if (!ReadDouble(text, &v) || v < 1.0 || v >= kWholeEntryLimit) return 0;
  *value = static_cast<int32_t>(v);
  return 1;
}

int32_t CDU_ParseSpeedEntry(int32_t* out, std::u16string_view text) {
  double v = 0.0;
  DecimalDigits digits;
  if (!ReadDouble(text, &v) || !DigitsOf(std::fabs(v), digits)) return 0;
  // Rounded to hundredths from the typed digits, half a hundredth up.
  uint64_t hundredths = digits.whole * kHundredthsPerUnit + digits.Fraction(2) +
                        (digits.Digit(2) >= kHalfHundredthDigit ? 1 : 0);
  if (hundredths >= kHundredthsPerUnit) {
    uint64_t knots = hundredths / kHundredthsPerUnit;
    if (knots > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return 0;
    *out = static_cast<int32_t>(knots);
    return 1;
  }
  *out = static_cast<int32_t>(hundredths);
  return 0;
}

void CDU_FormatText(CduText& out, const char* format, ...) {
  constexpr size_t kFormatBytes = 64;
  char buffer[kFormatBytes];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  int length = std::clamp(n, 0, std::min(kCduTextMax, static_cast<int>(kFormatBytes) - 1));
  for (int i = 0; i < length; ++i) out[i] = static_cast<char16_t>(static_cast<unsigned char>(buffer[i]));
  std::fill(out + length, out + kCduTextUnits, u'\0');
}

std::u16string_view CDU_TextView(const CduText& text) {
  return std::u16string_view(text, static_cast<size_t>(CDU_TextLength(text)));
}

int32_t CDU_ReadWholeNumber(std::u16string_view text, int32_t* value) { return ReadInt(text, value) ? 1 : 0; }

int32_t CDU_ReadDecimalNumber(std::u16string_view text, double* value) { return ReadDouble(text, value) ? 1 : 0; }

int32_t CDU_ReadNumberField(std::u16string_view text, double* value) {
  double v = 0.0;
  if (!ReadDouble(text, &v)) return 0;
  // The number's own characters, as the scanner took them: an optional sign, then the longest
  // decimal form (an exponent too, as "%f" reads it); the field must end with them.
  Narrow narrow(text);
  std::string_view field = narrow.View();
  size_t start = !field.empty() && (field[0] == '+' || field[0] == '-') ? 1 : 0;
  double ignored = 0.0;
  const char* end = field.data() + field.size();
  if (std::from_chars(field.data() + start, end, ignored).ptr != end) return -1;
  *value = v;
  return 1;
}

int32_t CDU_ReadThousandths(std::u16string_view text, int64_t* thousandths) {
  double v = 0.0;
  DecimalDigits digits;
  if (!ReadDouble(text, &v) || !DigitsOf(std::fabs(v), digits)) return 0;
  constexpr uint64_t kThousandthsPerUnit = 1000;
  constexpr uint64_t kMaxWhole = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) / kThousandthsPerUnit - 1;
  if (digits.whole > kMaxWhole) return 0;
  // Rounded to thousandths from the typed digits, half a thousandth up.
  uint64_t magnitude = digits.whole * kThousandthsPerUnit + digits.Fraction(3) +
                       (digits.Digit(3) >= kHalfHundredthDigit ? 1 : 0);
  *thousandths = v < 0.0 ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return 1;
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
  TextLine line;
  if (altitudeFt == kNoValue) {
    line.AddNumber("", kCduAltitudeFieldUnits, Pad::BlanksAfter);
    Widen(out, kCduAltitudeTextUnits, line.Text());
    return;
  }
  bool level = altitudeFt > kFlightLevelAboveFt;
  if (navIndex >= 0 && navIndex < NAV_RecordCount && NAV_Records != nullptr && (which == 0 || which == 1)) {
    int32_t transition = NAV_Records[navIndex].Data[NAV_DATA_TRANSITION_ALT + which];
    // An airport without a transition value (0 or less) has only the fixed limit.
    if (transition > 0 && altitudeFt > transition) level = true;
  }
  if (level) {
    line.Add("FL");
    line.AddNumber(IntText(altitudeFt / kFeetPerLevel).view, 3, Pad::Zeros);
  } else {
    line.AddNumber(IntText(altitudeFt).view, kCduAltitudeFieldUnits, Pad::BlanksAfter);
  }
  Widen(out, kCduAltitudeTextUnits, line.Text());
}

void CDU_FormatLatitude(char16_t (&out)[kCduPositionTextUnits], int32_t microDeg) {
  FormatPosition(out, microDeg, 2, 'N', 'S');
}

void CDU_FormatLongitude(char16_t (&out)[kCduPositionTextUnits], int32_t microDeg) {
  FormatPosition(out, microDeg, 3, 'E', 'W');
}

void CDU_FormatCourse(char16_t (&out)[kCduPositionTextUnits], double degrees) {
  TextLine line;
  line.AddNumber(FixedText(degrees, 0).view, 3, Pad::Zeros);
  Widen(out, kCduPositionTextUnits, line.Text());
}

void CDU_FormatSpeedSchedule(char16_t* out, size_t size, const SpeedSchedule& schedule, const FlightPlanLeg& leg) {
  TextLine line;
  if (schedule.Cas < 0) {
    line.Add("---");
  } else if (leg.PredAltitude > schedule.CrossoverAltitude) {
    line.Add('.');
    line.AddNumber(FixedText(static_cast<double>(schedule.Mach) * 100.0, 0).view, 2, Pad::BlanksBefore);
  } else {
    line.AddNumber(IntText(schedule.Cas).view, 3, Pad::BlanksBefore);
  }
  Widen(out, size, line.Text());
}

// ---------------------------------------------------------------------------------------------
// Waypoints typed on the F-PLN pages
// ---------------------------------------------------------------------------------------------

namespace {

// A number part of a waypoint entry; NaN when it is no number, which the plan code refuses.
// `typo` is set when other characters follow the number.
double EntryNumber(std::u16string_view text, bool& typo) {
  double value = 0.0;
  int32_t read = CDU_ReadNumberField(text, &value);
  if (read < 0) typo = true;
  return read > 0 ? value : std::numeric_limits<double>::quiet_NaN();
}

// Reads the entry's form and hands its parts to the plan code: an ident, "lat/lon",
// "ident/distance" along the plan, or "ident/bearing/distance". A number part with a typo
// after its number reaches no plan code: `typo` is set and nothing changes.
FplnWaypointEntry EnterWaypoint(std::u16string_view text, FlightPlan* plan, int32_t p, int32_t firstLeg,
                                std::span<int32_t> candidates, bool& typo) {
  if (text.find(u'/') == std::u16string_view::npos) return FPLN_EnterIdentWaypoint(plan, p, text, candidates);
  CduText left{}, right{};
  CDU_SplitSlashEntry(left, right, text);
  std::u16string_view first(left), rest(right);
  size_t second = rest.find(u'/');
  if (second != std::u16string_view::npos) {
    double bearing = EntryNumber(rest.substr(0, second), typo);
    double distance = EntryNumber(rest.substr(second + 1), typo);
    if (typo) return FplnWaypointEntry{};
    return FPLN_EnterBearingDistanceWaypoint(plan, p, firstLeg, first, bearing, distance, candidates);
  }
  int32_t lat = 0, lon = 0;
  if (CDU_ParseLatitudeEntry(&lat, first) == 1 && CDU_ParseLongitudeEntry(&lon, rest) == 1) {
    return FPLN_EnterLatLonWaypoint(plan, p, lat, lon);
  }
  double offset = EntryNumber(rest, typo);
  if (typo) return FplnWaypointEntry{};
  return FPLN_EnterAlongTrackWaypoint(plan, p, first, offset);
}

}  // namespace

int FPLN_InsertScratchpadWaypoint(std::u16string_view text, FlightPlan* plan, int32_t firstLeg, int32_t offset,
                                  std::span<int32_t> candidates, FplnEntryResult& result) {
  result = FplnEntryResult{};
  int32_t p = firstLeg + offset;
  if (text.empty() || plan == nullptr) return -1;
  if (!FPLN_InsertsWithinRoute(plan, p)) {
    result.Message = CDU_MSG_NOT_ALLOWED;
    return -1;
  }
  bool typo = false;
  FplnWaypointEntry entry = EnterWaypoint(text, plan, p, firstLeg, candidates, typo);
  if (typo) {
    result.Message = CDU_MSG_FORMAT_ERROR;
    return -1;
  }
  switch (entry.Outcome) {
    case FPLN_WPT_INSERTED:
      result.Action = FPLN_ENTRY_INSERTED;
      return entry.Record;
    case FPLN_WPT_SHORTENED:
      result.Action = FPLN_ENTRY_SHORTENED;
      return entry.Record;
    case FPLN_WPT_DUPLICATES:
      result.Action = FPLN_ENTRY_DUPLICATES;
      result.CandidateCount = entry.CandidateCount;
      result.InsertAt = p;
      return -1;
    case FPLN_WPT_NOT_IN_DATABASE:
      result.Message = CDU_MSG_NOT_IN_DATABASE;
      return -1;
    case FPLN_WPT_TOO_FAR:
      return -1;  // refused without a message
    case FPLN_WPT_NOT_ALLOWED:
    default:
      result.Message = CDU_MSG_NOT_ALLOWED;
      return -1;
  }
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

void CDU_FillProcedureRow(const void* list, int32_t i, int32_t pageId, int32_t first, int32_t pastEnd, intptr_t extra,
                          int32_t rowOffset) {
  int32_t row = i + rowOffset;
  CduPage* page = RowPage(pageId, row);
  if (page == nullptr) return;
  int32_t text = row + (extra == kCduRowsPerSide ? kCduRowsPerSide : 0);
  if (pastEnd != 0 || list == nullptr) {
    CDU_SetText(page->Data[text], u"");
    return;
  }
  const CduProcedureName& name = static_cast<const CduProcedureName*>(list)[i + first];
  CDU_SetText(page->Data[text], BoundedText(name, kCduProcedureNameUnits));
  CDU_SetText(page->Label[text], u"");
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
  CDU_SetText(text, BoundedText(NAV_Runways[runway].RunwayId, std::size(NAV_Runways[runway].RunwayId)));
}

void CDU_FillAirwayRow(const void* list, int32_t i, int32_t pageId, int32_t first, int32_t pastEnd, intptr_t,
                       int32_t rowOffset) {
  int32_t row = i + rowOffset;
  CduPage* page = RowPage(pageId, row);
  if (page == nullptr) return;
  CduText& leftLabel = page->Label[row];
  CduText& leftData = page->Data[row];
  CduText& rightLabel = page->Label[row + kCduRowsPerSide];
  CduText& rightData = page->Data[row + kCduRowsPerSide];
  for (CduText* text : {&leftLabel, &leftData, &rightLabel, &rightData}) CDU_SetText(*text, u"");
  int32_t item = i + first;
  if (pastEnd != 0 || list == nullptr || item < 0 || item >= kCduAirwayRowCapacity) return;

  const CduAirwayRow& entry = static_cast<const CduAirwayRow*>(list)[item];
  CDU_SetText(leftLabel, kViaLabel);
  bool hasAirway = NAV_Airways != nullptr && entry.Airway >= 0 && entry.Airway < NAV_AirwayCount;
  if (!hasAirway) {
    CDU_SetText(leftData, kEmptyEntry);
    return;
  }
  const AirwayRecord& airway = NAV_Airways[entry.Airway];
  CDU_SetText(leftData, BoundedText(airway.Name, std::size(airway.Name)));
  CDU_SetText(rightLabel, kToLabel);
  bool hasTo = NAV_Records != nullptr && entry.ToFix >= 0 && entry.ToFix < NAV_RecordCapacity;
  CDU_SetText(rightData, hasTo ? BoundedText(NAV_Records[entry.ToFix].Ident, kNavIdentUnits) : kEmptyEntry);
}

void CDU_FormatFileRow(const void* list, int32_t i, int32_t pageId, int32_t first, int32_t pastEnd, intptr_t,
                       int32_t rowOffset) {
  int32_t row = i + rowOffset;
  CduPage* page = RowPage(pageId, row);
  if (page == nullptr) return;
  CDU_SetText(page->Data[row + kCduRowsPerSide], u"");
  CDU_SetText(page->Data[row], u"");
  int32_t item = i + first;
  if (pastEnd != 0 || list == nullptr || item < 0 || item >= kCduFileListRows) return;

  const CduFileName& name = static_cast<const CduFileName*>(list)[item];
  char16_t shown[kCduTextUnits] = {kFilePrompt};
  size_t length = 1;
  for (size_t k = 0; k < kCduFileNameBytes && length <= kFileNameShown && name[k] != '\0' && name[k] != '.'; ++k) {
    shown[length++] = CapitalOf(name[k]);
  }
  CDU_SetText(page->Data[row], std::u16string_view(shown, length));
}
