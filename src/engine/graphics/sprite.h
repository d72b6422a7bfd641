#pragma once

#include "engine/graphics/geometry.h"
#include "engine/graphics/texture.h"

namespace Tarnix {

/// The margins of a nine-slice sprite that keep their size when it is stretched.
struct SpriteBorder {
  bool Any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }

  float left = 0;
  float bottom = 0;
  float right = 0;
  float top = 0;
};

/// How a sprite lies in its texture.
struct SpriteLayout {
  Rect area;                  // texels, from the texture's bottom-left corner
  Vector2 pivot{0.5f, 0.5f};  // as a share of the area
  SpriteBorder border;        // texels
  /// Texels in one world unit. A canvas has 100 of its units to a world unit, so art baked at
  /// twice its design size has 200 here.
  float pixelsPerUnit = 100;
};

/// A rectangle of a texture, usually an atlas, with a pivot, a scale and a nine-slice border.
class Sprite final : public Asset {
 public:
  static constexpr float kCanvasUnitsPerWorldUnit = 100;

  /// The whole texture, pivoted at its centre.
  explicit Sprite(Ref<Texture> texture);
  Sprite(Ref<Texture> texture, const SpriteLayout& layout);

  const Ref<Texture>& GetTexture() const { return _texture; }
  const Rect& Area() const { return _layout.area; }
  Vector2 Pivot() const { return _layout.pivot; }
  const SpriteBorder& Border() const { return _layout.border; }
  float PixelsPerUnit() const { return _layout.pixelsPerUnit; }

  /// The area in texture coordinates.
  Rect Uv() const;
  Vector2 WorldSize() const;
  Vector2 CanvasSize() const { return WorldSize() * kCanvasUnitsPerWorldUnit; }
  /// The box around the pivot, in world units.
  Bounds GetBounds() const;

  /// Adds the sprite stretched over `area` with its border kept: a texel of the border measures
  /// `unitsPerTexel`, or less when the area is too small for it.
  void AppendSliced(Geometry& geometry, const Rect& area, float unitsPerTexel,
                    Color32 color = {255, 255, 255, 255}, bool fillCenter = true) const;

 private:
  Ref<Texture> _texture;
  SpriteLayout _layout;
};

}  // namespace Tarnix
