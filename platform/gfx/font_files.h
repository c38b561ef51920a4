// The family names a font file holds, read by the system's font services (the layer's own use):
// fontconfig on Linux (font.cpp), GDI+ on Windows (font_gdiplus.cpp).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

// Family names of the fonts in `path`; empty when it holds no font.
std::vector<std::string> FamiliesInFile(const std::filesystem::path& path);

// True when two family names are the same name, whatever the case of their letters.
bool SameFamily(std::string_view a, std::string_view b);

}  // namespace gfx
