// The navigation display's receivers and data boxes: the number formats, the speed and wind box,
// the course pointer and its failure legend, the DME and CRS boxes, the glideslope scale, the
// waypoint box, the cross-track error and the vertical deviation scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/units.h"
#include "fms/guidance.h"
#include "guidance/adf.h"
#include "guidance/ads.h"
#include "guidance/srcsel.h"
#include "guidance/vor.h"
#include "nd_fixture.h"

using namespace displaytest;
using namespace ndtest;

namespace {

NavReceiver& Ils() { return VOR_Receivers[kVorIlsReceiver]; }

// An ILS on its course with a DME, the approach selected, the ND on the navigation arc.
void OnTheIls(float localizer, float glideslope) {
  EFIS_AppVorSelect = 0;
  ND_SelectNavSource();
  NavReceiver& ils = Ils();
  ils.Course = 270;
  ils.Deviation = localizer;
  ils.GlideSlope = glideslope;
  ils.Dme10 = 84;
  ils.ToFrom = 2;
}

std::vector<std::string> TextsIn(int slot) {
  std::vector<std::string> texts;
  for (const gfx::CallRecord& r : CallsIn("DrawString", NdColour(slot))) texts.push_back(r.text);
  return texts;
}

bool Drawn(const std::string& text) { return FindText(text) != nullptr; }

}  // namespace

TEST(NdReceivers, NumberFormats) {
  struct Case {
    int32_t value;
    const char16_t* three;
    const char16_t* blank;
    const char16_t* distance;
  };
  const Case cases[] = {
      {5, u"005", u"  5", u"0.5"},     {57, u"057", u" 57", u"5.7"},   {105, u"105", u"105", u" 10"},
      {999, u"999", u"999", u" 99"},   {1234, u"999", u"999", u"123"}, {0, u"000", u"  0", u"0.0"},
      {100, u"100", u"100", u" 10"},   {99999, u"999", u"999", u"999"}, {-1, u"---", u"---", u"---"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ND_FormatThreeDigits(c.value), c.three);
    EXPECT_EQ(ND_FormatThreeDigitsBlank(c.value), c.blank);
    EXPECT_EQ(ND_FormatDistance(c.value), c.distance);
  }
}

TEST(NdReceivers, SpeedBoxShowsTheSpeedsOrDashes) {
  struct Case {
    int32_t groundSpeed;
    int32_t tas10;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {5, 1055, {"  5", "TAS", "105"}},
      {105, 4600, {"105", "TAS", "460"}},
      {kNoValue, kNoValue, {"GS", "---", "TAS", "---"}},
  };
  auto bench = NdPowered();
  HoldPosition(900);
  ShowNd(ND_MODE_NAV_ARC, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groundSpeed);
    for (IrsRecord& irs : IRS_SideWords) {
      irs[IRS_GROUND_SPEED] = c.groundSpeed;
      irs[IRS_TRUE_AIRSPEED] = c.tas10;
      irs[IRS_WIND_SPEED] = 0;
    }
    gfx::ClearCallLog();
    gfx::EnableCallLog(true);
    ND_DrawSpeedAndWind();
    ND_DrawSpeedAndWind();  // nothing more on the second frame
    gfx::EnableCallLog(false);
    EXPECT_EQ(Texts(), c.texts);
  }
}

