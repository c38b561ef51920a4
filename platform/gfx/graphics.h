// Graphics: drawing on a Bitmap with a world transform, a clip, pens and brushes.
//
// One Graphics draws on one Bitmap, whether that is an off-screen image (the displays' and the
// CDU's pictures) or a gauge element's surface. Everything given to it is in world units; the
// world transform maps world units to device pixels of the bitmap. It is built with
// TranslateTransform, ScaleTransform and RotateTransform, each prepended (applied first, in
// world units) or appended (applied last, in pixels).
//
// Angles of arcs and pies are in degrees, measured clockwise on the screen from the +x axis of
// the ellipse's rectangle; the sign of the sweep gives the direction (positive clockwise). On
// an ellipse that is not a circle the angle is that of the point seen from the centre.
//
// The clip lives in device pixels: it is fixed when it is set, with the world transform of
// that moment, and later transforms do not move it. Clip combinations are Replace, Intersect
// and Exclude. Save/Restore and BeginContainer/EndContainer keep and bring back the transform,
// the clip and the quality settings; inside a container the world transform starts from
// identity on top of the container's, and the clip starts unlimited within the container's.
//
// Shapes are drawn without anti-aliasing unless the smoothing mode asks for it; texts are
// anti-aliased unless the text rendering hint asks for one bit per pixel. Strings are laid out
// by Pango into a layout rectangle: word wrap (a word longer than the line is broken), clipped
// to the rectangle, blanks at the start kept, blanks at the end not counted for alignment.
// A rectangle whose width (or height) is 0 or less does not wrap or clip in that direction.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/font.h"
#include "platform/gfx/types.h"

#if defined(_WIN32)
namespace Gdiplus {
class Graphics;
class GraphicsPath;
}
#else
typedef struct _cairo cairo_t;
#endif

namespace gfx {

struct LinePen;

// ---------------------------------------------------------------------------------------------
// Pens and brushes
// ---------------------------------------------------------------------------------------------

// Dash patterns; the lengths of dashes and gaps are multiples of the pen's width.
enum class DashStyle : int { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4 };

class Pen {
 public:
  // `width` in world units; 0 draws the thinnest line the picture can show (one pixel).
  explicit Pen(Argb colour, double width = 1.0) : colour_(colour), width_(width) {}
  void SetColor(Argb colour) { colour_ = colour; }
  void SetWidth(double width) { width_ = width; }
  void SetDashStyle(DashStyle style) { dash_ = style; }
  Argb Color() const { return colour_; }
  double Width() const { return width_; }
  DashStyle GetDashStyle() const { return dash_; }

 private:
  Argb colour_;
  double width_;
  DashStyle dash_ = DashStyle::Solid;
};

// Hatch patterns of 8 x 8 device pixels, aligned to the picture's top-left corner.
enum class HatchStyle : int {
  Horizontal = 0,
  Vertical = 1,
  ForwardDiagonal = 2,
  BackwardDiagonal = 3,
  Cross = 4,
  DiagonalCross = 5,
  Percent80 = 16,
  Percent90 = 17,
  SmallConfetti = 34,
  SmallCheckerBoard = 49,
};

// A solid or hatch fill. A hatch style this layer does not know leaves the brush with status
// NotImplemented, and fills with it draw nothing.
class Brush {
 public:
  enum class Kind { Solid, Hatch };
  Kind GetKind() const { return kind_; }
  // The solid colour, or the hatch's foreground.
  Argb Color() const { return fore_; }
  Argb BackColor() const { return back_; }
  HatchStyle GetHatchStyle() const { return hatch_; }
  Status GetStatus() const { return status_; }

 protected:
  Brush(Kind kind, Argb fore, Argb back, HatchStyle hatch, Status status)
      : kind_(kind), fore_(fore), back_(back), hatch_(hatch), status_(status) {}
  Kind kind_;
  Argb fore_;
  Argb back_;
  HatchStyle hatch_;
  Status status_;
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(Argb colour) : Brush(Kind::Solid, colour, 0, HatchStyle::Horizontal, Status::Ok) {}
  void SetColor(Argb colour) { fore_ = colour; }
};

class HatchBrush : public Brush {
 public:
  HatchBrush(HatchStyle style, Argb fore, Argb back = 0xFF000000);
};

// The 8 rows of a hatch pattern, bit 7 the leftmost pixel, a set bit the foreground colour.
// False for a style this layer does not draw.
bool HatchPattern(HatchStyle style, uint8_t rows[8]);

// ---------------------------------------------------------------------------------------------
// Paths and regions
// ---------------------------------------------------------------------------------------------

enum class FillMode : int { Alternate = 0, Winding = 1 };

// A shape made of figures. AddLine, AddLines and AddArc continue the current figure (joined to
// its last point by a straight line); AddRectangle, AddEllipse and AddPolygon add closed
// figures of their own.
class Path {
 public:
  explicit Path(FillMode mode = FillMode::Alternate) : fillMode_(mode) {}
  void AddLine(double x1, double y1, double x2, double y2);
  void AddLines(std::span<const PointF> points);
  void AddArc(const RectF& rect, double startDeg, double sweepDeg);
  void AddRectangle(const RectF& rect);
  void AddEllipse(const RectF& rect);
  void AddPolygon(std::span<const PointF> points);
  // Starts a new figure without closing the current one.
  void StartFigure();
  // Closes the current figure with a line back to its first point.
  void CloseFigure();
  void SetFillMode(FillMode mode) { fillMode_ = mode; }
  FillMode GetFillMode() const { return fillMode_; }
  bool Empty() const { return ops_.empty(); }
  // Drops every figure, keeping the room they took, and sets the fill mode.
  void Reset(FillMode mode = FillMode::Alternate) {
    ops_.clear();
    fillMode_ = mode;
  }

#if defined(_WIN32)
  // Adds the figures to a GDI+ path (the layer's own use).
  void AppendTo(Gdiplus::GraphicsPath* path) const;
#else
  // Puts the path into Cairo's current path under the present transform (the layer's own use).
  void AppendTo(cairo_t* cr) const;
#endif

