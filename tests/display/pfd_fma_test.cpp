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
