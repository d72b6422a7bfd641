/*
 * Follows one bingo round at a time and walks its characters to their targets. A correct daub or a
 * newly registered tile starts a path search from that tile, and each path found is queued on the
 * character. Two arrival events come back: the character tile's drives real progress and can stop
 * the game, while the controller's fills the sets behind the displayed progress and may call the
 * bingo. Set-up installs the round and its listeners; tear-down clears both, and the handlers do
 * nothing without a current round.
 */
#include "game/bingo/pathfinding/pathfinding_game_manager.h"

#include <algorithm>

#include "base/subscription.h"
#include "game/bingo/cards/card_collection_data.h"
#include "game/bingo/pathfinding/pathfinding_character_controller.h"
#include "game/bingo/pathfinding/pathfinding_helper.h"
#include "game/bingo/pathfinding/pathfinding_registry.h"
#include "game/bingo/round/bingo_game.h"
#include "game_data/rooms/room.h"

namespace Tarnix::Game::Pathfinding {
namespace {

using Bingo::IBingoCardController;
using Bingo::IBingoGame;
using Bingo::IBingoTileData;
using Cell = Core::IntVector2;

}  // namespace

/// What the round being watched listens to: the manager's handlers and steps, and its two events
/// and completion flag. The manager itself is static, and a subscription ends with the object it
/// is bound to; so they live in this one object, made at the first use and never replaced, whose
/// subscriptions all end together at the tear-down.
class PathfindingGameManager::Watcher final : public Object {
 public:
  // Tear-down leaves the handlers of these two events in place, so a subscriber carries over from
  // one round to the next.
  Core::QzEvent<const Ref<IPathfindingCharacterController>&> characterArriveAtTarget;
  Core::QzEvent<const Ref<IPathfindingCardCharacterTile>&, const Ref<IPathfindingCardTargetTile>&>
      characterTileArrivedToTarget;
  bool allCardsComplete = false;

  // The old round is dropped first, so setting up twice never leaves two sets of listeners. The
  // game must be stored before the listeners are added, because they are taken from it.
  void SetUp(const Ref<IBingoGame>& newGame) {
    TearDown();
    CurrentGame() = newGame;
    AddEventListeners();
  }

  void TearDown() {
    RemoveEventListeners();
    CurrentGame() = nullptr;
    allCardsComplete = false;
    _reachedTargets->Clear();
    _charactersThatReachedTarget->Clear();
  }

  /// The round's daubs, and the arrivals of the characters registered now and later.
  void AddEventListeners() {
    const Ref<Bingo::ICardCollectionData> cards = CurrentGame()->CardCollection();
    _listeners +=
        cards->TileCorrectlyDaubed.Subscribe(BindWeak(this, &Watcher::HandleTileCorrectlyDaubed));
    for (const int cardIndex : cards->GetCardIndices()) {
      for (const auto& character : PathfindingRegistry::GetCharacterTiles(cardIndex)) {
        Listen(character);
      }
    }
    _listeners += PathfindingRegistry::TargetTileRegistered().Subscribe(
        BindWeak(this, &Watcher::HandleTargetTileRegistered));
    _listeners += PathfindingRegistry::CharacterTileRegistered().Subscribe(
        BindWeak(this, &Watcher::HandleCharacterTileRegistered));
  }

  void RemoveEventListeners() {
    _listeners.Clear();
    _shownArrivals.Clear();
  }

  Ref<IBingoCardController> Card(int cardIndex) const {
    return CurrentGame() ? CurrentGame()->CardCollection()->GetCardForIndex(cardIndex) : nullptr;
  }

