// Drawing layer: fonts found by family name (the module's generated font files among them)
// and strings laid out into their rectangles, checked on the picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/gfx/gfx.h"

namespace {

constexpr gfx::Argb kBlack = 0xFF000000;
constexpr gfx::Argb kGreen = 0xFF00EF00;
// The CDU's screen: 311 x 254 pixels, world units scaled by 4.653, em 3.3, rows 55 units wide.
constexpr int kScreenWidthPx = 311;
constexpr int kScreenHeightPx = 254;
constexpr double kCduScale = 4.653;
constexpr double kCduEm = 3.3;
constexpr double kRowX = 6.0, kRowWidth = 55.0, kRowHeight = 3.7;

std::filesystem::path FontFile(const char* name) {
  return std::filesystem::path(SKARN_HOST_ROOT) / "Meridane" / "Varkel" / "Fonts" / name;
}

// Pixels that differ from the background, as a box in pixels (empty when none).
struct Ink {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  bool Empty() const { return x1 < 0; }
};

Ink InkOf(const gfx::Bitmap& b, gfx::Argb background) {
  Ink ink;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (b.Pixel(x, y) == background) continue;
      ink.x0 = std::min(ink.x0, x);
      ink.y0 = std::min(ink.y0, y);
      ink.x1 = std::max(ink.x1, x);
      ink.y1 = std::max(ink.y1, y);
    }
  }
  return ink;
}

// A black CDU screen with the module's font files added to the process.
class GfxText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* file : {"QV_Font_Glass_Varkel.ttf", "fms_font_2.ttf", "fms_font_3.ttf"})
      ASSERT_EQ(gfx::AddPrivateFontFile(FontFile(file)), gfx::Status::Ok) << file;
  }

  void SetUp() override {
    screen.Clear(kBlack);
    g.ScaleTransform(kCduScale, kCduScale, gfx::MatrixOrder::Append);
    g.SetTextRenderingHint(gfx::TextRenderingHint::AntiAlias);
  }

  // Draws one text alone on a cleared screen and gives its ink.
  Ink Draw(std::u16string_view text, const gfx::Font& font, gfx::RectF rect,
           const gfx::StringFormat* format = nullptr) {
    screen.Clear(kBlack);
    EXPECT_EQ(g.DrawString(text, font, rect, format, green), gfx::Status::Ok);
    return InkOf(screen, kBlack);
  }

  gfx::Bitmap screen{kScreenWidthPx, kScreenHeightPx};
  gfx::Graphics g{&screen};
  gfx::SolidBrush green{kGreen};
  gfx::FontFamily large{"QV_VKL_FMS_SMALL"};
  gfx::FontFamily small{"QV_VKL_FMS"};
  gfx::Font largeFont{large, kCduEm};
  gfx::Font smallFont{small, kCduEm};
};

TEST_F(GfxText, GeneratedFamiliesAreFoundAndAMissingFamilyReportsItsStatus) {
  EXPECT_EQ(large.GetStatus(), gfx::Status::Ok);
  EXPECT_EQ(small.GetStatus(), gfx::Status::Ok);
  gfx::FontFamily glass("QV GLASS VARKEL");
  ASSERT_EQ(glass.GetStatus(), gfx::Status::Ok);
  EXPECT_GT(glass.GetCellAscent(gfx::FontStyle::Bold), 0);
  EXPECT_GT(glass.GetEmHeight(gfx::FontStyle::Bold), glass.GetCellDescent(gfx::FontStyle::Bold));

  gfx::FontFamily missing("QV NO SUCH FAMILY");
  EXPECT_EQ(missing.GetStatus(), gfx::Status::FontFamilyNotFound);
  gfx::Font font(missing, kCduEm);
  EXPECT_EQ(font.GetStatus(), gfx::Status::FontFamilyNotFound);
  EXPECT_EQ(g.DrawString(u"ABC", font, {kRowX, 2.0, kRowWidth, kRowHeight}, nullptr, green),
            gfx::Status::FontFamilyNotFound);
  EXPECT_TRUE(InkOf(screen, kBlack).Empty());
}

