// The PFD's speed scale and vertical-speed scale: ticks and labels, the tape's foot, the target
// mark, the limit bars, the V speeds, the needle, the digits and the failure flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "cdu/cdu_engine.h"
#include "core/units.h"
#include "display_fixture.h"
#include "golden.h"
#include "readout.h"
#include "fms/guidance.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/efis.h"
#include "guidance/srcsel.h"
#include "guidance/vor.h"
#include "guidance/xpndr.h"

using namespace displaytest;

namespace {

double WorldX(double deviceX) { return deviceX / (DeviceX(1.0) - DeviceX(0.0)) + 4.0; }
double WorldY(double deviceY) { return deviceY / (DeviceY(1.0) - DeviceY(0.0)) + 3.2; }
double Units(double devicePixels) { return devicePixels / (DeviceY(1.0) - DeviceY(0.0)); }
double UnitsX(double devicePixels) { return devicePixels / (DeviceX(1.0) - DeviceX(0.0)); }

AirDataRecord& Air() { return ADS_AirData[static_cast<size_t>(SRCSEL_AdcSource)]; }

gfx::Argb Colour(PfdPen pen) { return PFD_Pens[pen]->Color(); }

// A steady air-data record at `knots`, no trend, limits far off the scale.
void Speed(double knots) {
  AirDataRecord& air = Air();
  air.Ias = static_cast<int32_t>(std::lround(knots * 10.0));
  air.SpeedTrend = 0;
  air.Mach = 300;
  air.Vmax = 900;
  air.Vs = 10;
  air.Vls = 12;
  air.GreenDot = -1;
  air.TakeoffSpeed = -1;
  air.VerticalSpeed = 0;
}

// The speed area drawn `times` over as it stands, with the call log on from an empty log.
void LoggedArea(int times = 1) {
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  for (int i = 0; i < times; ++i) PFD_DrawSpeedArea();
  gfx::EnableCallLog(false);
}

// The speed area drawn on its own with the call log on, its caches forgotten first.
void SpeedFrame() {
  PFD_InvalidateSpeedTape();
  PfdDrawCache[PFD_CACHE_VERTICAL_SPEED] = kNoValue;
  LoggedArea();
}

// The texts drawn with `brush`, in order.
std::vector<std::string> TextsIn(PfdBrush brush) {
  std::vector<std::string> texts;
  for (const gfx::CallRecord& r : Calls("DrawString")) {
    if (r.argb == PFD_Brushes[brush]->Color()) texts.push_back(r.text);
  }
  return texts;
}

// The world y of the horizontal lines drawn with `pen` between x `x1` and `x2`.
std::vector<double> RowsOf(PfdPen pen, double x1, double x2) {
  std::vector<double> rows;
  for (const gfx::CallRecord& r : Calls("DrawLine")) {
    if (r.argb != Colour(pen) || r.device.height > 0.5) continue;
    if (std::abs(WorldX(r.device.x) - std::min(x1, x2)) > 0.05) continue;
    if (std::abs(UnitsX(r.device.width) - std::abs(x2 - x1)) > 0.05) continue;
    rows.push_back(WorldY(r.device.y));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The vertical lines drawn with `pen` at x `x`: (top, bottom) in world y.
std::vector<std::pair<double, double>> BarsOf(PfdPen pen, double x) {
  std::vector<std::pair<double, double>> bars;
  for (const gfx::CallRecord& r : Calls("DrawLine")) {
    if (r.argb != Colour(pen) || r.device.width > 0.5) continue;
    if (std::abs(WorldX(r.device.x) - x) > 0.05) continue;
    bars.emplace_back(WorldY(r.device.y), WorldY(r.device.y + r.device.height));
  }
  return bars;
}

}  // namespace

TEST(PfdSpeed, TextFormats) {
  EXPECT_EQ(PFD_FormatSpeedLabel(14), u"140");
  EXPECT_EQ(PFD_FormatSpeedLabel(6), u" 60");
  EXPECT_EQ(PFD_FormatSpeedLabel(40), u"400");
  struct Case {
    int32_t feet;
    const char16_t* digits;
  };
  const Case cases[] = {{1500, u"15"}, {700, u"07"}, {-2300, u"23"}, {501, u"05"}, {9999, u"99"},
                        {10000, u"99"}, {-25000, u"99"}, {INT32_MIN, u"99"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feet);
    EXPECT_EQ(PFD_FormatVsDigits(c.feet), c.digits);
  }
  EXPECT_EQ(PFD_FormatThreeDigits(785), u"785");
  EXPECT_EQ(PFD_FormatThreeDigits(5), u"005");
  EXPECT_EQ(PFD_FormatThreeDigits(1200), u"999");
}

TEST(PfdSpeed, At250KnotsTicksAndLabelsSitOnTheirRows) {
  auto bench = PfdInCruise();
  Speed(250.0);
  SpeedFrame();
  const std::vector<double> ticks = RowsOf(PFD_PEN_WHITE, 10.75, 11.75);
  const std::vector<double> expected = {17.0, 21.5, 26.0, 30.5, 35.0, 39.5, 44.0, 48.5};
  ASSERT_EQ(ticks.size(), expected.size());
  for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], expected[i], 0.05);
  struct Label {
    const char* text;
    double y;
  };
  const Label labels[] = {{"280", 21.5}, {"260", 30.5}, {"240", 39.5}, {"220", 48.5}};
  for (const Label& l : labels) {
    SCOPED_TRACE(l.text);
    const gfx::CallRecord* r = FindText(l.text);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(WorldY(r->device.y) + 1.6, l.y, 0.05);
  }
  EXPECT_EQ(FindText("270"), nullptr);
  // A whole multiple of 10 kt shows no trend vector, whatever the trend.
  EXPECT_TRUE(BarsOf(PFD_PEN_MAGENTA, 15.5).empty());
  Air().SpeedTrend = 1000;
  Air().Ias = 2512;
  SpeedFrame();
  const auto trend = BarsOf(PFD_PEN_MAGENTA, 15.5);
  ASSERT_EQ(trend.size(), 1u);
  EXPECT_NEAR(trend[0].first, 34.5 - 4.5, 0.05);  // 10 kt in 10 s
}

