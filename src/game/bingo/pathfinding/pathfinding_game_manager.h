#pragma once

#include "base/ordered_map.h"
#include "base/static.h"
#include "core/events/qz_event.h"
#include "game/bingo/pathfinding/pathfinding_interfaces.h"

namespace Tarnix::Game::Bingo {
class IBingoGame;
}

namespace Tarnix::Game::Pathfinding {

class IPathfindingCharacterController;

/// Runs a pathfinding round: every correct daub moves the characters joined to it towards their
/// targets in the model at once; the walks play on screen afterwards.
///
/// A model arrival is decided at once and drives the search, the cards' completion and the end of
/// the round; a shown arrival comes when the walk has played and drives the card's own bingo and
/// the figures that the player sees.
class PathfindingGameManager {
 public:
  /// After each shown arrival.
  static Core::QzEvent<const Ref<IPathfindingCharacterController>&>& CharacterArriveAtTarget();
  /// After each model arrival; `AllCardsComplete` tells whether it ended the round.
  static Core::QzEvent<const Ref<IPathfindingCardCharacterTile>&,
                       const Ref<IPathfindingCardTargetTile>&>&
  CharacterTileArrivedToTarget();

  /// Watches the round when its room has pathfinding data; any other round is left alone.
  static void HandleGameSetupEnded(const Ref<Bingo::IBingoGame>& game);
  /// Forgets the round and empties the registry.
  static void HandleGameDisposed(const Ref<Bingo::IBingoGame>& game);
  static bool IsWatchingRound();

  /// Every card of the round is complete by model progress.
  static bool AllCardsComplete();
  static int GetProgress(int cardIndex);
  static int GetDisplayProgress(int cardIndex);
  static int GetMaxProgress(int cardIndex);
  static int GetProgress(int targetsRequired, int charactersRequired, int reachedTargets,
                         int arrivedCharacters);

 private:
  class Watcher;
  /// Made once, at the first use, with the two events.
  static Watcher& State();
  static Ref<Bingo::IBingoGame>& CurrentGame() { return *_currentBingoGame; }

  static inline Static<Ref<Watcher>> _watcher;
  /// The round being watched.
  static inline Static<Ref<Bingo::IBingoGame>> _currentBingoGame;
  /// The targets and characters of the round's shown arrivals.
  static inline Static<OrderedSet<Ref<IPathfindingCardTargetTile>>> _reachedTargets;
  static inline Static<OrderedSet<Ref<IPathfindingCardCharacterTile>>> _charactersThatReachedTarget;
};

}  // namespace Tarnix::Game::Pathfinding
