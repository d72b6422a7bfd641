/*
 * Shows a tournament's name, title and remaining time in a header view, and passes presses of its
 * two buttons on. The controller finds or creates the view by name and hands itself over as the
 * view's data source and delegate. When the show begins, the view pulls its texts from the
 * controller, which in turn asks the screen that supplied its own data source. Dismissing hides
 * the view, and the view's dismiss event then makes the controller drop its references.
 */
#include "features/tournaments/hub/tournament_hub_header.h"

#include "core/time/time_utils.h"
#include "engine/authoring/fields.h"
#include "game_data/app_shared_strings.h"
#include "game_data/game_types/game_type_display_info.h"
#include "game_data/game_types/intro/game_type_intro_dialog.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Tournament {

using UI::ReusableView;

void TournamentHubHeaderView::Describe(Fields<TournamentHubHeaderView>& fields) {
  fields.Required("headerLabel", &TournamentHubHeaderView::_headerLabel);
  fields.Required("timerCountdownLabel", &TournamentHubHeaderView::_timerCountdownLabel);
  fields.Optional("viewShowHideHelper", &TournamentHubHeaderView::_viewShowHideHelper);
  fields.Optional("titleLabel", &TournamentHubHeaderView::_titleLabel);
  fields.Method("OnInfoPressed", &TournamentHubHeaderView::OnInfoPressed);
  fields.Method("OnPrizePressed", &TournamentHubHeaderView::OnPrizePressed);
}
REGISTER_TYPE(TournamentHubHeaderView);

