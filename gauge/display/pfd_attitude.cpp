/*
 * The primary flight display's attitude area: the sphere (sky, ground, pitch ladder, horizon with
 * the heading ticks and the selected-heading mark, the traffic system's pitch cues), the roll
 * scale with its pointer and slip index, the aircraft symbol, the flight-director bars or the
 * flight path vector, and the failure flags "ATT" and "HDG".
 *
 * The sphere is drawn in a container centred on (35.5, 35.0), turned by the bank and moved down
 * by P(pitch), the pitch scale: 1.1 world units a degree near level, closer beyond. The inertial
 * references give the bank as the host does, positive left wing down; the sphere, the roll
 * pointer and the slip index turn by the bank (clockwise positive on the screen), so that a left
 * bank raises the horizon's left end and moves the pointer right, as the world seen from a
 * cockpit does.
 *
 * The area repaints only when one of its inputs differs from its cache words (roll, pitch,
 * heading, the sphere annunciations' inputs, the bars' commands) or while the traffic guidance
 * is being written; the roll scale only after the attitude words were invalidated. An unusual
 * attitude (pitch beyond 30 up or 25 down, bank beyond 65) latches until the attitude is well back
 * (within 22.5 up, 15 down, 47.5 bank) and hides the horizon, heading and traffic cues meanwhile.
 */
#include "display/pfd.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/units.h"
#include "guidance/ads.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/srcsel.h"
#include "guidance/vor.h"
#include "guidance/xpndr.h"

