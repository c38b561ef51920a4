// Drawing layer: pixel probes on the real Cairo picture for transforms, arcs and pies, clips,
// pens, hatch brushes and images, and the call log.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gfx/gfx.h"
#include "process_id.h"

namespace {

constexpr gfx::Argb kWhite = 0xFFFFFFFF;
constexpr gfx::Argb kRed = 0xFFFF0000;
constexpr gfx::Argb kBlue = 0xFF0000FF;
constexpr int kSide = 100;

// A white 100 x 100 picture with a Graphics on it.
struct Canvas {
  gfx::Bitmap bitmap{kSide, kSide};
  gfx::Graphics g{&bitmap};
  Canvas() { bitmap.Clear(kWhite); }
  bool Red(int x, int y) const { return bitmap.Pixel(x, y) == kRed; }
};

struct Probe {
  int x, y;
  bool red;
};

void ExpectProbes(const Canvas& c, std::initializer_list<Probe> probes) {
  for (const Probe& p : probes) {
    EXPECT_EQ(c.Red(p.x, p.y), p.red) << "pixel (" << p.x << ", " << p.y << ")";
  }
}

// Channels of the kSide x kSide picture `a` that differ by more than `levels` from those of `b`
// at (x + dx, y + dy).
int ChannelsApart(const gfx::Bitmap& a, const gfx::Bitmap& b, int levels, int dx = 0, int dy = 0) {
  int apart = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const gfx::Argb pa = a.Pixel(x, y), pb = b.Pixel(x + dx, y + dy);
      for (int shift = 0; shift < 32; shift += 8) {
        apart += std::abs(int((pa >> shift) & 0xFF) - int((pb >> shift) & 0xFF)) > levels;
      }
    }
  }
  return apart;
}

// Pixels of the kSide x kSide picture that are not white.
int Painted(const gfx::Bitmap& bitmap) {
  int painted = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) painted += bitmap.Pixel(x, y) != kWhite;
  }
  return painted;
}

TEST(GfxTransform, PrependAppliesInWorldUnitsAndAppendInPixels) {
  gfx::SolidBrush red(kRed);
  {
    SCOPED_TRACE("translate prepended to a scale: (p + 10) * 2");
    Canvas c;
    c.g.ScaleTransform(2, 2);
    c.g.TranslateTransform(10, 0, gfx::MatrixOrder::Prepend);
    c.g.FillRectangle(red, {0, 0, 5, 5});
    ExpectProbes(c, {{25, 5, true}, {15, 5, false}});
  }
  {
    SCOPED_TRACE("translate appended to a scale: p * 2 + 10");
    Canvas c;
    c.g.ScaleTransform(2, 2);
    c.g.TranslateTransform(10, 0, gfx::MatrixOrder::Append);
    c.g.FillRectangle(red, {0, 0, 5, 5});
    ExpectProbes(c, {{15, 5, true}, {25, 5, false}});
  }
  {
    SCOPED_TRACE("a positive rotation turns clockwise on the screen");
    Canvas c;
    c.g.RotateTransform(90);
    c.g.TranslateTransform(50, 50, gfx::MatrixOrder::Append);
    c.g.FillRectangle(red, {10, 0, 10, 2});  // along +x, turned to +y
    ExpectProbes(c, {{49, 65, true}, {51, 35, false}, {65, 51, false}});
  }
  {
    SCOPED_TRACE("a display's set-up: (-4, -3.2) prepended, scale appended");
    Canvas c;
    c.g.TranslateTransform(-4.0, -3.2);
    c.g.ScaleTransform(10, 10, gfx::MatrixOrder::Append);
    c.g.FillRectangle(red, {4.0, 3.2, 1.0, 1.0});  // the top-left pixel square of 10 x 10
    ExpectProbes(c, {{5, 5, true}, {12, 5, false}, {5, 12, false}});
  }
}

TEST(GfxTransform, SaveRestoreAndContainersBringBackTransformAndClip) {
  Canvas c;
  gfx::SolidBrush red(kRed);
  c.g.TranslateTransform(10, 10);
  c.g.SetClip(gfx::RectF{0, 0, 40, 40});  // device (10, 10)-(50, 50)
  gfx::GraphicsState saved = c.g.Save();
  c.g.TranslateTransform(30, 0);
  c.g.ResetClip();
  c.g.Restore(saved);
  EXPECT_EQ(c.g.GetTransform().dx, 10.0);

  gfx::GraphicsContainer box = c.g.BeginContainer();
  EXPECT_TRUE(c.g.GetTransform().IsIdentity());  // on top of the outer translate
  c.g.ResetClip();                                // cannot widen past the outer clip
  c.g.FillRectangle(red, {-10, -10, 200, 200});
  c.g.EndContainer(box);
  ExpectProbes(c, {{12, 12, true}, {48, 48, true}, {5, 5, false}, {55, 30, false}});
}

