// Navigation display: the page of the lower display unit, its drawing resources and draw cache,
// its frame with the four EFIS modes and their compasses, the map with routes, facilities and
// the altitude arc, and the traffic picture.
//
// Owns the ND_* words of this header and NdDrawCache, written only by this module's routines
// (nd.cpp, nd_frame.cpp, nd_map.cpp, nd_traffic.cpp, nd_receivers.cpp). The module callback, the resource
// routines, the TCAS legend the PFD also draws and the setters other modules call are declared
// in display/du.h, so that their callers need not reach the ND's inputs. The exceptions: the PFD's unit swap (display/pfd.cpp) exchanges ND_Graphics with
// its own and resets ND_ShownPowerState. ND_Palette and ND_PowerState are the PFD's (display/pfd.h).
//
// The ND draws in the world units of the PFD (x about 4.0 to 74.7, y 3.2 to 63.85, y down,
// angles in degrees clockwise) into the lower display-unit image, or the upper one while the
// units are swapped. It draws on every second draw message (DU_HalfRateToggle 1).
//
// Some words go by a second name; the name used in code is on the left:
//
//   AFCAS_HdgBug, AFCAS_HdgBugText   the selected heading of the ND and its text
//   AFCAS_RangeToAltitude            the altitude arc's distance
//   FMS_PositionMode                 the FMS navigation mode
//   FMS_Nearby*                      the nearby-facility lists of the CDU's scan
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "display/du.h"
#include "fms/flightplan.h"
#include "platform/gauge_api.h"
#include "platform/gfx/gfx.h"

// ---------------------------------------------------------------------------------------------
// Modes, ranges and layouts
// ---------------------------------------------------------------------------------------------

// EFIS_NdMode values.
enum NdMode : int32_t { ND_MODE_PLAN = 0, ND_MODE_MAP = 1, ND_MODE_NAV_ARC = 2, ND_MODE_NAV_ROSE = 3 };

// By EFIS_RangeIndex (0 to 6): nautical miles at the compass edge of the map, at the outer
// circle of the plan, and the ring labels.
inline constexpr int kNdRangeCount = 7;
inline constexpr std::array<float, kNdRangeCount> ND_MapRanges = {30, 15, 15, 30, 60, 120, 240};
inline constexpr std::array<float, kNdRangeCount> ND_PlanRanges = {15, 7.5f, 7.5f, 15, 30, 60, 120};
inline constexpr std::array<std::u16string_view, kNdRangeCount> kNdMapInnerLabels = {
    u" 10", u"  5", u"  5", u" 10", u" 20", u" 40", u" 80"};
inline constexpr std::array<std::u16string_view, kNdRangeCount> kNdMapOuterLabels = {
    u" 20", u" 10", u" 10", u" 20", u" 40", u" 80", u"160"};
inline constexpr std::array<std::u16string_view, kNdRangeCount> kNdPlanInnerLabels = {
    u"7.5", u"3.7", u"3.7", u"7.5", u" 15", u" 30", u" 60"};
inline constexpr std::array<std::u16string_view, kNdRangeCount> kNdPlanOuterLabels = {
    u" 15", u"7.5", u"7.5", u" 15", u" 30", u" 60", u"120"};
// The off-scale thresholds of the traffic annunciation, squared degrees: by range index on the
// map page, kNdRoseTrafficThreshold on the navigation rose.
inline constexpr std::array<double, kNdRangeCount> ND_TrafficThresholds = {
    0.188489, 0.0471223, 0.0471223, 0.188489, 0.753956, 3.01583, 12.0633};
inline constexpr double kNdRoseTrafficThreshold = 0.016964;
// The navigation rose's fixed traffic range, nautical miles.
inline constexpr float kNdRoseTrafficRangeNm = 9.0f;

