// Antialiased dashes drawn straight into an image surface (see dashes.h).
//
// A dash is filled by accumulating, for each of its four edges, the signed area the edge cuts
// off in every pixel it crosses, to the pixel's right; a running sum along each row then gives
// every pixel's covered area. Each dash is composited alone, as separate strokes would be.
#include "platform/gfx/dashes.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace gfx {

namespace {

// Dash walking treats what is left of a dash below this (stroke units) as none.
constexpr double kDashEpsilon = 1e-9;
// A dash box wider or taller than this many pixels is left to the caller (a corner, in effect).
constexpr int kMaxDashBoxPx = 4096;

// x * a / 255, rounded, for 8-bit values.
inline uint32_t Mul255(uint32_t x, uint32_t a) {
  const uint32_t t = x * a + 0x80;
  return (t + (t >> 8)) >> 8;
}

// The pixels of an ARGB32 image and the clip, with the premultiplied colour drawn.
class DashCanvas {
 public:
  DashCanvas(cairo_surface_t* surface, const cairo_region_t* clip, Argb colour)
      : data_(cairo_image_surface_get_data(surface)),
        stride_(cairo_image_surface_get_stride(surface)),
        width_(cairo_image_surface_get_width(surface)),
        height_(cairo_image_surface_get_height(surface)),
        clip_(clip) {
    const uint32_t a = colour >> 24;
    colour_ = {Mul255((colour >> 16) & 0xFF, a), Mul255((colour >> 8) & 0xFF, a), Mul255(colour & 0xFF, a), a};
  }

  bool Usable() const { return data_ != nullptr && stride_ > 0; }

  // Fills the convex quadrilateral `q` (device pixels).
  void Fill(const std::array<PointF, 4>& q) {
    const RectF box = BoundingBox(q);
    const double x0 = box.x, y0 = box.y, x1 = box.x + box.width, y1 = box.y + box.height;
    if (!(x1 > 0.0 && y1 > 0.0 && x0 < width_ && y0 < height_)) return;
    left_ = int(std::floor(x0));
    top_ = int(std::floor(y0));
    columns_ = int(std::ceil(x1)) - left_ + 2;
    rows_ = int(std::ceil(y1)) - top_;
    if (columns_ > kMaxDashBoxPx || rows_ > kMaxDashBoxPx) return;
    cells_.assign(size_t(columns_) * size_t(rows_), 0.0);
    for (size_t i = 0; i < q.size(); ++i) {
      const PointF& a = q[i];
      const PointF& b = q[(i + 1) % q.size()];
      AddEdge(a.x - left_, a.y - top_, b.x - left_, b.y - top_);
    }
    Composite();
  }

  // Marks what was written for Cairo.
  void Finish(cairo_surface_t* surface) const { cairo_surface_mark_dirty(surface); }

