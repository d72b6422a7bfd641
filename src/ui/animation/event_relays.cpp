/*
 * Registers the concrete relays and holds the one routine they share, which finds the state
 * machine adapter from the animator and hands it the event.
 */
#include "ui/animation/event_relays.h"

#include "engine/animation/animator.h"

namespace Tarnix::UI {

REGISTER_TYPE(StateEnterEventRelayStateMachineBehaviour);
REGISTER_TYPE(StateExitEventRelayStateMachineBehaviour);
REGISTER_TYPE(StateEnterAndExitEventRelayStateMachineBehaviour);
REGISTER_TYPE(StateIKEventRelayStateMachineBehaviour);
REGISTER_TYPE(StateMoveEventRelayStateMachineBehaviour);
REGISTER_TYPE(StateUpdateEventRelayStateMachineBehaviour);
REGISTER_TYPE(AnyEventRelayStateMachineBehaviour);

void EventRelayStateMachineBehaviour::RelayEvent(Animator& animator,
                                                 const AnimatorStateInfo& stateInfo, int layerIndex,
                                                 AnimatorStateEventBitmask eventMask) {
  const auto adapter = animator.GetComponentInParent<AnimatorStateMachineAdapter>();
  // With no adapter on the animator's object or above it, the event is dropped, so a relay does no
  // harm there.
  if (adapter) adapter->OnAnimatorStateEvent(stateInfo, layerIndex, eventMask);
}

}  // namespace Tarnix::UI