// A compass layout: centre (where the aircraft is drawn, world units), map radius, visible
// half-angle of the compass (degrees, 180 shows all), tick-table scale and label rectangle.
struct NdLayout {
  double cx, cy;
  double radius;
  double halfAngleDeg;
};
inline constexpr NdLayout kNdMapRoseLayout = {39.0, 42.5, 28.0, 105.0};
inline constexpr NdLayout kNdArcLayout = {39.0, 52.5, 38.0, 45.0};
inline constexpr NdLayout kNdNavRoseLayout = {39.0, 34.0, 19.5, 180.0};
inline constexpr NdLayout kNdPlanLayout = {39.0, 35.5, 25.0, 180.0};

// ---------------------------------------------------------------------------------------------
// Drawing objects
// ---------------------------------------------------------------------------------------------

enum NdBrush : int {
  ND_BRUSH_WHITE = 0,
  ND_BRUSH_BACKGROUND,
  ND_BRUSH_GREEN,
  ND_BRUSH_AMBER,
  ND_BRUSH_RED,
  ND_BRUSH_CYAN,
  ND_BRUSH_YELLOW,
  ND_BRUSH_MAGENTA,
  ND_BRUSH_COUNT,
};
// Thick pens are 0.6 world units wide, thin ones 0.3, the background pen 0.8.
enum NdPen : int {
  ND_PEN_WHITE = 0,
  ND_PEN_BACKGROUND,
  ND_PEN_GREEN_THICK,
  ND_PEN_GREEN,
  ND_PEN_AMBER_THICK,
  ND_PEN_AMBER,
  ND_PEN_RED_THICK,
  ND_PEN_RED,
  ND_PEN_YELLOW_THICK,
  ND_PEN_YELLOW,
  ND_PEN_MAGENTA_THICK,
  ND_PEN_MAGENTA,
  ND_PEN_CYAN_THICK,
  ND_PEN_CYAN,
  ND_PEN_MAGENTA_THICK_DASHED,
  ND_PEN_MAGENTA_DASHED,
  ND_PEN_GREEN_THICK_DASHED,
  ND_PEN_GREEN_DASHED,
  ND_PEN_YELLOW_DASHED,
  ND_PEN_COUNT,
};

// Each handle is null while not made. The font family is the display units' shared one
// (PFD_FontFamily, display/du.h).
extern std::unique_ptr<gfx::Graphics> ND_Graphics;
extern float ND_Width;
extern float ND_Height;
extern std::unique_ptr<gfx::Font> ND_FontSmall;
extern std::unique_ptr<gfx::Font> ND_FontMedium;
extern std::unique_ptr<gfx::Font> ND_FontLarge;
extern std::array<std::unique_ptr<gfx::SolidBrush>, ND_BRUSH_COUNT> ND_Brushes;
extern std::array<std::unique_ptr<gfx::Pen>, ND_PEN_COUNT> ND_Pens;
// The clip outlines: the forward arc of the arc layouts, the navigation rose's circle and the
// ring of the map rose.
extern std::unique_ptr<gfx::Path> ND_ArcClip;
extern std::unique_ptr<gfx::Path> ND_RoseClip;
extern std::unique_ptr<gfx::Path> ND_MapRoseClip;

// ---------------------------------------------------------------------------------------------
// Power, redraw flags and the draw cache
// ---------------------------------------------------------------------------------------------

// The power state the picture was last reset for: 0 blank, 1 drawn, -1 reset at the next draw.
extern int32_t ND_ShownPowerState;
// 1: clear the page and redraw every area on the next frame.
extern int32_t ND_FullRedraw;
// 1: redraw the weather-radar annunciation area on the next frame.
extern int32_t ND_WeatherRedraw;
// 1 from install until the first ND frame ran ND_Setup.
extern int32_t ND_SetupPending;
// The receiver whose course and deviation the ND shows: 0 or 1 a VOR, 2 or 3 an ILS.
extern int32_t ND_NavSource;
// The traffic annunciation's off-scale flags, kept from the last frame that drew traffic.
extern int32_t ND_RaOffScale;
extern int32_t ND_TaOffScale;

