/*
 * Turns font files into distance fields, kerning and metrics with FreeType. FontFace wraps one
 * opened face: Render draws a character larger than needed, TakeField halves the result, and
 * lengths come out in ems, independent of the drawing size. BakeFont runs this over a fixed set of
 * Latin characters and keeps the font's own bytes beside the glyphs, from which further characters
 * can be rendered later. Unreadable files and unusable fonts are reported as std::runtime_error.
 */
#include "engine/text/font_baker.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <fmt/core.h>

#include <optional>
#include <stdexcept>

#include "engine/storage/files.h"

namespace Tarnix {
namespace {

// Fields are computed from a bitmap, which copes with overlapping contours, and at twice the size,
// which smooths the ripples that this leaves along curves.
constexpr int kOversampling = 2;
constexpr int kRenderSize = kGlyphTexelsPerEm * kOversampling;
// FreeType gives scaled lengths in 64ths of a pixel, so dividing by this yields ems. At a render
// size of 64 pixels it would be 4096.
constexpr float kUnitsPerEm = kRenderSize * 64;
// Hinting would bend outlines to the pixel grid of this one size, and an embedded bitmap would
// have no outline to embolden.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

std::shared_ptr<FT_LibraryRec_> OpenLibrary() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType could not start");
  // The spread is counted in rendered pixels, so it is scaled up to come out as kGlyphSpread after
  // halving. "bsdf" is the renderer that makes fields from bitmaps.
  const FT_Int spread = kGlyphSpread * kOversampling;
  FT_Property_Set(library, "bsdf", "spread", &spread);
  return {library, FT_Done_FreeType};
}

/// Halves the slot's field, on a grid that keeps the pen at a texel's corner.
void TakeField(const FT_GlyphSlotRec& slot, Glyph& glyph) {
  static_assert(kOversampling == 2);
  const int width = static_cast<int>(slot.bitmap.width);
  const int height = static_cast<int>(slot.bitmap.rows);
  // An odd offset gets one empty column or row, which makes the divisions below exact. With left
  // -3, top 5 and a bitmap of 10 by 7, both pads are 1 and the glyph becomes left -2, top 3, 6
  // wide and 4 high.
  const int padLeft = slot.bitmap_left & 1;
  const int padTop = slot.bitmap_top & 1;
  const auto sample = [&](int x, int y) {
    x -= padLeft;
    y -= padTop;
    // Outside the bitmap counts as 0, the value farthest from the shape.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return static_cast<int>(slot.bitmap.buffer[y * slot.bitmap.pitch + x]);
  };

  glyph.left = (slot.bitmap_left - padLeft) / 2;
  glyph.top = (slot.bitmap_top + padTop) / 2;
  glyph.width = (width + padLeft + 1) / 2;
  glyph.height = (height + padTop + 1) / 2;
  for (int y = 0; y < glyph.height * 2; y += 2) {
    for (int x = 0; x < glyph.width * 2; x += 2) {
      const int sum = sample(x, y) + sample(x + 1, y) + sample(x, y + 1) + sample(x + 1, y + 1);
      // Adding 2 rounds to the nearest value; four samples of 255 give 1022 / 4 = 255, so the byte
      // cannot overflow.
      glyph.field.push_back(static_cast<uint8_t>((sum + 2) / 4));
    }
  }
}

std::u32string BakedCharacters() {
  std::u32string characters = U"Œœ–—‘’“”•…€™";
  for (char32_t character = 0x20; character <= 0xFF; ++character) {
    // Leaves out the control characters from 0x7F to 0x9F, which gives 191 characters besides the
    // 12 above.
    if (character < 0x7F || character >= 0xA0) characters += character;
  }
  return characters;
}

}  // namespace

FontFace::FontFace(std::string bytes, float embolden)
    : _bytes(std::move(bytes)), _embolden(embolden), _library(OpenLibrary()) {
  FT_Face face = nullptr;
  const auto* data = reinterpret_cast<const FT_Byte*>(_bytes.data());
  // FreeType reads from this memory without copying it, so `_bytes` must stay unchanged for as
  // long as the face is open.
  if (FT_New_Memory_Face(_library.get(), data, static_cast<FT_Long>(_bytes.size()), 0, &face)) {
    throw std::runtime_error("Not a font file");
  }
  // Owned before the next check, so that the face is released if that check throws.
  _face = {face, FT_Done_Face};
  if (!FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, 0, kRenderSize) != 0) {
    throw std::runtime_error("The font has no outlines");
  }
}

