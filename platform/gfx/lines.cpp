// Antialiased straight lines and convex polygons drawn directly into an image surface (see
// lines.h).
//
// A line's outline is a parallelogram. The signed area each of an outline's edges cuts off to
// its right is accumulated in every pixel the edge crosses, and a running sum along each row
// then gives each pixel's covered area. Only the columns a row's edges touched are summed; the
// columns between them have the coverage the sum reached, and are written as one run.
#include "platform/gfx/lines.h"

#include <cairo.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace gfx {

namespace {

// Dash walking treats what is left of a dash below this (stroke units) as none.
constexpr double kDashEpsilon = 1e-9;
// Polygons reaching farther from the picture (pixels) are left to Cairo.
constexpr double kMaxDirectCoordinate = 1e6;

// The most separate column ranges a row keeps of the edges that crossed it; more are merged.
constexpr int kRowRanges = 4;

// The floor and the ceiling of a value within the range of int, without a call.
int FloorToInt(double v) {
  const int i = int(v);
  return double(i) > v ? i - 1 : i;
}
int CeilToInt(double v) {
  const int i = int(v);
  return double(i) < v ? i + 1 : i;
}

// The coverage of outlines over the pixels they may reach, and the picture it goes to. The
// cells are kept zeroed between outlines: compositing a row clears what its edges wrote.
class Coverage {
 public:
  Coverage(cairo_surface_t* surface, const ClipRows* clip, Argb colour)
      : data_(cairo_image_surface_get_data(surface)),
        stride_(cairo_image_surface_get_stride(surface)),
        width_(cairo_image_surface_get_width(surface)),
        height_(cairo_image_surface_get_height(surface)),
        clip_(clip),
        colour_(colour) {}

  bool Usable() const { return data_ != nullptr && stride_ > 0; }

  // Fills the polygon `q` (its area counted once, whichever way it turns) and composites it.
  void Fill(std::span<const PointF> q) {
    if (!Prepare(BoundingBox(q))) return;
    AddPolygon(q);
    Composite();
  }

  // Fills the polygons `pieces`, each counted positive, and composites them once: pieces that
  // share an edge cover its pixels exactly, and a pixel inside more than one is covered once.
  void FillPieces(const LineFigures& pieces) {
    const std::span<const PointF> points = pieces.AllPoints();
    if (pieces.Count() == 0 || points.empty()) return;
    double x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const PointF& p : points) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    if (!Prepare({x0, y0, x1 - x0, y1 - y0})) return;
    for (size_t i = 0; i < pieces.Count(); ++i) AddPolygon(pieces[i].points);
    Composite();
  }

  // Fills the contours within `box`, each edge as it runs, and composites them.
  void FillContours(std::span<const std::vector<PointF>> contours, const RectF& box) {
    if (!Prepare(box)) return;
    for (const std::vector<PointF>& contour : contours) {
      for (size_t i = 0; i < contour.size(); ++i) {
        const PointF& a = contour[i];
        const PointF& b = contour[(i + 1) % contour.size()];
        AddEdge(a.x - left_, a.y - top_, b.x - left_, b.y - top_);
      }
    }
    Composite();
  }

  void Finish(cairo_surface_t* surface) const { cairo_surface_mark_dirty(surface); }