TEST(PfdSpeed, TheTapeEndsAt30KnotsAndItsFootStaysOnTheScale) {
  struct Case {
    double knots;
    double foot;
  };
  const Case cases[] = {{45.0, 41.75}, {70.0, 52.5}, {30.0, 35.0}, {250.0, 52.5}};
  auto bench = PfdOnGround();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.knots);
    Speed(c.knots);
    SpeedFrame();
    const auto spine = BarsOf(PFD_PEN_WHITE, 11.75);
    ASSERT_EQ(spine.size(), 1u);
    EXPECT_NEAR(spine[0].first, 17.5, 0.05);
    EXPECT_NEAR(spine[0].second, c.foot, 0.05);
    for (double y : RowsOf(PFD_PEN_WHITE, 10.75, 11.75)) EXPECT_LE(y, c.foot + 0.05);
  }
}

TEST(PfdSpeed, TheTargetInTheAirStaysBetweenVlsAndVmax) {
  struct Case {
    int32_t target;
    double markY;  // the mark's tip
    bool textAtTop;
  };
  // 250 kt, VLS 230, Vmax 300: the target is kept within 233 and 299; beyond 16.5 units above
  // the index the mark parks at the top with the target's digits.
  const Case cases[] = {{240, 35.0 + 10 * 0.45, false},
                        {200, 35.0 + 17 * 0.45, false},
                        {310, 35.0 - 16.5, true},
                        {285, 35.0 - 35 * 0.45, false},
                        {290, 35.0 - 16.5, true}};
  auto bench = PfdInCruise();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Speed(250.0);
    Air().Vls = 230;
    Air().Vmax = 300;
    AFCAS_SetSpeedTargetText(static_cast<float>(c.target), false);
    SpeedFrame();
    const std::vector<gfx::CallRecord> marks = Calls("DrawLines");
    const auto mark = std::find_if(marks.begin(), marks.end(),
                                   [](const gfx::CallRecord& r) { return r.argb == Colour(PFD_PEN_CYAN); });
    ASSERT_NE(mark, marks.end());
    EXPECT_NEAR(WorldY(mark->device.y) + 1.0, c.markY, 0.05);
    const std::vector<std::string> cyan = TextsIn(PFD_BRUSH_CYAN);
    EXPECT_EQ(cyan, c.textAtTop ? std::vector<std::string>{std::to_string(c.target)} : std::vector<std::string>{});
  }
}