TEST(NdReceivers, WindAbove5KnotsTurnsWithTheHeadingOfItsHeight) {
  struct Case {
    int32_t speed;
    int32_t radio;
    const char* text;  // null: no wind
    double tipDx, tipDy;  // where the arrow's head lies from (8, 56)
  };
  // Wind 270 degrees; the map heading (word 11) 000, the compass heading (word 12) 090.
  const Case cases[] = {
      {5, 2500, nullptr, 0, 0},
      {20, 2500, "270/20 ", 1.5, 0.0},  // turned by the map heading
      {20, 1000, "000/20 ", 0.0, -1.5},  // low down: by the compass heading, the text corrected
  };
  auto bench = NdPowered();
  ShowNd(ND_MODE_NAV_ARC, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    for (IrsRecord& irs : IRS_SideWords) {
      irs[IRS_HEADING] = 0;
      irs[IRS_COMPASS_HEADING] = 900;
      irs[IRS_WIND_DIRECTION] = 270;
      irs[IRS_WIND_SPEED] = c.speed;
    }
    ADS_RadioAltitude = {c.radio, c.radio};
    NdFrame();
    if (c.text == nullptr) {
      EXPECT_TRUE(CallsIn("FillPolygon", NdColour(DU_COLOUR_GREEN)).empty());
      for (const std::string& t : Texts()) EXPECT_EQ(t.find('/'), std::string::npos) << t;
      continue;
    }
    EXPECT_TRUE(Drawn(c.text));
    const auto heads = CallsIn("FillPolygon", NdColour(DU_COLOUR_GREEN));
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_NEAR(CentreX(heads[0]) - 8.0, c.tipDx, 0.1);
    EXPECT_NEAR(CentreY(heads[0]) - 56.0, c.tipDy, 0.1);
  }
  // The wind dropping to 5 kt clears the box and the arrow once.
  for (IrsRecord& irs : IRS_SideWords) irs[IRS_WIND_SPEED] = 5;
  NdFrame(false);
  EXPECT_EQ(Calls("FillRectangle").size(), 2u);
  NdFrame(false);
  EXPECT_TRUE(gfx::CallLog().empty());
}

TEST(NdReceivers, GlideslopeScaleHalfDiamondsAndFlag) {
  struct Case {
    float deviation;
    const char* op;
    double y;  // the shape's middle
  };
  // The arc layout's scale is centred on 45.
  const Case cases[] = {{120.0f, "DrawLines", 45.0 + 13.1579 + 0.75},
                        {-120.0f, "DrawLines", 45.0 - 13.1579 - 0.75},
                        {38.0f, "DrawLines", 45.0 + 4.0},
                        {kNavNoGlideSlope, nullptr, 0.0}};
  auto bench = NdPowered();
  HoldPosition(2700);
  for (IrsRecord& irs : IRS_SideWords) {
    irs[IRS_GROUND_SPEED] = 140;
    irs[IRS_TRUE_AIRSPEED] = 1400;
  }
  ShowNd(ND_MODE_NAV_ARC, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deviation);
    OnTheIls(0.0f, c.deviation);
    NdFrame();
    const auto shapes = CallsIn("DrawLines", NdColour(DU_COLOUR_MAGENTA));
    if (c.op == nullptr) {
      EXPECT_TRUE(shapes.empty());
      continue;
    }
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_NEAR(CentreY(shapes[0]), c.y, 0.05);
  }
  // The ILS receiver failed: the amber G/S legend, and the DME, CRS and pointer give way.
  VOR_PowerFlags[static_cast<size_t>(kVorPowerFlagBusFirst + SRCSEL_IlsSource)] = 1;
  NdFrame();
  const std::vector<std::string> amber = TextsIn(DU_COLOUR_AMBER);
  EXPECT_EQ(amber, (std::vector<std::string>{"LOC", "G", "/", "S"}));
  const std::vector<std::string> texts = Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "---"), 2);
  EXPECT_TRUE(CallsIn("DrawLine", NdColour(DU_COLOUR_CYAN)).empty());
}

