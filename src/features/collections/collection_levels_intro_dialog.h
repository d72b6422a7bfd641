#pragma once

#include "ui/dialogs/dialog_controller.h"

// Tells the player once that collections have several levels now. The collectible manager
// decides when; the dismissal records the intro as seen.
namespace Tarnix::Game::Collectibles {

/// Its `_dialog` is the presenter's view while it exists (`GetDialog`), kept once for every
/// controller by the presenter.
class CollectionLevelsIntroViewController final : public UI::DialogController {
 public:
  static constexpr char kViewPrefabName[] = "collection_levels_intro_dialog";

  CollectionLevelsIntroViewController() : DialogController(kViewPrefabName) {}

  /// Refused while another one waits or shows.
  static void Present(const Ref<CollectionLevelsIntroViewController>& controller,
                      UI::ViewPresentation type);

 private:
  void OnViewCreated(UI::Dialog&) override {}
  void OnDismissed() override;
};

}  // namespace Tarnix::Game::Collectibles
