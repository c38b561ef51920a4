// Graphics over Cairo: the world transform, saved states and containers, the clip, pens and
// brushes, shapes, images and strings (see graphics.h for the conventions).
//
// The state that Save/Restore and containers keep is held here, not in Cairo's own save stack,
// because GDI+-style states can be restored out of order and a container's transform and clip
// stack on top of the outer ones. The clip is a list of device-space paths (each one narrowing
// the picture, or cut out of it); whenever it changes, drawing goes on with the Cairo context
// kept for that clip, or a new one clipped to it.
// Items of the enclosing containers stay at the front of the list, so a Replace or a reset
// inside a container never widens the clip past the container's.
//
// Brush sources are set with the identity transform, so that hatch patterns sit on device
// pixels whatever the world transform; paths are built with the world transform, and a pen's
// width is in world units (never below one device pixel, as the thinnest line shows).
//
// Strings are laid out with Pango, with hinting off and unrounded glyph positions, so that a
// layout scales exactly with the world transform and a row of text fits its rectangle at any
// scale. Each Graphics keeps a few Pango contexts, one a layout scale and text antialiasing,
// with the layouts made in them; a transform that only moves or turns the text reuses them.
#include "platform/gfx/graphics.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/gfx/calllog.h"
#include "platform/gfx/lines.h"
#include "platform/gfx/doubling.h"

namespace gfx {

namespace {
constexpr double kMinDeviceLineWidthPx = 1.0;
constexpr int kHatchCellPx = 8;
// An image drawn doubled is placed at most this far (pixels) from the picture's origin.
constexpr double kMaxDoublingOffsetPx = 1e6;

void SetRgba(cairo_t* cr, Argb argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
}

cairo_matrix_t ToCairo(const Matrix& m) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.m11, m.m12, m.m21, m.m22, m.dx, m.dy);
  return c;
}

// The Pango font map of the present font generation, shared by every Graphics.
PangoFontMap* CurrentFontMap() {
  static PangoFontMap* map = nullptr;
  static uint32_t generation = 0;
  if (!map || generation != FontGeneration()) {
    if (map) g_object_unref(map);
    map = pango_cairo_font_map_new();
    generation = FontGeneration();
  }
  return map;
}
}  // namespace

namespace {
// One-figure paths of the shape calls and rectangular clips, built in a path that keeps its room
// from call to call (one a thread; a call is done with it before the next one starts).
Path& ShapePath(FillMode mode = FillMode::Alternate) {
  thread_local Path path;
  path.Reset(mode);
  return path;
}

// Blocks of one size handed out again once freed: the shared pointers of the clip paths take
// their control blocks from it, so that a clip set on every frame takes no new memory once a
// few blocks are in use. The blocks are plain heap memory: one freed on another thread only
// joins that thread's list. The list has nothing to destroy, so that a Graphics that outlives
// its thread's objects (one held in a static) can still give its blocks back.
struct RecycledBlocks {
  static constexpr size_t kKept = 64;
  void* free[kKept];
  size_t count;

  void* Take(size_t bytes) { return count > 0 ? free[--count] : ::operator new(bytes); }
  void Give(void* block) {
    if (count < kKept) free[count++] = block;
    else ::operator delete(block);
  }
};

template <class T>
struct RecyclingAllocator {
  using value_type = T;
  RecyclingAllocator() = default;
  template <class U>
  RecyclingAllocator(const RecyclingAllocator<U>&) {}
  // One list a thread and a type, so that every block in it has the type's size.
  static RecycledBlocks& Blocks() {
    thread_local RecycledBlocks blocks{};
    return blocks;
  }
  T* allocate(size_t n) {
    return static_cast<T*>(n == 1 ? Blocks().Take(sizeof(T)) : ::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) {
    if (n == 1) Blocks().Give(p);
    else ::operator delete(p);
  }
  template <class U>
  bool operator==(const RecyclingAllocator<U>&) const {
    return true;
  }
};
}  // namespace

struct Graphics::ClipItem {
  std::shared_ptr<cairo_path_t> path;  // device pixels
  bool evenOdd = true;
  bool exclude = false;
};

struct Graphics::State {
  Matrix world;  // on top of the container's transform
  Matrix base;   // the enclosing containers' transform
  std::vector<ClipItem> clip;
  size_t containerClipItems = 0;  // items at the front that belong to enclosing containers
  SmoothingMode smoothing = SmoothingMode::Default;
  TextRenderingHint hint = TextRenderingHint::SystemDefault;
};

// Texts laid out in one Pango context, the context of one layout transform and one text
// antialiasing. The key of a layout is the text, the font and the layout's width and alignment.
struct Graphics::TextContext {
  static constexpr size_t kCachedLayouts = 96;
  struct Cached {
    PangoLayout* layout = nullptr;
    uint64_t lastUse = 0;
  };

  Matrix matrix;  // the linear part only
  bool singleBit = false;
  PangoContext* context = nullptr;
  std::unordered_map<std::string, Cached> layouts;
  uint64_t lastUse = 0;
  // Glyph outlines flattened for this scale, in world units about the glyph's origin, by font
  // (held) and glyph.
  std::map<std::pair<PangoFont*, PangoGlyph>, std::vector<std::vector<PointF>>> outlines;

  TextContext() = default;
  TextContext(const TextContext&) = delete;
  TextContext& operator=(const TextContext&) = delete;
  ~TextContext() {
    for (auto& entry : layouts) g_object_unref(entry.second.layout);
    for (auto& entry : outlines) g_object_unref(entry.first.first);
    if (context) g_object_unref(context);
  }

  // The outline of `glyph` of `font`; empty when the glyph has none (a blank) or it cannot be
  // read.
  const std::vector<std::vector<PointF>>& Outline(PangoFont* font, PangoGlyph glyph) {
    auto it = outlines.find({font, glyph});
    if (it != outlines.end()) return it->second;
    g_object_ref(font);
    std::vector<std::vector<PointF>>& contours = outlines[{font, glyph}];
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    if (scaled == nullptr || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) return contours;
    // Flattened in pixels of this scale, so that curves are as fine as Cairo draws them.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    const cairo_matrix_t m = ToCairo(matrix);
    cairo_set_matrix(cr, &m);
    cairo_set_scaled_font(cr, scaled);
    const cairo_glyph_t g{glyph, 0.0, 0.0};
    cairo_glyph_path(cr, &g, 1);
    cairo_path_t* path = cairo_copy_path_flat(cr);
    if (path->status == CAIRO_STATUS_SUCCESS) {
      for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        if (d->header.type == CAIRO_PATH_MOVE_TO) contours.emplace_back();
        if ((d->header.type == CAIRO_PATH_MOVE_TO || d->header.type == CAIRO_PATH_LINE_TO) && !contours.empty()) {
          contours.back().push_back({d[1].point.x, d[1].point.y});
        }
      }
    }
    cairo_path_destroy(path);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return contours;
  }

  bool Fits(const Matrix& m, bool wantSingleBit) const {
    return singleBit == wantSingleBit && matrix.m11 == m.m11 && matrix.m12 == m.m12 && matrix.m21 == m.m21 &&
           matrix.m22 == m.m22;
  }

