// Font families, private font files and fonts on GDI+.
//
// Every font file the process adds goes into one process-wide GDI+ private font collection, in
// which every family lookup by name looks first, then among the system's installed fonts. A
// PrivateFontCollection of this layer knows the family names of its own files (read from a
// collection of that one file) and limits lookups through it to those. The design metrics are
// GDI+'s own (em height, cell ascent and descent, line spacing of the family's face).
#include <algorithm>
#include <memory>

#include "platform/gfx/font.h"
#include "platform/gfx/font_files.h"
#include "platform/gfx/gdiplus_session.h"

namespace gfx {

namespace {
uint32_t gFontGeneration = 1;

std::wstring Wide(std::string_view text) {
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(std::max(length, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string Narrow(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  narrow.resize(static_cast<size_t>(length - 1));
  return narrow;
}

// The collection of every font file the process has added.
Gdiplus::PrivateFontCollection& ProcessFonts() {
  static auto* fonts = new Gdiplus::PrivateFontCollection();
  return *fonts;
}

}  // namespace

std::vector<std::string> FamiliesInFile(const std::filesystem::path& path) {
  std::vector<std::string> names;
  Gdiplus::PrivateFontCollection file;
  if (file.AddFontFile(path.c_str()) != Gdiplus::Ok) return names;
  const INT count = file.GetFamilyCount();
  if (count <= 0) return names;
  std::vector<Gdiplus::FontFamily> families(static_cast<size_t>(count));
  INT found = 0;
  file.GetFamilies(count, families.data(), &found);
  for (INT i = 0; i < found; ++i) {
    WCHAR name[LF_FACESIZE] = {};
    if (families[static_cast<size_t>(i)].GetFamilyName(name) == Gdiplus::Ok) names.push_back(Narrow(name));
  }
  return names;
}

namespace {

// The family of `name`: among the process's added fonts first, then the system's. The added
// families are taken from the collection's own list rather than looked up by name in it: Wine's
// GDI+ finds no family of a private collection by its name, though the collection lists it.
std::unique_ptr<Gdiplus::FontFamily> FindFamily(const std::string& name) {
  Gdiplus::PrivateFontCollection& fonts = ProcessFonts();
  const INT count = fonts.GetFamilyCount();
  if (count > 0) {
    std::vector<Gdiplus::FontFamily> families(static_cast<size_t>(count));
    INT found = 0;
    fonts.GetFamilies(count, families.data(), &found);
    for (INT i = 0; i < found; ++i) {
      WCHAR familyName[LF_FACESIZE] = {};
      if (families[static_cast<size_t>(i)].GetFamilyName(familyName) == Gdiplus::Ok &&
          SameFamily(Narrow(familyName), name)) {
        return std::unique_ptr<Gdiplus::FontFamily>(families[static_cast<size_t>(i)].Clone());
      }
    }
  }
  const std::wstring wide = Wide(name);
  auto family = std::make_unique<Gdiplus::FontFamily>(wide.c_str());
  if (family->GetLastStatus() == Gdiplus::Ok && family->IsAvailable()) return family;
  return nullptr;
}

}  // namespace

uint32_t FontGeneration() { return gFontGeneration; }

Status AddPrivateFontFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return Status::FileNotFound;
  if (!GdiplusReady() || FamiliesInFile(path).empty()) return Status::GenericError;
  if (ProcessFonts().AddFontFile(path.c_str()) != Gdiplus::Ok) return Status::GenericError;
  ++gFontGeneration;
  return Status::Ok;
}

FontFamily::FontFamily(std::string_view name, const PrivateFontCollection* collection) : name_(name) {
  if (name_.empty() || !GdiplusReady()) return;
  if (collection && !collection->Contains(name_)) return;
  const std::unique_ptr<Gdiplus::FontFamily> family = FindFamily(name_);
  if (family == nullptr) return;
  // A family with one face only (a bold one, say) serves both styles from it, as the nearest
  // face does on Linux.
  auto read = [&family](INT style, Metrics& m) {
    if (!family->IsStyleAvailable(style)) {
      style = style == Gdiplus::FontStyleBold ? Gdiplus::FontStyleRegular : Gdiplus::FontStyleBold;
      if (!family->IsStyleAvailable(style)) return;
    }
    m.em = family->GetEmHeight(style);
    m.ascent = family->GetCellAscent(style);
    m.descent = family->GetCellDescent(style);
    m.lineSpacing = family->GetLineSpacing(style);
  };
  read(Gdiplus::FontStyleRegular, regular_);
  read(Gdiplus::FontStyleBold, bold_);
  if (regular_.em != 0) status_ = Status::Ok;
}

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
  const std::unique_ptr<Gdiplus::FontFamily> native = FindFamily(family_);
  if (native == nullptr) {
    status_ = Status::FontFamilyNotFound;
    return;
  }
  native_ = new Gdiplus::Font(native.get(), static_cast<Gdiplus::REAL>(emSize), static_cast<INT>(style),
                              static_cast<Gdiplus::Unit>(unit));
  if (native_->GetLastStatus() != Gdiplus::Ok) {
    status_ = static_cast<Status>(native_->GetLastStatus());
    delete native_;
    native_ = nullptr;
  }
}

Font::~Font() { delete native_; }

}  // namespace gfx
