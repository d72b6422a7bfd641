/*
 * Arranges a styled text in its box and turns it into textured quads. Setters store a value and
 * call Refresh, which marks what is out of date; the work waits until it is asked for. The layout
 * is then arranged if the text, box or scale changed, quads are built from the layout, and the
 * geometry gets its texture coordinates from the shared glyph atlas. Layout, quads and moved
 * vertices are cached, so each getter first brings the stage before it up to date.
 */
#include "engine/text/text_block.h"

#include "base/lists.h"
#include "base/log.h"
#include "engine/content/resources.h"
#include "engine/graphics/texture.h"
#include "engine/text/glyph_atlas.h"

namespace Tarnix {
namespace {

constexpr std::string_view kDefaultFont = "body_font";
// Converts ems to spreads, the unit of the field style: 56 / 12, about 4.67 spreads to an em.
constexpr float kSpreadsPerEm = static_cast<float>(kGlyphTexelsPerEm) / kGlyphSpread;
constexpr float kBoldDilation = 0.02f;  // ems
constexpr float kItalicSlant = 0.2f;
constexpr float kSmoothingTexels = 4;  // room for the soft edge of the smallest text
// Screen pixels. A canvas scaled down for a small screen takes no text under this, nor under the
// size it was written at where that is smaller.
constexpr float kSmallestOnScreen = 18;

/// The corners of a rectangle in the order of a character's quad.
std::array<Vector2, 4> CornersOf(const Rect& rect) {
  // Top left, top right, bottom right, bottom left, with y upwards. Positions and texture
  // coordinates both take this order, which keeps them matched.
  return {Vector2(rect.x, rect.YMax()), rect.Max(), Vector2(rect.XMax(), rect.y), rect.Min()};
}

Rect Inset(const Rect& rect, Vector2 margin) {
  return Rect::FromMinMax(rect.Min() + margin, rect.Max() - margin);
}

}  // namespace

void TextBlock::Describe(Fields<TextBlock>& fields) {
  fields.Optional("text", &TextBlock::_text);
  fields.Optional("font", &TextBlock::_font);
  fields.Optional("fontSize", &TextBlock::_fontSize);
  fields.Optional("minFontSize", &TextBlock::_minFontSize);
  fields.Optional("align", &TextBlock::_alignment);
  fields.Optional("bold", &TextBlock::_bold);
  fields.Optional("italic", &TextBlock::_italic);
  fields.Optional("case", &TextBlock::_case);
  fields.Optional("wrap", &TextBlock::_wrap);
  fields.Optional("noLoneLastWord", &TextBlock::_noLoneLastWord);
  fields.Optional("overflow", &TextBlock::_overflow);
  fields.Optional("richText", &TextBlock::_richText);
  fields.Optional("lineSpacing", &TextBlock::_lineSpacing);
  fields.Optional("letterSpacing", &TextBlock::_letterSpacing);
  fields.Optional("visibleCharacters", &TextBlock::_maxVisibleCharacters);
  fields.Optional("preset", &TextBlock::_preset);
  fields.Optional("outline", &TextBlock::_outlineWidth);
  fields.Optional("outlineColor", &TextBlock::_outlineColor);
  fields.Optional("shadowColor", &TextBlock::_shadowColor);
  fields.Optional("shadowOffset", &TextBlock::_shadowOffset);
  fields.Optional("shadowSoftness", &TextBlock::_shadowSoftness);
  fields.Optional("gradient", &TextBlock::_gradient);
  fields.Optional("overrideColorTags", &TextBlock::_overrideColorTags);
  fields.Method("SetText", &TextBlock::SetText);
}

void TextBlock::SetText(std::string_view text) {
  if (text == _text) return;
  _text = text;
  Refresh();
}

// Fills in the default font on first use. Code that goes on to use the member directly relies on
// this call having come first.
const Ref<FontAsset>& TextBlock::Font() {
  if (!_font) _font = DefaultFont();
  return _font;
}

void TextBlock::SetFont(Ref<FontAsset> font) {
  _font = std::move(font);
  Refresh();
}

TextFormat TextBlock::GetFormat() const {
  const auto flag = [](bool isSet, FontStyle style) { return isSet ? style : FontStyle::Normal; };
  return {.fontSize = _fontSize,
          .minFontSize = _minFontSize,
          .alignment = _alignment,
          .style = flag(_bold, FontStyle::Bold) | flag(_italic, FontStyle::Italic) |
                   flag(_case == LetterCase::Lower, FontStyle::LowerCase) |
                   flag(_case == LetterCase::Upper, FontStyle::UpperCase),
          .wordWrapping = _wrap,
          .noLoneLastWord = _noLoneLastWord,
          .overflow = _overflow,
          .richText = _richText,
          .lineSpacing = _lineSpacing,
          .letterSpacing = _letterSpacing};
}

void TextBlock::SetFormat(const TextFormat& format) {
  _fontSize = format.fontSize;
  _minFontSize = format.minFontSize;
  _alignment = format.alignment;
  _bold = HasStyle(format.style, FontStyle::Bold);
  _italic = HasStyle(format.style, FontStyle::Italic);
  _case = LetterCase::AsWritten;
  if (HasStyle(format.style, FontStyle::UpperCase)) _case = LetterCase::Upper;
  // Checked last, so lower case wins when a style has both flags.
  if (HasStyle(format.style, FontStyle::LowerCase)) _case = LetterCase::Lower;
  _wrap = format.wordWrapping;
  _noLoneLastWord = format.noLoneLastWord;
  _overflow = format.overflow;
  _richText = format.richText;
  _lineSpacing = format.lineSpacing;
  _letterSpacing = format.letterSpacing;
  Refresh();
}

void TextBlock::SetFontSize(float size) {
  _fontSize = size;
  Refresh();
}

void TextBlock::SetAlignment(TextAlignment alignment) {
  _alignment = alignment;
  Refresh();
}

// The preset gives the starting values, and each value set on the block itself replaces its
// counterpart.
TextMaterial TextBlock::GetTextMaterial() {
  const TextMaterial* preset = Font() ? _font->FindMaterial(_preset) : nullptr;
  TextMaterial material = preset ? *preset : TextMaterial();
  material.outlineWidth = _outlineWidth.value_or(material.outlineWidth);
  material.outlineColor = _outlineColor.value_or(material.outlineColor);
  material.shadowColor = _shadowColor.value_or(material.shadowColor);
  material.shadowOffset = _shadowOffset.value_or(material.shadowOffset);
  material.shadowSoftness = _shadowSoftness.value_or(material.shadowSoftness);
  return material;
}

void TextBlock::SetPreset(std::string name) {
  _preset = std::move(name);
  Refresh();
}

void TextBlock::SetOutline(float width, Color color) {
  _outlineWidth = width;
  _outlineColor = color;
  Refresh();
}

void TextBlock::SetGradient(std::optional<Gradient> gradient) {
  _gradient = gradient;
  Refresh();
}

void TextBlock::SetMaxVisibleCharacters(int count) {
  // The count is not part of the layout's input, so revealing a text letter by letter rebuilds the
  // quads but not the layout.
  if (std::exchange(_maxVisibleCharacters, count) != count) Refresh();
}

TextFormat TextBlock::OnScreenFormat(float pixelsPerUnit) const {
  TextFormat format = GetFormat();
  if (pixelsPerUnit <= 0 || pixelsPerUnit >= 1) return format;
  // At half a pixel per unit, a size of 24 is raised to 18 / 0.5 = 36, one of 12 to 24, and one of
  // 40 stays as it is.
  const float floor = std::min(format.fontSize, kSmallestOnScreen) / pixelsPerUnit;
  if (floor <= format.fontSize) return format;
  // Where the larger size doesn't fit the box, the text shrinks back, as far as it was written.
  if (format.minFontSize <= 0) format.minFontSize = format.fontSize;
  format.fontSize = floor;
  return format;
}

const TextLayout& TextBlock::GetLayout() {
  const Rect box = TextBox();
  const float scale = PixelsPerUnit();
  // Refresh clears the remembered box when the text, font or format changes, so this comparison
  // fails then as well.
  if (_arrangedBox == box && _arrangedScale == scale) return _layout;

  TextFormat format = OnScreenFormat(scale);
  // A box without a size gives nothing to wrap at or shrink into, so the text runs on freely.
  if (box.Size() == Vector2(0)) {
    format.wordWrapping = false;
    format.minFontSize = 0;
    format.overflow = TextOverflow::Overflow;
  }
  _layout = Font() ? TextLayout::Arrange(_text, *_font, format, box) : TextLayout();
  _arrangedBox = box;
  _arrangedScale = scale;
  _quadsAreStale = true;
  return _layout;
}

const TextInfo& TextBlock::GetTextInfo() {
  GetLayout();
  // The layout comes first because arranging it marks the quads stale.
  if (std::exchange(_quadsAreStale, false)) BuildQuads();
  return _info;
}

void TextBlock::SetVertices(std::span<const Vector3> vertices) {
  // Any pending rebuild must happen before the vertices are stored, as BuildQuads discards moved
  // ones. They last until the next rebuild.
  GetTextInfo();
  _movedVertices.assign(vertices.begin(), vertices.end());
  OnTextChanged(Change::Look);
}

void TextBlock::ForceMeshUpdate() {
  Refresh();
  GetTextInfo();
}

Vector2 TextBlock::PreferredSize(float width) {
  if (!Font()) return Vector2(0);
  TextFormat format = OnScreenFormat(PixelsPerUnit());
  // Without a minimum, the measure is of the full size and not of a shrunken text.
  format.minFontSize = 0;
  return TextLayout::Measure(_text, *_font, format, width);
}

float TextBlock::CaretX(int index) {
  const std::vector<PlacedCharacter>& characters = GetLayout().characters;
  // An empty text has its caret where the alignment would start it: a share of 0.5 in a box at 10
  // that is 200 wide gives 110.
  if (characters.empty()) return TextBox().x + TextBox().width * SpareShares(_alignment).x;
  // Negative indices count as the first character; those past the end give the place after the
  // last one.
  if (index < Count(characters)) return characters[std::max(index, 0)].origin.x;
  return characters.back().origin.x + characters.back().advance;
}

Ref<FontAsset> TextBlock::DefaultFont() const {
  const Ref<FontAsset> font = Resources::Load<FontAsset>(kDefaultFont);
  return font ? font : FontAsset::FromInstalled("");
}

void TextBlock::Refresh() {
  if (!_preset.empty() && Font() && !_font->FindMaterial(_preset)) {
    // The exchange empties the name as it is logged, so the same mistake isn't reported at every
    // refresh.
    Log::Error("The font '{0}' has no preset '{1}'", _font->Name(), std::exchange(_preset, {}));
  }
  LayoutInput input{_text, _font, GetFormat()};
  // Compared with the input last announced: a change of colour or outline leaves it equal and is
  // announced as a change of look only.
  const bool needsLayout = input != _announced;
  if (needsLayout) {
    _announced = std::move(input);
    _arrangedBox.reset();
  }
  _quadsAreStale = true;
  OnTextChanged(needsLayout ? Change::Size : Change::Look);
}

bool TextBlock::HasLostItsGlyphs() const {
  return _atlasGeneration != GlyphAtlas::Shared().Generation();
}

bool TextBlock::HasColorTags() const {
  // A plain search, which also finds a tag that the parser would later refuse and show as text.
  return _richText && !_overrideColorTags && _text.find("<color") != std::string::npos;
}

void TextBlock::BuildQuads() {
  const TextMaterial material = GetTextMaterial();
  // Widths are in spreads, while the shadow's offset is scaled by the font size the layout settled
  // on, which may be smaller than the one asked for.
  _fieldStyle = {.spread = kGlyphSpread,
                 .dilate = _bold ? kBoldDilation * kSpreadsPerEm : 0,
                 .outlineWidth = material.outlineWidth * kSpreadsPerEm,
                 .outlineColor = material.outlineColor,
                 .shadowColor = material.shadowColor,
                 .shadowOffset = material.shadowOffset * _layout.fontSize,
                 .shadowSoftness = material.shadowSoftness * kSpreadsPerEm};
  const float reach = _fieldStyle.dilate + _fieldStyle.outlineWidth + _fieldStyle.shadowSoftness;
  // Cuts the part of the field that the effects don't reach. A plain text loses 12 - 4 = 8 texels
  // on each side; once the reach is two thirds of a spread, nothing is cut.
  _trim = std::max((1 - reach) * kGlyphSpread - kSmoothingTexels, 0.0f);

  _info.characters.clear();
  _info.vertices.clear();
  _movedVertices.clear();
  for (const PlacedCharacter& placed : _layout.characters) {
    const Glyph* glyph = placed.glyph;
    const bool isVisible =
        glyph && !glyph->IsBlank() && Count(_info.characters) < _maxVisibleCharacters;
    // Invisible characters get an entry as well, so that the indices here match those of the
    // layout. They add no vertices.
    _info.characters.push_back({isVisible, Count(_info.vertices)});
    if (!isVisible) continue;

    const Rect texels = Rect::FromMinMax({glyph->left, glyph->top - glyph->height},
                                         {glyph->left + glyph->width, glyph->top});
    for (Vector2 corner : CornersOf(Inset(texels, Vector2(_trim)))) {
      // Slants about the baseline: a corner 40 texels above it moves 8 to the right, one below it
      // moves to the left.
      if (_italic) corner.x += corner.y * kItalicSlant;
      // A size of 28 makes each of the 56 texels in an em half a unit wide.
      _info.vertices.emplace_back(placed.origin + corner * (placed.size / kGlyphTexelsPerEm), 0);
    }
  }
}

void TextBlock::FillGeometry(Geometry& geometry, Color color) {
  const TextInfo& info = GetTextInfo();
  // Moved vertices count only when there are as many as the quads need; otherwise the built ones
  // are drawn.
  const auto& positions = _movedVertices.size() == info.vertices.size() ? _movedVertices  //
                                                                        : info.vertices;
  GlyphAtlas& atlas = GlyphAtlas::Shared();
  // Noted before any glyph is placed. If placing one grows or restarts the atlas, the quads
  // already filled have outdated coordinates, and the older number makes HasLostItsGlyphs report
  // it.
  _atlasGeneration = atlas.Generation();

  for (size_t i = 0; i < info.characters.size(); ++i) {
    if (!info.characters[i].isVisible) continue;
    const PlacedCharacter& placed = _layout.characters[i];
    const Rect area = atlas.Place(*placed.glyph);
    const Vector2 texel = area.Size() / Vector2(placed.glyph->width, placed.glyph->height);
    // The same trim as for the positions, or the glyph would be stretched over its quad.
    const std::array<Vector2, 4> uvs = CornersOf(Inset(area, texel * _trim));

    std::array<Vertex, 4> quad;
    for (size_t corner = 0; corner < quad.size(); ++corner) {
      const size_t index = info.characters[i].vertexIndex + corner;
      // Uses the height before any move, so the gradient stays fixed to the letter while its
      // vertices are animated.
      const Color shade = ColorAt(placed, info.vertices[index].y, color);
      quad[corner] = {positions[index], uvs[corner], Color32::From(shade)};
    }
    geometry.AddQuad(quad[0], quad[1], quad[2], quad[3]);
  }
}

Color TextBlock::ColorAt(const PlacedCharacter& placed, float y, Color color) const {
  // A tag's colour takes precedence over the gradient and the block's colour, but still fades with
  // the block's alpha.
  if (placed.color && !_overrideColorTags)
    return placed.color->WithAlpha(placed.color->a * color.a);
  if (!_gradient) return color;
  // From the baseline to the top of the capitals, whatever the height of this glyph.
  const float height = (y - placed.origin.y) / (placed.size * _font->Metrics().capHeight);
  return color * LerpUnclamped((*_gradient)[1], (*_gradient)[0], height);
}

Paint TextBlock::WithGlyphs(Paint paint) {
  // Brings the field style up to date. The paint only points to it, so it must not be used after
  // this block is gone.
  GetTextInfo();
  paint.texture = GlyphAtlas::Shared().GetTexture().Get();
  paint.distanceField = &_fieldStyle;
  return paint;
}

}  // namespace Tarnix
