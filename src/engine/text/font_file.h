#pragma once

#include <cstddef>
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

struct Glyph;

/// Where the fields of a font's glyphs wait until they are first drawn.
class UnreadFields {
 public:
  /// Reads the field of `glyph` and of every other glyph of the font asked for meanwhile, in one
  /// pass over the font's bytes.
  virtual void ReadAsked(const Glyph& glyph) = 0;

 protected:
  ~UnreadFields() = default;
};

/// One character of a face, as a distance field.
struct Glyph {
  /// Whether it has no field to draw, as a space has none.
  bool IsBlank() const { return !unread && field.empty(); }
  /// Its field, read first if it still waits.
  const std::vector<uint8_t>& Field() const {
    if (unread) unread->ReadAsked(*this);
    return field;
  }

  float advance = 0;  // ems
  int left = 0;       // texels from the pen to the field's left edge
  int top = 0;        // texels from the baseline up to the field's top edge
  int width = 0;
  int height = 0;
  /// Rows from the top: 128 on the edge, more inside. Empty for a blank, and until it is read
  /// for a glyph of a font decoded without its fields.
  std::vector<uint8_t> field;
  /// For a font decoded without its fields: where this one starts in the font's bytes, and what
  /// reads it once it has been asked for.
  size_t fieldAt = 0;
  UnreadFields* unread = nullptr;
};

/// The vertical measures of a face, in ems above the baseline.
struct FontMetrics {
  float ascent = 0.9f;
  float descent = -0.25f;
  float capHeight = 0.7f;
};

/// A baked font goes into the content in pieces of this many bytes, compressed one after another,
/// so that a glyph's field is read from the piece that holds it rather than from the font's start.
constexpr size_t kBakedFontPiece = 64 << 10;

/// A baked font: the common glyphs ready to draw, and the face that renders all the others.
struct FontFile {
  float embolden = 0;       // ems added to the thickness of every stroke
  float letterSpacing = 0;  // ems added to every advance
  FontMetrics metrics;
  std::map<char32_t, Glyph> glyphs;
  std::map<std::pair<char32_t, char32_t>, float> kerning;  // ems
  std::string face;                                        // the TrueType or OpenType file
  /// Where the face lies in the baked bytes, how long it is, and how long they are.
  size_t faceAt = 0;
  size_t faceSize = 0;
  size_t size = 0;

  /// Of a file whose fields have all been read. The measures come first, as the head, then the
  /// fields and the face.
  std::string Encode() const;
  /// How many bytes the head of a baked font takes, from as few of its first bytes as are at hand:
  /// more than those when they are too few to tell, 0 when they aren't a baked font's.
  static size_t HeadSize(std::string_view start);
  /// From the head alone, or from more: each glyph only says where its field lies, and the file
  /// where its face lies. Throws std::runtime_error when the head is damaged or cut short.
  static FontFile DecodeHead(std::string_view bytes);
  /// Throws std::runtime_error when the bytes are not a whole baked font.
  static FontFile Decode(std::string_view bytes);
};

}  // namespace Tarnix