 private:
  // Accumulates the signed area edge (ax, ay) -> (bx, by), in box pixels, covers to its right.
  void AddEdge(double ax, double ay, double bx, double by) {
    if (ay == by) return;
    double dir = 1.0;
    if (ay > by) {
      std::swap(ax, bx);
      std::swap(ay, by);
      dir = -1.0;
    }
    const double dxdy = (bx - ax) / (by - ay);
    double x = ax;
    const int yEnd = std::min(rows_, int(std::ceil(by)));
    for (int y = std::max(0, int(std::floor(ay))); y < yEnd; ++y) {
      const double dy = std::min(y + 1.0, by) - std::max(double(y), ay);
      const double xNext = x + dxdy * dy;
      const double d = dy * dir;
      const double xa = std::min(x, xNext), xb = std::max(x, xNext);
      const double xaFloor = std::floor(xa), xbCeil = std::ceil(xb);
      const int ia = std::max(0, int(xaFloor)), ib = std::min(columns_ - 1, int(xbCeil));
      double* row = &cells_[size_t(y) * size_t(columns_)];
      if (ib <= ia + 1) {
        const double middle = 0.5 * (x + xNext) - xaFloor;
        row[ia] += d - d * middle;
        row[std::min(ia + 1, columns_ - 1)] += d * middle;
      } else {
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
      x = xNext;
    }
  }

  // Source over the picture, with each pixel's coverage as the mask.
  void Composite() {
    cairo_rectangle_int_t box{left_, top_, columns_, rows_};
    const cairo_region_overlap_t overlap =
        clip_ != nullptr ? cairo_region_contains_rectangle(clip_, &box) : CAIRO_REGION_OVERLAP_IN;
    if (overlap == CAIRO_REGION_OVERLAP_OUT) return;
    for (int y = 0; y < rows_; ++y) {
      const int py = top_ + y;
      if (py < 0 || py >= height_) continue;
      auto* pixels = reinterpret_cast<uint32_t*>(data_ + ptrdiff_t(py) * stride_);
      const double* row = &cells_[size_t(y) * size_t(columns_)];
      double sum = 0.0;
      for (int x = 0; x < columns_; ++x) {
        sum += row[x];
        const int px = left_ + x;
        if (px < 0 || px >= width_) continue;
        const uint32_t m = uint32_t(std::lround(std::min(1.0, std::fabs(sum)) * 255.0));
        if (m == 0) continue;
        if (overlap == CAIRO_REGION_OVERLAP_PART && !cairo_region_contains_point(clip_, px, py)) continue;
        Blend(pixels[px], m);
      }
    }
  }

  void Blend(uint32_t& pixel, uint32_t m) const {
    const uint32_t r = Mul255(colour_[0], m), g = Mul255(colour_[1], m), b = Mul255(colour_[2], m),
                   a = Mul255(colour_[3], m);
    const uint32_t keep = 255 - a;
    const uint32_t dr = (pixel >> 16) & 0xFF, dg = (pixel >> 8) & 0xFF, db = pixel & 0xFF, da = pixel >> 24;
    pixel = (std::min(255u, a + Mul255(da, keep)) << 24) | (std::min(255u, r + Mul255(dr, keep)) << 16) |
            (std::min(255u, g + Mul255(dg, keep)) << 8) | std::min(255u, b + Mul255(db, keep));
  }

  unsigned char* data_;
  int stride_;
  int width_;
  int height_;
  const cairo_region_t* clip_;
  std::array<uint32_t, 4> colour_{};  // premultiplied r, g, b, a
  std::vector<double> cells_;
  int left_ = 0, top_ = 0, columns_ = 0, rows_ = 0;
};

}  // namespace

bool FillStraightDashes(cairo_surface_t* surface, const cairo_region_t* clip, const DashedPen& pen,
                        std::span<const std::vector<PointF>> figures, std::vector<std::vector<PointF>>* corners) {
  if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    return false;
  }
  double period = 0.0;
  for (const double d : pen.dashes) {
    if (!(d >= 0.0) || !std::isfinite(d)) return false;
    period += d;
  }
  if (pen.dashes.empty() || !(period > kDashEpsilon) || !(pen.width > 0.0) || !std::isfinite(pen.width)) return false;
  cairo_surface_flush(surface);
  DashCanvas canvas(surface, clip, pen.colour);
  if (!canvas.Usable()) return false;

  const double halfWidth = pen.width / 2.0;
  std::vector<PointF> dash;
  // A finished dash: filled when it is straight, else handed back.
  auto emit = [&](const PointF& direction) {
    if (dash.size() == 2) {
      const PointF offset = pen.fromStroke.Apply({-direction.y * halfWidth, direction.x * halfWidth});
      canvas.Fill({{{dash[0].x + offset.x, dash[0].y + offset.y},
                    {dash[1].x + offset.x, dash[1].y + offset.y},
                    {dash[1].x - offset.x, dash[1].y - offset.y},
                    {dash[0].x - offset.x, dash[0].y - offset.y}}});
    } else if (dash.size() > 2) {
      corners->push_back(dash);
    }
    dash.clear();
  };
  for (const std::vector<PointF>& figure : figures) {
    size_t index = 0;
    double left = pen.dashes[0];
    bool on = true;
    PointF direction{1.0, 0.0};  // unit, stroke units, of the last segment walked
    for (size_t k = 1; k < figure.size(); ++k) {
      const PointF a = figure[k - 1], b = figure[k];
      const PointF v{b.x - a.x, b.y - a.y};
      const PointF vs = pen.toStroke.Apply(v);
      const double length = std::hypot(vs.x, vs.y);
      if (!(length > 0.0) || !std::isfinite(length)) continue;
      direction = {vs.x / length, vs.y / length};
      double along = 0.0;
      while (along < length) {
        const double step = std::min(left, length - along);
        if (on) {
          if (dash.empty()) dash.push_back({a.x + v.x * along / length, a.y + v.y * along / length});
          dash.push_back({a.x + v.x * (along + step) / length, a.y + v.y * (along + step) / length});
        }
        along += step;
        left -= step;
        if (left <= kDashEpsilon) {
          if (on) emit(direction);
          on = !on;
          index = (index + 1) % pen.dashes.size();
          left = pen.dashes[index];
        }
      }
    }
    if (on) emit(direction);
    dash.clear();
  }
  canvas.Finish(surface);
  return true;
}

}  // namespace gfx
