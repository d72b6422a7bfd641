#pragma once

#include <cstdint>
#include <string>

#include "base/delegate.h"
#include "core/lifecycle/managed_singleton.h"
#include "features/tournaments/super/super_tournament_leaderboard.h"
#include "game_data/limited_time_events/limited_time_event.h"
#include "game_data/tournaments/i_tournament_manager.h"

namespace Tarnix::Game::Tournament {

class UserSuperTournamentDataMap;
class IUserSuperTournamentProgress;
class IUserFlashTournamentRewardMap;

/// The super tournament: every round outside a flash tournament adds its score to the player's
/// progress in the current super bracket. Until the models are handed over it answers as with no
/// event.
class SuperTournamentManager final : public Core::ManagedSingleton<SuperTournamentManager>,
                                     public LimitedTimeEvents::ILimitedTimeEventFilter {
 public:
  static constexpr char kRewardsTitleKey[] = "SUPER_TOURNAMENT:HEADER:TOURNAMENT";
  static constexpr char kRewardsVoicePrefix[] = "female";

  void SetContextData(Ref<UserSuperTournamentDataMap> tournamentData,
                      Ref<IUserFlashTournamentRewardMap> rewardMap);

  int EventId() const;
  bool HasActiveTournament() const;
  int64_t EventEndTime() const;
  int64_t BracketEndTime() const;
  /// −1 without data.
  int BracketId() const;
  bool HasSeenIntroDialog() const;
  void SetHasSeenIntroDialog(bool seen);
  bool HasPlayedInEvent() const;
  bool HasPlayedInMostRecentTournament() const;
  bool HasPlayedInFinalBracket() const;
  std::string MostRecentBracketName() const;
  std::string MostRecentBracketNameInnerShadowColor() const;
  int64_t EventTimeLeft() const;
  /// Placed in a bracket.
  bool IsUserParticipating() const;
  /// The event runs, there is a bracket, and the player's level reaches it.
  bool CanUserParticipate() const;
  int ScoreDelta() const { return _scoreDelta; }
  void SetScoreDelta(int scoreDelta) { _scoreDelta = scoreDelta; }

  std::string BracketName(int bracketId) const;
  std::string BracketNameInnerShadowColor(int bracketId) const;
  Ref<ITournamentRoomData> LoadTournamentRoomData(int bracketId) const;
  Ref<IUserSuperTournamentProgress> TournamentProgress(int bracketId) const;

  /// Adds one round's score to the bracket's progress and moves the player's row.
  void AddGameResult(int bracketId, int score);
  void MarkTournamentIntroAsSeen();
  void CollectTournamentRewards(TournamentId tournamentId);
  /// Queues a dialog for each unclaimed super reward.
  void PresentRewards();
  /// Opens the super hub of a bracket; −1 stands for the current one.
  void PresentHubDialog(int bracketId, Delegate<void()> onDismissCallback);

  /// A super tournament's event: its first task is of that kind.
  bool IsValid(const LimitedTimeEvents::ILimitedTimeEvent& limitedTimeEvent) const override;

  void Dispose() override;

 private:
  Ref<UserSuperTournamentDataMap> _superTournamentData;
  Ref<IUserFlashTournamentRewardMap> _rewardMap;
  int _scoreDelta = 0;
};

}  // namespace Tarnix::Game::Tournament
