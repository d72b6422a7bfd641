/*
 * Describes a rectangle of a texture in texels and converts it to texture coordinates, world units
 * and nine-slice quads. AppendSliced cuts the target area and the texture area into matching rows
 * and columns, then adds a quad for each cell that has a size.
 */
#include "engine/graphics/sprite.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Tarnix {
namespace {

using Cuts = std::array<float, 4>;

/// The four lines that cut a span into its two margins and the middle.
Cuts Cut(float start, float length, float lowMargin, float highMargin) {
  const float margins = lowMargin + highMargin;
  // Margins too big for the span shrink in proportion: 20 and 40 in a length of 30 are halved to
  // 10 and 20, and the middle vanishes. Without margins the factor is 1, which avoids dividing by
  // zero.
  const float squeeze = margins > 0 ? std::clamp(length / margins, 0.f, 1.f) : 1;
  return {start, start + lowMargin * squeeze, start + length - highMargin * squeeze,
          start + length};
}

}  // namespace

Sprite::Sprite(Ref<Texture> texture) : _texture(std::move(texture)) {
  // Reads the member because the parameter has been moved from.
  _layout.area = Rect(0, 0, _texture->Width(), _texture->Height());
}

Sprite::Sprite(Ref<Texture> texture, const SpriteLayout& layout)
    : _texture(std::move(texture)), _layout(layout) {}

Rect Sprite::Uv() const {
  const float width = _texture->Width();
  const float height = _texture->Height();
  return {Area().x / width, Area().y / height, Area().width / width, Area().height / height};
}

Vector2 Sprite::WorldSize() const {
  return Vector2(Area().width, Area().height) / PixelsPerUnit();
}

Bounds Sprite::GetBounds() const {
  const Vector2 size = WorldSize();
  // The centre is offset from the pivot: a 2×4 sprite with pivot (0.5, 0) has its centre at (0,
  // 2).
  return {Vector3((Vector2(0.5f) - Pivot()) * size, 0), Vector3(size, 0)};
}

void Sprite::AppendSliced(Geometry& geometry, const Rect& area, float unitsPerTexel, Color32 color,
                          bool fillCenter) const {
  const SpriteBorder& border = Border();
  const Rect uv = Uv();
  const float width = _texture->Width();
  const float height = _texture->Height();
  const Cuts x = Cut(area.x, area.width, border.left * unitsPerTexel, border.right * unitsPerTexel);
  const Cuts y =
      Cut(area.y, area.height, border.bottom * unitsPerTexel, border.top * unitsPerTexel);
  // The texture is cut by the border's full texels even where the cuts in x and y were squeezed,
  // so a small area shows the whole border scaled down.
  const Cuts u = Cut(uv.x, uv.width, border.left / width, border.right / width);
  const Cuts v = Cut(uv.y, uv.height, border.bottom / height, border.top / height);

  // Cells take their corners from the same cuts, so no seam opens between them.
  const auto corner = [&](int column, int row) {
    return Vertex{{x[column], y[row], 0}, {u[column], v[row]}, color};
  };
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      // Drops cells without width or height, so a sprite with no border adds just its middle quad.
      if (x[column + 1] <= x[column] || y[row + 1] <= y[row]) continue;
      if (row == 1 && column == 1 && !fillCenter) continue;
      geometry.AddQuad(corner(column, row), corner(column, row + 1), corner(column + 1, row + 1),
                       corner(column + 1, row));
    }
  }
}

}  // namespace Tarnix
