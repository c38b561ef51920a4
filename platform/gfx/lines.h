// Antialiased straight lines drawn directly into an image surface (the layer's own use).
//
// Cairo rasterises a stroke by sampling each pixel row of its outline fifteen times wherever an
// edge starts or ends inside the row: the hundreds of short edges of a dashed route cost it
// milliseconds, and every single line pays for its setting up. A straight line or dash is a
// parallelogram (butt ends, its width and dashes measured in the pen's units, as Cairo measures
// them); here the exact area it covers in every pixel is accumulated and the pen's colour is
// composited over the picture with that coverage, inside the clip. The coverage differs from
// Cairo's sampled coverage by a few levels on the edges at most. Polylines are left to Cairo,
// which covers the overlap of their segments exactly once.
#pragma once

#include <span>
#include <vector>

#include "platform/gfx/types.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_region cairo_region_t;

namespace gfx {

struct LinePen {
  Matrix toStroke;                 // a device vector to stroke units (linear part only)
  Matrix fromStroke;               // stroke units to a device vector (linear part only)
  double width = 1.0;              // stroke units
  std::span<const double> dashes;  // on, off, on, ... in stroke units; empty for a solid line
  Argb colour = 0;
};

// A polyline in device pixels; a closed one ends with its first point again.
struct LineFigure {
  std::vector<PointF> points;
  bool closed = false;
};

// Strokes `figures` into `surface` (ARGB32) inside `clip` (device pixels; null for the whole
// picture): solid figures of one segment, or the dashes of open figures, each starting at the
// start of the pattern. The dashes that turn a corner of their figure are not drawn but given
// back in `corners`, as polylines, for the caller to stroke solid with their joins. False, with
// nothing drawn, unless the surface is an ARGB32 image, the colour opaque, the pattern usable,
// no figure closed and every solid figure a single segment.
bool StrokeLinesDirectly(cairo_surface_t* surface, const cairo_region_t* clip, const LinePen& pen,
                         std::span<const LineFigure> figures, std::vector<std::vector<PointF>>* corners);

}  // namespace gfx