  // The cached layout for `key`, or a new one (the least recently used goes when full).
  PangoLayout* Find(const std::string& key, uint64_t use, bool* isNew) {
    auto it = layouts.find(key);
    *isNew = it == layouts.end();
    if (*isNew) {
      if (layouts.size() >= kCachedLayouts) {
        auto oldest = std::min_element(layouts.begin(), layouts.end(), [](const auto& a, const auto& b) {
          return a.second.lastUse < b.second.lastUse;
        });
        g_object_unref(oldest->second.layout);
        layouts.erase(oldest);
      }
      it = layouts.emplace(key, Cached{pango_layout_new(context), 0}).first;
    }
    it->second.lastUse = use;
    return it->second.layout;
  }
};

// The text contexts of a Graphics: a screen redrawn with the same texts skips shaping them
// again, and a string drawn under a new translation or turn reuses the layout of the same
// text at the same scale.
struct Graphics::Text {
  static constexpr size_t kCachedContexts = 8;

  std::vector<std::unique_ptr<TextContext>> contexts;
  PangoLayout* current = nullptr;  // the layout of the last LayoutText, or null for no text
  std::string key;                 // the last LayoutText's key
  uint64_t uses = 0;
  uint32_t generation = 0;

  // The context for layout transform `m` and antialiasing, or null when there is none yet.
  TextContext* Find(const Matrix& m, bool singleBit) {
    for (auto& c : contexts) {
      if (c->Fits(m, singleBit)) {
        c->lastUse = ++uses;
        return c.get();
      }
    }
    return nullptr;
  }

  // A new, empty context: the least recently used goes when full.
  TextContext& Add() {
    if (contexts.size() >= kCachedContexts) {
      auto oldest = std::min_element(contexts.begin(), contexts.end(),
                                     [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
      contexts.erase(oldest);
    }
    TextContext& c = *contexts.emplace_back(std::make_unique<TextContext>());
    c.lastUse = ++uses;
    return c;
  }
};

// ---------------------------------------------------------------------------------------------
// Life cycle
// ---------------------------------------------------------------------------------------------

Graphics::Graphics(Bitmap* target) : target_(target), state_(std::make_unique<State>()) {
  if (!target_ || !target_->Surface()) return;
  cairo_t* cr = cairo_create(target_->Surface());
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    return;
  }
  cr_ = unclipped_ = cr;
  ApplyQuality();
}

Graphics::~Graphics() {
  text_.reset();
  clipShapes_.clear();
  if (unclipped_) cairo_destroy(unclipped_);
}

Status Graphics::GetStatus() const { return Ready() ? Status::Ok : Status::InvalidParameter; }

bool Graphics::Ready() const { return cr_ != nullptr; }

// ---------------------------------------------------------------------------------------------
// World transform
// ---------------------------------------------------------------------------------------------

Matrix Graphics::Effective() const {
  Matrix m = state_->world;
  m.Multiply(state_->base, MatrixOrder::Append);
  return m;
}

void Graphics::ApplyMatrix() {
  if (!Ready()) return;
  cairo_matrix_t m = ToCairo(Effective());
  cairo_set_matrix(cr_, &m);
}

void Graphics::ResetTransform() {
  state_->world = Matrix{};
  ApplyMatrix();
}

void Graphics::SetTransform(const Matrix& m) {
  state_->world = m;
  ApplyMatrix();
}

Matrix Graphics::GetTransform() const { return state_->world; }

void Graphics::TranslateTransform(double dx, double dy, MatrixOrder order) {
  state_->world.Translate(dx, dy, order);
  ApplyMatrix();
}

void Graphics::ScaleTransform(double sx, double sy, MatrixOrder order) {
  state_->world.Scale(sx, sy, order);
  ApplyMatrix();
}

void Graphics::RotateTransform(double angleDeg, MatrixOrder order) {
  state_->world.Rotate(angleDeg, order);
  ApplyMatrix();
}

void Graphics::MultiplyTransform(const Matrix& m, MatrixOrder order) {
  state_->world.Multiply(m, order);
  ApplyMatrix();
}

// The axis-aligned device-pixel box round a world rectangle.
RectF Graphics::DeviceBounds(const RectF& r) const {
  Matrix m = Effective();
  const PointF corners[] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}),
                            m.Apply({r.x, r.y + r.height}), m.Apply({r.x + r.width, r.y + r.height})};
  return BoundingBox(corners);
}

// ---------------------------------------------------------------------------------------------
// Saved states and containers
// ---------------------------------------------------------------------------------------------

GraphicsState Graphics::Save() {
  uint32_t token = nextToken_++;
  if (savedCount_ < saved_.size()) {
    saved_[savedCount_].first = token;
    saved_[savedCount_].second = *state_;
  } else {
    saved_.emplace_back(token, *state_);
  }
  ++savedCount_;
  return token;
}

void Graphics::Restore(GraphicsState token) {
  const auto end = saved_.begin() + ptrdiff_t(savedCount_);
  auto it = std::find_if(saved_.begin(), end, [token](const auto& entry) { return entry.first == token; });
  if (it == end) return;
  // Cairo's clip is built again only when the restored clip differs from the present one.
  const bool sameClip = std::equal(state_->clip.begin(), state_->clip.end(), it->second.clip.begin(),
                                   it->second.clip.end(), [](const ClipItem& a, const ClipItem& b) {
                                     return a.path == b.path && a.evenOdd == b.evenOdd && a.exclude == b.exclude;
                                   });
  *state_ = it->second;
  // The states dropped keep their room but let go of their clips.
  for (auto dropped = it; dropped != end; ++dropped) dropped->second.clip.clear();
  savedCount_ = size_t(it - saved_.begin());
  ApplyMatrix();
  if (!sameClip) ApplyClip();
  ApplyQuality();
}

GraphicsContainer Graphics::BeginContainer() {
  GraphicsContainer token = Save();
  state_->base = Effective();
  state_->world = Matrix{};
  state_->containerClipItems = state_->clip.size();
  return token;
}

void Graphics::EndContainer(GraphicsContainer container) { Restore(container); }

// ---------------------------------------------------------------------------------------------
// Clip
// ---------------------------------------------------------------------------------------------

// The pixels inside one clip, as rectangles and as runs of each row. Cairo clips to a set of
// boxes much faster than to a curved path, and draws an operation that lies inside one box
// without clipping it at all; the rectangles are merged into bands, so the straight middle of a
// round clip is one box. The runs serve the shapes this layer draws into the picture itself.
struct Graphics::ClipShape {
  std::vector<ClipItem> items;
  cairo_region_t* region = nullptr;
  ClipRows rows;
  cairo_t* cr = nullptr;  // a context on the picture clipped to them, made when first drawn with
  uint64_t lastUse = 0;

  ClipShape() = default;
  ClipShape(const ClipShape&) = delete;
  ClipShape& operator=(const ClipShape&) = delete;
  ~ClipShape() {
    if (region) cairo_region_destroy(region);
    if (cr) cairo_destroy(cr);
  }

  bool Matches(const std::vector<ClipItem>& clip) const {
    return std::equal(items.begin(), items.end(), clip.begin(), clip.end(), [](const ClipItem& a, const ClipItem& b) {
      return a.evenOdd == b.evenOdd && a.exclude == b.exclude && SamePath(*a.path, *b.path);
    });
  }

