/*
 * Builds the tiles of a pathfinding card and ties daubing to the card's characters and targets.
 * The factory picks a delegate by what stands on the tile's index; the tile wraps an ordinary one
 * and tells the delegate when it is made and just before a correct daub. The delegates use that to
 * switch characters and targets between inactive and active, and they enter them in the shared
 * PathfindingRegistry. The instant bingo reads that registry when collected, and daubs lines from
 * active characters to active targets.
 */
#include "game/bingo/pathfinding/pathfinding_bingo_tile.h"

#include "game/bingo/cards/special_tile_manager.h"
#include "game/bingo/pathfinding/pathfinding_helper.h"
#include "game/bingo/pathfinding/pathfinding_registry.h"

namespace Tarnix::Game::Pathfinding {

using namespace Bingo;

PathfindingCharacterBingoTileDelegate::PathfindingCharacterBingoTileDelegate(
    Ref<IPathfindingCardCharacterTile> character)
    : _character(std::move(character)) {
  // Registration happens on construction, so making the delegate is enough for an instant bingo on
  // that card to find the character.
  PathfindingRegistry::RegisterCharacterTile(_character,
                                             _character->PathfindingCardTile()->TileIndex());
}

// The forced daub comes back through PathfindingBingoTile::ForceDaub, which calls
// HandleTileWillBeCorrectlyDaubed on this same delegate. A visible character is thus marked active
// on the way, even if its flag was left set.
void PathfindingCharacterBingoTileDelegate::HandleTileInstantiated(IBingoTile& tile) {
  const Ref<IPathfindingCardTile> cardTile = _character->PathfindingCardTile();
  if (cardTile->IsHidden()) {
    cardTile->SetIsInactive(true);
  } else {
    tile.ForceDaub();
  }
}

void PathfindingCharacterBingoTileDelegate::HandleTileWillBeCorrectlyDaubed(const IBingoTileData&) {
  _character->PathfindingCardTile()->SetIsInactive(false);
}

PathfindingTargetBingoTileDelegate::PathfindingTargetBingoTileDelegate(
    Ref<IPathfindingCardTargetTile> target)
    : _target(std::move(target)) {
  PathfindingRegistry::RegisterTargetTile(_target);
}

// Works as for a character: a hidden target sleeps until its number is daubed, and a visible one
// is daubed at once.
void PathfindingTargetBingoTileDelegate::HandleTileInstantiated(IBingoTile& tile) {
  const Ref<IPathfindingCardTile> cardTile = _target->PathfindingCardTile();
  if (cardTile->IsHidden()) {
    cardTile->SetIsInactive(true);
  } else {
    tile.ForceDaub();
  }
}

void PathfindingTargetBingoTileDelegate::HandleTileWillBeCorrectlyDaubed(const IBingoTileData&) {
  _target->PathfindingCardTile()->SetIsInactive(false);
}

PathfindingBingoTile::PathfindingBingoTile(int index, int number,
                                           Ref<IPathfindingBingoTileDelegate> delegate)
    : _delegate(std::move(delegate)), _tile(New<BingoTile>(index, number)) {
  // The relays go in before the delegate is told, because the delegate may force a daub right away
  // and the inner tile's events then already have a way out.
  Relay();
  _delegate->HandleTileInstantiated(*this);
}

void PathfindingBingoTile::Relay() {
  _relays += _tile->TileCorrectlyDaubed.Subscribe(
      BindWeak(this, [this](const Ref<IBingoTileData>&) { TileCorrectlyDaubed(this); }));
  _relays += _tile->TileIncorrectlyDaubed.Subscribe(
      BindWeak(this, [this](const Ref<IBingoTileData>&) { TileIncorrectlyDaubed(this); }));
  _relays += _tile->TileUndaubed.Subscribe(
      BindWeak(this, [this](const Ref<IBingoTileData>&) { TileUndaubed(this); }));
  _relays += _tile->SpecialTileActivated.Subscribe(
      BindWeak(this, [this](const Ref<IBingoTileData>&, const Ref<ISpecialBingoTile>& specialTile) {
        SpecialTileActivated(this, specialTile);
      }));
  _relays += _tile->SpecialTileCollected.Subscribe(
      BindWeak(this, [this](const Ref<IBingoTileData>&, const Ref<ISpecialBingoTile>& specialTile) {
        SpecialTileCollected(this, specialTile);
      }));
}

bool PathfindingBingoTile::Daub(bool correctlyDaubed) {
  // Asked first, so that a refused daub doesn't wake a character or target.
  if (!_tile->CanDaub()) return false;
  // The delegate hears before the inner tile changes, so listeners to TileCorrectlyDaubed find the
  // character or target already active. An incorrect daub leaves it untouched.
  if (correctlyDaubed) _delegate->HandleTileWillBeCorrectlyDaubed(*this);
  return _tile->Daub(correctlyDaubed);
}

bool PathfindingBingoTile::ForceDaub() {
  if (!_tile->CanForceDaub()) return false;
  _delegate->HandleTileWillBeCorrectlyDaubed(*_tile);
  return _tile->ForceDaub();
}

bool PathfindingBingoTile::AddSpecialTile(const Ref<ISpecialBingoTile>& specialTile, int layer) {
  // The wrapper reports the wrapped tile's id, so it still counts as an instant bingo. Null and
  // other kinds go through unchanged.
  if (specialTile && specialTile->SpecialTileId() == SpecialTileType::InstantBingo) {
    return _tile->AddSpecialTile(New<PathfindingSpecialBingoTileInstantBingo>(specialTile), layer);
  }
  return _tile->AddSpecialTile(specialTile, layer);
}

void PathfindingBingoTile::Dispose() {
  // Cut before the delegate is disposed, so nothing the inner tile raises from then on reaches
  // this tile's subscribers.
  _relays.Clear();
  _delegate->Dispose();
}

PathfindingBingoTileFactory::PathfindingBingoTileFactory(int roomId)
    : _room(PathfindingManagerFactory::GetManager()->LoadPathfindingRoomByRoomId(roomId)) {}

Ref<IBingoTile> PathfindingBingoTileFactory::MakeBingoTile(int cardIndex, int tileIndex,
                                                           int number) {
  const Ref<IPathfindingCard> card = _room->LoadCardByIndex(cardIndex);
  if (!IPathfindingCardExtensions::IsValid(card)) {
    return _defaultFactory->MakeBingoTile(cardIndex, tileIndex, number);
  }
  // Held as locals because Find returns pointers into these maps, which must outlive their use
  // below.
  const CharacterTileMap characters = card->CharacterTiles();
  const TargetTileMap targets = card->TargetTiles();
  const OrderedMap<int, int> specialTiles = card->SpecialTiles();
  // A character wins over a target on the same index, and both win over a preset special tile: if
  // index 12 is in the character and special maps, the tile gets the character and no special
  // tile.
  if (const auto* character = characters.Find(tileIndex)) {
    return New<PathfindingBingoTile>(tileIndex, number,
                                     New<PathfindingCharacterBingoTileDelegate>(*character));
  }
  if (const auto* target = targets.Find(tileIndex)) {
    return New<PathfindingBingoTile>(tileIndex, number,
                                     New<PathfindingTargetBingoTileDelegate>(*target));
  }
  const auto tile =
      New<PathfindingBingoTile>(tileIndex, number, New<PathfindingNormalBingoTileDelegate>());
  // Each card gets its own preset special tile; the card binds it to itself as it takes its tiles.
  if (const int* specialTileId = specialTiles.Find(tileIndex)) {
    // Added through the pathfinding tile rather than the inner one, so a preset instant bingo is
    // wrapped too.
    tile->AddSpecialTile(
        SpecialTileManagerFactory::GetManager()->MakeSpecialBingoTile(*specialTileId, 0), 0);
  }
  return tile;
}

PathfindingSpecialBingoTileInstantBingo::PathfindingSpecialBingoTileInstantBingo(
    Ref<ISpecialBingoTile> wrapped)
    : _wrapped(std::move(wrapped)) {
  // Taken over once, here. Later calls to the setters change only the wrapper, not the wrapped
  // tile.
  _cardContext = _wrapped->CardContext();
  _coordinateModel = _wrapped->CoordinateModel();
}

void PathfindingSpecialBingoTileInstantBingo::HandleSpecialTileCollected(IBingoTile&) {
  const Ref<ISpecialTileCardContext> context = CardContext();
  const Ref<ITileCoordinateModel> model = CoordinateModel();
  // Both are held weakly, so either may have gone by the time the tile is collected.
  if (!context || !model) return;
  const int cardIndex = context->CardIndex();
  // Chosen before the first daub, so a character that wakes during the daubs below gets no path
  // from this collection.
  std::vector<Ref<IPathfindingCardCharacterTile>> characters;
  for (const auto& character : PathfindingRegistry::GetCharacterTiles(cardIndex)) {
    if (!character->PathfindingCardTile()->IsInactive()) characters.push_back(character);
  }
  for (const auto& character : characters) {
    std::vector<Core::IntVector2> targets;
    for (const auto& target : PathfindingRegistry::GetTargetTiles(cardIndex)) {
      const Ref<IPathfindingCardTile> tile = target->PathfindingCardTile();
      // A hidden target whose number hasn't been daubed is still inactive, and no path is made to
      // it.
      if (tile->IsInactive()) continue;
      if (tile->IsHidden()) {
        context->ForceDaubTile(model->GetTileDataAtIndex(tile->TileIndex())->Number());
      }
      if (character->HasReachedTile(target->TargetTileId())) continue;
      targets.push_back(model->GetTileCoordinates(tile->TileIndex()));
    }
    // Goes greedily to the nearest target left, and stops early if the character turns inactive on
    // the way.
    while (!targets.empty() && !character->PathfindingCardTile()->IsInactive()) {
      // Read afresh on each pass, so if the daubs have moved the character, the next line starts
      // from its new tile.
      const Core::IntVector2 from = model->GetTileCoordinates(character->CurrentTileIndex());
      const auto closest = PathfindingHelper::GetClosestTile(from, targets);
      if (!closest) break;
      for (const Core::IntVector2 cell : PathfindingHelper::GetStraightPathToTile(from, *closest)) {
        const Ref<IBingoTileData> tile = model->GetTileWithCoordinates(cell);
        // Cells already correctly daubed are passed over, so a line crossing an earlier one daubs
        // only the gaps.
        if (!tile->IsCorrectlyDaubed()) context->ForceDaubTile(tile->Number());
      }
      // Shrinks the list so that the loop ends: three targets take at most three passes.
      std::erase(targets, *closest);
    }
  }
}

}  // namespace Tarnix::Game::Pathfinding
