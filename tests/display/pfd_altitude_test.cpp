// The PFD's altitude scale with its rolling readout, the minimums box and the localizer and
// glideslope scales.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/units.h"
#include "display_fixture.h"
#include "fms/guidance.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/baro.h"
#include "guidance/efis.h"
#include "guidance/srcsel.h"
#include "guidance/vor.h"

using namespace displaytest;

namespace {

// Calls the altitude, minimums and deviation drawing functions directly and judges them by the
// graphics calls they log, converted from device pixels back to world units. A test sets the
// guidance globals, forgets a drawing cache where a full repaint is wanted, draws inside Logged
// and then reads texts, shapes and positions from the log. Those globals and the log are shared,
// so values set for one case stay until another overwrites them, and each Logged call discards the
// records before it. Tests of repainting leave the caches alone, so what they log comes from the
// changed value itself.
double WorldX(double deviceX) { return deviceX / (DeviceX(1.0) - DeviceX(0.0)) + 4.0; }
double WorldY(double deviceY) { return deviceY / (DeviceY(1.0) - DeviceY(0.0)) + 3.2; }
// Converts a length, so unlike WorldX it adds no origin offset.
double UnitsX(double devicePixels) { return devicePixels / (DeviceX(1.0) - DeviceX(0.0)); }

// Clears the log once and then draws `times` times into it. A count over several draws therefore
// tells whether something was painted once or on every draw.
template <typename Draw>
void Logged(Draw draw, int times = 1) {
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  for (int i = 0; i < times; ++i) draw();
  gfx::EnableCallLog(false);
}

// The texts drawn with their layout's top (world y), in order.
std::vector<std::pair<std::string, double>> TextRows() {
  std::vector<std::pair<std::string, double>> rows;
  for (const gfx::CallRecord& r : Calls("DrawString")) rows.emplace_back(r.text, WorldY(r.device.y));
  return rows;
}

// Returns copies, so the records stay usable after the next Logged call has cleared the log.
std::vector<gfx::CallRecord> CallsIn(const std::string& op, gfx::Argb colour) {
  std::vector<gfx::CallRecord> records;
  for (const gfx::CallRecord& r : Calls(op)) {
    if (r.argb == colour) records.push_back(r);
  }
  return records;
}

gfx::Argb PenColour(PfdPen pen) { return PFD_Pens[pen]->Color(); }

template <size_t N>
void SetText(std::array<char16_t, N>& text, std::u16string_view value) {
  // Zeroing the whole buffer first leaves no tail of a longer old text. At most N - 1 characters
  // are copied, so the last element stays a terminator.
  text.fill(u'\0');
  std::copy_n(value.begin(), std::min(value.size(), N - 1), text.begin());
}

// The altitude scale drawn on its own, its cache forgotten first.
void AltitudeFrame(int32_t feet) {
  // The scale reads the air data of the side that SRCSEL_AdcSource selects, so the test writes to
  // that same side.
  ADS_AirData[static_cast<size_t>(SRCSEL_AdcSource)].Altitude = feet;
  PFD_InvalidateAltitudeTape();
  Logged([] { PFD_DrawAltitudeArea(); });
}

// The deviation scales after an APP/VOR selection asked for them again.
void DeviationFrame(float loc, float gs) {
  VOR_LocDeviation = loc;
  VOR_Receivers[kVorIlsReceiver].GlideSlope = gs;
  // This one call brings back both scales, the glideslope as well as the localizer; the tick count
  // in the diamond test relies on it.
  PFD_InvalidateLocalizer();
  Logged([] { PFD_DrawMinimumsAndDeviation(); });
}

}  // namespace

