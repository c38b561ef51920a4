// Font families, private font files and fonts.
//
// Families are found with fontconfig: a lookup lists the fonts whose family name matches (case
// and blanks ignored, as fontconfig compares families) in the process's font configuration,
// which holds the system's fonts and every file added with AddPrivateFontFile. The family's
// design metrics (em height, cell ascent and descent, line spacing) are read from the font
// file with FreeType: the ascent and descent are the OS/2 table's Windows ascent and descent
// when the font has one, else the horizontal header's.
//
// Added font files stay for the life of the process; the font configuration is told not to
// rescan the system's font folders, since a rescan would build a new configuration without
// them. Each added file moves FontGeneration(), which makes the text layout start a new Pango
// font map so that the new family is found.
#include "platform/gfx/font.h"
#include "platform/gfx/font_files.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <pango/pango.h>

#include <algorithm>
#include <cstdlib>
#include <strings.h>
#include <system_error>

namespace gfx {

namespace {
uint32_t gFontGeneration = 1;

// fontconfig weights of a regular and a bold face.
constexpr int kWeightRegular = FC_WEIGHT_REGULAR;
constexpr int kWeightBold = FC_WEIGHT_BOLD;
}  // namespace

uint32_t FontGeneration() { return gFontGeneration; }

// ---------------------------------------------------------------------------------------------
// Private font files
// ---------------------------------------------------------------------------------------------

// Family names of the first face in `path`; empty when it holds no font.
std::vector<std::string> FamiliesInFile(const std::filesystem::path& path) {
  std::vector<std::string> names;
  int count = 0;
  FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
  if (!face) return names;
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(face, FC_FAMILY, i, &family) == FcResultMatch; ++i)
    names.emplace_back(reinterpret_cast<const char*>(family));
  FcPatternDestroy(face);
  return names;
}

Status AddPrivateFontFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return Status::FileNotFound;
  if (FamiliesInFile(path).empty()) return Status::GenericError;
  FcConfig* config = FcConfigGetCurrent();
  if (!config) return Status::GenericError;
  if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())))
    return Status::GenericError;
  FcConfigSetRescanInterval(config, 0);
  ++gFontGeneration;
  return Status::Ok;
}

// ---------------------------------------------------------------------------------------------
// FontFamily
// ---------------------------------------------------------------------------------------------

// Reads the design metrics of one face with FreeType. False when the file cannot be read.
template <typename Metrics>
static bool ReadMetrics(const char* file, int index, Metrics& m) {
  static FT_Library library = nullptr;
  if (!library && FT_Init_FreeType(&library) != 0) return false;
  FT_Face face = nullptr;
  if (FT_New_Face(library, file, index, &face) != 0) return false;
  auto clampU16 = [](long v) { return uint16_t(std::clamp<long>(v, 0, 0xFFFF)); };
  m.em = clampU16(face->units_per_EM);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && (os2->usWinAscent || os2->usWinDescent)) {
    m.ascent = os2->usWinAscent;
    m.descent = os2->usWinDescent;
  } else {
    m.ascent = clampU16(face->ascender);
    m.descent = clampU16(-face->descender);
  }
  m.lineSpacing = clampU16(std::max<long>(face->height, long(m.ascent) + m.descent));
  FT_Done_Face(face);
  return true;
}

FontFamily::FontFamily(std::string_view name, const PrivateFontCollection* collection)
    : name_(name) {
  if (name_.empty()) return;
  if (collection && !collection->Contains(name_)) return;

  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name_.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!fonts) return;

  // For each style, the upright face whose weight is nearest.
  int bestRegular = 1 << 30, bestBold = 1 << 30;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* file = nullptr;
    int index = 0, weight = kWeightRegular, slant = FC_SLANT_ROMAN;
    if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
    FcPatternGetInteger(fonts->fonts[i], FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(fonts->fonts[i], FC_SLANT, 0, &slant);
    int penalty = slant == FC_SLANT_ROMAN ? 0 : 1000;
    int toRegular = std::abs(weight - kWeightRegular) + penalty;
    int toBold = std::abs(weight - kWeightBold) + penalty;
    const char* path = reinterpret_cast<const char*>(file);
    if (toRegular < bestRegular && ReadMetrics(path, index, regular_)) bestRegular = toRegular;
    if (toBold < bestBold && ReadMetrics(path, index, bold_)) bestBold = toBold;
  }
  FcFontSetDestroy(fonts);
  if (regular_.em != 0) status_ = Status::Ok;
}

// ---------------------------------------------------------------------------------------------
// Font
// ---------------------------------------------------------------------------------------------

Font::Font(const FontFamily& family, double emSize, FontStyle style, Unit unit)
    : family_(family.Name()), emSize_(emSize), style_(style), unit_(unit) {
  if (family.GetStatus() != Status::Ok) {
    status_ = family.GetStatus();
    return;
  }
  if (!(emSize > 0.0)) {
    status_ = Status::InvalidParameter;
    return;
  }
  description_ = pango_font_description_new();
  pango_font_description_set_family(description_, family_.c_str());
  pango_font_description_set_absolute_size(description_, emSize * PANGO_SCALE);
  pango_font_description_set_weight(description_,
                                    style == FontStyle::Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description_, PANGO_STYLE_NORMAL);
  char* text = pango_font_description_to_string(description_);
  key_ = text;
  g_free(text);
}

Font::~Font() {
  if (description_) pango_font_description_free(description_);
}

}  // namespace gfx