 private:
  // Sets up the cells for the pixels of `box` the picture and the clip keep; false for none.
  bool Prepare(const RectF& box) {
    if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.width) || !std::isfinite(box.height)) {
      return false;
    }
    // Only what the clip keeps is worked on; edges left of it still count, as running down
    // its left side.
    int x0 = 0, x1 = width_, y0 = 0, y1 = height_;
    if (clip_ != nullptr) {
      x0 = std::max(x0, clip_->left);
      x1 = std::min(x1, clip_->right);
      y0 = std::max(y0, clip_->top);
      y1 = std::min(y1, clip_->top + clip_->Rows());
    }
    left_ = int(std::max(double(x0), std::floor(box.x)));
    top_ = int(std::max(double(y0), std::floor(box.y)));
    const int right = int(std::min(double(x1), std::ceil(box.x + box.width)));
    const int bottom = int(std::min(double(y1), std::ceil(box.y + box.height)));
    if (right <= left_ || bottom <= top_) return false;
    // A box the clip keeps no pixel of, as a dash beyond a round clip's edge, is passed over.
    bool kept = clip_ == nullptr;
    for (int y = top_; y < bottom && !kept; ++y) kept = RowKeeps(y, left_, right);
    if (!kept) return false;
    columns_ = right - left_ + 1;  // one more for what falls past the last pixel
    rows_ = bottom - top_;
    std::vector<double>& cells = Cells();
    if (cells.size() < size_t(columns_) * size_t(rows_)) cells.resize(size_t(columns_) * size_t(rows_), 0.0);
    cells_ = cells.data();
    std::vector<Touched>& touched = TouchedRows();
    touched.assign(size_t(rows_), Touched{});
    touched_ = touched.data();
    return true;
  }

  // Whether the runs of a row of the clip keep a pixel of the columns [x0, x1).
  static bool Keeps(std::span<const ClipRows::Run> runs, int x0, int x1) {
    for (const ClipRows::Run& run : runs) {
      if (run.x0 >= x1) return false;
      if (run.x1 > x0) return true;
    }
    return false;
  }
  bool RowKeeps(int y, int x0, int x1) const { return Keeps(clip_->Row(y), x0, x1); }

  // The column ranges of a row that its edges wrote to, disjoint.
  struct Touched {
    int n = 0;
    std::array<std::pair<int, int>, kRowRanges> ranges;  // first and last column
  };

  static std::vector<double>& Cells() {
    thread_local std::vector<double> cells;
    return cells;
  }
  static std::vector<Touched>& TouchedRows() {
    thread_local std::vector<Touched> touched;
    return touched;
  }

  // Notes that the edges wrote to columns [a, b] of row y.
  void Touch(int y, int a, int b) {
    Touched& t = touched_[y];
    if (t.n == 0) {  // the row's first edge
      t.ranges[0] = {a, b};
      t.n = 1;
      return;
    }
    if (t.n == 1 && a <= t.ranges[0].second + 1 && b + 1 >= t.ranges[0].first) {  // the usual case of a line
      t.ranges[0] = {std::min(a, t.ranges[0].first), std::max(b, t.ranges[0].second)};
      return;
    }
    for (;;) {
      int k = -1;
      for (int i = 0; i < t.n && k < 0; ++i) {
        if (a <= t.ranges[i].second + 1 && b + 1 >= t.ranges[i].first) k = i;
      }
      if (k < 0 && t.n < kRowRanges) break;
      if (k < 0) {  // full: the nearest range takes this one and the gap between them
        int gap = std::numeric_limits<int>::max();
        for (int i = 0; i < t.n; ++i) {
          const int g = std::max(t.ranges[i].first - b, a - t.ranges[i].second);
          if (g < gap) {
            gap = g;
            k = i;
          }
        }
      }
      a = std::min(a, t.ranges[k].first);
      b = std::max(b, t.ranges[k].second);
      t.ranges[k] = t.ranges[--t.n];
    }
    t.ranges[t.n++] = {a, b};
  }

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
  // pixels of the box; a part right of it runs down the column past its last pixel, which
  // covers none of them.
  void AddEdge(double ax, double ay, double bx, double by) {
    if (ay == by) return;
    if ((ax < 0.0 && bx > 0.0) || (ax > 0.0 && bx < 0.0)) {
      const double y = ay + (by - ay) * (-ax / (bx - ax));
      AddEdge(ax, ay, 0.0, y);
      AddEdge(0.0, y, bx, by);
      return;
    }
    if (ax <= 0.0 && bx <= 0.0) ax = bx = 0.0;
    const double last = columns_ - 1;
    if ((ax < last && bx > last) || (ax > last && bx < last)) {
      const double y = ay + (by - ay) * ((last - ax) / (bx - ax));
      AddEdge(ax, ay, last, y);
      AddEdge(last, y, bx, by);
      return;
    }
    if (ax >= last && bx >= last) ax = bx = last;
    double dir = 1.0;
    if (ay > by) {
      std::swap(ax, bx);
      std::swap(ay, by);
      dir = -1.0;
    }
    const double dxdy = (bx - ax) / (by - ay);
    const int yStart = std::max(0, FloorToInt(ay));
    const int yEnd = std::min(rows_, CeilToInt(by));
    double x = ax + dxdy * (std::max(double(yStart), ay) - ay);
    for (int y = yStart; y < yEnd; ++y) {
      const double dy = std::min(y + 1.0, by) - std::max(double(y), ay);
      const double xNext = x + dxdy * dy;
      const double d = dy * dir;
      const double xa = std::clamp(std::min(x, xNext), 0.0, last), xb = std::clamp(std::max(x, xNext), 0.0, last);
      x = xNext;
      // Both lie in [0, last], where truncation is the floor.
      const int ia = int(xa), ib = int(xb) + (double(int(xb)) < xb ? 1 : 0);
      const double xaFloor = ia, xbCeil = ib;
      double* row = &cells_[size_t(y) * size_t(columns_)];
      if (ib <= ia + 1) {
        const double middle = 0.5 * (xa + xb) - xaFloor;
        row[ia] += d - d * middle;
        if (ia + 1 < columns_) row[ia + 1] += d * middle;
        Touch(y, ia, std::min(ia + 1, columns_ - 1));
        continue;
      }
      Touch(y, ia, ib);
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

  // One row of the picture as it is written: pixels and runs of one coverage, inside the clip.
  class RowWriter {
   public:
    RowWriter(uint32_t* pixels, std::span<const ClipRows::Run> runs, bool whole, Argb colour)
        : pixels_(pixels), runs_(runs), whole_(whole), colour_(colour) {}

    void Pixel(int px, uint32_t m) {
      if (m == 0) return;
      if (!whole_) {
        while (next_ < runs_.size() && runs_[next_].x1 <= px) ++next_;
        if (next_ == runs_.size() || runs_[next_].x0 > px) return;
      }
      Blend(pixels_[px], m);
    }

    // Whether pixels [px0, px1) all lie inside the clip; later pixels must not lie left of px0.
    bool Within(int px0, int px1) {
      if (whole_) return true;
      while (next_ < runs_.size() && runs_[next_].x1 <= px0) ++next_;
      return next_ < runs_.size() && runs_[next_].x0 <= px0 && runs_[next_].x1 >= px1;
    }

    // A pixel that Within found inside.
    void InsidePixel(int px, uint32_t m) {
      if (m != 0) Blend(pixels_[px], m);
    }

    // Two pixels side by side that Within found inside, px with coverage m0 and the next with m1.
    void InsidePair(int px, uint32_t m0, uint32_t m1) {
#if defined(__SSE2__)
      if (m0 - 1 < 254 && m1 - 1 < 254) {  // both partly covered: blended together
        const __m128i zero = _mm_setzero_si128();
        const __m128i halves = _mm_set1_epi16(0x80);
        const __m128i m = _mm_set_epi16(int16_t(m1), int16_t(m1), int16_t(m1), int16_t(m1), int16_t(m0), int16_t(m0),
                                        int16_t(m0), int16_t(m0));
        const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), m);
        const __m128i colours = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour_)), zero);
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(colours, m), halves);
        const __m128i p = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels_ + px)), zero);
        const __m128i u = _mm_add_epi16(_mm_mullo_epi16(p, rest), halves);
        const __m128i v = _mm_add_epi16(Narrow(t), Narrow(u));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels_ + px), _mm_packus_epi16(v, zero));
        return;
      }