TEST(PfdSpeed, OnTheGroundATargetAboveTheScaleLeavesThePicture) {
  auto bench = PfdOnGround();
  Speed(100.0);
  Air().Vls = 120;  // not applied on the ground
  AFCAS_SetSpeedTargetText(150.0f, false);
  SpeedFrame();
  const std::vector<gfx::CallRecord> marks = Calls("DrawLines");
  const auto mark = std::find_if(marks.begin(), marks.end(),
                                 [](const gfx::CallRecord& r) { return r.argb == Colour(PFD_PEN_CYAN); });
  ASSERT_NE(mark, marks.end());
  EXPECT_LT(WorldY(mark->device.y + mark->device.height), 0.0);
  AFCAS_SetSpeedTargetText(105.0f, false);
  SpeedFrame();
  const std::vector<gfx::CallRecord> again = Calls("DrawLines");
  ASSERT_FALSE(again.empty());
  EXPECT_NEAR(WorldY(again.back().device.y) + 1.0, 35.0 - 5 * 0.45, 0.05);
}

TEST(PfdSpeed, LimitBarsAreDrawnOnlyForLimitsWithAValue) {
  auto bench = PfdInCruise();
  Speed(250.0);
  Air().Vmax = 260;
  Air().Vs = 240;
  Air().Vls = 245;
  SpeedFrame();
  // Vmax 10 kt above: the red bars from 4.5 above the index to the top.
  auto vmax = BarsOf(PFD_PEN_RED_LIMIT, 13.45);
  ASSERT_EQ(vmax.size(), 2u);
  EXPECT_NEAR(vmax[0].first, 17.5, 0.05);
  EXPECT_NEAR(vmax[0].second, 30.5, 0.05);
  EXPECT_NEAR(vmax[1].first, 39.5, 0.05);  // the stall speed down to the foot
  EXPECT_NEAR(vmax[1].second, 52.5, 0.05);
  const auto vls = BarsOf(PFD_PEN_AMBER_WIDE, 12.5);
  ASSERT_EQ(vls.size(), 1u);
  EXPECT_NEAR(vls[0].first, 37.25, 0.05);
  EXPECT_NEAR(vls[0].second, 39.5, 0.05);

  // Without values no bar reaches over the tape.
  Air().Vmax = kNoValue;
  Air().Vs = kNoValue;
  Air().Vls = kNoValue;
  SpeedFrame();
  EXPECT_TRUE(BarsOf(PFD_PEN_RED_LIMIT, 13.45).empty());
  EXPECT_TRUE(BarsOf(PFD_PEN_RED_DOTTED, 12.625).empty());
  EXPECT_TRUE(BarsOf(PFD_PEN_AMBER_WIDE, 12.5).empty());
}

TEST(PfdSpeed, NoLimitBarsOnTheGround) {
  auto bench = PfdOnGround();
  Speed(120.0);
  Air().Vmax = 130;
  Air().Vs = 110;
  Air().Vls = 115;
  SpeedFrame();
  EXPECT_TRUE(BarsOf(PFD_PEN_RED_LIMIT, 13.45).empty());
  EXPECT_TRUE(BarsOf(PFD_PEN_AMBER_WIDE, 12.5).empty());
}

TEST(PfdSpeed, VSpeedsShowDashesBelow60AndTheirTextAboveTheScale) {
  struct Case {
    int32_t v1;
    int32_t v2;
    std::vector<std::string> texts;  // the cyan texts drawn
  };
  const Case cases[] = {
      {50, -1, {"---V1"}},
      {-1, -1, {}},
      {-1, 40, {"/---V2"}},
      {160, 170, {"160", "170"}},  // above the scale at 120 kt
      {130, 135, {"1", "2"}},      // on it
      {60, -1, {}},                // below it
  };
  auto bench = PfdOnGround();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v1);
    Speed(120.0);
    AFCAS_SetSpeedTargetText(500.0f, false);  // the target off the picture
    CDU_V1Speed = c.v1;
    CDU_V2Speed = c.v2;
    CDU_SetText(CDU_V1Text, u"160");
    CDU_SetText(CDU_V2Text, u"170");
    SpeedFrame();
    const std::vector<std::string> cyan = TextsIn(PFD_BRUSH_CYAN);
    EXPECT_EQ(cyan, c.texts);
  }
}

TEST(PfdSpeed, MachAtTheFootFrom450AndTheDmeBelowIt) {
  auto bench = PfdInCruise();
  Speed(250.0);
  Air().Mach = 785;
  VOR_Receivers[kVorIlsReceiver].Dme10 = 123;
  EFIS_AppVorSelect = 0;
  SpeedFrame();
  EXPECT_NE(FindText("M.785"), nullptr);
  EXPECT_EQ(FindText("12.3NM"), nullptr);
  Air().Mach = 449;
  SpeedFrame();
  EXPECT_EQ(FindText("M.449"), nullptr);
  EXPECT_NE(FindText("12.3NM"), nullptr);
}

