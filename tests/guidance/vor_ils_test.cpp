// The ILS receiver on the host's first receiver, flown about London Heathrow's runway 27L of the
// sample data (ILS 109.50, "ILL" DME beside the runway): localizer and glide-slope needles,
// TO/FROM, the station in its pseudo slot, DME and ident, and what stays when the signal goes.
#include <gtest/gtest.h>

#include "guidance/vor_bench.h"

using vortest::Along;
using vortest::Place;
using vortest::RadioBench;

namespace {

// Runway 27L: threshold, course (true and magnetic: the sample world has no variation).
constexpr Place k27L = {51.464944, -0.434056};
constexpr double kCourse = 270.0;
constexpr double kFeetPerNm = 6076.1;

class IlsReceiver : public ::testing::Test {
 protected:
  IlsReceiver() : radio_(vortest::SampleFile("navaids.txt"), vortest::SampleFile("airports.txt")) {
    radio_.dial(kVorIlsReceiver, "109.50");
    radio_.panel().clicks(vortest::kHeads[kVorIlsReceiver].courseUp, 27, paneltest::kRightClick);  // course 270
  }
  // The aircraft `nm` before the threshold on the approach, `offsetDeg` right of the centreline
  // as seen from the threshold, at `heightFt` above the runway.
  const NavReceiver& Fly(double nm, double offsetDeg, double heightFt) {
    radio_.place(Along(k27L, kCourse + 180.0 - offsetDeg, nm), 78.0 + heightFt, kCourse);
    radio_.bench().runFrames(1);
    return VOR_Receivers[kVorIlsReceiver];
  }
  RadioBench radio_;
};

TEST_F(IlsReceiver, KnobTuningAndCourseReachTheHostsFirstReceiver) {
  EXPECT_EQ(VOR_Receivers[kVorIlsReceiver].ActiveFreq, 0x0950u);
  EXPECT_EQ(VOR_Receivers[kVorIlsReceiver].Course, 270);
  bool frequency = false, course = false;
  for (const simhost::KeyEvent& e : radio_.bench().host().KeyEventsSent()) {
    frequency = frequency || (e.id == 65708 && e.value == 0x0950);
    course = course || (e.id == 65716 && e.value == 270);
  }
  EXPECT_TRUE(frequency);
  EXPECT_TRUE(course);
}

TEST_F(IlsReceiver, OnTheApproachTheLocalizerGlideSlopeAndDmeAreReceived) {
  // On the 3 degree path from the glide-slope antenna 1000 ft past the threshold.
  const NavReceiver& ils = Fly(8.0, 0.0, (8.0 * kFeetPerNm + 1000.0) * std::tan(3.0 * 3.14159265 / 180.0));
  EXPECT_NEAR(ils.Deviation, 0.0f, 3.0f);
  EXPECT_EQ(ils.ToFrom, 2);
  EXPECT_NEAR(ils.CourseF, 270.0f, 0.5f);
  EXPECT_NEAR(ils.Bearing10 / 10.0f, 270.0f, 1.0f);
  EXPECT_EQ(std::u16string(ils.Ident), u"ILL");
  EXPECT_EQ(std::u16string(ils.DmeIdent), u"ILL");
  EXPECT_EQ(ils.StationIndex, NAV_RecordCount + kVorIlsStationSlot);
  EXPECT_EQ(ils.DmeIndex, NAV_RecordCount + kVorIlsStationSlot);
  EXPECT_NEAR(ils.Dme10, 90, 3);  // ILL stands about a NM beyond the threshold
  EXPECT_NEAR(ils.GlideSlope, 0.0f, 20.0f);
  EXPECT_EQ(VOR_LocDeviation, ils.Deviation);
  // The station's position from FSUIPC: the localizer antenna past the far end of 27L.
  const NavRecord& station = NAV_Records[ils.StationIndex];
  EXPECT_NEAR(station.Lat / 1e6, 51.4649, 0.001);
  EXPECT_NEAR(station.Lon / 1e6, -0.4915, 0.002);
}

TEST_F(IlsReceiver, NeedlesTellWhereTheBeamsAre) {
  struct Case {
    const char* what;
    double nm, offsetDeg, heightFt;
    float locLow, locHigh;  // the localizer needle's range
    float gsLow, gsHigh;    // the glide-slope needle's
  };
  const Case kCases[] = {
      {"right of the localizer: fly left", 8.0, 1.0, 2500.0, -60.0f, -30.0f, -127.0f, 127.0f},
      {"left of the localizer: fly right", 8.0, -1.0, 2500.0, 30.0f, 60.0f, -127.0f, 127.0f},
      {"far off the localizer: full scale, no glide slope", 8.0, 10.0, 2500.0, -127.0f, -127.0f, kVorNoGlideslope,
       kVorNoGlideslope},
      {"below the glide path", 8.0, 0.0, 1000.0, -5.0f, 5.0f, -127.0f, -100.0f},
      {"above the glide path", 8.0, 0.0, 3500.0, -5.0f, 5.0f, 100.0f, 127.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const NavReceiver& ils = Fly(c.nm, c.offsetDeg, c.heightFt);
    EXPECT_GE(ils.Deviation, c.locLow);
    EXPECT_LE(ils.Deviation, c.locHigh);
    EXPECT_GE(ils.GlideSlope, c.gsLow);
    EXPECT_LE(ils.GlideSlope, c.gsHigh);
    EXPECT_EQ(ils.ToFrom, 2);
  }
}

TEST_F(IlsReceiver, OutsideTheCoverageNothingIsReceivedAndTheIdentStays) {
  Fly(8.0, 0.0, 2500.0);
  ASSERT_EQ(std::u16string(VOR_Receivers[kVorIlsReceiver].Ident), u"ILL");
  struct Case {
    const char* what;
    double nm, offsetDeg;
  };
  const Case kCases[] = {{"beyond 25 NM", 30.0, 0.0}, {"50 degrees off the course", 10.0, 50.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const NavReceiver& ils = Fly(c.nm, c.offsetDeg, 3000.0);
    EXPECT_EQ(ils.Deviation, -255.0f);
    EXPECT_EQ(ils.ToFrom, 0);
    EXPECT_EQ(ils.GlideSlope, kVorNoGlideslope);
    EXPECT_EQ(ils.StationMagVar, 134217728.0f);
    EXPECT_EQ(ils.Dme10, -1);
    EXPECT_EQ(ils.DmeAux, 0x8000000);
    EXPECT_EQ(std::u16string(ils.Ident), u"ILL");  // kept, as are the indices
    EXPECT_EQ(ils.StationIndex, NAV_RecordCount + kVorIlsStationSlot);
  }
}

// 09R shares 27L's frequency; its localizer antenna stands 1000 ft before 27L's threshold. Down
// the final of 27L, over that antenna and along the runway, the receiver keeps hearing 27L: its
// station stays the antenna past 27L's far end, TO, the needle centred.
TEST_F(IlsReceiver, TheOtherEndOfTheRunwayNeverTakesOverWhileTuned) {
  struct Case {
    const char* where;
    double nm, heightFt;  // before the threshold (negative: past it)
  };
  const Case kCases[] = {
      {"8 NM out", 8.0, 2500.0},
      {"before the other end's antenna", 1200.0 / kFeetPerNm, 110.0},
      {"past it", 600.0 / kFeetPerNm, 80.0},
      {"over the threshold", 0.0, 50.0},
      {"over the runway", -2000.0 / kFeetPerNm, 5.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.where);
    const NavReceiver& ils = Fly(c.nm, 0.0, c.heightFt);
    EXPECT_EQ(ils.ToFrom, 2);
    EXPECT_NEAR(ils.Deviation, 0.0f, 5.0f);
    EXPECT_NEAR(ils.CourseF, 270.0f, 0.5f);
    const NavRecord& station = NAV_Records[ils.StationIndex];
    EXPECT_NEAR(station.Lon / 1e6, -0.4915, 0.002);  // past 27L's far end
  }
}

TEST_F(IlsReceiver, GlideSlopeIsHeardOnlyWithinTenMiles) {
  EXPECT_EQ(Fly(12.0, 0.0, 3800.0).GlideSlope, kVorNoGlideslope);
  EXPECT_NE(Fly(9.0, 0.0, 3000.0).GlideSlope, kVorNoGlideslope);
}

TEST_F(IlsReceiver, AnotherFrequencyHearsNothing) {
  Fly(8.0, 0.0, 2500.0);
  radio_.panel().click(vortest::kHeads[kVorIlsReceiver].freqUp);  // 109.55
  const NavReceiver& ils = Fly(8.0, 0.0, 2500.0);
  EXPECT_EQ(ils.ActiveFreq, 0x0955u);
  EXPECT_EQ(ils.Deviation, -255.0f);
  EXPECT_EQ(ils.ToFrom, 0);
}

}  // namespace
