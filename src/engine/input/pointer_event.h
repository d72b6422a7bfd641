#pragma once

#include <vector>

#include "base/geometry.h"
#include "base/object.h"

namespace Tarnix {

class Camera;
class Raycaster;
class SceneObject;

/// One object under a pointer.
struct RaycastResult {
  bool IsValid() const { return static_cast<bool>(object); }
  bool operator==(const RaycastResult&) const = default;

  Ref<SceneObject> object;
  Ref<Raycaster> raycaster;
  float distance = 0;  // from the camera
  int index = 0;       // in the list, when it was added
  int64_t depth = -1;  // a graphic's place in drawing order; -1 for anything else
  int sortingLayer = 0;
  int sortingOrder = 0;
  Vector3 worldPosition{0};
  Vector3 worldNormal{0};
  Vector2 screenPosition{0};
};

/// One pointer and what it is doing. The event system keeps one for each pointer and updates it in
/// place. Positions are screen pixels.
class PointerEventData final : public Object {
 public:
  PointerEventData() = default;
  explicit PointerEventData(Vector2 at) : position(at) {}

  /// The camera through which the press hit, or the pointer hits now; empty for an overlay.
  Ref<Camera> PressCamera() const;
  Ref<Camera> EnterCamera() const;

  int pointerId = -1;
  Vector2 position{0};
  Vector2 delta{0};
  Vector2 pressPosition{0};
  Vector2 scrollDelta{0};

  RaycastResult currentRaycast;
  RaycastResult pressRaycast;

  Ref<SceneObject> entered;               // what it is over
  std::vector<Ref<SceneObject>> hovered;  // that and its ancestors, innermost first
  Ref<SceneObject> pressed;               // the object whose handler took the press
  Ref<SceneObject> dragged;               // the object whose handler takes a drag

  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
};

/// For a handler that, as things stand, wants events to pass it by.
class IOptionalPointerHandler : public virtual Object {
 public:
  virtual bool TakesPointers() const = 0;
};

// A behaviour implements these to hear pointers, while it is enabled. An event goes to the nearest
// object, from the one that was hit upwards, that has a handler for it.

class IPointerEnterHandler : public virtual Object {
 public:
  virtual void OnPointerEnter(PointerEventData& event) = 0;
};

class IPointerExitHandler : public virtual Object {
 public:
  virtual void OnPointerExit(PointerEventData& event) = 0;
};

class IPointerDownHandler : public virtual Object {
 public:
  virtual void OnPointerDown(PointerEventData& event) = 0;
};

/// Reaches the pressed object, wherever the pointer is; early if another object takes a drag.
class IPointerUpHandler : public virtual Object {
 public:
  virtual void OnPointerUp(PointerEventData& event) = 0;
};

/// Follows the up event when the pointer is still on the pressed object.
class IPointerClickHandler : public virtual Object {
 public:
  virtual void OnPointerClick(PointerEventData& event) = 0;
};

/// Tells the object that would take a drag about the press.
class IPotentialDragHandler : public virtual Object {
 public:
  virtual void OnPotentialDrag(PointerEventData& event) = 0;
};

class IBeginDragHandler : public virtual Object {
 public:
  virtual void OnBeginDrag(PointerEventData& event) = 0;
};

/// Only an object that has this one hears the other drag events.
class IDragHandler : public virtual Object {
 public:
  virtual void OnDrag(PointerEventData& event) = 0;
};

/// Comes after up, click and drop.
class IEndDragHandler : public virtual Object {
 public:
  virtual void OnEndDrag(PointerEventData& event) = 0;
};

/// Reaches what is under the pointer when a drag ends without a click.
class IDropHandler : public virtual Object {
 public:
  virtual void OnDrop(PointerEventData& event) = 0;
};

class IScrollHandler : public virtual Object {
 public:
  virtual void OnScroll(PointerEventData& event) = 0;
};

// These two reach the object that the event system selects.

class ISelectHandler : public virtual Object {
 public:
  virtual void OnSelect() = 0;
};

class IDeselectHandler : public virtual Object {
 public:
  virtual void OnDeselect() = 0;
};

}  // namespace Tarnix
