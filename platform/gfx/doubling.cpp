// An image drawn at exactly twice its size (see doubling.h).
//
// The pixels are premultiplied ARGB32, filtered as they are. For each output row two source rows
// are blended down (3 parts of the nearer, 1 of the farther), their channels spread two to a
// word in 16-bit lanes so that one addition serves two channels; the blend is then doubled
// across the same way, and the sum of sixteenths cut back to 8 bits as the bilinear scaler does.
#include "platform/gfx/doubling.h"

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfx {

namespace {

constexpr uint32_t kLanes = 0x00FF00FF;  // blue and red, or green and alpha, each in 16 bits

// Two source rows blended down, 3 parts of `near` and 1 of `far`, into lanes: the even channels
// (blue, red) in `even` and the odd ones (green, alpha) in `odd`, one column of padding each side.
[[gnu::target_clones("avx2", "default")]] void BlendDown(const uint32_t* near, const uint32_t* far, int width, uint32_t* even, uint32_t* odd) {
  for (int i = 0; i < width; ++i) {
    even[i + 1] = 3 * (near[i] & kLanes) + (far[i] & kLanes);
    odd[i + 1] = 3 * ((near[i] >> 8) & kLanes) + ((far[i] >> 8) & kLanes);
  }
  even[0] = even[1];
  odd[0] = odd[1];
  even[width + 1] = even[width];
  odd[width + 1] = odd[width];
}

// One output row from blended lanes: every column doubled across, 3 parts of the nearer and 1
// of the farther, the sum of sixteenths cut back to 8 bits.
[[gnu::target_clones("avx2", "default")]] void DoubleAcross(const uint32_t* even, const uint32_t* odd, int width, uint32_t* out) {
  for (int i = 0; i < width; ++i) {
    const uint32_t e = 3 * even[i + 1], o = 3 * odd[i + 1];
    out[2 * i] = (((e + even[i]) >> 4) & kLanes) | ((((o + odd[i]) >> 4) & kLanes) << 8);
    out[2 * i + 1] = (((e + even[i + 2]) >> 4) & kLanes) | ((((o + odd[i + 2]) >> 4) & kLanes) << 8);
  }
}

// x * a / 255, rounded, for 8-bit values.
inline uint32_t Mul255(uint32_t x, uint32_t a) {
  const uint32_t t = x * a + 0x80;
  return (t + (t >> 8)) >> 8;
}

// `pixel` over `under`, both premultiplied.
inline uint32_t Over(uint32_t pixel, uint32_t under) {
  const uint32_t keep = 255 - (pixel >> 24);
  if (keep == 0) return pixel;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t sum = ((pixel >> shift) & 0xFF) + Mul255((under >> shift) & 0xFF, keep);
    out |= std::min(sum, 255u) << shift;
  }
  return out;
}

}  // namespace

bool DrawDoubledImage(cairo_surface_t* target, int x, int y, cairo_surface_t* source) {
  for (cairo_surface_t* s : {target, source}) {
    if (s == nullptr || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
      return false;
    }
  }
  cairo_surface_flush(source);
  cairo_surface_flush(target);
  const int width = cairo_image_surface_get_width(source), height = cairo_image_surface_get_height(source);
  const int targetWidth = cairo_image_surface_get_width(target), targetHeight = cairo_image_surface_get_height(target);
  const unsigned char* from = cairo_image_surface_get_data(source);
  unsigned char* to = cairo_image_surface_get_data(target);
  if (from == nullptr || to == nullptr) return false;
  const int fromStride = cairo_image_surface_get_stride(source), toStride = cairo_image_surface_get_stride(target);
  // The output columns inside the target.
  const int first = std::max(0, -x), last = std::min(2 * width, targetWidth - x);
  if (width == 0 || height == 0 || first >= last) return true;
  auto sourceRow = [&](int j) {
    return reinterpret_cast<const uint32_t*>(from + ptrdiff_t(std::clamp(j, 0, height - 1)) * fromStride);
  };

  bool opaque = true;
  for (int j = 0; j < height; ++j) {
    const uint32_t* row = sourceRow(j);
    uint32_t all = 0xFFFFFFFF;
    for (int i = 0; i < width; ++i) all &= row[i];
    opaque = opaque && (all >> 24) == 0xFF;
  }

  std::vector<uint32_t> even(size_t(width) + 2), odd(size_t(width) + 2), pixels(2 * size_t(width));
  for (int row = std::max(0, y); row < std::min(y + 2 * height, targetHeight); ++row) {
    // Output row 2j + 1 leans on source row j + 1, row 2j on row j - 1.
    const int j = (row - y) / 2;
    BlendDown(sourceRow(j), sourceRow((row - y) % 2 == 0 ? j - 1 : j + 1), width, even.data(), odd.data());
    auto* out = reinterpret_cast<uint32_t*>(to + ptrdiff_t(row) * toStride);
    if (opaque && first == 0 && last == 2 * width) {
      DoubleAcross(even.data(), odd.data(), width, out + x);
      continue;
    }
    DoubleAcross(even.data(), odd.data(), width, pixels.data());
    for (int i = first; i < last; ++i) out[x + i] = Over(pixels[size_t(i)], out[x + i]);
  }
  cairo_surface_mark_dirty(target);
  return true;
}

}  // namespace gfx
