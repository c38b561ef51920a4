// Golden pictures of the displays: a display-unit image compared with a PNG kept in the tree
// (tests/display/golden), pixel by pixel within a tolerance, so that a font's rasterisation on
// another machine passes while a moved or missing symbol does not. The picture drawn is also
// written beside the host folder for people to look at; on a failure a difference picture
// (NAME.diff.png: the drawn picture dimmed, every differing pixel in full red) is written
// beside it. With SKARN_UPDATE_GOLDEN=1 in the environment the kept PNG is written anew
// instead: scripts/update-golden does so for every picture test (look at each changed picture
// before committing it).
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/gfx/bitmap.h"

namespace displaytest {

// A pixel differs when one of its channels is off by more than this.
inline constexpr int kGoldenChannelTolerance = 48;
// The share of differing pixels a picture may have: about 70 of the 426 x 328, fewer than a
// symbol that moved by a few world units changes.
inline constexpr double kGoldenPixelShare = 0.0005;

inline int ChannelDifference(uint32_t a, uint32_t b) {
  int largest = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    largest = std::max(largest, d);
  }
  return largest;
}

inline bool PixelsDiffer(uint32_t a, uint32_t b) { return ChannelDifference(a, b) > kGoldenChannelTolerance; }

// The pixels of two pictures of the same size that differ beyond the tolerance; every pixel when
// the sizes differ.
inline long DifferingPixels(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return static_cast<long>(a.Width()) * a.Height();
  long differing = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (PixelsDiffer(a.Pixel(x, y), b.Pixel(x, y))) ++differing;
    }
  }
  return differing;
}

// The difference picture of `drawn` against `kept` (same size): the drawn picture at a third of
// its brightness, each differing pixel in full red.
inline gfx::Bitmap DifferencePicture(const gfx::Bitmap& drawn, const gfx::Bitmap& kept) {
  gfx::Bitmap out = drawn.Clone();
  cairo_surface_t* surface = out.Surface();
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < out.Height(); ++y) {
    for (int x = 0; x < out.Width(); ++x) {
      uint32_t pixel = 0;
      std::memcpy(&pixel, data + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4, sizeof pixel);
      if (PixelsDiffer(drawn.Pixel(x, y), kept.Pixel(x, y))) {
        pixel = 0xFFFF0000u;
      } else {
        pixel = 0xFF000000u | (((pixel >> 16 & 0xFF) / 3) << 16) | (((pixel >> 8 & 0xFF) / 3) << 8) | ((pixel & 0xFF) / 3);
      }
      std::memcpy(data + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4, &pixel, sizeof pixel);
    }
  }
  cairo_surface_mark_dirty(surface);
  return out;
}

// Compares `image` with the golden picture `name` (a PNG file name); fails the test on a
// difference beyond the tolerance or a missing golden picture, and then writes the difference
// picture.
inline void ExpectMatchesGolden(const gfx::Bitmap& image, const std::string& name) {
  const std::filesystem::path golden = std::filesystem::path(SKARN_SOURCE_DIR) / "tests/display/golden" / name;
  const std::filesystem::path drawn = std::filesystem::path(SKARN_HOST_ROOT).parent_path() / name;
  ASSERT_TRUE(image.SavePng(drawn));
  const char* update = std::getenv("SKARN_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(image.SavePng(golden));
    return;
  }
  const std::optional<gfx::Bitmap> kept = gfx::Bitmap::LoadPng(golden);
  ASSERT_TRUE(kept.has_value()) << "no golden picture " << golden;
  ASSERT_EQ(kept->Width(), image.Width());
  ASSERT_EQ(kept->Height(), image.Height());
  const long differing = DifferingPixels(image, *kept);
  const double share = static_cast<double>(differing) / (static_cast<double>(image.Width()) * image.Height());
  if (share <= kGoldenPixelShare) return;
  const std::filesystem::path difference = std::filesystem::path(drawn).replace_extension(".diff.png");
  EXPECT_TRUE(DifferencePicture(image, *kept).SavePng(difference));
  ADD_FAILURE() << differing << " pixels differ from " << golden << "; drawn: " << drawn << "; difference: " << difference;
}

// Expects `drawn`, drawn in this run, to be the same picture as `expected`: at most
// `allowedPixels` differ beyond the per-pixel tolerance. On a difference writes the difference
// picture `name`.diff.png beside the host folder.
inline void ExpectSamePicture(const gfx::Bitmap& expected, const gfx::Bitmap& drawn, const std::string& name,
                              long allowedPixels = 0) {
  const long differing = DifferingPixels(expected, drawn);
  if (differing <= allowedPixels) return;
  const std::filesystem::path difference = std::filesystem::path(SKARN_HOST_ROOT).parent_path() / (name + ".diff.png");
  if (expected.Width() == drawn.Width() && expected.Height() == drawn.Height()) {
    EXPECT_TRUE(DifferencePicture(drawn, expected).SavePng(difference));
  }
  ADD_FAILURE() << differing << " pixels differ; difference: " << difference;
}

}  // namespace displaytest