 private:
  enum class OpKind { Line, Arc, Close, Start };
  struct Op {
    OpKind kind;
    RectF rect;       // Arc: the ellipse's rectangle; Line: (x1, y1) and (x2, y2) in x/y/w/h
    double a = 0.0;   // Arc: start angle
    double b = 0.0;   // Arc: sweep
  };
  std::vector<Op> ops_;
  FillMode fillMode_;
};

// A clip shape: everything (infinite), nothing (empty), or a rectangle or path, narrowed by
// further rectangles or paths (Intersect) and with rectangles or paths cut out (Exclude).
class Region {
 public:
  Region() = default;  // infinite
  explicit Region(const RectF& rect);
  explicit Region(const Path& path);
  void Intersect(const RectF& rect);
  void Intersect(const Path& path);
  void Exclude(const RectF& rect);
  void Exclude(const Path& path);
  void MakeInfinite();
  void MakeEmpty();
  bool IsInfinite() const { return !empty_ && parts_.empty(); }
  bool IsEmpty() const { return empty_; }

 private:
  friend class Graphics;
  struct Part {
    Path path;
    bool exclude = false;
  };
  std::vector<Part> parts_;
  bool empty_ = false;
};

// ---------------------------------------------------------------------------------------------
// Graphics
// ---------------------------------------------------------------------------------------------

enum class CombineMode : int { Replace = 0, Intersect = 1, Exclude = 4 };

// Shapes: Default, HighSpeed and None draw without anti-aliasing; HighQuality and AntiAlias with.
enum class SmoothingMode : int { Default = 0, HighSpeed = 1, HighQuality = 2, None = 3, AntiAlias = 4 };

// Texts: SingleBitPerPixel(GridFit) draw without anti-aliasing, every other hint with.
enum class TextRenderingHint : int {
  SystemDefault = 0,
  SingleBitPerPixelGridFit = 1,
  SingleBitPerPixel = 2,
  AntiAliasGridFit = 3,
  AntiAlias = 4,
  ClearTypeGridFit = 5,
};

// Tokens of Save and BeginContainer.
using GraphicsState = uint32_t;
using GraphicsContainer = uint32_t;

class Graphics {
 public:
  // Draws on `target`, which must outlive the Graphics. A null target gives a Graphics whose
  // every call returns InvalidParameter.
  explicit Graphics(Bitmap* target);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  Status GetStatus() const;
  Bitmap* Target() const { return target_; }

  // World transform.
  void ResetTransform();
  void SetTransform(const Matrix& m);
  Matrix GetTransform() const;
  void TranslateTransform(double dx, double dy, MatrixOrder order = MatrixOrder::Prepend);
  void ScaleTransform(double sx, double sy, MatrixOrder order = MatrixOrder::Prepend);
  void RotateTransform(double angleDeg, MatrixOrder order = MatrixOrder::Prepend);
  void MultiplyTransform(const Matrix& m, MatrixOrder order = MatrixOrder::Prepend);

  // Saved states and containers; restoring one also drops every state saved after it.
  GraphicsState Save();
  void Restore(GraphicsState state);
  GraphicsContainer BeginContainer();
  void EndContainer(GraphicsContainer container);

  // Clip.
  // Clip. Excluding a region is possible only for a region of one rectangle or path
  // (NotImplemented otherwise); an excluded path is cut out by its outline with alternate fill.
  Status SetClip(const RectF& rect, CombineMode mode = CombineMode::Replace);
  Status SetClip(const Path& path, CombineMode mode = CombineMode::Replace);
  Status SetClip(const Region& region, CombineMode mode = CombineMode::Replace);
  Status IntersectClip(const RectF& rect) { return SetClip(rect, CombineMode::Intersect); }
  Status ExcludeClip(const RectF& rect) { return SetClip(rect, CombineMode::Exclude); }
  void ResetClip();

  // Quality settings.
  void SetSmoothingMode(SmoothingMode mode);
  SmoothingMode GetSmoothingMode() const;
  void SetTextRenderingHint(TextRenderingHint hint);
  TextRenderingHint GetTextRenderingHint() const;

