// Multifunction display units and the TRP gauge.
//
// Owns the MFDU_* and TRP_* words, written only by this module: the MFDU gauges' element lists
// and mouse rectangles (the host reads them), the two drawing sets, the page words, swap and
// redraw caches, and the TRP gauge's strings and power switch (also read from the saved state
// through TRP_StringsBlock and TRP_PowerBlock). Also FWS_AlertPage and FWS_StatusPage, the pages
// the MFDU buttons turn. The MFDU reads the alert service's lists and clears its redraw flags.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/gauge_api.h"
#include "platform/gfx/gfx.h"

struct PanelStateFile;

// ---------------------------------------------------------------------------------------------
// Multifunction display units: drawing sets, colours and page words
// ---------------------------------------------------------------------------------------------

// The colours of a set, in slot order.
enum MfduColour : int {
  MFDU_COLOUR_BACKGROUND = 0,
  MFDU_COLOUR_WHITE,
  MFDU_COLOUR_RED,
  MFDU_COLOUR_AMBER,
  MFDU_COLOUR_CYAN,
  MFDU_COLOUR_GREEN,
  MFDU_COLOUR_COUNT,
};
// Both sets' colours until the first brightness change.
inline constexpr std::array<gfx::Argb, MFDU_COLOUR_COUNT> kMfduStartColours = {
    0xFF010101, 0xFFEDEDED, 0xFFFD0000, 0xFFEF7700, 0xFF77EFEF, 0xFF00EF00};
// The colours for brightness byte `brightness` (0 to 239; more is taken as 239): every colour
// but the background (kept from `colours`) scaled from it.
std::array<gfx::Argb, MFDU_COLOUR_COUNT> MFDU_ColoursForBrightness(const std::array<gfx::Argb, MFDU_COLOUR_COUNT>& colours,
                                                                   uint8_t brightness);

// The display font family, looked up by name among the fonts of the system.
inline constexpr char kMfduFontFamilyName[] = "QV GLASS VARKEL";
// Fonts (world units, bold): base, small (3/4) and, in the system set only, large (4/3).
enum MfduFont : int { MFDU_FONT_BASE = 0, MFDU_FONT_SMALL, MFDU_FONT_LARGE, MFDU_FONT_COUNT };
// Pens (width in world units of the 239 x 205 page space). The engine set has them all, the
// system set white, background 0.8, green, amber and red 0.3 and 0.6.
enum MfduPen : int {
  MFDU_PEN_WHITE = 0,       // 0.3
  MFDU_PEN_BACKGROUND,      // 0.8
  MFDU_PEN_BACKGROUND_WIDE, // 1.0
  MFDU_PEN_GREEN,           // 0.3
  MFDU_PEN_GREEN_WIDE,      // 0.6
  MFDU_PEN_GREEN_BAR,       // 0.8
  MFDU_PEN_AMBER,           // 0.3
  MFDU_PEN_AMBER_WIDE,      // 0.6
  MFDU_PEN_RED,             // 0.3
  MFDU_PEN_RED_WIDE,        // 0.6
  MFDU_PEN_CYAN,            // 0.3
  MFDU_PEN_COUNT,
};

// The drawing resources of one page (not of a gauge): the gauge that shows the page sets them up
// on its own first element. Each handle is null while not made; a page is drawn only through a
// set that has graphics.
struct MfduPageSet {
  std::array<gfx::Argb, MFDU_COLOUR_COUNT> colours = kMfduStartColours;
  std::unique_ptr<gfx::FontFamily> family;
  uint16_t emHeight = 0, cellAscent = 0, cellDescent = 0;
  std::array<std::unique_ptr<gfx::Font>, MFDU_FONT_COUNT> fonts;
  std::array<std::unique_ptr<gfx::Pen>, MFDU_PEN_COUNT> pens;
  std::array<std::unique_ptr<gfx::SolidBrush>, MFDU_COLOUR_COUNT> brushes;
  std::unique_ptr<gfx::Graphics> graphics;
  ElementHeader* element = nullptr;
  int32_t width = 0, height = 0;
  int32_t setupPending = 0;   // set the set up on the next draw of the showing gauge
  int32_t preparedPage = -1;  // the page whose background was last prepared; -1 prepares again
};
extern MfduPageSet MFDU_EngineSet;
extern MfduPageSet MFDU_SystemSet;
// The sets' flags under their own names.
extern int32_t& MFDU_EngineSetupPending;
extern int32_t& MFDU_SystemSetupPending;
extern int32_t& MFDU_EnginePagePrepared;
extern int32_t& MFDU_SystemPagePrepared;