namespace {

// The sphere's centre and the unit of the heading ticks (world units per 10 degrees).
constexpr double kCentreX = 35.5;
constexpr double kCentreY = 35.0;
constexpr double kHeadingTickStep = 6.625;
constexpr double kHalfCircleTicks = 119.25;
constexpr double kWholeCircleTicks = 238.5;
constexpr double kHeadingMarkShownWithin = 19.0;

// The unusual-attitude latch's limits, degrees (pitch positive nose up).
constexpr double kLatchPitchUp = 30.0;
constexpr double kLatchPitchDown = -25.0;
constexpr double kLatchBank = 65.0;
constexpr double kUnlatchPitchUp = 22.5;
constexpr double kUnlatchPitchDown = -15.0;
constexpr double kUnlatchBank = 47.5;

// Ladder entries are drawn while they lie within these world units of the aircraft symbol.
constexpr double kLadderShownAbove = -18.0;
constexpr double kLadderShownBelow = 12.0;
// The flight-director pitch bar stays within these, world units from the centre.
constexpr double kFdBarTop = -20.0;
constexpr double kFdBarBottom = 15.0;
// The traffic cues go no higher than this.
constexpr double kTcasCueTop = -110.0;

constexpr gfx::RectF kTcasLegendBox{15.7, 44.6, 9.0, 6.0};
constexpr gfx::RectF kSphereBox{17.05, 14.0, 36.9, 42.0};
constexpr gfx::RectF kSky{-21.0, -90.0, 42.0, 90.0};
constexpr gfx::RectF kGround{-21.0, 0.0, 42.0, 90.0};
constexpr gfx::RectF kAircraftCentre{34.5, 34.0, 2.0, 2.0};
constexpr gfx::RectF kHdgFlagRect{18.0, 30.0, 9.5, 3.2};
constexpr gfx::RectF kAttFlagRect{31.0, 32.0, 9.5, 3.2};
constexpr gfx::RectF kFailureSphere{16.0, 11.0, 39.0, 48.0};
constexpr gfx::RectF kFailureLegend{16.0, 45.0, 8.5, 6.1};
constexpr gfx::RectF kFailureArea{14.5, 11.0, 42.0, 45.0};
constexpr gfx::RectF kRollScaleArc{14.5, 14.0, 42.0, 42.0};
constexpr double kRollScaleStartDeg = -27.5;
constexpr double kRollScaleSweepDeg = -125.0;

// One entry of the pitch ladder, world units from the horizon.
struct PitchLadderEntry {
  const char16_t* label;  // or null
  bool chevron;           // filled red chevron, else a white line
  double top;
  double bottom;
  std::span<const gfx::PointF> points;
};

constexpr gfx::PointF kChevron0[] = {{-2.0, -60.37}, {-10.06, -60.37}, {0, -47.62}, {10.06, -60.37},
                                     {2.0, -60.37},  {2.0, -57.68},    {4.7, -57.68}, {0, -51.56},
                                     {-4.7, -57.68}, {-2.0, -57.68},   {-2.0, -60.37}};
constexpr gfx::PointF kChevron1[] = {{-2.68, -46.28}, {-4.7, -46.28}, {0, -39.57}, {4.7, -46.28},
                                     {2.68, -46.28},  {0, -42.93},    {-2.68, -46.28}};
constexpr gfx::PointF kChevron18[] = {{-1.34, 30.18}, {-2.68, 30.18}, {0, 26.16}, {2.68, 30.18},
                                      {1.34, 30.18},  {0, 28.84},     {-1.34, 30.18}};
constexpr gfx::PointF kChevron19[] = {{-2.68, 40.24}, {-4.7, 40.24}, {0, 32.2}, {4.7, 40.24},
                                      {2.68, 40.24},  {0, 35.55},    {-2.68, 40.24}};
constexpr gfx::PointF kChevron20[] = {{-6.71, 55.67}, {-10.06, 55.67}, {0, 42.26}, {10.06, 55.67},
                                      {6.71, 55.67},  {0, 46.95},      {-6.71, 55.67}};

// A line entry's two ends.
#define PFD_LADDER_LINE(name, half, y) constexpr gfx::PointF name[] = {{-(half), (y)}, {(half), (y)}}
PFD_LADDER_LINE(kLine2, 6.71, -33.0);
PFD_LADDER_LINE(kLine3, 2.01, -27.5);
PFD_LADDER_LINE(kLine4, 4.7, -22.0);
PFD_LADDER_LINE(kLine5, 0.67, -19.25);
PFD_LADDER_LINE(kLine6, 2.01, -16.5);
PFD_LADDER_LINE(kLine7, 0.67, -13.75);
PFD_LADDER_LINE(kLine8, 4.7, -11.0);
PFD_LADDER_LINE(kLine9, 0.67, -8.25);
PFD_LADDER_LINE(kLine10, 2.01, -5.5);
PFD_LADDER_LINE(kLine11, 0.67, -2.75);
PFD_LADDER_LINE(kLine12, 0.67, 2.75);
PFD_LADDER_LINE(kLine13, 2.01, 5.5);
PFD_LADDER_LINE(kLine14, 0.67, 8.25);
PFD_LADDER_LINE(kLine15, 4.7, 11.0);
PFD_LADDER_LINE(kLine16, 6.71, 19.45);
PFD_LADDER_LINE(kLine17, 7.71, 24.15);
#undef PFD_LADDER_LINE

constexpr PitchLadderEntry Line(const char16_t* label, std::span<const gfx::PointF> points) {
  return {label, false, points[0].y, points[0].y, points};
}
constexpr PitchLadderEntry Chevron(double top, double bottom, std::span<const gfx::PointF> points) {
  return {nullptr, true, top, bottom, points};
}

constexpr PitchLadderEntry kPitchLadder[] = {
    Chevron(-60.37, -47.62, kChevron0), Chevron(-46.28, -39.57, kChevron1), Line(u"30", kLine2),
    Line(nullptr, kLine3),  Line(u"20", kLine4),   Line(nullptr, kLine5),  Line(nullptr, kLine6),
    Line(nullptr, kLine7),  Line(u"10", kLine8),   Line(nullptr, kLine9),  Line(nullptr, kLine10),
    Line(nullptr, kLine11), Line(nullptr, kLine12), Line(nullptr, kLine13), Line(nullptr, kLine14),
    Line(u"10", kLine15),   Line(u"20", kLine16),  Line(u"30", kLine17),
    Chevron(26.16, 30.84, kChevron18), Chevron(32.2, 40.24, kChevron19), Chevron(42.26, 55.67, kChevron20),
};

// The roll scale's ticks at 60, 45, 30, 20 and 10 degrees each side.
struct Tick {
  gfx::PointF from;
  gfx::PointF to;
};
constexpr Tick kRollTicks[] = {
    {{17.31, 24.5}, {16.45, 24.0}},   {{53.69, 24.5}, {54.55, 24.0}},   {{20.65, 20.15}, {19.94, 19.44}},
    {{50.35, 20.15}, {51.06, 19.44}}, {{25.0, 16.81}, {23.75, 14.65}},  {{46.0, 16.81}, {47.25, 14.65}},
    {{28.32, 15.27}, {27.98, 14.33}}, {{42.68, 15.27}, {43.02, 14.33}}, {{31.85, 14.32}, {31.68, 13.33}},
    {{39.15, 14.32}, {39.32, 13.33}},
};
constexpr gfx::PointF kRollZeroIndex[] = {{35.5, 14.0}, {34.5, 12.0}, {36.5, 12.0}, {35.5, 14.0}};
constexpr gfx::PointF kRollPointer[] = {{0, -21.0}, {-1.0, -19.0}, {1.0, -19.0}};
constexpr gfx::PointF kSlipIndex[] = {{-1.0, -19.0}, {-1.5, -18.0}, {1.5, -18.0}, {1.0, -19.0}};
constexpr gfx::PointF kSymbolLeft[] = {{17.05, 34.5}, {24.55, 34.5}, {24.55, 38.0},
                                       {23.55, 38.0}, {23.55, 35.5}, {17.05, 35.5}};
constexpr gfx::PointF kSymbolRight[] = {{53.95, 34.5}, {46.45, 34.5}, {46.45, 38.0},
                                        {47.45, 38.0}, {47.45, 35.5}, {53.95, 35.5}};

gfx::Graphics& G() { return *PFD_Graphics; }
const gfx::Pen* Pen(PfdPen pen) { return PFD_Pens[pen].get(); }
const gfx::Brush* Brush(PfdBrush brush) { return PFD_Brushes[brush].get(); }

void Line(PfdPen pen, double x1, double y1, double x2, double y2) {
  if (Pen(pen) != nullptr) G().DrawLine(*Pen(pen), x1, y1, x2, y2);
}
void Lines(PfdPen pen, std::span<const gfx::PointF> points) {
  if (Pen(pen) != nullptr) G().DrawLines(*Pen(pen), points);
}
void Polygon(PfdPen pen, std::span<const gfx::PointF> points) {
  if (Pen(pen) != nullptr) G().DrawPolygon(*Pen(pen), points);
}
void FillPolygon(PfdBrush brush, std::span<const gfx::PointF> points) {
  if (Brush(brush) != nullptr) G().FillPolygon(*Brush(brush), points);
}

// A container centred on the sphere, turned by `rotationDeg`.
gfx::GraphicsContainer BeginCentred(double rotationDeg = 0.0) {
  gfx::GraphicsContainer container = G().BeginContainer();
  G().TranslateTransform(kCentreX, kCentreY);
  if (rotationDeg != 0.0) G().RotateTransform(rotationDeg);
  return container;
}

void ClipToSphere() {
  if (PFD_AttitudeClip != nullptr) G().SetClip(*PFD_AttitudeClip);
}

// Set while the failure picture stands, cleared by the frame the attitude returns on.
bool gFailureShown = false;

// The failure picture while roll or pitch has no value; drawn on every frame.
void DrawFailurePicture() {
  gFailureShown = true;
  ClipToSphere();
  PFD_Fill(kFailureSphere, PFD_BRUSH_BACKGROUND);
  G().ResetClip();
  PFD_AttitudeRedrawn = 1;
  PFD_Fill(kFailureLegend, PFD_BRUSH_BACKGROUND);
  PFD_Fill(kFailureArea, PFD_BRUSH_BACKGROUND);
  PFD_Text(u"ATT", PFD_FontMedium.get(), kAttFlagRect, PFD_BRUSH_AMBER);
  PfdDrawCache[PFD_CACHE_ROLL] = kNoValue;
  PfdDrawCache[PFD_CACHE_PITCH] = kNoValue;
  DU_RedrawMask |= PFD_GaugeBits();
  PFD_Text(u"HDG", PFD_FontMedium.get(), kHdgFlagRect, PFD_BRUSH_AMBER);
  PfdDrawCache[PFD_CACHE_HEADING] = kNoValue;
  PFD_DrawAnnunciations();
  // The failure area reaches into the flap box, which this frame then draws again.
  PfdDrawCache[PFD_CACHE_FLAP] = kNoValue;
}

bool Invalid(int32_t word) { return word == kNoValue || word == kPfdCacheReset; }

// Sets or clears the unusual-attitude latch for pitch `p` (nose up) and bank `b`, degrees.
void StepUnusualAttitudeLatch(double p, double b) {
  if (PFD_UnusualAttitude != 0) {
    if (p > kUnlatchPitchDown && p < kUnlatchPitchUp && b > -kUnlatchBank && b < kUnlatchBank) PFD_UnusualAttitude = 0;
  } else if (p > kLatchPitchUp || p < kLatchPitchDown || b > kLatchBank || b < -kLatchBank) {
    PFD_UnusualAttitude = 1;
  }
}

// The ladder entries within sight of the aircraft symbol, the horizon `horizon` below it.
void DrawPitchLadder(double horizon) {
  for (const PitchLadderEntry& entry : kPitchLadder) {
    if (!(entry.top + horizon < kLadderShownBelow && entry.bottom + horizon > kLadderShownAbove)) continue;
    if (entry.chevron) {
      FillPolygon(PFD_BRUSH_RED, entry.points);
      continue;
    }
    const gfx::PointF& left = entry.points[0];
    const gfx::PointF& right = entry.points[1];
    Line(PFD_PEN_WHITE, left.x, left.y, right.x, right.y);
    if (entry.label == nullptr) continue;
    PFD_Text(entry.label, PFD_FontMedium.get(), {left.x - 5.0, left.y - 1.1, 4.7, 2.3}, PFD_BRUSH_WHITE);
    PFD_Text(entry.label, PFD_FontMedium.get(), {right.x + 0.3, right.y - 1.1, 4.7, 2.3}, PFD_BRUSH_WHITE);
  }
}

// The heading ticks and the selected-heading mark on the horizon (heading in tenths).
void DrawHeadingScale(int32_t heading, int32_t selectedDeg) {
  const double tens = heading / 100.0;
  const double u = -kHeadingTickStep * (tens - std::floor(tens));
  for (int k = -3; k <= 3; ++k) Line(PFD_PEN_WHITE, u + k * kHeadingTickStep, 0.0, u + k * kHeadingTickStep, 1.0);
  if (selectedDeg < 0) return;  // no heading selected
  double d = (tens - selectedDeg / 10.0) * -kHeadingTickStep;
  if (d >= kHalfCircleTicks) d -= kWholeCircleTicks;
  if (d < -kHalfCircleTicks) d += kWholeCircleTicks;
  if (std::fabs(d) > kHeadingMarkShownWithin) return;
  const gfx::PointF mark[] = {{d - 1.0, -2.0}, {d, 0.0}, {d + 1.0, -2.0}};
  Lines(PFD_PEN_CYAN, mark);
}

// One traffic pitch cue: a box edge at the limit (degrees) with its sides running to `sideEnd`
// and an arrow pointing away from the limit, `away` -1 up or 1 down.
void DrawTcasCue(float limit, double sideEnd, double away) {
  if (!std::isfinite(limit) || limit >= kTcasNoPitchLimit) return;
  const double u = std::max(limit * 11.0 / 10.0, kTcasCueTop);
  Line(PFD_PEN_RED_CUE, -5, u, 5, u);
  Line(PFD_PEN_RED_CUE, -5, u, -5, sideEnd);
  Line(PFD_PEN_RED_CUE, 5, u, 5, sideEnd);
  Line(PFD_PEN_RED_CUE, -4, u + 11 * away, 0, u + 3 * away);
  Line(PFD_PEN_RED_CUE, 4, u + 11 * away, 0, u + 3 * away);
}

// The traffic system's pitch cues below and above.
void DrawTcasCues() {
  DrawTcasCue(TCAS_PitchLimits[0], 13.0, 1.0);
  DrawTcasCue(TCAS_PitchLimits[1], -19.0, -1.0);
}

// The flight-director bars of the computer shown.
void DrawFlightDirector(const PfdAutoflight& af, int32_t fp, int32_t fr, double horizon) {
  gfx::GraphicsContainer container = BeginCentred();
  double y = fp / 10.0 + horizon;
  if (y < kFdBarTop) y = kFdBarTop;
  if (y > kFdBarBottom) y = kFdBarBottom;
  const double x = fr / 62.5;
  if (af.pitchBarShown != 0) Line(PFD_PEN_MAGENTA, -10, y, 10, y);
  if (af.rollBarShown != 0) Line(PFD_PEN_MAGENTA, x, -10, x, 10);
  G().EndContainer(container);
}

// The flight path vector and, with the flight-path-angle target selected, its target lines.
void DrawFlightPathVector(const PfdAutoflight& af, double horizon) {
  gfx::GraphicsContainer container = BeginCentred();
  const double t = (std::isfinite(af.driftDeg) ? af.driftDeg : 0.0) * -kHeadingTickStep / 10.0;
  if (EFIS_MinimumsSelector == 0 && std::isfinite(EFIS_FpaTarget)) {
    const double k = horizon - EFIS_FpaTarget * 1.1;
    Line(PFD_PEN_CYAN, -10, k, -2.5, k);
    Line(PFD_PEN_CYAN, 10, k, 2.5, k);
  }
  const double v = horizon - (std::isfinite(af.pathAngleDeg) ? af.pathAngleDeg : 0.0) * 1.1;
  if (Pen(PFD_PEN_GREEN) != nullptr) G().DrawEllipse(*Pen(PFD_PEN_GREEN), {t - 2, v - 2, 4, 4});
  Line(PFD_PEN_GREEN, t - 3, v, t - 2, v);
  Line(PFD_PEN_GREEN, t + 3, v, t + 2, v);
  Line(PFD_PEN_GREEN, t, v - 3, t, v - 2);
  Line(PFD_PEN_GREEN, t, v + 3, t, v + 2);
  G().EndContainer(container);
}

}  // namespace

