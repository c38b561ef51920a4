// The PFD's mode annunciator: which fields are drawn where, their boxes and the blinking.
#include <gtest/gtest.h>

#include "display_fixture.h"
#include "guidance/afcas.h"

using namespace displaytest;

namespace {

// Sets field `field`'s text, blink counter and box.
void SetField(int field, std::u16string_view text, uint32_t blink, uint8_t box = 0) {
  AFCAS_SetFmaText(field, text);
  AFCAS_FmaFields[static_cast<size_t>(field)].blink = blink;
  AFCAS_FmaFields[static_cast<size_t>(field)].box = box;
}

// The device rectangle of world rectangle (x, y, w, h).
gfx::RectF Device(double x, double y, double w, double h) {
  return {DeviceX(x), DeviceY(y), DeviceX(x + w) - DeviceX(x), DeviceY(y + h) - DeviceY(y)};
}

// The texts drawn along the top, where the annunciator is.
std::vector<std::string> FmaTexts() {
  std::vector<std::string> texts;
  for (const gfx::CallRecord& r : Calls("DrawString")) {
    if (r.device.y < DeviceY(12.0)) texts.push_back(r.text);
  }
  return texts;
}

}  // namespace

TEST(PfdFma, OddCountersAreDrawnInTheirColumnsEvenOnesHidden) {
  auto bench = PfdOnGround();
  SetField(0, u"AP1", 1);
  SetField(1, u"ATS", 1);
  SetField(8, u"EPR", 1, 1);
  SetField(6, u"MACH", 3, 1);
  SetField(7, u"SPD", 2);        // blinking, in its dark half
  SetField(4, u"ALT", 1, 1);
  SetField(5, u"PROF", 1, 1);
  SetField(2, u"HDG", 1);
  SetField(3, u"NAV", 0);        // hidden for good
  // The speed and thrust fields start with an amber " MAN" until the aircraft is on the ground.
  AFCAS_SetFmaColour(FMA_THRUST_ACTIVE, FMA_GREEN);
  AFCAS_SetFmaColour(FMA_SPEED_ACTIVE, FMA_GREEN);
  LoggedFrames(*bench, 2);
  EXPECT_EQ(FmaTexts(), (std::vector<std::string>{"EPR", "MACH", "AP1", "ATS", "ALT", "PROF", "HDG"}));
  EXPECT_EQ(AFCAS_FmaChanged, 0);
  const gfx::CallRecord* mach = FindText("MACH");
  ASSERT_NE(mach, nullptr);
  const gfx::RectF place = Device(19.0, 5.0, 9.5, 2.3);
  EXPECT_NEAR(mach->device.x, place.x, 0.01);
  EXPECT_NEAR(mach->device.y, place.y, 0.01);
  // Boxes: active fields green, armed ones cyan; no box without the flag.
  std::vector<gfx::CallRecord> boxes = Calls("DrawRectangle");
  std::vector<gfx::Argb> colours;
  for (const gfx::CallRecord& r : boxes) {
    if (r.device.y < DeviceY(12.0)) colours.push_back(r.argb);
  }
  const gfx::Argb green = PFD_Palette->colours[DU_COLOUR_GREEN];
  const gfx::Argb cyan = PFD_Palette->colours[DU_COLOUR_CYAN];
  EXPECT_EQ(colours, (std::vector<gfx::Argb>{green, green, green, cyan}));

  // Nothing is drawn again until a field changes.
  LoggedFrames(*bench, 4);
  EXPECT_TRUE(FmaTexts().empty());
}

TEST(PfdFma, FlightPathVectorAndLandingLayoutsPlaceTheMiddleFields) {
  struct Case {
    const char* what;
    int32_t fdFpvSwitch;
    int32_t apState;
    int32_t lateralMode;
    std::vector<std::string> middle;  // the texts between x 29 and 52, in order
    double lateralActiveX;            // where field 2 (or "F P V") starts, world x
  };
  const Case cases[] = {
      {"flight path vector", 2, 0, 0x20, {"F P V"}, 35.5},
      {"flight path vector with an autopilot: normal", 2, 4, 0x20, {"ALT", "PROF", "HDG", "NAV"}, 42.0},
      {"normal", 1, 0, 0x20, {"ALT", "PROF", "HDG", "NAV"}, 42.0},
      {"landing 0x54", 1, 4, 0x54, {"PROF", "LAND", "NAV"}, 35.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bench = PfdOnGround();
    SetField(4, u"ALT", 1, 1);
    SetField(5, u"PROF", 1, 1);
    SetField(2, c.lateralMode >= 0x54 ? u"LAND" : u"HDG", 1, 1);
    SetField(3, u"NAV", 1, 1);
    AFCAS_SetFmaColour(2, FMA_GREEN);
    AFCAS_SwitchWords[AFCAS_SW_FDFPV] = c.fdFpvSwitch;
    AFCAS_ApState = c.apState;
    AFCAS_LateralMode = c.lateralMode;
    AFCAS_MarkFmaChanged();
    LoggedFrames(*bench, 2);
    std::vector<std::string> middle;
    double lateralX = -1.0;
    for (const gfx::CallRecord& r : Calls("DrawString")) {
      if (r.device.y >= DeviceY(12.0) || r.device.x < DeviceX(29.0) || r.device.x > DeviceX(52.0)) continue;
      middle.push_back(r.text);
      if (r.text == "F P V" || r.text == "HDG" || r.text == "LAND") {
        lateralX = r.device.x;
        EXPECT_EQ(r.argb, PFD_Palette->colours[DU_COLOUR_GREEN]);  // field 2's colour
      }
    }
    EXPECT_EQ(middle, c.middle);
    EXPECT_NEAR(lateralX, DeviceX(c.lateralActiveX), 0.01);
    // The separator between the vertical and lateral columns only in the normal layout.
    bool separator = false;
    for (const gfx::CallRecord& r : Calls("DrawLine")) {
      separator |= r.device.y < DeviceY(12.0) && std::abs(r.device.x - DeviceX(40.5)) < 0.01;
    }
    EXPECT_EQ(separator, c.middle.size() == 4);
  }
}
