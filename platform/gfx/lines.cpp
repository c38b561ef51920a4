// Antialiased straight lines drawn directly into an image surface (see lines.h).
//
// A line's outline is a parallelogram. The signed area each of its edges cuts off to its right
// is accumulated in every pixel the edge crosses, and a running sum along each row then gives
// each pixel's covered area. Only the columns a row's edges touched are summed.
#include "platform/gfx/lines.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace gfx {

namespace {

// Dash walking treats what is left of a dash below this (stroke units) as none.
constexpr double kDashEpsilon = 1e-9;

// x * a / 255, rounded, for 8-bit values.
inline uint32_t Mul255(uint32_t x, uint32_t a) {
  const uint32_t t = x * a + 0x80;
  return (t + (t >> 8)) >> 8;
}

// The coverage of one line's outline over the pixels it may reach, and the picture it goes to.
class Coverage {
 public:
  Coverage(cairo_surface_t* surface, const cairo_region_t* clip, Argb colour)
      : data_(cairo_image_surface_get_data(surface)),
        stride_(cairo_image_surface_get_stride(surface)),
        width_(cairo_image_surface_get_width(surface)),
        height_(cairo_image_surface_get_height(surface)),
        clip_(clip),
        colour_(colour) {}

  bool Usable() const { return data_ != nullptr && stride_ > 0; }

  // Fills the parallelogram `q` and composites it.
  void Fill(const std::array<PointF, 4>& q) {
    const RectF box = BoundingBox(q);
    if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.width) || !std::isfinite(box.height)) {
      return;
    }
    left_ = int(std::max(0.0, std::floor(box.x)));
    top_ = int(std::max(0.0, std::floor(box.y)));
    const int right = int(std::min(double(width_), std::ceil(box.x + box.width)));
    const int bottom = int(std::min(double(height_), std::ceil(box.y + box.height)));
    if (right <= left_ || bottom <= top_) return;
    columns_ = right - left_ + 1;  // one more for what falls past the last pixel
    rows_ = bottom - top_;
    cells_.assign(size_t(columns_) * size_t(rows_), 0.0);
    touched_.assign(size_t(rows_), {columns_, -1});
    AddPolygon(q);
    Composite();
  }

  void Finish(cairo_surface_t* surface) const { cairo_surface_mark_dirty(surface); }

 private:
  // Adds the polygon's edges, turned so that its area counts positive.
  void AddPolygon(std::span<const PointF> p) {
    double area = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
      const PointF& a = p[i];
      const PointF& b = p[(i + 1) % p.size()];
      area += a.x * b.y - b.x * a.y;
    }
    for (size_t i = 0; i < p.size(); ++i) {
      const PointF& a = p[i];
      const PointF& b = p[(i + 1) % p.size()];
      if (area >= 0.0) AddEdge(a.x - left_, a.y - top_, b.x - left_, b.y - top_);
      else AddEdge(b.x - left_, b.y - top_, a.x - left_, a.y - top_);
    }
  }

  // Accumulates the signed area the edge (ax, ay) -> (bx, by), in box pixels, covers to its
  // right. A part left of the box runs down its left side instead, which covers the same
  // pixels of the box.
  void AddEdge(double ax, double ay, double bx, double by) {
    if (ay == by) return;
    if ((ax < 0.0 && bx > 0.0) || (ax > 0.0 && bx < 0.0)) {
      const double y = ay + (by - ay) * (-ax / (bx - ax));
      AddEdge(ax, ay, 0.0, y);
      AddEdge(0.0, y, bx, by);
      return;
    }
    if (ax <= 0.0 && bx <= 0.0) ax = bx = 0.0;
    double dir = 1.0;
    if (ay > by) {
      std::swap(ax, bx);
      std::swap(ay, by);
      dir = -1.0;
    }
    const double dxdy = (bx - ax) / (by - ay);
    const double last = columns_ - 1;
    const int yStart = std::max(0, int(std::floor(ay)));
    const int yEnd = std::min(rows_, int(std::ceil(by)));
    double x = ax + dxdy * (std::max(double(yStart), ay) - ay);
    for (int y = yStart; y < yEnd; ++y) {
      const double dy = std::min(y + 1.0, by) - std::max(double(y), ay);
      const double xNext = x + dxdy * dy;
      const double d = dy * dir;
      const double xa = std::clamp(std::min(x, xNext), 0.0, last), xb = std::clamp(std::max(x, xNext), 0.0, last);
      x = xNext;
      const double xaFloor = std::floor(xa), xbCeil = std::ceil(xb);
      const int ia = int(xaFloor), ib = int(xbCeil);
      double* row = &cells_[size_t(y) * size_t(columns_)];
      auto& [lo, hi] = touched_[size_t(y)];
      lo = std::min(lo, ia);
      hi = std::max(hi, std::min(ib, columns_ - 1));
      if (ib <= ia + 1) {
        const double middle = 0.5 * (xa + xb) - xaFloor;
        row[ia] += d - d * middle;
        if (ia + 1 < columns_) row[ia + 1] += d * middle;
        hi = std::max(hi, std::min(ia + 1, columns_ - 1));
        continue;
      }
      const double s = 1.0 / (xb - xa);
      const double fa = xa - xaFloor;
      const double a0 = 0.5 * s * (1.0 - fa) * (1.0 - fa);
      const double fb = xb - xbCeil + 1.0;
      const double am = 0.5 * s * fb * fb;
      row[ia] += d * a0;
      if (ib == ia + 2) {
        row[ia + 1] += d * (1.0 - a0 - am);
      } else {
        const double a1 = s * (1.5 - fa);
        row[ia + 1] += d * (a1 - a0);
        for (int i = ia + 2; i < ib - 1; ++i) row[i] += d * s;
        const double a2 = a1 + (ib - ia - 3) * s;
        row[ib - 1] += d * (1.0 - a2 - am);
      }
      row[ib] += d * am;
    }
  }

  // The colour over the picture with each pixel's coverage, inside the clip.
  void Composite() {
    cairo_rectangle_int_t box{left_, top_, columns_ - 1, rows_};
    const cairo_region_overlap_t overlap =
        clip_ != nullptr ? cairo_region_contains_rectangle(clip_, &box) : CAIRO_REGION_OVERLAP_IN;
    if (overlap == CAIRO_REGION_OVERLAP_OUT) return;
    for (int y = 0; y < rows_; ++y) {
      const auto [lo, hi] = touched_[size_t(y)];
      const int py = top_ + y;
      auto* pixels = reinterpret_cast<uint32_t*>(data_ + ptrdiff_t(py) * stride_);
      const double* row = &cells_[size_t(y) * size_t(columns_)];
      double sum = 0.0;
      for (int x = lo; x <= hi && x < columns_ - 1; ++x) {
        sum += row[x];
        const uint32_t m = uint32_t(std::min(1.0, std::fabs(sum)) * 255.0 + 0.5);
        if (m == 0) continue;
        const int px = left_ + x;
        if (overlap == CAIRO_REGION_OVERLAP_PART && !cairo_region_contains_point(clip_, px, py)) continue;
        Blend(pixels[px], m);
      }
    }
  }

  // The opaque colour over the pixel with coverage m (premultiplied).
  void Blend(uint32_t& pixel, uint32_t m) const {
    const uint32_t keep = 255 - m;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      out |= std::min(255u, Mul255((colour_ >> shift) & 0xFF, m) + Mul255((pixel >> shift) & 0xFF, keep)) << shift;
    }
    pixel = out;
  }

  unsigned char* data_;
  int stride_;
  int width_;
  int height_;
  const cairo_region_t* clip_;
  Argb colour_;  // opaque, so premultiplied as it is
  std::vector<double> cells_;
  std::vector<std::pair<int, int>> touched_;  // the columns each row's edges reached
  int left_ = 0, top_ = 0, columns_ = 0, rows_ = 0;
};