TEST(GfxArcs, AnglesRunClockwiseFromPlusXAndTheSweepSignGivesTheDirection) {
  gfx::Pen pen(kRed, 3);
  const gfx::RectF circle{10, 10, 80, 80};  // centre (50, 50), radius 40
  {
    SCOPED_TRACE("sweep +90 from 0 passes below right");
    Canvas c;
    c.g.DrawArc(pen, circle, 0, 90);
    ExpectProbes(c, {{78, 78, true}, {78, 22, false}, {22, 78, false}});
  }
  {
    SCOPED_TRACE("sweep -90 from 0 passes above right");
    Canvas c;
    c.g.DrawArc(pen, circle, 0, -90);
    ExpectProbes(c, {{78, 22, true}, {78, 78, false}});
  }
  {
    SCOPED_TRACE("a roll-scale arc: from -27.5 sweeping -125, over the top");
    Canvas c;
    c.g.DrawArc(pen, circle, -27.5, -125);
    ExpectProbes(c, {{50, 10, true}, {50, 90, false}, {14, 32, false}});
  }
}

TEST(GfxArcs, PieFillsTheSectorBetweenItsRays) {
  gfx::SolidBrush red(kRed);
  {
    SCOPED_TRACE("circle, 0 to 90: the lower right quarter");
    Canvas c;
    c.g.FillPie(red, {10, 10, 80, 80}, 0, 90);
    ExpectProbes(c, {{65, 65, true}, {35, 65, false}, {65, 35, false}, {95, 95, false}});
  }
  {
    // On an ellipse the 45-degree ray is the direction seen from the centre, not the
    // ellipse's parameter (which would put the edge at about 26.6 degrees).
    SCOPED_TRACE("ellipse 100 x 50, 0 to 45");
    Canvas c;
    c.g.FillPie(red, {0, 25, 100, 50}, 0, 45);
    ExpectProbes(c, {{50 + 15, 50 + 11, true}, {50 + 11, 50 + 15, false}});
  }
}

TEST(GfxClip, RegionFromAPathClipsToItsInside) {
  Canvas c;
  gfx::Path sphere;
  sphere.AddArc({10, 10, 80, 80}, -45, -90);  // over the top
  sphere.AddLine(21.7, 21.7, 21.7, 78.3);
  sphere.AddArc({10, 10, 80, 80}, 135, -90);  // under the bottom
  sphere.CloseFigure();
  ASSERT_EQ(c.g.SetClip(gfx::Region(sphere)), gfx::Status::Ok);
  gfx::SolidBrush red(kRed);
  c.g.FillRectangle(red, {0, 0, kSide, kSide});
  ExpectProbes(c, {{50, 50, true}, {50, 12, true}, {25, 50, true}, {15, 50, false},
                   {12, 12, false}, {88, 88, false}});
}

TEST(GfxClip, ExcludedRectangleStaysUntouchedAndClipStaysInPixels) {
  Canvas c;
  gfx::SolidBrush red(kRed);
  c.g.ScaleTransform(2, 2);
  c.g.SetClip(gfx::RectF{0, 0, 40, 40});     // device 0..80
  c.g.ExcludeClip(gfx::RectF{10, 10, 10, 10});  // device 20..40
  c.g.ResetTransform();                       // the clip does not move with the transform
  c.g.FillRectangle(red, {0, 0, kSide, kSide});
  ExpectProbes(c, {{10, 10, true}, {30, 30, false}, {70, 70, true}, {90, 90, false}});
  c.g.Clear(kBlue);  // Clear fills the clip only
  EXPECT_EQ(c.bitmap.Pixel(10, 10), kBlue);
  EXPECT_EQ(c.bitmap.Pixel(30, 30), kWhite);
}

TEST(GfxClip, EveryClipShapeClipsToItselfAndAContainersClipEndsWithIt) {
  Canvas c;
  gfx::SolidBrush red(kRed), blue(kBlue);
  c.g.SetClip(gfx::RectF{0, 0, 20, 20});
  c.g.FillRectangle(red, {0, 0, kSide, kSide});
  c.g.SetClip(gfx::RectF{60, 60, 20, 20});  // the same shape elsewhere
  c.g.FillRectangle(red, {0, 0, kSide, kSide});
  ExpectProbes(c, {{10, 10, true}, {70, 70, true}, {30, 30, false}, {85, 85, false}});

  c.g.SetClip(gfx::RectF{0, 0, 50, 50});
  gfx::GraphicsContainer inner = c.g.BeginContainer();
  c.g.SetClip(gfx::RectF{40, 0, 10, 10});
  c.g.FillRectangle(blue, {0, 0, kSide, kSide});
  c.g.EndContainer(inner);
  c.g.FillRectangle(red, {0, 30, kSide, 20});  // under the outer clip again
  EXPECT_EQ(c.bitmap.Pixel(45, 5), kBlue);
  EXPECT_EQ(c.bitmap.Pixel(35, 5), kWhite);
  ExpectProbes(c, {{10, 40, true}, {45, 40, true}, {55, 40, false}});
}

