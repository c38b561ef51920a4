// Conversions and display formats: the single-precision factor, halves to even when a
// fraction becomes a whole number, halves away from zero in the display formats.
#include <gtest/gtest.h>

#include "config/model/conversion.h"

using namespace quenloft;

TEST(Conversion, UsesTheSinglePrecisionFactor) {
  EXPECT_EQ(CConversion::kg2lb(1.0f), 2.2046f);
  EXPECT_EQ(static_cast<double>(CConversion::kg2lb(1.0f)), 2.2046000957489013671875);
  EXPECT_EQ(CConversion::intkg2lb(1000), 2205);
  EXPECT_EQ(CConversion::intlb2kg(2205), 1000);
  // 7500 kg is 16534.5 lb with the decimal factor (even: 16534) but 16534.5007 with the
  // single-precision one; 5413 and 3211 differ the same way.
  EXPECT_EQ(CConversion::intkg2lb(7500), 16535);
  EXPECT_EQ(CConversion::intkg2lb(5413), 11934);
  EXPECT_EQ(CConversion::intlb2kg(3211), 1456);
  EXPECT_EQ(CConversion::intkg2lb(2500), 5512);
  // Beyond 16 bits the result saturates instead of overflowing.
  EXPECT_EQ(CConversion::intkg2lb(30000), 32767);
  EXPECT_EQ(CConversion::intkg2lb(-30000), -32768);
  EXPECT_EQ(CConversion::wholekg2lb(30000), 66138);
}

TEST(Conversion, RoundsHalvesToEvenWhenMakingWholeNumbers) {
  struct Case {
    long double value;
    int expected;
  };
  const Case kCases[] = {{0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-2.5L, -2}, {4188.5L, 4188},
                         {261.1L, 261}, {2.4999L, 2}, {-0.5L, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    EXPECT_EQ(RoundHalfEven(c.value), c.expected);
  }
  EXPECT_EQ(RoundHalfEvenInt16(40000.0L), 32767);
  EXPECT_EQ(RoundHalfEven(std::numeric_limits<long double>::quiet_NaN()), 0);
}

TEST(Conversion, DisplayFormatsRoundHalvesAwayFromZero) {
  struct Case {
    float value;
    const char* whole;
    const char* oneDecimal;
    const char* percent;
  };
  const Case kCases[] = {
      {97994.48f, "97994", "97994.5", "97994.5"},
      {0.5f, "1", "0.5", ".5"},
      {2.5f, "3", "2.5", "2.5"},
      {-2.5f, "-3", "-2.5", "-2.5"},
      {0.25f, "0", "0.3", ".3"},          // 0.25 is exact in binary: a true tie
      {-0.25f, "0", "-0.3", "-.3"},
      {-0.04f, "0", "0.0", ".0"},
      {999.4709f, "999", "999.5", "999.5"},
      {36.64f, "37", "36.6", "36.6"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FormatWhole(c.value), c.whole);
    EXPECT_EQ(FormatOneDecimal(c.value), c.oneDecimal);
    EXPECT_EQ(FormatPercentFigure(c.value), c.percent);
  }
  EXPECT_EQ(FormatOneDecimal(12.25f, ','), "12,3");
}

TEST(Conversion, ParsesWholeDecimalTextsOnly) {
  EXPECT_EQ(ParseDecimal(" 0420"), 420.0);
  EXPECT_EQ(ParseDecimal("-8"), -8.0);
  EXPECT_EQ(ParseDecimal("+12.5 "), 12.5);
  EXPECT_EQ(ParseDecimal(".5"), 0.5);
  EXPECT_FALSE(ParseDecimal(""));
  EXPECT_FALSE(ParseDecimal("    "));
  EXPECT_FALSE(ParseDecimal("12a"));
  EXPECT_FALSE(ParseDecimal("1,5"));
  EXPECT_FALSE(ParseDecimal("inf"));
}