// Painting through a set's objects, for both pages: without the set's graphics, or the pen,
// brush or font a step names, the step paints nothing. A draw that painted marks the element
// changed for the host to copy it again.
void MFDU_MarkChanged(MfduPageSet& set);
// Sets the set's world transform to its page's: page units from the page's origin scaled onto
// the gauge's surface, whatever transform a page left behind.
void MFDU_ApplyPageTransform(MfduPageSet& set);
void MFDU_Fill(MfduPageSet& set, const gfx::RectF& rect, MfduColour colour = MFDU_COLOUR_BACKGROUND);
void MFDU_Line(MfduPageSet& set, MfduPen pen, double x1, double y1, double x2, double y2);
void MFDU_Text(MfduPageSet& set, std::u16string_view text, const gfx::RectF& rect, MfduColour colour,
               MfduFont font = MFDU_FONT_BASE);

// Effective pages: the engine page (1 shown, 0 blank) and the system page (0 blank, 1 STATUS,
// 2 engine secondary, 3 APU, 4 weather radar), from bus power and the selector's request.
extern int32_t MFDU_PrimaryPage;
extern int32_t MFDU_SecondaryPage;
// 1 while the engine page is on the right unit and the system pages on the left.
extern int32_t MFDU_DisplaysSwapped;
// 1 while the left unit is drawn by "MFDU_L2" (panel window 5001 shown).
extern int32_t MFDU_PopupActive;
inline constexpr int32_t kMfduPopupWindow = 5001;
// 1 asks the STATUS page's next draw to acknowledge one procedure line.
extern int32_t MFDU_AckRequest;
// The page of cautions on the engine page's alert area, and the page of the STATUS list. The
// buttons below and the pages' draws write them.
extern int32_t FWS_AlertPage;
extern int32_t FWS_StatusPage;

// Redraw caches: the last-drawn value of each item; kMfduCacheReset redraws it.
inline constexpr int32_t kMfduCacheReset = static_cast<int32_t>(0x80000000u);
enum MfduEngineCacheWord : int {
  MFDU_CACHE_EPR = 0,         // 2 words, engine 1 then 2
  MFDU_CACHE_N1 = 2,          // value, state: 2 words per engine
  MFDU_CACHE_N2 = 6,          // value, red limit, state: 3 words per engine
  MFDU_CACHE_TGT = 12,        // value, red limit, state: 3 words per engine
  MFDU_CACHE_RATING = 18,     // the thrust rating box's 11 inputs
  MFDU_CACHE_TAT = 29,
  MFDU_CACHE_SAT = 30,
  MFDU_ENGINE_CACHE_WORDS = 31,
};
extern std::array<int32_t, MFDU_ENGINE_CACHE_WORDS> MFDU_EngineCache;
inline constexpr int kMfduSystemCacheWords = 32;
extern std::array<int32_t, kMfduSystemCacheWords> MFDU_SystemCache;
void MFDU_InvalidateEngineCache();
void MFDU_InvalidateSystemCache();

// ---------------------------------------------------------------------------------------------
// Multifunction display units: operations
// ---------------------------------------------------------------------------------------------

// Gauge callbacks the host calls directly.
int32_t MFDU_R_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t MFDU_L_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t MFDU_L2_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Element lists and mouse rectangles of the MFDU gauges: each has its own drawing surface.
extern ElementHeader* MFDU_R_Elements;
extern ElementHeader* MFDU_L_Elements;
extern ElementHeader* MFDU_L2_Elements;
extern MouseRect MFDU_R_MouseRects[];
extern MouseRect MFDU_L_MouseRects[];

