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
 * The speed and vertical-speed scales are in pfd_speed.cpp, the altitude scale, the minimums box
 * and the deviation scales in pfd_altitude.cpp. The annunciator is drawn only when the autoflight marks a field changed (or after a reset).
 */
#include "display/pfd.h"

#include <cmath>
#include <cstdio>

#include "core/ic.h"
#include "core/units.h"
#include "display/du.h"
#include "fms/fms.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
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

// The mode-annunciation fields by role.
enum FmaFieldRole : int {
  FMA_FIELD_ENGAGEMENT = 0,
  FMA_FIELD_AUTOTHROTTLE = 1,
  FMA_FIELD_LATERAL_ACTIVE = 2,
  FMA_FIELD_LATERAL_ARMED = 3,
  FMA_FIELD_VERTICAL_ACTIVE = 4,
  FMA_FIELD_VERTICAL_ARMED = 5,
  FMA_FIELD_SPEED_ACTIVE = 6,
  FMA_FIELD_SPEED_ARMED = 7,
  FMA_FIELD_THRUST_ACTIVE = 8,
  FMA_FIELD_THRUST_ARMED = 9,
};

// The mode annunciator: its box, the separators (x) and the fields' places.
constexpr gfx::RectF kFmaBox{6.5, 4.0, 55.0, 7.7};
constexpr double kFmaSeparatorsX[] = {17.5, 29.0, 52.0};
constexpr double kFmaSeparatorTop = 5.0;
constexpr double kFmaSeparatorBottom = 10.5;
constexpr double kFmaVerticalSeparatorX = 40.5;
constexpr double kFmaVerticalSeparatorTop = 5.5;
constexpr int32_t kBlinkFrames = 6;
constexpr int32_t kApEngaged = 3;
constexpr int32_t kLandingModes = 0x54;
constexpr int32_t kLandingModeMask = 0x5F;
constexpr int32_t kLateralGroupMask = 0xF0;
constexpr int32_t kLateralGroupVor = 0x40;
constexpr int32_t kLateralGroupLoc = 0x50;
constexpr int32_t kFdSwitchFpv = 2;

// A field's text rectangle and, for the active and armed modes, its box; `active` says which
// colour the box takes.
struct FmaPlace {
  int field;
  gfx::RectF text;
  bool boxed;
  gfx::RectF box;
  bool active;
};
constexpr FmaPlace kOuterFields[] = {
    {FMA_FIELD_THRUST_ACTIVE, {7.5, 5.0, 9.5, 2.3}, true, {7.75, 4.5, 8.0, 3.3}, true},
    {FMA_FIELD_THRUST_ARMED, {7.5, 8.5, 9.5, 2.3}, true, {7.75, 8.0, 8.0, 3.3}, false},
    {FMA_FIELD_SPEED_ACTIVE, {19.0, 5.0, 9.5, 2.3}, true, {19.25, 4.5, 8.0, 3.3}, true},
    {FMA_FIELD_SPEED_ARMED, {19.0, 8.5, 9.5, 2.3}, true, {19.25, 8.0, 8.0, 3.3}, false},
    {FMA_FIELD_ENGAGEMENT, {53.5, 5.0, 9.5, 2.3}, false, {}, false},
    {FMA_FIELD_AUTOTHROTTLE, {53.5, 8.5, 9.5, 2.3}, false, {}, false},
};
constexpr FmaPlace kNormalMiddle[] = {
    {FMA_FIELD_VERTICAL_ACTIVE, {30.5, 5.0, 9.5, 2.3}, true, {30.75, 4.5, 8.0, 3.3}, true},
    {FMA_FIELD_VERTICAL_ARMED, {30.5, 8.5, 9.5, 2.3}, true, {30.75, 8.0, 8.0, 3.3}, false},
    {FMA_FIELD_LATERAL_ACTIVE, {42.0, 5.0, 9.5, 2.3}, true, {42.25, 4.5, 8.0, 3.3}, true},
    {FMA_FIELD_LATERAL_ARMED, {42.0, 8.5, 9.5, 2.3}, true, {42.25, 8.0, 8.0, 3.3}, false},
};
constexpr FmaPlace kLandingMiddle[] = {
    {FMA_FIELD_VERTICAL_ARMED, {30.5, 8.5, 9.5, 2.3}, false, {}, false},
    {FMA_FIELD_LATERAL_ACTIVE, {35.5, 5.0, 12.5, 2.3}, false, {}, true},
    {FMA_FIELD_LATERAL_ARMED, {42.0, 8.5, 9.5, 2.3}, false, {}, false},
};
constexpr gfx::RectF kFpvRect{35.5, 5.0, 12.5, 2.3};

// Drag advisories.
constexpr int32_t kDragAdd = 1;
constexpr int32_t kDragLess = 2;
// hPa to hundredths of an inch of mercury.
constexpr double kHpaToInHgHundredths = 2.953;

// An index of a side (0 or 1), range-checked: anything else reads side 0.
size_t Side(int32_t index) { return index == 1 ? 1u : 0u; }

// A field's text up to its terminator.
std::u16string_view FieldText(int field) {
  const FmaField& f = AFCAS_FmaFields[static_cast<size_t>(field)];
  size_t length = 0;
  while (length < f.text.size() && f.text[length] != u'\0') ++length;
  return std::u16string_view(f.text.data(), length);
}

