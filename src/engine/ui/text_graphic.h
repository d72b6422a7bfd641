#pragma once

#include "engine/text/text_block.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout/layout.h"

namespace Tarnix {

/// Base of the texts on a canvas. It fills its rectangle, asks layout groups for the room that its
/// words need and, unless told otherwise, lets pointers through.
class TextGraphic : public Graphic, public TextBlock, public ILayoutElement {
 public:
  static void Describe(Fields<TextGraphic>& fields);

  LayoutSize Measure(int axis) override;
  Paint GetPaint() override { return WithGlyphs(Graphic::GetPaint()); }
  void Draw(DrawList& list, const Matrix4& localToWorld, Color tint) override;

  void OnFieldsChanged() override;
  void OnParentChanged() override;
  void OnCanvasScaled() override;

 protected:
  TextGraphic() { SetRaycastTarget(false); }

 private:
  Rect TextBox() const override;
  float PixelsPerUnit() override;
  void OnTextChanged(Change change) override;
  void OnPopulateMesh(Geometry& geometry) override;
  // Without colour tags the colour is a tint, so a fade doesn't touch the vertices.
  bool PopulatesColor() const override { return HasColorTags(); }

  std::optional<float> _pixelsPerUnit;  // of its canvas, found when next asked for
};

/// The text that screens use, in one of the game's own fonts.
class SdfText final : public TextGraphic {};

/// A text in a font that is installed on the device.
class PlainText final : public TextGraphic {
 private:
  Ref<FontAsset> DefaultFont() const override { return FontAsset::FromInstalled(""); }
};

}  // namespace Tarnix
