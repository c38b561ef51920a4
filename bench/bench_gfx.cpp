// Drawing layer figures: a display gauge copying its display's image onto its surface (the
// copy step every display gauge runs when its redraw bit is set), and the text of one full CDU
// screen drawn with the CDU's two font families; a row of 72 small cells filled under a
// transform turned by a right angle, in a clip with a hole (as the radar paints a ray), once as
// rectangles and once as the same rectangles' paths.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "platform/gfx/gfx.h"

namespace {

constexpr gfx::Argb kBackground = 0xFF010101;
constexpr gfx::Argb kText = 0xFF00EF00;

// Copies a display's off-screen image into a gauge surface of the given size.
void CopyImage(benchmark::State& state, int imageW, int imageH, int gaugeW, int gaugeH) {
  gfx::Bitmap image(imageW, imageH);
  image.Clear(kText);
  gfx::Bitmap surface(gaugeW, gaugeH);
  gfx::Graphics g(&surface);
  g.SetTextRenderingHint(gfx::TextRenderingHint::AntiAlias);
  const gfx::RectF whole{0, 0, double(gaugeW), double(gaugeH)};
  for (auto _ : state) {
    g.DrawImage(image, whole);
    benchmark::DoNotOptimize(surface.Surface());
  }
}

void BM_CopyCduImageSameSize(benchmark::State& state) { CopyImage(state, 311, 254, 311, 254); }
void BM_CopyCduImageScaled(benchmark::State& state) { CopyImage(state, 311, 254, 466, 381); }
void BM_CopyDisplayImageScaled(benchmark::State& state) { CopyImage(state, 426, 328, 478, 410); }

// The text of a full CDU screen: title, six label and data rows in both fonts, scratchpad.
// With `fresh` every pass starts a new Graphics, so no text is laid out from before.
void DrawCduScreenText(benchmark::State& state, bool fresh) {
  const std::string fonts = std::string(SKARN_HOST_ROOT) + "/Meridane/Varkel/Fonts/";
  gfx::AddPrivateFontFile(fonts + "fms_font_2.ttf");
  gfx::AddPrivateFontFile(fonts + "fms_font_3.ttf");
  gfx::Bitmap screen(311, 254);
  gfx::FontFamily largeFamily("QV_VKL_FMS_SMALL"), smallFamily("QV_VKL_FMS");
  gfx::Font large(largeFamily, 3.3), small(smallFamily, 3.3);
  if (large.GetStatus() != gfx::Status::Ok || small.GetStatus() != gfx::Status::Ok) {
    state.SkipWithError("CDU fonts not found; build the host folder first");
    return;
  }
  gfx::SolidBrush text(kText);
  gfx::StringFormat right{gfx::StringAlignment::Far};
  std::optional<gfx::Graphics> g;
  for (auto _ : state) {
    if (fresh || !g) {
      g.emplace(&screen);
      g->ScaleTransform(4.653, 4.653, gfx::MatrixOrder::Append);
      g->SetTextRenderingHint(gfx::TextRenderingHint::AntiAlias);
    }
    g->Clear(kBackground);
    g->DrawString(u"      A/C STATUS", large, {6.0, 2.0, 55.0, 3.7}, nullptr, text);
    for (int k = 0; k < 6; ++k) {
      double labelY = 5.95 + 6.9 * k, dataY = 8.9 + 6.9 * k;
      g->DrawString(u"ENG", small, {6.0, labelY, 55.0, 3.7}, nullptr, text);
      g->DrawString(u"ACTIVE DATA BASE", small, {6.0, labelY, 55.0, 3.7}, &right, text);
      g->DrawString(u"VX-210 B", large, {6.0, dataY, 55.0, 3.7}, nullptr, text);
      g->DrawString(u"18SEP-16OCT", large, {6.0, dataY, 55.0, 3.7}, &right, text);
      g->DrawString(u"", small, {6.0, dataY, 55.0, 3.7}, nullptr, text);
      g->DrawString(u"", small, {6.0, dataY, 55.0, 3.7}, &right, text);
    }
    g->DrawString(u"SCRATCHPAD", large, {6.0, 49.35, 55.0, 3.7}, nullptr, text);
    benchmark::DoNotOptimize(screen.Surface());
  }
}

// 72 cells of one and two units along a ray straight ahead, the picture turned a quarter and
// scaled as the radar's, the legend's box cut out of the clip.
void FillCells(benchmark::State& state, bool asPaths) {
  gfx::Bitmap picture(240, 240);
  gfx::Graphics g(&picture);
  g.ExcludeClip({0, 200, 60, 40});
  g.RotateTransform(-90.0, gfx::MatrixOrder::Append);
  g.ScaleTransform(240.0 / 140.0, 240.0 / 70.0, gfx::MatrixOrder::Append);
  g.TranslateTransform(120.0, 240.0, gfx::MatrixOrder::Append);
  gfx::SolidBrush cell(kText);
  for (auto _ : state) {
    for (int i = 0; i < 72; ++i) {
      const double side = 2 * i / 72 + 1;
      const gfx::RectF rect{double(i % 3) - 1.0, -double(i), side, side};
      if (asPaths) {
        gfx::Path path;
        path.AddRectangle(rect);
        g.FillPath(cell, path);
      } else {
        g.FillRectangle(cell, rect);
      }
    }
    benchmark::DoNotOptimize(picture.Surface());
  }
}

void BM_FillRayCellsAsRectangles(benchmark::State& state) { FillCells(state, false); }
void BM_FillRayCellsAsPaths(benchmark::State& state) { FillCells(state, true); }

BENCHMARK(BM_FillRayCellsAsRectangles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillRayCellsAsPaths)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyCduImageSameSize);
BENCHMARK(BM_CopyCduImageScaled);
BENCHMARK(BM_CopyDisplayImageScaled);
void BM_DrawCduScreenTextAgain(benchmark::State& state) { DrawCduScreenText(state, false); }
void BM_DrawCduScreenTextNew(benchmark::State& state) { DrawCduScreenText(state, true); }

BENCHMARK(BM_DrawCduScreenTextAgain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawCduScreenTextNew)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