#endif
      InsidePixel(px, m0);
      InsidePixel(px + 1, m1);
    }

    // Pixels [px0, px1) with coverage m.
    void Run(int px0, int px1, uint32_t m) {
      if (m == 0) return;
      if (whole_) {
        Span(px0, px1, m);
        return;
      }
      while (next_ < runs_.size() && runs_[next_].x1 <= px0) ++next_;
      for (size_t k = next_; k < runs_.size() && runs_[k].x0 < px1; ++k) {
        Span(std::max(px0, runs_[k].x0), std::min(px1, runs_[k].x1), m);
      }
    }

   private:
    void Span(int px0, int px1, uint32_t m) {
      if (px0 >= px1) return;
      if (m == 255) {
        std::fill(pixels_ + px0, pixels_ + px1, colour_);
        return;
      }
      for (int px = px0; px < px1; ++px) Blend(pixels_[px], m);
    }

    // The opaque colour over the pixel with coverage m (premultiplied), all four channels at
    // once in 16-bit lanes: each is colour * m / 255 + pixel * (255 - m) / 255, both rounded,
    // at most 255.
    void Blend(uint32_t& pixel, uint32_t m) const {
      if (m == 255) {
        pixel = colour_;
        return;
      }
#if defined(__SSE2__)
      const __m128i zero = _mm_setzero_si128();
      const __m128i halves = _mm_set1_epi16(0x80);
      const __m128i t = _mm_add_epi16(_mm_mullo_epi16(colourLanes_, _mm_set1_epi16(int16_t(m))), halves);
      const __m128i p = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(pixel)), zero);
      const __m128i u = _mm_add_epi16(_mm_mullo_epi16(p, _mm_set1_epi16(int16_t(255 - m))), halves);
      const __m128i v = _mm_add_epi16(Narrow(t), Narrow(u));
      pixel = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, zero)));  // 256 becomes 255
