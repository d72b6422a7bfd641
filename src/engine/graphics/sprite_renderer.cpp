/*
 * Draws one sprite from geometry that is kept between frames and rebuilt only when the sprite or
 * the set size changes. Drawing and bounds both start from the same rectangle around the pivot.
 * Flips and colour are applied at each draw, so changing them leaves the geometry as it is.
 */
#include "engine/graphics/sprite_renderer.h"

#include <utility>

#include "engine/authoring/fields.h"
#include "engine/graphics/draw_list.h"
#include "engine/graphics/material.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/scene_object.h"

namespace Tarnix {

REGISTER_TYPE(SpriteRenderer);

void SpriteRenderer::Describe(Fields<SpriteRenderer>& fields) {
  fields.Inherit<Renderer>();
  fields.Optional("sprite", &SpriteRenderer::_sprite);
  fields.Optional("color", &SpriteRenderer::_color);
  fields.Optional("size", &SpriteRenderer::_size);
  fields.Optional("flipX", &SpriteRenderer::_flipX);
  fields.Optional("flipY", &SpriteRenderer::_flipY);
  fields.Optional("additive", &SpriteRenderer::_additive);
}

void SpriteRenderer::SetSprite(Ref<Sprite> sprite) {
  _sprite = std::move(sprite);
}

Vector2 SpriteRenderer::Size() const {
  // A size of exactly (0, 0) stands for unset; (0, 3) counts as set and is used as it is.
  return _size == Vector2(0) && _sprite ? _sprite->WorldSize() : _size;
}

Bounds SpriteRenderer::LocalBounds() {
  if (!_sprite) return {};
  const Rect area = Area();
  return {Vector3(area.Center() * Mirror(), 0), Vector3(area.Size(), 0)};
}

void SpriteRenderer::Draw(DrawList& list) {
  if (!_sprite) return;

  if (_builtSprite != _sprite || _builtSize != _size) {
    _builtSprite = _sprite;
    _builtSize = _size;
    _geometry.Clear();
    _sprite->AppendSliced(_geometry, Area(), 1 / _sprite->PixelsPerUnit());
  }

  Matrix4 placement = Owner().LocalToWorld();
  if (_flipX) placement[0] = -placement[0];
  if (_flipY) placement[1] = -placement[1];
  list.Add(_geometry, placement,
           {.texture = _sprite->GetTexture().Get(),
            .material = SharedMaterial().Get(),
            .tint = _color,
            .additive = _additive,
            .floats = &FloatOverrides()});
}

// Needs a sprite, which both callers check first. With pivot (0.5, 0.5) and size (4, 2) the corner
// is (-2, -1), which puts the pivot at the local origin.
Rect SpriteRenderer::Area() const {
  const Vector2 size = Size();
  const Vector2 corner = -_sprite->Pivot() * size;
  return {corner.x, corner.y, size.x, size.y};
}

}  // namespace Tarnix
