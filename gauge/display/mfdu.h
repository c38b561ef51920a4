// Multifunction display units and the TRP gauge.
//
// Owns the MFDU_* and TRP_* words, written only by this module: the MFDU gauges' element lists
// and mouse rectangles (the host reads them), the page words, and the TRP gauge's strings and
// power switch (also read from the saved state through TRP_StringsBlock and TRP_PowerBlock).
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

struct PanelStateFile;

// ---------------------------------------------------------------------------------------------
// Multifunction display units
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

// Sets the two MFDU page words from bus power. A step of the refresh after a saved state is loaded.
void MFDU_ApplyBusPower();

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
