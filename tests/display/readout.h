// Whether a readout shows all its characters: the ink of a string drawn into a layout rectangle,
// character cell by character cell, on the picture it was drawn on. A string wider than its
// rectangle wraps and loses its last characters to the clip; a neighbour's clear wipes the
// first ones: either leaves a cell of the readout without ink.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "golden.h"
#include "platform/gfx/calllog.h"
#include "platform/gfx/gfx.h"

namespace displaytest {

// A pixel is ink of a text when it is within this of the text's colour on every channel (the
// edges of anti-aliased glyphs are not counted).
inline constexpr int kInkTolerance = 96;

// The ink pixels of colour `argb` in the device rectangle [x0, x1) x [y0, y1) of `image`.
inline int InkIn(const gfx::Bitmap& image, gfx::Argb argb, double x0, double x1, double y0, double y1) {
  int ink = 0;
  for (int y = std::max(0, static_cast<int>(y0)); y < std::min(image.Height(), static_cast<int>(y1 + 0.5)); ++y) {
    for (int x = std::max(0, static_cast<int>(x0 + 0.5)); x < std::min(image.Width(), static_cast<int>(x1)); ++x) {
      if (ChannelDifference(image.Pixel(x, y), argb) <= kInkTolerance) ++ink;
    }
  }
  return ink;
}

// The call log's UTF-8 text as UTF-16 (the displays write no character beyond U+FFFF).
inline std::u16string Utf16(const std::string& utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    const size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : 3;
    char32_t code = length == 1 ? byte : length == 2 ? byte & 0x1Fu : byte & 0x0Fu;
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    out.push_back(static_cast<char16_t>(code));
    i += length;
  }
  return out;
}

// Expects every character of the string `record` drew (a DrawString of the call log, through
// `graphics` with `font` into the world rectangle `world`) to show ink inside its own cell of
// the rectangle on `image`, and the string's laid-out width to fit the rectangle.
inline void ExpectReadoutWhole(const gfx::Bitmap& image, const gfx::CallRecord& record, gfx::Graphics& graphics,
                               const gfx::Font& font, const gfx::RectF& world) {
  SCOPED_TRACE("readout \"" + record.text + "\"");
  const std::u16string text = Utf16(record.text);
  const double sx = record.device.width / world.width;
  auto width = [&](std::u16string_view part) {
    gfx::RectF bounds{};
    EXPECT_EQ(graphics.MeasureString(part, font, gfx::RectF{0, 0, 0, 0}, nullptr, &bounds), gfx::Status::Ok);
    return bounds.x + bounds.width;
  };
  const double whole = width(text);
  EXPECT_LE(whole, world.width) << "wider than its rectangle";
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u' ') continue;
    const double right = width(std::u16string_view(text).substr(0, i + 1));
    const double own = width(std::u16string_view(text).substr(i, 1));
    // The middle of the character's cell, a fifth of it off each side.
    const double x0 = record.device.x + sx * (right - 0.8 * own), x1 = record.device.x + sx * (right - 0.2 * own);
    EXPECT_GT(InkIn(image, record.argb, x0, x1, record.device.y, record.device.y + record.device.height), 0)
        << "no ink in the cell of character " << i;
  }
}

}  // namespace displaytest