#else
      const uint64_t t = Spread(colour_) * m + kHalves;
      const uint64_t u = Spread(pixel) * (255 - m) + kHalves;
      uint64_t v = Narrow(t) + Narrow(u);
      v |= ((v >> 8) & kLaneOnes) * 0xFF;  // 256 becomes 255
      v &= kLaneBytes;
      pixel = uint32_t((v & 0xFF) | ((v >> 8) & 0xFF00) | ((v >> 16) & 0xFF0000) | ((v >> 24) & 0xFF000000));
#endif
    }

#if defined(__SSE2__)
    // (t + (t >> 8)) >> 8 in every lane: x * a / 255 rounded, from x * a + 128.
    static __m128i Narrow(__m128i t) { return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8); }
#else
    static constexpr uint64_t kLaneBytes = 0x00FF00FF00FF00FFull;
    static constexpr uint64_t kLaneOnes = 0x0001000100010001ull;
    static constexpr uint64_t kHalves = 0x0080008000800080ull;
    // 0xAARRGGBB as 0x00AA00RR00GG00BB.
    static uint64_t Spread(uint32_t p) {
      const uint64_t x = p;
      return (x & 0xFF) | ((x & 0xFF00) << 8) | ((x & 0xFF0000) << 16) | ((x & 0xFF000000) << 24);
    }
    // (t + (t >> 8)) >> 8 in every lane: x * a / 255 rounded, from x * a + 128.
    static uint64_t Narrow(uint64_t t) { return ((t + ((t >> 8) & kLaneBytes)) >> 8) & kLaneBytes; }
#endif

    uint32_t* pixels_;
    std::span<const ClipRows::Run> runs_;
    size_t next_ = 0;
    bool whole_;
    Argb colour_;
#if defined(__SSE2__)
    const __m128i colourLanes_ = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(colour_)), _mm_setzero_si128());
#endif
  };

  static uint32_t Level(double sum) { return uint32_t(std::min(1.0, std::fabs(sum)) * 255.0 + 0.5); }

  // The colour over the picture with each pixel's coverage, inside the clip; the cells are
  // cleared on the way. Between the ranges its edges wrote to, a row's coverage stays the same.
  void Composite() {
    for (int y = 0; y < rows_; ++y) {
      Touched& t = touched_[y];
      if (t.n == 0) continue;
      for (int i = 1; i < t.n; ++i) {  // at most kRowRanges, and disjoint
        for (int k = i; k > 0 && t.ranges[k].first < t.ranges[k - 1].first; --k) std::swap(t.ranges[k], t.ranges[k - 1]);
      }
      const int py = top_ + y;
      double* row = &cells_[size_t(y) * size_t(columns_)];
      const std::span<const ClipRows::Run> runs = clip_ != nullptr ? clip_->Row(py) : std::span<const ClipRows::Run>{};
      if (clip_ != nullptr && !Keeps(runs, left_, left_ + columns_ - 1)) {  // nothing to write: clear
        for (int i = 0; i < t.n; ++i) std::fill(row + t.ranges[i].first, row + t.ranges[i].second + 1, 0.0);
        continue;
      }
      RowWriter writer(reinterpret_cast<uint32_t*>(data_ + ptrdiff_t(py) * stride_), runs, clip_ == nullptr, colour_);
      double sum = 0.0;
      int from = t.ranges[0].first;
      for (int i = 0; i < t.n; ++i) {
        const auto [a, b] = t.ranges[i];
        if (a > from) writer.Run(left_ + from, left_ + a, Level(sum));
        // The column past the last pixel is summed, not shown.
        const int shown = std::min(b, columns_ - 2);
        int x = a;
        if (writer.Within(left_ + a, left_ + shown + 1)) {
          for (; x < shown; x += 2) {
            sum += row[x];
            row[x] = 0.0;
            const uint32_t m0 = Level(sum);
            sum += row[x + 1];
            row[x + 1] = 0.0;
            writer.InsidePair(left_ + x, m0, Level(sum));
          }
          for (; x <= shown; ++x) {
            sum += row[x];
            row[x] = 0.0;
            writer.InsidePixel(left_ + x, Level(sum));
          }
        }
        for (; x <= b; ++x) {
          sum += row[x];
          row[x] = 0.0;
          if (x <= shown) writer.Pixel(left_ + x, Level(sum));
        }
        from = b + 1;
      }
    }
  }

  unsigned char* data_;
  int stride_;
  int width_;
  int height_;
  const ClipRows* clip_;
  Argb colour_;  // opaque, so premultiplied as it is
  double* cells_ = nullptr;
  Touched* touched_ = nullptr;  // rows_ of them
  int left_ = 0, top_ = 0, columns_ = 0, rows_ = 0;
};

