// The traffic computer flown against the stand-in host's scripted traffic: advisories and their
// timing, the RA's sense, the limits near the ground, the list's limit, the display block, and
// the traffic that used to trip it (parallel tracks, shared names, a diverging intruder, a
// reused last slot, TA ONLY).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "guidance/efis_panel_bench.h"
#include "guidance/tcas.h"
#include "guidance/xpndr.h"

using paneltest::PanelBench;
using simhost::TrafficWorld;

namespace {

constexpr int kKnobUp = 354, kKnobDown = 355, kRangeDown = 358;
constexpr int32_t kSoundTraffic = 37;
constexpr int32_t kSoundDescend = 25;  // voice 2
constexpr int32_t kSoundClimb = 24;    // voice 1
constexpr int32_t kSoundClear = 36;    // voice 13
constexpr int kFramesPerSecond = 18;

class Tcas : public ::testing::Test {
 protected:
  Tcas() {
    for (int32_t id = 24; id <= 37; ++id) {
      const SoundIdEntry& entry = SoundIdTable[static_cast<size_t>(id)];
      soundtest::WaveShape shape;
      shape.dataBytes = 100;
      panel_.file("Meridane\\Varkel\\Sounds\\" + std::string(entry.File), soundtest::MakeWave(shape));
    }
    panel_.start().allBuses().validSources();
    for (int i = 0; i < 400 && XPNDR_Mode[0] != XPNDR_MODE_CODE; ++i) panel_.frames(1);
    EXPECT_EQ(XPNDR_Mode[0], XPNDR_MODE_CODE);
  }

  // Airborne over the gate at `altitudeFt`, the ground at 0 ft, the TCAS knob at `knob`.
  void Fly(double altitudeFt, int knob = 4) {
    panel_.bench().aircraft().onGround(false).groundElevationFt(0).altitudeFt(altitudeFt).ias(250);
    panel_.clicks(kKnobUp, knob).frames(2);
    PanelBench::forgetSounds();
  }

  // An intruder `nm` north of the gate flying south at `kt`, `aboveFt` above the own aircraft.
  uint32_t HeadOn(double nm, double kt, double aboveFt, const std::string& name = "Intruder") {
    TrafficWorld::Object o;
    o.name = name;
    o.latDeg = simhost::kGateLat + nm / 60.0;
    o.lonDeg = simhost::kGateLon;
    o.altitudeFt = OwnFt() + aboveFt;
    o.northKt = -kt;
    return world().Add(o);
  }
  // A still object `northNm` and `eastNm` from the gate.
  uint32_t Still(double northNm, double eastNm, double aboveFt, const std::string& name = "Still") {
    TrafficWorld::Object o;
    o.name = name;
    o.latDeg = simhost::kGateLat + northNm / 60.0;
    o.lonDeg = simhost::kGateLon + eastNm / 60.0 / std::cos(simhost::kGateLat * 3.14159265358979 / 180.0);
    o.altitudeFt = OwnFt() + aboveFt;
    return world().Add(o);
  }

  double OwnFt() { return panel_.host().Token(73) * 3.28095; }
  TrafficWorld& world() { return panel_.host().Traffic(); }
  const TcasTrafficObject* Entry(uint32_t id) const {
    for (int32_t i = 0; i < TCAS_TrafficCount; ++i) {
      if (TCAS_TrafficList[static_cast<size_t>(i)].ObjectId == id) return &TCAS_TrafficList[static_cast<size_t>(i)];
    }
    return nullptr;
  }
  // Runs frames until sound `id` has played (at most `limit` seconds); the frames it took.
  int UntilPlayed(int32_t id, int limitSeconds) {
    for (int frame = 0; frame < limitSeconds * kFramesPerSecond; ++frame) {
      if (PanelBench::plays(id) > 0) return frame;
      panel_.frames(1);
    }
    return -1;
  }

