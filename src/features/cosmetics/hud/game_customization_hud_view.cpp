/*
 * Shows a button with the picture of a player's look, and opens the selection dialog when it is
 * pressed. The controller gives itself to the view as data source and delegate; on each refresh
 * the view pulls the lock state, picture and badge from it, and it passes the questions on to its
 * own data source. The controller needs a view from Configure before ShowView can do anything.
 * From then until Dismiss, changes to the context, the player's level, the inventory or the
 * selection refresh the view.
 */
#include "features/cosmetics/hud/game_customization_hud_view.h"

#include <utility>

#include "client/context/game_context_controller.h"
#include "client/models/app_strings.h"
#include "engine/authoring/fields.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "features/cosmetics/selection/game_customization_selection_dialog.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Game::GameCustomization {

REGISTER_TYPE(GameCustomizationHUDView);

using Tarnix::Events::EventManager;

void GameCustomizationHUDView::Describe(Fields<GameCustomizationHUDView>& fields) {
  // The canvas group is used without a null check below, so it has to be bound; the badge is
  // tested before use.
  fields.Required("canvasGroup", &GameCustomizationHUDView::_canvasGroup);
  fields.Required("image", &GameCustomizationHUDView::_image);
  fields.Optional("newContainer", &GameCustomizationHUDView::_newContainer);
  fields.Method("OnButtonPressed", &GameCustomizationHUDView::OnButtonPressed);
}

void GameCustomizationHUDView::Configure(const GameCustomizationHUDViewConfig& config) {
  _dataSource = config.DataSource;
  _delegate = config.Delegate;
  Refresh();
}

void GameCustomizationHUDView::Refresh() {
  if (!_dataSource) return;
  // The lock is asked first because the data sources reach through the manager for the picture and
  // badge without checking that there is one.
  if (_dataSource->IsLocked()) {
    SetViewShown(false);
    return;
  }
  SetViewShown(true);
  _imageHelper.Load(_image, _dataSource->ImageName(), true, true);
  if (_newContainer) _newContainer->SetActive(_dataSource->HasNewCustomization());
}

void GameCustomizationHUDView::SetViewShown(bool show) {
  _canvasGroup->Owner().SetActive(show);
  _canvasGroup->SetInteractable(show);
}

void GameCustomizationHUDView::Release(const IGameCustomizationHUDViewDelegate* owner) {
  // A reused view may already serve another controller, and a late release by the earlier one must
  // not clear the new one's references.
  if (_delegate.Get() != owner) return;
  _imageHelper.Stop();
  _dataSource = nullptr;
  _delegate = nullptr;
}

void GameCustomizationHUDView::OnEnable() {
  _imageHelper.BringBack();
}

void GameCustomizationHUDView::OnDisable() {
  _imageHelper.PutAway();
}

void GameCustomizationHUDView::OnButtonPressed() {
  if (_delegate) _delegate->OnGameCustomizationButtonPressed();
}

void GameCustomizationHUDViewController::ShowView() {
  if (!_view) return;
  _view->Configure({this, this});
  // Showing an avatar that is already shown configures it again but must not subscribe a second
  // time.
  if (!_listening.Active()) _listening = ListenWhileHeld();
}

void GameCustomizationHUDViewController::Refresh() {
  if (_view) _view->Refresh();
}

void GameCustomizationHUDViewController::Dismiss() {
  // Listening ends and the member is emptied before the view is touched, so a refresh set off
  // meanwhile finds no view to show again.
  _listening.Reset();
  if (const auto view = std::exchange(_view, nullptr)) {
    view->SetViewShown(false);
    view->Release(this);
  }
}

void GameCustomizationHUDViewController::AttachToEvents() {
  // A second subscription would refresh the view twice for each change.
  if (!_attachedEvents.Empty()) return;
  using Self = GameCustomizationHUDViewController;
  _attachedEvents += Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &Self::HandleOnGameContextUpdated));
  _attachedEvents +=
      Core::UserInfo::OnUserInfoChanged().Subscribe(BindWeak(this, &Self::HandleOnUserInfoChanged));
  Listen<GameCustomizationInventoryChangedEvent, GameCustomizationSelectionViewClosedEvent>(this);
}

void GameCustomizationHUDViewController::HandleOnGameContextUpdated(
    const Core::GameContextData& updatedKeys) {
  if (updatedKeys.Contains("AppConstants") || updatedKeys.Contains("UserInfo")) Refresh();
}

void GameCustomizationHUDViewController::HandleOnUserInfoChanged(
    Core::UserInfo::UserInfoKeyType updatedKey) {
  // The level is the one user info key that matters here; a change to another key leaves the
  // avatar alone.
  if (updatedKey == Core::UserInfo::UserInfoKeyType::Level) Refresh();
}

void GameCustomizationHUDViewController::OnGameCustomizationButtonPressed() {
  if (!answersPresses) return;
  GameCustomizationSelectionViewController::Present(New<GameCustomizationSelectionViewController>(),
                                                    UI::ViewPresentation::Immediate);
}

// Before a manager is installed, as for a room shown without the game's models, the looks are
// locked: there is nothing to show, and the rest of the delegate is never asked.
bool UserGameCustomizationHUDViewControllerDelegate::IsLocked() const {
  const auto manager = GameCustomizationManagerLocator::GetManager();
  return !manager || !manager->GameCustomizationEnabledForUser();
}

std::string UserGameCustomizationHUDViewControllerDelegate::ImageName() const {
  // The manager is used unchecked, so IsLocked has to be asked first, as the view's Refresh does.
  return GameCustomizationManagerLocator::GetManager()
      ->GetSelectedGameCustomizationToDisplay()
      ->DisplayImage();
}

bool UserGameCustomizationHUDViewControllerDelegate::HasNewCustomization() const {
  return GameCustomizationManagerLocator::GetManager()->UserHasUnseenGameCustomization();
}

bool OtherPlayerCustomizationHUDViewControllerDelegate::IsLocked() const {
  const auto manager = GameCustomizationManagerLocator::GetManager();
  return !manager || !manager->GameCustomizationEnabledForUser();
}

std::string OtherPlayerCustomizationHUDViewControllerDelegate::ImageName() const {
  const auto manager = GameCustomizationManagerLocator::GetManager();
  // An id without a valid item falls back to the default of the first category in display order,
  // or of category 0 when there are no categories.
  if (const auto item = manager->LoadByCustomizationId(_gameCustomizationId); IsValid(item))
    return item->DisplayImage();
  const auto& categories = manager->GetSortedGameCustomizationCategories();
  const int first = categories.empty() ? 0 : categories.front()->Id();
  return manager->LoadDefaultGameCustomization(first)->DisplayImage();
}

}  // namespace Tarnix::Game::GameCustomization