TEST(NdReceivers, CoursePointerShowsTheDeviationAndTheVorsToFrom) {
  auto bench = NdPowered();
  HoldPosition(0);
  ShowNd(ND_MODE_NAV_ROSE, 3);
  EFIS_AppVorSelect = 1;
  ND_SelectNavSource();
  NavReceiver& vor = VOR_Receivers[static_cast<size_t>(ND_NavSource)];
  vor.Course = 360;
  VOR_NdDeviation[static_cast<size_t>(ND_NavSource)] = 60.5f;  // 5 units right of the centre
  vor.ToFrom = 2;
  vor.Dme10 = 1234;
  NdFrame();
  const auto bars = CallsIn("DrawLine", NdColour(DU_COLOUR_CYAN));
  const auto bar = std::find_if(bars.begin(), bars.end(), [](const gfx::CallRecord& r) {
    return std::abs(UnitsY(r.device.height) - 10.0) < 0.05;
  });
  ASSERT_NE(bar, bars.end());
  EXPECT_NEAR(CentreX(*bar), 39.0 + 5.0, 0.05);
  // TO: the triangle points to the course's head, above the centre.
  const auto triangles = CallsIn("DrawLines", NdColour(DU_COLOUR_CYAN));
  ASSERT_EQ(triangles.size(), 1u);
  EXPECT_NEAR(CentreY(triangles[0]), 34.0 - 4.0, 0.05);
  EXPECT_TRUE(Drawn("VOR"));
  EXPECT_TRUE(Drawn("123"));  // the DME in whole miles
  EXPECT_TRUE(Drawn("360"));  // the course box

  // An unchanged frame draws nothing; a deviation that moves repaints the rose's inner area.
  NdFrame(false);
  EXPECT_TRUE(gfx::CallLog().empty());
  VOR_NdDeviation[static_cast<size_t>(ND_NavSource)] = -60.5f;
  NdFrame(false);
  const auto moved = CallsIn("DrawLine", NdColour(DU_COLOUR_CYAN));
  EXPECT_TRUE(std::any_of(moved.begin(), moved.end(), [](const gfx::CallRecord& r) {
    return std::abs(UnitsY(r.device.height) - 10.0) < 0.05 && std::abs(CentreX(r) - 34.0) < 0.05;
  }));
}

TEST(NdReceivers, WaypointBoxShowsTheActiveFixOrDashes) {
  auto bench = NdPowered();
  HoldPosition(900);
  ShowNd(ND_MODE_MAP, 3);
  const int32_t a = PlaceFix(0, u"ALPHA", 5.0, 0.0);
  const int32_t b = PlaceFix(1, u"BRAVO", 10.0, 5.0);
  SetLegs(FPLN_Primary, {a, b});
  FPLN_Primary.ToBearing10 = 265;
  FPLN_Primary.ToDistance10 = 123;
  struct Case {
    float crossTrack;
    int32_t nav;
    std::vector<std::string> texts;
    const char* crossTrackText;
  };
  const Case cases[] = {
      {0.0f, b, {"BRAVO", "026", "12.3", "NM"}, "0.0L"},
      {-12.0f, b, {"BRAVO", "026", "12.3", "NM"}, "1.2R"},
      {kLnavNoCrossTrack, b, {"-----", "---", "---", "NM"}, nullptr},
      {3.0f, 0, {"-----", "---", "---", "NM"}, "0.3L"},
      {3.0f, NAV_RecordCount + NAV_SPARE_RECORDS, {"-----", "---", "---", "NM"}, "0.3L"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crossTrack);
    VOR_Receivers[kLnavActiveLeg].GlideSlope = c.crossTrack;
    FPLN_Primary.Legs[1].Nav = c.nav;
    NdFrame();
    std::vector<std::string> box;
    for (const gfx::CallRecord& r : CallsIn("DrawString", NdColour(DU_COLOUR_GREEN))) {
      // The page's fixed DME legend lies under the box, which covers it.
      if (CentreX(r) > 62.5 && CentreY(r) < 17.0 && r.text != "DME") box.push_back(r.text);
    }
    EXPECT_EQ(box, c.texts);
    if (c.crossTrackText != nullptr) {
      EXPECT_TRUE(Drawn(c.crossTrackText));
    } else {
      EXPECT_FALSE(Drawn("0.0L"));
    }
  }
  // From 100 NM the distance is whole miles.
  FPLN_Primary.Legs[1].Nav = b;
  VOR_Receivers[kLnavActiveLeg].GlideSlope = 0.0f;
  FPLN_Primary.ToDistance10 = 12345;
  NdFrame();
  EXPECT_TRUE(Drawn("1234"));
}

