#pragma once

#include <cstdint>
#include <unordered_map>

#include "base/geometry.h"
#include "base/object.h"

namespace Tarnix {

class Texture;
struct Glyph;

/// The one texture that holds the glyphs in use, of all fonts, so that all text batches together.
/// Glyphs enter it when they are first drawn; when it is full it starts afresh.
class GlyphAtlas {
 public:
  static GlyphAtlas& Shared();

  explicit GlyphAtlas(int side = 2048);

  /// The texture coordinates of a glyph's field. Good for as long as `Generation` stays the same.
  Rect Place(const Glyph& glyph);
  /// Must be called before a placed glyph's memory goes.
  static void Forget(const Glyph& glyph);

  int Generation() const { return _generation; }
  const Ref<Texture>& GetTexture() const { return _texture; }

 private:
  Vector2Int Reserve(Vector2Int size);

  int _side;
  Ref<Texture> _texture;
  std::unordered_map<const Glyph*, Rect> _places;
  Vector2Int _pen{0};
  int _shelfHeight = 0;
  int _generation = 0;
};

}  // namespace Tarnix