  // Compared entry by entry: a header entry leaves the rest of its union unwritten.
  static bool SamePath(const cairo_path_t& a, const cairo_path_t& b) {
    if (&a == &b) return true;
    if (a.num_data != b.num_data) return false;
    for (int i = 0; i < a.num_data;) {
      const cairo_path_data_t& ha = a.data[i];
      const cairo_path_data_t& hb = b.data[i];
      if (ha.header.type != hb.header.type || ha.header.length != hb.header.length || ha.header.length < 1) return false;
      for (int k = 1; k < ha.header.length; ++k) {
        if (a.data[i + k].point.x != b.data[i + k].point.x || a.data[i + k].point.y != b.data[i + k].point.y) return false;
      }
      i += ha.header.length;
    }
    return true;
  }
};

// The shape of the present clip items: cairo's own clip of the items, without antialiasing (a
// pixel is inside when its centre is), painted into a mask and read back row by row.
Graphics::ClipShape& Graphics::CurrentClipShape() {
  for (auto& shape : clipShapes_) {
    if (shape->Matches(state_->clip)) {
      shape->lastUse = ++clipUses_;
      return *shape;
    }
  }
  if (clipShapes_.size() >= kCachedClipShapes) {
    auto oldest = std::min_element(clipShapes_.begin(), clipShapes_.end(),
                                   [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
    clipShapes_.erase(oldest);
  }
  // Only the box that every narrowing item keeps can hold pixels of the clip.
  const int width = target_->Width(), height = target_->Height();
  double bx0 = 0.0, by0 = 0.0, bx1 = width, by1 = height;
  cairo_t* m = cairo_create(target_->Surface());
  for (const ClipItem& item : state_->clip) {
    if (item.exclude) continue;
    double x0, y0, x1, y1;
    cairo_new_path(m);
    cairo_append_path(m, item.path.get());
    cairo_path_extents(m, &x0, &y0, &x1, &y1);
    bx0 = std::max(bx0, x0);
    by0 = std::max(by0, y0);
    bx1 = std::min(bx1, x1);
    by1 = std::min(by1, y1);
  }
  cairo_destroy(m);
  const int left = int(std::floor(bx0)), top = int(std::floor(by0));
  const int boxWidth = std::max(0, int(std::ceil(bx1)) - left), boxHeight = std::max(0, int(std::ceil(by1)) - top);

  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(boxWidth, 1), std::max(boxHeight, 1));
  m = cairo_create(mask);
  cairo_set_antialias(m, CAIRO_ANTIALIAS_NONE);
  cairo_translate(m, -left, -top);
  for (const ClipItem& item : state_->clip) {
    cairo_append_path(m, item.path.get());
    if (item.exclude) {
      // Everything but the item: the whole picture and the item, alternate fill.
      cairo_rectangle(m, -1.0, -1.0, width + 2.0, height + 2.0);
    }
    cairo_set_fill_rule(m, item.evenOdd || item.exclude ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(m);
  }
  cairo_paint(m);
  cairo_destroy(m);
  cairo_surface_flush(mask);

  auto shape = std::make_unique<ClipShape>();
  ClipRows& rows = shape->rows;
  rows.top = top;
  rows.left = left;
  rows.right = left + boxWidth;
  rows.first.reserve(size_t(boxHeight) + 1);
  std::vector<cairo_rectangle_int_t> spans;
  const unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  for (int y = 0; data && y < boxHeight; ++y) {
    rows.first.push_back(uint32_t(rows.runs.size()));
    const unsigned char* row = data + ptrdiff_t(y) * stride;
    for (int x = 0; x < boxWidth;) {
      while (x < boxWidth && row[x] == 0) ++x;
      const int start = x;
      while (x < boxWidth && row[x] != 0) ++x;
      if (x > start) {
        spans.push_back({left + start, top + y, x - start, 1});
        rows.runs.push_back({left + start, left + x});
      }
    }
  }
  rows.first.push_back(uint32_t(rows.runs.size()));
  cairo_surface_destroy(mask);

  shape->items = state_->clip;
  shape->region = cairo_region_create_rectangles(spans.data(), int(spans.size()));
  shape->lastUse = ++clipUses_;
  return *clipShapes_.emplace_back(std::move(shape));
}

// Draws on with the context of the present clip: the unclipped one, or the clip shape's own,
// whose Cairo clip is built once, when the shape is first drawn with. Setting a clip again, or
// coming back to one from a container, costs a lookup.
void Graphics::ApplyClip() {
  if (!Ready()) return;
  cairo_new_path(cr_);
  if (state_->clip.empty()) {
    cr_ = unclipped_;
  } else {
    ClipShape& shape = CurrentClipShape();
    if (shape.cr == nullptr) {
      shape.cr = cairo_create(target_->Surface());
      const int boxes = cairo_region_num_rectangles(shape.region);
      for (int i = 0; i < boxes; ++i) {
        cairo_rectangle_int_t box;
        cairo_region_get_rectangle(shape.region, i, &box);
        cairo_rectangle(shape.cr, box.x, box.y, box.width, box.height);
      }
      if (boxes == 0) cairo_rectangle(shape.cr, 0.0, 0.0, 0.0, 0.0);  // nothing is left
      cairo_set_fill_rule(shape.cr, CAIRO_FILL_RULE_WINDING);
      cairo_clip(shape.cr);
    }
    cr_ = shape.cr;
  }
  cairo_new_path(cr_);
  ApplyQuality();
  ApplyMatrix();
}

// Adds one narrowing (or cut-out) path, fixed in device pixels with the present transform.
void Graphics::AddClip(const Path& path, bool exclude) {
  cairo_new_path(cr_);
  path.AppendTo(cr_);
  cairo_identity_matrix(cr_);
  ClipItem item;
  item.path.reset(cairo_copy_path(cr_), cairo_path_destroy, RecyclingAllocator<cairo_path_t>{});
  item.evenOdd = path.GetFillMode() == FillMode::Alternate;
  item.exclude = exclude;
  cairo_new_path(cr_);
  ApplyMatrix();
  state_->clip.push_back(std::move(item));
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode) {
  Path& p = ShapePath();
  p.AddRectangle(rect);
  return SetClip(p, mode);
}

// As a region of the one path, without copying it into one.
Status Graphics::SetClip(const Path& path, CombineMode mode) {
  if (!Ready()) return Status::InvalidParameter;
  if (mode == CombineMode::Replace) state_->clip.resize(state_->containerClipItems);
  else if (mode != CombineMode::Intersect && mode != CombineMode::Exclude) return Status::NotImplemented;
  AddClip(path, mode == CombineMode::Exclude);
  ApplyClip();
  return Status::Ok;
}

Status Graphics::SetClip(const Region& region, CombineMode mode) {
  if (!Ready()) return Status::InvalidParameter;
  if (mode == CombineMode::Exclude) {
    if (region.IsEmpty()) return Status::Ok;
    if (region.IsInfinite()) {
      AddClip(Path{}, false);  // nothing is left
    } else if (region.parts_.size() == 1 && !region.parts_[0].exclude) {
      AddClip(region.parts_[0].path, true);
    } else {
      return Status::NotImplemented;
    }
    ApplyClip();
    return Status::Ok;
  }
  if (mode == CombineMode::Replace) state_->clip.resize(state_->containerClipItems);
  else if (mode != CombineMode::Intersect) return Status::NotImplemented;
  if (region.IsEmpty()) AddClip(Path{}, false);
  for (const Region::Part& part : region.parts_) AddClip(part.path, part.exclude);
  ApplyClip();
  return Status::Ok;
}

void Graphics::ResetClip() {
  state_->clip.resize(state_->containerClipItems);
  ApplyClip();
}

// ---------------------------------------------------------------------------------------------
// Quality settings
// ---------------------------------------------------------------------------------------------

void Graphics::ApplyQuality() {
  if (!Ready()) return;
  bool smooth = state_->smoothing == SmoothingMode::HighQuality ||
                state_->smoothing == SmoothingMode::AntiAlias;
  cairo_set_antialias(cr_, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void Graphics::SetSmoothingMode(SmoothingMode mode) {
  state_->smoothing = mode;
  ApplyQuality();
}

SmoothingMode Graphics::GetSmoothingMode() const { return state_->smoothing; }

void Graphics::SetTextRenderingHint(TextRenderingHint hint) {
  state_->hint = hint;
  ApplyQuality();
}

TextRenderingHint Graphics::GetTextRenderingHint() const { return state_->hint; }

// ---------------------------------------------------------------------------------------------
// Sources, strokes and fills
// ---------------------------------------------------------------------------------------------

// Makes the brush Cairo's source, aligned to device pixels; call with the identity transform.
void Graphics::SetSource(const Brush& brush) {
  uint8_t rows[8];
  if (brush.GetKind() == Brush::Kind::Solid || !HatchPattern(brush.GetHatchStyle(), rows)) {
    SetRgba(cr_, brush.Color());
    return;
  }
  cairo_surface_t* cell = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kHatchCellPx, kHatchCellPx);
  cairo_t* pc = cairo_create(cell);
  cairo_set_operator(pc, CAIRO_OPERATOR_SOURCE);
  SetRgba(pc, brush.BackColor());
  cairo_paint(pc);
  SetRgba(pc, brush.Color());
  for (int y = 0; y < kHatchCellPx; ++y) {
    for (int x = 0; x < kHatchCellPx; ++x) {
      if (rows[y] & (0x80 >> x)) cairo_rectangle(pc, x, y, 1, 1);
    }
  }
  cairo_fill(pc);
  cairo_destroy(pc);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(cell);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_set_source(cr_, pattern);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(cell);
}

// Records the current path's device box; call with the identity transform.
void Graphics::RecordPath(const char* op, Argb argb) {
  if (!CallLogEnabled()) return;
  double x0, y0, x1, y1;
  cairo_path_extents(cr_, &x0, &y0, &x1, &y1);
  AppendCallRecord({op, {x0, y0, x1 - x0, y1 - y0}, argb, {}, 0.0, {}});
}

namespace {

// The part of the segment a-b inside the box [x0, x1] x [y0, y1] as parameters t0 <= t1 along
// it (Liang-Barsky); false when none of it is inside.
bool ClipSegment(const PointF& a, const PointF& b, const double box[4], double* t0, double* t1) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box[0], box[1] - a.x, a.y - box[2], box[3] - a.y};
  double lo = 0.0, hi = 1.0;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) lo = std::max(lo, t);
    else hi = std::min(hi, t);
    if (lo > hi) return false;
  }
  *t0 = lo;
  *t1 = hi;
  return true;
}

