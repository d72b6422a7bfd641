#pragma once

#include "base/subscription.h"
#include "features/events/global/global_event_manager.h"

namespace Tarnix::Game::Bingo {
class BingoGameResult;
class IBingoGame;
}  // namespace Tarnix::Game::Bingo

namespace Tarnix::Game::BingoEvents::GlobalEvents {

/// The game's side of global events: a round's score, multiplied by the event's first tier,
/// becomes its points. Game points are cleared at the start of every round and at the end of a
/// global event. It shows no dialog for the event or its threshold rewards.
class AppGlobalEventDelegate final : public LimitedTimeEvents::GlobalEvents::IGlobalEventDelegate {
 public:
  /// Subscribes to the start and end of rounds and to the end of events.
  AppGlobalEventDelegate();

  int GlobalEventPointsEarnedInGame() const override { return _pointsEarnedInGame; }
  void SetGlobalEventPointsEarnedInGame(int points) { _pointsEarnedInGame = points; }
  int GlobalEventPointsEarnedInMatch() const override { return _pointsEarnedInMatch; }
  void SetGlobalEventPointsEarnedInMatch(int points) { _pointsEarnedInMatch = points; }
  int GlobalEventPointsMultiplier() const override { return _pointsMultiplier; }
  void SetGlobalEventPointsMultiplier(int multiplier) { _pointsMultiplier = multiplier; }

  void GainGlobalEventPoints() override;
  bool TryUpdatePointsMultiplier(int newMultiplier) override;
  std::optional<Rewards::RewardList> CreateItemRewardList(const Ref<ItemQuantityListMessage>&, bool,
                                                          const std::vector<int>&) override {
    return std::nullopt;
  }
  void ShowGlobalEventDialog(int eventId) override;
  void ShowThresholdRewardsDialog(const Rewards::RewardList&, int,
                                  LimitedTimeEvents::GlobalEvents::GlobalEventType) override {}
  void IncrementGlobalEventPointsEarnedInMatch(bool) override {}
  int GetGlobalEventMultiplierForTier(int tier) override;

  void Reset();
  void ResetMatch();
  void Dispose() override;

 private:
  void HandleGameStartedEvent(const Ref<Bingo::IBingoGame>& game);
  void HandleGameEndedWithScore(const Ref<Bingo::BingoGameResult>& gameResult, int score);
  void HandleOnLimitedTimeEventEnded(int eventId);
  Ref<LimitedTimeEvents::ILimitedTimeEvent> CurrentEvent() const;
  bool IsCurrentEventGlobal() const;

  int _pointsEarnedInGame = 0;
  int _pointsEarnedInMatch = 0;
  int _pointsMultiplier = 0;
  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Game::BingoEvents::GlobalEvents
