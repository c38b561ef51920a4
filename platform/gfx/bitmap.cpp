// Bitmaps over Cairo image surfaces, PNG files, and the registry of the module's bitmap
// resources.
//
// Cairo keeps pixels premultiplied by alpha in native-endian 32-bit words; Pixel() and Clear()
// convert to and from the plain 0xAARRGGBB the rest of the system uses.
#include "platform/gfx/bitmap.h"

#include <cairo.h>

#include <algorithm>
#include <utility>

namespace gfx {

// ---------------------------------------------------------------------------------------------
// Bitmap
// ---------------------------------------------------------------------------------------------

Bitmap::Bitmap(int width, int height)
    : Bitmap(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 0),
                                        std::max(height, 0))) {}

// Takes ownership of the surface. Cairo reports a failed creation through an error surface, not a
// null pointer, so the status has to be asked. On failure the size stays 0 by 0, which makes the
// other methods return early.
Bitmap::Bitmap(cairo_surface_t* adopted) : surface_(adopted) {
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    width_ = height_ = 0;
    return;
  }
  width_ = cairo_image_surface_get_width(surface_);
  height_ = cairo_image_surface_get_height(surface_);
}

Bitmap::~Bitmap() {
  if (surface_) cairo_surface_destroy(surface_);
}

// The source is left with a null surface and zero size, so its destructor frees nothing and its
// Pixel() gives 0.
Bitmap::Bitmap(Bitmap&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  // Without this test a self-move would destroy the very surface it is about to keep.
  if (this != &other) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = std::exchange(other.surface_, nullptr);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }
  return *this;
}

uint32_t Bitmap::Pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // Cairo may hold drawing back; the flush brings the pixel memory up to date before it is read
  // directly.
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  uint32_t p = *reinterpret_cast<const uint32_t*>(data + size_t(y) * stride + size_t(x) * 4);
  uint32_t a = p >> 24;
  // A fully transparent pixel has no colour to recover, and the division by alpha below would
  // fail.
  if (a == 0) return 0;
  // Divides alpha out again, rounding to nearest: with alpha 128 a stored 64 gives (16320 + 64) /
  // 128 = 128. The cap keeps a channel stored larger than its alpha from spilling into the
  // neighbouring byte.
  auto unpremultiply = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  uint32_t r = unpremultiply((p >> 16) & 0xFF);
  uint32_t g = unpremultiply((p >> 8) & 0xFF);
  uint32_t b = unpremultiply(p & 0xFF);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

void Bitmap::Clear(uint32_t argb) {
  if (!surface_ || width_ == 0 || height_ == 0) return;
  cairo_t* cr = cairo_create(surface_);
  // SOURCE replaces pixels, alpha included; the default OVER would blend, and clearing to
  // transparent would change nothing.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

Bitmap Bitmap::Clone() const {
  Bitmap copy(width_, height_);
  // An empty or moved-from picture has nothing to paint, and its surface may be null.
  if (width_ == 0 || height_ == 0) return copy;
  cairo_t* cr = cairo_create(copy.surface_);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface_, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return copy;
}

bool Bitmap::SavePng(const std::filesystem::path& path) const {
  if (!surface_ || width_ == 0 || height_ == 0) return false;
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::optional<Bitmap> Bitmap::LoadPng(const std::filesystem::path& path) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  // A failed load also returns a surface object, which still has to be released.
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(png);
    return std::nullopt;
  }
  // A PNG without alpha loads as RGB24; every Bitmap is ARGB32, so copy it over opaque.
  Bitmap loaded(cairo_image_surface_get_width(png), cairo_image_surface_get_height(png));
  cairo_t* cr = cairo_create(loaded.surface_);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, png, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(png);
  return loaded;
}

}  // namespace gfx