  // Fills the clip (the whole picture when unclipped) with `argb`, replacing what was there.
  Status Clear(Argb argb);

  Status DrawLine(const Pen& pen, double x1, double y1, double x2, double y2);
  Status DrawLines(const Pen& pen, std::span<const PointF> points);
  // Several polylines in one stroke: the first counts[0] points, then the next counts[1], ...
  // Each is logged as a DrawLines of its own; where two of them overlap, the pen covers them
  // once rather than twice. Every count must be at least 2 and together no more than the
  // points given (InvalidParameter and nothing drawn otherwise).
  Status DrawPolylines(const Pen& pen, std::span<const PointF> points, std::span<const size_t> counts);
  Status DrawPolygon(const Pen& pen, std::span<const PointF> points);
  Status FillPolygon(const Brush& brush, std::span<const PointF> points,
                     FillMode mode = FillMode::Alternate);
  Status DrawRectangle(const Pen& pen, const RectF& rect);
  Status FillRectangle(const Brush& brush, const RectF& rect);
  Status DrawEllipse(const Pen& pen, const RectF& rect);
  Status FillEllipse(const Brush& brush, const RectF& rect);
  Status DrawArc(const Pen& pen, const RectF& rect, double startDeg, double sweepDeg);
  Status DrawPie(const Pen& pen, const RectF& rect, double startDeg, double sweepDeg);
  Status FillPie(const Brush& brush, const RectF& rect, double startDeg, double sweepDeg);
  Status DrawPath(const Pen& pen, const Path& path);
  Status FillPath(const Brush& brush, const Path& path);

  // The whole image at its pixel size with its top-left corner at (x, y), or scaled into `dest`.
  Status DrawImage(const Bitmap& image, double x, double y);
  Status DrawImage(const Bitmap& image, const RectF& dest);

  // Draws `text` into the layout rectangle (see the top of this file). A null format is the
  // default: top-left. A font whose status is not Ok draws nothing and gives its status.
  Status DrawString(std::u16string_view text, const Font& font, const RectF& layout,
                    const StringFormat* format, const Brush& brush);
  // The rectangle, in world units, that DrawString would fill with lines of `text`.
  Status MeasureString(std::u16string_view text, const Font& font, const RectF& layout,
                       const StringFormat* format, RectF* bounds);

#if defined(_WIN32)
 private:
  bool Ready() const { return native_ != nullptr; }
  // Logs `op` with the device bounds of `path` under the present transform.
  void RecordPath(const char* op, const Gdiplus::GraphicsPath& path, Argb argb);
  Status Stroke(const Pen& pen, const Path& path, const char* op);
  Status Fill(const Brush& brush, const Path& path, const char* op);
  RectF DeviceBounds(const RectF& world) const;

  Bitmap* target_ = nullptr;
  Gdiplus::Graphics* native_ = nullptr;
#else
 private:
  struct ClipItem;
  struct ClipShape;
  struct State;
  struct Text;
  struct TextContext;

  bool Ready() const;
  void ApplyMatrix();
  void ApplyClip();
  ClipShape& CurrentClipShape();
  void ApplyQuality();
  void AddClip(const Path& path, bool exclude);
  void SetSource(const Brush& brush);
  Matrix Effective() const;
  RectF DeviceBounds(const RectF& world) const;
  bool StrokeDirectly(const LinePen& pen);
  // Fills the current path (device space) straight into the picture; false when Cairo must.
  bool FillDirectly(const Brush& brush);
  // Fills `rect` as whole device pixels when the transform keeps it a box on the pixel grid and
  // the brush is opaque; false, with nothing drawn, when the path route must fill it.
  bool FillBoxDirectly(const Brush& brush, const RectF& rect);
  // Strokes `path`; logs it as `op` unless that is null (the caller logged it).
  Status Stroke(const Pen& pen, const Path& path, const char* op);
  Status Fill(const Brush& brush, const Path& path, const char* op);
  TextContext& CurrentTextContext();
  Status LayoutText(std::u16string_view text, const Font& font, const RectF& layout,
                    const StringFormat* format, double* offsetX, double* offsetY,
                    RectF* bounds);
  void RecordPath(const char* op, Argb argb);
  bool ShowTurnedTextDirectly(const RectF& rect, double x, double y, const Brush& brush);

  Bitmap* target_ = nullptr;
  cairo_t* cr_ = nullptr;         // the context drawn with: unclipped_ or the present clip shape's
  cairo_t* unclipped_ = nullptr;
  std::unique_ptr<State> state_;
  // The saved states: the first savedCount_ are in use, the rest keep their room for later ones.
  std::vector<std::pair<uint32_t, State>> saved_;
  size_t savedCount_ = 0;
  uint32_t nextToken_ = 1;
  std::unique_ptr<Text> text_;
  static constexpr size_t kCachedClipShapes = 8;
  std::vector<std::unique_ptr<ClipShape>> clipShapes_;
  uint64_t clipUses_ = 0;
#endif
};

}  // namespace gfx