// Room for the figures a stroke or a fill reads, cuts and gives back, kept from call to call
// (one set a thread, as each Graphics draws in one thread and these calls do not nest).
struct FigureScratch {
  LineFigures read;     // the current path's figures
  LineFigures pieces;   // a stroke's figures cut to what can show
  LineFigures refused;  // lines the direct stroke leaves to Cairo
};

FigureScratch& Scratch() {
  thread_local FigureScratch scratch;
  return scratch;
}

// The figures of the current path (read in the present transform) into `figures`, a closed one
// with its first point again at the end; false when it has curves, unless `flat` asks for them
// as Cairo flattens them, within its tolerance.
bool ReadFigures(cairo_t* cr, LineFigures* figures, bool flat = false) {
  figures->Clear();
  std::unique_ptr<cairo_path_t, decltype(&cairo_path_destroy)> path(flat ? cairo_copy_path_flat(cr) : cairo_copy_path(cr),
                                                                    cairo_path_destroy);
  if (path->status != CAIRO_STATUS_SUCCESS) return false;
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* d = &path->data[i];
    if (figures->Empty() && d->header.type != CAIRO_PATH_MOVE_TO) return false;
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO: figures->Start({d[1].point.x, d[1].point.y}); break;
      case CAIRO_PATH_LINE_TO: figures->Add({d[1].point.x, d[1].point.y}); break;
      case CAIRO_PATH_CLOSE_PATH: {
        const PointF first = figures->Last().points.front();
        figures->CloseLast();
        figures->Add(first);
        // Cairo starts the next figure at the closed one's first point.
        figures->Start(first);
        break;
      }
      case CAIRO_PATH_CURVE_TO: return false;
    }
  }
  return true;
}

// Cuts the current path (device space, identity transform) to the clip's extents widened by
// `margin` pixels, so that the stroker never works on lines, or dashes, that cannot be seen:
// a long dashed leg far out of the picture costs Cairo thousands of dashes. `toStroke` maps a
// device vector to the stroke's units (those of its width and dashes); a piece cut from a
// dashed figure starts back along its first segment, out of sight, at a whole number of dash
// periods (`period`, 0 when solid) from its figure's start, so that its dashes keep their
// phase. False (and the path left as it is) when the path has curves or lies within the
// widened clip.
bool CutToClip(cairo_t* cr, double margin, const Matrix& toStroke, double period,
               LineFigures* pieces) {
  double px0, py0, px1, py1, box[4];
  cairo_path_extents(cr, &px0, &py0, &px1, &py1);
  cairo_clip_extents(cr, &box[0], &box[2], &box[1], &box[3]);
  box[0] -= margin;
  box[1] += margin;
  box[2] -= margin;
  box[3] += margin;
  if (px0 >= box[0] && px1 <= box[1] && py0 >= box[2] && py1 <= box[3]) return false;

  pieces->Clear();
  LineFigures& figures = Scratch().read;
  if (!ReadFigures(cr, &figures)) return false;
  auto length = [&toStroke](const PointF& a, const PointF& b) {
    const PointF v = toStroke.Apply({b.x - a.x, b.y - a.y});
    return std::hypot(v.x, v.y);
  };
  for (size_t f = 0; f < figures.Count(); ++f) {
    const auto [points, closed] = figures[f];
    if (points.size() < 2) continue;
    double along = 0.0;
    bool whole = true;
    // The piece being built is the last of `pieces` while `open`.
    bool open = false;
    auto finish = [&] {
      if (open && pieces->Last().points.size() < 2) pieces->TrimLast(0);
      open = false;
    };
    for (size_t k = 1; k < points.size(); ++k) {
      const PointF& a = points[k - 1];
      const PointF& b = points[k];
      const double segment = length(a, b);
      double t0 = 0.0, t1 = 0.0;
      if (!ClipSegment(a, b, box, &t0, &t1)) {
        whole = false;
        finish();
      } else {
        const PointF from{a.x + t0 * (b.x - a.x), a.y + t0 * (b.y - a.y)};
        const PointF to{a.x + t1 * (b.x - a.x), a.y + t1 * (b.y - a.y)};
        if (t0 > 0.0) {
          whole = false;
          finish();
        }
        if (!open) {
          const double start = along + t0 * segment;
          const double lead = period > 0.0 && segment > 0.0 ? std::fmod(start, period) / segment : 0.0;
          const PointF first = t0 > 0.0 ? from : a;
          pieces->Start({first.x - lead * (b.x - a.x), first.y - lead * (b.y - a.y)});
          open = true;
        }
        pieces->Add(t1 < 1.0 ? to : b);
        if (t1 < 1.0) {
          whole = false;
          finish();
        }
      }
      along += segment;
    }
    if (whole && closed && open) {
      pieces->TrimLast(pieces->Last().points.size() - 1);
      pieces->CloseLast();
    }
    finish();
  }
  return true;
}

}  // namespace

