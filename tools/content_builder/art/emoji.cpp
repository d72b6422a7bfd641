/*
 * Decodes the text of one emoji to a code point, has FreeType load that glyph's colour bitmap, and
 * copies it to the middle of a transparent square with straight alpha. Text that is not one
 * multi-byte character, a font that won't open and a glyph without a colour bitmap all throw.
 */
#include "tools/content_builder/art/emoji.h"

#include <fmt/core.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <bit>
#include <memory>
#include <stdexcept>

namespace Tarnix::Builder {
namespace {

constexpr const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr std::string_view kColorSelector = "\uFE0F";

char32_t OnlyCharacterOf(std::string_view utf8) {
  // A heart typed as U+2764 U+FE0F would otherwise fail the length check below.
  if (utf8.ends_with(kColorSelector)) utf8.remove_suffix(kColorSelector.size());
  const uint8_t first = utf8.empty() ? 0 : utf8.front();
  // The leading one bits of the first byte give the length of the sequence: 0xF0 has four. ASCII
  // gives 0 and a stray continuation byte gives 1, so both are refused.
  const size_t length = std::countl_one(first);
  if (length < 2 || length != utf8.size()) {
    throw std::runtime_error(
        fmt::format("'{}' is not a single emoji (joined ones and flags can't be baked)", utf8));
  }
  // The bytes F0 9F 98 80 give 0, then 0x1F, 0x7D8 and finally 0x1F600.
  char32_t character = first & (0xFF >> length);
  for (const char byte : utf8.substr(1)) character = character << 6 | (byte & 0x3F);
  return character;
}

/// The font's pixels are blue, green and red, multiplied by alpha.
Raster ToSquare(const FT_Bitmap& glyph) {
  const int side = std::max(glyph.width, glyph.rows);
  Raster square(side, side);
  for (unsigned y = 0; y < glyph.rows; ++y) {
    for (unsigned x = 0; x < glyph.width; ++x) {
      const uint8_t* from = glyph.buffer + y * glyph.pitch + x * 4;
      uint8_t* to = square.At(x + (side - glyph.width) / 2, y + (side - glyph.rows) / 2);
      to[3] = from[3];
      if (to[3] == 0) continue;
      // Index 2 - i turns BGR into RGB, and the division undoes the multiplying by alpha: 64 at
      // alpha 128 becomes 127.
      for (int i = 0; i < 3; ++i) to[i] = std::min(255, from[2 - i] * 255 / from[3]);
    }
  }
  return square;
}

}  // namespace

Raster RenderEmoji(std::string_view utf8) {
  const char32_t character = OnlyCharacterOf(utf8);
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  // Closing the library frees its faces too, so the glyph's bitmap has to be copied before this
  // goes out of scope.
  const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> owner(library,
                                                                           FT_Done_FreeType);
  FT_Face face = nullptr;
  if (FT_New_Face(library, kEmojiFont, 0, &face) != 0 || FT_Select_Size(face, 0) != 0) {
    throw std::runtime_error(fmt::format("cannot open {}; is it installed?", kEmojiFont));
  }
  const FT_UInt glyph = FT_Get_Char_Index(face, character);
  if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0 ||
      face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) {
    throw std::runtime_error(fmt::format("the emoji font has no '{}'", utf8));
  }
  return ToSquare(face->glyph->bitmap);
}

}  // namespace Tarnix::Builder