// Draws a field while its blink counter is odd, with its box when it has one.
void DrawField(const FmaPlace& place, bool lateralActiveShown) {
  if (place.field == FMA_FIELD_LATERAL_ACTIVE && !lateralActiveShown) return;
  const FmaField& field = AFCAS_FmaFields[static_cast<size_t>(place.field)];
  if ((field.blink & 1u) == 0) return;
  const PfdBrush brush = PFD_FmaFieldBrush(place.field);
  PFD_Text(FieldText(place.field), PFD_FontMedium.get(), place.text, brush);
  if (!place.boxed || field.box == 0 || PFD_Graphics == nullptr) return;
  PfdPen pen = PFD_PEN_CYAN;
  if (place.active) pen = brush == PFD_BRUSH_AMBER ? PFD_PEN_AMBER : PFD_PEN_GREEN;
  if (PFD_Pens[pen] != nullptr) PFD_Graphics->DrawRectangle(*PFD_Pens[pen], place.box);
}

// The mode annunciator along the top: the outer columns, then the middle ones by state.
void DrawAnnunciator(const PfdAutoflight& af) {
  PFD_Fill(kFmaBox, PFD_BRUSH_BACKGROUND);
  const gfx::Pen* cyan = PFD_Pens[PFD_PEN_CYAN].get();
  if (PFD_Graphics == nullptr || cyan == nullptr) return;
  for (double x : kFmaSeparatorsX) PFD_Graphics->DrawLine(*cyan, x, kFmaSeparatorTop, x, kFmaSeparatorBottom);
  const bool lateralShown = PFD_FmaLateralActiveShown != 0;
  for (const FmaPlace& place : kOuterFields) DrawField(place, lateralShown);
  if (af.fdSwitch[static_cast<size_t>(PFD_PanelSide == 1 ? 1 : 0)] == kFdSwitchFpv && af.apState < kApEngaged) {
    PFD_Text(u"F P V", PFD_FontMedium.get(), kFpvRect, PFD_FmaFieldBrush(FMA_FIELD_LATERAL_ACTIVE));
  } else if ((af.lateralMode & kLandingModeMask) < kLandingModes) {
    PFD_Graphics->DrawLine(*cyan, kFmaVerticalSeparatorX, kFmaVerticalSeparatorTop, kFmaVerticalSeparatorX,
                           kFmaSeparatorBottom);
    for (const FmaPlace& place : kNormalMiddle) DrawField(place, lateralShown);
  } else {
    for (const FmaPlace& place : kLandingMiddle) DrawField(place, lateralShown);
  }
  DU_RedrawMask |= PFD_GaugeBits();
}

// Whether the lateral active mode and the flight-director bars are shown: with VOR selected (here
// or, while linked, on the other seat) only when this display shows the computer in command,
// except in the VOR and localizer modes without an autopilot.
void DecideShownModes(const PfdAutoflight& af) {
  bool vorSelected = EFIS_AppVorSelect == 1;
  if (IC_GetState() >= IC_STATE_EXCHANGING && EFIS_PeerPanelState.appVorSelect == 1) vorSelected = true;
  PFD_FmaLateralActiveShown = 1;
  PFD_FdShown = 1;
  if (!vorSelected) return;
  const bool linked = IC_GetState() >= IC_STATE_EXCHANGING;
  const bool same = SRCSEL_FccSource == af.stateWord;
  const bool matches = (PFD_PanelSide == 1 && !linked) ? !same : same;
  if (matches) return;
  const int32_t group = af.lateralMode & kLateralGroupMask;
  if (group == kLateralGroupVor || group == kLateralGroupLoc) {
    PFD_FdShown = 0;
    PFD_FmaLateralActiveShown = af.apState >= kApEngaged ? 1 : 0;
  }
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
  const int32_t hundredths = PFD_Truncate(setting * 100.0);
  const int32_t standard = BARO_StdFlags[side];
  if (hundredths == PfdDrawCache[PFD_CACHE_BARO] && standard == PfdDrawCache[PFD_CACHE_BARO_STD]) return;
  PfdDrawCache[PFD_CACHE_BARO] = hundredths;
  PfdDrawCache[PFD_CACHE_BARO_STD] = standard;
  PFD_Fill(kBaroBox, PFD_BRUSH_BACKGROUND);
  char text[32];
  if (standard != 0) {
    std::snprintf(text, sizeof text, "  STD");
  } else if (SET_BaroUnitInHg == 1) {
    std::snprintf(text, sizeof text, "%4dIN", static_cast<int>(PFD_Truncate(std::round(setting * kHpaToInHgHundredths))));
  } else {
    std::snprintf(text, sizeof text, "%4dMB", static_cast<int>(PFD_Truncate(setting)));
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
  const PfdAutoflight autoflight = PFD_ReadAutoflight();
  DecideShownModes(autoflight);
  if (PFD_PowerState != PFD_ShownPowerState) PFD_Reset(PFD_PowerState, gauge);
  if (XPNDR_TcasMode != PfdDrawCache[PFD_CACHE_TCAS_MODE]) {
    PfdDrawCache[PFD_CACHE_TCAS_MODE] = XPNDR_TcasMode;
    PfdDrawCache[PFD_CACHE_ROLL] = kNoValue;
  }
  if (PFD_ShownPowerState == 0) return;
  if (PFD_FmaBlinkTimer > 0) {
    --PFD_FmaBlinkTimer;
  } else {
    PFD_FmaBlinkTimer = kBlinkFrames;
    PFD_StepFmaBlink();
  }
  if (AFCAS_FmaChanged != 0) {
    AFCAS_FmaChanged = 0;
    DrawAnnunciator(autoflight);
  }
  PFD_DrawAttitudeArea(autoflight);
  PFD_DrawSpeedArea();
  PFD_DrawAltitudeArea();
  DrawFlapBox();
  PFD_DrawMinimumsAndDeviation();
  DrawDragAdvisory();
  DrawBaroBox();
  // The traffic guidance drawn: no more repaints until the traffic computer writes it again.
  TCAS_ClearGuidanceUpdated();
}
