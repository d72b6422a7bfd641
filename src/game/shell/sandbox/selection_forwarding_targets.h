#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace Tarnix::Game {

/// Hands the selection forwarder on its object the selection subscribers of other objects as it
/// starts, so that what hears a selection of this object elsewhere is set in content.
class SelectionForwardingTargets final : public Behaviour {
 public:
  static void Describe(Fields<SelectionForwardingTargets>& fields);

  void OnStart() override;

 private:
  std::vector<Ref<SceneObject>> _targets;
};

}  // namespace Tarnix::Game
