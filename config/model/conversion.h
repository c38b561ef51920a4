// Weight conversion, rounding and the number formats of the configuration program.
//
// Weights are single-precision pounds everywhere inside the program; kilograms exist only in
// what is shown. Two rounding rules meet here and must not be confused:
//   - a conversion of a fraction to a whole number (a kilogram figure to pounds, a slider's
//     fuel, a table figure, a passenger count) rounds halves to the even neighbour;
//   - the display formats "####0", "####0.0" and "###.0" round halves away from zero.
// The conversion factor is the single-precision constant 2.2046; products and quotients are
// formed in extended precision and only then rounded to single precision or to a whole number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quenloft {

inline constexpr float kPoundsPerKilogram = 2.2046f;

// ---------------------------------------------------------------------------------------------
// Rounding
// ---------------------------------------------------------------------------------------------

// Rounds to the nearest whole number, halves to the even neighbour; saturates at the 32-bit
// range and gives 0 for a value that is not a number.
int32_t RoundHalfEven(long double value);

// The same, into a 16-bit integer: values beyond -32768..32767 saturate instead of overflowing.
int16_t RoundHalfEvenInt16(long double value);

// Reads a decimal number ("12", " -3.5", "1e3") with '.' as the decimal point, blanks around it
// allowed; nothing when the text is empty or not wholly a number.
std::optional<double> ParseDecimal(std::string_view text);

// ---------------------------------------------------------------------------------------------
// Display formats (halves away from zero; `separator` is the user's decimal sign)
// ---------------------------------------------------------------------------------------------

// "####0": a whole number without group separators.
std::string FormatWhole(float value);

// "####0.0": one decimal, at least one digit before the separator.
std::string FormatOneDecimal(float value, char separator = '.');

// "###.0": one decimal, no digit before the separator when the value is below 1 (".5").
std::string FormatPercentFigure(float value, char separator = '.');

// ---------------------------------------------------------------------------------------------
// CConversion
// ---------------------------------------------------------------------------------------------

// Kilograms and pounds for the load and fuel panels. The error code that the panels pass along
// is never written by these conversions, so they take none.
class CConversion {
 public:
  // value x 2.2046, rounded to single precision.
  static float kg2lb(float value);
  // value / 2.2046, rounded to single precision.
  static float lb2kg(float value);
  // value x 2.2046 as a whole number, halves to even (saturated to 16 bits).
  static int16_t intkg2lb(int16_t value);
  // value / 2.2046 as a whole number, halves to even.
  static int16_t intlb2kg(int16_t value);
  // The two whole-number conversions without the 16-bit limit, for sums that may pass it.
  static int32_t wholekg2lb(int32_t value);
  static int32_t wholelb2kg(int32_t value);
};

}  // namespace quenloft
