#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/graphics/draw_list.h"
#include "engine/text/font_asset.h"
#include "engine/text/text_layout.h"

namespace Tarnix {

/// A text's characters and the quads that show them. All glyphs share one mesh.
struct TextInfo {
  struct Character {
    bool isVisible = false;  // blanks and what lies beyond the visible count have no quad
    int vertexIndex = 0;     // of its quad: top-left, top-right, bottom-right, bottom-left
  };

  std::vector<Character> characters;
  std::vector<Vector3> vertices;
};

/// The words of a text component and their look; what the texts on a canvas and in the world have
/// in common. See docs/text.md for the fields.
class TextBlock : public virtual Object {
 public:
  /// The colours at the top and the bottom of every glyph, multiplied by the text's own.
  using Gradient = std::array<Color, 2>;

  static void Describe(Fields<TextBlock>& fields);

  const std::string& GetText() const { return _text; }
  void SetText(std::string_view text);

  /// The default font while none is set. Empty only on a machine without any font.
  const Ref<FontAsset>& Font();
  void SetFont(Ref<FontAsset> font);

  TextFormat GetFormat() const;
  void SetFormat(const TextFormat& format);
  float FontSize() const { return _fontSize; }
  void SetFontSize(float size);
  TextAlignment Alignment() const { return _alignment; }
  void SetAlignment(TextAlignment alignment);
  bool IsAutoSized() const { return _minFontSize > 0; }

  /// The font's preset, with what this text overrides.
  TextMaterial GetTextMaterial();
  /// Takes another of the font's presets, by its name.
  void SetPreset(std::string name);
  void SetOutline(float width, Color color);

  const std::optional<Gradient>& GetGradient() const { return _gradient; }
  void SetGradient(std::optional<Gradient> gradient);
  bool OverridesColorTags() const { return _overrideColorTags; }

  /// Hides the characters from this many on, without moving the others.
  int MaxVisibleCharacters() const { return _maxVisibleCharacters; }
  void SetMaxVisibleCharacters(int count);

  /// These two are always up to date, and good until the text or its look changes.
  const TextLayout& GetLayout();
  const TextInfo& GetTextInfo();
  /// Draws the quads at other positions until the next change or `ForceMeshUpdate`.
  void SetVertices(std::span<const Vector3> vertices);
  void ForceMeshUpdate();

  /// At the full font size, wrapped in `width` if the text wraps.
  Vector2 PreferredSize(float width = std::numeric_limits<float>::infinity());
  /// Where the character of that index starts; beyond the last one, where the text ends.
  float CaretX(int index);

 protected:
  enum class Change { Look, Size };

  /// The area to fill, in the object's own space. One of no size is a point to align on.
  virtual Rect TextBox() const = 0;
  virtual void OnTextChanged(Change change) = 0;
  virtual Ref<FontAsset> DefaultFont() const;
  /// Screen pixels to one of the text's units, through a canvas that scales to the screen; 0 where
  /// that isn't known, which leaves the size as authored.
  virtual float PixelsPerUnit() { return 0; }

  /// For when fields were written directly. It lays out again only if that made a difference.
  void Refresh();
  /// Whether the geometry must be filled again although nothing of the text has changed.
  bool HasLostItsGlyphs() const;
  /// May also be true of a text that only looks as if it had some.
  bool HasColorTags() const;
  void FillGeometry(Geometry& geometry, Color color);
  /// Adds the glyphs' texture, outline and shadow.
  Paint WithGlyphs(Paint paint);

 private:
  enum class LetterCase { AsWritten, Lower, Upper };

  /// All that a layout depends on.
  struct LayoutInput {
    bool operator==(const LayoutInput&) const = default;

    std::string text;
    Ref<FontAsset> font;
    TextFormat format;
  };

  /// The format that the text is arranged in on a screen of that scale.
  TextFormat OnScreenFormat(float pixelsPerUnit) const;
  void BuildQuads();
  Color ColorAt(const PlacedCharacter& placed, float y, Color color) const;

  std::string _text;
  Ref<FontAsset> _font;
  float _fontSize = TextFormat().fontSize;
  float _minFontSize = 0;
  TextAlignment _alignment = TextAlignment::Center;
  bool _bold = false;
  bool _italic = false;
  LetterCase _case = LetterCase::AsWritten;
  bool _wrap = true;
  bool _noLoneLastWord = false;
  TextOverflow _overflow = TextOverflow::Overflow;
  bool _richText = true;
  float _lineSpacing = 1;
  float _letterSpacing = 0;
  int _maxVisibleCharacters = INT32_MAX;

  std::string _preset;
  std::optional<float> _outlineWidth;
  std::optional<Color> _outlineColor;
  std::optional<Color> _shadowColor;
  std::optional<Vector2> _shadowOffset;
  std::optional<float> _shadowSoftness;
  std::optional<Gradient> _gradient;
  bool _overrideColorTags = false;

  LayoutInput _announced;
  std::optional<Rect> _arrangedBox;  // empty while the layout is stale
  float _arrangedScale = 0;
  TextLayout _layout;
  bool _quadsAreStale = true;
  TextInfo _info;
  std::vector<Vector3> _movedVertices;
  DistanceFieldStyle _fieldStyle;
  float _trim = 0;  // texels of each glyph's padding that nothing is drawn in
  int _atlasGeneration = 0;
};

}  // namespace Tarnix
