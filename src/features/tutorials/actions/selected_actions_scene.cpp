/*
 * Gives two authored objects an action each at start, then polls the selection every frame to
 * choose the caption. The caption is worked out apart from the actions and doesn't trigger them.
 */
#include "features/tutorials/actions/selected_actions_scene.h"

#include "engine/authoring/fields.h"
#include "engine/text/text_block.h"
#include "features/tutorials/actions/game_actions_ui.h"
#include "input/touch/selection_manager.h"

namespace Tarnix::Actions {

REGISTER_TYPE(SelectedActionsScene);

void SelectedActionsScene::Describe(Fields<SelectedActionsScene>& fields) {
  fields.Required("pointer", &SelectedActionsScene::_pointer);
  fields.Required("dimmer", &SelectedActionsScene::_dimmer);
  fields.Required("card", &SelectedActionsScene::_card);
  fields.Required("caption", &SelectedActionsScene::_caption);
}

// The actions are made in code, as the game makes its own: a behaviour of the object holds one.
void SelectedActionsScene::OnStart() {
  // Both balls must already carry this behaviour, since the component is used unchecked.
  _pointer->GetComponent<PerformActionOnSelectedBehaviour>()->SetAction(
      New<GameActionHighlightTransform>(_pointer, false, 0, Core::Direction::Down, Vector3(), false,
                                        true, Vector3()));
  // The action sits on `_dimmer` but changes `_card`, so the picked ball itself isn't dimmed.
  const auto dim = New<GameActionSetCanvasGroupProperties>(std::vector<Ref<SceneObject>>{_card});
  dim->alpha = 0.3f;
  _dimmer->GetComponent<PerformActionOnSelectedBehaviour>()->SetAction(dim);
}

void SelectedActionsScene::OnFrame() {
  // Just the first selected object counts; no selection, or some other object, falls through to
  // the prompt.
  const Ref<SceneObject> picked = Core::SelectionManager::Instance()->FirstSelectedObject();
  if (picked == _pointer) {
    _caption->SetText("The arrow points at the picked ball until another is picked");
  } else if (picked == _dimmer) {
    _caption->SetText("The card is dimmed while this ball stays picked");
  } else {
    _caption->SetText("Pick a ball: its action runs while it stays picked");
  }
}

}  // namespace Tarnix::Actions
