/*
 * Queues the levels intro through the presenter's unique path and, when it ends by dismissal,
 * reports it to the collectible manager as shown.
 */
#include "features/collections/collection_levels_intro_dialog.h"

#include "features/collections/collectible_manager.h"
#include "ui/presentation/view_type_priority.h"

namespace Tarnix::Game::Collectibles {

using namespace UI;

namespace {
const ViewTypePriority::Entry<CollectionLevelsIntroViewController> kPriority{5};
}  // namespace

void CollectionLevelsIntroViewController::Present(
    const Ref<CollectionLevelsIntroViewController>& controller, ViewPresentation type) {
  PresentUnique<CollectionLevelsIntroViewController>(controller, type);
}

void CollectionLevelsIntroViewController::OnDismissed() {
  // An ending other than `Dismissed` reports nothing from here.
  if (HowItEnded() == Ending::Dismissed)
    CollectibleManagerFactory::GetManager()->HandleMultipleCollectionLevelsIntroShown();
}

}  // namespace Tarnix::Game::Collectibles
