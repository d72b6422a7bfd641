#pragma once

#include <optional>

#include "engine/input/pointer_event.h"
#include "engine/scene/component.h"

namespace Tarnix::Game {

class IDragUIObjectListener : public virtual Object {
 public:
  virtual void OnPointerDown(PointerEventData& event) = 0;
  virtual void OnUIObjectBeginDrag(PointerEventData& event) = 0;
  virtual void OnUIObjectDrag(PointerEventData& event) = 0;
  virtual void OnUIObjectEndDrag(PointerEventData& event) = 0;
  virtual void OnPointerUp(PointerEventData& event) = 0;
};

/// Lifts its element over all views while a finger holds it, and then drops it back in its place.
class DragUIObject final : public Behaviour,
                           public IPointerDownHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler,
                           public IPointerUpHandler {
 public:
  static void Describe(Fields<DragUIObject>& fields);

  /// Puts the element back. Unless `fromHandler`, the listener hears the gesture end.
  void Cleanup(bool fromHandler);

  void OnPointerDown(PointerEventData& event) override;
  void OnBeginDrag(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;
  void OnPointerUp(PointerEventData& event) override;
  void OnFrame() override;
  /// Still held as it comes back, it was switched off while held and heard no release.
  void OnEnable() override { _cutOff = _pointerDownHandled; }

  /// Whether it jumps under the finger, rather than keep its distance.
  bool ShouldCenter() const { return _shouldCenter; }
  void SetShouldCenter(bool shouldCenter) { _shouldCenter = shouldCenter; }
  Vector2 PositionOffset() const { return _positionOffset; }
  void SetPositionOffset(Vector2 positionOffset) { _positionOffset = positionOffset; }

 private:
  /// Empty when it has no parent to be placed in.
  std::optional<Vector2> PointerInParent(const PointerEventData& event) const;
  void Place(const PointerEventData& event);
  void Tell(void (IDragUIObjectListener::*handler)(PointerEventData&), PointerEventData& event);

  bool _shouldCenter = false;
  Vector2 _positionOffset;
  Vector3 _startingLocalPosition;
  // Both in the space that it is dragged in, the main view manager's, as it stands once lifted
  // there: the press measured in its own parent's space would place it off the finger wherever
  // the two spaces differ.
  Vector2 _startingPointerPosition;
  Vector2 _liftedLocalPosition;
  int _startingSiblingIndex = 0;
  Ref<SceneObject> _startingParent;
  bool _pointerDownHandled = false;
  bool _dragStartHandled = false;
  /// Then it goes home at its next frame, and the gesture ends.
  bool _cutOff = false;
  Ref<PointerEventData> _lastPointerEventData;

 public:
  Ref<IDragUIObjectListener> Listener;

 private:
  /// From the finger's press until it is put back.
  bool _wasSetup = false;
};

}  // namespace Tarnix::Game