TEST_F(GfxText, PrivateCollectionHoldsItsFileAndReportsBadFiles) {
  gfx::PrivateFontCollection collection;
  EXPECT_EQ(collection.AddFontFile(FontFile("no_such_font.ttf")), gfx::Status::FileNotFound);
  auto notAFont = std::filesystem::temp_directory_path() / ("gfx_not_font_" + std::to_string(getpid()));
  std::ofstream(notAFont) << "not a font";
  EXPECT_EQ(collection.AddFontFile(notAFont), gfx::Status::GenericError);
  std::filesystem::remove(notAFont);

  ASSERT_EQ(collection.AddFontFile(FontFile("fms_font_3.ttf")), gfx::Status::Ok);
  EXPECT_EQ(gfx::FontFamily("QV_VKL_FMS", &collection).GetStatus(), gfx::Status::Ok);
  EXPECT_EQ(gfx::FontFamily("QV_VKL_FMS_SMALL", &collection).GetStatus(),
            gfx::Status::FontFamilyNotFound);
}

TEST_F(GfxText, TheLargeFamilyDrawsTallerCharactersInTheSameCells) {
  gfx::RectF row{kRowX, 10.0, kRowWidth, kRowHeight};
  Ink big = Draw(u"H", largeFont, row);
  Ink little = Draw(u"H", smallFont, row);
  ASSERT_FALSE(big.Empty());
  ASSERT_FALSE(little.Empty());
  EXPECT_GT(big.y1 - big.y0, (little.y1 - little.y0) * 5 / 4);

  // 24 cells of either family fill one row without wrapping.
  for (const gfx::Font* font : {&largeFont, &smallFont}) {
    gfx::RectF bounds;
    ASSERT_EQ(g.MeasureString(u"WWWWWWWWWWWWWWWWWWWWWWWW", *font, row, nullptr, &bounds),
              gfx::Status::Ok);
    EXPECT_LT(bounds.height, kRowHeight);
    EXPECT_GT(bounds.width, kRowWidth * 0.95);
  }
}

TEST_F(GfxText, TheSameTextDrawnAfterATransformChangeFollowsTheNewTransform) {
  gfx::RectF row{kRowX, 10.0, kRowWidth, kRowHeight};
  Ink before = Draw(u"H", largeFont, row);
  g.ScaleTransform(2, 2, gfx::MatrixOrder::Append);
  Ink after = Draw(u"H", largeFont, row);
  ASSERT_FALSE(after.Empty());
  EXPECT_NEAR(after.y1 - after.y0 + 1, 2 * (before.y1 - before.y0 + 1), 2);
}

TEST_F(GfxText, TextTurnsAndMovesWithTheTransformAfterItWasDrawnUpright) {
  // "HHHH" upright, then turned a quarter clockwise about its rectangle's corner, then the same
  // turn moved right: the ink turns from a wide box into a tall one below and left of the
  // corner, and moves with the translation.
  gfx::RectF row{0.0, 0.0, 20.0, kRowHeight};
  g.TranslateTransform(30.0, 10.0);
  Ink upright = Draw(u"HHHH", largeFont, row);
  ASSERT_FALSE(upright.Empty());
  gfx::GraphicsState saved = g.Save();
  g.RotateTransform(90.0);
  Ink turned = Draw(u"HHHH", largeFont, row);
  g.TranslateTransform(0.0, -10.0);  // along the turned y axis: to the right on the screen
  Ink moved = Draw(u"HHHH", largeFont, row);
  g.Restore(saved);
  ASSERT_FALSE(turned.Empty());
  const int uprightWidth = upright.x1 - upright.x0 + 1, uprightHeight = upright.y1 - upright.y0 + 1;
  EXPECT_NEAR(turned.y1 - turned.y0 + 1, uprightWidth, 3);
  EXPECT_NEAR(turned.x1 - turned.x0 + 1, uprightHeight, 3);
  const int cornerX = int(30.0 * kCduScale), cornerY = int(10.0 * kCduScale);
  EXPECT_LE(turned.x1, cornerX + 1);  // the text's top edge lies along the turned y axis
  EXPECT_GE(turned.y0, cornerY - 1);
  EXPECT_NEAR(moved.x0 - turned.x0, 10.0 * kCduScale, 1.5);
  EXPECT_EQ(moved.y0, turned.y0);
  EXPECT_EQ(Draw(u"HHHH", largeFont, row).x0, upright.x0);  // upright again after the restore
}

