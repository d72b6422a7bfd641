#include "features/events/tray/limited_time_lobby_view.h"

#include <algorithm>

#include "core/time/time_utils.h"
#include "engine/authoring/fields.h"
#include "game_data/rooms/room.h"
#include "ui/text/countdown_label.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::BingoEvents {

void LimitedTimeLobbyView::Describe(Fields<LimitedTimeLobbyView>& fields) {
  fields.Required("countdownLabel", &LimitedTimeLobbyView::_countdownLabel);
}
REGISTER_TYPE(LimitedTimeLobbyView);

void LimitedTimeLobbyView::Configure(const int64_t& timeRemaining) {
  _countdownLabel->SetupCountdown(std::max<int64_t>(0, timeRemaining),
                                  &Core::TimeUtils::FormatDayOrHMSString, nullptr, nullptr);
}

void LimitedTimeLobbyViewController::ShowView() {
  _dismissed = false;
  const auto viewManager = UI::ViewManagerRegistry::NamedViewManager(kViewManagerName);
  if (!viewManager) return;
  // The countdown of the room before is taken again once its hide has ended, rather than a second
  // one built beside it.
  UI::ViewManagerExtensions::FindReuseOrCreate<UI::ReusableView>(
      viewManager, kPrefabName, Bind(this, &LimitedTimeLobbyViewController::OnViewReady));
}

void LimitedTimeLobbyViewController::OnViewReady(UI::ReusableView& view) {
  if (!view.GetComponent<LimitedTimeLobbyView>()) {
    // Bare, it would wait unseen under its manager, and the next room would be handed it again.
    view.HideAsBare("The event's countdown", kPrefabName);
    return;
  }
  // Disposed of while it loaded: back to the pool at once, unless the next room's has it by now.
  if (_dismissed) return view.HideUnlessTaken();
  _reusableView = &view;
  _view = view.GetComponent<LimitedTimeLobbyView>();
  if (!_view) return;
  _view->Configure(_room ? _room->TimeRemaining() : 0);
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
}

void LimitedTimeLobbyViewController::Dismiss() {
  _dismissed = true;
  if (const auto view = std::exchange(_reusableView, nullptr)) view->Hide();
}

void LimitedTimeLobbyViewController::OnViewDismiss(SceneObject& view) {
  if (const auto owner = view.GetComponent<UI::ReusableView>()) _viewEvents.Reset();
  _view = nullptr;
  _reusableView = nullptr;
}

}  // namespace Tarnix::Game::BingoEvents
