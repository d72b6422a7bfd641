#pragma once

#include <cstdint>
#include <unordered_map>

#include "base/geometry.h"
#include "base/object.h"

namespace Tarnix {

class Texture;
struct Glyph;

/// The one texture that holds the glyphs in use, of all fonts, so that all text batches together.
/// Glyphs enter it when they are first drawn. It starts a few rows of glyphs tall and doubles its
/// height, keeping the glyphs where they are, until it is square; when that is full it starts
/// afresh.
class GlyphAtlas {
 public:
  static GlyphAtlas& Shared();

  explicit GlyphAtlas(int side = 2048, int firstHeight = 256);

  /// The texture coordinates of a glyph's field. Good for as long as `Generation` stays the same:
  /// it goes up when the atlas grows, too, as the same texels then have other coordinates.
  Rect Place(const Glyph& glyph);
  /// Must be called before a placed glyph's memory goes.
  static void Forget(const Glyph& glyph);

  int Generation() const { return _generation; }
  const Ref<Texture>& GetTexture() const { return _texture; }

 private:
  Vector2Int Reserve(Vector2Int size);
  void Grow(int height);

  int _side;
  int _height;
  Ref<Texture> _texture;
  std::unordered_map<const Glyph*, Rect> _places;
  Vector2Int _pen{0};
  int _shelfHeight = 0;
  int _generation = 0;
};

}  // namespace Tarnix
