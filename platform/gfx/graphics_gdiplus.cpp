// Graphics on GDI+ itself: every operation of the drawing layer is the GDI+ operation of the same
// name, with the same numbers for its modes, styles and results; the call log is kept as on
// Linux, with the bounds of what was drawn in device pixels.
#include <algorithm>
#include <memory>
#include <string>

#include "platform/gfx/calllog.h"
#include "platform/gfx/gdiplus_session.h"
#include "platform/gfx/graphics.h"

namespace gfx {

namespace {

// The layer keeps doubles while GDI+'s REAL is a float, so every coordinate handed over is
// narrowed. Whole numbers stay exact up to 16777216; a value such as 0.1 is rounded to the nearest
// float.
Gdiplus::RectF ToRect(const RectF& r) {
  return Gdiplus::RectF(static_cast<Gdiplus::REAL>(r.x), static_cast<Gdiplus::REAL>(r.y),
                        static_cast<Gdiplus::REAL>(r.width), static_cast<Gdiplus::REAL>(r.height));
}

// Casts by number, so the layer's Status depends on having the same values as Gdiplus::Status;
// renumbering either enum would silently turn one result into another.
Status FromGdiplus(Gdiplus::Status status) { return static_cast<Status>(status); }

// A GDI+ brush for one of ours; null for a hatch brush whose style this layer does not know.
std::unique_ptr<Gdiplus::Brush> NativeBrush(const Brush& brush) {
  if (brush.GetKind() == Brush::Kind::Solid) return std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(brush.Color()));
  if (brush.GetStatus() != Status::Ok) return nullptr;
  // The style is passed on by its number, which is why the values of HatchStyle have gaps: 49 must
  // mean the same pattern on both sides.
  return std::make_unique<Gdiplus::HatchBrush>(static_cast<Gdiplus::HatchStyle>(brush.GetHatchStyle()),
                                               Gdiplus::Color(brush.Color()), Gdiplus::Color(brush.BackColor()));
}

// Colour, width and dash style are read when the pen is built, so a native pen serves one drawing
// call; a later change to the layer's pen shows only in the next one.
std::unique_ptr<Gdiplus::Pen> NativePen(const Pen& pen) {
  auto native = std::make_unique<Gdiplus::Pen>(Gdiplus::Color(pen.Color()), static_cast<Gdiplus::REAL>(pen.Width()));
  native->SetDashStyle(static_cast<Gdiplus::DashStyle>(pen.GetDashStyle()));
  return native;
}

// Builds a fresh native path by replaying the recorded operations. The caller owns it and may
// change it, as SetClip does with the fill mode, without touching the layer's path.
std::unique_ptr<Gdiplus::GraphicsPath> NativePath(const Path& path) {
  auto native = std::make_unique<Gdiplus::GraphicsPath>(static_cast<Gdiplus::FillMode>(path.GetFillMode()));
  path.AppendTo(native.get());
  return native;
}

// The string format of ours in GDI+'s terms: a layout rectangle whose width or height is 0 or
// less neither wraps nor clips in that direction.
std::unique_ptr<Gdiplus::StringFormat> NativeFormat(const StringFormat* format, RectF* layout) {
  auto native = std::make_unique<Gdiplus::StringFormat>();
  // With a null format the alignments stay at GDI+'s defaults, which are near for both: top-left.
  if (format != nullptr) {
    native->SetAlignment(static_cast<Gdiplus::StringAlignment>(format->alignment));
    native->SetLineAlignment(static_cast<Gdiplus::StringAlignment>(format->lineAlignment));
  }
  INT flags = 0;
  if (layout->width <= 0.0) {
    flags |= Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip;
    layout->width = 0.0;
  }
  if (layout->height <= 0.0) {
    flags |= Gdiplus::StringFormatFlagsNoClip;
    layout->height = 0.0;
  }
  native->SetFormatFlags(flags);
  return native;
}

// wchar_t is 16 bits on Windows, so UTF-16 units are copied one for one and surrogate pairs
// survive. The size of the result is therefore the length in units that GDI+ expects.
std::wstring WideText(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

// Replays the operations in the order they were recorded; the order matters, because GDI+ joins a
// line or arc to the last point of the figure still open.
void Path::AppendTo(Gdiplus::GraphicsPath* path) const {
  for (const Op& op : ops_) {
    switch (op.kind) {
      case OpKind::Start: path->StartFigure(); break;
      case OpKind::Close: path->CloseFigure(); break;
      case OpKind::Line:
        // For a line, width and height hold the second end point, not a size, so they go to GDI+
        // as plain coordinates rather than through ToRect.
        path->AddLine(static_cast<Gdiplus::REAL>(op.rect.x), static_cast<Gdiplus::REAL>(op.rect.y),
                      static_cast<Gdiplus::REAL>(op.rect.width), static_cast<Gdiplus::REAL>(op.rect.height));
        break;
      case OpKind::Arc:
        // An arc with no area or no sweep adds nothing, and whatever follows joins on to the point
        // before it. Sweeps are limited to one full turn either way: 450 becomes 360 and -400
        // becomes -360.
        if (op.rect.width > 0.0 && op.rect.height > 0.0 && op.b != 0.0) {
          path->AddArc(ToRect(op.rect), static_cast<Gdiplus::REAL>(op.a),
                       static_cast<Gdiplus::REAL>(std::clamp(op.b, -360.0, 360.0)));
        }
        break;
    }
  }
}

// If the bitmap is null, has no native image or GDI+ refuses it, native_ stays null. Ready() is
// then false, and each method checks it before using native_, directly or through the method it
// calls.
Graphics::Graphics(Bitmap* target) : target_(target) {
  if (target_ != nullptr && target_->Native() != nullptr) {
    native_ = new Gdiplus::Graphics(target_->Native());
    if (native_->GetLastStatus() != Gdiplus::Ok) {
      delete native_;
      native_ = nullptr;
    } else {
      // With the page unit fixed to pixels, the world transform alone decides how world units map
      // to the bitmap; no resolution setting scales the result as well.
      native_->SetPageUnit(Gdiplus::UnitPixel);
    }
  }
}

Graphics::~Graphics() { delete native_; }

Status Graphics::GetStatus() const { return Ready() ? Status::Ok : Status::InvalidParameter; }

// ---------------------------------------------------------------------------------------------
// World transform
// ---------------------------------------------------------------------------------------------

void Graphics::ResetTransform() {
  if (Ready()) native_->ResetTransform();
}

void Graphics::SetTransform(const Matrix& m) {
  if (!Ready()) return;
  Gdiplus::Matrix native(static_cast<Gdiplus::REAL>(m.m11), static_cast<Gdiplus::REAL>(m.m12),
                         static_cast<Gdiplus::REAL>(m.m21), static_cast<Gdiplus::REAL>(m.m22),
                         static_cast<Gdiplus::REAL>(m.dx), static_cast<Gdiplus::REAL>(m.dy));
  native_->SetTransform(&native);
}

// Reads the matrix back from GDI+, so the values have been through float and may differ slightly
// from the doubles that were set. Without a usable target it returns a default Matrix.
Matrix Graphics::GetTransform() const {
  Matrix m;
  if (!Ready()) return m;
  Gdiplus::Matrix native;
  native_->GetTransform(&native);
  Gdiplus::REAL e[6] = {};
  native.GetElements(e);
  m.m11 = e[0];
  m.m12 = e[1];
  m.m21 = e[2];
  m.m22 = e[3];
  m.dx = e[4];
  m.dy = e[5];
  return m;
}

void Graphics::TranslateTransform(double dx, double dy, MatrixOrder order) {
  if (Ready()) {
    native_->TranslateTransform(static_cast<Gdiplus::REAL>(dx), static_cast<Gdiplus::REAL>(dy),
                                static_cast<Gdiplus::MatrixOrder>(order));
  }
}

// The order changes the result. After TranslateTransform(10, 0), a prepended scale of 2 sends x =
// 1 to 1 * 2 + 10 = 12, while an appended one sends it to (1 + 10) * 2 = 22.
void Graphics::ScaleTransform(double sx, double sy, MatrixOrder order) {
  if (Ready()) {
    native_->ScaleTransform(static_cast<Gdiplus::REAL>(sx), static_cast<Gdiplus::REAL>(sy),
                            static_cast<Gdiplus::MatrixOrder>(order));
  }
}

void Graphics::RotateTransform(double angleDeg, MatrixOrder order) {
  if (Ready()) native_->RotateTransform(static_cast<Gdiplus::REAL>(angleDeg), static_cast<Gdiplus::MatrixOrder>(order));
}

void Graphics::MultiplyTransform(const Matrix& m, MatrixOrder order) {
  if (!Ready()) return;
  Gdiplus::Matrix native(static_cast<Gdiplus::REAL>(m.m11), static_cast<Gdiplus::REAL>(m.m12),
                         static_cast<Gdiplus::REAL>(m.m21), static_cast<Gdiplus::REAL>(m.m22),
                         static_cast<Gdiplus::REAL>(m.dx), static_cast<Gdiplus::REAL>(m.dy));
  native_->MultiplyTransform(&native, static_cast<Gdiplus::MatrixOrder>(order));
}

// All four corners are transformed, since under rotation two opposite ones do not span the box. A
// 10 by 20 rectangle at the origin turned by 90 degrees has corners (0, 0), (0, 10), (-20, 0) and
// (-20, 10), so its box runs from -20 to 0 across and from 0 to 10 down.
RectF Graphics::DeviceBounds(const RectF& r) const {
  const Matrix m = GetTransform();
  const PointF corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y + r.height}),
                             m.Apply({r.x + r.width, r.y + r.height})};
  return BoundingBox(corners);
}

