#pragma once

#include <memory>
#include <string>

#include "engine/text/font_file.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

// The content baker compiles this file and font_file.cpp by themselves: they may use nothing else
// of the engine.

namespace Tarnix {

/// An opened TrueType or OpenType face, which renders glyphs as distance fields.
class FontFace {
 public:
  /// Throws std::runtime_error when `bytes` is not a scalable face.
  explicit FontFace(std::string bytes, float embolden = 0);
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  /// The family name of the upright, regular face in a file; empty for any other file.
  static std::string RegularFamilyOf(const std::string& path);

  bool Has(char32_t character) const;
  Glyph Render(char32_t character) const;
  float Kerning(char32_t first, char32_t second) const;
  FontMetrics Metrics() const;

 private:
  std::string _bytes;
  float _embolden;
  std::shared_ptr<FT_LibraryRec_> _library;
  std::shared_ptr<FT_FaceRec_> _face;
};

struct FontRecipe {
  std::string file;         // path of a TrueType or OpenType file
  float embolden = 0;       // ems added to the thickness of every stroke
  float letterSpacing = 0;  // ems added to every advance
};

/// The bytes of a file. Throws std::runtime_error, which names the file and says why, when it
/// can't be read.
std::string ReadFontFace(const std::string& path);

/// Renders the Latin glyphs of a face and returns the encoded FontFile. Throws std::runtime_error.
std::string BakeFont(const FontRecipe& recipe);

}  // namespace Tarnix
