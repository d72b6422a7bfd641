#pragma once

#include "client/context/game_context_model.h"
#include "game_data/events/game_events.h"
#include "game_data/events/progress_events.h"
#include "game_data/events/round_events.h"
#include "game_data/events/schedule_events.h"
#include "protocol/messages/bingo/achievements.gen.h"

namespace Tarnix::Game::Bingo {

/// Model "BingoUserAchievements": the player's lifetime bingo counters. The server's copy replaces
/// it; between replies the rounds add to it here, so that screens and quests see the new numbers at
/// once. Every read is 0 and every update does nothing until the model has data.
class BingoUserAchievements final
    : public Core::GameContextModel<BingoUserAchievementsMessage, BingoUserAchievements>,
      public Events::IEventListener<Events::BingoWinCalledRankEvent>,
      public Events::IEventListener<Events::BingoAtBallsCalledEvent>,
      public Events::IEventListener<Events::WinPatternGainedEvent>,
      public Events::IEventListener<Events::PowerUpUseByTypeEvent>,
      public Events::IEventListener<Tarnix::Events::BonusDaubByTypeEvent>,
      public Events::IEventListener<Events::ChestOpenedEvent>,
      public Events::IEventListener<Events::CashPerGameEvent>,
      public Events::IEventListener<Events::TournamentRewardCollectedEvent> {
 public:
  /// It hears its eight events from its making to its end.
  void OnWake() override { AttachToEvents(); }
  void OnDestroy() override {
    DetachFromEvents();
    GameContextModel::OnDestroy();
  }
  void AttachToEvents() override;

  int CardsBingoed() const;
  int UserDaubs() const;
  int CardsPlayed() const;
  int BoostsUsed() const;
  int OpenedChestsCount() const;
  int MaxCashPerGame() const;
  int TournamentsPlayedCount() const;
  int HighestTournamentRank() const;

  int GetBoostsUsedByType(int powerUpId, int level) const;
  int GetBonusDaubByType(int daubType) const;
  int GetWinPatternCountById(int winPatternId) const;
  /// Bingos at that rank or better.
  int GetBingosAtLeastAtRank(int rank) const;
  /// Bingos made within that many balls.
  int GetBingosAtLeastAtBallsCalled(int ballsCalled) const;

  // Each creates its record on first use; they need data.
  PowerUpUseListMessage& PowerUpsUsedMap();
  IntToIntDictionaryMessage& BonusDaubs();
  IntToIntDictionaryMessage& WinPatternCounts();
  IntToIntDictionaryMessage& WinRanks();
  IntToIntDictionaryMessage& BingoAtBallsCalled();

  void AddToCardsBingoed(int count);
  void AddToUserDaubs(int count);
  void AddToCardsPlayed(int count);
  void IncrementTournamentsPlayed();

  void OnEventReceived(const Events::BingoWinCalledRankEvent& event) override;
  void OnEventReceived(const Events::BingoAtBallsCalledEvent& event) override;
  void OnEventReceived(const Events::WinPatternGainedEvent& event) override;
  void OnEventReceived(const Events::PowerUpUseByTypeEvent& event) override;
  void OnEventReceived(const Tarnix::Events::BonusDaubByTypeEvent& event) override;
  void OnEventReceived(const Events::ChestOpenedEvent& event) override;
  void OnEventReceived(const Events::CashPerGameEvent& event) override;
  void OnEventReceived(const Events::TournamentRewardCollectedEvent& event) override;
};

}  // namespace Tarnix::Game::Bingo
