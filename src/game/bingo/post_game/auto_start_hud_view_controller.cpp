#include "game/bingo/post_game/auto_start_hud_view_controller.h"

#include "engine/authoring/fields.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/toggle.h"
#include "game/bingo/round/bingo_game.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "ui/views/view_load_request.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"
#include "ui/widgets/buttons/toggle_extensions.h"

namespace Tarnix::Game::Bingo {
namespace {

/// The round of the room that is open; the null round between rounds and outside a room.
Ref<IBingoGame> CurrentGame() {
  const auto room = ApplicationControllerLocator::Get()->GetBingoRoomController();
  return room ? room->BingoGame() : nullptr;
}

}  // namespace

void AutoStartHUDView::Describe(Fields<AutoStartHUDView>& fields) {
  fields.Required("canvasGroup", &AutoStartHUDView::_canvasGroup);
  fields.Required("toggle", &AutoStartHUDView::_toggle);
  fields.Method("OnToggleTapped", &AutoStartHUDView::OnToggleTapped);
}
REGISTER_TYPE(AutoStartHUDView);

void AutoStartHUDView::Forget() {
  _delegate = nullptr;
}

void AutoStartHUDView::Configure(const AutoStartHUDViewConfig& config) {
  const bool shouldShow = config.viewDataSource->ShouldShow();
  _canvasGroup->Owner().SetActive(shouldShow);
  _canvasGroup->SetInteractable(shouldShow);
  _canvasGroup->SetBlocksRaycasts(shouldShow);
  UI::ToggleExtensions::SetIsOn(*_toggle, config.viewDataSource->IsSelected());
  _delegate = config.viewDelegate;
}

void AutoStartHUDView::OnToggleTapped() {
  if (_delegate) _delegate->OnToggleTapped(_toggle->IsOn());
}

bool AutoStartHUDViewController::ShouldShow() const {
  const auto game = CurrentGame();
  return game && game->AutoStartEnabled();
}

bool AutoStartHUDViewController::IsSelected() const {
  const auto game = CurrentGame();
  return game && game->AutoStartSelected();
}

void AutoStartHUDViewController::OnToggleTapped(bool enabled) {
  if (const auto game = CurrentGame()) game->SetAutoStartSelected(enabled);
}

void AutoStartHUDViewController::Present() {
  if (_reusableView) {
    // Held until its hide has ended: the HUD takes it down for the called balls' table and asks
    // for it again as the table goes, which may be before then. It comes back rather than go for
    // the rest of the round. Shown, one view is enough: the HUD presents it more than once.
    if (_reusableView->ShowHideHelper()->CurrentState() == UI::ViewState::ViewStateHiding) {
      _reusableView->Show();
    }
    return;
  }
  if (_viewLoadRequest && _viewLoadRequest->IsLoading()) return;
  const auto container = UI::ViewManagerRegistry::NamedViewManager(kContainerName);
  if (!container) return;
  _viewLoadRequest = UI::ViewManagerExtensions::FindReuseOrCreate<UI::ReusableView>(
      container, kPrefabName, Bind(this, &AutoStartHUDViewController::HandleViewCreated));
}

void AutoStartHUDViewController::HandleViewCreated(UI::ReusableView& view) {
  const auto panel = view.GetComponent<AutoStartHUDView>();
  if (!panel) {
    // Without its panel the switch can't be shown: the round goes on without it, as it does when
    // the view can't be made at all. Nor does it go to the pool, which would hand it to the next
    // round as it came.
    view.HideAsBare("The auto-start switch", kPrefabName);
    return;
  }
  _reusableView = &view;
  _view = panel;
  _view->Configure({.viewDataSource = this, .viewDelegate = this});
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
}

void AutoStartHUDViewController::Dismiss() {
  if (const auto request = std::exchange(_viewLoadRequest, nullptr)) request->Cancel();
  if (_reusableView) _reusableView->Hide();
}

void AutoStartHUDViewController::OnViewDismiss(SceneObject&) {
  _reusableView = nullptr;
  _viewEvents.Reset();
  if (const auto panel = std::exchange(_view, nullptr)) panel->Release(this);
}

}  // namespace Tarnix::Game::Bingo