TEST(NdReceivers, VerticalDeviationScale) {
  struct Case {
    int32_t profile;
    int32_t phase;
    std::vector<std::string> texts;
    bool circle;
  };
  // The aircraft at 10000 ft.
  const Case cases[] = {
      {8500, 50, {"-15"}, false},    // 1500 ft above the profile: the half circle below
      {11500, 50, {"15"}, false},    // 1500 ft below it
      {7900, 50, {"***"}, false},    // 2100 ft above
      {10200, 50, {}, true},         // on the scale
      {10200, 40, {}, false},        // not in descent
      {kNoValue, 50, {}, false},
  };
  auto bench = NdPowered();
  HoldPosition(900);
  ShowNd(ND_MODE_MAP, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    ADS_AirData[0].Altitude = 10000;
    VNAV_ProfileAltitude = c.profile;
    VNAV_Deviation = c.profile == kNoValue ? 0 : c.profile - 10000;
    FMS_FlightPhase = c.phase;
    NdFrame();
    std::vector<std::string> texts;
    for (const gfx::CallRecord& r : CallsIn("DrawString", NdColour(DU_COLOUR_GREEN))) {
      if (std::abs(CentreY(r) - 43.15) < 0.1) texts.push_back(r.text);
    }
    EXPECT_EQ(texts, c.texts);
    bool circle = false;
    for (const gfx::CallRecord& r : CallsIn("DrawEllipse", NdColour(DU_COLOUR_GREEN))) {
      circle |= std::abs(CentreX(r) - 67.75) < 0.05;
    }
    EXPECT_EQ(circle, c.circle);
    if (c.texts == std::vector<std::string>{"-15"}) {
      const auto arcs = CallsIn("DrawArc", NdColour(DU_COLOUR_GREEN));
      ASSERT_EQ(arcs.size(), 1u);
      EXPECT_GT(CentreY(arcs[0]), 56.0);
    }
  }
}

TEST(NdReceivers, AdfPointersLegendsAndFailures) {
  struct Case {
    int32_t mode;
    int32_t adf1Selected;
    int32_t adf2Unpowered;
    bool adf1Pointer;
    const char* failureLegend;  // null: none
  };
  // ADF 1 hears a station 90 degrees right; ADF 2 one dead ahead.
  const Case cases[] = {
      {ND_MODE_NAV_ROSE, 0, 0, true, nullptr},  // the rose shows both whatever the selection
      {ND_MODE_MAP, 0, 0, false, nullptr},
      {ND_MODE_MAP, 1, 0, true, nullptr},
      {ND_MODE_NAV_ARC, 1, 1, true, "ADF2 "},
  };
  auto bench = NdPowered();
  HoldPosition(0);
  SRCSEL_Adf2Selected = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.adf1Selected);
    ShowNd(c.mode, 3);
    SRCSEL_Adf1Selected = c.adf1Selected;
    ADF_Receivers[0].Needle = 900 + 3600;
    ADF_Receivers[1].Needle = 3600;
    ADF_Unpowered = {0, c.adf2Unpowered};
    NdFrame();
    const NdLayout& layout = c.mode == ND_MODE_NAV_ROSE ? kNdNavRoseLayout : kNdArcLayout;
    // ADF 1's chevron lies right of the centre, on the right-hand side of the compass.
    bool right = false;
    for (const gfx::CallRecord& r : CallsIn("DrawLines", NdColour(DU_COLOUR_MAGENTA))) {
      right |= CentreX(r) > layout.cx + 10.0 && std::abs(CentreY(r) - layout.cy) < 0.5;
    }
    EXPECT_EQ(right, c.adf1Pointer);
    EXPECT_EQ(ND_AdfPointerShown[0], c.adf1Pointer ? 1 : 0);
    EXPECT_EQ(ND_AdfPointerShown[1], c.adf2Unpowered == 0 ? 1 : 0);
    EXPECT_TRUE(Drawn("ADF"));
    const std::vector<std::string> amber = TextsIn(DU_COLOUR_AMBER);
    EXPECT_EQ(amber, c.failureLegend == nullptr ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.failureLegend});
  }
  // No heading: neither pointer is shown and the legend empties.
  for (IrsRecord& irs : IRS_SideWords) irs[IRS_COMPASS_HEADING] = kNoValue;
  NdFrame();
  EXPECT_EQ(ND_AdfPointerShown, (std::array<int32_t, 2>{0, 0}));
  EXPECT_FALSE(Drawn("ADF"));
}
