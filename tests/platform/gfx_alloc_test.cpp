// Drawing layer: once a picture has been drawn, drawing it again takes nothing from the heap.
// Strokes and fills read the path back, cut it to the clip and cover its pixels in room that
// each thread keeps from call to call, the shape calls build their paths in a path that keeps
// its room, and saved states keep theirs, so that a display's steady frames run without it.
//
// What is counted is what the C++ code takes with operator new: in the sanitized build the
// counter also sees the C library's malloc, and Cairo's own (the copy of a path it hands back,
// its rasteriser's) are the library's and are left out.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "bench/allocation_counter.h"
#include "platform/gfx/gfx.h"

namespace {

constexpr gfx::Argb kWhite = 0xFFFFFFFF;
constexpr gfx::Argb kGreen = 0xFF00FF00;
constexpr gfx::Argb kCyan = 0xFF00FFFF;
constexpr gfx::Argb kMagenta = 0xFFFF00FF;
constexpr int kSide = 200;

// The allocations recorded that operator new made.
long RecordedNews() {
#if defined(BENCHALLOC_SANITIZER_HOOK)
  long total = 0;
  const benchalloc::StackTable& table = benchalloc::gStackTable;
  for (int i = 0; i < table.used; ++i) {
    const benchalloc::Stack& stack = table.stacks[i];
    for (int f = 0; f < stack.depth; ++f) {
      Dl_info info{};
      if (dladdr(stack.frames[f], &info) != 0 && info.dli_sname != nullptr && std::strncmp(info.dli_sname, "_Znw", 4) == 0) {
        total += stack.count;
        break;
      }
    }
  }
  return total + table.overflow;
#else
  return benchalloc::RecordedAllocations();
#endif
}

// A frame of a display: antialiased lines solid and dashed, some reaching far out of the clip;
// polylines stroked together; circles, arcs and pies; turned and upright fills; a saved state
// with a clip narrowed inside a round one; a path the caller keeps.
void DrawFrame(gfx::Graphics& g, const gfx::Path& symbol) {
  gfx::Pen solid(kGreen, 2.0);
  gfx::Pen dashed(kCyan, 1.5);
  dashed.SetDashStyle(gfx::DashStyle::Dash);
  gfx::SolidBrush fill(kMagenta);
  g.SetSmoothingMode(gfx::SmoothingMode::AntiAlias);
  g.Clear(kWhite);
  const gfx::GraphicsState state = g.Save();
  g.TranslateTransform(100, 100);
  g.RotateTransform(17);
  g.SetClip(gfx::RectF{-85, -85, 170, 170}, gfx::CombineMode::Intersect);  // a turned box in the round clip
  for (int k = 0; k < 12; ++k) g.DrawLine(solid, -90 + 15 * k, -80, -60 + 12 * k, 85);
  g.DrawLine(dashed, -5000, -40, 5000, 30);  // cut to the clip, its dashes kept in phase
  const gfx::PointF zigzag[] = {{-80, 0}, {-60, 20}, {-40, -5}, {-20, 25}, {0, -10}, {20, 30}, {40, 0}, {60, 15}};
  g.DrawLines(solid, zigzag);
  g.DrawLines(dashed, zigzag);
  const size_t counts[] = {3, 5};
  g.DrawPolylines(solid, zigzag, counts);
  g.DrawPolygon(solid, std::span<const gfx::PointF>(zigzag).first(5));
  g.DrawEllipse(solid, {-70, -70, 140, 140});
  g.DrawArc(dashed, {-50, -50, 100, 100}, 30, 200);
  g.DrawPie(solid, {-30, -30, 60, 60}, 10, 70);
  g.FillPie(fill, {-30, -30, 60, 60}, 100, 50);
  g.FillRectangle(fill, {-10, -60, 20, 12});  // turned: covered by its area
  g.FillEllipse(fill, {40, 40, 20, 14});
  const gfx::PointF triangle[] = {{-60, 50}, {-40, 70}, {-70, 75}};
  g.FillPolygon(fill, triangle);
  g.DrawPath(solid, symbol);
  g.FillPath(fill, symbol);
  g.Restore(state);
  g.FillRectangle(fill, {2, 2, 5, 5});  // upright on whole pixels
}

TEST(GfxAllocations, ASecondFrameOfStrokesFillsAndClipsTakesNothingFromTheHeap) {
  gfx::Bitmap bitmap(kSide, kSide);
  gfx::Graphics g(&bitmap);
  gfx::Path window;
  window.AddEllipse({5, 5, 190, 190});
  g.SetClip(window);
  gfx::Path symbol;
  symbol.AddRectangle({20, -70, 15, 15});
  symbol.AddEllipse({50, -70, 15, 10});
  DrawFrame(g, symbol);  // the first frame sizes the room
  DrawFrame(g, symbol);
  const gfx::Bitmap first = bitmap.Clone();

  benchalloc::ClearRecorded();
  benchalloc::StartRecording();
  DrawFrame(g, symbol);
  benchalloc::StopRecording();
  const long allocations = RecordedNews();
  if (allocations > 0) benchalloc::PrintStacks(stderr, 12);
  EXPECT_EQ(allocations, 0);

  // The room kept from frame to frame changes nothing of what is drawn.
  int apart = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) apart += bitmap.Pixel(x, y) != first.Pixel(x, y);
  }
  EXPECT_EQ(apart, 0);
  EXPECT_NE(bitmap.Pixel(100, 100), kWhite);  // the frame drew
}

// Texts drawn again, upright and turned (whose glyphs this layer fills from their outlines),
// reuse their layouts and their contours' room.
TEST(GfxAllocations, TextDrawnAgainTakesNothingFromTheHeap) {
  const std::filesystem::path fonts = std::filesystem::path(SKARN_HOST_ROOT) / "Meridane" / "Varkel" / "Fonts";
  for (const char* file : {"fms_font_2.ttf", "fms_font_3.ttf"}) {
    ASSERT_EQ(gfx::AddPrivateFontFile(fonts / file), gfx::Status::Ok) << file;
  }
  gfx::FontFamily family("QV_VKL_FMS");
  gfx::Font small(family, 3.3);
  ASSERT_EQ(small.GetStatus(), gfx::Status::Ok);
  gfx::Bitmap bitmap(kSide, kSide);
  gfx::Graphics g(&bitmap);
  gfx::SolidBrush green(kGreen);
  g.SetTextRenderingHint(gfx::TextRenderingHint::AntiAlias);
  auto frame = [&] {
    g.Clear(0xFF000000);
    g.ResetTransform();
    g.ScaleTransform(4.0, 4.0, gfx::MatrixOrder::Append);
    EXPECT_EQ(g.DrawString(u"FL350 HDG 270 SPD 280", small, {2, 2, 45, 4}, nullptr, green), gfx::Status::Ok);
    g.TranslateTransform(25, 25);
    g.RotateTransform(33);
    g.DrawString(u"08 B 46 WPT", small, {-10, -2, 30, 4}, nullptr, green);
  };
  frame();
  frame();
  benchalloc::ClearRecorded();
  benchalloc::StartRecording();
  frame();
  benchalloc::StopRecording();
  const long allocations = RecordedNews();
  if (allocations > 0) benchalloc::PrintStacks(stderr, 12);
  EXPECT_EQ(allocations, 0);
  // Both texts drew: the upright one above y = 30, the turned one below.
  int above = 0, below = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) (y < 30 ? above : below) += bitmap.Pixel(x, y) != 0xFF000000;
  }
  EXPECT_GT(above, 0);
  EXPECT_GT(below, 0);
}

}  // namespace