TEST(PfdSpeed, TheDmeIsClearedWhenItIsLostOrVorIsSelected) {
  auto bench = PfdInCruise();
  Speed(250.0);
  EFIS_AppVorSelect = 0;
  VOR_Receivers[kVorIlsReceiver].Dme10 = 123;
  SpeedFrame();
  ASSERT_NE(FindText("12.3NM"), nullptr);
  struct Step {
    int32_t dme;
    int32_t vor;
    bool filled;
    const char* text;  // null: none
  };
  const Step steps[] = {{123, 0, false, nullptr}, {-1, 0, true, nullptr},  {45, 0, true, " 4.5NM"},
                        {45, 1, true, nullptr},   {300, 0, false, nullptr}, {299, 0, true, "29.9NM"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.dme);
    VOR_Receivers[kVorIlsReceiver].Dme10 = s.dme;
    EFIS_AppVorSelect = s.vor;
    LoggedArea();
    bool filled = false;
    for (const gfx::CallRecord& r : Calls("FillRectangle")) {
      filled |= std::abs(WorldY(r.device.y) - 53.5) < 0.05 && std::abs(WorldX(r.device.x) - 4.5) < 0.05;
    }
    EXPECT_EQ(filled, s.filled);
    EXPECT_EQ(Texts(), s.text == nullptr ? std::vector<std::string>{} : std::vector<std::string>{s.text});
  }
}

TEST(PfdSpeed, InvalidSpeedShowsTheAmberFlagOnce) {
  auto bench = PfdInCruise();
  Speed(250.0);
  SpeedFrame();
  Air().Ias = kNoValue;
  LoggedArea(2);
  const std::vector<std::string> texts = Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "SPD"), 1);
  EXPECT_EQ(FindText("SPD")->argb, PFD_Brushes[PFD_BRUSH_AMBER]->Color());
  // The tape comes back with the airspeed.
  Air().Ias = 2500;
  LoggedArea();
  EXPECT_NE(FindText("260"), nullptr);
}

TEST(PfdVerticalSpeed, NeedleTurnsBy30DegreesPer1000UpTo1000AndStopsAt60) {
  struct Case {
    int32_t fpm;
    double deg;
  };
  const Case cases[] = {{1000, 30}, {2000, 45}, {4000, 60}, {6000, 60}, {-1000, -30}, {-3000, -60}, {500, 15}};
  auto bench = PfdInCruise();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fpm);
    Speed(250.0);
    Air().VerticalSpeed = c.fpm;
    SpeedFrame();
    // The needle is the green 0.6 line ending at the pivot: its box gives the angle (within its
    // clip of 6.5 units left of the pivot).
    const gfx::Argb green = Colour(PFD_PEN_GREEN_WIDE);
    const std::vector<gfx::CallRecord> lines = Calls("DrawLine");
    const auto needle = std::find_if(lines.begin(), lines.end(), [&](const gfx::CallRecord& r) {
      return r.argb == green && std::abs(WorldX(r.device.x + r.device.width) - 78.5) < 0.05;
    });
    ASSERT_NE(needle, lines.end());
    const double dx = UnitsX(needle->device.width);
    const double dy = Units(needle->device.height);
    EXPECT_NEAR(std::atan2(dy, dx) * 180.0 / M_PI, std::abs(c.deg), 0.2);
    const bool up = WorldY(needle->device.y) < 35.0 - 0.01;
    EXPECT_EQ(up, c.deg > 0);
  }
}

TEST(PfdVerticalSpeed, DigitsFrom501AtTheTopOrTheFoot) {
  struct Case {
    int32_t fpm;
    const char* digits;  // null: none
    double y;
  };
  const Case cases[] = {{500, nullptr, 0}, {501, "05", 19.0}, {-501, "05", 47.8}, {-500, nullptr, 0},
                        {12000, "99", 19.0}, {1500, "15", 19.0}};
  auto bench = PfdInCruise();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fpm);
    Speed(250.0);
    Air().VerticalSpeed = c.fpm;
    SpeedFrame();
    const std::vector<std::string> green = TextsIn(PFD_BRUSH_GREEN);
    if (c.digits == nullptr) {
      EXPECT_TRUE(green.empty());
      continue;
    }
    ASSERT_EQ(green, std::vector<std::string>{c.digits});
    EXPECT_NEAR(WorldY(FindText(c.digits)->device.y), c.y, 0.05);
  }
}

