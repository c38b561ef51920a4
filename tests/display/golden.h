// Golden pictures of the displays: a display-unit image compared with a PNG kept in the tree
// (tests/display/golden), pixel by pixel within a tolerance, so that a font's rasterisation on
// another machine passes while a moved or missing symbol does not. The picture drawn is also
// written beside the host folder for people to look at. With SKARN_UPDATE_GOLDEN=1 in the
// environment the kept PNG is written anew instead (look at it before committing it).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// Compares `image` with the golden picture `name` (a PNG file name); fails the test on a
// difference beyond the tolerance or a missing golden picture.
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
  long differing = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      if (ChannelDifference(kept->Pixel(x, y), image.Pixel(x, y)) > kGoldenChannelTolerance) ++differing;
    }
  }
  const double share = static_cast<double>(differing) / (static_cast<double>(image.Width()) * image.Height());
  EXPECT_LE(share, kGoldenPixelShare) << differing << " pixels differ from " << golden << "; drawn: " << drawn;
}

}  // namespace displaytest