// The last-drawn value of each input; kNdCacheReset (install, set-up, reset, full redraw) and
// kNoValue (the setters) both make the area repaint.
inline constexpr int32_t kNdCacheReset = static_cast<int32_t>(0x80000000u);
enum NdCacheWord : int {
  ND_CACHE_GROUND_SPEED = 0,
  ND_CACHE_TRUE_AIRSPEED,
  ND_CACHE_WIND_SPEED,
  ND_CACHE_WIND_DIRECTION,
  ND_CACHE_WIND_REFERENCE,
  ND_CACHE_HEADING,
  ND_CACHE_TRACK,
  ND_CACHE_COURSE,
  ND_CACHE_APP_VOR,
  ND_CACHE_DEVIATION,
  ND_CACHE_TO_FROM,
  ND_CACHE_DME,
  ND_CACHE_COURSE_BOX,
  ND_CACHE_ADF1_BEARING,
  ND_CACHE_ADF2_BEARING,
  ND_CACHE_SOURCE_FLAG,
  ND_CACHE_ADF1_FLAG,
  ND_CACHE_ADF2_FLAG,
  ND_CACHE_ADF_LEGEND,
  ND_CACHE_ADF_FAILURE_LEGEND,
  ND_CACHE_ROUTE_LEGS,
  ND_CACHE_ALTERNATE_LEGS,
  ND_CACHE_FMS_LAT,
  ND_CACHE_FMS_LON,
  ND_CACHE_FMS_NAV_MODE,
  ND_CACHE_GS_SCALE,
  ND_CACHE_GS_DEVIATION,
  ND_CACHE_GS_FLAG,
  ND_CACHE_TRAFFIC_MODE,
  ND_CACHE_TCAS_TEST,  // the legend's key: self-test, TA ONLY and the above/below line
  ND_CACHE_TA_LEGEND,
  ND_CACHE_RA_PRESENT,
  ND_CACHE_TA_PRESENT,
  ND_CACHE_RA_OFF_SCALE,
  ND_CACHE_TA_OFF_SCALE,
  ND_CACHE_VERTICAL_DEVIATION,
  ND_CACHE_TO_LINE,
  ND_CACHE_TO_BEARING,
  ND_CACHE_TO_DISTANCE,
  ND_CACHE_MAP_OPTIONS,  // the EFIS options shown: CSTR, WPT, STA, ARPT and traffic, a bit each
  ND_CACHE_WORDS,
};
extern std::array<int32_t, ND_CACHE_WORDS> NdDrawCache;

// The plan page's centre: a fix of the plans (micro-degrees and its magnetic variation in
// degrees), kept from frame to frame; (0, 0) until a fix was chosen.
struct NdPlanCentre {
  float Lat = 0.0f;
  float Lon = 0.0f;
  float MagVar = 0.0f;
};
extern NdPlanCentre ND_PlanCentre;

// ---------------------------------------------------------------------------------------------
// Module callback, set-up and resources
// ---------------------------------------------------------------------------------------------

// Builds the ND's graphics on `image` (the upper image instead while the units are swapped),
// its fonts and clip outlines, then resets the page.
void ND_Setup(GaugeHeader* gauge, gfx::Bitmap* image, float width, float height);
// Everything of ND_Setup freed (the lower unit's kill).
void ND_FreeAll();
// The page reset for power state `state`: 0 blanks the page, 1 clears it and draws the fixed
// legends, anything else neither; every cache word is invalidated.
void ND_Reset(int32_t state, GaugeHeader* gauge);
// The four fixed legends of the data boxes: TAS, GS, DME, CRS.
void ND_DrawFixedLegends();

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------

// One ND frame: power, full redraw, the speed and wind box, the page of EFIS_NdMode.
void ND_Draw(GaugeHeader* gauge);
// Chooses the plan page's centre from the CDU's F-PLN A page or the primary plan's active line.
void ND_UpdatePlanCentre();

// ---------------------------------------------------------------------------------------------
// The map
// ---------------------------------------------------------------------------------------------

