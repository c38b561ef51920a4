// An image drawn at exactly twice its size (the layer's own use).
//
// The display units' images are copied into gauge surfaces that are often exactly twice their
// size, and Cairo's general bilinear scaler takes milliseconds for that. At a scale of two every
// output pixel lies a quarter of a source pixel from the nearest source centres in each
// direction, so the bilinear filter weighs the four nearest source pixels 9, 3, 3 and 1
// sixteenths; this draws those sums directly, row by row, with the edges padded as Cairo pads
// them.
#pragma once

typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

// Draws `source` at twice its size with its top-left corner at pixel (x, y) of `target`, source
// over what is there; what falls outside the target is left out. False, with nothing drawn,
// unless both are ARGB32 images.
bool DrawDoubledImage(cairo_surface_t* target, int x, int y, cairo_surface_t* source);

}  // namespace gfx
