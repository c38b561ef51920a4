// Images: ARGB32 bitmaps and the module's bitmap resources.
//
// A Bitmap is the picture everything is drawn into: the off-screen images of the displays and
// the CDU, and the drawing surface ("device context") the stand-in host gives each display
// gauge element, which the host writes out as a PNG. Underneath it is a Cairo image surface in
// 32-bit ARGB (a GDI+ bitmap on Windows); Pixel() reads a pixel back unpremultiplied, as
// 0xAARRGGBB.
//
// The module's bitmap resources (the pictures its install steps clone, e.g. the CDU screen
// background) are registered by id at start: RegisterResource(49153, bitmap), then
// FindResource(49153)->Clone(). A missing id gives a null pointer, as a missing resource does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/gfx/types.h"

#if defined(_WIN32)
namespace Gdiplus {
class Bitmap;
}
#else
typedef struct _cairo_surface cairo_surface_t;
#endif

namespace gfx {

class Bitmap {
 public:
  // A new picture of the given pixel size, every pixel transparent black (0x00000000).
  // A negative size is taken as 0.
  Bitmap(int width, int height);
  ~Bitmap();
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }

  // The pixel at (x, y) as 0xAARRGGBB; 0 outside the picture.
  uint32_t Pixel(int x, int y) const;

  // Sets every pixel to `argb`.
  void Clear(uint32_t argb);

  // A copy of the whole picture.
  Bitmap Clone() const;

  // Writes the picture as a PNG file. False when it could not be written.
  bool SavePng(const std::filesystem::path& path) const;

  // Reads a PNG file; nothing when it is missing or not a PNG.
  static std::optional<Bitmap> LoadPng(const std::filesystem::path& path);

#if defined(_WIN32)
  // The GDI+ bitmap underneath (32-bit premultiplied ARGB), for the drawing layer itself.
  Gdiplus::Bitmap* Native() const { return native_; }

 private:
  explicit Bitmap(Gdiplus::Bitmap* adopted);

  Gdiplus::Bitmap* native_ = nullptr;
#else
  // The Cairo surface underneath, for the drawing layer itself.
  cairo_surface_t* Surface() const { return surface_; }

 private:
  explicit Bitmap(cairo_surface_t* adopted);

  cairo_surface_t* surface_ = nullptr;
#endif
  int width_ = 0;
  int height_ = 0;
};

// The module's bitmap resources by id. Registering an id again replaces its picture.
void RegisterResource(int id, Bitmap bitmap);
const Bitmap* FindResource(int id);
void ClearResources();

}  // namespace gfx
