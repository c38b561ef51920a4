// Geometry of the drawing layer: the world-transform matrix, paths with their arcs, regions,
// and the hatch patterns of hatch brushes.
//
// Arcs take angles in degrees, clockwise on the screen from +x, and a signed sweep. On an
// ellipse the start and end angles are the directions of the points seen from the centre;
// Cairo draws arcs by the ellipse's parameter, so each angle is converted (tan t = a/b tan θ)
// and the parameter sweep is kept on the side the sweep's sign asks for.
#if !defined(_WIN32)
#include <cairo.h>
#endif

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gfx/graphics.h"
#include "platform/gfx/types.h"

namespace gfx {

namespace {
constexpr double kDegToRad = std::numbers::pi / 180.0;
[[maybe_unused]] constexpr double kFullTurnRad = 2.0 * std::numbers::pi;
[[maybe_unused]] constexpr double kFullTurnDeg = 360.0;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Matrix
// ---------------------------------------------------------------------------------------------

RectF BoundingBox(std::span<const PointF> points) {
  if (points.empty()) return {};
  double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (const PointF& p : points) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Row-vector product a * b: a's step applies first, then b's.
static Matrix Product(const Matrix& a, const Matrix& b) {
  Matrix r;
  r.m11 = a.m11 * b.m11 + a.m12 * b.m21;
  r.m12 = a.m11 * b.m12 + a.m12 * b.m22;
  r.m21 = a.m21 * b.m11 + a.m22 * b.m21;
  r.m22 = a.m21 * b.m12 + a.m22 * b.m22;
  r.dx = a.dx * b.m11 + a.dy * b.m21 + b.dx;
  r.dy = a.dx * b.m12 + a.dy * b.m22 + b.dy;
  return r;
}

void Matrix::Multiply(const Matrix& other, MatrixOrder order) {
  *this = order == MatrixOrder::Prepend ? Product(other, *this) : Product(*this, other);
}

void Matrix::Translate(double offsetX, double offsetY, MatrixOrder order) {
  Matrix t;
  t.dx = offsetX;
  t.dy = offsetY;
  Multiply(t, order);
}

void Matrix::Scale(double scaleX, double scaleY, MatrixOrder order) {
  Matrix s;
  s.m11 = scaleX;
  s.m22 = scaleY;
  Multiply(s, order);
}

void Matrix::Rotate(double angleDeg, MatrixOrder order) {
  double c = std::cos(angleDeg * kDegToRad);
  double s = std::sin(angleDeg * kDegToRad);
  Matrix r;
  r.m11 = c;
  r.m12 = s;
  r.m21 = -s;
  r.m22 = c;
  Multiply(r, order);
}

bool Matrix::IsIdentity() const {
  return m11 == 1.0 && m12 == 0.0 && m21 == 0.0 && m22 == 1.0 && dx == 0.0 && dy == 0.0;
}

// ---------------------------------------------------------------------------------------------
// Path
// ---------------------------------------------------------------------------------------------

void Path::AddLine(double x1, double y1, double x2, double y2) {
  ops_.push_back({OpKind::Line, {x1, y1, x2, y2}});
}

void Path::AddLines(std::span<const PointF> points) {
  for (size_t i = 1; i < points.size(); ++i)
    AddLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
}

void Path::AddArc(const RectF& rect, double startDeg, double sweepDeg) {
  ops_.push_back({OpKind::Arc, rect, startDeg, sweepDeg});
}

void Path::AddRectangle(const RectF& r) {
  StartFigure();
  PointF corners[] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height},
                      {r.x, r.y + r.height}};
  AddLines(corners);
  CloseFigure();
}

void Path::AddEllipse(const RectF& rect) {
  StartFigure();
  AddArc(rect, 0.0, kFullTurnDeg);
  CloseFigure();
}

void Path::AddPolygon(std::span<const PointF> points) {
  if (points.empty()) return;
  StartFigure();
  if (points.size() == 1) {
    AddLine(points[0].x, points[0].y, points[0].x, points[0].y);
  } else {
    AddLines(points);
  }
  CloseFigure();
}

void Path::StartFigure() { ops_.push_back({OpKind::Start, {}}); }

void Path::CloseFigure() { ops_.push_back({OpKind::Close, {}}); }

#if !defined(_WIN32)  // GDI+ takes arcs by these angles itself (graphics_gdiplus.cpp)

// The ellipse parameter (radians) of the point seen from the centre at `angleDeg`.
static double EllipseParameter(double rx, double ry, double angleDeg) {
  double a = angleDeg * kDegToRad;
  if (rx == ry) return a;
  double t = std::atan2(rx * std::sin(a), ry * std::cos(a));
  // Keep t in the same turn as a, so that sweeps past a full turn stay continuous.
  double turns = std::floor((a - t) / kFullTurnRad + 0.5);
  return t + turns * kFullTurnRad;
}

// Adds one arc to the current figure; `started` tells whether the figure has a point yet.
static void AppendArc(cairo_t* cr, const RectF& r, double startDeg, double sweepDeg, bool started) {
  double rx = r.width / 2.0;
  double ry = r.height / 2.0;
  if (rx <= 0.0 || ry <= 0.0 || sweepDeg == 0.0) return;
  sweepDeg = std::clamp(sweepDeg, -kFullTurnDeg, kFullTurnDeg);
  double t1 = EllipseParameter(rx, ry, startDeg);
  double t2 = EllipseParameter(rx, ry, startDeg + sweepDeg);
  if (std::fabs(sweepDeg) >= kFullTurnDeg) {
    t2 = t1 + (sweepDeg > 0 ? kFullTurnRad : -kFullTurnRad);
  } else if (sweepDeg > 0) {
    while (t2 <= t1) t2 += kFullTurnRad;
    while (t2 > t1 + kFullTurnRad) t2 -= kFullTurnRad;
  } else {
    while (t2 >= t1) t2 -= kFullTurnRad;
    while (t2 < t1 - kFullTurnRad) t2 += kFullTurnRad;
  }
  cairo_matrix_t saved;
  cairo_get_matrix(cr, &saved);
  cairo_translate(cr, r.x + rx, r.y + ry);
  cairo_scale(cr, rx, ry);
  if (!started) cairo_new_sub_path(cr);
  if (sweepDeg > 0) {
    cairo_arc(cr, 0.0, 0.0, 1.0, t1, t2);
  } else {
    cairo_arc_negative(cr, 0.0, 0.0, 1.0, t1, t2);
  }
  cairo_set_matrix(cr, &saved);
}

void Path::AppendTo(cairo_t* cr) const {
  bool started = false;
  const Op* lastLine = nullptr;  // the op just appended, when it was a line
  for (const Op& op : ops_) {
    const Op* previous = lastLine;
    lastLine = nullptr;
    switch (op.kind) {
      case OpKind::Start:
        started = false;
        break;
      case OpKind::Close:
        if (started) cairo_close_path(cr);
        started = false;
        break;
      case OpKind::Line:
        if (started) {
          // A line going on from where the last one ended needs no joining line: Cairo would
          // drop one to the point it is at.
          if (previous == nullptr || previous->rect.width != op.rect.x || previous->rect.height != op.rect.y) {
            double cx = 0.0, cy = 0.0;
            cairo_get_current_point(cr, &cx, &cy);
            if (cx != op.rect.x || cy != op.rect.y) cairo_line_to(cr, op.rect.x, op.rect.y);
          }
        } else {
          cairo_move_to(cr, op.rect.x, op.rect.y);
          started = true;
        }
        cairo_line_to(cr, op.rect.width, op.rect.height);
        lastLine = &op;
        break;
      case OpKind::Arc:
        AppendArc(cr, op.rect, op.a, op.b, started);
        if (op.b != 0.0 && op.rect.width > 0.0 && op.rect.height > 0.0) started = true;
        break;
    }
  }
}

#endif

// ---------------------------------------------------------------------------------------------
// Region
// ---------------------------------------------------------------------------------------------

Region::Region(const RectF& rect) { Intersect(rect); }

Region::Region(const Path& path) { Intersect(path); }

void Region::Intersect(const RectF& rect) {
  Path p;
  p.AddRectangle(rect);
  Intersect(p);
}

void Region::Intersect(const Path& path) { parts_.push_back({path, false}); }

void Region::Exclude(const RectF& rect) {
  Path p;
  p.AddRectangle(rect);
  Exclude(p);
}

void Region::Exclude(const Path& path) { parts_.push_back({path, true}); }

void Region::MakeInfinite() {
  parts_.clear();
  empty_ = false;
}

void Region::MakeEmpty() {
  parts_.clear();
  empty_ = true;
}

// ---------------------------------------------------------------------------------------------
// Hatch patterns
// ---------------------------------------------------------------------------------------------

namespace {
struct HatchRows {
  HatchStyle style;
  uint8_t rows[8];
};

constexpr HatchRows kHatchPatterns[] = {
    {HatchStyle::Horizontal, {0xFF, 0, 0, 0, 0, 0, 0, 0}},
    {HatchStyle::Vertical, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
    {HatchStyle::ForwardDiagonal, {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}},
    {HatchStyle::BackwardDiagonal, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
    {HatchStyle::Cross, {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
    {HatchStyle::DiagonalCross, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}},
    // 52 of 64 pixels in the foreground.
    {HatchStyle::Percent80, {0x77, 0xDD, 0xFF, 0x77, 0xDD, 0xFF, 0x77, 0xDD}},
    // 58 of 64.
    {HatchStyle::Percent90, {0x7F, 0xFB, 0xFF, 0xDF, 0xFE, 0xFF, 0xF7, 0xBF}},
    // Single scattered pixels, one per row.
    {HatchStyle::SmallConfetti, {0x80, 0x08, 0x40, 0x02, 0x10, 0x01, 0x20, 0x04}},
    // Squares of 2 x 2 pixels.
    {HatchStyle::SmallCheckerBoard, {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33}},
};
}  // namespace

bool HatchPattern(HatchStyle style, uint8_t rows[8]) {
  for (const HatchRows& h : kHatchPatterns) {
    if (h.style != style) continue;
    std::copy(std::begin(h.rows), std::end(h.rows), rows);
    return true;
  }
  return false;
}

HatchBrush::HatchBrush(HatchStyle style, Argb fore, Argb back)
    : Brush(Kind::Hatch, fore, back, style, Status::Ok) {
  uint8_t rows[8];
  if (!HatchPattern(style, rows)) status_ = Status::NotImplemented;
}

}  // namespace gfx