TEST(GfxPens, WidthIsInWorldUnitsAndDotsRepeatAtTwiceTheWidth) {
  {
    SCOPED_TRACE("width 2 at scale 4 is 8 pixels");
    Canvas c;
    c.g.ScaleTransform(4, 4);
    c.g.DrawLine(gfx::Pen(kRed, 2), 0, 10, 25, 10);
    ExpectProbes(c, {{50, 36, true}, {50, 43, true}, {50, 34, false}, {50, 45, false}});
  }
  {
    SCOPED_TRACE("dotted, width 2: 2 on, 2 off");
    Canvas c;
    gfx::Pen dotted(kRed, 2);
    dotted.SetDashStyle(gfx::DashStyle::Dot);
    c.g.DrawLine(dotted, 0, 10, 40, 10);
    ExpectProbes(c, {{1, 10, true}, {3, 10, false}, {5, 10, true}, {7, 10, false}});
  }
}

// A stroke that reaches far out of the picture, or past a clip, shows the same pixels as on a
// picture wide enough to hold it whole: its dashes keep their phase and its joins their place.
// The edges' antialiasing may differ by a level or two where a cut point was rounded.
TEST(GfxPens, StrokesReachingFarOutsideShowTheSamePixels) {
  struct Case {
    const char* name;
    gfx::DashStyle dash;
    double width;  // world units; the picture is drawn at twice the scale
    bool closed;
    bool clipped;
  };
  const Case cases[] = {
      {"dashes of the thinnest line", gfx::DashStyle::Dash, 0.0, false, false},
      {"dash-dots of a wide line", gfx::DashStyle::DashDot, 1.5, false, false},
      {"a solid polygon", gfx::DashStyle::Solid, 1.0, true, false},
      {"dots inside a clip", gfx::DashStyle::Dot, 1.0, false, true},
  };
  constexpr int kShiftX = 2000, kShiftY = 1500;  // pixels the wide picture moves everything
  // In world units: out far to the left, a corner in view, out and back in across the top.
  const std::vector<gfx::PointF> points = {{-900, 20}, {30, 20}, {40, -700}, {10, 45}, {-5, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::Pen pen(kRed, c.width);
    pen.SetDashStyle(c.dash);
    auto draw = [&](gfx::Bitmap& bitmap, double dx, double dy) {
      bitmap.Clear(kWhite);
      gfx::Graphics g(&bitmap);
      g.SetSmoothingMode(gfx::SmoothingMode::AntiAlias);
      if (c.clipped) g.SetClip(gfx::RectF{dx + 10, dy + 10, 60, 60});
      g.TranslateTransform(dx, dy, gfx::MatrixOrder::Append);
      g.ScaleTransform(2, 2);
      if (c.closed) g.DrawPolygon(pen, points);
      else g.DrawLines(pen, points);
    };
    gfx::Bitmap small(kSide, kSide);
    gfx::Bitmap wide(kShiftX + kSide, kShiftY + kSide);
    draw(small, 0, 0);
    draw(wide, kShiftX, kShiftY);
    constexpr int kLevels = 4;
    EXPECT_EQ(ChannelsApart(small, wide, kLevels, kShiftX, kShiftY), 0);
    EXPECT_GT(Painted(small), 50);
  }
}

// The "on" parts of a polyline for a dash pattern of multiples of `unit`, walked in world units.
std::vector<std::vector<gfx::PointF>> DashParts(const std::vector<gfx::PointF>& points,
                                                std::initializer_list<double> pattern, double unit) {
  std::vector<std::vector<gfx::PointF>> parts(1);
  auto step = pattern.begin();
  double left = *step * unit;
  bool on = true;
  for (size_t k = 1; k < points.size(); ++k) {
    const gfx::PointF a = points[k - 1], b = points[k];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    auto at = [&](double d) { return gfx::PointF{a.x + (b.x - a.x) * d / length, a.y + (b.y - a.y) * d / length}; };
    for (double along = 0.0; along < length;) {
      const double d = std::min(left, length - along);
      if (on && parts.back().empty()) parts.back().push_back(at(along));
      if (on) parts.back().push_back(at(along + d));
      along += d;
      left -= d;
      if (left <= 1e-9) {
        if (on) parts.emplace_back();
        on = !on;
        if (++step == pattern.end()) step = pattern.begin();
        left = *step * unit;
      }
    }
  }
  return parts;
}

// Smoothed, clipped to the middle or not, turned by `turnDeg` and then scaled in pixels.
void SmoothTurnedAndScaled(Canvas& canvas, bool clipped, double turnDeg, double scaleX, double scaleY) {
  canvas.g.SetSmoothingMode(gfx::SmoothingMode::AntiAlias);
  if (clipped) canvas.g.SetClip(gfx::RectF{20, 20, 50, 50});
  canvas.g.RotateTransform(turnDeg);
  canvas.g.ScaleTransform(scaleX, scaleY, gfx::MatrixOrder::Append);
}

// Antialiased lines show Cairo's pixels: a dashed line shows its dashes drawn one by one as
// solid lines by Cairo's stroker (which draws every pen that is not opaque), and a single line
// or a polyline with its mitred or bevelled joins the same line, within a few levels of
// antialiasing, under a turned and unevenly scaled transform, at the thinnest width, inside a
// clip and out of the picture.
TEST(GfxPens, AntialiasedLinesShowCairosPixels) {
  struct Case {
    const char* name;
    gfx::DashStyle style;
    std::initializer_list<double> pattern;  // multiples of the width
    double width;                           // world units; 0 the thinnest line (one pixel)
    double scaleX, scaleY, turnDeg;
    std::vector<gfx::PointF> points;
    bool clipped;
    bool roundClip = false;  // a circle in the middle, which cuts some dashes and leaves out others
  };
  const Case cases[] = {
      {"dashes across the picture", gfx::DashStyle::Dash, {3, 1}, 1.5, 1, 1, 0, {{3, 7}, {96, 61}}, false},
      {"dash-dots, turned and scaled unevenly", gfx::DashStyle::DashDot, {3, 1, 1, 1}, 0.8, 2.5, 1.5, 20,
       {{4, 4}, {34, 30}}, false},
      {"dots of the thinnest line", gfx::DashStyle::Dot, {1, 1}, 0.0, 1, 1, 0, {{2, 90}, {97, 12}}, false},
      {"dashes inside a clip", gfx::DashStyle::Dash, {3, 1}, 2.0, 1, 1, 0, {{0, 50}, {100, 38}}, true},
      {"a dash round a corner", gfx::DashStyle::Dash, {3, 1}, 2.0, 1, 1, 0, {{10, 80}, {49, 80}, {60, 20}}, false},
      {"a wide line from out of the picture", gfx::DashStyle::Solid, {}, 3.0, 1, 1, 0, {{-20, 10}, {50, 30}}, false},
      {"a line turned, scaled unevenly and clipped", gfx::DashStyle::Solid, {}, 1.2, 1.8, 2.6, -35, {{5, 20}, {40, 10}},
       true},
      {"a polyline whose corners are mitred, and bevelled past the limit", gfx::DashStyle::Solid, {}, 3.0, 1, 1, 0,
       {{10, 10}, {90, 20}, {15, 24}, {15, 85}, {80, 90}, {88, 60}, {88, 60}, {92, 58}}, false},
      {"a polyline turned, scaled unevenly and clipped", gfx::DashStyle::Solid, {}, 1.5, 1.4, 0.8, 25,
       {{10, 5}, {60, 10}, {20, 40}, {70, 60}}, true},
      {"the thinnest polyline, a hairpin and a straight run", gfx::DashStyle::Solid, {}, 0.0, 1, 1, 0,
       {{5, 50}, {60, 50}, {20, 50.5}, {30, 70}, {40, 90}}, false},
      {"dashes crossing a round clip and its corners", gfx::DashStyle::Dash, {3, 1}, 1.2, 1, 1, 0,
       {{2, 4}, {97, 30}, {3, 60}, {98, 97}}, false, true},
  };
  constexpr gfx::Argb kCairosRed = 0xFEFF0000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas direct, cairo;
    for (Canvas* canvas : {&direct, &cairo}) {
      SmoothTurnedAndScaled(*canvas, c.clipped, c.turnDeg, c.scaleX, c.scaleY);
      if (c.roundClip) {
        gfx::Path circle;
        circle.AddEllipse({15, 15, 70, 70});
        canvas->g.SetClip(circle);
      }
    }
    gfx::Pen pen(kRed, c.width);
    pen.SetDashStyle(c.style);
    direct.g.DrawLines(pen, c.points);
    const gfx::Pen cairoPen(kCairosRed, c.width);
    if (c.style == gfx::DashStyle::Solid) {
      cairo.g.DrawLines(cairoPen, c.points);
    } else {
      for (const auto& part : DashParts(c.points, c.pattern, c.width > 0.0 ? c.width : 1.0)) {
        if (part.size() >= 2) cairo.g.DrawLines(cairoPen, part);
      }
    }
    constexpr int kLevels = 16;  // Cairo samples fifteen rows a pixel
    EXPECT_EQ(ChannelsApart(direct.bitmap, cairo.bitmap, kLevels), 0);
    EXPECT_GT(Painted(direct.bitmap), 20);
  }
}

