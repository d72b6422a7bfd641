#pragma once

#include "engine/graphics/renderer.h"
#include "engine/text/text_block.h"

namespace Tarnix {

/// A text in the world, sorted among sprites and meshes; its font size is in world units. It fills
/// its `box`, or else its object's rectangle; with neither it is aligned on the object's position.
class WorldSdfText final : public Renderer, public TextBlock {
 public:
  static void Describe(Fields<WorldSdfText>& fields);

  Color GetColor() const { return _color; }
  void SetColor(Color color);
  /// The size of an area that is centred on the object.
  void SetBox(Vector2 size);

  Bounds LocalBounds() override;
  void Draw(DrawList& list) override;

  void OnRectChanged() override { _isStale = true; }
  void OnFieldsChanged() override { Refresh(); }

 private:
  Rect TextBox() const override;
  void OnTextChanged(Change) override { _isStale = true; }

  Color _color = kWhite;
  Vector2 _box{0};

  Geometry _geometry;
  bool _isStale = true;
};

}  // namespace Tarnix