// Strokes the current path (device space, identity transform) straight into the picture when
// its figures are polylines, open or (with a solid pen) closed (see lines.h), arcs and ellipses
// flattened as Cairo's stroker flattens them, leaving as the current path the lines to be
// stroked solid by Cairo; false, with the path as it was, when the path or the pen cannot be
// drawn that way.
bool Graphics::StrokeDirectly(const LinePen& pen) {
  FigureScratch& scratch = Scratch();
  if (!ReadFigures(cr_, &scratch.read, true)) return false;
  scratch.refused.Clear();
  const ClipRows* clip = state_->clip.empty() ? nullptr : &CurrentClipShape().rows;
  if (!StrokeLinesDirectly(target_->Surface(), clip, pen, scratch.read, &scratch.refused)) return false;
  cairo_new_path(cr_);
  for (size_t i = 0; i < scratch.refused.Count(); ++i) {
    const auto [line, closed] = scratch.refused[i];
    // A closed figure's first point again at its end is left to the close.
    const size_t count = closed && line.size() > 1 && line.back().x == line.front().x && line.back().y == line.front().y
                             ? line.size() - 1
                             : line.size();
    cairo_move_to(cr_, line[0].x, line[0].y);
    for (size_t k = 1; k < count; ++k) cairo_line_to(cr_, line[k].x, line[k].y);
    if (closed) cairo_close_path(cr_);
  }
  return true;
}

// Fills the current path (device space, identity transform) straight into the picture when it
// is one convex polygon filled with an opaque colour (see lines.h) and Cairo has no fast way
// for it: a turned or slanted shape, or a box in a clip of more than one box. Without
// antialiasing only a box on whole pixels, which covers the same pixels either way.
bool Graphics::FillDirectly(const Brush& brush) {
  if (brush.GetKind() != Brush::Kind::Solid) return false;
  LineFigures& figures = Scratch().read;
  if (!ReadFigures(cr_, &figures)) return false;
  std::span<const PointF> points;
  bool found = false, closed = false;
  for (size_t i = 0; i < figures.Count(); ++i) {
    const LineFigure figure = figures[i];
    if (figure.points.size() < 2) continue;  // a move alone fills nothing
    if (found) return false;
    found = true;
    points = figure.points;
    closed = figure.closed;
  }
  if (!found) return false;
  if (closed) points = points.first(points.size() - 1);
  bool box = true, wholePixels = true;
  for (size_t i = 0; i < points.size(); ++i) {
    const PointF& p = points[i];
    const PointF& q = points[(i + 1) % points.size()];
    box = box && (p.x == q.x || p.y == q.y);
    wholePixels = wholePixels && p.x == std::floor(p.x) && p.y == std::floor(p.y);
  }
  if (cairo_get_antialias(cr_) == CAIRO_ANTIALIAS_NONE && !(box && wholePixels)) return false;
  const ClipShape* shape = state_->clip.empty() ? nullptr : &CurrentClipShape();
  // Cairo fills a box inside a box with its own fast path.
  if (box && (shape == nullptr || cairo_region_num_rectangles(shape->region) <= 1)) return false;
  return FillConvexDirectly(target_->Surface(), shape != nullptr ? &shape->rows : nullptr, brush.Color(), points);
}

namespace {
// Cairo keeps the points of a path in fixed point with 8 bits of fraction, rounded to the
// nearest (a half to even).
constexpr double kFixedOne = 256.0;
// Boxes reaching farther from the picture (pixels) are left to the path route.
constexpr double kMaxBoxCoordinate = 1e6;

// The pixel edge that a box edge at `fixed` (in 1/256 pixel) comes to when Cairo fills a box
// without antialiasing: the nearest whole pixel, a half rounded down.
int UnsmoothedEdge(double fixed) { return int(std::floor((fixed + (kFixedOne / 2.0 - 1.0)) / kFixedOne)); }
}  // namespace

// A rectangle is a box on the pixel grid when its corners, as Cairo places them in the path
// (the transform applied, rounded to its fixed point), share their rows and columns: an upright
// transform or one turned by a right angle. Cairo covers such a box without antialiasing from
// edge to rounded edge, and with antialiasing exactly only on whole pixels; both are filled
// here pixel by pixel, with the same pixels, instead of building, copying and scanning a path.
bool Graphics::FillBoxDirectly(const Brush& brush, const RectF& r) {
  if ((brush.Color() >> 24) != 0xFF) return false;
  std::array<Argb, 64> tile;
  uint8_t rows[8];
  if (brush.GetKind() == Brush::Kind::Solid || !HatchPattern(brush.GetHatchStyle(), rows)) {
    tile.fill(brush.Color());
  } else {
    if ((brush.BackColor() >> 24) != 0xFF) return false;
    for (int y = 0; y < kHatchCellPx; ++y) {
      for (int x = 0; x < kHatchCellPx; ++x) {
        tile[size_t(y * kHatchCellPx + x)] = (rows[y] & (0x80 >> x)) ? brush.Color() : brush.BackColor();
      }
    }
  }
  const double xs[4] = {r.x, r.x + r.width, r.x + r.width, r.x};
  const double ys[4] = {r.y, r.y, r.y + r.height, r.y + r.height};
  double fx[4], fy[4];
  for (int i = 0; i < 4; ++i) {
    double x = xs[i], y = ys[i];
    cairo_user_to_device(cr_, &x, &y);
    if (!(std::fabs(x) <= kMaxBoxCoordinate && std::fabs(y) <= kMaxBoxCoordinate)) return false;
    fx[i] = std::nearbyint(x * kFixedOne);
    fy[i] = std::nearbyint(y * kFixedOne);
  }
  const bool upright = fy[0] == fy[1] && fx[1] == fx[2] && fy[2] == fy[3] && fx[3] == fx[0];
  const bool turned = fx[0] == fx[1] && fy[1] == fy[2] && fx[2] == fx[3] && fy[3] == fy[0];
  if (!upright && !turned) return false;
  const double x0 = std::min(fx[0], fx[2]), x1 = std::max(fx[0], fx[2]);
  const double y0 = std::min(fy[0], fy[2]), y1 = std::max(fy[0], fy[2]);
  int px0, py0, px1, py1;
  if (cairo_get_antialias(cr_) == CAIRO_ANTIALIAS_NONE) {
    px0 = UnsmoothedEdge(x0);
    py0 = UnsmoothedEdge(y0);
    px1 = UnsmoothedEdge(x1);
    py1 = UnsmoothedEdge(y1);
  } else {
    const double edges[4] = {x0, y0, x1, y1};
    for (double e : edges) {
      if (std::fmod(e, kFixedOne) != 0.0) return false;
    }
    px0 = int(x0 / kFixedOne);
    py0 = int(y0 / kFixedOne);
    px1 = int(x1 / kFixedOne);
    py1 = int(y1 / kFixedOne);
  }
  const ClipRows* clip = state_->clip.empty() ? nullptr : &CurrentClipShape().rows;
  if (!gfx::FillBoxDirectly(target_->Surface(), clip, px0, py0, px1, py1, tile)) return false;
  if (CallLogEnabled()) {
    AppendCallRecord({"FillRectangle", {x0 / kFixedOne, y0 / kFixedOne, (x1 - x0) / kFixedOne, (y1 - y0) / kFixedOne},
                      brush.Color(), {}, 0.0, {}});
  }
  return true;
}

