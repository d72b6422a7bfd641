/*
 * Joins a text block to a canvas graphic: the block arranges the words and fills the mesh, the
 * graphic draws it. This code supplies the box and the pixel scale that the block asks for, and
 * turns the block's changes into dirty vertices and layout. The scale is cached until the canvas
 * or the parent changes.
 */
#include "engine/ui/text_graphic.h"

#include "engine/ui/canvas.h"

namespace Tarnix {

void TextGraphic::Describe(Fields<TextGraphic>& fields) {
  fields.Inherit<Graphic>();
  fields.Inherit<TextBlock>();
}
REGISTER_TYPE(SdfText);
REGISTER_TYPE(PlainText);

LayoutSize TextGraphic::Measure(int axis) {
  // The height depends on the width at which the words wrap, so the box must have its final width
  // before the vertical axis is measured.
  const Vector2 size = axis == kHorizontal ? PreferredSize() : PreferredSize(TextBox().width);
  return {.min = 0, .preferred = size[axis]};
}

void TextGraphic::Draw(DrawList& list, const Matrix4& localToWorld, Color tint) {
  // Marked before the base class draws, so that it sees the vertices as dirty in this same call.
  if (HasLostItsGlyphs()) SetVerticesDirty();
  Graphic::Draw(list, localToWorld, tint);
}

void TextGraphic::OnFieldsChanged() {
  Graphic::OnFieldsChanged();
  Refresh();
}

void TextGraphic::OnParentChanged() {
  Graphic::OnParentChanged();
  // A new parent can mean another canvas with another scale.
  OnCanvasScaled();
}

void TextGraphic::OnCanvasScaled() {
  Graphic::OnCanvasScaled();
  // Only a text that was arranged for a scale has anything to do, and only if the scale is new.
  const std::optional<float> was = std::exchange(_pixelsPerUnit, std::nullopt);
  if (was && PixelsPerUnit() != *was) OnTextChanged(Change::Size);
}

float TextGraphic::PixelsPerUnit() {
  if (!_pixelsPerUnit) {
    const Ref<Canvas> canvas = GetCanvas();
    // 0 stands for a text without a canvas or on one in the world, where no fixed pixel scale
    // applies.
    _pixelsPerUnit = canvas && canvas->GetRenderMode() != RenderMode::World  //
                         ? canvas->ScaleFactor()
                         : 0;
  }
  return *_pixelsPerUnit;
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
  // White leaves the vertices neutral when the colour is applied as a tint; otherwise it would
  // count twice.
  FillGeometry(geometry, PopulatesColor() ? GetColor() : kWhite);
}

}  // namespace Tarnix
