// Primary flight display: its drawing resources, colours and draw cache, its frame with the mode
// annunciations and annunciation boxes, and its attitude area.
//
// Owns the PFD_* words and PfdDrawCache, written only by this module's routines (the draw cache
// also by the PFD_Invalidate* setters, which other modules call through display/du.h); the two
// display-unit palettes DU_PaletteA and DU_PaletteB with the pointers PFD_Palette and
// ND_Palette, DU_SwapFlag, and the powered words PFD_PowerState and ND_PowerState, which
// DU_UpdatePowerState writes after every bus recompute. The PFD draws into the upper
// display-unit image (display/du.h), or into the lower one while the units are swapped.
//
// World coordinates: every PFD drawing is given in one world space that PFD_Setup maps onto the
// image: pixel = ((x - 4.0) W 3.38 / 239, (y - 3.2) H 3.38 / 205) for an image of W x H pixels,
// y downwards, rotations in degrees clockwise.
//
// Some words go by a second name; the name used in code is on the left:
//
//   ADS_MinimumsPulse            ADS_DhReached
//   PFD_PanelSide                MASTER_PanelOption2, as the upper unit reads it at install
//   EFIS_PeerPanelState          IC_PartnerEfisState
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "display/du.h"
#include "platform/gauge_api.h"
#include "platform/gfx/gfx.h"

// ---------------------------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------------------------

// One display unit's colours, ARGB, in slot order.
enum DuPaletteSlot : int {
  DU_COLOUR_BACKGROUND = 0,
  DU_COLOUR_GREEN = 1,
  DU_COLOUR_AMBER = 2,
  DU_COLOUR_RED = 3,
  DU_COLOUR_CYAN = 4,
  DU_COLOUR_WHITE = 5,
  DU_COLOUR_YELLOW = 6,
  DU_COLOUR_ORANGE = 7,
  DU_COLOUR_MAGENTA = 8,
  DU_COLOUR_SKY = 9,
  DU_COLOUR_BROWN = 10,
};
inline constexpr int kDuPaletteSlots = 11;
struct DuPalette {
  std::array<gfx::Argb, kDuPaletteSlots> colours;
};
inline constexpr DuPalette kDuPaletteStart = {{0xFF010101, 0xFF00EF00, 0xFFEF7700, 0xFFFD0000, 0xFF77EFEF, 0xFFEDEDED,
                                              0xFFEDED00, 0xFFED9E4F, 0xFFED00ED, 0xFF2E94E7, 0xFFA16D17}};
extern DuPalette DU_PaletteA;
extern DuPalette DU_PaletteB;
// The palette each display draws with: at start the PFD A and the ND B; a swap exchanges them.
extern DuPalette* PFD_Palette;
extern DuPalette* ND_Palette;
// The palette for display brightness `brightness` (0 to 255): slots 1 to 10 scaled from it, the
// background of `from` kept.
DuPalette DU_PaletteForBrightness(const DuPalette& from, uint8_t brightness);

// ---------------------------------------------------------------------------------------------
// Drawing objects
// ---------------------------------------------------------------------------------------------

// The solid brushes by colour, and the pens (width in world units).
enum PfdBrush : int {
  PFD_BRUSH_WHITE = 0,
  PFD_BRUSH_BACKGROUND,
  PFD_BRUSH_GREEN,
  PFD_BRUSH_AMBER,
  PFD_BRUSH_RED,
  PFD_BRUSH_CYAN,
  PFD_BRUSH_SKY,
  PFD_BRUSH_BROWN,
  PFD_BRUSH_YELLOW,
  PFD_BRUSH_MAGENTA,
  PFD_BRUSH_COUNT,
};
enum PfdPen : int {
  PFD_PEN_WHITE = 0,        // 0.3
  PFD_PEN_BACKGROUND,       // 0.8
  PFD_PEN_CYAN,             // 0.3
  PFD_PEN_GREEN_WIDE,       // 0.6
  PFD_PEN_GREEN,            // 0.3
  PFD_PEN_AMBER_WIDE,       // 0.6
  PFD_PEN_YELLOW,           // 0.3
  PFD_PEN_AMBER,            // 0.3
  PFD_PEN_RED_CUE,          // 0.6: traffic pitch cues and vertical-speed bands
  PFD_PEN_RED_LIMIT,        // 0.6: the speed scale's limit bars
  PFD_PEN_MAGENTA,          // 0.3
  PFD_PEN_RED_DOTTED,       // 1.75, dotted
  PFD_PEN_COUNT,
};

