// The CDU screen: the 14 rows composed as text, painted into one off-screen image, and the four
// CDU display gauges that copy that image.
//
// Owns CDU_ScreenImage, CDU_Graphics, CDU_BackColour, CDU_TextColour, CDU_Brightness,
// CDU_DrawMask, CDU_GraphicsPending and the four display gauges' elements (CDU_DISP_Elements to
// CDU_DISP_VCP_Elements), defined in cdu_screen.cpp and written by it; the CDU module callback (cdu.cpp) sets CDU_GraphicsPending
// at install and clears it once it has set the graphics up.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gauge_api.h"
#include "platform/gfx/gfx.h"

// ---------------------------------------------------------------------------------------------
// The composed screen
// ---------------------------------------------------------------------------------------------

// Rows: 0 title, 1 + 2(k-1) label k, 2 + 2(k-1) data k (k = 1..6), 13 scratchpad.
inline constexpr int kCduScreenRows = 14;
inline constexpr int kCduScreenColumns = 24;
inline constexpr int kCduTitleRow = 0;
inline constexpr int kCduScratchpadRow = 13;

// The font a cell is drawn in: none (blank), the large family or the small one.
enum CduCellFont : uint8_t { CDU_CELL_BLANK = 0, CDU_CELL_LARGE = 1, CDU_CELL_SMALL = 2 };

struct CduComposedScreen {
  char16_t text[kCduScreenRows][kCduScreenColumns];   // blank cells hold ' '
  uint8_t font[kCduScreenRows][kCduScreenColumns];    // CduCellFont
  int32_t advisoryShown;                              // 1 when row 13 shows an advisory
};

// Composes the screen the renderer would draw now from the page texts and the scratchpad row.
// Reads state only.
void CDU_ComposeScreen(CduComposedScreen& screen);
// One composed row as text, trailing blanks kept (24 characters).
std::u16string CDU_ScreenRowText(const CduComposedScreen& screen, int row);

// ---------------------------------------------------------------------------------------------
// Image, graphics and colours
// ---------------------------------------------------------------------------------------------

// The bitmap resource the screen image is a copy of, and its size in pixels.
inline constexpr int kCduScreenResource = 49153;
inline constexpr int kCduScreenWidthPx = 311;
inline constexpr int kCduScreenHeightPx = 254;
// World units to pixels of the screen image.
inline constexpr double kCduWorldScale = 4.653;

inline constexpr gfx::Argb kCduBackColour = 0xFF010101;
inline constexpr uint8_t kCduBrightnessStart = 239;
inline constexpr uint8_t kCduBrightnessMin = 100;
inline constexpr uint8_t kCduBrightnessMax = 255;

extern std::unique_ptr<gfx::Bitmap> CDU_ScreenImage;
extern std::unique_ptr<gfx::Graphics> CDU_Graphics;
extern gfx::Argb CDU_BackColour;
extern gfx::Argb CDU_TextColour;
extern uint8_t CDU_Brightness;
// Redraw bits of the display gauges: set to 0x1F after every render that drew, cleared bit by
// bit as the gauges copy the image.
inline constexpr int32_t kCduAllGaugeBits = 0x1F;
extern int32_t CDU_DrawMask;
// Set at install; the first render sets the graphics up and clears it.
extern int32_t CDU_GraphicsPending;

// Draws the project's own CDU bitmap resources and registers those that are missing.
void CDU_RegisterBitmapResources();
// Makes CDU_ScreenImage from the screen resource (CDU install).
void CDU_CreateScreenImage();
void CDU_SetupGraphics();
void CDU_CreateFontsAndBrushes();
void CDU_DeleteFontsAndBrushes();
void CDU_FreeGraphics();

// Paints rows first..last of a composed screen with the CDU fonts and text brush.
void CDU_PaintRows(gfx::Graphics& graphics, const CduComposedScreen& screen, int first, int last);
// The render step: page guards, then the rows whose redraw flags are set.
void CDU_RenderScreen();

int32_t CDU_KeyBrightUp(MousePoint*, uint32_t mouseFlags);
int32_t CDU_KeyBrightDown(MousePoint*, uint32_t mouseFlags);

// ---------------------------------------------------------------------------------------------
// The CDU display gauges' surfaces
// ---------------------------------------------------------------------------------------------

// Fill the gauge's surface from its first element (the first draw).
void GFX_CreateCduDispSurface(GaugeHeader* gauge);
void GFX_CreateCduDisp2Surface(GaugeHeader* gauge);
void GFX_CreateCduDispMSurface(GaugeHeader* gauge);
void GFX_CreateCduDispVcpSurface(GaugeHeader* gauge);
// Copy CDU_ScreenImage onto the surface when the gauge's bits are set in CDU_DrawMask.
void GFX_BlitCduDispSurface(GaugeHeader* gauge);
void GFX_BlitCduDisp2Surface(GaugeHeader* gauge);
void GFX_BlitCduDispMSurface(GaugeHeader* gauge);
void GFX_BlitCduDispVcpSurface(GaugeHeader* gauge);

// Gauge callbacks of the four CDU display gauges.
int32_t CDU_DISP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t CDU_DISP_2_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t CDU_DISP_M_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t CDU_DISP_VCP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// The drawing surface element of each CDU display gauge.
extern ElementHeader* CDU_DISP_Elements;
extern ElementHeader* CDU_DISP_2_Elements;
extern ElementHeader* CDU_DISP_M_Elements;
extern ElementHeader* CDU_DISP_VCP_Elements;
