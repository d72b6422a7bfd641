/*
 * As the scene starts, collects the selection subscribers found on the listed objects and adds
 * them to the forwarder on this object.
 */
#include "game/shell/sandbox/selection_forwarding_targets.h"

#include "engine/authoring/fields.h"
#include "engine/scene/scene_object.h"
#include "input/touch/selectable_object.h"

namespace Tarnix::Game {

REGISTER_TYPE(SelectionForwardingTargets);

void SelectionForwardingTargets::Describe(Fields<SelectionForwardingTargets>& fields) {
  fields.Optional("targets", &SelectionForwardingTargets::_targets);
}

void SelectionForwardingTargets::OnStart() {
  // Without a forwarder here, the list has no effect.
  const auto forwarder = Owner().GetComponent<Core::SelectionForwardingObject>();
  if (!forwarder) return;
  for (const Ref<SceneObject>& target : _targets) {
    // An empty entry is passed over, and those after it still register.
    if (!target) continue;
    for (const auto& subscriber : target->GetComponents<Core::ISelectionSubscriber>())
      forwarder->AddForwardingTarget(subscriber);
  }
}

}  // namespace Tarnix::Game
