/*
 * Draws a text as an object in the world. Changes only mark the geometry as stale, and the next
 * `Draw` fills it again, so several changes between two draws cost one filling.
 */
#include "engine/text/world_sdf_text.h"

#include "engine/scene/rect_transform.h"

namespace Tarnix {

void WorldSdfText::Describe(Fields<WorldSdfText>& fields) {
  fields.Inherit<Renderer>();
  fields.Inherit<TextBlock>();
  fields.Optional("color", &WorldSdfText::_color);
  fields.Optional("box", &WorldSdfText::_box);
}
REGISTER_TYPE(WorldSdfText);

void WorldSdfText::SetColor(Color color) {
  if (std::exchange(_color, color) != color) _isStale = true;
}

void WorldSdfText::SetBox(Vector2 size) {
  if (std::exchange(_box, size) != size) _isStale = true;
}

Bounds WorldSdfText::LocalBounds() {
  const std::vector<Vector3>& vertices = GetTextInfo().vertices;
  if (vertices.empty()) return {};
  // Starting at a vertex rather than at zero keeps the object's origin out of the bounds unless
  // the text reaches it.
  Bounds bounds{.center = vertices.front()};
  for (const Vector3& vertex : vertices) bounds.Encapsulate(vertex);
  return bounds;
}

void WorldSdfText::Draw(DrawList& list) {
  if (std::exchange(_isStale, false) || HasLostItsGlyphs()) {
    _geometry.Clear();
    FillGeometry(_geometry, _color);
  }
  list.Add(_geometry, Owner().LocalToWorld(), WithGlyphs({.material = SharedMaterial().Get()}));
}

Rect WorldSdfText::TextBox() const {
  const RectTransform* rect = Owner().GetRectTransform();
  // An explicit box wins over the rectangle. With neither, the result is a rectangle of no size at
  // the origin.
  if (rect && _box == Vector2(0)) return rect->GetRect();
  return Rect::FromMinMax(-_box / 2.0f, _box / 2.0f);
}

}  // namespace Tarnix
