#pragma once

#include <string>
#include <vector>

#include "features/tournaments/hub/tournament_hub_header.h"
#include "features/tournaments/hub/tournament_hub_interfaces.h"

namespace Tarnix::Game::Tournament {

/// What the regular and the flash tournament's side of the hub share: the tournament it shows and
/// the player's record of it, the play action, and the round that the hub's animation unlocks.
class HubViewControllerDataBase : public ITournamentHubViewControllerDataSource,
                                  public ITournamentHubViewControllerDelegate,
                                  public ITournamentHubHeaderViewControllerDataSource,
                                  public ITournamentHubHeaderViewControllerDelegate {
 public:
  TournamentId GetTournamentId() const override { return _tournamentId; }
  std::string RoomName() const override { return _roomName; }
  bool IsHubViewAnimated() const override { return _isHubViewAnimated; }
  PlayTournamentCallback PlayTournament() const override { return _playTournament; }
  Ref<ITournamentRoomData> TournamentRoomData() const override;
  Ref<IUserTournamentRoomData> UserTournamentRoomData() const override;
  /// The rounds of the last match; none before the first.
  std::vector<Ref<TournamentRoundUserData>> RoundUserDataList() const override;

  int CurrentRoundNumber() const { return _currentRoundNumber; }

 protected:
  /// Reads the tournament and the player's record as they are now. An animated hub unlocks the
  /// round after the one just played, so it counts one round fewer; with none played it isn't
  /// animated.
  HubViewControllerDataBase(TournamentId tournamentId, std::string roomName,
                            PlayTournamentCallback playTournament, bool isHubViewAnimated);

  std::string _roomName;
  TournamentId _tournamentId;
  PlayTournamentCallback _playTournament;
  bool _isHubViewAnimated;
  int _currentRoundNumber = 0;
  Ref<ITournamentRoomData> _tournamentData;
  Ref<IUserTournamentRoomData> _userData;
};

}  // namespace Tarnix::Game::Tournament
