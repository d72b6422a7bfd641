#pragma once

#include <string>

#include "client/api/request_observer.h"
#include "client/forward.h"
#include "features/tournaments/i_flash_tournament_manager.h"
#include "features/tournaments/manager/tournament_manager_core.h"
#include "game_data/limited_time_events/limited_time_event.h"
#include "game_data/tournaments/i_tournament_manager.h"

namespace Tarnix::Game::Tournament {

class IUserTournamentRewardData;

class UserFlashTournamentDataMap;
class IUserFlashTournamentRewardMap;
class FlashBracketBook;

/// The flash tournaments: the player's current bracket and the unclaimed bracket rewards. There is
/// one bracket at a time, so every lookup by room, group or id answers it.
class FlashTournamentManager final : public IFlashTournamentManager,
                                     public TournamentManagerCore,
                                     public LimitedTimeEvents::ILimitedTimeEventFilter {
 public:
  /// Without a change-event controller it takes the game's.
  FlashTournamentManager(Ref<UserFlashTournamentDataMap> flashTournamentData,
                         Ref<IUserFlashTournamentRewardMap> rewardMap,
                         Ref<Core::IChangeEventController> changeEventController = nullptr);

  int EventId() const override;
  std::string BracketName() const override;
  std::string BracketNameInnerShadowColor() const override;
  std::string MostRecentBracketName() const override;
  std::string MostRecentBracketNameInnerShadowColor() const override;
  bool HasPlayedInEvent() const override;
  bool HasPlayedInMostRecentTournament() const override;
  bool HasPlayedInFinalBracket() const override;
  bool HasActiveTournament() const override;
  int64_t EventEndTime() const override;
  int64_t EventTimeLeft() const override;

  bool IsRoomIdAnActiveTournament(int roomId) override;
  bool StartTournament(const TournamentId& tournamentId, int matchId,
                       Ref<Currency::ICurrencyCost> enterTournamentCost) override;
  /// False, with nothing paid, when the cost can't be paid. A first match's entry that comes too
  /// soon after the last one goes out once the gap has passed.
  bool StartTournament(const TournamentId& tournamentId, int matchId,
                       Ref<Currency::ICurrencyCost> enterTournamentCost,
                       Ref<Core::IAPIRequestObserver> chainedObserver) override;
  /// Bracket rewards are shown by `PresentRewards`, never counted with the regular ones: no room
  /// has a regular tournament's reward record here either.
  Ref<IUserTournamentRewardData> LoadUserTournamentRewardDataByRoomId(int roomId);
  int GetNumberOfTournamentRewards() override { return 0; }
  int GetNumberOfTournamentRewardsForGroupId(int) override { return 0; }
  bool HasTournamentRewards() override { return false; }
  bool HasTournamentRewardsForGroupId(int) override { return false; }
  void CollectTournamentRewards(TournamentId tournamentId) override;
  Ref<Core::IDisposable> PresentTournamentLobbyView(int roomId) override;
  void PresentTournamentLeaderboardDialog(int tournamentGroupId,
                                          Delegate<void()> onDismissCallback) override;
  Ref<Core::IDisposable> PresentTournamentHubDialog(TournamentId tournamentId,
                                                    const std::string& roomName,
                                                    PlayTournamentCallback playTournament,
                                                    bool isHubViewAnimated) override;
  void PresentRewards() override;

  bool HasRoomId(int roomId) const override;
  /// A flash tournament's event: its first task is of that kind.
  bool IsValid(const LimitedTimeEvents::ILimitedTimeEvent& limitedTimeEvent) const override;

 private:
  FlashTournamentManager(const Ref<FlashBracketBook>& book,
                         Ref<UserFlashTournamentDataMap> flashTournamentData,
                         Ref<IUserFlashTournamentRewardMap> rewardMap,
                         Ref<Core::IChangeEventController> changeEventController);

  /// A bracket ranks by all the matches' cards.
  void MovePlayerOnLeaderboard(const TournamentId& tournamentId,
                               const std::vector<Ref<TournamentMatchUserData>>& matches) override;
  Ref<IChangeEvent> SeenEvent(Seen what, const TournamentId& tournamentId) const override;
  void QueueChangeEvent(Ref<IChangeEvent> event) const override;
  const char* WorldMapTimerPrefabName() const override;

  Ref<UserFlashTournamentDataMap> _flashTournamentData;
  Ref<IUserFlashTournamentRewardMap> _rewardMap;
  Ref<Core::IChangeEventController> _changeEventController;
};

}  // namespace Tarnix::Game::Tournament
