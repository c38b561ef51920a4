/*
 * The navigation display's weather-radar overlay, on the map page and the navigation arc page.
 *
 * The radar's picture (a 240 x 120 half-disc, heading up, the aircraft at the middle of its
 * bottom edge) is scaled into the upper half of a circle round the aircraft: (11.5, 15, 55, 27.5)
 * in the map rose, (1.5, 15, 75, 37.5) in the arc. While the radar display is on with AC power the
 * area repaints at every frame, the picture first, the routes, facilities and pointers over it.
 * The annunciations repaint on request (ND_WeatherRedraw): "WX", CAL or UNSTAB, the tilt with its
 * arrow and the radar mode; the terrain picture shows no "WX", "TILT 0.0" and no mode.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/units.h"
#include "display/nd.h"
#include "display/wxr.h"
#include "guidance/isdu.h"
#include "guidance/srcsel.h"
#include "systems/elec.h"

namespace {

// The radar's knobs ask for the annunciations to be drawn again.
[[maybe_unused]] const bool gListenerHandedOver = (WXR_SetControlListener(ND_RequestWeatherRedraw), true);

constexpr gfx::RectF kPictureMapRose = {11.5, 15.0, 55.0, 27.5};
constexpr gfx::RectF kPictureArc = {1.5, 15.0, 75.0, 37.5};
constexpr gfx::RectF kCalBox = {50.0, 55.0, 8.0, 2.5};
constexpr gfx::RectF kWxBox = {50.0, 5.5, 9.0, 2.6};
constexpr gfx::RectF kAnnunciationBox = {50.0, 55.5, 16.0, 10.0};
constexpr gfx::RectF kWxText = {51.0, 5.5, 5.5, 2.5};
constexpr gfx::RectF kUnstabText = {49.0, 55.0, 10.0, 2.5};
constexpr gfx::RectF kTiltText = {50.0, 58.0, 16.0, 2.5};
constexpr gfx::RectF kModeText = {50.0, 61.0, 8.0, 2.5};

bool RollSupplied() {
  return IRS_SideWords[SRCSEL_AttSource == 1 ? 1 : 0][IRS_BANK] != kNoValue;
}

std::u16string_view TextOf(const std::array<char16_t, 9>& text) {
  return {text.data(), std::char_traits<char16_t>::length(text.data())};
}

}  // namespace

std::array<char16_t, 9> ND_FormatTiltText(float tilt) {
  std::array<char16_t, 9> text{};
  const double tenths = std::isfinite(tilt) ? std::trunc(static_cast<double>(tilt) * 10.0) : 0.0;
  const int a = std::abs(static_cast<int>(std::fmax(-999.0, std::fmin(999.0, tenths))));
  const std::u16string_view head = u"TILT";
  std::copy(head.begin(), head.end(), text.begin());
  text[4] = a / 100 == 0 ? u' ' : static_cast<char16_t>(u'0' + a / 100);
  text[5] = static_cast<char16_t>(u'0' + a / 10 % 10);
  text[6] = u'.';
  text[7] = static_cast<char16_t>(u'0' + a % 10);
  return text;
}

bool ND_WeatherPictureLive() { return WXR_Brightness != 0 && ELEC_AcPowerOnline != 0; }

void ND_DrawWeatherPicture(bool mapRose) {
  if (ND_Graphics == nullptr) return;
  if (!ND_WeatherPictureLive()) return;
  if (WXR_PictureRef != nullptr) {
    const gfx::GraphicsState state = ND_Graphics->Save();
    ND_Graphics->DrawImage(*WXR_PictureRef, mapRose ? kPictureMapRose : kPictureArc);
    ND_Graphics->Restore(state);
  }
  // The area's fill covers the annunciations' corner: they are drawn again over it.
  ND_WeatherRedraw = 1;
}

void ND_DrawWeatherCalibration() {
  ND_Fill(kCalBox, ND_BRUSH_BACKGROUND);
  if (WXR_Brightness != 0 && RollSupplied() && WXR_Gain != 0) ND_Text(u"CAL", ND_FontMedium.get(), kCalBox, ND_BRUSH_AMBER);
}

void ND_DrawWeatherAnnunciations() {
  if (ND_WeatherRedraw == 0 || ND_Graphics == nullptr) return;
  ND_WeatherRedraw = 0;
  ND_Fill(kWxBox, ND_BRUSH_BACKGROUND);
  ND_Fill(kAnnunciationBox, ND_BRUSH_BACKGROUND);
  DU_RedrawMask |= ND_GaugeBits();
  if (WXR_Brightness == 0) return;
  const bool terrain = WXR_TerrainMode != 0;
  if (!terrain) ND_Text(u"WX", ND_FontMedium.get(), kWxText, ND_BRUSH_GREEN);
  if (!RollSupplied()) {
    ND_Text(u"UNSTAB", ND_FontMedium.get(), kUnstabText, ND_BRUSH_AMBER);
    return;
  }
  if (WXR_Gain != 0) ND_Text(u"CAL", ND_FontMedium.get(), kCalBox, ND_BRUSH_AMBER);
  const std::array<char16_t, 9> tilt = ND_FormatTiltText(terrain ? 0.0f : WXR_Tilt);
  ND_Text(TextOf(tilt), ND_FontMedium.get(), kTiltText, ND_BRUSH_GREEN);
  ND_Line(ND_PEN_GREEN, 64.0, 58.0, 64.0, 60.6);
  if (WXR_Tilt >= 0.0f || terrain) {
    ND_Line(ND_PEN_GREEN, 63.0, 59.0, 64.0, 58.0);
    ND_Line(ND_PEN_GREEN, 64.0, 58.0, 65.0, 59.0);
  } else {
    ND_Line(ND_PEN_GREEN, 63.0, 60.0, 64.0, 61.0);
    ND_Line(ND_PEN_GREEN, 64.0, 61.0, 65.0, 60.0);
  }
  if (!terrain) {
    const int mode = std::clamp(WXR_Mode, 0, static_cast<int32_t>(WXR_ModeNames.size()) - 1);
    ND_Text(WXR_ModeNames[static_cast<size_t>(mode)], ND_FontMedium.get(), kModeText, ND_BRUSH_GREEN);
  }
}
