#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tarnix {

/// Texels of a glyph's distance field per em.
inline constexpr int kGlyphTexelsPerEm = 56;
/// How many texels the field reaches to either side of a glyph's edge.
inline constexpr int kGlyphSpread = 12;

/// One character of a face, as a distance field.
struct Glyph {
  float advance = 0;  // ems
  int left = 0;       // texels from the pen to the field's left edge
  int top = 0;        // texels from the baseline up to the field's top edge
  int width = 0;
  int height = 0;
  /// Rows from the top: 128 on the edge, more inside. Empty for a blank.
  std::vector<uint8_t> field;
};

/// The vertical measures of a face, in ems above the baseline.
struct FontMetrics {
  float ascent = 0.9f;
  float descent = -0.25f;
  float capHeight = 0.7f;
};

/// A baked font: the common glyphs ready to draw, and the face that renders all the others.
struct FontFile {
  float embolden = 0;       // ems added to the thickness of every stroke
  float letterSpacing = 0;  // ems added to every advance
  FontMetrics metrics;
  std::map<char32_t, Glyph> glyphs;
  std::map<std::pair<char32_t, char32_t>, float> kerning;  // ems
  std::string face;                                        // the TrueType or OpenType file

  std::string Encode() const;
  /// Throws std::runtime_error when the bytes are not a whole baked font.
  static FontFile Decode(std::string_view bytes);
};

}  // namespace Tarnix