Status Graphics::Stroke(const Pen& pen, const Path& path, const char* op) {
  if (!Ready()) return Status::InvalidParameter;
  cairo_new_path(cr_);
  path.AppendTo(cr_);
  cairo_identity_matrix(cr_);
  if (op != nullptr) RecordPath(op, pen.Color());
  SetRgba(cr_, pen.Color());

  const Matrix m = Effective();
  const double deviceScale = std::sqrt(std::fabs(m.m11 * m.m22 - m.m12 * m.m21));
  double width = pen.Width();
  // Device lengths to the stroke's units: pixels for the thinnest line, else world units.
  Matrix toStroke;
  double widthPx = kMinDeviceLineWidthPx;
  const bool thinnest = width * deviceScale < kMinDeviceLineWidthPx;
  if (thinnest) {
    width = kMinDeviceLineWidthPx;
  } else {
    const double det = m.m11 * m.m22 - m.m12 * m.m21;
    toStroke = {m.m22 / det, -m.m12 / det, -m.m21 / det, m.m11 / det, 0.0, 0.0};
    widthPx = width * std::sqrt(m.m11 * m.m11 + m.m12 * m.m12 + m.m21 * m.m21 + m.m22 * m.m22);
  }
  static constexpr double kDash[] = {3, 1}, kDot[] = {1, 1}, kDashDot[] = {3, 1, 1, 1},
                          kDashDotDot[] = {3, 1, 1, 1, 1, 1};
  std::span<const double> pattern;
  switch (pen.GetDashStyle()) {
    case DashStyle::Solid: break;
    case DashStyle::Dash: pattern = kDash; break;
    case DashStyle::Dot: pattern = kDot; break;
    case DashStyle::DashDot: pattern = kDashDot; break;
    case DashStyle::DashDotDot: pattern = kDashDotDot; break;
  }
  double dashes[6];
  double period = 0.0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    dashes[i] = pattern[i] * width;
    period += dashes[i];
  }

  // Past the clip by the longest mitre (half the width times the mitre limit) and the edge's
  // antialiasing, a cut changes no pixel inside it.
  const double margin = widthPx * cairo_get_miter_limit(cr_) / 2.0 + 2.0;
  LineFigures& pieces = Scratch().pieces;
  if (std::isfinite(widthPx) && std::isfinite(period) && CutToClip(cr_, margin, toStroke, period, &pieces)) {
    cairo_new_path(cr_);
    for (size_t i = 0; i < pieces.Count(); ++i) {
      const auto [points, closed] = pieces[i];
      cairo_move_to(cr_, points[0].x, points[0].y);
      for (size_t k = 1; k < points.size(); ++k) cairo_line_to(cr_, points[k].x, points[k].y);
      if (closed) cairo_close_path(cr_);
    }
  }
  if (cairo_get_antialias(cr_) != CAIRO_ANTIALIAS_NONE && std::isfinite(widthPx)) {
    const Matrix fromStroke = thinnest ? Matrix{} : Matrix{m.m11, m.m12, m.m21, m.m22, 0.0, 0.0};
    const LinePen direct{toStroke, fromStroke, width, std::span<const double>(dashes, pattern.size()), pen.Color(),
                         cairo_get_miter_limit(cr_)};
    if (StrokeDirectly(direct)) {
      if (!thinnest) ApplyMatrix();
      cairo_set_line_width(cr_, width);
      if (cairo_has_current_point(cr_)) cairo_stroke(cr_);
      ApplyMatrix();
      return Status::Ok;
    }
  }
  if (!thinnest) ApplyMatrix();
  cairo_set_line_width(cr_, width);
  cairo_set_dash(cr_, dashes, int(pattern.size()), 0.0);
  cairo_stroke(cr_);
  cairo_set_dash(cr_, nullptr, 0, 0.0);
  ApplyMatrix();
  return Status::Ok;
}

Status Graphics::Fill(const Brush& brush, const Path& path, const char* op) {
  if (!Ready()) return Status::InvalidParameter;
  if (brush.GetStatus() != Status::Ok) return brush.GetStatus();
  cairo_new_path(cr_);
  path.AppendTo(cr_);
  cairo_identity_matrix(cr_);
  RecordPath(op, brush.Color());
  if (FillDirectly(brush)) {
    cairo_new_path(cr_);
    ApplyMatrix();
    return Status::Ok;
  }
  SetSource(brush);
  cairo_set_fill_rule(cr_, path.GetFillMode() == FillMode::Alternate ? CAIRO_FILL_RULE_EVEN_ODD
                                                                      : CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr_);
  ApplyMatrix();
  return Status::Ok;
}

// ---------------------------------------------------------------------------------------------
// Shapes
// ---------------------------------------------------------------------------------------------

Status Graphics::Clear(Argb argb) {
  if (!Ready()) return Status::InvalidParameter;
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  if (CallLogEnabled()) {
    double x0, y0, x1, y1;
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    AppendCallRecord({"Clear", {x0, y0, x1 - x0, y1 - y0}, argb, {}, 0.0, {}});
  }
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  SetRgba(cr_, argb);
  cairo_paint(cr_);
  cairo_restore(cr_);
  return Status::Ok;
}

static const Path& LinesPath(std::span<const PointF> points, bool closed, FillMode mode = FillMode::Alternate) {
  Path& p = ShapePath(mode);
  if (closed) p.AddPolygon(points);
  else p.AddLines(points);
  return p;
}

static const Path& RectanglePath(const RectF& rect) {
  Path& p = ShapePath();
  p.AddRectangle(rect);
  return p;
}

static const Path& EllipsePath(const RectF& rect) {
  Path& p = ShapePath();
  p.AddEllipse(rect);
  return p;
}

// An open arc, or a pie: from the centre to the arc's start, along the arc, back to the centre.
static const Path& ArcPath(const RectF& r, double startDeg, double sweepDeg, bool pie) {
  Path& p = ShapePath();
  double cx = r.x + r.width / 2.0, cy = r.y + r.height / 2.0;
  if (pie) p.AddLine(cx, cy, cx, cy);
  p.AddArc(r, startDeg, sweepDeg);
  if (pie) p.CloseFigure();
  return p;
}

Status Graphics::DrawLine(const Pen& pen, double x1, double y1, double x2, double y2) {
  const PointF ends[] = {{x1, y1}, {x2, y2}};
  return Stroke(pen, LinesPath(ends, false), "DrawLine");
}

Status Graphics::DrawLines(const Pen& pen, std::span<const PointF> points) {
  if (points.size() < 2) return Status::InvalidParameter;
  return Stroke(pen, LinesPath(points, false), "DrawLines");
}