  // Gives every active character a chance to walk after something changed at `fromTile`. The
  // blacklist holds the cells where active characters stand and is handed to each search.
  void UpdateConnectedPaths(const Ref<IBingoCardController>& card,
                            const Ref<IBingoTileData>& fromTile) {
    if (!card || !fromTile) return;
    const int cardIndex = card->CardIndex();
    const auto characters = PathfindingRegistry::GetCharacterTiles(cardIndex);
    const auto targets = PathfindingRegistry::GetTargetTiles(cardIndex);
    OrderedSet<Cell> blacklist;
    for (const auto& character : characters) {
      if (character->PathfindingCardTile()->IsInactive()) continue;
      blacklist.Add(card->GetTileCoordinates(character->CurrentTileIndex()));
    }
    for (const auto& character : characters) {
      // A round that ended at an arrival moves nobody else.
      if (!CurrentGame() || CurrentGame()->GameStopped()) return;
      if (character->PathfindingCardTile()->IsInactive()) continue;
      Cell previous = card->GetTileCoordinates(character->CurrentTileIndex());
      // One change can open several targets, so a character keeps going until no further walk is
      // found. After each walk its blacklist entry moves with it: from (0, 0) to (0, 3), the first
      // cell is freed and the second taken before the next search, for this character or a later
      // one.
      while (!character->PathfindingCardTile()->IsInactive() &&
             UpdateCharacterTileIfNecessary(*card, fromTile, character, targets, blacklist)) {
        blacklist.Remove(previous);
        previous = card->GetTileCoordinates(character->CurrentTileIndex());
        blacklist.Add(previous);
        if (!CurrentGame() || CurrentGame()->GameStopped()) return;
      }
    }
  }

  // Tries one walk and returns true only when it queued one, which is what keeps the caller's loop
  // running. Targets this character has already reached, and inactive ones, are left out, so the
  // loop runs out of candidates as targets are used up.
  bool UpdateCharacterTileIfNecessary(const IBingoCardController& card,
                                      const Ref<IBingoTileData>& daubedTile,
                                      const Ref<IPathfindingCardCharacterTile>& character,
                                      const std::vector<Ref<IPathfindingCardTargetTile>>& targets,
                                      const OrderedSet<Cell>& blacklist) {
    std::vector<Cell> openTargets;
    for (const auto& target : targets) {
      if (character->HasReachedTile(target->TargetTileId())) continue;
      if (target->PathfindingCardTile()->IsInactive()) continue;
      openTargets.push_back(card.GetTileCoordinates(target->PathfindingCardTile()->TileIndex()));
    }
    const Ref<IBingoTileData> from = card.GetTileDataAtIndex(character->CurrentTileIndex());
    // Only characters connected to the changed tile are searched for; the rest cannot have gained
    // a route from it.
    if (!PathfindingHelper::AreTilesConnected(card, from, daubedTile)) return false;
    const PathfindingHelper::PathCandidate result =
        PathfindingHelper::GetShortestPathToClosestTile(card, *from, openTargets, &blacklist);
    if (result.Length() == 0 || result.path.IsEmpty()) return false;
    character->QueuePath(*card.GetTileWithCoordinates(result.targetCoords), result.path,
                         result.startIndex, result.endIndex);
    return true;
  }

 private:
  // Hooks both arrival events of a character. The controller's subscription is stored under the
  // controller so that it can be ended alone; the tile's lasts until the listeners are cleared.
  void Listen(const Ref<IPathfindingCardCharacterTile>& character) {
    const Ref<IPathfindingCharacterController> controller = character->CharacterController();
    _shownArrivals[controller] = controller->CharacterArrivedToTarget.Subscribe(
        BindWeak(this, &Watcher::HandleCharacterArrivedToTarget));
    _listeners += character->CharacterArrivedToTarget.Subscribe(
        BindWeak(this, &Watcher::HandleCharacterTileArrivedToTarget));
  }

  void HandleTileCorrectlyDaubed(const Ref<IBingoCardController>& card,
                                 const Ref<IBingoTileData>& tile) {
    UpdateConnectedPaths(card, tile);
  }

  // Treats a registration like a daub on the same tile, so a target that appears beside an already
  // open route is walked to without waiting for another daub.
  void HandleRegistered(const IPathfindingCardTile& tile) {
    const Ref<IBingoCardController> card = Card(tile.CardIndex());
    if (card) UpdateConnectedPaths(card, card->GetTileDataAtIndex(tile.TileIndex()));
  }
  void HandleTargetTileRegistered(const Ref<IPathfindingCardTargetTile>& target) {
    if (CurrentGame()) HandleRegistered(*target->PathfindingCardTile());
  }
  void HandleCharacterTileRegistered(const Ref<IPathfindingCardCharacterTile>& character) {
    if (!CurrentGame()) return;
    // Listening comes before the search, so an arrival caused by the walk queued next is heard.
    Listen(character);
    HandleRegistered(*character->PathfindingCardTile());
  }