// The parallelogram of the straight line a-b (device points): half the pen's width either side.
std::array<PointF, 4> LineOutline(const PointF& a, const PointF& b, const LinePen& pen) {
  const PointF vs = pen.toStroke.Apply({b.x - a.x, b.y - a.y});
  const double length = std::hypot(vs.x, vs.y);
  if (!(length > 0.0) || !std::isfinite(length)) return {a, a, a, a};
  const double half = pen.width / 2.0 / length;
  const PointF o = pen.fromStroke.Apply({-vs.y * half, vs.x * half});
  return {{{a.x + o.x, a.y + o.y}, {b.x + o.x, b.y + o.y}, {b.x - o.x, b.y - o.y}, {a.x - o.x, a.y - o.y}}};
}

// The dashes of an open polyline, each as a polyline of its own (one that turns a corner keeps
// the corner's point).
std::vector<std::vector<PointF>> Dashes(std::span<const PointF> points, const LinePen& pen) {
  std::vector<std::vector<PointF>> dashes;
  std::vector<PointF> dash;
  size_t index = 0;
  double left = pen.dashes[0];
  bool on = true;
  for (size_t k = 1; k < points.size(); ++k) {
    const PointF a = points[k - 1], b = points[k];
    const PointF v{b.x - a.x, b.y - a.y};
    const PointF vs = pen.toStroke.Apply(v);
    const double length = std::hypot(vs.x, vs.y);
    if (!(length > 0.0) || !std::isfinite(length)) continue;
    for (double along = 0.0; along < length;) {
      const double step = std::min(left, length - along);
      if (on) {
        if (dash.empty()) dash.push_back({a.x + v.x * along / length, a.y + v.y * along / length});
        dash.push_back({a.x + v.x * (along + step) / length, a.y + v.y * (along + step) / length});
      }
      along += step;
      left -= step;
      if (left <= kDashEpsilon) {
        if (on && dash.size() >= 2) dashes.push_back(dash);
        dash.clear();
        on = !on;
        index = (index + 1) % pen.dashes.size();
        left = pen.dashes[index];
      }
    }
  }
  if (on && dash.size() >= 2) dashes.push_back(dash);
  return dashes;
}

}  // namespace

bool StrokeLinesDirectly(cairo_surface_t* surface, const cairo_region_t* clip, const LinePen& pen,
                         std::span<const LineFigure> figures, std::vector<std::vector<PointF>>* corners) {
  if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 || (pen.colour >> 24) != 0xFF ||
      !(pen.width > 0.0) || !std::isfinite(pen.width)) {
    return false;
  }
  double period = 0.0;
  for (const double d : pen.dashes) {
    if (!(d >= 0.0) || !std::isfinite(d)) return false;
    period += d;
  }
  const bool dashed = !pen.dashes.empty();
  if (dashed && !(period > kDashEpsilon)) return false;
  for (const LineFigure& figure : figures) {
    if (figure.closed || (!dashed && figure.points.size() != 2)) return false;
  }
  cairo_surface_flush(surface);
  Coverage coverage(surface, clip, pen.colour);
  if (!coverage.Usable()) return false;
  for (const LineFigure& figure : figures) {
    const std::vector<std::vector<PointF>> lines =
        dashed ? Dashes(figure.points, pen) : std::vector<std::vector<PointF>>{figure.points};
    for (const std::vector<PointF>& line : lines) {
      if (line.size() > 2) {
        corners->push_back(line);
        continue;
      }
      coverage.Fill(LineOutline(line[0], line[1], pen));
    }
  }
  coverage.Finish(surface);
  return true;
}

}  // namespace gfx