TEST(PfdVerticalSpeed, InvalidVerticalSpeedShowsVSOnceAndTrafficBandsRepaintEveryFrame) {
  auto bench = PfdInCruise();
  Speed(250.0);
  SpeedFrame();
  Air().VerticalSpeed = kNoValue;
  LoggedArea(2);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"V", "/", "S"}));

  // A resolution advisory: a red band below -1000 ft/min up to 2000 ft/min and the green band.
  Air().VerticalSpeed = 0;
  TCAS_VsBands = {40.5f, 29.5f, 29.5f, 31.82f};
  TCAS_GuidanceUpdated = 1;
  LoggedArea(2);
  const auto red = BarsOf(PFD_PEN_RED_CUE, 74.0);
  ASSERT_EQ(red.size(), 4u);  // both bands, on both frames
  EXPECT_NEAR(red[0].first, 19.0, 0.05);
  EXPECT_NEAR(red[0].second, 29.5, 0.05);
  EXPECT_NEAR(red[1].first, 40.5, 0.05);
  EXPECT_NEAR(red[1].second, 53.0, 0.05);
  // An upper band beyond the scale is cut at its foot; the words themselves are left alone.
  TCAS_VsBands = {kTcasNoLowerBand, 60.0f, 50.0f, 52.0f};
  SpeedFrame();
  const auto cut = BarsOf(PFD_PEN_RED_CUE, 74.0);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_NEAR(cut[0].second, 52.0, 0.05);
  EXPECT_EQ(TCAS_VsBands[TCAS_BAND_UPPER_RED], 60.0f);
}

// A change of speed alone repaints the speed tape, whose clear reaches into the traffic-system
// legend's box: "TCAS OFF" stands whole, as drawn with the whole picture.
TEST(PfdSpeed, TheTcasLegendStandsWholeWhenOnlyTheSpeedTapeRepaints) {
  auto bench = PfdInCruise();
  PastTransponderSelfTest(*bench);
  PFD_Reset(0, nullptr);
  PFD_Reset(1, nullptr);
  PFD_Draw(nullptr);
  const gfx::Bitmap whole = PFD_Graphics->Target()->Clone();
  AirDataRecord& air = ADS_AirData[static_cast<size_t>(SRCSEL_AdcSource)];
  air.Ias += 10;
  PFD_Draw(nullptr);
  air.Ias -= 10;
  PFD_Draw(nullptr);
  const gfx::Bitmap& after = *PFD_Graphics->Target();
  int differing = 0;
  for (int y = static_cast<int>(DeviceY(44.6)); y < static_cast<int>(DeviceY(50.6)); ++y) {
    for (int x = static_cast<int>(DeviceX(15.7)); x < static_cast<int>(DeviceX(24.7)); ++x) {
      if (PixelsDiffer(whole.Pixel(x, y), after.Pixel(x, y))) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
}

// In cruise, without V-speeds, the scale's top label stands whole: each of its digits shows ink
// in its own cell, in the upper half of its rectangle too.
TEST(PfdSpeed, TheTopLabelStandsWholeWithoutVSpeeds) {
  auto bench = PfdInCruise();
  PastTransponderSelfTest(*bench);
  CDU_V1Speed = -1;
  CDU_V2Speed = -1;
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  PFD_Reset(0, nullptr);
  PFD_Reset(1, nullptr);
  PFD_Draw(nullptr);
  gfx::EnableCallLog(false);
  // The labels of the tape: white strings left of the spine, the top one first.
  std::optional<gfx::CallRecord> top;
  for (const gfx::CallRecord& r : Calls("DrawString")) {
    if (r.argb == PFD_Palette->colours[DU_COLOUR_WHITE] && r.device.x < DeviceX(6.0) && r.device.y < DeviceY(20.0) &&
        (!top || r.device.y < top->device.y)) {
      top = r;
    }
  }
  ASSERT_TRUE(top.has_value());
  // The upper half of the label's rectangle, where a clear above the label would wipe its digits.
  top->device.height /= 2.0;
  const double scale = DeviceX(1.0) - DeviceX(0.0);
  ExpectReadoutWhole(*PFD_Graphics->Target(), *top, *PFD_Graphics, *PFD_FontMedium,
                     {0.0, 0.0, top->device.width / scale, top->device.height / scale});
}