// Brightness of the left (A) and right (B) unit: the set the unit shows takes the colours of
// its brightness byte, is released and set up again on the next draw; both pages redraw whole.
void MFDU_SetColoursA();
void MFDU_SetColoursB();
// Exchanges the two units' contents; each unit keeps its colours.
void MFDU_SwapDisplays();
// Sets the two page words from bus power. A step of the refresh after a saved state is loaded.
void MFDU_ApplyBusPower();
// The next system-page draw prepares its background again.
void MFDU_InvalidateSystemPage();
// Frees every object of a set and nulls its handles.
void MFDU_ReleaseEngineSet();
void MFDU_ReleaseSystemSet();
// Sets a set up on `gauge`'s first element: objects, graphics with the page space, fonts; then
// the page is prepared again and its cache invalidated.
void MFDU_SetupEngineSet(GaugeHeader* gauge);
void MFDU_SetupSystemSet(GaugeHeader* gauge);

// The buttons (XML commands 374 ADV, 375 RECALL, 376 CANCEL, and the gauges' click areas).
// ADV acknowledges a procedure line while messages are pending, else pages the STATUS list on;
// CANCEL pages the cautions on, RECALL back to the first page. Each returns 1.
int32_t MFDU_AdvanceButton(MousePoint* point, uint32_t mouseFlags);
int32_t MFDU_CancelButton(MousePoint* point, uint32_t mouseFlags);
int32_t MFDU_RecallButton(MousePoint* point, uint32_t mouseFlags);

// ---------------------------------------------------------------------------------------------
// Engine page
// ---------------------------------------------------------------------------------------------

// Draws what changed of the engine page through MFDU_EngineSet.
void MFDU_DrawEnginePage();
// Page 0 clears the surface, page 1 draws the legends and scale ticks; either way the page is
// stored as prepared and the cache invalidated.
void MFDU_PrepareEnginePage(int32_t page);
// The vertical page coordinate of EPR `epr` (1.0 = 1.00) on the EPR scale.
double MFDU_EprToScale(double epr);
// The vertical page coordinate of a speed in tenths of a percent, and of a TGT in degrees C.
double MFDU_SpeedToScale(int32_t tenths);
double MFDU_TgtToScale(int32_t celsius);
// The alert area's twelve line slots as drawn (empty: none), slot 11 the footer.
inline constexpr int kMfduAlertSlots = 12;

// The system pages (mfdu_system.cpp): preparing clears the page (pages 2 and 3 draw their
// legends), stores it as prepared, invalidates the cache and marks the alert service's lists for
// redraw; a draw prepares a changed page, then draws the upper area on its redraw flag and the
// changed items of the lower area.
void MFDU_PrepareSystemPage(int32_t page);
void MFDU_DrawSystemPage();

// ---------------------------------------------------------------------------------------------
// TRP gauge
// ---------------------------------------------------------------------------------------------

// The gauge's element list (its panel art, then the eight windows) and its power switch area.
extern ElementHeader* TRP_Elements;
extern MouseRect TRP_MouseRects[];

// The eight windows' strings, four characters each and no terminator: EPR 1, EPR 2, N1 1, N1 2,
// N2 1, N2 2, TGT 1, TGT 2; and the power switch (0 or 1, 0 at start). Both are blocks of the
// saved panel state.
inline constexpr int kTrpStringCount = 8;
inline constexpr int kTrpStringBytes = 4;
using TrpString = std::array<char, kTrpStringBytes>;
extern std::array<TrpString, kTrpStringCount> TRP_Strings;
extern int32_t TRP_PowerOn;
// Saved panel state, blocks 20 and 21: each routine is both its block's writer and its reader.
// The strings are raw bytes; a loaded power flag other than 0 or 1 is logged and not taken.
void TRP_StringsBlock(PanelStateFile& file);
void TRP_PowerBlock(PanelStateFile& file);

// The windows' formats. EPR x 100 as "d.dd" (below 0 as 0, from 1000 as 9.99). A speed in
// tenths of a percent as "dd.d", from 1000 "ddd " (below 0 as 0, from 10000 as 999), blank
// while above `limit` in blink phases 9 to 15. A temperature in degrees C as "ddd " (below 0
// as 0, from 1000 as 999), blank from `limit` on in blink phases 8 to 15.
TrpString TRP_FormatEpr(int32_t epr);
TrpString TRP_FormatSpeed(int32_t tenths, int32_t limit);
TrpString TRP_FormatTemperature(int32_t celsius, int32_t limit);

// The power switch (tool-tip "Power SEI Panel"): toggles TRP_PowerOn with switch sound 48.
// Returns 1.
int32_t TRP_PowerSwitch(MousePoint* point, uint32_t mouseFlags);
