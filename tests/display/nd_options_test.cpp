// The EFIS panel's map-option buttons and traffic button as the pilot presses them: each press
// shows on the next ND frame, without anything else moving the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "nd_fixture.h"

using namespace displaytest;
using namespace ndtest;

namespace {

using Button = int32_t (*)(MousePoint*, uint32_t);

// A left click on an EFIS panel button, then one ND frame on its own from the picture the frame
// before left (no full redraw), the call log on.
void PressAndDraw(Button button) {
  button(nullptr, MOUSE_LEFTSINGLE);
  NdFrame(false);
}

// The ND's pixels of colour `slot` inside the world rectangle `area`.
int PixelsOf(int slot, const gfx::RectF& area) {
  const gfx::Bitmap& image = *ND_Graphics->Target();
  int count = 0;
  for (int y = static_cast<int>(DeviceY(area.y)); y < static_cast<int>(DeviceY(area.y + area.height)); ++y) {
    for (int x = static_cast<int>(DeviceX(area.x)); x < static_cast<int>(DeviceX(area.x + area.width)); ++x) {
      if (image.Pixel(x, y) == NdColour(slot)) ++count;
    }
  }
  return count;
}

}  // namespace

TEST(NdOptions, EachMapOptionButtonShowsAndHidesItsFacilitiesAtTheGate) {
  auto bench = NdPowered();
  HoldPosition(0);
  ShowNd(ND_MODE_MAP, 1);
  EFIS_CstrOption = EFIS_WptOption = EFIS_StaOption = EFIS_ArptOption = 0;
  NdFrame();
  NdFrame(false);
  ASSERT_TRUE(Texts().empty());  // parked: nothing moves, nothing repaints
  struct Case {
    const char* what;
    Button button;
    const char* ident;  // null: the bench's nearby lists hold none of its kind, the map repaints
  };
  const Case cases[] = {{"WPT", EFIS_WptButton, "W1"},
                        {"STA", EFIS_StaButton, nullptr},
                        {"ARPT", EFIS_ArptButton, nullptr},
                        {"CSTR", EFIS_CstrButton, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool on : {true, false}) {
      PressAndDraw(c.button);
      EXPECT_FALSE(Calls("FillRectangle").empty()) << "the map did not repaint";
      if (c.ident != nullptr) {
        EXPECT_EQ(FindText(c.ident) != nullptr, on) << c.ident;
      }
    }
  }
}

TEST(NdOptions, TfcPressedWithTcasOnShowsTheRoseRangeLegendAndRingMarks) {
  auto bench = NdPowered();
  RoseWithTcas(0, false);
  TCAS_ClearCounts(true);
  NdFrame();
  const gfx::RectF legend{3.5, 38.2, 10.0, 6.6};
  const gfx::RectF rose{19.75, 14.75, 38.5, 38.5};
  ASSERT_EQ(PixelsOf(DU_COLOUR_WHITE, legend), 0);
  const int yellowWithout = PixelsOf(DU_COLOUR_YELLOW, rose);
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "TFC on" : "TFC off");
    PressAndDraw(EFIS_TfcButton);
    ASSERT_EQ(EFIS_TrafficOption != 0, on);
    // "RANGE" over " 9NM " on the left, the twelve 3 NM marks round the aircraft in yellow.
    EXPECT_EQ(FindText(" 9NM ") != nullptr, on);
    EXPECT_EQ(PixelsOf(DU_COLOUR_WHITE, legend) > 0, on);
    if (on) {
      EXPECT_GT(PixelsOf(DU_COLOUR_YELLOW, rose), yellowWithout + 12);
    } else {
      EXPECT_EQ(PixelsOf(DU_COLOUR_YELLOW, rose), yellowWithout);
    }
  }
}