// Each handle is null while not made. The font family PFD_FontFamily is the display units'
// (display/du.h): whichever display finds it null makes it; a family that is not installed stays
// null and no text draws.
extern std::unique_ptr<gfx::Graphics> PFD_Graphics;
extern std::unique_ptr<gfx::Font> PFD_FontSmall;
extern std::unique_ptr<gfx::Font> PFD_FontMedium;
extern std::unique_ptr<gfx::Font> PFD_FontLarge;
extern std::array<std::unique_ptr<gfx::SolidBrush>, PFD_BRUSH_COUNT> PFD_Brushes;
extern std::array<std::unique_ptr<gfx::Pen>, PFD_PEN_COUNT> PFD_Pens;
// The attitude sphere: a circle of diameter 41.6 round (35.5, 35.0) cut flat at x 17.05 and 53.95.
extern std::unique_ptr<gfx::Path> PFD_AttitudeClip;
// The pixel size of the image given to PFD_Setup.
extern int32_t PFD_Width;
extern int32_t PFD_Height;

// ---------------------------------------------------------------------------------------------
// Power, swap and the draw cache
// ---------------------------------------------------------------------------------------------

// The panel side, from the MASTER gauge's parameter string (its third character '1': the second
// side, whose displays run on AC bus 2 and show the second flight-director switch and receiver).
extern int32_t PFD_PanelSide;
// Reads the panel side from the gauge header the upper unit's install is given, and the powered
// words again for that side.
void PFD_ReadPanelSide(const GaugeHeader* gauge);

// Set at the upper unit's install; its first PFD frame sets the PFD up and clears it.
extern int32_t PFD_SetupPending;

// 1 while this side's displays have power (DU_UpdatePowerState).
extern int32_t PFD_PowerState;
extern int32_t ND_PowerState;
// The power state the picture was last reset for: 0 blank, 1 drawn, -1 reset on the next draw.
extern int32_t PFD_ShownPowerState;
// 1 while the PFD draws into the lower display-unit image and the ND into the upper one.
extern int32_t DU_SwapFlag;

// The last-drawn value of each input (or a redraw request); kNoValue and kPfdCacheReset both
// mean "redraw".
inline constexpr int kPfdCacheWords = 33;
inline constexpr int32_t kPfdCacheReset = static_cast<int32_t>(0x80000000u);
enum PfdCacheWord : int {
  PFD_CACHE_ROLL = 0,
  PFD_CACHE_PITCH = 1,
  PFD_CACHE_HEADING = 2,
  PFD_CACHE_SPEED_TREND = 3,
  PFD_CACHE_IAS = 4,
  PFD_CACHE_VERTICAL_SPEED = 5,
  PFD_CACHE_ALTITUDE = 6,
  PFD_CACHE_RADIO_ALTITUDE = 7,
  PFD_CACHE_TAPE_RADIO_ALTITUDE = 8,
  PFD_CACHE_DH_REACHED = 9,
  PFD_CACHE_MINIMUMS_REQUEST = 10,
  PFD_CACHE_RA_AT_LIMIT = 11,
  PFD_CACHE_DEVIATION_CLEARED = 12,
  PFD_CACHE_LOC_DEVIATION = 13,
  PFD_CACHE_GS_DEVIATION = 14,
  PFD_CACHE_DEVIATION_FAIL = 15,
  PFD_CACHE_MARKER = 16,
  PFD_CACHE_TCAS_MODE = 17,
  PFD_CACHE_TRAFFIC = 18,
  PFD_CACHE_FD_PITCH = 19,
  PFD_CACHE_FD_ROLL = 20,
  PFD_CACHE_SELECTED_ALTITUDE = 21,
  PFD_CACHE_SELECTED_ALTITUDE_FLAGS = 22,
  PFD_CACHE_DECISION_HEIGHT = 23,
  PFD_CACHE_BARO = 24,
  PFD_CACHE_BARO_STD = 25,
  PFD_CACHE_DME = 26,
  PFD_CACHE_FLAP = 27,
  PFD_CACHE_DRAG = 28,
};
extern std::array<int32_t, kPfdCacheWords> PfdDrawCache;