// Whether the device surface can be written directly with `colour`.
bool DirectTarget(cairo_surface_t* surface, Argb colour) {
  return surface != nullptr && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
         cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 && (colour >> 24) == 0xFF;
}

// Whether every point lies within reach of the picture.
bool WithinReach(std::span<const PointF> points) {
  return std::all_of(points.begin(), points.end(), [](const PointF& p) {
    return std::fabs(p.x) <= kMaxDirectCoordinate && std::fabs(p.y) <= kMaxDirectCoordinate;
  });
}

// Whether the closed polygon turns one way only and goes round once (repeated points and
// straight runs allowed).
bool Convex(std::span<const PointF> p) {
  // The edges of non-zero length, in order: a line's pieces have a handful, kept on the stack.
  struct Edge {
    double x, y;
  };
  constexpr size_t kFewEdges = 8;
  Edge few[kFewEdges];
  thread_local std::vector<Edge> many;
  Edge* edges = few;
  if (p.size() > kFewEdges) {
    many.resize(p.size());
    edges = many.data();
  }
  size_t count = 0;
  double lastX = 0.0, lastY = 0.0;  // of the last edge with one that is not 0
  for (size_t i = 0; i < p.size(); ++i) {
    const PointF& a = p[i];
    const PointF& b = i + 1 < p.size() ? p[i + 1] : p[0];
    if (a.x == b.x && a.y == b.y) continue;
    const Edge e{b.x - a.x, b.y - a.y};
    edges[count++] = e;
    if (e.x != 0.0) lastX = e.x;
    if (e.y != 0.0) lastY = e.y;
  }
  if (count < 3) return false;
  int turn = 0, xFlips = 0, yFlips = 0;
  for (size_t i = 0; i < count; ++i) {
    const Edge& e = edges[i];
    const Edge& f = i + 1 < count ? edges[i + 1] : edges[0];
    const double cross = e.x * f.y - e.y * f.x;
    const int sign = cross > 0.0 ? 1 : cross < 0.0 ? -1 : 0;
    if (sign != 0 && turn != 0 && sign != turn) return false;
    if (sign != 0) turn = sign;
    if (e.x != 0.0) {
      if ((e.x > 0.0) != (lastX > 0.0)) ++xFlips;
      lastX = e.x;
    }
    if (e.y != 0.0) {
      if ((e.y > 0.0) != (lastY > 0.0)) ++yFlips;
      lastY = e.y;
    }
  }
  return turn != 0 && xFlips <= 2 && yFlips <= 2;
}

