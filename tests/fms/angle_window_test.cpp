// The angle windows the autoflight's heading knob and the hold entry use, and the bank limit of
// the autoflight and the turn geometry.
#include <gtest/gtest.h>

#include "fms/geodesy.h"

namespace {

TEST(AngleWindows, ClassifyFoldsTheDifferenceOnceEachWay) {
  struct Case {
    int32_t from, to, low, high, expected;
  };
  const Case kCases[] = {
      {10, 190, -5, 5, 1},    // 180 folds to -180, which unfolds back to 180
      {350, 10, -5, 5, 1},    // -340 becomes 20
      {10, 350, -5, 5, -1},   // 340 becomes -20
      {0, 3, -5, 5, 0},
      {0, 5, -5, 5, 0},       // the bounds are inside
      {0, 6, -5, 5, 1},
      {0, 181, -5, 5, 1},     // 181 folds to -179, which unfolds to 181
      {0, 182, -5, 5, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    EXPECT_EQ(PFD_ClassifyAngleDiff(c.from, c.to, c.low, c.high), c.expected);
  }
}

TEST(AngleWindows, SignedWindowIsStrictAndGivesTheSide) {
  struct Case {
    float a, b, low, high;
    int32_t expected;
  };
  const Case kCases[] = {
      {0, 179, -180, 180, 1},
      {0, 180, -180, 180, 0},  // -180 unfolds to 180, not below 180
      {0, 0, -45, 45, 1},
      {10, 0, -45, 45, -1},
      {0, 45, -45, 45, 0},
      {350, 20, -45, 45, 1},
      {20, 350, -45, 45, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.a) + " -> " + std::to_string(c.b));
    EXPECT_EQ(PFD_SignedAngleDiffInWindow(c.a, c.b, c.low, c.high), c.expected);
  }
}

TEST(AngleWindows, BankLimitFallsWithMachOnlyHighAndFast) {
  EXPECT_FLOAT_EQ(AFCAS_MaxBankAngle(9999.0f, 0.8f), 25.0f);
  EXPECT_FLOAT_EQ(AFCAS_MaxBankAngle(10000.0f, 0.49f), 25.0f);
  EXPECT_FLOAT_EQ(AFCAS_MaxBankAngle(10000.0f, 0.5f), 25.0f);
  EXPECT_FLOAT_EQ(AFCAS_MaxBankAngle(35000.0f, 0.78f), 25.0f - 0.28f * 40.0f);
}

}  // namespace