TEST(PfdAltitude, SignedNumbersDropLeadingZerosAndKeepTheSign) {
  struct Case {
    int32_t value;
    const char16_t* text;
    int32_t length;
    bool hundreds;
  };
  // The value is held within -999 to 999, so 1234 gives 999. INT32_MIN is the hard case, because
  // its magnitude does not fit in an int32_t. The length counts the sign, and `hundreds` is true
  // from three digits on: -120 has length 4 and is true, -5 has length 2 and is false.
  const Case cases[] = {{350, u"350", 3, true}, {50, u"50", 2, false}, {5, u"5", 1, false},   {-5, u"-5", 2, false},
                        {0, u"0", 1, false},    {305, u"305", 3, true}, {-120, u"-120", 4, true},
                        {1234, u"999", 3, true}, {INT32_MIN, u"-999", 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const PfdSignedNumber n = PFD_FormatSignedNumber(c.value);
    EXPECT_EQ(n.text, c.text);
    EXPECT_EQ(n.length, c.length);
    EXPECT_EQ(n.hundreds, c.hundreds);
  }
}

TEST(PfdAltitude, TheDrumRollsItsDigitsAndShowsTheSign) {
  using Rows = std::vector<std::pair<std::string, double>>;
  struct Case {
    int32_t feet;
    const char16_t* digits;
    Rows rows;
  };
  // The last two figures move 0.125 units a foot, 2.5 for each step of 20. At 12345 ft the 40 is 5
  // ft past the middle, 10 + 5 x 0.125 = 10.625, and the 60 stands at 8.125. At 9990 ft the 80 is
  // 10 ft past, at 11.25, and the higher digits roll with it: each 9 leaves at 11.25 while a 0
  // enters at 8.75, with a new leading 1. At -9990 ft that 1 rolls in as the sign rolls out.
  const Case cases[] = {
      {12345, u"123", {{"1", 10.0}, {"2", 10.0}, {"3", 10.0}, {"40", 10.625}, {"60", 8.125}, {"80", 5.625}}},
      {9990,
       u" 99",
       {{"1", 8.75}, {"9", 11.25}, {"0", 8.75}, {"9", 11.25}, {"0", 8.75}, {"80", 11.25}, {"00", 8.75}, {"20", 6.25}}},
      {990, u"  9", {{"1", 8.75}, {"9", 11.25}, {"0", 8.75}, {"80", 11.25}, {"00", 8.75}, {"20", 6.25}}},
      {-500, u" -5", {{"-", 10.0}, {"5", 10.0}, {"00", 10.0}, {"20", 7.5}, {"40", 5.0}}},
      {-1500, u"-15", {{"-", 10.0}, {"1", 10.0}, {"5", 10.0}, {"00", 10.0}, {"20", 7.5}, {"40", 5.0}}},
      {-9990, u"-99", {{"-", 11.25}, {"1", 8.75}, {"9", 11.25}, {"0", 8.75}, {"9", 11.25}, {"0", 8.75},
                       {"80", 11.25}, {"00", 8.75}, {"20", 6.25}}},
  };
  auto bench = PfdOnGround();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feet);
    const int32_t feet = c.feet;
    // The first argument is the magnitude in hundreds, so the sign can come only from the second.
    EXPECT_EQ(PFD_FormatAltitudeDigits(std::abs(feet) / 100, feet), c.digits);
    Logged([feet] { PFD_AltitudeDrum(feet); });
    const Rows rows = TextRows();
    // Must stop the test on a mismatch, since the loop below indexes c.rows by the number of rows
    // drawn.
    ASSERT_EQ(rows.size(), c.rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].first, c.rows[i].first) << i;
      EXPECT_NEAR(rows[i].second, c.rows[i].second, 0.02) << i;
    }
  }
}

