/*
 * Turns anchors, pivot, anchored position and size delta into a rectangle and an object position,
 * measured against the parent's rectangle. Setters store their values and end in Place, which
 * recomputes both and goes down to the children only if the rectangle changed. FollowPosition goes
 * the other way, deriving the anchored position from where the object now is.
 */
#include "engine/scene/rect_transform.h"

namespace Tarnix {

REGISTER_TYPE(RectTransform);

void RectTransform::Describe(Fields<RectTransform>& fields) {
  fields.Optional("anchorMin", &RectTransform::_anchorMin);
  fields.Optional("anchorMax", &RectTransform::_anchorMax);
  fields.Optional("pivot", &RectTransform::_pivot);
  fields.Optional("anchoredPosition", &RectTransform::_anchoredPosition);
  fields.Optional("sizeDelta", &RectTransform::_sizeDelta);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  _anchorMin = min;
  _anchorMax = max;
  Place();
}

void RectTransform::SetPivot(Vector2 pivot) {
  _pivot = pivot;
  Place();
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  _anchoredPosition = position;
  Place();
}

void RectTransform::SetSizeDelta(Vector2 size) {
  _sizeDelta = size;
  Place();
}

void RectTransform::SetOffsets(Vector2 min, Vector2 max) {
  _sizeDelta = max - min;
  // Offsets of 10 and -30 with a pivot of 0.5 give a size delta of -40 and an anchored position of
  // 10 - 20 = -10.
  _anchoredPosition = min + _sizeDelta * _pivot;
  Place();
}

void RectTransform::SetSize(Vector2 size) {
  SetSizeDelta(size - ParentRect().Size() * (_anchorMax - _anchorMin));
}

void RectTransform::SetSizeAlong(int axis, float size) {
  _sizeDelta[axis] = size - ParentRect().Size()[axis] * (_anchorMax[axis] - _anchorMin[axis]);
  Place();
}

void RectTransform::FillParent() {
  _anchorMin = {0, 0};
  _anchorMax = {1, 1};
  SetOffsets({}, {});
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
  const auto corner = [this](float x, float y) { return Owner().TransformPoint({x, y, 0}); };
  return {corner(_rect.x, _rect.y), corner(_rect.x, _rect.YMax()),
          corner(_rect.XMax(), _rect.YMax()), corner(_rect.XMax(), _rect.y)};
}

Rect RectTransform::ParentRect() const {
  const SceneObject* parent = Owner().Parent();
  return parent && parent->_rect ? parent->_rect->_rect : Rect();
}

Vector2 RectTransform::AnchorPoint() const {
  const Rect parent = ParentRect();
  // Anchors 0.2 and 0.6 with a pivot of 0.5 pick the fraction 0.4; in a parent from -100 to 100
  // that is -20.
  return parent.Min() + parent.Size() * (_anchorMin + (_anchorMax - _anchorMin) * _pivot);
}

void RectTransform::Place() {
  SceneObject& owner = Owner();
  const Vector3 position(AnchorPoint() + _anchoredPosition, owner._position.z);
  if (std::exchange(owner._position, position) != position) owner.OnMoved();

  const Vector2 size = ParentRect().Size() * (_anchorMax - _anchorMin) + _sizeDelta;
  const Rect rect{-size.x * _pivot.x, -size.y * _pivot.y, size.x, size.y};
  // Children depend on this rectangle alone, so a mere move ends here.
  if (std::exchange(_rect, rect) == rect) return;
  owner.MarkChanged();
  // By index, as a child's hooks may change the list.
  for (size_t i = 0; i < owner._children.size(); ++i) {
    if (RectTransform* child = owner._children[i]->_rect) child->Place();
  }
  owner.Notify(&Component::OnRectChanged);
}

void RectTransform::FollowPosition() {
  _anchoredPosition = Vector2(Owner()._position) - AnchorPoint();
}

}  // namespace Tarnix
