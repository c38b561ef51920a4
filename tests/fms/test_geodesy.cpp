// Geodesy and angle functions, the great circle checked against GeographicLib on a sphere of
// one nautical mile per minute of arc.
#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fms/geodesy.h"
#include "fms_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;
// A full circle has 360 x 60 = 21600 minutes of arc, so the radius comes to 21600 / 6.28319 =
// 3437.75 NM and one degree of arc measures 60 NM.
constexpr double kSphereRadiusNm = 21600.0 / (2.0 * kPi);  // 1 NM = 1 minute of arc

// The GEO functions take positions in micro-degrees: 51.4775 becomes 51477500. The product is not
// rounded, so it may carry a small fraction.
double Micro(double degrees) { return degrees * 1000000.0; }

// Angular distance of two bearings in degrees, in [0, 180].
double BearingError(double a, double b) {
  // GeographicLib gives azimuths from -180 to 180, the tested functions bearings from 0 up to 360.
  // The fmod makes 350 and -10 equal (360 becomes 0), and the fold turns 359.998 into 0.002.
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180.0 ? 360.0 - d : d;
}

struct GreatCircleCase {
  const char* what;
  double lat1, lon1, lat2, lon2;
  bool bearingDefined;  // false where the initial course is a matter of convention
};

constexpr GreatCircleCase kGreatCircleCases[] = {
    {"short hop, haversine branch", 51.4775, -0.4614, 51.5481, -0.3200, true},
    {"London to New York", 51.4775, -0.4614, 40.6398, -73.7789, true},
    {"across the 180th meridian eastbound", 10.0, 179.5, 10.5, -179.5, true},
    {"across the 180th meridian westbound", -33.0, -179.9, -32.0, 179.8, true},
    {"along the equator", 0.0, 10.0, 0.0, 50.0, true},
    {"southern hemisphere long haul", -33.9461, 151.1772, -37.0082, 174.7850, true},
    {"to the north pole", 45.0, 20.0, 90.0, 0.0, true},
    {"to the south pole", -60.0, -70.0, -90.0, 0.0, true},
    {"from the north pole", 90.0, 0.0, 60.0, 30.0, false},
    {"pole to pole", 90.0, 0.0, -90.0, 0.0, false},
    {"identical points", 52.3, 4.76, 52.3, 4.76, false},
    {"identical points on the 180th meridian", 0.0, 180.0, 0.0, -180.0, false},
    {"antipodal points", 30.0, 40.0, -30.0, -140.0, false},
    {"nearly antipodal points", 0.0, 0.0, 0.5, 179.7, true},
};

// Pairs a hair under and over 20 NM apart (micro-degrees) where the two forms of the distance,
// equal on paper, round to neighbouring float values: the result shows which form stood.
struct ThresholdCase {
  const char* what;
  double lat1, lon1, lat2, lon2;
  // True for the pairs under 20 NM, where the result must be the haversine float exactly.
  bool haversine;
};
constexpr ThresholdCase kThresholdCases[] = {
    {"19.9925 NM", 10000000, 0, 9719591, 182695, true},
    {"19.9898 NM", 5000000, 0, 5328647, 54898, true},
    {"20.0046 NM", 20000000, 0, 20091712, -341220, false},
    {"20.0177 NM", 20000000, 0, 19774135, 261119, false},
};

