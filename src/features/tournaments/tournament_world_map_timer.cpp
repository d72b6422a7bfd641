#include "features/tournaments/tournament_world_map_timer.h"

#include "client/models/app_strings.h"
#include "core/time/time_utils.h"
#include "engine/authoring/fields.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Tournament {

using UI::ReusableView;

namespace {

// The managers show their own tournaments; a side without one has no room, and its timer says that
// it is loading.
const ITournamentManager::WorldMapTimerServed kServesTheDefaultTimer{
    [](ITournamentManager& manager, const std::string& viewManagerName) -> Ref<Core::IDisposable> {
      auto controller = New<TournamentWorldMapTimerViewController>(
          viewManagerName, TournamentWorldMapTimerViewController::kTimerPrefabName,
          manager.LoadTournamentDataByRoomId(0));
      TournamentWorldMapTimerViewController::Present(controller);
      return controller;
    }};

}  // namespace

void TournamentWorldMapTimerView::Describe(Fields<TournamentWorldMapTimerView>& fields) {
  fields.Optional("timerContainer", &TournamentWorldMapTimerView::_timerContainer);
  fields.Required("timerCountdownLabel", &TournamentWorldMapTimerView::_timerCountdownLabel);
  fields.Required("loadingLabel", &TournamentWorldMapTimerView::_loadingLabel);
}
REGISTER_TYPE(TournamentWorldMapTimerView);

void TournamentWorldMapTimerView::Forget() {
  _timerCountdownLabel->StopCountdown();
  _dataSource = nullptr;
}

void TournamentWorldMapTimerView::Configure(
    const Ref<ITournamentWorldMapTimerViewDataSource>& dataSource) {
  _dataSource = dataSource;
}

void TournamentWorldMapTimerView::Release(const ITournamentWorldMapTimerViewDataSource* owner) {
  if (_dataSource.Get() != owner) return;
  _timerCountdownLabel->StopCountdown();
  _dataSource = nullptr;
}

void TournamentWorldMapTimerView::RefreshTimer() {
  _timerCountdownLabel->StopCountdown();
  if (!_dataSource) return;
  const int64_t remaining = _dataSource->RemainingTime();
  if (_dataSource->ShouldShowLoadingText()) return SetLoadingText();
  _timerCountdownLabel->Owner().SetActive(true);
  _loadingLabel->Owner().SetActive(false);
  _timerCountdownLabel->SetupCountdown(
      remaining,
      Closure([](int seconds) { return Core::TimeUtils::FormatDayOrHMSString(seconds); }), nullptr,
      Bind(this, &TournamentWorldMapTimerView::SetLoadingText));
}

void TournamentWorldMapTimerView::SetLoadingText() {
  _timerCountdownLabel->StopCountdown();
  _timerCountdownLabel->Owner().SetActive(false);
  _loadingLabel->Owner().SetActive(true);
  _loadingLabel->SetText(Core::AppStrings::Instance()->StringForKey(kLoadingTextKey));
}

TournamentWorldMapTimerViewController::TournamentWorldMapTimerViewController(
    std::string viewManagerName, std::string prefabName,
    Ref<ITournamentRoomData> tournamentRoomData)
    : _viewManagerName(std::move(viewManagerName)),
      _prefabName(std::move(prefabName)),
      _tournamentRoomData(std::move(tournamentRoomData)) {}

void TournamentWorldMapTimerViewController::ShowView() {
  _dismissed = false;
  const Ref<UI::ViewManager> viewManager =
      UI::ViewManagerRegistry::NamedViewManager(_viewManagerName);
  if (!viewManager) return;
  // The timer already there first: the one that the map has just let go may still be hiding, and
  // is then taken once it has gone, rather than a second standing beside it.
  UI::ViewManagerExtensions::FindReuseOrCreate<ReusableView>(
      viewManager, _prefabName, Bind(this, &TournamentWorldMapTimerViewController::OnViewReady));
}

void TournamentWorldMapTimerViewController::OnViewReady(ReusableView& view) {
  if (!view.GetComponent<TournamentWorldMapTimerView>()) {
    // Bare, it would stand empty where it shows and then wait in its pool for the next one.
    view.HideAsBare("The world map's countdown", _prefabName);
    return;
  }
  // Disposed of while it loaded: the next map's countdown may have it by now, and it goes back to
  // the pool only when none has.
  if (_dismissed) return view.HideUnlessTaken();
  _reusableView = &view;
  _view = view.GetComponent<TournamentWorldMapTimerView>();
  if (!_view) return;
  _view->Configure(this);
  _view->RefreshTimer();
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
}

void TournamentWorldMapTimerViewController::Dismiss() {
  _dismissed = true;
  if (const auto view = std::exchange(_reusableView, nullptr)) {
    view->Hide();
  }
  // The map may park its timer before the hide ends: it lets go now.
  if (_view) _view->Release(this);
}

bool TournamentWorldMapTimerViewController::ShouldShowLoadingText() const {
  const int roomId = _tournamentRoomData ? _tournamentRoomData->RoomId() : 0;
  return TournamentManagerFactory::GetManager()->IsRoomIdAnInactiveTournament(roomId);
}

int64_t TournamentWorldMapTimerViewController::RemainingTime() const {
  return _tournamentRoomData ? _tournamentRoomData->GetTimeRemaining(Core::TimeUtils::Now()) : 0;
}

void TournamentWorldMapTimerViewController::OnViewDismiss(SceneObject&) {
  _viewEvents.Reset();
  if (const auto timer = std::exchange(_view, nullptr)) timer->Release(this);
  _reusableView = nullptr;
}

}  // namespace Tarnix::Game::Tournament
