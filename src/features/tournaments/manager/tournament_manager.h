#pragma once

#include "features/tournaments/data/tournament_room_data_map.h"
#include "features/tournaments/data/user_tournament_reward_map.h"
#include "features/tournaments/data/user_tournament_room_map.h"
#include "features/tournaments/manager/tournament_manager_core.h"

namespace Tarnix::Game::Tournament {

/// The regular tournaments: the catalogue, the player's records and the unclaimed rewards behind
/// the common contract. Matches are paid for here, round results reach the leaderboard from here,
/// and the regular tournament screens open from here. It keeps nothing of its own.
class TournamentManager final : public TournamentManagerCore {
 public:
  TournamentManager(Ref<ITournamentRoomDataMap> tournamentMap,
                    Ref<IUserTournamentRoomDataMap> userTournamentDataMap,
                    Ref<IUserTournamentRewardMap> rewardMap);

  bool IsRoomIdAnActiveTournament(int roomId) override;
  /// False, with nothing paid or recorded, for an unknown tournament or a cost the player can't
  /// pay.
  bool StartTournament(const TournamentId& tournamentId, int matchId,
                       Ref<Currency::ICurrencyCost> enterTournamentCost) override;
  int GetNumberOfTournamentRewards() override;
  int GetNumberOfTournamentRewardsForGroupId(int groupId) override;
  bool HasTournamentRewards() override { return GetNumberOfTournamentRewards() > 0; }
  bool HasTournamentRewardsForGroupId(int groupId) override {
    return GetNumberOfTournamentRewardsForGroupId(groupId) > 0;
  }
  void CollectTournamentRewards(TournamentId tournamentId) override;
  Ref<Core::IDisposable> PresentTournamentLobbyView(int roomId) override;
  void PresentTournamentLeaderboardDialog(int tournamentGroupId,
                                          Delegate<void()> onDismissCallback) override;
  Ref<Core::IDisposable> PresentTournamentHubDialog(TournamentId tournamentId,
                                                    const std::string& roomName,
                                                    PlayTournamentCallback playTournament,
                                                    bool isHubViewAnimated) override;

  /// Whether a regular tournament of the catalogue, running or not, is played in the room.
  bool HasRoomId(int roomId) const override;
  /// The unclaimed rewards of the tournament's group.
  std::vector<Ref<IUserTournamentRewardData>> GetRewardList(TournamentId tournamentId);

 private:
  void MovePlayerOnLeaderboard(const TournamentId& tournamentId,
                               const std::vector<Ref<TournamentMatchUserData>>& matches) override;
  Ref<IChangeEvent> SeenEvent(Seen what, const TournamentId& tournamentId) const override;
  const char* WorldMapTimerPrefabName() const override;

  Ref<IUserTournamentRewardMap> _userTournamentRewardMap;
};

}  // namespace Tarnix::Game::Tournament
