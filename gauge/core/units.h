// Units and the "no value" word that every layer of the module shares: a header of constants
// only, which any module may include. It owns no shared words.
//
// Positions are whole micro-degrees (north and east positive), angles degrees, and the
// navigation's trigonometry works in radians; the constants below convert between them with the
// digits the computations were built on. Pi is the standard library's (std::numbers::pi).
#pragma once

#include <cstdint>

// A word that holds no value: a position (micro-degrees), an elevation or altitude (ft), a
// temperature (deg C) or a forecast wind that nobody gave. 2^27 lies far outside every real
// value of those words.
inline constexpr int32_t kNoValue = 0x8000000;

// Micro-degrees per degree: positions are stored as degrees x 1,000,000.
inline constexpr double kMicroDegPerDeg = 1000000.0;

// Nautical miles per degree of great-circle arc: one NM is one minute of arc, on every latitude
// and along every meridian (the navigation has no Earth radius).
inline constexpr double kNmPerDeg = 60.0;

// Radians per degree: pi / 180 to the last digit of a double.
inline constexpr double kRadPerDeg = 0.017453292519943295;

// Degrees per radian to eight decimals, not the full 57.2957795130823: the great-circle
// distances and bearings of the navigation are computed with these digits.
inline constexpr double kDegPerRad = 57.29577951;

// Micro-degrees per radian with the same digits: the one divisor that takes a latitude in
// micro-degrees to radians for the cosine every navigation record keeps.
inline constexpr double kMicroDegPerRad = 57295779.51;
