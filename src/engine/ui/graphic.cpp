/*
 * Builds a graphic's geometry on demand and adds it to a draw list. Changes just mark the vertices
 * dirty; the next `GetGeometry` refills them and runs the object's mesh effects over them. The
 * colour normally stays out of the vertices and is applied as a tint in `Draw`, so that changing
 * it costs no rebuild.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/canvas.h"
#include "engine/ui/layout/layout.h"

namespace Tarnix {

REGISTER_TYPE(HitArea);

void Graphic::Describe(Fields<Graphic>& fields) {
  fields.Optional("color", &Graphic::_color);
  fields.Optional("material", &Graphic::_material);
  fields.Optional("additive", &Graphic::_additive);
  fields.Optional("raycastTarget", &Graphic::_raycastTarget);
  fields.Optional("hitPadding", &Graphic::_hitPadding);
}

void Graphic::SetColor(Color color) {
  if (std::exchange(_color, color) != color && _colorIsInVertices) SetVerticesDirty();
}

Rect Graphic::HitRect() const {
  const Rect& rect = GetRectTransform().GetRect();
  return Rect::FromMinMax(rect.Min() - _hitPadding, rect.Max() + _hitPadding);
}

Ref<Canvas> Graphic::GetCanvas() const {
  return GetComponentInParent<Canvas>(Inactive::Include);
}

void Graphic::SetLayoutDirty() {
  if (IsAwake()) Layout::MarkDirty(Owner());
}

const Geometry& Graphic::GetGeometry() {
  if (!std::exchange(_verticesDirty, false)) return _geometry;

  ++_rebuilds;
  _geometry.Clear();
  OnPopulateMesh(_geometry);
  // Worked out afresh in each rebuild, since the effect that had the colour put in the vertices
  // may be gone.
  _colorIsInVertices = PopulatesColor();
  for (Component* component : Owner().Components()) {
    auto* effect = dynamic_cast<MeshEffect*>(component);
    if (!effect || !effect->IsEnabled()) continue;
    // As a tint, the colour would also stain what the effect adds.
    if (!std::exchange(_colorIsInVertices, true)) {
      // The flag, now true, keeps a second effect from multiplying the colour in again and tells
      // `Draw` to leave it out of the tint.
      for (Vertex& vertex : _geometry.vertices) {
        vertex.color = Color32::From(vertex.color.ToColor() * _color);
      }
    }
    effect->ModifyMesh(_geometry);
  }
  return _geometry;
}

Paint Graphic::GetPaint() {
  return {.material = _material.Get(), .additive = _additive};
}

void Graphic::Draw(DrawList& list, const Matrix4& localToWorld, Color tint) {
  const Geometry& geometry = GetGeometry();
  if (geometry.Empty()) return;

  Paint paint = GetPaint();
  paint.tint = paint.tint * (_colorIsInVertices ? tint : tint * _color);
  // At zero alpha nothing is added to the list, but the geometry has been brought up to date by
  // then.
  if (paint.tint.a > 0) list.Add(geometry, localToWorld, paint);
}

void Graphic::OnWake() {
  // `HitRect` and the base mesh both read the rectangle.
  if (!Owner().GetRectTransform()) Owner().AddComponent<RectTransform>();
}

void Graphic::OnEnable() {
  SetVerticesDirty();
  SetLayoutDirty();
}

void Graphic::OnDisable() {
  SetLayoutDirty();
}

void Graphic::OnRectChanged() {
  SetVerticesDirty();
  // The rectangle itself has changed, not the size the graphic would like, so this isn't
  // `SetLayoutDirty`.
  Layout::MarkResized(Owner());
}

void Graphic::OnFieldsChanged() {
  SetVerticesDirty();
  SetLayoutDirty();
}

void Graphic::OnPopulateMesh(Geometry& geometry) {
  geometry.AddQuad(GetRectTransform().GetRect(), {0, 0, 1, 1});
}

void MeshEffect::SetVerticesDirty() {
  if (const Ref<Graphic> graphic = GetGraphic()) graphic->SetVerticesDirty();
}

}  // namespace Tarnix
