#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/authoring/fields.h"
#include "engine/text/font_file.h"

namespace Tarnix {

class FontFace;

/// What surrounds a text's glyphs. Lengths are in ems, so one look suits every size; outline and
/// shadow softness together can reach about 0.2.
struct TextMaterial {
  static void Describe(Fields<TextMaterial>& fields);

  bool HasShadow() const { return shadowColor.a > 0; }

  std::string name;  // of the font's preset that this is or started from
  float outlineWidth = 0;
  Color outlineColor = kBlack;
  Color shadowColor = kClear;
  Vector2 shadowOffset{0, -0.07f};
  float shadowSoftness = 0;
};

/// A face as distance fields. Latin comes baked; other glyphs are rendered when first needed.
class FontAsset final : public Asset, private UnreadFields {
 public:
  /// Hands the bytes of a font of that size over a piece at a time, each with where it begins
  /// among them, at least those from `from` to `upTo`; false when it has another size.
  using PieceReader =
      std::function<bool(size_t size, size_t from, size_t upTo,
                         const std::function<void(size_t at, std::span<const char>)>& onPiece)>;

  static void Describe(Fields<FontAsset>& fields);

  /// From what `BakeFont` made. Throws `FormatError` for anything else.
  static Ref<FontAsset> FromBaked(std::string name, std::string_view bytes);
  /// The same, from bytes that `read` gives when the font is first asked about: a font that
  /// stands behind others for the characters they lack is often never needed. Bytes that turn
  /// out not to be a baked font leave it without characters, and say so in the log.
  static Ref<FontAsset> FromBakedWhenUsed(std::function<std::string()> read);
  /// The same, keeping of each glyph only where its field lies until the glyph is first drawn,
  /// when `readAgain` gives the fields of every glyph asked for until then: a screen's texts use
  /// few of a font's glyphs. A field that cannot be read then draws nothing, and says so.
  static Ref<FontAsset> FromBakedWhenUsed(std::function<std::string()> read, PieceReader readAgain);

  /// The family names of the fonts installed on this device.
  static std::vector<std::string> InstalledFontNames();
  /// The installed font of that family, or else the device's usual one; empty if there is none.
  static Ref<FontAsset> FromInstalled(std::string_view family);

  /// Appends to the fonts that every font falls back on after its own fallbacks.
  static void AddGlobalFallback(Ref<FontAsset> font);
  static const std::vector<Ref<FontAsset>>& GlobalFallbacks();

  explicit FontAsset(FontFile file);
  ~FontAsset() override;

  /// Whether this font or a fallback can show the character. Control characters count as shown.
  bool HasCharacter(char32_t character);
  /// A character that no font has gives a placeholder.
  const Glyph& GlyphFor(char32_t character);
  float Kerning(char32_t first, char32_t second) const;
  float LetterSpacing() const { return File().letterSpacing; }
  const FontMetrics& Metrics() const { return File().metrics; }

  /// The preset of that name, or null.
  const TextMaterial* FindMaterial(std::string_view name) const;

  /// The font's named presets.
  std::vector<TextMaterial> uniqueMaterials;

 private:
  FontFile& File() const;
  /// Whether it has a face to render glyphs that aren't baked, reading it if it waits to be read.
  bool HasFace();
  FontFace& Face();
  FontAsset* FindFontWith(char32_t character);
  /// Notes that the glyph is to be drawn, for a font whose fields are read when drawn.
  const Glyph& Asked(Glyph& glyph);
  void ReadAsked(const Glyph& glyph) override;

  mutable std::function<std::string()> _read;  // until the bytes have been read
  PieceReader _readAgain;                      // for the fields, if they wait to be drawn
  mutable size_t _size = 0;                    // of the bytes read
  mutable FontFile _file;
  std::vector<Glyph*> _asked;  // whose fields wait
  std::unique_ptr<FontFace> _face;
  std::vector<Ref<FontAsset>> _fallbacks;
};

}  // namespace Tarnix