  PanelBench panel_;
};

std::u16string Tag(const TcasSymbol& s) { return std::u16string(s.Tag.data()); }

TEST_F(Tcas, HeadOnAt9000FtGivesATaNear40SecondsThenADescentNear25AndClearOfConflict) {
  Fly(9000.0);
  ASSERT_EQ(XPNDR_TcasMode, 1);
  constexpr double kClosingKt = 500.0, kStartNm = 10.0;
  const double cpaSeconds = kStartNm / kClosingKt * 3600.0;  // 72 s
  HeadOn(kStartNm, kClosingKt, 200.0);
  const int taFrame = UntilPlayed(kSoundTraffic, 60);
  ASSERT_GE(taFrame, 0);
  EXPECT_NEAR(cpaSeconds - taFrame / 18.0, 40.0, 2.0);
  EXPECT_EQ(TCAS_TaCount, 1);

  const int raFrame = UntilPlayed(kSoundDescend, 30);  // the intruder is above: descend
  ASSERT_GE(raFrame, 0);
  EXPECT_NEAR(cpaSeconds - (taFrame + raFrame) / 18.0, 25.0, 2.0);
  EXPECT_EQ(PanelBench::plays(kSoundClimb), 0);
  EXPECT_EQ(TCAS_RaCount, 1);
  EXPECT_EQ(TCAS_TaCount, 0);
  panel_.frames(18 * 2);
  EXPECT_EQ(TCAS_RaTargetVsBand, -1750);
  EXPECT_EQ(TCAS_RaVsHigh, -1500);
  EXPECT_LT(TCAS_VsBands[TCAS_BAND_UPPER_RED], 52.0f);  // the red band above -1500 ft/min
  EXPECT_GT(TCAS_VsBands[TCAS_BAND_UPPER_RED], 19.0f);
  EXPECT_GE(TCAS_VsBands[TCAS_BAND_LOWER_RED], 52.0f);  // and none below
  EXPECT_EQ(TCAS_Traffic.RaCount, 1);

  ASSERT_GE(UntilPlayed(kSoundClear, 40), 0);
  EXPECT_EQ(TCAS_RaCount, 0);
}

// Objects named as a multiplayer client's own or as the own call sign are not traffic; an
// object without a name is, also while the own call sign is left empty.
TEST_F(Tcas, OnlyReservedNamesAndTheOwnCallSignAreLeftOut) {
  struct Case {
    const char* ownCallsign;
    const char* name;
    bool tracked;
  };
  const Case kCases[] = {{"", "", true},         {"", "DLH42", true},          {"", "IvAp", false},
                         {"DLH42", "DLH42", false}, {"DLH42", "", true},       {"DLH42", "dlh42", true}};
  Fly(9000.0);
  double northNm = 3.0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("own \"") + c.ownCallsign + "\", object \"" + c.name + "\"");
    std::u16string own(kTcasNameBytes, u'\0');  // the setting's field, as the CDU hands it over
    std::copy(c.ownCallsign, c.ownCallsign + std::strlen(c.ownCallsign), own.begin());
    TCAS_OwnCallsignToAnsi(own.data());
    const uint32_t id = Still(northNm, 0.0, 500.0, c.name);
    northNm += 0.5;
    panel_.frames(kFramesPerSecond * 2);
    EXPECT_EQ(Entry(id) != nullptr, c.tracked);
  }
}

TEST_F(Tcas, NoRaAtOrBelow1000FtAndNoTaBelow10Ft) {
  struct Case {
    double heightFt;
    double aboveFt;
    bool ta;
  };
  const Case kCases[] = {{1000.0, 100.0, true}, {5.0, 400.0, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.heightFt);
    world().Clear();
    panel_.frames(40);
    Fly(c.heightFt, 0);
    panel_.clicks(kKnobUp, 4).frames(2);
    PanelBench::forgetSounds();
    HeadOn(3.0, 300.0, c.aboveFt);
    panel_.frames(18 * 40);  // past the closest approach
    EXPECT_EQ(PanelBench::plays(kSoundTraffic) > 0, c.ta);
    EXPECT_EQ(PanelBench::plays(kSoundDescend) + PanelBench::plays(kSoundClimb), 0);
    panel_.clicks(kKnobDown, 4);
  }
}

TEST_F(Tcas, NinetySixObjectsKeep95AndTheHostIsAskedOnceACycle) {
  Fly(20000.0);
  for (int i = 0; i < 96; ++i) Still(5.0 + (i % 12) * 2.0, -15.0 + (i / 12) * 3.0, 3000.0);
  panel_.frames(18 * 3);
  EXPECT_EQ(TCAS_TrafficCount, 95);
  const uint64_t calls = world().ListCalls();
  panel_.frames(18 * 10);
  EXPECT_EQ(world().ListCalls(), calls + 10);
}

TEST_F(Tcas, TagsShowHundredsOfFeetLimitedTo9900AndTheTrendFrom500FtPerMinute) {
  Fly(15000.0);
  panel_.click(kRangeDown).frames(1);  // BELOW: 10000 ft under to 2000 ft over
  const uint32_t above = Still(12.0, 0.0, 500.0, "Above");
  const uint32_t below = Still(-12.0, 0.0, -9950.0, "Below");
  world().Find(above)->verticalFpm = 600.0;
  world().Find(below)->verticalFpm = -400.0;
  panel_.frames(18 * 4);
  ASSERT_EQ(TCAS_Traffic.OtherCount, 2);
  const TcasSymbol& a = TCAS_Traffic.Symbols[static_cast<size_t>(TCAS_Traffic.Lists[0][0])];
  const TcasSymbol& b = TCAS_Traffic.Symbols[static_cast<size_t>(TCAS_Traffic.Lists[0][1])];
  EXPECT_EQ(Tag(a), u"+05");
  EXPECT_EQ(a.Trend, 1);
  EXPECT_NEAR(a.North, 12.0 / 60.0, 0.01);
  EXPECT_EQ(Tag(b), u"-99");
  EXPECT_EQ(b.Trend, 0);
}