// Turned text, whose glyphs this layer fills from their outlines, shows Cairo's pixels within
// a few levels on the glyphs' edges: at several angles, glyphs with holes, inside a round
// clip, and text reaching out of its rectangle (which Cairo clips).
TEST_F(GfxText, TurnedTextShowsCairosPixels) {
  struct Case {
    const char* name;
    std::u16string text;
    double turnDeg;
    gfx::RectF rect;
    bool roundClip;
  };
  const Case cases[] = {
      {"a few degrees", u"HDG 270", 3.5, {10, 20, 40, kRowHeight}, false},
      {"glyphs with holes, turned back", u"08 B 46", -33.0, {15, 25, 40, kRowHeight}, false},
      {"past a quarter turn", u"ALT*", 101.0, {35, 15, 20, kRowHeight}, false},
      {"inside a round clip", u"10  20  30", 21.0, {8, 22, 50, kRowHeight}, true},
      {"reaching out of its rectangle", u"WWWWWW", 12.0, {20, 20, 6, 2}, false},
  };
  constexpr gfx::Argb kCairosGreen = 0xFE00EF00;  // not opaque, so always shown by Cairo
  // Cairo places each glyph's image on whole pixels as rendered for its angle; a pixel or two
  // of a string may still come out a quarter of the range apart.
  constexpr int kLevels = 16, kMostApart = 64;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::Bitmap pictures[2] = {gfx::Bitmap{kScreenWidthPx, kScreenHeightPx}, gfx::Bitmap{kScreenWidthPx, kScreenHeightPx}};
    for (int k = 0; k < 2; ++k) {
      pictures[k].Clear(kBlack);
      gfx::Graphics graphics(&pictures[k]);
      graphics.ScaleTransform(kCduScale, kCduScale, gfx::MatrixOrder::Append);
      graphics.SetTextRenderingHint(gfx::TextRenderingHint::AntiAlias);
      if (c.roundClip) {
        gfx::Path round;
        round.AddEllipse({14, 6, 40, 40});
        graphics.SetClip(round);
      }
      graphics.TranslateTransform(c.rect.x, c.rect.y);
      graphics.RotateTransform(c.turnDeg);
      graphics.TranslateTransform(-c.rect.x, -c.rect.y);
      EXPECT_EQ(graphics.DrawString(c.text, largeFont, c.rect, nullptr, gfx::SolidBrush(k == 0 ? kGreen : kCairosGreen)),
                gfx::Status::Ok);
    }
    int apart = 0, inked = 0, largest = 0;
    for (int y = 0; y < kScreenHeightPx; ++y) {
      for (int x = 0; x < kScreenWidthPx; ++x) {
        const int a = int((pictures[0].Pixel(x, y) >> 8) & 0xFF), b = int((pictures[1].Pixel(x, y) >> 8) & 0xFF);
        inked += a != 0;
        apart += std::abs(a - b) > kLevels;
        largest = std::max(largest, std::abs(a - b));
      }
    }
    EXPECT_GT(inked, 40);
    EXPECT_LE(apart, inked / 50) << "largest difference " << largest << " of " << inked << " inked pixels";
    EXPECT_LE(largest, kMostApart);
  }
}

TEST_F(GfxText, LeadingBlanksAreKeptAndTrailingBlanksDoNotMoveFarAlignedText) {
  gfx::RectF row{kRowX, 10.0, kRowWidth, kRowHeight};
  const double cellPx = kRowWidth / 24.0 * kCduScale;  // about one 24th of the row
  Ink plain = Draw(u"X", largeFont, row);
  Ink indented = Draw(u"   X", largeFont, row);
  EXPECT_NEAR(indented.x0 - plain.x0, 3 * 0.6875 * kCduEm * kCduScale, 1.5);

  gfx::StringFormat right;
  right.alignment = gfx::StringAlignment::Far;
  Ink flush = Draw(u"X", largeFont, row, &right);
  Ink padded = Draw(u"X   ", largeFont, row, &right);
  EXPECT_EQ(padded.x1, flush.x1);
  EXPECT_GT(flush.x1, (kRowX + kRowWidth) * kCduScale - cellPx);
}

