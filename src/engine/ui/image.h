#pragma once

#include "engine/graphics/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout/layout.h"

namespace Tarnix {

/// Shows a sprite over its rectangle, or a plain colour without one.
class Image : public Graphic, public ILayoutElement {
 public:
  enum class DrawMode {
    Auto,  ///< Sliced if the sprite has a border, otherwise simple.
    Simple,
    Sliced,
    Tiled,
    Filled,
  };
  enum class FillMethod { Horizontal, Vertical, Radial };
  /// The side that a fill grows from, or where a radial one's hand starts.
  enum class FillOrigin { Auto, Left, Right, Bottom, Top };

  static void Describe(Fields<Image>& fields);

  const Ref<Sprite>& GetSprite() const { return _sprite; }
  void SetSprite(Ref<Sprite> sprite);
  /// Shown in the sprite's place while set, as by a pressed button.
  void SetOverrideSprite(Ref<Sprite> sprite);
  const Ref<Sprite>& ShownSprite() const { return _overrideSprite ? _overrideSprite : _sprite; }

  /// Never `Auto`, but what that comes to.
  DrawMode GetDrawMode() const;
  void SetDrawMode(DrawMode mode);
  bool PreservesAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool preserve);

  /// From 0 to 1. It counts in the filled mode, which an authored `fill` method implies.
  float FillAmount() const { return _fillAmount; }
  void SetFillAmount(float amount);
  void SetFill(FillMethod method, FillOrigin origin = FillOrigin::Auto, bool clockwise = true);

  /// Gives the rectangle the sprite's design size.
  void SetNativeSize();

  Paint GetPaint() override;
  LayoutSize Measure(int axis) override;

 protected:
  void OnPopulateMesh(Geometry& geometry) override;

 private:
  float UnitsPerTexel(const Sprite& sprite) const;
  Rect DrawnArea() const;
  void PopulateTiled(Geometry& geometry, const Rect& area, const Sprite& sprite) const;
  void PopulateStraightFill(Geometry& geometry, const Rect& area, const Rect& uv) const;
  void PopulateRadialFill(Geometry& geometry, const Rect& area, const Rect& uv) const;

  Ref<Sprite> _sprite;
  Ref<Sprite> _overrideSprite;
  DrawMode _mode = DrawMode::Auto;
  bool _preserveAspect = false;
  bool _fillCenter = true;
  float _borderScale = 1;  // also scales tiles
  std::optional<FillMethod> _fillMethod;
  FillOrigin _fillOrigin = FillOrigin::Auto;
  float _fillAmount = 1;
  bool _clockwise = true;
};

/// Shows a part of a texture over its rectangle.
class RawImage : public Graphic {
 public:
  static void Describe(Fields<RawImage>& fields);

  const Ref<Texture>& GetTexture() const { return _texture; }
  void SetTexture(Ref<Texture> texture) { _texture = std::move(texture); }
  const Rect& UvRect() const { return _uvRect; }
  void SetUvRect(const Rect& uv);

  /// Gives the rectangle one unit for each texel shown.
  void SetNativeSize();

  Paint GetPaint() override;

 protected:
  void OnPopulateMesh(Geometry& geometry) override;

 private:
  Ref<Texture> _texture;
  Rect _uvRect{0, 0, 1, 1};
};

}  // namespace Tarnix
