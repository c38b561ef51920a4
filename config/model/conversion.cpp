// Weight conversion, rounding and number formats (see conversion.h for the two rounding rules).
#include "config/model/conversion.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace quenloft {

// ---------------------------------------------------------------------------------------------
// Rounding
// ---------------------------------------------------------------------------------------------

// Rounds with the processor's default mode (to nearest, halves to even) and saturates.
int32_t RoundHalfEven(long double value) {
  if (std::isnan(value)) return 0;
  long double rounded = std::nearbyint(value);
  if (rounded >= static_cast<long double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (rounded <= static_cast<long double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(rounded);
}

// The 16-bit form: where the original program would stop on an overflow, the value saturates.
int16_t RoundHalfEvenInt16(long double value) {
  int32_t whole = RoundHalfEven(value);
  if (whole > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (whole < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(whole);
}

// Parses the whole text as one finite decimal number, independent of the C locale.
std::optional<double> ParseDecimal(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0.0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// ---------------------------------------------------------------------------------------------
// Display formats
// ---------------------------------------------------------------------------------------------

std::string FormatWhole(float value) {
  double rounded = std::round(static_cast<double>(value));  // halves away from zero
  if (rounded == 0.0) return "0";
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", rounded);
  return text;
}

// A float times ten is exact in double, so ties are found on the value itself.
std::string FormatOneDecimal(float value, char separator) {
  double tenths = std::round(static_cast<double>(value) * 10.0);
  if (tenths == 0.0) tenths = 0.0;  // no "-0.0"
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
  std::string result = text;
  if (size_t dot = result.find('.'); dot != std::string::npos) result[dot] = separator;
  return result;
}

std::string FormatPercentFigure(float value, char separator) {
  std::string result = FormatOneDecimal(value, separator);
  if (result.rfind("0", 0) == 0 && result.size() > 1 && result[1] == separator) {
    result.erase(0, 1);
  } else if (result.rfind("-0", 0) == 0 && result.size() > 2 && result[2] == separator) {
    result.erase(1, 1);
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// CConversion
// ---------------------------------------------------------------------------------------------

float CConversion::kg2lb(float value) {
  return static_cast<float>(static_cast<long double>(value) * kPoundsPerKilogram);
}

float CConversion::lb2kg(float value) {
  return static_cast<float>(static_cast<long double>(value) / kPoundsPerKilogram);
}

int16_t CConversion::intkg2lb(int16_t value) {
  return RoundHalfEvenInt16(static_cast<long double>(value) * kPoundsPerKilogram);
}

int16_t CConversion::intlb2kg(int16_t value) {
  return RoundHalfEvenInt16(static_cast<long double>(value) / kPoundsPerKilogram);
}

int32_t CConversion::wholekg2lb(int32_t value) {
  return RoundHalfEven(static_cast<long double>(value) * kPoundsPerKilogram);
}

int32_t CConversion::wholelb2kg(int32_t value) {
  return RoundHalfEven(static_cast<long double>(value) / kPoundsPerKilogram);
}

}  // namespace quenloft
