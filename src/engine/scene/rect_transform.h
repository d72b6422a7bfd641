#pragma once

#include <array>

#include "engine/scene/component.h"

namespace Tarnix {

/// Gives an object a rectangle, anchored in its parent's; y points up. The object's position is
/// the rectangle's pivot, and setting either one updates the other at once.
class RectTransform final : public Component {
 public:
  static void Describe(Fields<RectTransform>& fields);

  /// Fractions of the parent's rectangle, from its bottom-left corner.
  Vector2 AnchorMin() const { return _anchorMin; }
  Vector2 AnchorMax() const { return _anchorMax; }
  void SetAnchorMin(Vector2 anchor) { SetAnchors(anchor, _anchorMax); }
  void SetAnchorMax(Vector2 anchor) { SetAnchors(_anchorMin, anchor); }
  void SetAnchors(Vector2 min, Vector2 max);

  /// A fraction of its own rectangle.
  Vector2 Pivot() const { return _pivot; }
  void SetPivot(Vector2 pivot);

  /// From the point between the anchors that the pivot names, to the pivot.
  Vector2 AnchoredPosition() const { return _anchoredPosition; }
  void SetAnchoredPosition(Vector2 position);

  /// How much larger it is than the area between its anchors.
  Vector2 SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vector2 size);

  /// From each anchor to the matching corner.
  Vector2 OffsetMin() const { return _anchoredPosition - _sizeDelta * _pivot; }
  Vector2 OffsetMax() const { return OffsetMin() + _sizeDelta; }
  void SetOffsetMin(Vector2 offset) { SetOffsets(offset, OffsetMax()); }
  void SetOffsetMax(Vector2 offset) { SetOffsets(OffsetMin(), offset); }
  void SetOffsets(Vector2 min, Vector2 max);

  /// In the object's own space, whose origin is the pivot.
  const Rect& GetRect() const { return _rect; }
  Vector2 Size() const { return _rect.Size(); }
  /// Gives it this size under its present anchors.
  void SetSize(Vector2 size);
  /// The same along one axis: 0 is x, 1 is y.
  void SetSizeAlong(int axis, float size);
  void FillParent();

  /// Bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> WorldCorners() const;

  void OnFieldsChanged() override { Place(); }

 private:
  friend class Lifecycle;
  friend class SceneObject;

  Rect ParentRect() const;
  Vector2 AnchorPoint() const;
  /// Brings the rectangle, the object's position and the children up to date.
  void Place();
  /// The other way round, after the object was moved.
  void FollowPosition();

  Vector2 _anchorMin{0.5f};
  Vector2 _anchorMax{0.5f};
  Vector2 _pivot{0.5f};
  Vector2 _anchoredPosition;
  Vector2 _sizeDelta{100};
  Rect _rect;
};

}  // namespace Tarnix