  // Completion needs every card at its maximum: with cards at 3 of 3 and 1 of 2, the flag ends
  // false. The flag is set and the game stopped before the event goes out, so subscribers see the
  // final state.
  void HandleCharacterTileArrivedToTarget(const Ref<IPathfindingCardCharacterTile>& character,
                                          const Ref<IPathfindingCardTargetTile>& target) {
    if (!CurrentGame()) return;
    allCardsComplete = true;
    for (const int cardIndex : CurrentGame()->CardCollection()->GetCardIndices()) {
      if (GetProgress(cardIndex) < GetMaxProgress(cardIndex)) {
        allCardsComplete = false;
      }
    }
    if (allCardsComplete && !CurrentGame()->GameStopped()) CurrentGame()->StopGame();
    characterTileArrivedToTarget.Invoke(character, target);
  }

  // Handles the arrival reported by the controller's queue, where the command's target cell and
  // the controller's home tile identify the target and the character in the registry.
  void HandleCharacterArrivedToTarget(const Ref<IPathfindingCharacterController>& controller,
                                      const Ref<IPathfindingCharacterCommand>& command) {
    if (!CurrentGame()) return;
    const int cardIndex = controller->CardIndex();
    const Ref<IBingoCardController> card = Card(cardIndex);
    if (!card) return;
    const Ref<IBingoTileData> tile = card->GetTileWithCoordinates(command->Target());
    const auto target = PathfindingRegistry::GetTargetTile(cardIndex, tile->Index());
    const auto character =
        PathfindingRegistry::GetCharacterTile(cardIndex, controller->TileIndex());
    if (character->PathfindingCardTile()->IsInactive()) _shownArrivals.Remove(controller);
    // GetDisplayProgress only asks whether a target or character is in these sets, so arriving
    // twice at one target does not count twice.
    _reachedTargets->Add(target);
    _charactersThatReachedTarget->Add(character);
    if (card->CanBingo()) {
      card->Bingo();
    } else {
      // Without a bingo the card is still in play, so its characters are checked again for further
      // walks.
      UpdateCardState(cardIndex);
    }
    characterArriveAtTarget.Invoke(controller);
  }

  // Uses each character's own tile as the changed one, so routes are looked for without a new
  // daub.
  void UpdateCardState(int cardIndex) {
    const Ref<IBingoCardController> card = Card(cardIndex);
    if (!card) return;
    for (const auto& character : PathfindingRegistry::GetCharacterTiles(cardIndex)) {
      UpdateConnectedPaths(card, card->GetTileDataAtIndex(character->CurrentTileIndex()));
    }
  }