// ---------------------------------------------------------------------------------------------
// Frame state
// ---------------------------------------------------------------------------------------------

// PFD frames left before the next step of the annunciator's blinking.
extern int32_t PFD_FmaBlinkTimer;
// Decided at the start of each frame: whether the lateral active mode and the flight-director
// bars are shown.
extern int32_t PFD_FmaLateralActiveShown;
extern int32_t PFD_FdShown;
// 1 when the attitude area repainted on this frame.
extern int32_t PFD_AttitudeRedrawn;
// The unusual-attitude latch: set, it hides the horizon, heading and traffic cues.
extern int32_t PFD_UnusualAttitude;

// ---------------------------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------------------------

// Builds everything for drawing into `image` (W x H pixels): resources, graphics with the world
// mapping, fonts, the attitude clip; then resets. While the units are swapped the graphics go on
// the lower image instead. The upper unit's first PFD frame calls it.
void PFD_Setup(GaugeHeader* gauge, gfx::Bitmap* image, float width, float height);
// Makes the font family, brushes and pens from PFD_Palette, each only where null.
void PFD_CreateResources();
// Deletes the font family, brushes and pens.
void PFD_DeleteResources();
// Everything of PFD_Setup freed (the upper unit's kill).
void PFD_FreeAll();
// Resets the picture for power state `state`: 0 clears it, 1 marks it drawn (both set every
// display-unit gauge's bit), anything else neither; every area and the annunciator redraw.
void PFD_Reset(int32_t state, GaugeHeader* gauge);

// The PFD's frame: the areas in their order, each repainting only when its inputs changed.
void PFD_Draw(GaugeHeader* gauge);
// The annunciations inside the attitude sphere: radio altitude, DH, ILS, marker, TRAFFIC.
void PFD_DrawAnnunciations();
// The roll scale above the sphere.
void PFD_DrawRollScale();
// World units below the aircraft symbol at which the horizon lies for pitch `pitchDeg`.
double PFD_PitchScale(double pitchDeg);
// The four characters of a radio altitude in feet, right-aligned: rounded down to 50 from 1000,
// to 10 from 50 and to 5 above 4.
std::u16string PFD_FormatRadioAltitude(int32_t feet);

// What the PFD reads of the autoflight, gathered in one place at the start of a frame: the
// engagement state and the side in command, the lateral mode, the flight-director switches of
// both sides (0 off, 1 FD, 2 flight path vector), the bars shown, the flight path angle and the
// drift (degrees), the bank, the roll command and the pitch command of the bars (degrees), and the
// selected heading (whole degrees, negative for none).
struct PfdAutoflight {
  int32_t apState = 0;
  int32_t stateWord = 0;
  int32_t lateralMode = 0;
  std::array<int32_t, 2> fdSwitch{};
  int32_t pitchBarShown = 0;
  int32_t rollBarShown = 0;
  float pathAngleDeg = 0.0f;
  float driftDeg = 0.0f;
  float bankDeg = 0.0f;
  float bankCommandDeg = 0.0f;
  float fdPitchCommandDeg = 0.0f;
  int32_t selectedHeadingDeg = -1;
};
PfdAutoflight PFD_ReadAutoflight();
// The brush of mode-annunciation field `field` (white, green, amber, cyan or magenta).
PfdBrush PFD_FmaFieldBrush(int field);
// The mode-annunciation fields' blink step, every seventh PFD frame.
void PFD_StepFmaBlink();