TEST(PfdAltitude, BelowZeroTheTicksReachTheScalesFoot) {
  struct Case {
    int32_t feet;
    double lowestTick;
    int ticks;
  };
  // Ticks are 2.99 units apart, one for each 100 ft, around the middle at 35. At -150 ft they fall
  // on half steps, from 5.5 above to 5.5 below, which makes 12; at -1000 ft they fall on whole
  // steps from -5 to 5, which makes 11. The 150 ft row shows that the sign of the altitude changes
  // neither figure.
  const Case cases[] = {
      {-150, 35.0 + 5 * 2.99 + 1.495, 12}, {150, 35.0 + 5 * 2.99 + 1.495, 12}, {-1000, 35.0 + 5 * 2.99, 11}};
  auto bench = PfdOnGround();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feet);
    AltitudeFrame(c.feet);
    double lowest = 0.0;
    int ticks = 0;
    for (const gfx::CallRecord& r : CallsIn("DrawLine", PenColour(PFD_PEN_WHITE))) {
      // Picks out the scale's ticks among the white lines: level, and one world unit wide.
      if (r.device.height > 0.5 || std::abs(UnitsX(r.device.width) - 1.0) > 0.05) continue;
      lowest = std::max(lowest, WorldY(r.device.y));
      ++ticks;
    }
    EXPECT_NEAR(lowest, c.lowestTick, 0.02);
    EXPECT_EQ(ticks, c.ticks);
  }
  // The labels below zero carry their sign: -500 under -150 ft.
  AltitudeFrame(-150);
  // -500 lies 350 ft under the middle, about 10.5 units, so it is on the scale. Either the whole
  // label or its leading figure with the sign is accepted.
  const bool signed500 = FindText("-500") != nullptr || FindText("-5") != nullptr;
  EXPECT_TRUE(signed500);
}

TEST(PfdAltitude, InvalidAltitudeShowsTheAmberFlagOnce) {
  auto bench = PfdOnGround();
  // Paints a valid scale first, so that losing the altitude is a change. The cache is not
  // forgotten after it, and the two draws that follow must log a single ALT between them.
  AltitudeFrame(5000);
  ADS_AirData[static_cast<size_t>(SRCSEL_AdcSource)].Altitude = kNoValue;
  Logged([] { PFD_DrawAltitudeArea(); }, 2);
  EXPECT_EQ(Texts(), std::vector<std::string>{"ALT"});
}