// ---------------------------------------------------------------------------------------------
// States and containers
// ---------------------------------------------------------------------------------------------

GraphicsState Graphics::Save() { return Ready() ? native_->Save() : 0; }

void Graphics::Restore(GraphicsState state) {
  if (Ready()) native_->Restore(state);
}

// Without a usable target the token is 0 and EndContainer does nothing, so callers can pair the
// two without checking the status first.
GraphicsContainer Graphics::BeginContainer() { return Ready() ? native_->BeginContainer() : 0; }

void Graphics::EndContainer(GraphicsContainer container) {
  if (Ready()) native_->EndContainer(container);
}

// ---------------------------------------------------------------------------------------------
// Clip
// ---------------------------------------------------------------------------------------------

Status Graphics::SetClip(const RectF& rect, CombineMode mode) {
  if (!Ready()) return Status::InvalidParameter;
  return FromGdiplus(native_->SetClip(ToRect(rect), static_cast<Gdiplus::CombineMode>(mode)));
}

Status Graphics::SetClip(const Path& path, CombineMode mode) {
  if (!Ready()) return Status::InvalidParameter;
  const std::unique_ptr<Gdiplus::GraphicsPath> native = NativePath(path);
  // Only the native copy is switched to alternate fill; the caller's path keeps its own mode.
  // Replace and Intersect use the mode the path came with.
  if (mode == CombineMode::Exclude) native->SetFillMode(Gdiplus::FillModeAlternate);
  return FromGdiplus(native_->SetClip(native.get(), static_cast<Gdiplus::CombineMode>(mode)));
}