Status Graphics::DrawPolylines(const Pen& pen, std::span<const PointF> points, std::span<const size_t> counts) {
  if (!Ready()) return Status::InvalidParameter;
  size_t first = 0;
  for (const size_t count : counts) {
    if (count < 2 || count > points.size() - first) return Status::InvalidParameter;
    first += count;
  }
  // The figures together, in room kept from call to call apart from the shape calls' path.
  thread_local Path polylines;
  Path& path = polylines;
  path.Reset();
  first = 0;
  for (const size_t count : counts) {
    const std::span<const PointF> figure = points.subspan(first, count);
    first += count;
    path.StartFigure();
    path.AddLines(figure);
    if (!CallLogEnabled()) continue;
    cairo_new_path(cr_);
    LinesPath(figure, false).AppendTo(cr_);
    cairo_identity_matrix(cr_);
    RecordPath("DrawLines", pen.Color());
    ApplyMatrix();
  }
  if (path.Empty()) return Status::Ok;
  return Stroke(pen, path, nullptr);
}

Status Graphics::DrawPolygon(const Pen& pen, std::span<const PointF> points) {
  if (points.size() < 2) return Status::InvalidParameter;
  return Stroke(pen, LinesPath(points, true), "DrawPolygon");
}

Status Graphics::FillPolygon(const Brush& brush, std::span<const PointF> points, FillMode mode) {
  if (points.size() < 3) return Status::InvalidParameter;
  return Fill(brush, LinesPath(points, true, mode), "FillPolygon");
}

Status Graphics::DrawRectangle(const Pen& pen, const RectF& rect) {
  return Stroke(pen, RectanglePath(rect), "DrawRectangle");
}

Status Graphics::FillRectangle(const Brush& brush, const RectF& rect) {
  if (Ready() && brush.GetStatus() == Status::Ok && FillBoxDirectly(brush, rect)) return Status::Ok;
  return Fill(brush, RectanglePath(rect), "FillRectangle");
}

Status Graphics::DrawEllipse(const Pen& pen, const RectF& rect) {
  return Stroke(pen, EllipsePath(rect), "DrawEllipse");
}

Status Graphics::FillEllipse(const Brush& brush, const RectF& rect) {
  return Fill(brush, EllipsePath(rect), "FillEllipse");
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

// ---------------------------------------------------------------------------------------------
// Images
// ---------------------------------------------------------------------------------------------

Status Graphics::DrawImage(const Bitmap& image, double x, double y) {
  return DrawImage(image, RectF{x, y, double(image.Width()), double(image.Height())});
}

Status Graphics::DrawImage(const Bitmap& image, const RectF& dest) {
  if (!Ready() || !image.Surface()) return Status::InvalidParameter;
  if (image.Width() == 0 || image.Height() == 0) return Status::Ok;
  if (CallLogEnabled()) AppendCallRecord({"DrawImage", DeviceBounds(dest), 0, {}, 0.0, {}});
  // Unclipped at twice the size on whole pixels, the bilinear filter has fixed weights.
  const Matrix m = Effective();
  const double x = m.dx + dest.x, y = m.dy + dest.y;
  if (state_->clip.empty() && m.m11 == 1.0 && m.m22 == 1.0 && m.m12 == 0.0 && m.m21 == 0.0 &&
      dest.width == 2.0 * image.Width() && dest.height == 2.0 * image.Height() && x == std::floor(x) &&
      y == std::floor(y) && std::fabs(x) < kMaxDoublingOffsetPx && std::fabs(y) < kMaxDoublingOffsetPx &&
      DrawDoubledImage(target_->Surface(), int(x), int(y), image.Surface())) {
    return Status::Ok;
  }
  cairo_save(cr_);
  cairo_translate(cr_, dest.x, dest.y);
  cairo_scale(cr_, dest.width / image.Width(), dest.height / image.Height());
  cairo_set_source_surface(cr_, image.Surface(), 0.0, 0.0);
  cairo_pattern_t* pattern = cairo_get_source(cr_);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
  cairo_rectangle(cr_, 0.0, 0.0, image.Width(), image.Height());
  cairo_fill(cr_);
  cairo_restore(cr_);
  return Status::Ok;
}

// ---------------------------------------------------------------------------------------------
// Strings
// ---------------------------------------------------------------------------------------------

// The Pango context that lays texts out for the present transform and text rendering hint.
// Unhinted glyphs scale and turn exactly with the transform, so a layout depends only on how
// large the glyphs come out: an upright transform lays out with its own scale, a turned or
// sheared one with the upright scale of the same area, and every translation and turn shares
// the layouts of its scale. Cairo draws the glyphs under the full transform.
Graphics::TextContext& Graphics::CurrentTextContext() {
  Matrix m = Effective();
  m.dx = 0.0;
  m.dy = 0.0;
  if (m.m12 != 0.0 || m.m21 != 0.0) {
    double scale = std::sqrt(std::fabs(m.m11 * m.m22 - m.m12 * m.m21));
    m = Matrix{};
    m.m11 = scale;
    m.m22 = scale;
  }
  bool singleBit = state_->hint == TextRenderingHint::SingleBitPerPixel ||
                   state_->hint == TextRenderingHint::SingleBitPerPixelGridFit;
  if (TextContext* found = text_->Find(m, singleBit)) return *found;

  TextContext& c = text_->Add();
  c.matrix = m;
  c.singleBit = singleBit;
  c.context = pango_font_map_create_context(CurrentFontMap());
  pango_context_set_round_glyph_positions(c.context, FALSE);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, singleBit ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(c.context, options);
  cairo_font_options_destroy(options);
  cairo_save(cr_);
  cairo_matrix_t layoutMatrix = ToCairo(m);
  cairo_set_matrix(cr_, &layoutMatrix);
  pango_cairo_update_context(cr_, c.context);
  cairo_restore(cr_);
  return c;
}

// Lays `text` out for `layout` and gives where the layout's top-left corner goes and the
// rectangle its lines fill, both in world units. Blanks at the end are not laid out.
Status Graphics::LayoutText(std::u16string_view text, const Font& font, const RectF& rect,
                            const StringFormat* format, double* offsetX, double* offsetY,
                            RectF* bounds) {
  if (!Ready()) return Status::InvalidParameter;
  if (font.GetStatus() != Status::Ok) return font.GetStatus();
  if (!text_ || text_->generation != FontGeneration()) {
    text_ = std::make_unique<Text>();
    text_->generation = FontGeneration();
  }
  StringFormat defaults;
  const StringFormat& f = format ? *format : defaults;
  bool wrap = rect.width > 0.0;
  int widthPango = wrap ? int(rect.width * PANGO_SCALE) : -1;
  int alignment = std::clamp(int(f.alignment), 0, 2);

  ApplyMatrix();
  TextContext& context = CurrentTextContext();

  size_t end = text.find_last_not_of(u' ');
  if (end == std::u16string_view::npos) {
    text_->current = nullptr;
    *offsetX = rect.x;
    *offsetY = rect.y;
    if (bounds) *bounds = {rect.x, rect.y, 0.0, 0.0};
    return Status::Ok;
  }
  // The key is built in room kept from string to string.
  std::string& key = text_->key;
  key.clear();
  AppendUtf8(key, text.substr(0, end + 1));
  const size_t textBytes = key.size();
  key += '\0';
  key += font.Key();
  key += '\0';
  char number[16];
  key.append(number, std::to_chars(number, number + sizeof number, widthPango).ptr);
  key += '/';
  key += char('0' + alignment);

  bool isNew = false;
  PangoLayout* layout = context.Find(key, ++text_->uses, &isNew);
  text_->current = layout;
  if (isNew) {
    static constexpr PangoAlignment kPango[] = {PANGO_ALIGN_LEFT, PANGO_ALIGN_CENTER, PANGO_ALIGN_RIGHT};
    pango_layout_set_font_description(layout, font.Description());
    pango_layout_set_text(layout, key.data(), int(textBytes));
    pango_layout_set_width(layout, widthPango);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, kPango[alignment]);
  }

  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  double lx = double(logical.x) / PANGO_SCALE, ly = double(logical.y) / PANGO_SCALE;
  double lw = double(logical.width) / PANGO_SCALE, lh = double(logical.height) / PANGO_SCALE;

  // Without a width, Pango aligns nothing: place the lines round x ourselves.
  double x = rect.x;
  if (!wrap && f.alignment == StringAlignment::Center) x -= lw / 2.0;
  if (!wrap && f.alignment == StringAlignment::Far) x -= lw;
  double y = rect.y;
  double room = rect.height > 0.0 ? rect.height : 0.0;
  if (f.lineAlignment == StringAlignment::Center) y += (room - lh) / 2.0;
  if (f.lineAlignment == StringAlignment::Far) y += room - lh;
  *offsetX = x;
  *offsetY = y;
  if (bounds) {
    RectF b{x + lx, y + ly, lw, lh};
    if (rect.width > 0.0) {
      double x0 = std::max(b.x, rect.x), x1 = std::min(b.x + b.width, rect.x + rect.width);
      b.x = x0;
      b.width = std::max(0.0, x1 - x0);
    }
    if (rect.height > 0.0) {
      double y0 = std::max(b.y, rect.y), y1 = std::min(b.y + b.height, rect.y + rect.height);
      b.y = y0;
      b.height = std::max(0.0, y1 - y0);
    }
    *bounds = b;
  }
  return Status::Ok;
}