// Closed outlines show Cairo's pixels within a few levels of antialiasing, every corner joined
// (the first one too), mitred or bevelled past the limit, under a turned and unevenly scaled
// transform, at the thinnest width, cut by a clip, several in one path beside an open line; a
// closed outline that folds back on itself, and one of two corners, are left to Cairo whole.
TEST(GfxPens, ClosedOutlinesShowCairosPixels) {
  struct Case {
    const char* name;
    double width;  // world units; 0 the thinnest line (one pixel)
    double scaleX, scaleY, turnDeg;
    std::vector<std::vector<gfx::PointF>> outlines;
    bool clipped;
  };
  const Case cases[] = {
      {"a triangle, its first corner sharp enough to be bevelled", 3.0, 1, 1, 0, {{{10, 50}, {90, 40}, {90, 60}}},
       false},
      {"a diamond turned and scaled unevenly", 1.5, 1.6, 0.9, 25, {{{30, 5}, {45, 25}, {30, 45}, {15, 25}}}, false},
      {"a square reaching out of a clip", 2.5, 1, 1, 0, {{{10, 10}, {60, 10}, {60, 60}, {10, 60}}}, true},
      {"the thinnest pentagon, its first point repeated", 0.0, 1, 1, 0,
       {{{50, 10}, {88, 38}, {74, 84}, {26, 84}, {12, 38}, {50, 10}}}, false},
      {"two outlines and an open line in one path", 2.0, 1, 1, 0,
       {{{10, 10}, {40, 10}, {25, 35}}, {{60, 60}, {90, 60}, {90, 90}, {60, 90}}, {{5, 95}, {50, 55}}}, false},
      {"an outline folding back on itself", 2.0, 1, 1, 0, {{{10, 50}, {90, 50}, {20, 50.2}}}, false},
      {"an outline of two corners", 2.0, 1, 1, 0, {{{10, 20}, {80, 70}}}, false},
  };
  constexpr gfx::Argb kCairosRed = 0xFEFF0000;  // not opaque, so always stroked by Cairo
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas direct, cairo;
    for (Canvas* canvas : {&direct, &cairo}) SmoothTurnedAndScaled(*canvas, c.clipped, c.turnDeg, c.scaleX, c.scaleY);
    gfx::Path path;
    for (const auto& outline : c.outlines) {
      path.StartFigure();
      if (&outline == &c.outlines.back() && c.outlines.size() > 1) {
        path.AddLines(outline);  // the open line
      } else {
        path.AddPolygon(outline);
      }
    }
    direct.g.DrawPath(gfx::Pen(kRed, c.width), path);
    cairo.g.DrawPath(gfx::Pen(kCairosRed, c.width), path);
    constexpr int kLevels = 16;  // Cairo samples fifteen rows a pixel
    EXPECT_EQ(ChannelsApart(direct.bitmap, cairo.bitmap, kLevels), 0);
    EXPECT_GT(Painted(direct.bitmap), 20);
  }
}