  Subscriptions _listeners;
  OrderedMap<Ref<IPathfindingCharacterController>, Subscription> _shownArrivals;
};

namespace {

// A missing room or a missing manager counts as an ordinary room, and is ruled out before either
// is used.
bool HasPathfindingData(const IBingoGame& game) {
  const Ref<IRoom> room = game.Room();
  if (!room || !PathfindingManagerFactory::HasManager()) return false;
  return PathfindingManagerFactory::GetManager()->HasPathfindingRoomData(room->RoomId());
}

}  // namespace

PathfindingGameManager::Watcher& PathfindingGameManager::State() {
  Ref<Watcher>& watcher = *_watcher;
  if (!watcher) watcher = New<Watcher>();
  return *watcher;
}

Core::QzEvent<const Ref<IPathfindingCharacterController>&>&
PathfindingGameManager::CharacterArriveAtTarget() {
  return State().characterArriveAtTarget;
}

Core::QzEvent<const Ref<IPathfindingCardCharacterTile>&, const Ref<IPathfindingCardTargetTile>&>&
PathfindingGameManager::CharacterTileArrivedToTarget() {
  return State().characterTileArrivedToTarget;
}

void PathfindingGameManager::HandleGameSetupEnded(const Ref<IBingoGame>& game) {
  // A round in an ordinary room must not move the characters of an earlier pathfinding round.
  if (!game || !HasPathfindingData(*game)) {
    State().TearDown();
    return;
  }
  State().SetUp(game);
}

void PathfindingGameManager::HandleGameDisposed(const Ref<IBingoGame>&) {
  // The watcher lets go first, so none of its handlers is listening while the registry is emptied.
  State().TearDown();
  // The round's tiles and room go with the round, rather than staying until the next maze round's
  // set-up fills the registry afresh: kept, they would hold the ended round's cards and characters
  // alive, and answer for them, through every round played in another room meanwhile.
  PathfindingRegistry::ClearRegisteredData();
}

bool PathfindingGameManager::IsWatchingRound() {
  return static_cast<bool>(CurrentGame());
}

bool PathfindingGameManager::AllCardsComplete() {
  return State().allCardsComplete;
}

namespace {

// Needs a current pathfinding room in the registry; the progress methods read the returned card
// straight away.
Ref<IPathfindingCard> CardOf(int cardIndex) {
  return PathfindingRegistry::GetCurrentPathfindingRoom()->LoadCardByIndex(cardIndex);
}

}  // namespace

// Real progress, from the tiles' own records. Arrivals are counted per character and target: two
// characters that each reached two targets give 4, before the win condition caps it.
int PathfindingGameManager::GetProgress(int cardIndex) {
  const Ref<IPathfindingCard> card = CardOf(cardIndex);
  int reached = 0;
  int arrived = 0;
  const auto targets = PathfindingRegistry::GetTargetTiles(cardIndex);
  for (const auto& target : targets) reached += target->CurrentCapacity();
  for (const auto& character : PathfindingRegistry::GetCharacterTiles(cardIndex)) {
    for (const auto& target : targets) arrived += character->HasReachedTile(target->TargetTileId());
  }
  return GetProgress(card->WinConditionTargetCount(), card->WinConditionCharacterCount(), reached,
                     arrived);
}

// Progress as shown so far, from the sets filled by the controllers' arrivals. Here a target or a
// character counts once at most, so two characters with two targets each give 2 arrivals.
int PathfindingGameManager::GetDisplayProgress(int cardIndex) {
  const Ref<IPathfindingCard> card = CardOf(cardIndex);
  int reached = 0;
  int arrived = 0;
  for (const auto& target : PathfindingRegistry::GetTargetTiles(cardIndex)) {
    reached += _reachedTargets->Contains(target);
  }
  for (const auto& character : PathfindingRegistry::GetCharacterTiles(cardIndex)) {
    arrived += _charactersThatReachedTarget->Contains(character);
  }
  return GetProgress(card->WinConditionTargetCount(), card->WinConditionCharacterCount(), reached,
                     arrived);
}

// The larger requirement is also the cap that the four-argument GetProgress applies, so comparing
// the two tells whether a card is done.
int PathfindingGameManager::GetMaxProgress(int cardIndex) {
  const Ref<IPathfindingCard> card = CardOf(cardIndex);
  return std::max(card->WinConditionCharacterCount(), card->WinConditionTargetCount());
}

int PathfindingGameManager::GetProgress(int targetsRequired, int charactersRequired,
                                        int reachedTargets, int arrivedCharacters) {
  const int t = targetsRequired;
  const int c = charactersRequired;
  // Halved wide: the room's counts are the server's and may sit at either end of the range.
  if (t == c) {
    // Each count is capped before averaging, so a surplus on one side cannot make up for the
    // other. With 3 and 3 required, 5 reached and 1 arrived give (3 + 1) / 2 = 2. The half is
    // dropped, so 3 comes only when both sides are full.
    return static_cast<int>(
        (int64_t{std::min(t, reachedTargets)} + std::min(t, arrivedCharacters)) / 2);
  }
  // With unequal requirements the larger one alone decides: 1 target and 4 characters required,
  // with 2 arrived, give 2 however many targets were reached.
  if (t < c) return std::min(c, arrivedCharacters);
  return std::min(t, reachedTargets);
}

}  // namespace Tarnix::Game::Pathfinding