// The pieces of a solid polyline's outline (device points), which tile it without
// overlapping: each segment's band between its two ends, a butt end across the line and a
// corner cut along the bisector of the turn, out to the mitre's tip, or to its bevel where the
// mitre would reach past `miterLimit` half-widths, as Cairo joins them. A closed polyline (its
// first point again at the end) has corners only, the first one included. Segments of no
// length are passed over. False for a polyline whose pieces would overlap (a turn so sharp, or
// a segment so short, that the cuts cross) and a closed one of fewer than three corners. `q` and
// `normals` are room for the points in stroke units and the segments' normals.
bool PolylinePieces(std::span<const PointF> points, bool closed, const LinePen& pen, std::vector<PointF>& q,
                    std::vector<PointF>& normals, LineFigures* pieces) {
  const double h = pen.width / 2.0;
  q.clear();  // the points in stroke units, without repeats
  // The left unit normal of each segment, from q[i] to the next (the last one, back to the
  // first, only for a closed polyline).
  normals.clear();
  for (const PointF& p : points) {
    const PointF s = pen.toStroke.Apply(p);
    if (!q.empty()) {
      const double dx = s.x - q.back().x, dy = s.y - q.back().y, length = std::hypot(dx, dy);
      if (!std::isfinite(length)) return false;
      if (!(length > 0.0)) continue;
      normals.push_back({-dy / length, dx / length});
    }
    q.push_back(s);
  }
  if (closed) {
    // The first point again at the end closes the figure; without it, the closing segment is
    // the one back to the first point.
    if (q.size() >= 2 && q.back().x == q.front().x && q.back().y == q.front().y) {
      q.pop_back();
      normals.pop_back();
    }
    if (q.size() < 3) return false;
    const double dx = q.front().x - q.back().x, dy = q.front().y - q.back().y, length = std::hypot(dx, dy);
    normals.push_back({-dy / length, dx / length});
  }
  if (q.size() < 2) return true;
  const size_t n = q.size();
  auto normal = [&normals](size_t i) { return normals[i]; };
  auto at = [](const PointF& v, const PointF& n, double k) { return PointF{v.x + n.x * k, v.y + n.y * k}; };
  // A cut across a vertex: two or three points from the left side to the right.
  struct Cut {
    std::array<PointF, 3> p;
    int n = 0;
    void Add(const PointF& point) { p[size_t(n++)] = point; }
  };
  // The cut across vertex k from the left side to the right, as the segment before it ends
  // (`before`) or the one after it starts.
  auto cut = [&](size_t k, bool before, Cut* out) {
    const PointF& v = q[k];
    if (!closed && (k == 0 || k + 1 == n)) {
      const PointF end = normal(k == 0 ? 0 : k - 1);
      out->Add(at(v, end, h));
      out->Add(at(v, end, -h));
      return true;
    }
    const PointF n1 = normal((k + n - 1) % n), n2 = normal(k);
    const double cross = n1.x * n2.y - n1.y * n2.x;  // the turn's sense, as the directions'
    const double dot = n1.x * n2.x + n1.y * n2.y;
    if (!(dot > -1.0 + 1e-9)) return false;  // turned back on itself
    if (cross == 0.0) {
      out->Add(at(v, n1, h));
      out->Add(at(v, n1, -h));
      return true;
    }
    const double side = cross > 0.0 ? -1.0 : 1.0;  // the outside of the turn: right, or left
    const PointF o{(n1.x + n2.x) * side * h, (n1.y + n2.y) * side * h};
    const PointF inner = at(v, o, -1.0 / (1.0 + dot));
    // From the side line out to the bisector: the mitre's tip, or the bevel's two points.
    const bool mitre = 2.0 <= pen.miterLimit * pen.miterLimit * (1.0 + dot);
    const PointF own = at(v, before ? n1 : n2, side * h);
    const PointF tip = mitre ? at(v, o, 1.0 / (1.0 + dot)) : at(v, o, 0.5);
    if (side > 0.0) {
      if (!mitre) out->Add(own);
      out->Add(tip);
      out->Add(inner);
    } else {
      out->Add(inner);
      out->Add(tip);
      if (!mitre) out->Add(own);
    }
    return true;
  };
  const size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    Cut start, end;
    if (!cut(i, false, &start) || !cut((i + 1) % n, true, &end)) return false;
    pieces->Append(std::span<const PointF>(end.p).first(size_t(end.n)), false);
    for (int k = start.n - 1; k >= 0; --k) pieces->Add(start.p[size_t(k)]);
    const std::span<PointF> piece = pieces->LastPoints();
    if (!Convex(piece)) return false;
    for (PointF& p : piece) p = pen.fromStroke.Apply(p);
  }
  return true;
}

// Hands each dash of an open polyline to `emit`, in order, as a polyline of its own (one that
// turns a corner keeps the corner's point); `dash` is the room it is built in.
template <class Emit>
void ForEachDash(std::span<const PointF> points, const LinePen& pen, std::vector<PointF>& dash, Emit&& emit) {
  dash.clear();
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
        if (on && dash.size() >= 2) emit(std::span<const PointF>(dash));
        dash.clear();
        on = !on;
        index = (index + 1) % pen.dashes.size();
        left = pen.dashes[index];
      }
    }
  }
  if (on && dash.size() >= 2) emit(std::span<const PointF>(dash));
}

}  // namespace