// A double as an int32 by truncation, clamped to the int32 range; 0 when not finite.
int32_t PFD_Truncate(double value);
// The attitude area, step 7 of the frame.
void PFD_DrawAttitudeArea(const PfdAutoflight& autoflight);

// The redraw bits of the gauges that show the PFD's image: the upper ones, or the lower ones
// while the units are swapped.
int32_t PFD_GaugeBits();

// Painting helpers of the areas, in world units: a text in the layout rectangle (top-left) with a
// font and brush, a filled rectangle, a line, an open and a closed outline. A missing font,
// brush, pen or graphics draws nothing.
void PFD_Text(std::u16string_view text, const gfx::Font* font, const gfx::RectF& rect, PfdBrush brush);
void PFD_Fill(const gfx::RectF& rect, PfdBrush brush);
void PFD_Line(PfdPen pen, double x1, double y1, double x2, double y2);
void PFD_Polyline(PfdPen pen, std::span<const gfx::PointF> points);
void PFD_Polygon(PfdPen pen, std::span<const gfx::PointF> points);
// A fixed text up to its terminator (or its whole length without one).
template <size_t N>
std::u16string_view PFD_Terminated(const std::array<char16_t, N>& text) {
  size_t length = 0;
  while (length < N && text[length] != u'\0') ++length;
  return {text.data(), length};
}

// ---------------------------------------------------------------------------------------------
// Speed scale and vertical speed (pfd_speed.cpp)
// ---------------------------------------------------------------------------------------------

// Step 8 of the frame: the speed scale with its marks and limit bars, the DME distance at its
// foot, and the vertical-speed scale with its needle, digits and traffic bands.
void PFD_DrawSpeedArea();
// A speed label: the tens count (0 to 99) as two digits, a blank for a leading zero, then "0".
std::u16string PFD_FormatSpeedLabel(int32_t tens);
// The thousands and hundreds digits of |feet| (1500 gives "15", 700 "07"), at most "99".
std::u16string PFD_FormatVsDigits(int32_t feet);
// Three digits with leading zeros of a value within 0 to 999.
std::u16string PFD_FormatThreeDigits(int32_t value);

// ---------------------------------------------------------------------------------------------
// Altitude scale, minimums and deviation scales (pfd_altitude.cpp)
// ---------------------------------------------------------------------------------------------

// Step 9 of the frame: the altitude scale, its rolling readout, the ground line, the MDA mark
// and the selected altitude.
void PFD_DrawAltitudeArea();
// Step 11 of the frame: the minimums box, then the localizer and glideslope scales.
void PFD_DrawMinimumsAndDeviation();
// The rolling altitude readout above the scale for altitude `feet`.
void PFD_AltitudeDrum(int32_t feet);
// A signed number of at most three digits: an optional "-", the hundreds digit only when not
// zero, the tens digit only when it or the hundreds are not zero, the units always; its length
// in characters and whether the hundreds digit is there. Magnitudes above 999 show 999.
struct PfdSignedNumber {
  std::u16string text;
  int32_t length = 0;
  bool hundreds = false;
};
PfdSignedNumber PFD_FormatSignedNumber(int32_t value);
// The readout's three leading characters for a hundreds count (the digits of its magnitude, the
// first blank when zero, the second blank when it and the first are zero) and the altitude they
// belong to: below zero the sign takes the first blank place before the digits.
std::u16string PFD_FormatAltitudeDigits(int32_t hundreds, int32_t altitudeFt);
// The value a deviation scale compares with its cache word: the deviation truncated, or
// kPfdNoDeviationKey when the receiver gives none (134217728.0, -255 or less, not finite).
inline constexpr int32_t kPfdNoDeviationKey = 0x7FFFFFFF;
int32_t PFD_DeviationKey(float deviation);
