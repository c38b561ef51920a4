// The CDU's entry parsers, fed the scratchpad text as the pages hand it over (one unit a byte).
// A parser accepts only values within its range and leaves its output alone when it refuses;
// a position read, written as the page shows it and read again comes back within the tenth of a
// minute the text keeps; every text written fits and ends within its buffer.
#include <cmath>
#include <cstdlib>
#include <string>

#include "cdu/cdu_parse.h"
#include "fuzz_support.h"

namespace {

constexpr int32_t kUntouched = 0x5A5A5A5A;
constexpr int64_t kTenthMinuteMicroDeg = 1667;  // 0.1 minute, rounded up

std::u16string Widen(std::string_view text) {
  std::u16string wide;
  for (char c : text) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
  return wide;
}

template <size_t N>
bool Terminated(const char16_t (&text)[N]) {
  return std::u16string_view(text, N).find(u'\0') != std::u16string_view::npos;
}

// A position entry, read, shown and read back.
void CheckPosition(std::u16string_view text, bool latitude) {
  int32_t value = kUntouched;
  int32_t accepted = latitude ? CDU_ParseLatitudeEntry(&value, text) : CDU_ParseLongitudeEntry(&value, text);
  if (accepted != 1) {
    fuzz::Check(value == kUntouched, "a refused position leaves its output alone");
    return;
  }
  int64_t limit = latitude ? 90000000 : 180000000;
  fuzz::Check(std::abs(int64_t{value}) < limit, "an accepted position lies strictly within its limit");
  char16_t shown[kCduPositionTextUnits];
  if (latitude) CDU_FormatLatitude(shown, value);
  else CDU_FormatLongitude(shown, value);
  fuzz::Check(Terminated(shown), "a position text ends within its buffer");
  int32_t again = kUntouched;
  int32_t reread = latitude ? CDU_ParseLatitudeEntry(&again, shown) : CDU_ParseLongitudeEntry(&again, shown);
  fuzz::Check(reread == 1 || std::abs(int64_t{value}) + kTenthMinuteMicroDeg >= limit,
              "a position shown reads back unless it rounds onto the limit");
  fuzz::Check(reread != 1 || std::abs(int64_t{again} - value) <= kTenthMinuteMicroDeg,
              "a position shown reads back within a tenth of a minute");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string entry = Widen(fuzz::Text(data, size));
  std::u16string_view text(entry);

  int32_t altitude = CDU_ParseAltitudeEntry(text);
  fuzz::Check(altitude == kNoValue || (altitude >= -100 && altitude <= 35000), "an altitude is -100 to 35000 ft");
  char16_t altitudeText[kCduAltitudeTextUnits];
  CDU_FormatAltitude(altitudeText, altitude, -1, 0);
  fuzz::Check(Terminated(altitudeText), "an altitude text ends within its buffer");

  CheckPosition(text, true);
  CheckPosition(text, false);

  double bearing = -1.0;
  if (CDU_ParseBearingEntry(text, &bearing) == 1) {
    fuzz::Check(std::isfinite(bearing) && bearing >= 0.0 && bearing < 360.0, "a bearing is 0 to below 360");
    char16_t courseText[kCduPositionTextUnits];
    CDU_FormatCourse(courseText, bearing);
    fuzz::Check(Terminated(courseText), "a course text ends within its buffer");
  }
  int32_t course = kUntouched;
  if (CDU_ParseCourseEntry(text, &course) == 1) {
    fuzz::Check(course >= 0 && course < 360, "a course is 0 to 359");
  } else {
    fuzz::Check(course == kUntouched, "a refused course leaves its output alone");
  }
  int32_t whole = kUntouched;
  if (CDU_ParseWholeEntry(&whole, text) == 1) {
    fuzz::Check(whole >= 1, "a whole entry is at least 1");
  } else {
    fuzz::Check(whole == kUntouched, "a refused whole entry leaves its output alone");
  }
  int32_t speed = kUntouched;
  if (CDU_ParseSpeedEntry(&speed, text) == 1) {
    fuzz::Check(speed >= 1, "a speed is at least 1 kt");
  } else {
    fuzz::Check(speed == kUntouched || (speed >= 0 && speed <= 99), "a Mach entry is 0 to 99 hundredths");
  }

  CduText left{}, right{};
  int32_t mask = CDU_SplitSlashEntry(left, right, text);
  fuzz::Check(mask >= 0 && mask <= 3, "a split gives at most both parts");
  fuzz::Check(Terminated(left) && Terminated(right), "the split parts end within their buffers");
  fuzz::Check((mask & 2) == 0 || right[0] != u'\0', "a right part is there when the split says so");
  return 0;
}