TEST_F(Tcas, ParallelTrafficHasNoClosestApproachAndSharedNamesStayTwoAircraft) {
  Fly(10000.0);
  const uint32_t one = Still(2.0, 0.0, 0.0, "Same");
  const uint32_t two = Still(0.0, 3.0, 500.0, "Same");
  panel_.frames(18 * 4);
  ASSERT_EQ(TCAS_TrafficCount, 2);
  for (uint32_t id : {one, two}) {
    const TcasTrafficObject* e = Entry(id);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(std::isfinite(e->TimeToCpa));
    EXPECT_LT(e->TimeToCpa, 0.0);
    EXPECT_EQ(e->State, TCAS_STATE_PROXIMATE);
  }
  EXPECT_EQ(TCAS_Traffic.ProximateCount, 2);
}

TEST_F(Tcas, AnIntruderMovingAwayInsideTheRaRangeGivesATaNotAnRa) {
  Fly(10000.0);
  const uint32_t id = HeadOn(0.3, -200.0, 100.0);  // north of us, flying north
  panel_.frames(18 * 4);
  const TcasTrafficObject* e = Entry(id);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->State, TCAS_STATE_TA);
  EXPECT_EQ(TCAS_RaCount, 0);
  EXPECT_EQ(PanelBench::plays(kSoundDescend) + PanelBench::plays(kSoundClimb), 0);
}

TEST_F(Tcas, TheRaBandsGoWhenTheTcasIsSwitchedOff) {
  Fly(9000.0);
  HeadOn(6.0, 500.0, 200.0);
  ASSERT_GE(UntilPlayed(kSoundDescend, 40), 0);
  panel_.frames(18 * 2);
  ASSERT_LT(TCAS_VsBands[TCAS_BAND_UPPER_RED], 52.0f);
  panel_.clicks(kKnobDown, 4).frames(2);
  EXPECT_EQ(XPNDR_TcasMode, 0);
  EXPECT_LE(TCAS_VsBands[TCAS_BAND_UPPER_RED], 19.0f);
  EXPECT_GE(TCAS_VsBands[TCAS_BAND_LOWER_RED], 52.0f);
  EXPECT_EQ(TCAS_PitchLimits[1], kTcasNoPitchLimit);
  EXPECT_EQ(TCAS_RaCount, 0);
}

TEST_F(Tcas, TaOnlyVoicesNoResolutionAdvisory) {
  Fly(9000.0, 3);
  ASSERT_EQ(XPNDR_Units[0].TcasModeEff, 3);
  HeadOn(6.0, 500.0, 0.0);
  panel_.frames(18 * 50);
  EXPECT_GT(PanelBench::plays(kSoundTraffic), 0);
  for (int32_t id = 24; id <= 36; ++id) EXPECT_EQ(PanelBench::plays(id), 0) << id;
}

TEST_F(Tcas, ANewObjectTakingTheLastSlotEndsTheAdvisoryOfTheAircraftThatHeldIt) {
  Fly(20000.0);
  world().SetUserListed(false);  // 96 others fit in the host's answer
  for (int i = 0; i < 94; ++i) Still(5.0 + (i % 12) * 2.0, -15.0 + (i / 12) * 3.0, 5000.0);
  const uint32_t threat = Still(0.3, 0.0, 100.0, "Threat");
  panel_.frames(18 * 4);
  ASSERT_EQ(TCAS_TrafficCount, 95);
  ASSERT_EQ(TCAS_TaCount, 1);
  const uint32_t late = Still(30.0, 0.0, 5000.0, "Late");
  while (TCAS_Phase != 0) panel_.frames(1);
  panel_.frames(1);  // the scan
  EXPECT_EQ(TCAS_TaCount, 0);
  EXPECT_EQ(Entry(threat), nullptr);
  ASSERT_NE(Entry(late), nullptr);
  EXPECT_EQ(Entry(late)->State, TCAS_STATE_NEW);
}

}  // namespace

namespace {

TEST_F(Tcas, TheGroundLimitTakesTheTrueAltitudeNotTheBaroSetting) {
  Fly(3000.0);
  panel_.click(kRangeDown).frames(1);  // BELOW
  panel_.clicks(282, 40).frames(2);    // the captain's baro well off standard
  ASSERT_GT(std::abs(ADS_AirData[0].Altitude - 3000), 250);  // a baro ground limit would be above 600 ft
  const uint32_t low = Still(8.0, 0.0, -2400.0, "Low");  // 600 ft over the ground
  panel_.frames(18 * 4);
  const TcasTrafficObject* e = Entry(low);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->State, TCAS_STATE_OTHER);
  EXPECT_NEAR(TCAS_Own.Altitude, 3000.0, 1.0);
}

}  // namespace
