#pragma once

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Actions {

/// Actions that run while their object is picked (`--scene selected_actions`): one ball points a
/// bouncing arrow at itself, the other dims the card beside it. Picking another ball, or tapping
/// the panel, undoes the action of the one picked before. The caption names the picked ball.
class SelectedActionsScene final : public Behaviour {
 public:
  static void Describe(Fields<SelectedActionsScene>& fields);

  void OnStart() override;
  void OnFrame() override;

 private:
  Ref<SceneObject> _pointer;
  Ref<SceneObject> _dimmer;
  Ref<SceneObject> _card;
  Ref<TextBlock> _caption;
};

}  // namespace Tarnix::Actions
