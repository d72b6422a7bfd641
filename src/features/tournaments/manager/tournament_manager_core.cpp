/*
 * Answers the common tournament questions from two maps, the catalogue and the player's records,
 * and leaves the points of difference to virtual methods of the derived manager. Round results and
 * "seen" marks change the player's record here, while the derived class supplies the leaderboard
 * step and the change event to queue. The timer and hub methods create a controller, present it
 * and return it to the caller as a disposable.
 */
#include "features/tournaments/manager/tournament_manager_core.h"

#include "client/i_change_event_controller.h"
#include "features/tournaments/data/tournament_room_data_map.h"
#include "features/tournaments/data/user_tournament_room_map.h"
#include "features/tournaments/hub/hub_view_controller_data_base.h"
#include "features/tournaments/hub/tournament_hub_view_controller.h"
#include "features/tournaments/tournament_world_map_timer.h"
#include "game_data/app_constants.h"

namespace Tarnix::Game::Tournament {

TournamentManagerCore::TournamentManagerCore(Ref<ITournamentRoomDataMap> tournamentMap,
                                             Ref<IUserTournamentRoomDataMap> userTournamentDataMap)
    : _tournamentMap(std::move(tournamentMap)),
      _userTournamentDataMap(std::move(userTournamentDataMap)) {}

// The name is empty when the manager was made without a map of the player's records.
std::string TournamentManagerCore::CustomUserName() const {
  return _userTournamentDataMap ? _userTournamentDataMap->CustomUserName() : "";
}

Ref<ITournamentRoomData> TournamentManagerCore::LoadTournamentDataByRoomId(int roomId) {
  return _tournamentMap->LoadTournamentRoomByRoomId(roomId);
}

Ref<ITournamentRoomData> TournamentManagerCore::LoadTournamentDataById(TournamentId tournamentId) {
  return _tournamentMap->LoadTournamentRoomByTournamentId(tournamentId);
}

Ref<ITournamentRoomData> TournamentManagerCore::LoadTournamentRoomByGroupId(int groupId) {
  return _tournamentMap->LoadTournamentRoomByGroupId(groupId);
}

std::vector<Ref<ITournamentRoomData>> TournamentManagerCore::GetActiveTournaments() {
  return _tournamentMap->GetActiveTournaments();
}

Ref<IUserTournamentRoomData> TournamentManagerCore::LoadUserTournamentDataByTournamentId(
    const TournamentId& tournamentId) {
  return _userTournamentDataMap->LoadRoomDataByTournamentId(tournamentId);
}

bool TournamentManagerCore::IsRoomIdAnInactiveTournament(int roomId) {
  const auto room = LoadTournamentDataByRoomId(roomId);
  // The room id is compared again because a lookup may answer with another room's tournament:
  // asked for room 7 and given one played in room 9, this is false. False doesn't mean active,
  // since an unknown room gives it as well.
  return IsValid(room) && room->RoomId() == roomId && !room->IsActive(0);
}

void TournamentManagerCore::AddRoundResult(const TournamentId& tournamentId, int score,
                                           int cardsPlayed) {
  const auto record = LoadUserTournamentDataByTournamentId(tournamentId);
  const auto matches = record->MatchData();
  // A result before any entry has no match to land in, nor a board to move.
  if (matches.empty()) return;
  // The record takes the result before the leaderboard step, which reads its score and card count
  // from the last match in the list. In the other order the board would move on figures that lack
  // this round.
  record->AddRoundResult(score, cardsPlayed);
  MovePlayerOnLeaderboard(tournamentId, matches);
}

void TournamentManagerCore::QueueChangeEvent(Ref<IChangeEvent> event) const {
  Core::QueueEvent(std::move(event));
}

// Does two things: queues the event the derived manager chooses for this mark, and sets the flag
// on the local record at once, without waiting for an answer to the event.
void TournamentManagerCore::MarkTournamentGrandPrizeAsSeen(TournamentId tournamentId) {
  QueueChangeEvent(SeenEvent(Seen::GrandPrize, tournamentId));
  LoadUserTournamentDataByTournamentId(tournamentId)->SetHasGrandPrizeShown(true);
}

void TournamentManagerCore::MarkTournamentWinPatternsAsSeen(TournamentId tournamentId) {
  QueueChangeEvent(SeenEvent(Seen::WinPatterns, tournamentId));
  LoadUserTournamentDataByTournamentId(tournamentId)->SetHasWinPatternsShown(true);
}

// The flash manager answers every group with its one bracket, so both find their timer's
// tournament here.
Ref<Core::IDisposable> TournamentManagerCore::PresentTournamentWorldMapTimerView(
    const std::string& viewManagerName) {
  // The tournament comes from the configured default timer group, not from the caller, who chooses
  // just the view manager to show it in. The prefab is the derived manager's choice.
  const auto controller = New<TournamentWorldMapTimerViewController>(
      viewManagerName, WorldMapTimerPrefabName(),
      LoadTournamentRoomByGroupId(AppConstants::Instance()->DefaultTournamentTimerGroupId()));
  TournamentWorldMapTimerViewController::Present(controller);
  return controller;
}

Ref<Core::IDisposable> TournamentManagerCore::PresentHub(
    const Ref<HubViewControllerDataBase>& data) {
  // One object fills both constructor parameters, so what the hub reads as its data source and
  // what it calls as its delegate share the same state.
  auto hub = New<TournamentHubViewController>(data, data);
  TournamentHubViewController::Present(hub, UI::ViewPresentation::Immediate);
  return hub;
}

}  // namespace Tarnix::Game::Tournament