std::string FontFace::RegularFamilyOf(const std::string& path) {
  const auto library = OpenLibrary();
  FT_Face face = nullptr;
  if (FT_New_Face(library.get(), path.c_str(), 0, &face) != 0) return {};
  const std::shared_ptr<FT_FaceRec_> owner(face, FT_Done_Face);
  if (!FT_IS_SCALABLE(face) || !face->family_name || !face->style_name) return {};
  const std::string_view style = face->style_name;
  // Other styles give no name, so a bold or italic file cannot stand for its family. "Book" is
  // what DejaVu Sans calls its regular style.
  return style == "Regular" || style == "Book" || style == "Roman" ? face->family_name : "";
}

bool FontFace::Has(char32_t character) const {
  return FT_Get_Char_Index(_face.get(), character) != 0;
}

Glyph FontFace::Render(char32_t character) const {
  Glyph glyph;
  // A character that cannot be loaded gives an empty glyph. One without an outline, such as a
  // space, still gets its advance below.
  if (FT_Load_Char(_face.get(), character, kLoadFlags) != 0) return glyph;
  const FT_GlyphSlot slot = _face->glyph;
  glyph.advance = static_cast<float>(slot->advance.x) / kUnitsPerEm + _embolden;
  if (slot->outline.n_points == 0) return glyph;

  // Emboldening grows a glyph up and to the right; lower it to straddle the baseline again.
  const auto strength = static_cast<FT_Pos>(_embolden * kUnitsPerEm);
  // An embolden of 0.05 at 4096 units per em thickens the outline by 204 units and lowers it by
  // 102.
  FT_Outline_Embolden(&slot->outline, strength);
  FT_Outline_Translate(&slot->outline, 0, -strength / 2);
  // The first call leaves a bitmap in the slot, and the second then computes the field from that
  // bitmap instead of the outline.
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) != 0) return glyph;
  TakeField(*slot, glyph);
  return glyph;
}

float FontFace::Kerning(char32_t first, char32_t second) const {
  FT_Vector amount{};
  FT_Get_Kerning(_face.get(), FT_Get_Char_Index(_face.get(), first),
                 FT_Get_Char_Index(_face.get(), second), FT_KERNING_UNFITTED, &amount);
  return static_cast<float>(amount.x) / kUnitsPerEm;
}

FontMetrics FontFace::Metrics() const {
  FontMetrics metrics;
  // These two are in the font's own design units, unlike the cap height below, which is measured
  // on a scaled 'H'. A font without an 'H' keeps the default cap height.
  metrics.ascent = static_cast<float>(_face->ascender) / _face->units_per_EM;
  metrics.descent = static_cast<float>(_face->descender) / _face->units_per_EM;
  if (Has(U'H') && FT_Load_Char(_face.get(), U'H', kLoadFlags) == 0) {
    metrics.capHeight = static_cast<float>(_face->glyph->metrics.horiBearingY) / kUnitsPerEm;
  }
  return metrics;
}

std::string ReadFontFace(const std::string& path) {
  std::error_code error;
  std::optional<std::string> bytes = Files::Read(path, error);
  if (!bytes) {
    throw std::runtime_error(fmt::format("Cannot read the font {0}: {1}", path, error.message()));
  }
  return std::move(*bytes);
}

std::string BakeFont(const FontRecipe& recipe) {
  FontFile file;
  file.embolden = recipe.embolden;
  file.letterSpacing = recipe.letterSpacing;
  file.face = ReadFontFace(recipe.file);

  // Gets a copy of the bytes, since `file.face` is still needed for encoding.
  const FontFace face(file.face, recipe.embolden);
  file.metrics = face.Metrics();
  for (const char32_t character : BakedCharacters()) {
    if (face.Has(character)) file.glyphs[character] = face.Render(character);
  }
  for (const auto& first : file.glyphs) {
    for (const auto& second : file.glyphs) {
      const float amount = face.Kerning(first.first, second.first);
      // Pairs without kerning are left out, as FontAsset::Kerning gives 0 for a missing pair.
      if (amount != 0) file.kerning[{first.first, second.first}] = amount;
    }
  }
  return file.Encode();
}

}  // namespace Tarnix
