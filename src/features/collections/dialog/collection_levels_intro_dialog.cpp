/*
 * Hands the intro to the presenter as a unique view and tells the collectible manager it was shown
 * once the player's dismissal ends it.
 */
#include "features/collections/dialog/collection_levels_intro_dialog.h"

#include "features/collections/collectible_manager.h"

namespace Tarnix::Game::Collectibles {

using namespace UI;

void CollectionLevelsIntroViewController::Present(
    const Ref<CollectionLevelsIntroViewController>& controller, ViewPresentation type) {
  PresentUnique<CollectionLevelsIntroViewController>(controller, type);
}

void CollectionLevelsIntroViewController::OnDismissed() {
  // Other endings skip the call to the manager.
  if (HowItEnded() == Ending::Dismissed)
    CollectibleManagerFactory::GetManager()->HandleMultipleCollectionLevelsIntroShown();
}

}  // namespace Tarnix::Game::Collectibles
