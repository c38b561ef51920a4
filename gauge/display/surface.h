// Display surfaces: how a display gauge copies an off-screen picture onto its own element.
//
// The display units and the CDU never draw on their gauges. Each draws its page into an
// off-screen image of its own whenever something it shows changed, and sets its gauges' redraw
// bits in a mask word (DU_RedrawMask for the display units, CDU_DrawMask for the CDU). A display
// gauge keeps a GfxSurface, the graphics made on its first element's device context, and its
// redraw bit (the bit value itself, read from its parameter string). On a draw it copies the
// image, scaled into the whole element, only when its bit is set, and clears the bit: one image
// so appears on several gauges, small and large, without being drawn twice.
//
// Owns no shared word: every gauge keeps its DisplayGaugeState in the module that owns the
// gauge (display/du.cpp, cdu/cdu_screen.cpp).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gauge_api.h"
#include "platform/gfx/gfx.h"

// The drawing surface of one display gauge: the pixel size of its first element and the
// graphics made on that element's device context (null before the first draw and after kill).
struct GfxSurface {
  int32_t width = 0;
  int32_t height = 0;
  ElementHeader* element = nullptr;
  std::unique_ptr<gfx::Graphics> graphics;
};

// A display gauge's surface with its redraw bit (0: never copies) and, for the gauges that make
// their surface on a draw, whether that is still to do.
struct DisplayGaugeState {
  GfxSurface surface;
  int32_t redrawBit = 0;
  int32_t surfacePending = 0;
};

// The one surface element of a display gauge, `width` x `height` pixels.
constexpr ElementHeader GFX_SurfaceElement(int32_t width, int32_t height) {
  return ElementHeader{ELEMENT_TYPE_SURFACE, 0, 0, 0, width, height, 0, nullptr, 0, 0, nullptr, {}, nullptr, nullptr};
}

// The colour a small display shows while its picture is enlarged in a pop-up window.
inline constexpr gfx::Argb kBlankedSurfaceColour = 0xFF000000;

// Makes the surface on the gauge's first element: its size, and graphics that draw texts
// anti-aliased. A gauge without a drawable first element keeps a null graphics.
void GFX_CreateSurface(GfxSurface& surface, GaugeHeader* gauge);
// Deletes the graphics, if any.
void GFX_DeleteSurface(GfxSurface& surface);
// The copy of one draw: nothing unless the gauge's bit is set in `mask` and the image exists;
// then the bit is cleared and the image drawn scaled into the whole surface, or the surface
// cleared to black when `blank` says the picture is shown enlarged elsewhere; the element is
// then marked for the host to put on the panel again.
void GFX_CopyImage(DisplayGaugeState& gauge, const gfx::Bitmap* image, int32_t& mask, bool blank);
// The redraw bit of a gauge's parameter string, read as "%d" reads it; a string without a
// number leaves `previous`.
int32_t GFX_ReadRedrawBit(const GaugeHeader* gauge, int32_t previous);
