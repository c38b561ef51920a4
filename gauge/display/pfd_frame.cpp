/*
 * The primary flight display's frame: the areas in their order, and those that are not scales:
 * the mode annunciations along the top, the annunciations inside the attitude sphere (radio
 * altitude, decision height, ILS, marker beacon, traffic), the flap box, the drag advisory with
 * the traffic-system mode legend, and the baro box.
 *
 * PFD_Draw runs on every PFD frame (every second draw message). A blank PFD only watches its
 * power word and the traffic mode; a powered one steps the annunciator's blinking every seventh
 * frame and lets each area compare its inputs with its words of PfdDrawCache. An area that
 * repaints sets the upper gauges' bits in DU_RedrawMask, so that they copy the new picture; a
 * frame in which nothing changed paints nothing and sets no bit.
 *
 * The speed and altitude scales, the minimums box and the deviation scales have no area yet.
 */
#include "display/pfd.h"

#include <cmath>
#include <cstdio>

#include "core/units.h"
#include "display/du.h"
#include "fms/fms.h"
#include "guidance/ads.h"
#include "guidance/baro.h"
#include "guidance/efis.h"
#include "guidance/srcsel.h"
#include "guidance/vor.h"
#include "guidance/xpndr.h"
#include "core/state.h"
#include "systems/hydr.h"

