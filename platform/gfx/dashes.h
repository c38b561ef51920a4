// Antialiased dashes drawn straight into an image surface (the layer's own use).
//
// Cairo rasterises a dashed stroke as one polygon of every dash, and the many short edges make
// it sample every pixel row of the stroke fifteen times over all of them: a route of a few
// hundred dashes across the picture costs milliseconds. A dash that lies on one segment of its
// figure is a parallelogram; here each one is filled on its own with the exact area it covers
// in every pixel and composited over the picture (source over, the clip's pixels only), which
// costs a few hundred nanoseconds a dash. The coverage differs from Cairo's sampled coverage by
// a few levels on the edges at most; the dashes' places, lengths and widths are Cairo's.
#pragma once

#include <span>
#include <vector>

#include "platform/gfx/types.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_region cairo_region_t;

namespace gfx {

struct DashedPen {
  Matrix toStroke;                 // a device vector to stroke units (linear part only)
  Matrix fromStroke;               // stroke units to a device vector (linear part only)
  double width = 1.0;              // stroke units
  std::span<const double> dashes;  // on, off, on, ... in stroke units; none empty or negative
  Argb colour = 0;
};

// Draws the dashes of the open polylines `figures` (device points, each starting at the start
// of the pattern) into `surface` (ARGB32), inside `clip` (device pixels; null for the whole
// picture). The dashes that turn a corner of their figure are not drawn but given back, as
// device polylines, for the caller to stroke solid with its joins. False, with nothing drawn,
// when the surface is not an ARGB32 image or the pen has no usable pattern.
bool FillStraightDashes(cairo_surface_t* surface, const cairo_region_t* clip, const DashedPen& pen,
                        std::span<const std::vector<PointF>> figures, std::vector<std::vector<PointF>>* corners);

}  // namespace gfx
