/*
 * Display surfaces: the create, delete and copy steps every display gauge runs.
 *
 * A gauge makes its surface on its first draw (the host has given its first element a device
 * context by then), copies on every draw its gating allows, and deletes the surface at kill. The
 * gating itself (which windows blank or stop a gauge) belongs to the gauge's owner; this file
 * only does what is the same for all of them.
 */
#include "display/surface.h"

#include <cstring>
#include <string_view>

#include "fms/navdb.h"

void GFX_CreateSurface(GfxSurface& surface, GaugeHeader* gauge) {
  surface.graphics.reset();
  surface.element = (gauge != nullptr && gauge->elementList != nullptr) ? *gauge->elementList : nullptr;
  if (surface.element == nullptr || surface.element->surface == nullptr) return;
  surface.width = surface.element->surface->Width();
  surface.height = surface.element->surface->Height();
  surface.graphics = std::make_unique<gfx::Graphics>(surface.element->surface);
  surface.graphics->SetTextRenderingHint(gfx::TextRenderingHint::AntiAlias);
}

void GFX_DeleteSurface(GfxSurface& surface) {
  surface.graphics.reset();
  surface.element = nullptr;
}

void GFX_CopyImage(DisplayGaugeState& gauge, const gfx::Bitmap* image, int32_t& mask, bool blank) {
  if ((mask & gauge.redrawBit) == 0 || image == nullptr) return;
  mask &= ~gauge.redrawBit;
  GfxSurface& surface = gauge.surface;
  if (surface.graphics == nullptr) return;
  if (blank) {
    surface.graphics->Clear(kBlankedSurfaceColour);
  } else {
    surface.graphics->DrawImage(*image, gfx::RectF{0.0, 0.0, double(surface.width), double(surface.height)});
  }
  surface.element->flags |= IMAGE_ON_SCREEN_REDRAW;
}

int32_t GFX_ReadRedrawBit(const GaugeHeader* gauge, int32_t previous) {
  if (gauge == nullptr) return previous;
  std::string_view text(gauge->parameters, strnlen(gauge->parameters, kGaugeParametersMax));
  int32_t value = 0;
  return NAV_ScanInt(text, value) ? value : previous;
}
