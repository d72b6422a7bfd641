#pragma once

#include "engine/graphics/geometry.h"
#include "engine/graphics/renderer.h"

namespace Tarnix {

class Sprite;

/// Shows a sprite in the world, with its pivot on the object.
class SpriteRenderer final : public Renderer {
 public:
  static void Describe(Fields<SpriteRenderer>& fields);

  const Ref<Sprite>& GetSprite() const { return _sprite; }
  void SetSprite(Ref<Sprite> sprite);

  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }

  /// In world units. It is the sprite's own until set; a sprite with a border is then sliced.
  Vector2 Size() const;
  void SetSize(Vector2 size) { _size = size; }

  bool FlipX() const { return _flipX; }
  void SetFlipX(bool flip) { _flipX = flip; }
  bool FlipY() const { return _flipY; }
  void SetFlipY(bool flip) { _flipY = flip; }

  Bounds LocalBounds() override;
  void Draw(DrawList& list) override;

 private:
  Rect Area() const;
  Vector2 Mirror() const { return {_flipX ? -1 : 1, _flipY ? -1 : 1}; }

  Ref<Sprite> _sprite;
  Color _color = kWhite;
  Vector2 _size{0};
  bool _flipX = false;
  bool _flipY = false;
  bool _additive = false;

  // Clips write the fields directly, so the geometry notes what it was built from.
  Geometry _geometry;
  Ref<Sprite> _builtSprite;
  Vector2 _builtSize{0};
};

}  // namespace Tarnix