void TournamentHubHeaderView::OnWake() {
  // The subscription is kept in a field so that `OnDestroy` can end it. Through it the start of a
  // show reaches `OnViewShowBegin`, and so `Refresh`.
  _viewEvents = UI::HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void TournamentHubHeaderView::OnDestroy() {
  _viewEvents.Reset();
}

void TournamentHubHeaderView::Forget() {
  // A pooled view must not go on counting down for a tournament it no longer shows. With both
  // references null, `Refresh` returns early and button presses do nothing until the next
  // `Configure`.
  _timerCountdownLabel->StopCountdown();
  _dataSource = nullptr;
  _viewDelegate = nullptr;
}

// Only stores the two references. The labels change in `Refresh`, so this has to run before the
// view is shown.
void TournamentHubHeaderView::Configure(Ref<ITournamentHubHeaderViewDataSource> dataSource,
                                        Ref<ITournamentHubHeaderViewDelegate> viewDelegate) {
  _dataSource = std::move(dataSource);
  _viewDelegate = std::move(viewDelegate);
}

void TournamentHubHeaderView::Refresh() {
  if (!_dataSource) return;
  _headerLabel->SetText(_dataSource->TournamentNameLabel());
  if (_titleLabel) _titleLabel->SetText(_dataSource->TournamentTitleLabel());
  // The view can be shown more than once, so a countdown from an earlier show is ended before the
  // new one starts. The remaining time is read once here, and the closure turns the seconds left
  // into text.
  _timerCountdownLabel->StopCountdown();
  _timerCountdownLabel->SetupCountdown(
      _dataSource->RemainingTournamentTime(),
      Closure([](int seconds) { return Core::TimeUtils::FormatInHMS(seconds); }), nullptr, nullptr);
}

void TournamentHubHeaderView::OnInfoPressed() {
  if (_viewDelegate) _viewDelegate->HandleTournamentInfoButtonPressed();
}

void TournamentHubHeaderView::OnPrizePressed() {
  if (_viewDelegate) _viewDelegate->HandlePayoutInfoButtonPressed();
}

TournamentHubHeaderViewController::TournamentHubHeaderViewController(
    Ref<UI::ViewManager> viewManager, std::string headerName,
    Ref<ITournamentHubHeaderViewControllerDataSource> dataSource,
    Ref<ITournamentHubHeaderViewControllerDelegate> viewDelegate)
    : _headerName(std::move(headerName)),
      _viewManager(std::move(viewManager)),
      _headerViewDataSource(std::move(dataSource)),
      _headerViewDelegate(std::move(viewDelegate)) {}

void TournamentHubHeaderViewController::ShowView() {
  // `OnViewDismiss` clears the data source, so once the dismissal has come through, a further call
  // ends here.
  if (!_viewManager || !_headerViewDataSource) return;
  _dismissed = false;
  // One already in place under the view manager is used as it is; one still hiding for the header
  // before is taken once that hide has ended, since shown again at once the end of that hide would
  // put it away all the same.
  if (const auto existing = _viewManager->Owner().FindChild(_headerName)) {
    // A child that has the name but no `ReusableView` can't be reused this way, so it falls
    // through to the general call below.
    if (existing->GetComponent<ReusableView>()) {
      UI::ViewManagerExtensions::FindReuseOrCreate<ReusableView>(
          _viewManager, _headerName, Bind(this, &TournamentHubHeaderViewController::OnViewReady));
      return;
    }
  }
  UI::ViewManagerExtensions::ReuseOrCreate<ReusableView>(
      _viewManager, _headerName, Bind(this, &TournamentHubHeaderViewController::OnViewReady));
}

void TournamentHubHeaderViewController::OnViewReady(ReusableView& view) {
  const auto header = view.GetComponent<TournamentHubHeaderView>();
  if (!header) {
    // Bare, it would stand empty over the hub and then wait under its manager for the next one.
    view.HideAsBare("The hub's header", _headerName);
    return;
  }
  // Let go while it loaded: the header asked for next may have it by now.
  if (_dismissed) return view.HideUnlessTaken();
  _reusableView = &view;
  _view = header;
  // Configuring and subscribing come before `Show`, because the start of the show makes the view
  // read its data source at once. Configured later, it would find none, or the previous user's.
  _view->Configure(this, this);
  _viewEvents += view.SubscribeToViewEvents(this);
  view.Show();
}

void TournamentHubHeaderViewController::Dismiss() {
  _dismissed = true;
  // The field is emptied before `Hide` runs, so a second `Dismiss` or `Dispose` finds null and
  // does nothing. While the view is still loading the field is null as well, and the flag alone
  // tells `OnViewReady` not to show it.
  if (const auto view = std::exchange(_reusableView, nullptr)) view->Hide();
}

void TournamentHubHeaderViewController::OnViewDismiss(SceneObject&) {
  // The view may serve another controller next, and its later events must not reach this one. From
  // here on the name and title are empty, the time is 0 and both buttons do nothing.
  _viewEvents.Clear();
  _reusableView = nullptr;
  _view = nullptr;
  _headerViewDataSource = nullptr;
  _headerViewDelegate = nullptr;
}

std::string TournamentHubHeaderViewController::TournamentNameLabel() const {
  return _headerViewDataSource ? _headerViewDataSource->TournamentName() : std::string();
}

std::string TournamentHubHeaderViewController::TournamentTitleLabel() const {
  return _headerViewDataSource ? _headerViewDataSource->TournamentTitle() : std::string();
}

int64_t TournamentHubHeaderViewController::RemainingTournamentTime() const {
  // The room is asked for anew on each call instead of being kept, so the time follows the
  // screen's current data. With no data source or no room the result is 0.
  const auto room = _headerViewDataSource ? _headerViewDataSource->TournamentRoomData() : nullptr;
  return room ? room->GetTimeRemaining(Core::TimeUtils::Now()) : 0;
}

TournamentId TournamentHubHeaderViewController::GetTournamentId() const {
  const auto room = _headerViewDataSource ? _headerViewDataSource->TournamentRoomData() : nullptr;
  return room ? room->GetTournamentId() : TournamentId();
}

void TournamentHubHeaderViewController::HandleTournamentInfoButtonPressed() {
  const auto room = _headerViewDataSource ? _headerViewDataSource->TournamentRoomData() : nullptr;
  if (!room) return;
  // One at a time from this button, however many fingers tap it in a frame; the intros that the
  // tutorials show are theirs to count.
  using Game::Bingo::GameTypeIntroViewController;
  UI::ViewPresenter::PresentUnique<GameTypeIntroViewController>(
      New<GameTypeIntroViewController>(
          Game::Bingo::GameTypeIntroViewControllerConfig{.displayInfo = room->DisplayInfo()}),
      UI::ViewPresentation::Immediate);
}

void TournamentHubHeaderViewController::HandlePayoutInfoButtonPressed() {
  if (_headerViewDelegate) _headerViewDelegate->PresentPrizeInfo();
}

}  // namespace Tarnix::Game::Tournament