// Arcs, pies and ellipses show Cairo's pixels within a few levels of antialiasing: solid or
// dashed, wide or the thinnest, on a circle or an ellipse turned and scaled unevenly, cut by a
// clip.
TEST(GfxPens, ArcsAndEllipsesShowCairosPixels) {
  enum class Shape { Arc, Pie, Ellipse };
  struct Case {
    const char* name;
    Shape shape;
    gfx::DashStyle style;
    double width;  // world units; 0 the thinnest line (one pixel)
    double scaleX, scaleY, turnDeg;
    gfx::RectF rect;
    double startDeg, sweepDeg;
    bool clipped;
  };
  const Case cases[] = {
      {"a wide arc", Shape::Arc, gfx::DashStyle::Solid, 3.0, 1, 1, 0, {10, 10, 80, 80}, 200, 120, false},
      {"a dashed arc backwards", Shape::Arc, gfx::DashStyle::Dash, 1.5, 1, 1, 0, {5, 5, 90, 90}, 90, -250, false},
      {"the thinnest circle", Shape::Ellipse, gfx::DashStyle::Solid, 0.0, 1, 1, 0, {20, 20, 60, 60}, 0, 0, false},
      {"a wide circle cut by a clip", Shape::Ellipse, gfx::DashStyle::Solid, 2.5, 1, 1, 0, {10, 30, 60, 60}, 0, 0, true},
      {"a dashed ellipse turned and scaled unevenly", Shape::Ellipse, gfx::DashStyle::Dash, 1.0, 1.3, 0.8, 30,
       {20, 10, 50, 30}, 0, 0, false},
      {"a pie", Shape::Pie, gfx::DashStyle::Solid, 2.0, 1, 1, 0, {10, 10, 80, 80}, 30, 100, false},
  };
  constexpr gfx::Argb kCairosRed = 0xFEFF0000;  // not opaque, so always stroked by Cairo
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas direct, cairo;
    for (Canvas* canvas : {&direct, &cairo}) SmoothTurnedAndScaled(*canvas, c.clipped, c.turnDeg, c.scaleX, c.scaleY);
    for (auto [canvas, colour] : {std::pair{&direct, kRed}, std::pair{&cairo, kCairosRed}}) {
      gfx::Pen pen(colour, c.width);
      pen.SetDashStyle(c.style);
      switch (c.shape) {
        case Shape::Arc: EXPECT_EQ(canvas->g.DrawArc(pen, c.rect, c.startDeg, c.sweepDeg), gfx::Status::Ok); break;
        case Shape::Pie: EXPECT_EQ(canvas->g.DrawPie(pen, c.rect, c.startDeg, c.sweepDeg), gfx::Status::Ok); break;
        case Shape::Ellipse: EXPECT_EQ(canvas->g.DrawEllipse(pen, c.rect), gfx::Status::Ok); break;
      }
    }
    constexpr int kLevels = 16;  // Cairo samples fifteen rows a pixel
    EXPECT_EQ(ChannelsApart(direct.bitmap, cairo.bitmap, kLevels), 0);
    EXPECT_GT(Painted(direct.bitmap), 20);
  }
}

