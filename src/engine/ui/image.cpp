/*
 * Fills the geometry of sprite and texture graphics. `GetDrawMode` settles how an image is drawn,
 * and `OnPopulateMesh` then picks sliced, tiled, partly filled or plain quads. Partial shapes are
 * worked out in fractions from 0 to 1 and applied alike to the area and the texture coordinates,
 * so a picture is cut off rather than squeezed. The colour is left to `Graphic`.
 */
#include "engine/ui/image.h"

namespace Tarnix {
namespace {

constexpr Rect kWholeTexture{0, 0, 1, 1};
constexpr float kMostTilesAcross = 128;

/// The part of `whole` that `share`, in fractions of it, names.
Rect PartOf(const Rect& whole, const Rect& share) {
  const Vector2 min = whole.Min() + whole.Size() * share.Min();
  return Rect::FromMinMax(min, min + whole.Size() * share.Size());
}

/// Anchors the rectangle at one point, so that its size is its own.
void Resize(RectTransform& rect, Vector2 size) {
  rect.SetAnchorMax(rect.AnchorMin());
  rect.SetSizeDelta(size);
}

}  // namespace

REGISTER_TYPE(Image);
REGISTER_TYPE(RawImage);

void Image::Describe(Fields<Image>& fields) {
  fields.Inherit<Graphic>();
  fields.Optional("sprite", &Image::_sprite);
  fields.Optional("mode", &Image::_mode);
  fields.Optional("preserveAspect", &Image::_preserveAspect);
  fields.Optional("fillCenter", &Image::_fillCenter);
  fields.Optional("borderScale", &Image::_borderScale);
  fields.Optional("fill", &Image::_fillMethod);
  fields.Optional("fillFrom", &Image::_fillOrigin);
  fields.Optional("fillAmount", &Image::_fillAmount);
  fields.Optional("clockwise", &Image::_clockwise);
}

void Image::SetSprite(Ref<Sprite> sprite) {
  if (sprite == _sprite) return;
  _sprite = std::move(sprite);
  SetVerticesDirty();
  SetLayoutDirty();
}

void Image::SetOverrideSprite(Ref<Sprite> sprite) {
  // Layout isn't marked dirty, because `Measure` takes its sizes from `_sprite`.
  if (std::exchange(_overrideSprite, sprite) != sprite) SetVerticesDirty();
}

void Image::SetDrawMode(DrawMode mode) {
  _mode = mode;
  SetVerticesDirty();
  SetLayoutDirty();
}

void Image::SetPreserveAspect(bool preserve) {
  _preserveAspect = preserve;
  SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
  // Compares clamped amounts, so going from 1 to 1.5 rebuilds nothing.
  if (std::exchange(_fillAmount, Clamp01(amount)) != Clamp01(amount)) SetVerticesDirty();
}

void Image::SetFill(FillMethod method, FillOrigin origin, bool clockwise) {
  _fillMethod = method;
  _fillOrigin = origin;
  _clockwise = clockwise;
  SetDrawMode(DrawMode::Filled);
}

void Image::SetNativeSize() {
  if (ShownSprite()) Resize(GetRectTransform(), ShownSprite()->CanvasSize());
}

Paint Image::GetPaint() {
  Paint paint = Graphic::GetPaint();
  if (ShownSprite()) paint.texture = ShownSprite()->GetTexture().Get();
  return paint;
}

LayoutSize Image::Measure(int axis) {
  if (!_sprite) return {};
  // A sliced sprite asks for its borders alone, as its middle can shrink to nothing: borders of 8
  // and 12 texels at half a unit each come to 10.
  if (GetDrawMode() != DrawMode::Sliced) return {0, _sprite->CanvasSize()[axis]};

  const SpriteBorder& border = _sprite->Border();
  const float texels =
      axis == kHorizontal ? border.left + border.right : border.bottom + border.top;
  return {0, texels * UnitsPerTexel(*_sprite)};
}

Image::DrawMode Image::GetDrawMode() const {
  if (_mode != DrawMode::Auto) return _mode;
  // In `Auto`, a fill method outranks a border, so a bordered sprite with a fill is drawn as
  // `Filled`.
  if (_fillMethod) return DrawMode::Filled;
  return ShownSprite() && ShownSprite()->Border().Any() ? DrawMode::Sliced : DrawMode::Simple;
}

float Image::UnitsPerTexel(const Sprite& sprite) const {
  return _borderScale * Sprite::kCanvasUnitsPerWorldUnit / sprite.PixelsPerUnit();
}

Rect Image::DrawnArea() const {
  const RectTransform& rect = GetRectTransform();
  if (!_preserveAspect || !ShownSprite()) return rect.GetRect();

  const Vector2 texels = glm::max(ShownSprite()->Area().Size(), Vector2(1));
  const Vector2 room = rect.Size() / texels;
  // The smaller ratio fits both ways: 200 by 100 texels in a square of 100 scale by 0.5 to 100 by
  // 50, centred. Sizes below 1 were raised to 1 above to keep the division valid.
  const Vector2 size = texels * std::min(room.x, room.y);
  const Vector2 center = rect.GetRect().Center();
  return Rect::FromMinMax(center - size / 2.0f, center + size / 2.0f);
}

void Image::OnPopulateMesh(Geometry& geometry) {
  const Rect& rect = GetRectTransform().GetRect();
  if (rect.width <= 0 || rect.height <= 0) return;

  const Sprite* sprite = ShownSprite().Get();
  const Rect uv = sprite ? sprite->Uv() : kWholeTexture;
  const DrawMode mode = GetDrawMode();
  // Without a sprite, `Sliced` and `Tiled` fall through to the plain quad. With one, they cover
  // the whole rectangle, whatever `_preserveAspect` says. A `Filled` image with an amount of 0
  // matches no branch and stays empty.
  if (mode == DrawMode::Sliced && sprite) {
    sprite->AppendSliced(geometry, rect, UnitsPerTexel(*sprite), Color32::From(kWhite),
                         _fillCenter);
  } else if (mode == DrawMode::Tiled && sprite) {
    PopulateTiled(geometry, rect, *sprite);
  } else if (mode != DrawMode::Filled || _fillAmount >= 1) {
    geometry.AddQuad(DrawnArea(), uv);
  } else if (_fillAmount > 0 && _fillMethod == FillMethod::Radial) {
    PopulateRadialFill(geometry, DrawnArea(), uv);
  } else if (_fillAmount > 0) {
    PopulateStraightFill(geometry, DrawnArea(), uv);
  }
}

void Image::PopulateTiled(Geometry& geometry, const Rect& area, const Sprite& sprite) const {
  // Tiles grow where more than 128 would be needed: across 1280 units, a tile of 4 becomes 10.
  // That bounds the number of quads.
  const Vector2 tile = glm::max(sprite.CanvasSize() * _borderScale, area.Size() / kMostTilesAcross);
  const Vector2 tiles = area.Size() / tile;
  for (int row = 0; row < tiles.y; ++row) {
    for (int column = 0; column < tiles.x; ++column) {
      // The last row and column may be partial. With 2.5 tiles across, column 2 shows min(0.5, 1),
      // half a tile with half the texture.
      const Vector2 shown = glm::min(tiles - Vector2(column, row), Vector2(1));
      const Vector2 corner = area.Min() + tile * Vector2(column, row);
      geometry.AddQuad(Rect::FromMinMax(corner, corner + tile * shown),
                       PartOf(sprite.Uv(), {0, 0, shown.x, shown.y}));
    }
  }
}

void Image::PopulateStraightFill(Geometry& geometry, const Rect& area, const Rect& uv) const {
  const bool backwards = _fillOrigin == FillOrigin::Right || _fillOrigin == FillOrigin::Top;
  // From the right with an amount of 0.3, the share starts at 0.7 and runs to 1.
  const float start = backwards ? 1 - _fillAmount : 0;
  const Rect share = _fillMethod == FillMethod::Vertical ? Rect{0, start, 1, _fillAmount}
                                                         : Rect{start, 0, _fillAmount, 1};
  geometry.AddQuad(PartOf(area, share), PartOf(uv, share));
}

void Image::PopulateRadialFill(Geometry& geometry, const Rect& area, const Rect& uv) const {
  // A fan around the centre, with a vertex at every eighth of a turn, so at every corner.
  const auto addVertex = [&](Vector2 share) {
    geometry.vertices.push_back(
        {{area.Min() + area.Size() * share, 0}, uv.Min() + uv.Size() * share});
  };
  // Turns count clockwise from the top, since `hand` is (sin, cos): 0 points up and 0.25 points
  // right.
  const float startTurns = _fillOrigin == FillOrigin::Right    ? 0.25f
                           : _fillOrigin == FillOrigin::Bottom ? 0.5f
                           : _fillOrigin == FillOrigin::Left   ? 0.75f
                                                               : 0;
  addVertex(Vector2(0.5f));
  // An amount of 0.3 gives ceil(2.4) = 3 steps, at 0, 0.125, 0.25 and, cut short by the `min`
  // below, 0.3 of a turn.
  const int steps = CeilToInt(_fillAmount * 8);
  for (int step = 0; step <= steps; ++step) {
    const float swept = std::min(step / 8.0f, _fillAmount);
    const float angle = (startTurns + (_clockwise ? swept : -swept)) * 2 * kPi;
    const Vector2 hand(std::sin(angle), std::cos(angle));
    // Dividing by the larger component pushes the point from the circle out to the square's edge:
    // an eighth of a turn, about (0.71, 0.71), lands on the corner (1, 1).
    addVertex(0.5f + hand / (2 * std::max(std::abs(hand.x), std::abs(hand.y))));
    // The centre is vertex 0 and this step's point is `step + 1`. That holds because `GetGeometry`
    // clears the geometry before it is filled.
    if (step > 0) geometry.AddTriangle(0, step, step + 1);
  }
}

void RawImage::Describe(Fields<RawImage>& fields) {
  fields.Inherit<Graphic>();
  fields.Optional("texture", &RawImage::_texture);
  fields.Optional("uvRect", &RawImage::_uvRect);
}

void RawImage::SetUvRect(const Rect& uv) {
  if (std::exchange(_uvRect, uv) != uv) SetVerticesDirty();
}

void RawImage::SetNativeSize() {
  if (!_texture) return;
  // A unit for each texel shown: a texture 64 wide with a `_uvRect` 2 wide becomes 128 wide.
  Resize(GetRectTransform(), Vector2(_texture->Width(), _texture->Height()) * _uvRect.Size());
}

Paint RawImage::GetPaint() {
  Paint paint = Graphic::GetPaint();
  // `Draw` asks for the paint each time, so the texture isn't tied to the stored geometry.
  paint.texture = _texture.Get();
  return paint;
}

void RawImage::OnPopulateMesh(Geometry& geometry) {
  geometry.AddQuad(GetRectTransform().GetRect(), _uvRect);
}

}  // namespace Tarnix
