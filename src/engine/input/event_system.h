#pragma once

#include <vector>

#include "base/function_ref.h"
#include "engine/input/pointer_event.h"
#include "engine/scene/component.h"

namespace Tarnix {

struct Touch;

/// Turns the touches of each frame into pointer events. It runs while the event system on its
/// object is the current one.
class InputModule : public Behaviour {
 public:
  /// The pointer's record; empty if it has none, as after its finger has lifted.
  Ref<PointerEventData> FindPointer(int pointerId) const;
  Ref<PointerEventData> GetOrCreatePointer(int pointerId);

  void Process();
  /// Ends every press without a click.
  void CancelPointers();

 private:
  void ProcessTouch(const Touch& touch);
  void ProcessIdleMouse();
  void Aim(PointerEventData& pointer, Vector2 position);
  void Hover(PointerEventData& pointer, SceneObject* object);
  void Press(PointerEventData& pointer);
  void Drag(PointerEventData& pointer);
  void Release(PointerEventData& pointer, bool completed);

  std::vector<Ref<PointerEventData>> _pointers;
  std::vector<RaycastResult> _hits;
};

/// Delivers pointer events and keeps the selection. Without an enabled one nothing can be pressed.
/// It uses the `InputModule` on its object, and adds one if there is none.
class EventSystem final : public Behaviour {
 public:
  /// Of those that are enabled, the one that has been longest.
  static Ref<EventSystem> Current();

  /// Every hit under the pointer, frontmost first, in place of what the list held.
  void RaycastAll(const PointerEventData& pointer, std::vector<RaycastResult>& results) const;

  /// The pixels that a press must move to become a drag; a quarter of an inch unless set.
  int DragThreshold() const;
  void SetDragThreshold(int pixels) { _dragThreshold = pixels; }

  /// The control that was pressed last, until a press lands elsewhere.
  const Ref<SceneObject>& Selected() const { return _selected; }
  void SetSelected(Ref<SceneObject> object);

  /// Empty while the module is disabled.
  Ref<InputModule> ActiveModule();

  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<InputModule> _module;
  std::optional<int> _dragThreshold;
  Ref<SceneObject> _selected;
};

/// How events find their handlers.
namespace PointerEvents {

/// Runs `call` on each enabled component of the active object for which `handles` holds, logging
/// what it throws.
void Deliver(SceneObject& object, bool (*handles)(Object&), FunctionRef<void(Object&)> call);
/// The nearest object, this or an ancestor, with such a component.
SceneObject* FindHandler(SceneObject* object, bool (*handles)(Object&));

template <class Handler>
bool Handles(Object& component) {
  return Is<Handler>(&component);
}

template <class Handler>
SceneObject* FindHandler(SceneObject* object) {
  return FindHandler(object, &Handles<Handler>);
}

/// `Send(object, &IDragHandler::OnDrag, event)` reaches that object alone; null is ignored.
template <class Handler, class... Args>
void Send(SceneObject* object, void (Handler::*method)(Args&...), Args&... args) {
  if (!object) return;
  Deliver(*object, &Handles<Handler>,
          [&](Object& component) { (dynamic_cast<Handler&>(component).*method)(args...); });
}

}  // namespace PointerEvents
}  // namespace Tarnix