Status Graphics::DrawString(std::u16string_view text, const Font& font, const RectF& rect,
                            const StringFormat* format, const Brush& brush) {
  if (brush.GetStatus() != Status::Ok) return brush.GetStatus();
  double x = 0.0, y = 0.0;
  RectF bounds;
  Status status = LayoutText(text, font, rect, format, &x, &y, &bounds);
  if (status != Status::Ok) return status;
  if (!text_->current) return Status::Ok;

  if (CallLogEnabled()) {
    RectF box = rect.width > 0.0 && rect.height > 0.0 ? rect : bounds;
    AppendCallRecord({"DrawString", DeviceBounds(box), brush.Color(), font.FamilyName(),
                      font.Size(), ToUtf8(text)});
  }
  if (ShowTurnedTextDirectly(rect, x, y, brush)) return Status::Ok;
  cairo_save(cr_);
  if (rect.width > 0.0 || rect.height > 0.0) {
    // Clip to the rectangle in the direction(s) it limits.
    constexpr double kUnlimited = 1e5;
    double cx = rect.width > 0.0 ? rect.x : -kUnlimited;
    double cw = rect.width > 0.0 ? rect.width : 2 * kUnlimited;
    double cy = rect.height > 0.0 ? rect.y : -kUnlimited;
    double ch = rect.height > 0.0 ? rect.height : 2 * kUnlimited;
    cairo_new_path(cr_);
    cairo_rectangle(cr_, cx, cy, cw, ch);
    cairo_clip(cr_);
  }
  cairo_identity_matrix(cr_);
  SetSource(brush);
  ApplyMatrix();
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, text_->current);
  cairo_new_path(cr_);
  cairo_restore(cr_);
  return Status::Ok;
}

// Shows the present layout at (x, y) straight into the picture when the transform turns or
// shears it, a case in which Cairo renders every glyph anew for each angle: each glyph's outline,
// kept flattened, is filled where Cairo would place its image (its origin on the nearest whole
// pixel) with the area it covers, as FreeType covers it. False, with nothing drawn, for
// upright text, text without antialiasing, a brush that is not an opaque colour, text that
// reaches out of its layout rectangle, and a glyph without an outline in the font.
bool Graphics::ShowTurnedTextDirectly(const RectF& rect, double x, double y, const Brush& brush) {
  const Matrix m = Effective();
  if ((m.m12 == 0.0 && m.m21 == 0.0) || brush.GetKind() != Brush::Kind::Solid || (brush.Color() >> 24) != 0xFF) {
    return false;
  }
  if (state_->hint == TextRenderingHint::SingleBitPerPixel || state_->hint == TextRenderingHint::SingleBitPerPixelGridFit) {
    return false;
  }
  PangoLayout* layout = text_->current;
  PangoRectangle ink;
  pango_layout_get_extents(layout, &ink, nullptr);
  const double inkX = x + double(ink.x) / PANGO_SCALE, inkY = y + double(ink.y) / PANGO_SCALE;
  if (rect.width > 0.0 && (inkX < rect.x || inkX + double(ink.width) / PANGO_SCALE > rect.x + rect.width)) return false;
  if (rect.height > 0.0 && (inkY < rect.y || inkY + double(ink.height) / PANGO_SCALE > rect.y + rect.height)) return false;

  TextContext& context = CurrentTextContext();
  // The glyphs' contours in device pixels, the first `used` of room kept from call to call.
  thread_local std::vector<std::vector<PointF>> contours;
  size_t used = 0;
  bool drawable = true;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
    if (run == nullptr) continue;  // the end of a line
    PangoRectangle logical;
    pango_layout_iter_get_run_extents(iter, nullptr, &logical);
    const int baseline = pango_layout_iter_get_baseline(iter);
    int along = logical.x;
    for (int i = 0; i < run->glyphs->num_glyphs && drawable; ++i) {
      const PangoGlyphInfo& info = run->glyphs->glyphs[i];
      const double gx = x + double(along + info.geometry.x_offset) / PANGO_SCALE;
      const double gy = y + double(baseline + info.geometry.y_offset) / PANGO_SCALE;
      along += info.geometry.width;
      if (info.glyph == PANGO_GLYPH_EMPTY) continue;
      if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) {
        drawable = false;
        break;
      }
      const PointF origin = m.Apply({gx, gy});
      const PointF pixel{std::floor(origin.x + 0.5), std::floor(origin.y + 0.5)};
      for (const std::vector<PointF>& outline : context.Outline(run->item->analysis.font, info.glyph)) {
        std::vector<PointF>& contour = used < contours.size() ? contours[used] : contours.emplace_back();
        ++used;
        contour.clear();
        for (const PointF& p : outline) {
          contour.push_back({pixel.x + m.m11 * p.x + m.m21 * p.y, pixel.y + m.m12 * p.x + m.m22 * p.y});
        }
      }
    }
  } while (drawable && pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
  if (!drawable) return false;
  const ClipRows* clip = state_->clip.empty() ? nullptr : &CurrentClipShape().rows;
  return FillOutlinesDirectly(target_->Surface(), clip, brush.Color(), std::span(contours).first(used));
}

Status Graphics::MeasureString(std::u16string_view text, const Font& font, const RectF& rect,
                               const StringFormat* format, RectF* bounds) {
  double x = 0.0, y = 0.0;
  RectF b;
  Status status = LayoutText(text, font, rect, format, &x, &y, &b);
  if (status == Status::Ok && bounds) *bounds = b;
  return status;
}

}  // namespace gfx
