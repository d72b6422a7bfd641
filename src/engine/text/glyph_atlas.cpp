/*
 * Packs glyph fields into one shared texture, on shelves filled from left to right. A glyph's
 * first placing copies its field in and remembers the coordinates by the glyph's address; later
 * calls answer from that map. Growing and starting afresh both raise the generation, which tells
 * holders of coordinates to ask again.
 */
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

GlyphAtlas::GlyphAtlas(int side, int firstHeight)
    : _side(side),
      _height(std::clamp(firstHeight, 1, side)),
      _texture(New<Texture>(side, _height, TextureFormat::Alpha8)) {}

Rect GlyphAtlas::Place(const Glyph& glyph) {
  if (const auto found = _places.find(&glyph); found != _places.end()) return found->second;

  const std::vector<uint8_t>& field = glyph.Field();
  const Vector2Int size = Vector2Int(glyph.width, glyph.height) + 2 * kBorder;
  std::vector<uint8_t> texels(size.x * size.y);
  for (int row = 0; row < glyph.height; ++row) {
    // Fields run from the top row down, the texture from the bottom row up.
    const int rowFromBottom = glyph.height - 1 - row + kBorder;
    std::copy_n(&field[row * glyph.width], glyph.width, &texels[rowFromBottom * size.x + kBorder]);
  }
  const Vector2Int corner = Reserve(size);
  _texture->SetPixels(corner.x, corner.y, size.x, size.y, texels);

  // Taken after Reserve, which may have changed the height.
  const Vector2 extent(static_cast<float>(_side), static_cast<float>(_height));
  return _places[&glyph] = Rect::FromMinMax(Vector2(corner + kBorder) / extent,
                                            Vector2(corner + size - kBorder) / extent);
}

void GlyphAtlas::Forget(const Glyph& glyph) {
  // A new glyph at the same address would otherwise be given the old one's place. The texels stay
  // taken until the atlas starts afresh.
  if (sharedAtlas.Exists()) sharedAtlas->_places.erase(&glyph);
}

Vector2Int GlyphAtlas::Reserve(Vector2Int size) {
  if (_pen.x + size.x > _side) {
    _pen = {0, _pen.y + _shelfHeight};
    _shelfHeight = 0;
  }
  if (_pen.y + size.y > _height && _height < _side) {
    // A shelf that ends at 300 in a height of 256 grows the texture to 512.
    int height = _height;
    while (_pen.y + size.y > height && height < _side) height = std::min(2 * height, _side);
    Grow(height);
  }
  // At full height the places are dropped and the texels are written over from the first shelf.
  if (_pen.y + size.y > _height) {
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

void GlyphAtlas::Grow(int height) {
  // Doubling keeps each place's coordinates exact, so a text looks the same before and after.
  const float scale = static_cast<float>(_height) / static_cast<float>(height);
  for (auto& [glyph, place] : _places) {
    place.y *= scale;
    place.height *= scale;
  }
  _texture->GrowTo(height);
  _height = height;
  ++_generation;
}

}  // namespace Tarnix