// A point in the frame of a layout's centre, world units.
struct NdPoint {
  double x = 0.0;
  double y = 0.0;
};
// Where a position (micro-degrees; `cosLat` the cosine stored with it) lies from the reference
// on a map of `radiusUnits` world units for `rangeNm` nautical miles, turned for a map heading of
// `headingDeg` (up). False when the result is not finite or the range not above 0.
bool ND_Project(int32_t lat, int32_t lon, float cosLat, double refLat, double refLon, double radiusUnits,
                double rangeNm, double headingDeg, NdPoint* point);
// True when `nav` names a waypoint the ND may draw: 1 or more, below NAV_RecordCount plus the
// spare records and inside the records allocated.
bool ND_ValidNav(int32_t nav);

// Where a plan is drawn and how: map radius and range, the centre, the clip (null: none), the
// reference position (micro-degrees) and the map heading times 10.
struct NdRouteView {
  double radius = 0.0;
  double rangeNm = 0.0;
  double cx = 0.0;
  double cy = 0.0;
  const gfx::Path* clip = nullptr;
  double refLat = 0.0;
  double refLon = 0.0;
  int32_t heading10 = 0;
  // What can be seen round the centre (world units, relative to it): lines wholly to one side of
  // it and symbols whose label cannot reach it are not drawn.
  gfx::RectF window{-1e9, -1e9, 2e9, 2e9};
};
// The windows of the map rose, the arc and the plan page.
inline constexpr gfx::RectF kNdMapRoseWindow{-28.0, -28.0, 56.0, 48.0};
inline constexpr gfx::RectF kNdArcWindow{-38.0, -38.0, 76.0, 42.0};
inline constexpr gfx::RectF kNdPlanWindow{-35.5, -32.5, 72.0, 61.0};
// Draws one plan's legs, turn arcs, fixes, constraints, pseudo waypoints and active waypoint;
// legs from `startOffset` past the FROM line up to `endTrim` before the last.
void ND_DrawRoute(const FlightPlan& plan, const NdRouteView& view, NdPen legPen, NdPen symbolPen, NdBrush labelBrush,
                  int32_t startOffset, int32_t endTrim);
// Facility kinds of ND_DrawFacilities.
enum NdFacilityKind : int32_t {
  ND_FACILITY_AIRPORTS = 0,
  ND_FACILITY_STATIONS = 2,
  ND_FACILITY_NDBS = 6,
  ND_FACILITY_WAYPOINTS = 50,
  ND_FACILITY_TUNED = 99,
};
// Draws a list of facilities round the FMS position (kind ND_FACILITY_TUNED: the stations the
// two VOR receivers are tuned to; the list is not used).
void ND_DrawFacilities(std::span<const int32_t> navIndices, double radius, double rangeNm, int32_t kind, double cx,
                       double cy, const gfx::Path* clip);
// The arc where the selected altitude will be reached.
void ND_DrawAltitudeArc(double radius, double rangeNm, double cx, double cy);

// ---------------------------------------------------------------------------------------------
// Traffic
// ---------------------------------------------------------------------------------------------

// Whether traffic is asked for: the TFC option on or the traffic button held.
bool ND_TrafficSelected();
// The traffic symbols with their tags and trends (or the test picture) for a range and radius
// round a centre, inside `clip`; sets the off-scale flags. `redraw`: the area repaints.
void ND_DrawTrafficSymbols(float rangeNm, float radius, int32_t redraw, double cx, double cy, const gfx::Path* clip,
                           double offScaleThreshold);
// The legend area, the rose's range legend and the TRAFFIC / OFF SCALE annunciations.
void ND_DrawTrafficAnnunciations(GaugeHeader* gauge, int32_t withAboveBelow);

// ---------------------------------------------------------------------------------------------
// Painting helpers of the areas, world units; a missing graphics, font, brush or pen draws nothing
// ---------------------------------------------------------------------------------------------