Status Graphics::SetClip(const Region& region, CombineMode mode) {
  if (!Ready()) return Status::InvalidParameter;
  // An infinite region has no parts and is refused along with one of several parts. An empty
  // region passes, and excluding it leaves the clip as it was.
  if (mode == CombineMode::Exclude && (region.IsInfinite() || region.parts_.size() > 1)) return Status::NotImplemented;
  Gdiplus::Region native;
  // A new native region is infinite, so an infinite one needs no step here. Once made empty, the
  // region stays empty whatever the parts below do, as they can only narrow it.
  if (region.IsEmpty()) native.MakeEmpty();
  for (const Region::Part& part : region.parts_) {
    const std::unique_ptr<Gdiplus::GraphicsPath> path = NativePath(part.path);
    if (part.exclude) {
      native.Exclude(path.get());
    } else {
      native.Intersect(path.get());
    }
  }
  return FromGdiplus(native_->SetClip(&native, static_cast<Gdiplus::CombineMode>(mode)));
}

void Graphics::ResetClip() {
  if (Ready()) native_->ResetClip();
}

// ---------------------------------------------------------------------------------------------
// Quality
// ---------------------------------------------------------------------------------------------

void Graphics::SetSmoothingMode(SmoothingMode mode) {
  if (Ready()) native_->SetSmoothingMode(static_cast<Gdiplus::SmoothingMode>(mode));
}

