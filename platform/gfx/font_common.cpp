// What fonts do alike on every system: a private collection's list of families and the family's
// design metrics by style.
#include <algorithm>
#include <cctype>

#include "platform/gfx/font.h"
#include "platform/gfx/font_files.h"

namespace gfx {

// Family names compare without regard to case, as both systems' font services compare them.
bool SameFamily(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

Status PrivateFontCollection::AddFontFile(const std::filesystem::path& path) {
  Status status = AddPrivateFontFile(path);
  if (status != Status::Ok) return status;
  for (std::string& name : FamiliesInFile(path)) {
    if (!Contains(name)) families_.push_back(std::move(name));
  }
  return Status::Ok;
}

bool PrivateFontCollection::Contains(std::string_view family) const {
  return std::any_of(families_.begin(), families_.end(), [family](const std::string& f) { return SameFamily(f, family); });
}

const FontFamily::Metrics& FontFamily::MetricsOf(FontStyle style) const {
  return style == FontStyle::Bold ? bold_ : regular_;
}

uint16_t FontFamily::GetEmHeight(FontStyle style) const { return MetricsOf(style).em; }
uint16_t FontFamily::GetCellAscent(FontStyle style) const { return MetricsOf(style).ascent; }
uint16_t FontFamily::GetCellDescent(FontStyle style) const { return MetricsOf(style).descent; }
uint16_t FontFamily::GetLineSpacing(FontStyle style) const { return MetricsOf(style).lineSpacing; }

}  // namespace gfx