// The two forms of the great-circle distance in NM, each as the spherical formulas give it: the
// law of cosines and the haversine. Positions in micro-degrees.
struct DistanceForms {
  double cosine, haversine;
};
DistanceForms BothForms(double lat1, double lon1, double lat2, double lon2) {
  double phi1 = lat1 / 1000000.0 / kDegPerRad;
  double phi2 = lat2 / 1000000.0 / kDegPerRad;
  double delta = (lon1 - lon2) / 1000000.0 / kDegPerRad;
  // For short distances this value is very close to 1, where acos magnifies the rounding error.
  // That is why the haversine below, built from small squares, is the better form there.
  double cosine = std::cos(delta) * std::cos(phi1) * std::cos(phi2) + std::sin(phi1) * std::sin(phi2);
  double halfDelta = std::sin(delta / 2.0);
  double halfPhi = std::sin((phi1 - phi2) / 2.0);
  double h = halfDelta * halfDelta * std::cos(phi1) * std::cos(phi2) + halfPhi * halfPhi;
  // acos gives the whole central angle, asin only half of it, hence 10800 in one factor and 21600
  // in the other. For one degree, 0.0174533 x 10800 / pi and 0.00872665 x 21600 / pi are both 60
  // NM.
  return {std::acos(cosine) * 10800.0 / kPi, std::asin(std::sqrt(h)) * (21600.0 / kPi)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Great circle
// ---------------------------------------------------------------------------------------------

TEST(Geodesy, DistanceAndBearingMatchTheReferenceSphere) {
  // A flattening of 0 turns the ellipsoid into a sphere, so the geodesic is a great circle.
  const GeographicLib::Geodesic sphere(kSphereRadiusNm, 0.0);
  std::vector<GreatCircleCase> cases(std::begin(kGreatCircleCases), std::end(kGreatCircleCases));
  for (const auto& t : kThresholdCases) {
    // The threshold pairs are stored in micro-degrees and the loop below applies Micro itself, so
    // they must be brought back to degrees here.
    cases.push_back({t.what, t.lat1 / 1e6, t.lon1 / 1e6, t.lat2 / 1e6, t.lon2 / 1e6, true});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double referenceNm = 0.0, azimuth1 = 0.0, azimuth2 = 0.0;
    sphere.Inverse(c.lat1, c.lon1, c.lat2, c.lon2, referenceNm, azimuth1, azimuth2);

    // The preset -1 lies outside the valid range of both results, so an output that is never
    // written fails the checks.
    float distance = -1.0f, bearing = -1.0f;
    GEO_DistanceBearing(Micro(c.lat1), Micro(c.lon1), Micro(c.lat2), Micro(c.lon2), distance, bearing, 0.0f);
    // Antipodal and pole-to-pole pairs put the argument of acos or asin at the edge of its domain,
    // where a rounding step beyond 1 would give NaN.
    ASSERT_TRUE(std::isfinite(distance));
    ASSERT_TRUE(std::isfinite(bearing));
    // The tolerance grows with the distance: 0.002 NM for short hops, about 0.0128 NM at 10800 NM,
    // where neighbouring floats are already 0.001 NM apart.
    EXPECT_NEAR(distance, referenceNm, 2e-3 + referenceNm * 1e-6);
    EXPECT_GE(bearing, 0.0f);
    // The upper bound is exclusive, so an angle that rounds to 360 has to come out as 0.
    EXPECT_LT(bearing, 360.0f);
    if (c.bearingDefined) {
      EXPECT_LT(BearingError(bearing, azimuth1), 2e-3) << "bearing " << bearing << " reference " << azimuth1;
      float alone = -1.0f;
      GEO_Bearing(Micro(c.lat1), Micro(c.lon1), Micro(c.lat2), Micro(c.lon2), alone, 0.0f);
      // Compared without a tolerance: both functions must reach the very same float for the same
      // pair.
      EXPECT_EQ(alone, bearing);
    }
  }
}

TEST(Geodesy, HaversineFormStandsBelowTwentyMilesAndTheCosineFormFromThere) {
  for (const auto& c : kThresholdCases) {
    SCOPED_TRACE(c.what);
    DistanceForms forms = BothForms(c.lat1, c.lon1, c.lat2, c.lon2);
    // The forms are worked out in double and narrowed only at the end; exact equality with the
    // function's float depends on the same order there.
    float cosine = static_cast<float>(forms.cosine);
    float haversine = static_cast<float>(forms.haversine);
    // If both forms rounded to the same float, the check below would pass whichever one was used.
    ASSERT_NE(cosine, haversine) << "this pair cannot tell the two forms apart";
    float distance = -1.0f, bearing = -1.0f;
    // These positions are micro-degrees already, so Micro must not be applied again.
    GEO_DistanceBearing(c.lat1, c.lon1, c.lat2, c.lon2, distance, bearing, 0.0f);
    EXPECT_EQ(distance, c.haversine ? haversine : cosine);
  }
}

TEST(Geodesy, IdenticalAndAntipodalPointsGiveFiniteResults) {
  float distance = -1.0f, bearing = -1.0f;
  GEO_DistanceBearing(Micro(52.3), Micro(4.76), Micro(52.3), Micro(4.76), distance, bearing, 3.0f);
  EXPECT_EQ(distance, 0.0f);
  EXPECT_FLOAT_EQ(bearing, 357.0f);  // atan2(0, 0) = 0, less the variation

  GEO_DistanceBearing(Micro(30.0), Micro(40.0), Micro(-30.0), Micro(-140.0), distance, bearing, 0.0f);
  // Half the circumference, 180 x 60 = 10800 NM. Every direction leads to the antipode, so only a
  // finite bearing is asked for.
  EXPECT_NEAR(distance, 10800.0f, 0.01f);
  EXPECT_TRUE(std::isfinite(bearing));
}

TEST(Geodesy, VariationIsSubtractedAndTheBearingWrapped) {
  struct Case {
    float magVar;
    float expected;
  };
  // The leg runs due north, true bearing 0. Less 10 it is -10, wrapped to 350; less -10 it is 10.
  // With no variation it has to stay at 0 and not slip to just under 360.
  for (Case c : {Case{10.0f, 350.0f}, Case{-10.0f, 10.0f}, Case{0.0f, 0.0f}}) {
    SCOPED_TRACE(c.magVar);
    float distance = 0.0f, bearing = -1.0f;
    GEO_DistanceBearing(Micro(50.0), Micro(1.0), Micro(51.0), Micro(1.0), distance, bearing, c.magVar);
    EXPECT_NEAR(bearing, c.expected, 1e-4);
    GEO_Bearing(Micro(50.0), Micro(1.0), Micro(51.0), Micro(1.0), bearing, c.magVar);
    EXPECT_NEAR(bearing, c.expected, 1e-4);
  }
}

// ---------------------------------------------------------------------------------------------
// Flat distance, rounding, angles
// ---------------------------------------------------------------------------------------------

TEST(Geodesy, FlatDistanceComputesTheCosineWhenAskedTo) {
  // One degree of longitude at 60 N is 30 NM; one degree of latitude is 60 NM.
  EXPECT_NEAR(GEO_FlatDistanceSquared(Micro(60.0), Micro(5.0), Micro(60.0), Micro(6.0), 2.0f), 900.0f, 0.5f);
  // The result is a squared distance. A step in latitude takes no cosine, so 60 x 60 = 3600
  // remains, while the longitude step above shrinks to 60 x cos 60 = 30, squared 900.
  EXPECT_NEAR(GEO_FlatDistanceSquared(Micro(60.0), Micro(5.0), Micro(61.0), Micro(5.0), 2.0f), 3600.0f, 0.5f);
  // A given cosine is used as it stands.
  EXPECT_NEAR(GEO_FlatDistanceSquared(Micro(60.0), Micro(5.0), Micro(60.0), Micro(6.0), 1.0f), 3600.0f, 0.5f);
}

TEST(Geodesy, RoundAbsRoundsHalvesUpAndDropsTheSign) {
  struct Case {
    float x;
    int32_t expected;
  };
  // The sign goes before the rounding: -2.5 becomes 2.5 and then 3, where rounding the signed
  // value upwards would give 2.
  for (Case c : {Case{-2.5f, 3}, Case{2.49f, 2}, Case{2.5f, 3}, Case{-0.4f, 0}, Case{0.0f, 0}, Case{-17.0f, 17}}) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(GEO_RoundAbs(c.x), c.expected);
  }
}

TEST(Geodesy, AngleDifferencesFoldOnce) {
  struct Case {
    float a, b, abs, sign;
  };
  // 350 - 10 = 340 folds to -20, and 10 - 350 = -340 folds to 20. A difference of -180 comes out
  // as +180, so the signed result lies above -180 and up to 180 inclusive.
  constexpr Case kCases[] = {
      {350.0f, 10.0f, 20.0f, -20.0f}, {10.0f, 350.0f, 20.0f, 20.0f}, {0.0f, 180.0f, 180.0f, 180.0f},
      {180.0f, 0.0f, 180.0f, 180.0f}, {90.0f, 45.0f, 45.0f, 45.0f},  {0.0f, 359.0f, 1.0f, 1.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.a << " - " << c.b);
    EXPECT_FLOAT_EQ(GEO_AngleDiffAbs(c.a, c.b), c.abs);
    EXPECT_FLOAT_EQ(GEO_AngleDiffSigned(c.a, c.b), c.sign);
  }
}

TEST(Geodesy, FloatModStaysWithinTheDivisor) {
  // Unlike std::fmod, which would keep the sign and return -30, the result is moved into the range
  // from 0 up to the divisor.
  EXPECT_DOUBLE_EQ(GEO_FloatMod(-30.0, 360.0), 330.0);
  EXPECT_DOUBLE_EQ(GEO_FloatMod(725.0, 360.0), 5.0);
  EXPECT_DOUBLE_EQ(GEO_FloatMod(-720.0, 360.0), 0.0);
}

TEST(Geodesy, TurnLeadAt250KnotsThroughFortyFiveDegrees) {
  // (1.65 + 0.2778) x 1.2 x tan 30 = 1.3356 NM, divided by tan 45 = 1.
  EXPECT_NEAR(GUID_TurnLeadDistance(250, 45.0), 1.33557, 1e-4);
  // The tangent of the second argument is the divisor: tan 60 = 1.73205 gives 0.7711 NM, so the
  // lead shrinks as that angle grows.
  EXPECT_NEAR(GUID_TurnLeadDistance(250, 60.0), 1.33557 / std::sqrt(3.0), 1e-4);
}

// ---------------------------------------------------------------------------------------------
// Distance sort
// ---------------------------------------------------------------------------------------------

class GeodesySort : public HostFolder {};

TEST_F(GeodesySort, SortsRecordIndicesNearestFirst) {
  WriteDatabase("", "",
                "FAR,55.000000,0.000000,X\n"
                "NEAR,51.100000,0.100000,X\n"
                "MID,52.000000,-1.000000,X\n"
                "EAST,51.000000,3.000000,X\n",
                "");
  ASSERT_EQ(NAV_LoadDatabase(), 1);
  ASSERT_EQ(NAV_RecordCount, 4);
  int32_t indices[4] = {0, 1, 2, 3};
  // Seen from 51 N 0 E the distances are roughly 7, 71, 113 and 240 NM. EAST shares the latitude
  // of the reference point, so a sort by latitude difference alone would wrongly put it first.
  GEO_SortByDistance(indices, 4, static_cast<float>(Micro(51.0)), 0.0f);
  std::vector<std::string> order;
  // The sort reorders the indices, not the records, so the idents are looked up through them; the
  // check then holds whatever order the load gave the table.
  for (int32_t index : indices) order.push_back(IdentOf(NAV_Records[index]));
  EXPECT_EQ(order, (std::vector<std::string>{"NEAR", "MID", "EAST", "FAR"}));
}
