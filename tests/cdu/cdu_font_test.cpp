// The CDU fonts hold every character the CDU can write, each in the one cell width of the 24-cell
// rows: the characters of every text the CDU's sources write (page templates, labels, prompts,
// scratchpad messages and format strings, 8-bit texts widened a byte a character), the digits,
// signs and points of the formatted numbers, and the capitals of the file names the SELECT FILE
// page lists. A character missing from a font is drawn with another font's glyph of another
// width, which moves the rest of its row.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path kFonts = std::filesystem::path(SKARN_HOST_ROOT) / "Meridane/Varkel/Fonts";

// The characters of the string literals of a C++ source text: plain and u"" literals, their
// escapes (\xHH and \uHHHH, 8-bit bytes standing for Latin-1), comments skipped.
void AddLiteralCharacters(const std::string& source, std::set<char32_t>& out) {
  size_t i = 0;
  auto hex = [&](size_t from, size_t count) { return static_cast<char32_t>(std::stoul(source.substr(from, count), nullptr, 16)); };
  while (i < source.size()) {
    if (source.compare(i, 2, "//") == 0) {
      i = source.find('\n', i);
      if (i == std::string::npos) break;
      continue;
    }
    if (source.compare(i, 2, "/*") == 0) {
      i = source.find("*/", i);
      if (i == std::string::npos) break;
      i += 2;
      continue;
    }
    if (source[i] == '\'') {  // a character literal: skipped whole
      i = source.find('\'', i + (source[i + 1] == '\\' ? 3 : 2)) + 1;
      continue;
    }
    if (source[i] != '"' || (i > 0 && source[i - 1] == 'R')) {
      ++i;
      continue;
    }
    for (++i; i < source.size() && source[i] != '"'; ++i) {
      const auto byte = static_cast<unsigned char>(source[i]);
      if (byte == '\\') {
        const char kind = source[++i];
        if (kind == 'x') {
          size_t digits = 0;
          while (digits < 2 && std::isxdigit(static_cast<unsigned char>(source[i + 1 + digits]))) ++digits;
          out.insert(hex(i + 1, digits));
          i += digits;
        } else if (kind == 'u') {
          out.insert(hex(i + 1, 4));
          i += 4;
        } else if (kind != 'n' && kind != '0' && kind != 't') {
          out.insert(static_cast<unsigned char>(kind));
        }
      } else if (byte >= 0xC0) {  // UTF-8 of the source
        const size_t length = byte < 0xE0 ? 2 : 3;
        char32_t code = length == 2 ? byte & 0x1Fu : byte & 0x0Fu;
        for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(source[i + k]) & 0x3Fu);
        out.insert(code);
        i += length - 1;
      } else {
        out.insert(byte);
      }
    }
    ++i;
  }
}

std::set<char32_t> CharactersTheCduWrites() {
  std::set<char32_t> characters;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SKARN_SOURCE_DIR) / "gauge/cdu")) {
    std::ifstream file(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    AddLiteralCharacters(text.str(), characters);
  }
  // Formatted numbers, coordinates and entries typed on the keyboard.
  for (char32_t c : std::u32string(U"0123456789+-./ ABCDEFGHIJKLMNOPQRSTUVWXYZ")) characters.insert(c);
  // File names: any byte from the blank on, small letters shown as capitals.
  for (char32_t c = 0x20; c < 0x7F; ++c) characters.insert(c >= 'a' && c <= 'z' ? c - 0x20 : c);
  for (char32_t c = 0xA0; c <= 0xFF; ++c) characters.insert(c >= 0xE0 && c != 0xF7 && c != 0xFF ? c - 0x20 : c);
  // Control bytes of the sources' texts (the string terminator, a line feed) are never drawn.
  std::erase_if(characters, [](char32_t c) { return c < 0x20; });
  return characters;
}

std::string Named(char32_t c) {
  std::ostringstream name;
  name << "U+" << std::hex << std::uppercase << static_cast<uint32_t>(c);
  return name.str();
}

}  // namespace

TEST(CduFonts, EveryCharacterTheCduWritesIsInBothFontsInOneCellWidth) {
  const std::set<char32_t> characters = CharactersTheCduWrites();
  ASSERT_TRUE(characters.contains(0xB4)) << "the flight plan's ditto mark";
  ASSERT_TRUE(characters.contains(0xB0)) << "the degree sign";
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const char* file : {"fms_font_2.ttf", "fms_font_3.ttf"}) {
    SCOPED_TRACE(file);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, (kFonts / file).c_str(), 0, &face), 0);
    FT_Fixed cell = 0;
    ASSERT_EQ(FT_Get_Advance(face, FT_Get_Char_Index(face, 'H'), FT_LOAD_NO_SCALE, &cell), 0);
    for (char32_t c : characters) {
      const FT_UInt glyph = FT_Get_Char_Index(face, c);
      EXPECT_NE(glyph, 0u) << Named(c) << " is missing";
      FT_Fixed advance = 0;
      if (glyph != 0 && FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) == 0) {
        EXPECT_EQ(advance, cell) << Named(c) << " is not one cell wide";
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
}
