/*
 * Tells waiting code whether a card's character walks are over. It collects the card's character
 * controllers once, then announces whenever one of their paths starts or ends or the shown page
 * changes. An announcement carries no result, so listeners call IsCriteriaMet for the current
 * state.
 */
#include "game/bingo/pathfinding/pathfinding_card_animation_criteria_notifier.h"

#include <algorithm>

#include "game/bingo/cards/card_collection_data.h"
#include "game/bingo/round/bingo_game.h"

namespace Tarnix::Game::Pathfinding {

using Self = PathfindingCardAnimationCriteriaNotifier;

PathfindingCardAnimationCriteriaNotifier::PathfindingCardAnimationCriteriaNotifier(
    Ref<Bingo::IBingoGame> bingoGame, Ref<IPathfindingCard> pathfindingCard)
    : _bingoGame(std::move(bingoGame)), _pathfindingCard(std::move(pathfindingCard)) {
  for (const auto& [index, character] : _pathfindingCard->CharacterTiles()) {
    const Ref<IPathfindingCharacterController> controller = character->CharacterController();
    _controllers.push_back(controller);
    _paths += controller->CharacterPathStarted.Subscribe(BindWeak(this, &Self::HandlePath));
    _paths += controller->CharacterPathEnded.Subscribe(BindWeak(this, &Self::HandlePath));
  }
  _setupEnded =
      Bingo::BingoGame::GameSetupEnded().Subscribe(BindWeak(this, &Self::HandleGameSetupEnded));
}

bool PathfindingCardAnimationCriteriaNotifier::IsCriteriaMet() const {
  // After Dispose both are null and the criterion counts as met, so nobody is left waiting on a
  // finished round.
  if (!_bingoGame || !_pathfindingCard) return true;
  if (!_bingoGame->CardCollection()->IsCardIndexInActivePage(_pathfindingCard->CardIndex())) {
    return true;
  }
  // Also true for a card without characters.
  return std::ranges::none_of(_controllers, [](const auto& c) { return c->IsProcessingPath(); });
}

void PathfindingCardAnimationCriteriaNotifier::HandleGameSetupEnded(const Ref<Bingo::IBingoGame>&) {
  if (!_bingoGame) return;
  // Assigned rather than added, so a repeated setup event leaves one page subscription, not two.
  _pageUpdated =
      _bingoGame->CardCollection()->ActivePageUpdated.Subscribe(BindWeak(this, &Self::Announce));
}

void PathfindingCardAnimationCriteriaNotifier::HandlePath(
    const Ref<IPathfindingCharacterController>& controller,
    const Ref<IPathfindingCharacterCommand>&) {
  if (_pathfindingCard && controller->CardIndex() == _pathfindingCard->CardIndex()) Announce();
}

void PathfindingCardAnimationCriteriaNotifier::Dispose() {
  // Subscriptions go first, so no handler runs while the references are being dropped.
  _setupEnded.Reset();
  _paths.Clear();
  _pageUpdated.Reset();
  _bingoGame = nullptr;
  _pathfindingCard = nullptr;
  _controllers.clear();
}

}  // namespace Tarnix::Game::Pathfinding
