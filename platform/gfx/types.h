// Plain value types of the drawing layer: status results, points, rectangles, colours and the
// 2-D matrix of the world transform.
//
// Coordinates follow the usual screen convention: x to the right, y downwards; angles are in
// degrees and positive angles turn clockwise on the screen (from +x towards +y). A matrix maps
// a point given as a row vector, p' = p * M, so "prepend" applies a new step before the present
// transform (in world units) and "append" after it (in device pixels).
#pragma once

#include <cstdint>
#include <span>

namespace gfx {

// Result of every operation that can fail; the numbers are those the module logs.
enum class Status : int {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  NotImplemented = 6,
  WrongState = 8,
  FileNotFound = 10,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
};

struct PointF {
  double x = 0.0;
  double y = 0.0;
};

// A rectangle by its top-left corner and its size.
struct RectF {
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
};

// The smallest rectangle holding every point (an empty one at the origin for none).
RectF BoundingBox(std::span<const PointF> points);

// Colours are 0xAARRGGBB, not premultiplied.
using Argb = uint32_t;

constexpr Argb MakeArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return (Argb(a) << 24) | (Argb(r) << 16) | (Argb(g) << 8) | Argb(b);
}

enum class MatrixOrder : int { Prepend = 0, Append = 1 };

// An affine transform for row vectors: x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy.
struct Matrix {
  double m11 = 1.0, m12 = 0.0;
  double m21 = 0.0, m22 = 1.0;
  double dx = 0.0, dy = 0.0;

  // this := other * this (Prepend) or this * other (Append).
  void Multiply(const Matrix& other, MatrixOrder order = MatrixOrder::Prepend);
  void Translate(double offsetX, double offsetY, MatrixOrder order = MatrixOrder::Prepend);
  void Scale(double scaleX, double scaleY, MatrixOrder order = MatrixOrder::Prepend);
  // Turns by `angleDeg` degrees, clockwise on the screen.
  void Rotate(double angleDeg, MatrixOrder order = MatrixOrder::Prepend);
  PointF Apply(PointF p) const { return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy}; }
  bool IsIdentity() const;
};

}  // namespace gfx