// Filled shapes show Cairo's pixels within a few levels of antialiasing, whether this layer
// fills them itself (turned or slanted convex shapes, and boxes inside a clip of more than one
// box) or leaves them to Cairo (a star, whose middle the alternate fill leaves empty).
// Without antialiasing a box on whole pixels shows exactly Cairo's pixels.
TEST(GfxBrushes, FilledShapesShowCairosPixels) {
  struct Case {
    const char* name;
    std::vector<gfx::PointF> points;
    double turnDeg;
    bool roundClip;
    bool smooth;
  };
  const Case cases[] = {
      {"a turned rectangle", {{30, 20}, {70, 20}, {70, 60}, {30, 60}}, 17, false, true},
      {"a turned rectangle in a round clip", {{10, 30}, {95, 30}, {95, 90}, {10, 90}}, -28, true, true},
      {"a box on fractions of pixels in a round clip", {{12.3, 20.6}, {80.7, 20.6}, {80.7, 66.2}, {12.3, 66.2}}, 0,
       true, true},
      {"a slanted triangle reaching out of the picture", {{-30, -10}, {60, 40}, {20, 130}}, 0, false, true},
      {"a slanted triangle reaching out of a round clip on the right", {{40, 20}, {140, 45}, {40, 70}}, 0, true, true},
      {"a star, its middle left empty", {{50, 5}, {76, 85}, {8, 35}, {92, 35}, {24, 85}}, 0, false, true},
      {"a box on whole pixels in a round clip, not smoothed", {{10, 10}, {90, 10}, {90, 70}, {10, 70}}, 0, true,
       false},
  };
  constexpr gfx::Argb kCairosRed = 0xFEFF0000;  // not opaque, so always filled by Cairo
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas direct, cairo;
    for (Canvas* canvas : {&direct, &cairo}) {
      canvas->g.SetSmoothingMode(c.smooth ? gfx::SmoothingMode::AntiAlias : gfx::SmoothingMode::None);
      if (c.roundClip) {
        gfx::Path round;
        round.AddEllipse({5, 5, 90, 90});
        canvas->g.SetClip(round);
      }
      canvas->g.TranslateTransform(50, 50);
      canvas->g.RotateTransform(c.turnDeg);
      canvas->g.TranslateTransform(-50, -50);
    }
    direct.g.FillPolygon(gfx::SolidBrush(kRed), c.points);
    cairo.g.FillPolygon(gfx::SolidBrush(kCairosRed), c.points);
    const int levels = c.smooth ? 16 : 1;  // Cairo samples fifteen rows a pixel
    EXPECT_EQ(ChannelsApart(direct.bitmap, cairo.bitmap, levels), 0);
    EXPECT_GT(Painted(direct.bitmap), 1000);
  }
}

// A filled rectangle shows exactly the pixels of the same rectangle filled as a path, whether
// the transform keeps it a box on the pixel grid (upright, mirrored or turned by right angles,
// on whole pixels or fractions, halves and the smallest steps a path point keeps) or not (a
// turn of 17 degrees), smoothed or not, in no clip, a round one and one with a hole, with an
// opaque colour, a hatch or a colour that shows through. The call log gives both the same box.
TEST(GfxBrushes, RectanglesFillTheSamePixelsAsTheirPaths) {
  const struct {
    const char* name;
    gfx::RectF rect;
  } rects[] = {
      {"whole pixels", {20, 15, 40, 30}},
      {"fractions", {12.3, 20.6, 40.7, 30.2}},
      {"halves", {10.5, 11.5, 20, 20.5}},
      {"a quarter of the smallest step past a half", {10.5 + 1 / 1024.0, 11.5 - 1 / 1024.0, 30, 30}},
      {"a half of the smallest step", {10 + 1 / 512.0, 12 + 3 / 512.0, 30 + 1 / 512.0, 30}},
      {"negative width and height", {70.4, 80.6, -40.2, -50.5}},
      {"reaching out of the picture", {-30.2, -10.7, 160, 45}},
      {"less than a pixel", {40.2, 40.3, 0.4, 0.45}},
      {"no width", {40, 40, 0, 20}},
  };
  const struct {
    const char* name;
    double scaleX, scaleY, turnDeg, moveX, moveY;
  } transforms[] = {
      {"identity", 1, 1, 0, 0, 0},
      {"scaled and moved by fractions", 1.37, 0.81, 0, 0.3, -0.45},
      {"mirrored", -1, 1, 0, 100, 0},
      {"a right angle", 1, 1, 90, 100, 0},
      {"a right angle back, scaled", 1.5, 0.7, -90, 3.3, 99.2},
      {"half a turn", 1, 1, 180, 100.5, 100},
      {"a turn of 17 degrees", 1, 1, 17, 20, -5},
  };
  enum class Clip { None, Round, Hole };
  const gfx::SolidBrush red(kRed);
  const gfx::HatchBrush hatch(gfx::HatchStyle::SmallCheckerBoard, kRed, kBlue);
  const gfx::SolidBrush seeThrough(0x80FF0000);
  const gfx::Brush* brushes[] = {&red, &hatch, &seeThrough};
  for (const auto& r : rects) {
    for (const auto& t : transforms) {
      for (const Clip clip : {Clip::None, Clip::Round, Clip::Hole}) {
        for (const bool smooth : {false, true}) {
          for (const gfx::Brush* brush : brushes) {
            SCOPED_TRACE(std::string(r.name) + ", " + t.name + ", clip " + std::to_string(int(clip)) +
                         (smooth ? ", smoothed" : "") + ", brush colour " + std::to_string(brush->Color()));
            Canvas box, path;
            for (Canvas* c : {&box, &path}) {
              c->g.SetSmoothingMode(smooth ? gfx::SmoothingMode::AntiAlias : gfx::SmoothingMode::None);
              if (clip == Clip::Round) {
                gfx::Path round;
                round.AddEllipse({5, 5, 90, 90});
                c->g.SetClip(round);
              } else if (clip == Clip::Hole) {
                c->g.ExcludeClip({30, 30, 20, 25});
              }
              c->g.RotateTransform(t.turnDeg, gfx::MatrixOrder::Append);
              c->g.ScaleTransform(t.scaleX, t.scaleY, gfx::MatrixOrder::Append);
              c->g.TranslateTransform(t.moveX, t.moveY, gfx::MatrixOrder::Append);
            }
            gfx::Path outline;
            outline.AddRectangle(r.rect);
            gfx::EnableCallLog(true);
            EXPECT_EQ(box.g.FillRectangle(*brush, r.rect), gfx::Status::Ok);
            EXPECT_EQ(path.g.FillPath(*brush, outline), gfx::Status::Ok);
            gfx::EnableCallLog(false);
            EXPECT_EQ(ChannelsApart(box.bitmap, path.bitmap, 0), 0);
            const auto& log = gfx::CallLog();
            ASSERT_EQ(log.size(), 2u);
            EXPECT_EQ(log[0].op, "FillRectangle");
            EXPECT_EQ(log[0].argb, log[1].argb);
            EXPECT_DOUBLE_EQ(log[0].device.x, log[1].device.x);
            EXPECT_DOUBLE_EQ(log[0].device.y, log[1].device.y);
            EXPECT_DOUBLE_EQ(log[0].device.width, log[1].device.width);
            EXPECT_DOUBLE_EQ(log[0].device.height, log[1].device.height);
            gfx::ClearCallLog();
          }
        }
      }
    }
  }
}

