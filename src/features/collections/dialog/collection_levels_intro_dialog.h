#pragma once

#include "engine/scene/component.h"
#include "ui/presentation/presentation_action.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {
class Dialog;
}

// Tells the player once that collections have several levels now. The collectible manager
// decides when; the dismissal records the intro as seen.
namespace Tarnix::Game::Collectibles {

class CollectionLevelsIntroViewController final : public UI::IViewDismissSubscriber {
 public:
  static constexpr char kViewPrefabName[] = "collection_levels_intro_dialog";

  /// Refused while another one waits or shows.
  static void Present(const Ref<CollectionLevelsIntroViewController>& controller,
                      UI::ViewPresentation type);
  void ShowView();
  void OnViewDismiss(SceneObject& view) override;

 private:
  void HandleViewCreated(UI::Dialog& dialog);

  Ref<UI::Dialog> _dialog;
};

}  // namespace Tarnix::Game::Collectibles
