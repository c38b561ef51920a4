// Images on GDI+: every Bitmap is a GDI+ bitmap of 32-bit premultiplied ARGB pixels, read back
// unpremultiplied by Pixel(); PNG files are written and read with GDI+'s own codecs.
#include <cstring>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/gdiplus_session.h"

namespace gfx {

// Starts GDI+ on the first call and remembers the outcome, so a failed start is not tried again.
// Code that creates GDI+ objects has to call this first.
bool GdiplusReady() {
  static const bool ready = [] {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    // The token is kept for the life of the process: the layer's objects may outlive the module.
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  return ready;
}

namespace {

// GDI+'s PNG encoder, found among the installed encoders by its MIME type.
bool PngEncoder(CLSID* clsid) {
  UINT count = 0;
  UINT bytes = 0;
  // The byte total covers more than count records, because the strings the records point to lie in
  // the same block. The buffer is therefore sized in bytes, and the class id is copied out before
  // the buffer goes.
  if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) return false;
  std::vector<uint8_t> room(bytes);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(room.data());
  if (Gdiplus::GetImageEncoders(count, bytes, encoders) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (std::wcscmp(encoders[i].MimeType, L"image/png") == 0) {
      *clsid = encoders[i].Clsid;
      return true;
    }
  }
  return false;
}

// Gives null for an empty or negative size, when GDI+ did not start or when the bitmap could not
// be made. Otherwise the caller owns the result.
Gdiplus::Bitmap* NewPicture(int width, int height) {
  if (!GdiplusReady() || width <= 0 || height <= 0) return nullptr;
  auto* bitmap = new Gdiplus::Bitmap(width, height, PixelFormat32bppPARGB);
  if (bitmap->GetLastStatus() != Gdiplus::Ok) {
    delete bitmap;
    return nullptr;
  }
  return bitmap;
}

}  // namespace

Bitmap::Bitmap(int width, int height) : native_(NewPicture(width, height)) {
  // The size follows the outcome, not the request: a failed 640 by 480 picture reports 0 by 0, and
  // Clear() then does nothing.
  width_ = native_ != nullptr ? width : 0;
  height_ = native_ != nullptr ? height : 0;
  Clear(0);
}

// Takes ownership and reads the size straight away, so the pointer must not be null.
Bitmap::Bitmap(Gdiplus::Bitmap* adopted) : native_(adopted) {
  width_ = static_cast<int>(adopted->GetWidth());
  height_ = static_cast<int>(adopted->GetHeight());
}

Bitmap::~Bitmap() { delete native_; }

Bitmap::Bitmap(Bitmap&& other) noexcept : native_(other.native_), width_(other.width_), height_(other.height_) {
  // Ownership has moved, so the source must forget the pointer or both destructors would delete
  // the same bitmap.
  other.native_ = nullptr;
  other.width_ = other.height_ = 0;
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    delete native_;
    native_ = other.native_;
    width_ = other.width_;
    height_ = other.height_;
    other.native_ = nullptr;
    other.width_ = other.height_ = 0;
  }
  return *this;
}

uint32_t Bitmap::Pixel(int x, int y) const {
  // Valid coordinates run from 0 to size minus 1: in a picture 4 wide, x = 4 already gives 0.
  if (native_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  Gdiplus::Color colour;
  if (native_->GetPixel(x, y, &colour) != Gdiplus::Ok) return 0;
  return colour.GetValue();
}

void Bitmap::Clear(uint32_t argb) {
  if (native_ == nullptr) return;
  Gdiplus::Graphics graphics(native_);
  graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  graphics.Clear(Gdiplus::Color(argb));
}

Bitmap Bitmap::Clone() const {
  Bitmap copy(width_, height_);
  if (native_ != nullptr && copy.native_ != nullptr) {
    Gdiplus::Graphics graphics(copy.native_);
    // Source copy carries colour and alpha over unchanged instead of blending them with the
    // target.
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    graphics.DrawImage(native_, Gdiplus::Rect(0, 0, width_, height_), 0, 0, width_, height_, Gdiplus::UnitPixel);
  }
  return copy;
}

bool Bitmap::SavePng(const std::filesystem::path& path) const {
  CLSID png;
  // Saving needs the encoder's class id, so a missing PNG encoder fails here before a file is
  // written.
  if (native_ == nullptr || !PngEncoder(&png)) return false;
  return native_->Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

std::optional<Bitmap> Bitmap::LoadPng(const std::filesystem::path& path) {
  // This has to come before the GDI+ bitmap below, which is built directly and not through
  // NewPicture().
  if (!GdiplusReady()) return std::nullopt;
  std::error_code error;
  // The error-code form returns false for a missing or unreadable path instead of throwing.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  Gdiplus::Bitmap file(path.c_str());
  GUID format{};
  // GDI+ also opens other formats such as JPEG and BMP, so the raw format is compared to accept
  // PNG alone.
  if (file.GetLastStatus() != Gdiplus::Ok || file.GetRawFormat(&format) != Gdiplus::Ok ||
      format != Gdiplus::ImageFormatPNG) {
    return std::nullopt;
  }
  // Copied into a picture of our own, so that the file is let go at once.
  Bitmap loaded(static_cast<int>(file.GetWidth()), static_cast<int>(file.GetHeight()));
  if (loaded.native_ == nullptr) return std::nullopt;
  Gdiplus::Graphics graphics(loaded.native_);
  graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  // Giving the target size in pixels keeps the copy one to one. Without it GDI+ scales by the
  // file's resolution: 300 pixels at 300 dpi would shrink to 96 on a 96 dpi target.
  graphics.DrawImage(&file, Gdiplus::Rect(0, 0, loaded.width_, loaded.height_), 0, 0, loaded.width_,
                     loaded.height_, Gdiplus::UnitPixel);
  return loaded;
}

}  // namespace gfx
