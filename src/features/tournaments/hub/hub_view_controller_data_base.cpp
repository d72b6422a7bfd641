/*
 * Reads the tournament and the player's record once, when a hub is built, and derives the round
 * number from them. The accessors ask the manager again on each call, so they can return newer
 * data than the stored `_tournamentData`, `_userData` and `_currentRoundNumber`.
 */
#include "features/tournaments/hub/hub_view_controller_data_base.h"

#include "game_data/tournaments/tournament_match_user_data.h"

namespace Tarnix::Game::Tournament {

HubViewControllerDataBase::HubViewControllerDataBase(TournamentId tournamentId,
                                                     std::string roomName,
                                                     PlayTournamentCallback playTournament,
                                                     bool isHubViewAnimated)
    : _roomName(std::move(roomName)),
      _tournamentId(tournamentId),
      _playTournament(std::move(playTournament)),
      _isHubViewAnimated(isHubViewAnimated) {
  const auto manager = TournamentManagerFactory::GetManager();
  _tournamentData = manager->LoadTournamentDataById(_tournamentId);
  _userData = manager->LoadUserTournamentDataByTournamentId(_tournamentId);
  // The lookup goes by `_tournamentId`, so the id must be set before this call. With three rounds
  // in the last match this gives 3, and an animated hub then lowers it to 2.
  _currentRoundNumber = static_cast<int>(RoundUserDataList().size());
  if (_isHubViewAnimated) {
    if (_currentRoundNumber < 1) {
      _isHubViewAnimated = false;
    } else {
      --_currentRoundNumber;
    }
  }
}

Ref<ITournamentRoomData> HubViewControllerDataBase::TournamentRoomData() const {
  return TournamentManagerFactory::GetManager()->LoadTournamentDataById(_tournamentId);
}

Ref<IUserTournamentRoomData> HubViewControllerDataBase::UserTournamentRoomData() const {
  return TournamentManagerFactory::GetManager()->LoadUserTournamentDataByTournamentId(
      _tournamentId);
}

std::vector<Ref<TournamentRoundUserData>> HubViewControllerDataBase::RoundUserDataList() const {
  const auto user = UserTournamentRoomData();
  if (!user) return {};
  const auto matches = user->MatchData();
  // No record, no match and a null last match all give an empty list, which the constructor counts
  // as round 0.
  if (matches.empty() || !matches.back()) return {};
  return matches.back()->RoundData();
}

}  // namespace Tarnix::Game::Tournament
