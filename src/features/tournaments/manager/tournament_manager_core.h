#pragma once

#include <string>
#include <vector>

#include "game_data/tournaments/i_tournament_manager.h"

namespace Tarnix {
class IChangeEvent;
}

namespace Tarnix::Game::Tournament {

class HubViewControllerDataBase;
class ITournamentRoomDataMap;
class IUserTournamentRoomDataMap;

/// What the regular and the flash tournaments do alike behind the common contract, over a
/// catalogue of tournaments and the player's records of them. Each manager brings those, and says
/// how a round moves its leaderboard, which change events tell the server what the player has
/// seen, and which timer it shows on the map.
class TournamentManagerCore : public virtual ITournamentManager {
 public:
  std::string CustomUserName() const override;
  Ref<ITournamentRoomData> LoadTournamentDataByRoomId(int roomId) override;
  Ref<ITournamentRoomData> LoadTournamentDataById(TournamentId tournamentId) override;
  Ref<ITournamentRoomData> LoadTournamentRoomByGroupId(int groupId) override;
  std::vector<Ref<ITournamentRoomData>> GetActiveTournaments() override;
  Ref<IUserTournamentRoomData> LoadUserTournamentDataByTournamentId(
      const TournamentId& tournamentId) override;
  bool IsRoomIdAnInactiveTournament(int roomId) override;
  /// Ignored while there is no round to take it.
  void AddRoundResult(const TournamentId& tournamentId, int score, int cardsPlayed) override;
  void MarkTournamentGrandPrizeAsSeen(TournamentId tournamentId) override;
  void MarkTournamentWinPatternsAsSeen(TournamentId tournamentId) override;
  Ref<Core::IDisposable> PresentTournamentWorldMapTimerView(
      const std::string& viewManagerName) override;

 protected:
  enum class Seen { GrandPrize, WinPatterns };

  TournamentManagerCore(Ref<ITournamentRoomDataMap> tournamentMap,
                        Ref<IUserTournamentRoomDataMap> userTournamentDataMap);

  /// After a round's result is in the player's record, whose last match took it.
  virtual void MovePlayerOnLeaderboard(
      const TournamentId& tournamentId,
      const std::vector<Ref<TournamentMatchUserData>>& matches) = 0;
  virtual Ref<IChangeEvent> SeenEvent(Seen what, const TournamentId& tournamentId) const = 0;
  /// Queues an event of this kind of tournament: with the game's controller, unless the manager
  /// was made with one of its own.
  virtual void QueueChangeEvent(Ref<IChangeEvent> event) const;
  virtual const char* WorldMapTimerPrefabName() const = 0;

  /// Opens the hub on data that is both its data source and its delegate.
  static Ref<Core::IDisposable> PresentHub(const Ref<HubViewControllerDataBase>& data);

  const Ref<ITournamentRoomDataMap>& Tournaments() const { return _tournamentMap; }

 private:
  Ref<ITournamentRoomDataMap> _tournamentMap;
  Ref<IUserTournamentRoomDataMap> _userTournamentDataMap;
};

}  // namespace Tarnix::Game::Tournament
