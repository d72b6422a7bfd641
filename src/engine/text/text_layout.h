#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "base/color.h"
#include "base/geometry.h"

namespace Tarnix {

class FontAsset;
struct Glyph;

enum class TextAlignment {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight,
};

/// The shares of the spare room that go to the left of a text and above it.
Vector2 SpareShares(TextAlignment alignment);

/// What becomes of text that doesn't fit its box.
enum class TextOverflow { Overflow, Truncate, Ellipsis };

/// Flags.
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, LowerCase = 8, UpperCase = 16 };

constexpr FontStyle operator|(FontStyle a, FontStyle b) {
  return static_cast<FontStyle>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr FontStyle operator&(FontStyle a, FontStyle b) {
  return static_cast<FontStyle>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasStyle(FontStyle styles, FontStyle style) {
  return (styles & style) == style;
}

/// Everything besides the font and the box that decides where characters go.
struct TextFormat {
  bool operator==(const TextFormat&) const = default;

  float fontSize = 28;    // the em, in the text's own units
  float minFontSize = 0;  // above 0, the text shrinks as far as this to fit its box
  TextAlignment alignment = TextAlignment::Center;
  FontStyle style = FontStyle::Normal;
  bool wordWrapping = true;
  bool noLoneLastWord = false;  // a wrapped text's last line takes a word from the line above
  TextOverflow overflow = TextOverflow::Overflow;
  bool richText = true;
  float lineSpacing = 1;    // times the usual distance between lines
  float letterSpacing = 0;  // ems
};

struct PlacedCharacter {
  char32_t character = 0;
  const Glyph* glyph = nullptr;  // the font's; null for a control character
  Vector2 origin{0};             // the pen, on the baseline
  float size = 0;
  float advance = 0;
  std::optional<Color> color;  // from a tag
};

/// A text arranged in a box. Every line is 1.2 ems high with its capitals in the exact middle, so
/// a centred word or number looks centred in any font.
struct TextLayout {
  static TextLayout Arrange(std::string_view text, FontAsset& font, const TextFormat& format,
                            const Rect& box);

  /// The size that the text takes at its full font size, given `width` to wrap in.
  static Vector2 Measure(std::string_view text, FontAsset& font, const TextFormat& format,
                         float width);

  std::vector<PlacedCharacter> characters;  // without tags and without what was cut off
  float fontSize = 0;                       // after shrinking
  Vector2 size{0};
  int lineCount = 0;
  bool fits = true;  // nothing is cut off, sticks out or is broken inside a word
};

}  // namespace Tarnix
