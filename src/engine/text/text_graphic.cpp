/*
 * Joins a text block to a canvas graphic: a change of the text marks the mesh, and if its size may
 * differ also the layout, to be done again.
 */
#include "engine/text/text_graphic.h"

namespace Tarnix {

void TextGraphic::Describe(Fields<TextGraphic>& fields) {
  fields.Inherit<Graphic>();
  fields.Inherit<TextBlock>();
}
REGISTER_TYPE(SdfText);
REGISTER_TYPE(PlainText);

LayoutSize TextGraphic::Measure(int axis) {
  // The height is that of the text wrapped in the rectangle's present width, so the width has to
  // be settled before this axis is measured.
  const Vector2 size = axis == kHorizontal ? PreferredSize() : PreferredSize(TextBox().width);
  return {.min = 0, .preferred = size[axis]};
}

void TextGraphic::Draw(DrawList& list, const Matrix4& localToWorld, Color tint) {
  if (HasLostItsGlyphs()) SetVerticesDirty();
  Graphic::Draw(list, localToWorld, tint);
}

void TextGraphic::OnFieldsChanged() {
  Graphic::OnFieldsChanged();
  Refresh();
}

Rect TextGraphic::TextBox() const {
  const RectTransform* rect = Owner().GetRectTransform();
  return rect ? rect->GetRect() : Rect();
}

void TextGraphic::OnTextChanged(Change change) {
  SetVerticesDirty();
  if (change == Change::Size && IsAwake()) SetLayoutDirty();
}

void TextGraphic::OnPopulateMesh(Geometry& geometry) {
  FillGeometry(geometry, PopulatesColor() ? GetColor() : kWhite);
}

}  // namespace Tarnix
