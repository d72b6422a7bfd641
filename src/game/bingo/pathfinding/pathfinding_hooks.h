#pragma once

#include <vector>

#include "core/rules/criteria.h"
#include "core/rules/hook_list.h"
#include "game_data/game_types/win_pattern_model.h"

namespace Tarnix::Game {
class IRoom;
}
namespace Tarnix::Game::Bingo {
class GameCard;
class IBingoCardController;
class IBingoGame;
class ICardCollectionData;
}  // namespace Tarnix::Game::Bingo

// How the pathfinding game type plugs into an ordinary round: a card is won by its characters'
// arrivals, and a round in a pathfinding room gets pathfinding cards and counts.
namespace Tarnix::Game::Pathfinding {

/// A card measured by its shown pathfinding progress.
class WinPatternModelPathfinding final : public Bingo::IWinPatternModel {
 public:
  explicit WinPatternModelPathfinding(const Ref<Bingo::IBingoCardController>& cardController)
      : _cardController(cardController) {}
  bool HasWinningPatternForIndices(std::span<const int>) const override;
  OrderedSet<int> GetWinningPatternsForIndices(std::span<const int>) const override {
    return _emptySet;
  }
  bool IsPartOfWinningPattern(int, const OrderedSet<int>&) const override { return false; }
  int CountWinningPatternsForIndices(std::span<const int> indices) const override {
    return HasWinningPatternForIndices(indices) ? 1 : 0;
  }
  int GetCurrentProgress(std::span<const int>) const override;
  int GetMaxProgress() const override;

 private:
  /// Held back weakly: the card holds its model.
  Weak<Bingo::IBingoCardController> _cardController;
  static inline const OrderedSet<int> _emptySet;
};

/// Complete by model progress, whatever is shown.
class IsPathfindingCardBingoedCriterion final
    : public Core::ICriterion<Bingo::IBingoCardController> {
 public:
  bool IsCriterionMet(const Bingo::IBingoCardController& card) const override;
};

/// The number of complete cards, for the round's counts of bingoed cards and of bingos.
class PathfindingBingoedCardCountHook final : public Core::IHook<Bingo::ICardCollectionData, int> {
 public:
  int GetValue(const Bingo::ICardCollectionData& cards, int baseValue) override;
};

/// A pathfinding room's own introduction, when it names one.
class PathfindingIntroTutorialIdHook final : public Core::IHook<IRoom, int> {
 public:
  int GetValue(const IRoom& room, int baseValue) override;
};

/// Turns a round in a pathfinding room into a pathfinding round, and undoes it when the round goes.
class PathfindingPreGameSetupHook final
    : public Core::IHook<Bingo::IBingoGame, std::vector<Ref<Bingo::GameCard>>> {
 public:
  std::vector<Ref<Bingo::GameCard>> GetValue(const Bingo::IBingoGame& game,
                                             std::vector<Ref<Bingo::GameCard>> cards) override;
  void HandleGameWillBeDisposed(const Ref<Bingo::IBingoGame>& game);

 private:
  Subscription _disposal;
};

namespace PathfindingHooks {
/// At start-up: the room's intro hook, the round's set-up hook, the manager's watch, the win model
/// and the cards' progress tray.
void Install();
}  // namespace PathfindingHooks

}  // namespace Tarnix::Game::Pathfinding