namespace {

// Radio altitudes from this height up show nothing.
constexpr int32_t kRaShownBelowFt = 2500;
// A decision height lights the radio altitude yellow from this far above it.
constexpr int32_t kDhAlertMarginFt = 100;

// Boxes of the frame, world units.
constexpr gfx::RectF kRaFlagRect{32.9, 52.5, 5.2, 3.2};
constexpr gfx::RectF kRaValueRect{29.5, 52.5, 10.4, 3.2};
constexpr gfx::RectF kRaFeetRect{37.0, 52.8, 4.6, 3.2};
constexpr gfx::RectF kDhRect{32.9, 49.5, 5.2, 3.2};
constexpr gfx::RectF kIlsRect{46.0, 43.5, 6.9, 3.0};
constexpr gfx::RectF kMarkerRect{48.0, 25.0, 4.6, 3.0};
constexpr gfx::RectF kTrafficRect{29.0, 49.0, 23.0, 3.2};
constexpr gfx::RectF kFlapBox{16.5, 51.5, 6.7, 7.0};
constexpr gfx::RectF kFlapLabelRect{16.5, 52.0, 6.7, 2.8};
constexpr gfx::RectF kFlapValueRect{17.3, 54.5, 4.0, 2.8};
constexpr double kTcasLegendX = 16.0;
constexpr double kTcasLegendY = 45.0;
constexpr gfx::RectF kDragBox{50.0, 11.5, 8.5, 5.75};
constexpr gfx::RectF kDragFirstRect{50.35, 12.0, 7.5, 2.3};
constexpr gfx::RectF kDragSecondRect{50.35, 14.75, 7.5, 2.3};
constexpr gfx::RectF kBaroBox{61.0, 57.0, 12.0, 3.0};
constexpr gfx::RectF kBaroTextRect{61.5, 57.3, 11.0, 2.3};

// Drag advisories.
constexpr int32_t kDragAdd = 1;
constexpr int32_t kDragLess = 2;
// hPa to hundredths of an inch of mercury.
constexpr double kHpaToInHgHundredths = 2.953;

// An index of a side (0 or 1), range-checked: anything else reads side 0.
size_t Side(int32_t index) { return index == 1 ? 1u : 0u; }

// A double as an int32 by truncation, clamped, 0 when not finite.
int32_t Truncate(double value) {
  if (!std::isfinite(value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return static_cast<int32_t>(0x80000000u);
  return static_cast<int32_t>(value);
}

std::u16string Widen(const char* text) {
  std::u16string wide;
  for (const char* c = text; *c != '\0'; ++c) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
  return wide;
}

// The flap box: "FLAP" and the angle, amber dashes without an angle, empty with flaps up.
void DrawFlapBox() {
  const int32_t angle = HYDR_FlapAngle;
  if (angle == PfdDrawCache[PFD_CACHE_FLAP]) return;
  PfdDrawCache[PFD_CACHE_FLAP] = angle;
  PFD_Fill(kFlapBox, PFD_BRUSH_BACKGROUND);
  if (angle > 0) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(angle));
    PFD_Text(u"FLAP", PFD_FontMedium.get(), kFlapLabelRect, PFD_BRUSH_WHITE);
    PFD_Text(Widen(digits), PFD_FontMedium.get(), kFlapValueRect, PFD_BRUSH_WHITE);
  } else if (angle == kHydrNoFlapAngle) {
    PFD_Text(u"FLAP", PFD_FontMedium.get(), kFlapLabelRect, PFD_BRUSH_AMBER);
    PFD_Text(u"--", PFD_FontMedium.get(), kFlapValueRect, PFD_BRUSH_AMBER);
  }
  DU_RedrawMask |= PFD_GaugeBits();
}

// The drag advisory, and the traffic-system legend the attitude area's repaint covers.
void DrawDragAdvisory() {
  const int32_t advisory = FMS_DragAdvisory;
  if (PFD_AttitudeRedrawn == 0 && advisory == PfdDrawCache[PFD_CACHE_DRAG]) return;
  if (PFD_Graphics != nullptr && PFD_Brushes[PFD_BRUSH_WHITE] != nullptr) {
    ND_DrawTcasModeLegend(*PFD_Graphics, kTcasLegendX, kTcasLegendY, *PFD_Brushes[PFD_BRUSH_WHITE],
                          *PFD_Brushes[PFD_BRUSH_AMBER], *PFD_Brushes[PFD_BRUSH_CYAN], false, PFD_FontMedium.get());
  }
  PfdDrawCache[PFD_CACHE_DRAG] = advisory;
  PFD_Fill(kDragBox, PFD_BRUSH_BACKGROUND);
  if (advisory == kDragAdd || advisory == kDragLess) {
    PFD_Text(advisory == kDragAdd ? u"ADD" : u"LESS", PFD_FontMedium.get(), kDragFirstRect, PFD_BRUSH_WHITE);
    PFD_Text(u"DRAG", PFD_FontMedium.get(), kDragSecondRect, PFD_BRUSH_WHITE);
  }
  DU_RedrawMask |= PFD_GaugeBits();
}

// The baro box of the air-data side shown: STD, or the setting in hPa or inHg.
void DrawBaroBox() {
  const size_t side = Side(SRCSEL_AdcSource);
  const double setting = BARO_Settings[side];
  const int32_t hundredths = Truncate(setting * 100.0);
  const int32_t standard = BARO_StdFlags[side];
  if (hundredths == PfdDrawCache[PFD_CACHE_BARO] && standard == PfdDrawCache[PFD_CACHE_BARO_STD]) return;
  PfdDrawCache[PFD_CACHE_BARO] = hundredths;
  PfdDrawCache[PFD_CACHE_BARO_STD] = standard;
  PFD_Fill(kBaroBox, PFD_BRUSH_BACKGROUND);
  char text[32];
  if (standard != 0) {
    std::snprintf(text, sizeof text, "  STD");
  } else if (SET_BaroUnitInHg == 1) {
    std::snprintf(text, sizeof text, "%4dIN", static_cast<int>(Truncate(std::round(setting * kHpaToInHgHundredths))));
  } else {
    std::snprintf(text, sizeof text, "%4dMB", static_cast<int>(Truncate(setting)));
  }
  PFD_Text(Widen(text), PFD_FontMedium.get(), kBaroTextRect, PFD_BRUSH_CYAN);
  DU_RedrawMask |= PFD_GaugeBits();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

std::u16string PFD_FormatRadioAltitude(int32_t feet) {
  int32_t value = feet < 0 ? 0 : feet % 10000;
  if (value >= 1000) {
    value -= value % 50;
  } else if (value >= 50) {
    value -= value % 10;
  } else if (value > 4) {
    value -= value % 5;
  }
  const int digits[4] = {value / 1000, value / 100 % 10, value / 10 % 10, value % 10};
  std::u16string text(4, u' ');
  bool leading = true;
  for (int i = 0; i < 4; ++i) {
    leading = leading && digits[i] == 0 && i < 3;
    if (!leading) text[static_cast<size_t>(i)] = static_cast<char16_t>(u'0' + digits[i]);
  }
  return text;
}

// ---------------------------------------------------------------------------------------------
// Annunciations inside the sphere
// ---------------------------------------------------------------------------------------------

void PFD_DrawAnnunciations() {
  const size_t ra = Side(SRCSEL_RaSource);
  const int32_t height = ADS_RadioAltitude[ra];
  if (height == kNoValue) {
    PFD_Text(u"RA", PFD_FontLarge.get(), kRaFlagRect, PFD_BRUSH_AMBER);
  } else if (height < kRaShownBelowFt) {
    const int32_t dh = EFIS_DecisionHeight;
    const PfdBrush colour = (dh != 0 && height <= dh + kDhAlertMarginFt) ? PFD_BRUSH_YELLOW : PFD_BRUSH_GREEN;
    PFD_Text(PFD_FormatRadioAltitude(height), PFD_FontLarge.get(), kRaValueRect, colour);
    PFD_Text(u"FT", PFD_FontMedium.get(), kRaFeetRect, colour);
  }
  if (ADS_MinimumsPulse[ra] != 0) PFD_Text(u"DH", PFD_FontLarge.get(), kDhRect, PFD_BRUSH_YELLOW);
  if (EFIS_AppVorSelect == 0) PFD_Text(u"ILS", PFD_FontLarge.get(), kIlsRect, PFD_BRUSH_MAGENTA);

  const float marker = VOR_MarkerState[Side(PFD_PanelSide)];
  if (marker == 1.0f) {
    PFD_Text(u"OM", PFD_FontLarge.get(), kMarkerRect, PFD_BRUSH_CYAN);
  } else if (marker == 2.0f) {
    PFD_Text(u"MM", PFD_FontLarge.get(), kMarkerRect, PFD_BRUSH_AMBER);
  } else if (marker == 3.0f) {
    PFD_Text(u"M", PFD_FontLarge.get(), kMarkerRect, PFD_BRUSH_WHITE);
  }
  if (TCAS_RaCount != 0) PFD_Text(u"TRAFFIC", PFD_FontLarge.get(), kTrafficRect, PFD_BRUSH_RED);
}

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------

void PFD_Draw(GaugeHeader* gauge) {
  PFD_AttitudeRedrawn = 0;
  if (PFD_PowerState != PFD_ShownPowerState) PFD_Reset(PFD_PowerState, gauge);
  if (XPNDR_TcasMode != PfdDrawCache[PFD_CACHE_TCAS_MODE]) {
    PfdDrawCache[PFD_CACHE_TCAS_MODE] = XPNDR_TcasMode;
    PfdDrawCache[PFD_CACHE_ROLL] = kNoValue;
  }
  if (PFD_ShownPowerState == 0) return;
  DrawFlapBox();
  DrawDragAdvisory();
  DrawBaroBox();
}