TEST_F(GfxText, AlignmentPlacesTheTextInItsRectangle) {
  const gfx::RectF box{10.0, 10.0, 40.0, 20.0};
  const double leftPx = box.x * kCduScale, rightPx = (box.x + box.width) * kCduScale;
  const double topPx = box.y * kCduScale, bottomPx = (box.y + box.height) * kCduScale;
  const double midXPx = (leftPx + rightPx) / 2, midYPx = (topPx + bottomPx) / 2;
  struct Case {
    gfx::StringAlignment h, v;
    double wantX, wantY;  // where the ink's centre lies, roughly
    double slackPx;
  };
  const double cellPx = 0.6875 * kCduEm * kCduScale;
  const Case cases[] = {
      {gfx::StringAlignment::Near, gfx::StringAlignment::Near, leftPx + cellPx, topPx + cellPx, cellPx},
      {gfx::StringAlignment::Center, gfx::StringAlignment::Center, midXPx, midYPx, cellPx / 2},
      {gfx::StringAlignment::Far, gfx::StringAlignment::Far, rightPx - cellPx, bottomPx - cellPx, cellPx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.h));
    gfx::StringFormat format{c.h, c.v};
    Ink ink = Draw(u"AB", largeFont, box, &format);
    ASSERT_FALSE(ink.Empty());
    EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, c.wantX, c.slackPx);
    EXPECT_NEAR((ink.y0 + ink.y1) / 2.0, c.wantY, c.slackPx);
  }
}

TEST_F(GfxText, WrappedTextStaysInsideItsRectangle) {
  const gfx::RectF box{10.0, 10.0, 20.0, 9.0};  // about 8 cells by 2.5 lines
  struct Case {
    const char16_t* text;
  };
  const Case cases[] = {
      {u"MANY WORDS THAT DO NOT FIT ON ONE LINE AT ALL"},
      {u"ALONGWORDWITHOUTANYBLANKTOBREAKAT"},  // broken inside the word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(gfx::ToUtf8(c.text));
    Ink ink = Draw(c.text, largeFont, box);
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.x0, int(box.x * kCduScale) - 1);
    EXPECT_GE(ink.y0, int(box.y * kCduScale) - 1);
    EXPECT_LE(ink.x1, int((box.x + box.width) * kCduScale) + 1);
    EXPECT_LE(ink.y1, int((box.y + box.height) * kCduScale) + 1);
    // More than one line was drawn: ink reaches into the second line.
    EXPECT_GT(ink.y1 - ink.y0, kRowHeight * kCduScale);
  }
}

TEST_F(GfxText, SingleBitHintDrawsOnlyTheBrushColour) {
  Draw(u"A/B 0", largeFont, {kRowX, 10.0, kRowWidth, kRowHeight});  // laid out anti-aliased first
  g.SetTextRenderingHint(gfx::TextRenderingHint::SingleBitPerPixel);
  Draw(u"A/B 0", largeFont, {kRowX, 10.0, kRowWidth, kRowHeight});
  int green = 0, other = 0;
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) {
      uint32_t p = screen.Pixel(x, y);
      if (p == kGreen) ++green;
      else if (p != kBlack) ++other;
    }
  }
  EXPECT_GT(green, 0);
  EXPECT_EQ(other, 0);
}

TEST_F(GfxText, CallLogNamesFontSizeAndText) {
  gfx::EnableCallLog(true);
  g.DrawString(u"FL350°", smallFont, {kRowX, 5.95, kRowWidth, kRowHeight}, nullptr, green);
  g.DrawString(u"   ", smallFont, {kRowX, 5.95, kRowWidth, kRowHeight}, nullptr, green);
  gfx::EnableCallLog(false);
  ASSERT_EQ(gfx::CallLog().size(), 1u);  // a blank text draws nothing
  const gfx::CallRecord& r = gfx::CallLog()[0];
  EXPECT_EQ(r.op, "DrawString");
  EXPECT_EQ(r.family, "QV_VKL_FMS");
  EXPECT_DOUBLE_EQ(r.size, kCduEm);
  EXPECT_EQ(r.text, "FL350\xC2\xB0");
  EXPECT_EQ(r.argb, kGreen);
  EXPECT_NEAR(r.device.x, kRowX * kCduScale, 1e-9);
  EXPECT_NEAR(r.device.width, kRowWidth * kCduScale, 1e-9);
}

}  // namespace