// Polylines stroked together show what separate DrawLines show where they do not meet, and are
// logged as one DrawLines each; counts that do not fit the points draw nothing.
TEST(GfxPens, PolylinesStrokedTogetherMatchSeparateLinesAndAreLoggedEachAlone) {
  const std::vector<gfx::PointF> points = {{5, 5}, {40, 10}, {45, 40}, {60, 80}, {90, 70}, {10, 90}, {20, 60}};
  const std::vector<size_t> counts = {3, 4};
  gfx::Pen pen(kRed, 1.5);
  Canvas together, apart;
  for (Canvas* c : {&together, &apart}) {
    c->g.SetSmoothingMode(gfx::SmoothingMode::AntiAlias);
  }
  gfx::EnableCallLog(true);
  EXPECT_EQ(together.g.DrawPolylines(pen, points, counts), gfx::Status::Ok);
  gfx::EnableCallLog(false);
  apart.g.DrawLines(pen, std::span(points).first(3));
  apart.g.DrawLines(pen, std::span(points).subspan(3));
  EXPECT_EQ(ChannelsApart(together.bitmap, apart.bitmap, 0), 0);
  EXPECT_GT(Painted(together.bitmap), 100);
  const auto& log = gfx::CallLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].op, "DrawLines");
  EXPECT_DOUBLE_EQ(log[0].device.width, 40);
  EXPECT_DOUBLE_EQ(log[1].device.x, 10);
  EXPECT_DOUBLE_EQ(log[1].device.height, 30);
  gfx::ClearCallLog();

  const struct {
    const char* name;
    std::vector<size_t> counts;
  } refused[] = {{"a polyline of one point", {3, 1}}, {"more points than given", {4, 4}}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    Canvas c;
    EXPECT_EQ(c.g.DrawPolylines(pen, points, r.counts), gfx::Status::InvalidParameter);
    EXPECT_EQ(c.bitmap.Pixel(40, 10), kWhite);
  }
}

