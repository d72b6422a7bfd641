#include "engine/text/glyph_atlas.h"

#include "base/static.h"
#include "engine/graphics/texture.h"
#include "engine/text/font_file.h"

namespace Tarnix {
namespace {

constexpr int kBorder = 1;  // empty texels around a field, for filtering

Static<GlyphAtlas> sharedAtlas;

}  // namespace

GlyphAtlas& GlyphAtlas::Shared() {
  return *sharedAtlas;
}

GlyphAtlas::GlyphAtlas(int side)
    : _side(side), _texture(New<Texture>(side, side, TextureFormat::Alpha8)) {}

Rect GlyphAtlas::Place(const Glyph& glyph) {
  if (const auto found = _places.find(&glyph); found != _places.end()) return found->second;

  const Vector2Int size = Vector2Int(glyph.width, glyph.height) + 2 * kBorder;
  std::vector<uint8_t> texels(size.x * size.y);
  for (int row = 0; row < glyph.height; ++row) {
    const int rowFromBottom = glyph.height - 1 - row + kBorder;
    std::copy_n(&glyph.field[row * glyph.width], glyph.width,
                &texels[rowFromBottom * size.x + kBorder]);
  }
  const Vector2Int corner = Reserve(size);
  _texture->SetPixels(corner.x, corner.y, size.x, size.y, texels);

  const auto side = static_cast<float>(_side);
  return _places[&glyph] = Rect::FromMinMax(Vector2(corner + kBorder) / side,
                                            Vector2(corner + size - kBorder) / side);
}

void GlyphAtlas::Forget(const Glyph& glyph) {
  if (sharedAtlas.Exists()) sharedAtlas->_places.erase(&glyph);
}

Vector2Int GlyphAtlas::Reserve(Vector2Int size) {
  if (_pen.x + size.x > _side) {
    _pen = {0, _pen.y + _shelfHeight};
    _shelfHeight = 0;
  }
  if (_pen.y + size.y > _side) {
    _places.clear();
    _pen = {0, 0};
    _shelfHeight = 0;
    ++_generation;
  }
  const Vector2Int corner = _pen;
  _pen.x += size.x;
  _shelfHeight = std::max(_shelfHeight, size.y);
  return corner;
}

}  // namespace Tarnix
