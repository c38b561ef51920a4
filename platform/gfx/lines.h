// Antialiased straight lines and convex polygons drawn directly into an image surface (the
// layer's own use).
//
// Cairo rasterises a stroke by sampling each pixel row of its outline fifteen times wherever an
// edge starts or ends inside the row: the hundreds of short edges of a dashed route cost it
// milliseconds, and every single line pays for its setting up. A straight line or dash is a
// parallelogram (butt ends, its width and dashes measured in the pen's units, as Cairo measures
// them); here the exact area it covers in every pixel is accumulated and the pen's colour is
// composited over the picture with that coverage, inside the clip. The coverage differs from
// Cairo's sampled coverage by a few levels on the edges at most. A polyline is cut at each
// corner along the bisector of its turn into bands that tile it, the mitre or bevel of the
// join on their outer ends, so that no pixel is covered twice; where two polylines cross, their
// edges are blended one over the other.
//
// A filled convex polygon (a rectangle under any transform, most of all) is covered the same
// way; the runs of a row between its edges are filled whole, so a large fill costs little more
// than the pixels it writes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/types.h"

typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

struct LinePen {
  Matrix toStroke;                 // a device vector to stroke units (linear part only)
  Matrix fromStroke;               // stroke units to a device vector (linear part only)
  double width = 1.0;              // stroke units
  std::span<const double> dashes;  // on, off, on, ... in stroke units; empty for a solid line
  Argb colour = 0;
  double miterLimit = 10.0;        // the longest mitre, in half-widths, before a join is bevelled
};

// A polyline in device pixels; a closed one ends with its first point again.
struct LineFigure {
  std::span<const PointF> points;
  bool closed = false;
};

// Polylines kept one after the other in one list, which keeps its room when it is cleared: the
// figures of a path are read into it stroke after stroke without allocating.
class LineFigures {
 public:
  void Clear() {
    points_.clear();
    starts_.clear();
  }
  // Starts a new figure at `p`.
  void Start(const PointF& p) {
    starts_.push_back({uint32_t(points_.size()), false});
    points_.push_back(p);
  }
  // Adds a point to the last figure (there must be one).
  void Add(const PointF& p) { points_.push_back(p); }
  // Adds a whole figure.
  void Append(std::span<const PointF> line, bool closed) {
    starts_.push_back({uint32_t(points_.size()), closed});
    points_.insert(points_.end(), line.begin(), line.end());
  }
  // Marks the last figure closed (there must be one).
  void CloseLast() { starts_.back().closed = true; }
  // Drops the last figure's points from the index `keep` of it on (the whole figure for 0).
  void TrimLast(size_t keep) {
    points_.resize(starts_.back().first + keep);
    if (keep == 0) starts_.pop_back();
  }
  bool Empty() const { return starts_.empty(); }
  size_t Count() const { return starts_.size(); }
  LineFigure operator[](size_t i) const {
    const size_t first = starts_[i].first;
    const size_t end = i + 1 < starts_.size() ? starts_[i + 1].first : points_.size();
    return {std::span<const PointF>(points_).subspan(first, end - first), starts_[i].closed};
  }
  LineFigure Last() const { return (*this)[Count() - 1]; }
  // The last figure's points, to change in place (there must be one).
  std::span<PointF> LastPoints() { return std::span<PointF>(points_).subspan(starts_.back().first); }
  // Every figure's points, one after the other.
  std::span<const PointF> AllPoints() const { return points_; }

 private:
  struct Entry {
    uint32_t first;
    bool closed;
  };
  std::vector<PointF> points_;
  std::vector<Entry> starts_;
};

// A clip as the runs of pixels inside it, row by row (device pixels).
struct ClipRows {
  struct Run {
    int x0;  // the first pixel inside
    int x1;  // the first pixel past the run
  };
  int top = 0;                  // the first row
  int left = 0, right = 0;      // the columns [left, right) that every run lies within
  std::vector<uint32_t> first;  // row top + k has the runs [first[k], first[k + 1])
  std::vector<Run> runs;

  int Rows() const { return first.empty() ? 0 : int(first.size()) - 1; }
  std::span<const Run> Row(int y) const {
    if (y < top || y >= top + Rows()) return {};
    return std::span<const Run>(runs).subspan(first[size_t(y - top)], first[size_t(y - top) + 1] - first[size_t(y - top)]);
  }
};

// Strokes `figures` into `surface` (ARGB32) inside `clip` (null for the whole picture), with
// butt ends and mitred joins (bevelled past the pen's mitre limit): a solid figure as one line
// (a closed one joined at every corner, its first included), a dashed one dash by dash, each
// figure starting at the start of the pattern. A line whose pieces would overlap (a turn almost
// back on itself, or a segment shorter than its corners' cuts) is not drawn but given back in
// `refused`, for the caller to stroke solid. False, with nothing drawn, unless the surface is an
// ARGB32 image, the colour opaque, the pattern usable, no figure both closed and dashed and
// every point within reach of the picture. Figures of fewer than two points are passed over.
bool StrokeLinesDirectly(cairo_surface_t* surface, const ClipRows* clip, const LinePen& pen,
                         const LineFigures& figures, LineFigures* refused);

// Fills the polygon `points` (device pixels, closed implicitly) with `colour`, antialiased by the
// area it covers in each pixel, inside `clip` (null for the whole picture). False, with nothing
// drawn, unless the surface is an ARGB32 image, the colour opaque and the polygon convex with
// finite points.
bool FillConvexDirectly(cairo_surface_t* surface, const ClipRows* clip, Argb colour, std::span<const PointF> points);

// Fills the outlines `contours` (device pixels, each closed implicitly) with `colour` in the same
// way, an area that contours cover more than once counted once: outlines whose holes turn the
// other way, as glyphs' do. False, with nothing drawn, unless the surface is an ARGB32 image,
// the colour opaque and every point finite and within reach of the picture.
bool FillOutlinesDirectly(cairo_surface_t* surface, const ClipRows* clip, Argb colour,
                          std::span<const std::vector<PointF>> contours);

// Sets the whole pixels [x0, x1) x [y0, y1) of `surface` that lie inside the picture and `clip`
// (null for the whole picture) to `tile`: 8 rows of 8 opaque colours, repeated from the
// picture's top-left corner. False, with nothing drawn, unless the surface is an ARGB32 image.
bool FillBoxDirectly(cairo_surface_t* surface, const ClipRows* clip, int x0, int y0, int x1, int y1,
                     std::span<const Argb, 64> tile);

}  // namespace gfx