bool StrokeLinesDirectly(cairo_surface_t* surface, const ClipRows* clip, const LinePen& pen,
                         const LineFigures& figures, LineFigures* refused) {
  if (!DirectTarget(surface, pen.colour) || !(pen.width > 0.0) || !std::isfinite(pen.width)) return false;
  if (!(pen.miterLimit >= 1.0) || !std::isfinite(pen.miterLimit)) return false;
  double period = 0.0;
  for (const double d : pen.dashes) {
    if (!(d >= 0.0) || !std::isfinite(d)) return false;
    period += d;
  }
  const bool dashed = !pen.dashes.empty();
  if (dashed && !(period > kDashEpsilon)) return false;
  for (size_t i = 0; i < figures.Count(); ++i) {
    const LineFigure figure = figures[i];
    if (figure.points.size() < 2) continue;
    if ((figure.closed && dashed) || !WithinReach(figure.points)) return false;
  }
  Coverage coverage(surface, clip, pen.colour);
  if (!coverage.Usable()) return false;
  cairo_surface_flush(surface);
  // Room kept from line to line, and from call to call.
  thread_local LineFigures pieces;
  thread_local std::vector<PointF> strokePoints, normals, dash;
  auto draw = [&](std::span<const PointF> line, bool closed) {
    pieces.Clear();
    if (PolylinePieces(line, closed, pen, strokePoints, normals, &pieces)) coverage.FillPieces(pieces);
    else refused->Append(line, closed);
  };
  for (size_t i = 0; i < figures.Count(); ++i) {
    const LineFigure figure = figures[i];
    if (figure.points.size() < 2) continue;
    if (dashed) ForEachDash(figure.points, pen, dash, [&draw](std::span<const PointF> line) { draw(line, false); });
    else draw(figure.points, figure.closed);
  }
  coverage.Finish(surface);
  return true;
}

bool FillConvexDirectly(cairo_surface_t* surface, const ClipRows* clip, Argb colour, std::span<const PointF> points) {
  if (!DirectTarget(surface, colour) || !WithinReach(points) || !Convex(points)) return false;
  cairo_surface_flush(surface);
  Coverage coverage(surface, clip, colour);
  if (!coverage.Usable()) return false;
  coverage.Fill(points);
  coverage.Finish(surface);
  return true;
}

bool FillOutlinesDirectly(cairo_surface_t* surface, const ClipRows* clip, Argb colour,
                          std::span<const std::vector<PointF>> contours) {
  if (!DirectTarget(surface, colour)) return false;
  double x0 = kMaxDirectCoordinate, y0 = kMaxDirectCoordinate, x1 = -kMaxDirectCoordinate, y1 = -kMaxDirectCoordinate;
  for (const std::vector<PointF>& contour : contours) {
    if (!WithinReach(contour)) return false;
    for (const PointF& p : contour) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  }
  if (x1 < x0) return true;  // nothing to fill
  cairo_surface_flush(surface);
  Coverage coverage(surface, clip, colour);
  if (!coverage.Usable()) return false;
  coverage.FillContours(contours, {x0, y0, x1 - x0, y1 - y0});
  coverage.Finish(surface);
  return true;
}

bool FillBoxDirectly(cairo_surface_t* surface, const ClipRows* clip, int x0, int y0, int x1, int y1,
                     std::span<const Argb, 64> tile) {
  if (!DirectTarget(surface, tile[0])) return false;
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  if (data == nullptr) return false;
  const int stride = cairo_image_surface_get_stride(surface);
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, cairo_image_surface_get_width(surface));
  y1 = std::min(y1, cairo_image_surface_get_height(surface));
  const bool uniform = std::all_of(tile.begin(), tile.end(), [&tile](Argb c) { return c == tile[0]; });
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
    const Argb* pattern = tile.data() + (y & 7) * 8;
    auto fill = [&](int from, int to) {
      if (uniform) {
        std::fill(row + from, row + to, pattern[0]);
      } else {
        for (int x = from; x < to; ++x) row[x] = pattern[x & 7];
      }
    };
    if (clip == nullptr) {
      if (x0 < x1) fill(x0, x1);
      continue;
    }
    for (const ClipRows::Run& run : clip->Row(y)) {
      const int from = std::max(run.x0, x0), to = std::min(run.x1, x1);
      if (from < to) fill(from, to);
    }
  }
  cairo_surface_mark_dirty(surface);
  return true;
}

}  // namespace gfx
