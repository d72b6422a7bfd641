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

inline constexpr auto animationModeChangeHandler =
    &IPrefabEditorAnimationModeChangedHandler::OnAnimationModeChanged;

/// Reaches the target and its active children, each as often as it has behaviours.
template <class Handler>
void BroadcastEvent(void (Handler::*eventFunction)(), const SceneObject& target) {
  for (const Ref<Behaviour>& behaviour : target.GetComponentsInChildren<Behaviour>()) {
    PointerEvents::Send(&behaviour->Owner(), eventFunction);
  }
}

}  // namespace PrefabEditorEvents
}  // namespace Tarnix::UI
