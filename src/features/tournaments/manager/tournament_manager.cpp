/*
 * Builds the regular tournaments on the shared core by adding payment for matches, unclaimed
 * rewards and the screens. An entry passes through three steps in a fixed order: payment, the
 * player's record, then a queued change event. A round result arrives from the core's
 * AddRoundResult, which calls MovePlayerOnLeaderboard once the record has taken it. Rewards are
 * counted, listed and removed through one shared map, so a collected reward leaves the counts and
 * the lists together.
 */
#include "features/tournaments/manager/tournament_manager.h"

#include <algorithm>

#include "client/i_change_event_controller.h"
#include "features/cosmetics/room_customization.h"
#include "features/tournaments/data/tournament_leaderboard_manager.h"
#include "features/tournaments/hub/tournament_hub_view_controller_data.h"
#include "features/tournaments/leaderboard/tournament_leaderboard_view_controller.h"
#include "features/tournaments/lobby/tournament_lobby_view_controller.h"
#include "features/tournaments/tournament_entry.h"
#include "features/tournaments/tournament_world_map_timer.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/events/event_bus.h"
#include "game_data/events/schedule_events.h"
#include "game_data/rooms/room.h"
#include "game_data/rooms/room_list.h"
#include "protocol/messages/bingo/tournaments/tournament_events.gen.h"

namespace Tarnix::Game::Tournament {

TournamentManager::TournamentManager(Ref<ITournamentRoomDataMap> tournamentMap,
                                     Ref<IUserTournamentRoomDataMap> userTournamentDataMap,
                                     Ref<IUserTournamentRewardMap> rewardMap)
    : TournamentManagerCore(std::move(tournamentMap), std::move(userTournamentDataMap)),
      _userTournamentRewardMap(std::move(rewardMap)) {}

// Looks the room's tournament up in the whole catalogue, then searches for that entry in the
// active list, so a tournament that is in the catalogue but not running gives false.
bool TournamentManager::IsRoomIdAnActiveTournament(int roomId) {
  const auto room = LoadTournamentDataByRoomId(roomId);
  const auto& active = Tournaments()->GetActiveTournaments();
  return std::find(active.begin(), active.end(), room) != active.end();
}

bool TournamentManager::StartTournament(const TournamentId& tournamentId, int matchId,
                                        Ref<Currency::ICurrencyCost> enterTournamentCost) {
  // An unknown tournament would be paid for and entered with no room: refuse it first.
  const auto tournament = LoadTournamentDataById(tournamentId);
  if (!IsValid(tournament)) return false;

  // PayEntry can still refuse here. Without a cost group the method stops before the match is
  // marked as paid and before any event is queued.
  const auto costGroup = PayEntry(enterTournamentCost);
  if (!costGroup) return false;
  MarkMatchPaid(*LoadUserTournamentDataByTournamentId(tournamentId), matchId);

  // The event carries the cost group from PayEntry, so the entry and what was paid for it travel
  // together. It is queued last, when the player's record already has the match as paid.
  Core::QueueEvent(New<EnterBingoTournamentChangeEventMessage>(
      tournament->RoomId(), tournamentId.Id(), matchId, costGroup));
  return true;
}

void TournamentManager::MovePlayerOnLeaderboard(
    const TournamentId& tournamentId, const std::vector<Ref<TournamentMatchUserData>>& matches) {
  // back() needs at least one match. The core's AddRoundResult keeps that rule by returning early
  // on an empty list, and any new caller must keep it too.
  const auto& last = matches.back();
  // With no leaderboard manager the rank stays as it is, but the round's result is already in the
  // player's record.
  if (const auto leaderboards = TournamentLeaderboardManagerLocator::GetManager()) {
    leaderboards->UpdatePlayerRank(tournamentId.Id(), last->Scores(), last->GetCardsPlayed());
  }
}

Ref<IChangeEvent> TournamentManager::SeenEvent(Seen what, const TournamentId& tournamentId) const {
  if (what == Seen::GrandPrize) {
    return New<MarkTournamentGrandPrizeSeenChangeEventMessage>(tournamentId.Id());
  }
  return New<MarkTournamentWinPatternsSeenChangeEventMessage>(tournamentId.Id());
}

int TournamentManager::GetNumberOfTournamentRewards() {
  return _userTournamentRewardMap->GetNumberOfTournamentRewards();
}

int TournamentManager::GetNumberOfTournamentRewardsForGroupId(int groupId) {
  return _userTournamentRewardMap->GetNumberOfTournamentRewardsForGroupId(groupId);
}

void TournamentManager::CollectTournamentRewards(TournamentId tournamentId) {
  const auto reward = _userTournamentRewardMap->LoadRewardDataByTournamentId(tournamentId.Id());
  // A refused collection ends here, with no broadcast and the reward still in the map, so it can
  // be tried again. On success the event is filled from the reward before the map lets go of it.
  if (!reward->CollectRewards()) return;
  Events::EventManager::Broadcast(
      Events::TournamentRewardCollectedEvent(tournamentId.Id(), reward->TournamentGroupId(),
                                             reward->Rank(), reward->GetRewardsForDisplay()));
  _userTournamentRewardMap->RemoveTournamentReward(reward);
}

// The caller gets the panel as a disposable and decides how long it stays: disposing of it
// dismisses the view.
Ref<Core::IDisposable> TournamentManager::PresentTournamentLobbyView(int roomId) {
  auto panel = New<TournamentLobbyViewController>(roomId);
  TournamentLobbyViewController::Present(panel);
  return panel;
}

void TournamentManager::PresentTournamentLeaderboardDialog(int tournamentGroupId,
                                                           Delegate<void()> onDismissCallback) {
  // The group leads to a tournament, the tournament to its room id, and that id to the room whose
  // voice is wanted. If the room list has no such room, the dialog still opens, with an empty
  // voice prefix.
  const auto tournament = LoadTournamentRoomByGroupId(tournamentGroupId);
  const auto room = RoomList::Instance()->LoadById(tournament->RoomId());
  // The voice the player chose for the room, not only the room's own.
  const std::string voicePrefix = room ? IRoomExtensions::GetCurrentVoicePrefix(room) : "";
  TournamentLeaderboardViewController::Present(
      New<TournamentLeaderboardViewController>(tournamentGroupId, voicePrefix,
                                               std::move(onDismissCallback)),
      UI::ViewPresentation::Immediate);
}

const char* TournamentManager::WorldMapTimerPrefabName() const {
  return TournamentWorldMapTimerViewController::kTimerPrefabName;
}

Ref<Core::IDisposable> TournamentManager::PresentTournamentHubDialog(
    TournamentId tournamentId, const std::string& roomName, PlayTournamentCallback playTournament,
    bool isHubViewAnimated) {
  const auto rewards = GetRewardList(tournamentId);
  return PresentHub(New<TournamentHubViewControllerData>(
      tournamentId, roomName, std::move(playTournament), isHubViewAnimated, rewards));
}

bool TournamentManager::HasRoomId(int roomId) const {
  const auto room = Tournaments()->LoadTournamentRoomByRoomId(roomId);
  return !room || room.Get() != NullTournamentRoom::Instance().Get();
}

// Rewards are kept by group, so the id is first turned into its tournament's group. Two
// tournaments of one group therefore give the same list, which may hold rewards earned in either.
std::vector<Ref<IUserTournamentRewardData>> TournamentManager::GetRewardList(
    TournamentId tournamentId) {
  return _userTournamentRewardMap->LoadRewardsForGroupId(
      LoadTournamentDataById(tournamentId)->TournamentGroupId());
}

}  // namespace Tarnix::Game::Tournament