SmoothingMode Graphics::GetSmoothingMode() const {
  return Ready() ? static_cast<SmoothingMode>(native_->GetSmoothingMode()) : SmoothingMode::Default;
}

void Graphics::SetTextRenderingHint(TextRenderingHint hint) {
  if (Ready()) native_->SetTextRenderingHint(static_cast<Gdiplus::TextRenderingHint>(hint));
}

TextRenderingHint Graphics::GetTextRenderingHint() const {
  return Ready() ? static_cast<TextRenderingHint>(native_->GetTextRenderingHint()) : TextRenderingHint::SystemDefault;
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

void Graphics::RecordPath(const char* op, const Gdiplus::GraphicsPath& path, Argb argb) {
  if (!CallLogEnabled()) return;
  Gdiplus::Matrix world;
  native_->GetTransform(&world);
  Gdiplus::RectF bounds;
  path.GetBounds(&bounds, &world);
  AppendCallRecord({op, {bounds.X, bounds.Y, bounds.Width, bounds.Height}, argb, {}, 0.0, {}});
}

// The record is written before drawing, so a stroke that GDI+ then rejects is still in the log.
// The temporary pen lives until the whole return expression is done, which covers the DrawPath
// call.
Status Graphics::Stroke(const Pen& pen, const Path& path, const char* op) {
  if (!Ready()) return Status::InvalidParameter;
  const std::unique_ptr<Gdiplus::GraphicsPath> native = NativePath(path);
  RecordPath(op, *native, pen.Color());
  return FromGdiplus(native_->DrawPath(NativePen(pen).get(), native.get()));
}

Status Graphics::Fill(const Brush& brush, const Path& path, const char* op) {
  if (!Ready()) return Status::InvalidParameter;
  const std::unique_ptr<Gdiplus::GraphicsPath> native = NativePath(path);
  RecordPath(op, *native, brush.Color());
  // The brush is converted after logging, so a fill with an unknown hatch style is recorded but
  // draws nothing, and the caller gets the brush's status.
  const std::unique_ptr<Gdiplus::Brush> nativeBrush = NativeBrush(brush);
  if (nativeBrush == nullptr) return brush.GetStatus();
  return FromGdiplus(native_->FillPath(nativeBrush.get(), native.get()));
}

Status Graphics::Clear(Argb argb) {
  if (!Ready()) return Status::InvalidParameter;
  if (CallLogEnabled()) {
    // GetClipBounds answers in world units, so the transform is reset for the query to get device
    // pixels. Save and Restore around it leave the caller's transform as it was.
    const GraphicsState state = native_->Save();
    native_->ResetTransform();
    Gdiplus::RectF clip;
    native_->GetClipBounds(&clip);
    native_->Restore(state);
    AppendCallRecord({"Clear", {clip.X, clip.Y, clip.Width, clip.Height}, argb, {}, 0.0, {}});
  }
  return FromGdiplus(native_->Clear(Gdiplus::Color(argb)));
}

namespace {

// With `closed`, the last point is joined back to the first, so three points give the three sides
// of a triangle. The mode matters only to fills, where it decides which areas of a self-crossing
// outline are inside.
Path LinesPath(std::span<const PointF> points, bool closed, FillMode mode = FillMode::Alternate) {
  Path path(mode);
  path.AddLines(points);
  if (closed) path.CloseFigure();
  return path;
}

// The member pointer picks the kind of figure, AddRectangle or AddEllipse, so outlines and fills
// of both share this one helper.
Path ShapePath(void (Path::*add)(const RectF&), const RectF& rect) {
  Path path;
  (path.*add)(rect);
  return path;
}

Path ArcPath(const RectF& rect, double startDeg, double sweepDeg, bool pie) {
  Path path;
  if (pie) {
    // A pie starts with a line of no length at the centre, (50, 25) for a 100 by 50 rectangle at
    // the origin. AddArc then joins the centre to the arc's start, and closing the figure draws
    // the second straight edge back to the centre.
    const PointF centre{rect.x + rect.width / 2.0, rect.y + rect.height / 2.0};
    path.AddLine(centre.x, centre.y, centre.x, centre.y);
  }
  path.AddArc(rect, startDeg, sweepDeg);
  if (pie) path.CloseFigure();
  return path;
}

}  // namespace

Status Graphics::DrawLine(const Pen& pen, double x1, double y1, double x2, double y2) {
  const PointF ends[2] = {{x1, y1}, {x2, y2}};
  return Stroke(pen, LinesPath(ends, false), "DrawLine");
}

Status Graphics::DrawLines(const Pen& pen, std::span<const PointF> points) {
  return Stroke(pen, LinesPath(points, false), "DrawLines");
}

Status Graphics::DrawPolylines(const Pen& pen, std::span<const PointF> points, std::span<const size_t> counts) {
  if (!Ready()) return Status::InvalidParameter;
  size_t total = 0;
  for (size_t count : counts) {
    // `total` never exceeds the number of points, so the subtraction cannot wrap, as a sum with a
    // huge count could. With 5 points, counts 3 and 2 pass; with 3 and 3 the second is refused,
    // since only 2 points remain. Everything is checked before the first record or stroke.
    if (count < 2 || count > points.size() - total) return Status::InvalidParameter;
    total += count;
  }
  // One path of all the polylines, stroked once: where two overlap the pen covers them once.
  Gdiplus::GraphicsPath all;
  size_t first = 0;
  for (size_t count : counts) {
    Path one = LinesPath(points.subspan(first, count), false);
    RecordPath("DrawLines", *NativePath(one), pen.Color());
    // Starts a new figure so that this polyline is not joined by a line to the end of the one
    // before.
    all.StartFigure();
    one.AppendTo(&all);
    first += count;
  }
  return FromGdiplus(native_->DrawPath(NativePen(pen).get(), &all));
}

Status Graphics::DrawPolygon(const Pen& pen, std::span<const PointF> points) {
  return Stroke(pen, LinesPath(points, true), "DrawPolygon");
}

Status Graphics::FillPolygon(const Brush& brush, std::span<const PointF> points, FillMode mode) {
  return Fill(brush, LinesPath(points, true, mode), "FillPolygon");
}

// This and the other shape methods only build a path and pass it to Stroke or Fill, which hold the
// target check, the logging and the conversion to GDI+ objects.
Status Graphics::DrawRectangle(const Pen& pen, const RectF& rect) {
  return Stroke(pen, ShapePath(&Path::AddRectangle, rect), "DrawRectangle");
}

Status Graphics::FillRectangle(const Brush& brush, const RectF& rect) {
  return Fill(brush, ShapePath(&Path::AddRectangle, rect), "FillRectangle");
}

Status Graphics::DrawEllipse(const Pen& pen, const RectF& rect) {
  return Stroke(pen, ShapePath(&Path::AddEllipse, rect), "DrawEllipse");
}

Status Graphics::FillEllipse(const Brush& brush, const RectF& rect) {
  return Fill(brush, ShapePath(&Path::AddEllipse, rect), "FillEllipse");
}

Status Graphics::DrawArc(const Pen& pen, const RectF& rect, double startDeg, double sweepDeg) {
  return Stroke(pen, ArcPath(rect, startDeg, sweepDeg, false), "DrawArc");
}

Status Graphics::DrawPie(const Pen& pen, const RectF& rect, double startDeg, double sweepDeg) {
  return Stroke(pen, ArcPath(rect, startDeg, sweepDeg, true), "DrawPie");
}

Status Graphics::FillPie(const Brush& brush, const RectF& rect, double startDeg, double sweepDeg) {
  return Fill(brush, ArcPath(rect, startDeg, sweepDeg, true), "FillPie");
}

Status Graphics::DrawPath(const Pen& pen, const Path& path) { return Stroke(pen, path, "DrawPath"); }

Status Graphics::FillPath(const Brush& brush, const Path& path) { return Fill(brush, path, "FillPath"); }

// One image pixel becomes one world unit, so the world transform still scales the image: a 64 by
// 32 image at (10, 5) fills the rectangle {10, 5, 64, 32} in world units.
Status Graphics::DrawImage(const Bitmap& image, double x, double y) {
  return DrawImage(image, RectF{x, y, double(image.Width()), double(image.Height())});
}

Status Graphics::DrawImage(const Bitmap& image, const RectF& dest) {
  if (!Ready() || image.Native() == nullptr) return Status::InvalidParameter;
  if (CallLogEnabled()) AppendCallRecord({"DrawImage", DeviceBounds(dest), 0, {}, 0.0, {}});
  // The source is the whole image, measured in its own pixels, so `dest` and the world transform
  // do all the scaling.
  return FromGdiplus(native_->DrawImage(image.Native(), ToRect(dest), 0.0f, 0.0f,
                                        static_cast<Gdiplus::REAL>(image.Width()),
                                        static_cast<Gdiplus::REAL>(image.Height()), Gdiplus::UnitPixel));
}

Status Graphics::DrawString(std::u16string_view text, const Font& font, const RectF& layout,
                            const StringFormat* format, const Brush& brush) {
  if (!Ready()) return Status::InvalidParameter;
  // A failed font returns before the log is written, whereas an unusable brush is found only after
  // it, so that call does leave a record.
  if (font.GetStatus() != Status::Ok) return font.GetStatus();
  if (CallLogEnabled()) {
    AppendCallRecord({"DrawString", DeviceBounds(layout), brush.Color(), font.FamilyName(), font.Size(), ToUtf8(text)});
  }
  const std::unique_ptr<Gdiplus::Brush> nativeBrush = NativeBrush(brush);
  if (nativeBrush == nullptr) return brush.GetStatus();
  // NativeFormat sets negative sizes to 0, so it works on a copy; the log above keeps the layout
  // as the caller gave it.
  RectF box = layout;
  const std::unique_ptr<Gdiplus::StringFormat> nativeFormat = NativeFormat(format, &box);
  const std::wstring wide = WideText(text);
  return FromGdiplus(native_->DrawString(wide.c_str(), static_cast<INT>(wide.size()), font.Native(), ToRect(box),
                                         nativeFormat.get(), nativeBrush.get()));
}

// Shares NativeFormat and WideText with DrawString, so the same text and layout wrap alike in
// both. The early returns leave *bounds untouched; after the GDI+ call it is written whatever the
// status, so check the status before using it. Measuring is not logged.
Status Graphics::MeasureString(std::u16string_view text, const Font& font, const RectF& layout,
                               const StringFormat* format, RectF* bounds) {
  if (!Ready() || bounds == nullptr) return Status::InvalidParameter;
  if (font.GetStatus() != Status::Ok) return font.GetStatus();
  RectF box = layout;
  const std::unique_ptr<Gdiplus::StringFormat> nativeFormat = NativeFormat(format, &box);
  const std::wstring wide = WideText(text);
  Gdiplus::RectF measured;
  const Gdiplus::Status status = native_->MeasureString(wide.c_str(), static_cast<INT>(wide.size()), font.Native(),
                                                        ToRect(box), nativeFormat.get(), &measured);
  *bounds = {measured.X, measured.Y, measured.Width, measured.Height};
  return FromGdiplus(status);
}

}  // namespace gfx