TEST(GfxBrushes, HatchPatternsSitOnDevicePixels) {
  struct Case {
    gfx::HatchStyle style;
    std::initializer_list<Probe> probes;  // red = foreground
  };
  const Case cases[] = {
      {gfx::HatchStyle::Horizontal, {{0, 0, true}, {5, 8, true}, {5, 9, false}, {5, 7, false}}},
      {gfx::HatchStyle::Vertical, {{8, 5, true}, {9, 5, false}}},
      {gfx::HatchStyle::SmallCheckerBoard,
       {{8, 8, true}, {9, 9, true}, {10, 8, false}, {8, 10, false}, {10, 10, true}}},
      {gfx::HatchStyle::ForwardDiagonal, {{9, 9, true}, {10, 9, false}}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(int(tc.style));
    Canvas c;
    gfx::HatchBrush hatch(tc.style, kRed, kBlue);
    c.g.TranslateTransform(0, 3);  // the pattern must not move with the transform
    c.g.FillRectangle(hatch, {0, -3, 16, 19});
    for (const Probe& p : tc.probes)
      EXPECT_EQ(c.bitmap.Pixel(p.x, p.y), p.red ? kRed : kBlue) << p.x << "," << p.y;
  }
  gfx::HatchBrush unknown(gfx::HatchStyle(99), kRed);
  Canvas c;
  EXPECT_EQ(c.g.FillRectangle(unknown, {0, 0, 10, 10}), gfx::Status::NotImplemented);
  EXPECT_EQ(c.bitmap.Pixel(5, 5), kWhite);
}

TEST(GfxImages, CloneIsIndependentAndDrawImageScalesIntoTheRectangle) {
  gfx::Bitmap source(2, 2);
  source.Clear(kRed);
  gfx::Bitmap copy = source.Clone();
  source.Clear(kBlue);
  EXPECT_EQ(copy.Pixel(1, 1), kRed);

  Canvas c;
  c.g.DrawImage(copy, gfx::RectF{10, 10, 40, 20});
  ExpectProbes(c, {{12, 12, true}, {48, 28, true}, {52, 20, false}, {20, 32, false}});
  c.g.DrawImage(source, 60.0, 60.0);  // at its pixel size
  EXPECT_EQ(c.bitmap.Pixel(61, 61), kBlue);
  EXPECT_EQ(c.bitmap.Pixel(62, 62), kWhite);
}

// An image drawn at exactly twice its size shows what the general bilinear scaler shows (which a
// clip makes it take), within a level: opaque and translucent pixels, sharp colour edges, and
// a place that puts part of it outside the picture.
TEST(GfxImages, AnImageDoubledShowsWhatTheBilinearScalerShows) {
  gfx::Bitmap source(30, 20);
  {
    gfx::Graphics g(&source);
    g.Clear(0xFF2E94E7);
    g.FillRectangle(gfx::SolidBrush(kRed), {3, 2, 9, 7});
    g.FillRectangle(gfx::SolidBrush(0x80FFFF00), {8, 5, 15, 11});
    g.FillRectangle(gfx::SolidBrush(0x00000000), {25, 0, 5, 4});
    g.FillRectangle(gfx::SolidBrush(0xFF000000), {0, 17, 30, 1});
  }
  const struct {
    const char* name;
    double x, y;
  } places[] = {{"inside", 10, 12}, {"out over the left and bottom", -7, 70}, {"out over the top and right", 55, -9}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    Canvas doubled, scaled;
    scaled.g.SetClip(gfx::RectF{0, 0, kSide, kSide});
    for (Canvas* c : {&doubled, &scaled}) {
      c->bitmap.Clear(0xFF406080);
      c->g.TranslateTransform(place.x, 0);
      c->g.DrawImage(source, gfx::RectF{0, place.y, 60, 40});
    }
    EXPECT_EQ(ChannelsApart(doubled.bitmap, scaled.bitmap, 1), 0);
  }
}

TEST(GfxImages, PngRoundTripAndResources) {
  gfx::Bitmap picture(3, 2);
  picture.Clear(0xFF102030);
  auto path = std::filesystem::temp_directory_path() / ("gfx_png_" + std::to_string(TestProcessId()) + ".png");
  ASSERT_TRUE(picture.SavePng(path));
  std::optional<gfx::Bitmap> loaded = gfx::Bitmap::LoadPng(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->Width(), 3);
  EXPECT_EQ(loaded->Pixel(2, 1), 0xFF102030u);
  EXPECT_FALSE(gfx::Bitmap::LoadPng(path).has_value());

  gfx::RegisterResource(49153, std::move(*loaded));
  ASSERT_NE(gfx::FindResource(49153), nullptr);
  EXPECT_EQ(gfx::FindResource(49153)->Height(), 2);
  EXPECT_EQ(gfx::FindResource(25424), nullptr);
}

TEST(GfxCallLog, RecordsOperationDeviceBoxAndColourOnlyWhileOn) {
  Canvas c;
  gfx::SolidBrush red(kRed);
  c.g.FillRectangle(red, {0, 0, 1, 1});
  gfx::EnableCallLog(true);
  c.g.ScaleTransform(2, 2);
  c.g.FillRectangle(red, {10, 10, 5, 5});
  c.g.DrawLine(gfx::Pen(kBlue, 1), 0, 30, 20, 30);
  gfx::EnableCallLog(false);
  c.g.FillRectangle(red, {0, 0, 1, 1});

  const auto& log = gfx::CallLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].op, "FillRectangle");
  EXPECT_DOUBLE_EQ(log[0].device.x, 20);
  EXPECT_DOUBLE_EQ(log[0].device.y, 20);
  EXPECT_DOUBLE_EQ(log[0].device.width, 10);
  EXPECT_DOUBLE_EQ(log[0].device.height, 10);
  EXPECT_EQ(log[0].argb, kRed);
  EXPECT_EQ(log[1].op, "DrawLine");
  EXPECT_DOUBLE_EQ(log[1].device.y, 60);
  EXPECT_DOUBLE_EQ(log[1].device.width, 40);
  EXPECT_EQ(log[1].argb, kBlue);
  gfx::ClearCallLog();
  EXPECT_TRUE(gfx::CallLog().empty());
}

}  // namespace