double PFD_PitchScale(double p) {
  if (!std::isfinite(p)) return 0.0;
  if (p > 30.0) return 33.0 + (p - 30.0) * 0.22;
  if (p >= -10.0) return 1.1 * p;
  if (p >= -20.0) return -11.0 + (p + 10.0) * 0.845;
  if (p >= -30.0) return -19.45 + (p + 20.0) * 0.47;
  return -24.15 + (p + 30.0) * 0.53;
}

void PFD_DrawRollScale() {
  if (Pen(PFD_PEN_WHITE) == nullptr) return;
  G().DrawArc(*Pen(PFD_PEN_WHITE), kRollScaleArc, kRollScaleStartDeg, kRollScaleSweepDeg);
  for (const Tick& tick : kRollTicks) Line(PFD_PEN_WHITE, tick.from.x, tick.from.y, tick.to.x, tick.to.y);
  Lines(PFD_PEN_WHITE, kRollZeroIndex);
}

void PFD_DrawAttitudeArea(const PfdAutoflight& af) {
  if (PFD_Graphics == nullptr) return;
  const IrsRecord& irs = IRS_SideWords[SRCSEL_AttSource == 1 ? 1 : 0];
  const int32_t roll = irs[IRS_BANK];
  const int32_t pitch = irs[IRS_PITCH];
  const int32_t heading = irs[IRS_COMPASS_HEADING];
  const int32_t fp = PFD_Truncate(af.fdPitchCommandDeg * 11.0);
  const int32_t fr = PFD_Truncate((double(af.bankDeg) - double(af.bankCommandDeg)) * 10.0);
  if (roll == kNoValue || pitch == kNoValue) {
    DrawFailurePicture();
    return;
  }
  if (gFailureShown) {
    // The failure area also covered the glide-slope scale, the right end of the speed index and
    // the minimums label: each draws again with the attitude.
    gFailureShown = false;
    PFD_InvalidateLocalizer();
    PFD_InvalidateSpeedTape();
    PFD_InvalidateMinimums();
  }
  if (Invalid(PfdDrawCache[PFD_CACHE_ROLL]) || Invalid(PfdDrawCache[PFD_CACHE_PITCH])) PFD_DrawRollScale();

  const size_t ra = SRCSEL_RaSource == 1 ? 1 : 0;
  const int32_t radioAltitude = ADS_RadioAltitude[ra];
  const int32_t dhReached = ADS_MinimumsPulse[ra];
  const float markerState = VOR_MarkerState[PFD_PanelSide == 1 ? 1 : 0];
  const int32_t marker = PFD_Truncate(markerState);
  const int32_t traffic = TCAS_RaCount != 0 ? 1 : 0;
  const int32_t dh = EFIS_DecisionHeight;
  std::array<int32_t, kPfdCacheWords>& cache = PfdDrawCache;
  if (roll == cache[PFD_CACHE_ROLL] && heading == cache[PFD_CACHE_HEADING] &&
      radioAltitude == cache[PFD_CACHE_RADIO_ALTITUDE] && dhReached == cache[PFD_CACHE_DH_REACHED] &&
      marker == cache[PFD_CACHE_MARKER] && traffic == cache[PFD_CACHE_TRAFFIC] && fp == cache[PFD_CACHE_FD_PITCH] &&
      fr == cache[PFD_CACHE_FD_ROLL] && pitch == cache[PFD_CACHE_PITCH] && dh == cache[PFD_CACHE_DECISION_HEIGHT] &&
      TCAS_GuidanceUpdated != 1) {
    return;
  }
  cache[PFD_CACHE_ROLL] = roll;
  cache[PFD_CACHE_PITCH] = pitch;
  cache[PFD_CACHE_RADIO_ALTITUDE] = radioAltitude;
  cache[PFD_CACHE_DH_REACHED] = dhReached;
  cache[PFD_CACHE_MARKER] = marker;
  cache[PFD_CACHE_TRAFFIC] = traffic;
  cache[PFD_CACHE_FD_PITCH] = fp;
  cache[PFD_CACHE_FD_ROLL] = fr;
  cache[PFD_CACHE_DECISION_HEIGHT] = dh;
  PFD_AttitudeRedrawn = 1;

  PFD_Fill(kTcasLegendBox, PFD_BRUSH_BACKGROUND);
  ClipToSphere();
  PFD_Fill(kSphereBox, PFD_BRUSH_BACKGROUND);
  const double p = -pitch / 10.0;
  const double b = roll / 10.0;
  StepUnusualAttitudeLatch(p, b);
  const double horizon = PFD_PitchScale(p);
  const double turn = b;  // a left bank turns the world clockwise

  gfx::GraphicsContainer sphere = BeginCentred(turn);
  G().SetSmoothingMode(gfx::SmoothingMode::HighQuality);
  G().SetTextRenderingHint(gfx::TextRenderingHint::AntiAlias);
  G().TranslateTransform(0.0, horizon);
  PFD_Fill(kSky, PFD_BRUSH_SKY);
  PFD_Fill(kGround, PFD_BRUSH_BROWN);
  DrawPitchLadder(horizon);
  const bool headingValid = heading != kNoValue;
  if (PFD_UnusualAttitude == 0) {
    Line(PFD_PEN_WHITE, -21.0, 0.0, 21.0, 0.0);
    if (headingValid) {
      cache[PFD_CACHE_HEADING] = heading;
      DrawHeadingScale(heading, af.selectedHeadingDeg);
    }
    DrawTcasCues();
  }
  G().EndContainer(sphere);

  PFD_Fill(kAircraftCentre, PFD_BRUSH_BACKGROUND);
  if (Pen(PFD_PEN_YELLOW) != nullptr) G().DrawRectangle(*Pen(PFD_PEN_YELLOW), kAircraftCentre);
  const size_t fcc = SRCSEL_FccSource == 1 ? 1 : 0;
  if (af.fdSwitch[fcc] == 1 && PFD_FdShown != 0) DrawFlightDirector(af, fp, fr, horizon);
  if (af.fdSwitch[PFD_PanelSide == 1 ? 1 : 0] == 2) DrawFlightPathVector(af, horizon);

  gfx::GraphicsContainer pointer = BeginCentred(turn);
  Polygon(PFD_PEN_YELLOW, kRollPointer);
  G().EndContainer(pointer);
  const int32_t slipWord = irs[IRS_SLIP];
  const double slip = slipWord == kNoValue ? 0.0 : slipWord / 10.0;
  gfx::GraphicsContainer slipIndex = BeginCentred(turn + slip);
  Polygon(PFD_PEN_YELLOW, kSlipIndex);
  G().EndContainer(slipIndex);

  G().ResetClip();
  // An invalid heading shows its flag on every repaint, so that the repaint does not wipe it.
  if (!headingValid) {
    PFD_Text(u"HDG", PFD_FontMedium.get(), kHdgFlagRect, PFD_BRUSH_AMBER);
    cache[PFD_CACHE_HEADING] = kNoValue;
  }
  PFD_DrawAnnunciations();
  const std::span<const gfx::PointF> halves[] = {kSymbolLeft, kSymbolRight};
  // The wing tips reach out of the sphere, which alone repaints under them: their outline is
  // wiped outside the sphere first, so that its edge pixels do not pile up from repaint to repaint.
  if (PFD_AttitudeClip != nullptr) {
    G().SetClip(*PFD_AttitudeClip, gfx::CombineMode::Exclude);
    for (std::span<const gfx::PointF> half : halves) Polygon(PFD_PEN_BACKGROUND, half);
    G().ResetClip();
  }
  for (std::span<const gfx::PointF> half : halves) {
    FillPolygon(PFD_BRUSH_BACKGROUND, half);
    Polygon(PFD_PEN_YELLOW, half);
  }
  if (Pen(PFD_PEN_YELLOW) != nullptr) G().DrawEllipse(*Pen(PFD_PEN_YELLOW), kAircraftCentre);
  DU_RedrawMask |= PFD_GaugeBits();
}
