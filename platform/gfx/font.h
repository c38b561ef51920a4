// Fonts: families found by name with fontconfig, private font files, fonts of a size.
//
// A family is looked up by name among the fonts of the system and the font files the process
// has added with AddPrivateFontFile (the module adds its three font files at start). A family
// that is not there is not an error to the caller's program flow: the FontFamily reports
// FontFamilyNotFound, the module logs the status, and strings drawn with it draw nothing.
//
// A PrivateFontCollection holds the families of the files added to it; a FontFamily can be
// looked up in one collection only. Adding a file to a collection also adds it to the process,
// so that every family lookup by name finds it.
//
// A Font is a family, an em size, a style and a unit. World and pixel units both measure the
// em in world units of the Graphics the text is drawn with (its world transform applies).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/types.h"

#if defined(_WIN32)
namespace Gdiplus {
class Font;
}
#else
typedef struct _PangoFontDescription PangoFontDescription;
#endif

namespace gfx {

enum class FontStyle : int { Regular = 0, Bold = 1 };
enum class Unit : int { World = 0, Pixel = 2 };

// Adds a font file to the fonts every family lookup of this process sees.
// FileNotFound when the file is missing, GenericError when it holds no font.
Status AddPrivateFontFile(const std::filesystem::path& path);

class PrivateFontCollection {
 public:
  // Adds the font file to the collection (and to the process, see above).
  Status AddFontFile(const std::filesystem::path& path);
  // Family names of the fonts added so far.
  const std::vector<std::string>& Families() const { return families_; }
  bool Contains(std::string_view family) const;

 private:
  std::vector<std::string> families_;
};

class FontFamily {
 public:
  // Looks the family up among all fonts of the process, or only in `collection` when given.
  explicit FontFamily(std::string_view name, const PrivateFontCollection* collection = nullptr);

  Status GetStatus() const { return status_; }
  const std::string& Name() const { return name_; }

  // Design metrics of the family's face of `style` in font units; 0 when the family is missing.
  uint16_t GetEmHeight(FontStyle style) const;
  uint16_t GetCellAscent(FontStyle style) const;
  uint16_t GetCellDescent(FontStyle style) const;
  uint16_t GetLineSpacing(FontStyle style) const;

 private:
  struct Metrics {
    uint16_t em = 0, ascent = 0, descent = 0, lineSpacing = 0;
  };
  const Metrics& MetricsOf(FontStyle style) const;

  std::string name_;
  Status status_ = Status::FontFamilyNotFound;
  Metrics regular_;
  Metrics bold_;
};

class Font {
 public:
  Font(const FontFamily& family, double emSize, FontStyle style = FontStyle::Regular,
       Unit unit = Unit::World);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Ok, or the family's status when it is missing, or InvalidParameter for a size not above 0.
  Status GetStatus() const { return status_; }
  const std::string& FamilyName() const { return family_; }
  double Size() const { return emSize_; }
  FontStyle Style() const { return style_; }
  Unit GetUnit() const { return unit_; }

#if defined(_WIN32)
  // The GDI+ font, for the drawing layer itself; null when the status is not Ok.
  Gdiplus::Font* Native() const { return native_; }
#else
  // The Pango description of this font and a text naming it, for the drawing layer itself.
  const PangoFontDescription* Description() const { return description_; }
  const std::string& Key() const { return key_; }
#endif

 private:
  std::string family_;
  double emSize_ = 0.0;
  FontStyle style_ = FontStyle::Regular;
  Unit unit_ = Unit::World;
  Status status_ = Status::Ok;
#if defined(_WIN32)
  Gdiplus::Font* native_ = nullptr;
#else
  PangoFontDescription* description_ = nullptr;
  std::string key_;
#endif
};

// Where strings sit in their layout rectangle: horizontally (alignment) and vertically
// (lineAlignment). Near is left or top.
enum class StringAlignment : int { Near = 0, Center = 1, Far = 2 };

struct StringFormat {
  StringAlignment alignment = StringAlignment::Near;
  StringAlignment lineAlignment = StringAlignment::Near;
};

// Internal: a counter that moves each time a font file is added, so that text layouts made
// before look the fonts up again.
uint32_t FontGeneration();

}  // namespace gfx
