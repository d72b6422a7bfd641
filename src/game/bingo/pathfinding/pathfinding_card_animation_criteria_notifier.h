#pragma once

#include <vector>

#include "base/subscription.h"
#include "core/rules/criteria_notifier.h"
#include "game/bingo/pathfinding/pathfinding_character_controller.h"
#include "game/bingo/pathfinding/pathfinding_interfaces.h"

namespace Tarnix::Game::Bingo {
class IBingoGame;
}

namespace Tarnix::Game::Pathfinding {

/// Met while none of a pathfinding card's characters is walking or animating, or while the card
/// isn't on the page shown: something that waits for the card's walks can hold on it.
class PathfindingCardAnimationCriteriaNotifier final : public Core::ICriteriaNotifier,
                                                       public Core::IDisposable {
 public:
  PathfindingCardAnimationCriteriaNotifier(Ref<Bingo::IBingoGame> bingoGame,
                                           Ref<IPathfindingCard> pathfindingCard);

  Core::QzEvent<Core::ICriteriaNotifier&>& CriteriaIsMetUpdated() override { return _updated; }
  bool IsCriteriaMet() const override;
  void Dispose() override;

 private:
  void HandleGameSetupEnded(const Ref<Bingo::IBingoGame>& game);
  void HandlePath(const Ref<IPathfindingCharacterController>& controller,
                  const Ref<IPathfindingCharacterCommand>& command);
  void Announce() { _updated.Invoke(*this); }

  Core::QzEvent<Core::ICriteriaNotifier&> _updated;
  Ref<Bingo::IBingoGame> _bingoGame;
  Ref<IPathfindingCard> _pathfindingCard;
  std::vector<Ref<IPathfindingCharacterController>> _controllers;
  Subscriptions _paths;
  Subscription _setupEnded;
  Subscription _pageUpdated;
};

}  // namespace Tarnix::Game::Pathfinding