void ND_Text(std::u16string_view text, const gfx::Font* font, const gfx::RectF& rect, NdBrush brush);
void ND_Fill(const gfx::RectF& rect, NdBrush brush);
void ND_Line(NdPen pen, double x1, double y1, double x2, double y2);
void ND_Polyline(NdPen pen, std::span<const gfx::PointF> points);
// The redraw bits of the gauges that show the ND's image: the lower ones, or the upper ones while
// the units are swapped.
int32_t ND_GaugeBits();
// Opens a graphics container with the ND's quality settings and `clip` (null: none), translated
// to (cx, cy); close it with ND_Graphics->EndContainer. Needs ND_Graphics.
gfx::GraphicsContainer ND_BeginLocal(double cx, double cy, const gfx::Path* clip);
// The leg index at line `line` of a plan's display sequence, or -1 when there is none.
int32_t ND_LegAtLine(const FlightPlan& plan, int32_t line);

// ---------------------------------------------------------------------------------------------
// Weather-radar overlay (nd_wxr.cpp)
// ---------------------------------------------------------------------------------------------

// "TILT", the hundreds digit of |trunc(tilt x 10)| or a blank, the tens, a point and the units,
// terminated: 2.5 and -2.5 give "TILT 2.5", 12.5 "TILT12.5".
std::array<char16_t, 9> ND_FormatTiltText(float tilt);
// True while the radar display is on with AC power: the map or receiver area repaints at every
// frame.
bool ND_WeatherPictureLive();
// The radar's picture under the map (map rose or arc layout), inside the present clip.
void ND_DrawWeatherPicture(bool mapRose);
// The calibration legend of a repainted map or receiver area.
void ND_DrawWeatherCalibration();
// The radar's annunciations, when ND_WeatherRedraw asks (it is cleared).
void ND_DrawWeatherAnnunciations();

// ---------------------------------------------------------------------------------------------
// Receivers, bearing pointers and data boxes (nd_receivers.cpp)
// ---------------------------------------------------------------------------------------------

// The compass layouts the receiver areas are drawn in.
enum NdReceiverLayout : int { ND_LAYOUT_MAP_ROSE = 0, ND_LAYOUT_ARC = 1, ND_LAYOUT_NAV_ROSE = 2 };
// 1 while ADF 1 (index 0) or ADF 2 is drawn as a pointer, kept from frame to frame.
extern std::array<int32_t, 2> ND_AdfPointerShown;

// The number formats of the data boxes: three digits with leading zeros; the same with leading
// zeros blank; a distance in tenths of a NM, with one decimal below 10 NM and whole miles from
// it. Negative values give "---"; values beyond the three places show their largest number.
std::u16string ND_FormatThreeDigits(int32_t value);
std::u16string ND_FormatThreeDigitsBlank(int32_t value);
std::u16string ND_FormatDistance(int32_t tenths);

// The ground speed, true airspeed and wind box, on every page.
void ND_DrawSpeedAndWind();
// Compare the ADF bearings and failure flags, respectively the shown receiver's course, failure
// flag and deviation (with its to/from indication when `withToFrom`), with their cache entries
// and store them; true when any differed (the area must repaint).
bool ND_AdfInputsChanged();
bool ND_SourceInputsChanged(bool withToFrom);
// The course pointer with its deviation bar and to/from triangle, or the failure legend, round
// the layout's centre; drawn when `repaint` (the receiver area was cleared or the compass turned).
void ND_DrawCoursePointer(NdReceiverLayout layout, bool repaint);
// The two ADF pointers round the layout's centre, when `repaint`.
void ND_DrawAdfPointers(NdReceiverLayout layout, bool repaint);
// The navigation pages' VOR/ILS legend, DME box and CRS box.
void ND_DrawNavBoxes();
// The ADF legend (bottom left) and the ADF failure legend (top left).
void ND_DrawAdfLegends();
// The navigation pages' glideslope scale.
void ND_DrawGlideslopeScale(NdReceiverLayout layout);
// The map page's waypoint box (with the map rose's box under the aircraft cleared too).
void ND_DrawWaypointBox(bool mapRose);
// The cross-track error under the aircraft (map arc, with the aircraft symbol).
void ND_DrawCrossTrack();
// The vertical deviation scale of the map arc.
void ND_DrawVerticalDeviation();
