#include "features/collections/dialog/collection_levels_intro_dialog.h"

#include "features/collections/collectible_manager.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/snapshot/snapshot_behaviours.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/views/dialog.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::Game::Collectibles {

using namespace UI;

void CollectionLevelsIntroViewController::Present(
    const Ref<CollectionLevelsIntroViewController>& controller, ViewPresentation type) {
  ViewPresentationManagerExtensions::PushUnique<CollectionLevelsIntroViewController>(
      ViewPresentationManager::Instance(),
      Bind(controller, &CollectionLevelsIntroViewController::ShowView), type);
}

void CollectionLevelsIntroViewController::ShowView() {
  Snapshotter::FreezeMainCanvas();
  ViewManagerExtensions::Create<Dialog>(
      ViewManagerRegistry::MainViewManager(), kViewPrefabName,
      Bind(this, &CollectionLevelsIntroViewController::HandleViewCreated));
}

void CollectionLevelsIntroViewController::HandleViewCreated(Dialog& dialog) {
  _dialog = &dialog;
  if (!dialog.GetComponent<SnapshotRemovalBehavior>())
    dialog.Owner().AddComponent<SnapshotRemovalBehavior>();
  if (!dialog.GetComponent<AndroidBackDefaultHideBehavior>())
    dialog.Owner().AddComponent<AndroidBackDefaultHideBehavior>();
  dialog.SubscribeToViewEvents(this);
  dialog.Show();
}

void CollectionLevelsIntroViewController::OnViewDismiss(SceneObject&) {
  if (ViewPresentationManager::IsInstantiated()) {
    ViewPresentationManagerExtensions::Remove(
        ViewPresentationManager::Instance(),
        Bind(this, &CollectionLevelsIntroViewController::ShowView));
  }
  if (const auto dialog = std::exchange(_dialog, nullptr)) dialog->UnsubscribeToViewEvents(this);
  CollectibleManagerFactory::GetManager()->HandleMultipleCollectionLevelsIntroShown();
}

}  // namespace Tarnix::Game::Collectibles