TEST(PfdAltitude, TheSelectedAltitudeTurnsAmberWithTheAlertAndParksOffTheScale) {
  auto bench = PfdInCruise();
  struct Case {
    int32_t selected;
    int32_t alert;
    PfdPen pen;
    double tipY;  // where the mark points at the scale
  };
  // 200 ft above 35000 ft is two steps of 2.99 over the middle. 39000 and 20000 ft lie far outside
  // the scale, so their marks park just past its ends, at 17.9 and 52.1.
  const Case cases[] = {{35200, 0, PFD_PEN_CYAN, 35.0 - 2 * 2.99},
                        {35200, 1, PFD_PEN_AMBER, 35.0 - 2 * 2.99},
                        {39000, 0, PFD_PEN_CYAN, 17.9},
                        {20000, 0, PFD_PEN_CYAN, 52.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    AFCAS_AltSel = c.selected;
    AFCAS_AltitudeAlertIndicator = c.alert;
    AltitudeFrame(35000);
    const auto marks = CallsIn("DrawLines", PenColour(c.pen));
    ASSERT_FALSE(marks.empty());
    const gfx::CallRecord& mark = marks.back();
    // On the scale the mark points with the middle of its height. Parked above, its tip is the top
    // edge of its bounds, and parked below, the bottom edge.
    const double tip = mark.device.height > 1.0 && c.tipY > 18.0 && c.tipY < 52.0
                           ? WorldY(mark.device.y + mark.device.height / 2.0)
                           : (c.tipY < 35.0 ? WorldY(mark.device.y) : WorldY(mark.device.y + mark.device.height));
    EXPECT_NEAR(tip, c.tipY, 0.05);
  }
}

// The selected altitude's flags: bit value 8 takes the mark and its figures off the scale, and
// setting or clearing it alone repaints the scale.
TEST(PfdAltitude, TheHiddenFlagTakesTheSelectedAltitudeOffTheScale) {
  auto bench = PfdInCruise();
  AFCAS_AltSel = 35200;
  AFCAS_AltitudeAlertIndicator = 0;
  AFCAS_SelectedAltitudeFlags = 0;
  AltitudeFrame(35000);
  ASSERT_FALSE(CallsIn("DrawLines", PenColour(PFD_PEN_CYAN)).empty());

  AFCAS_SelectedAltitudeFlags = kAfcasAltMarkHidden;
  Logged([] { PFD_DrawAltitudeArea(); });  // nothing else changed
  // Proves that the scale was repainted. Without this check, a draw that did nothing would also
  // pass the next one.
  EXPECT_FALSE(Calls("FillRectangle").empty());
  EXPECT_TRUE(CallsIn("DrawLines", PenColour(PFD_PEN_CYAN)).empty());
  // Looks for the leading figures only, so it catches the altitude whether it is drawn whole or in
  // parts.
  for (const auto& [text, y] : TextRows()) EXPECT_EQ(text.find("352"), std::string::npos) << text;

  AFCAS_SelectedAltitudeFlags = 0;
  Logged([] { PFD_DrawAltitudeArea(); });
  EXPECT_FALSE(CallsIn("DrawLines", PenColour(PFD_PEN_CYAN)).empty());
}

TEST(PfdMinimums, TheBoxShowsDhBelow2500AndMdaAtIt) {
  struct Case {
    int32_t radio;
    int32_t dh;
    int32_t mda;
    std::vector<std::string> texts;
  };
  // DH wins below 2500 ft, or without a radio altitude, as long as a decision height is set.
  // Otherwise the M/DA shows if it is not 0, and with neither the box stays empty.
  const Case cases[] = {
      {1000, 200, 500, {"DH  ", "200"}},
      {kNoValue, 200, 0, {"DH  ", "200"}},
      {2500, 200, 500, {"M/DA", "500"}},
      {2500, 200, 0, {}},
      {1000, 0, 500, {"M/DA", "500"}},
  };
  auto bench = PfdOnGround();
  // With VOR selected the deviation scales stay blank, so the texts compared are those of the
  // minimums box alone.
  EFIS_AppVorSelect = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    ADS_RadioAltitude[static_cast<size_t>(SRCSEL_RaSource)] = c.radio;
    EFIS_DecisionHeight = c.dh;
    EFIS_MdaValue = c.mda;
    // The heights exist both as numbers and as texts, and the test has to keep the two in step
    // itself.
    SetText(EFIS_DhText, std::u16string(c.dh == 200 ? u"200" : u"0"));
    SetText(EFIS_MdaText, std::u16string(c.mda == 500 ? u"500" : u"0"));
    PFD_InvalidateMinimums();
    Logged([] { PFD_DrawMinimumsAndDeviation(); });
    EXPECT_EQ(Texts(), c.texts);
  }
  // The box repaints by itself when the radio altitude reaches 2500 ft or leaves it, and only then.
  EFIS_DecisionHeight = 200;
  EFIS_MdaValue = 500;
  SetText(EFIS_DhText, u"200");
  SetText(EFIS_MdaText, u"500");
  // `texts` is what the step paints, not what stands on the screen: 2400 ft paints nothing because
  // 2450 ft was already below the limit.
  const struct {
    int32_t radio;
    std::vector<std::string> texts;
  } steps[] = {{2500, {"M/DA", "500"}}, {2450, {"DH  ", "200"}}, {2400, {}}, {2500, {"M/DA", "500"}}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.radio);
    ADS_RadioAltitude[static_cast<size_t>(SRCSEL_RaSource)] = step.radio;
    Logged([] { PFD_DrawMinimumsAndDeviation(); });
    EXPECT_EQ(Texts(), step.texts);
  }
}

