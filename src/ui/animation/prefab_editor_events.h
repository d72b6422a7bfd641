#pragma once

#include "engine/input/event_system.h"

namespace Tarnix::UI {

/// Hears that a template editor has begun or ceased to preview animations.
class IPrefabEditorAnimationModeChangedHandler : public virtual Object {
 public:
  virtual void OnAnimationModeChanged() = 0;
};

/// For tools that edit templates; the game raises none of these.
namespace PrefabEditorEvents {

/// Tells one handler that the animation mode changed. Our events carry no data of their own.
inline void ExecuteAnimationModeChangedEvent(IPrefabEditorAnimationModeChangedHandler& handler) {
  handler.OnAnimationModeChanged();
}

inline constexpr auto animationModeChangeHandler = &ExecuteAnimationModeChangedEvent;

/// Reaches the target and its active children, each as often as it has behaviours.
template <class Handler>
void BroadcastEvent(void (*eventFunction)(Handler&), const SceneObject& target) {
  for (const Ref<Behaviour>& behaviour : target.GetComponentsInChildren<Behaviour>()) {
    PointerEvents::Deliver(
        behaviour->Owner(), &PointerEvents::Handles<Handler>,
        [&](Object& component) { eventFunction(dynamic_cast<Handler&>(component)); });
  }
}

}  // namespace PrefabEditorEvents
}  // namespace Tarnix::UI