TEST(PfdDeviation, DiamondsHalfDiamondsAndNoSignal) {
  struct Case {
    const char* what;
    float deviation;
    const char* op;  // the magenta shape, or null for none
    double at;       // its middle: x on the localizer, y on the glideslope
  };
  // A diamond moves one unit for each 10.58 of deviation from the middle at 35.5, so 109.9 puts it
  // at about 45.89. From 110 on, a half diamond at a fixed place replaces it.
  const Case cases[] = {
      {"full scale right", 110.0f, "DrawLines", 48.07},
      {"just inside", 109.9f, "DrawPolygon", 109.9 / 10.58 + 35.5},
      {"full scale left", -130.0f, "DrawLines", 22.94},
      {"centred", 0.0f, "DrawPolygon", 35.5},
      {"no signal", -255.0f, nullptr, 0.0},
      {"no glideslope", kNavNoGlideSlope, nullptr, 0.0},
  };
  auto bench = PfdOnGround();
  EFIS_AppVorSelect = 0;
  const gfx::Argb magenta = PenColour(PFD_PEN_MAGENTA);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The other scale gets no signal, so a single magenta shape can only belong to the scale under
    // test.
    DeviationFrame(c.deviation, kNavNoGlideSlope);
    // A std::string must not be built from a null pointer, so the rows without a shape look for a
    // polygon instead.
    const auto shapes = CallsIn(c.op == nullptr ? "DrawPolygon" : c.op, magenta);
    // Both scales' ticks are drawn whatever the signal.
    EXPECT_EQ(CallsIn("DrawLine", PenColour(PFD_PEN_WHITE)).size(), 10u);
    if (c.op == nullptr) {
      EXPECT_TRUE(CallsIn("DrawPolygon", magenta).empty());
      EXPECT_TRUE(CallsIn("DrawLines", magenta).empty());
      continue;
    }
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_NEAR(WorldX(shapes[0].device.x + shapes[0].device.width / 2.0), c.at, 0.05);
  }
  // The glideslope: down for a positive deviation, its half diamond at the foot from 110 on.
  const struct {
    float deviation;
    const char* op;
    double y;
  } slopes[] = {{50.0f, "DrawPolygon", 40.0}, {-60.0f, "DrawPolygon", 29.0}, {120.0f, "DrawLines", 48.25},
                {-120.0f, "DrawLines", 21.75}};
  for (const auto& s : slopes) {
    SCOPED_TRACE(s.deviation);
    DeviationFrame(-255.0f, s.deviation);
    const auto shapes = CallsIn(s.op, magenta);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_NEAR(WorldY(shapes[0].device.y + shapes[0].device.height / 2.0), s.y, 0.05);
  }
}

TEST(PfdDeviation, ScalesRepaintOnlyWhenTheTruncatedDeviationChanges) {
  auto bench = PfdOnGround();
  EFIS_AppVorSelect = 0;
  DeviationFrame(50.2f, 20.6f);
  // 50.7 still truncates to 50 and 20.1 to 20, the values already drawn. Rounding would give 51
  // and repaint.
  VOR_LocDeviation = 50.7f;
  VOR_Receivers[kVorIlsReceiver].GlideSlope = 20.1f;
  Logged([] { PFD_DrawMinimumsAndDeviation(); }, 3);
  EXPECT_TRUE(gfx::CallLog().empty());
  VOR_LocDeviation = 51.0f;
  Logged([] { PFD_DrawMinimumsAndDeviation(); });
  // One diamond, not two: the glideslope, still at 20, is left as it was.
  EXPECT_EQ(CallsIn("DrawPolygon", PenColour(PFD_PEN_MAGENTA)).size(), 1u);
}

TEST(PfdDeviation, AnIlsFailureShowsTheFlagsOnceAndVorClearsTheScalesOnce) {
  auto bench = PfdOnGround();
  EFIS_AppVorSelect = 0;
  DeviationFrame(10.0f, 10.0f);
  const size_t side = static_cast<size_t>(kVorPowerFlagBusFirst + SRCSEL_IlsSource);
  VOR_PowerFlags[side] = 1;
  Logged([] { PFD_DrawMinimumsAndDeviation(); }, 3);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"LOC", "G", "/", "S"}));
  EXPECT_EQ(FindText("LOC")->argb, PFD_Brushes[PFD_BRUSH_AMBER]->Color());
  // The receiver back: both scales again, even with the same deviations as before.
  VOR_PowerFlags[side] = 0;
  Logged([] { PFD_DrawMinimumsAndDeviation(); });
  EXPECT_EQ(CallsIn("DrawPolygon", PenColour(PFD_PEN_MAGENTA)).size(), 2u);
  // VOR selected: both areas cleared, once.
  EFIS_AppVorSelect = 1;
  Logged([] { PFD_DrawMinimumsAndDeviation(); }, 3);
  // One fill for each of the two areas, although three draws were logged.
  EXPECT_EQ(Calls("FillRectangle").size(), 2u);
  EXPECT_TRUE(Calls("DrawLine").empty());
}
