/*
 * Keeps the round's pathfinding data in static maps, so that callers can file tiles once and look
 * them up by card index and tile index. A character or target goes in twice: as itself in a nested
 * map, and as its card tile in one flat map under a string key. Registration writes both maps
 * first and raises its event last; unregistration removes both entries. Single lookups that find
 * nothing answer with a null object, so callers can chain calls on the result. A small separate
 * holder keeps the installed manager.
 */
#include "game/bingo/pathfinding/pathfinding_registry.h"

#include "base/errors.h"
#include "base/static.h"
#include "core/math/math_utils.h"

namespace Tarnix::Game::Pathfinding {
namespace {

// Searches with `Find` at both levels, and a miss at either gives a null Ref. Unlike the `[]` used
// to register, a query leaves no empty card entry behind.
template <class T>
Ref<T> Get(const OrderedMap<int, OrderedMap<int, Ref<T>>>& map, int cardIndex, int tileIndex) {
  const auto* card = map.Find(cardIndex);
  const auto* entry = card ? card->Find(tileIndex) : nullptr;
  return entry ? *entry : nullptr;
}

template <class T>
std::vector<Ref<T>> List(const OrderedMap<int, OrderedMap<int, Ref<T>>>& map, int cardIndex) {
  const auto* card = map.Find(cardIndex);
  return card ? card->Values() : std::vector<Ref<T>>();
}

}  // namespace

Core::QzEvent<const Ref<IPathfindingCardCharacterTile>&>&
PathfindingRegistry::CharacterTileRegistered() {
  return *_characterTileRegistered;
}

Core::QzEvent<const Ref<IPathfindingCardTargetTile>&>& PathfindingRegistry::TargetTileRegistered() {
  return *_targetTileRegistered;
}

void PathfindingRegistry::RegisterRoom(Ref<IPathfindingRoom> room) {
  // A null argument is stored as the null room, so the getter's result can be dereferenced
  // unchecked, as the tile views do to reach `AssetData()`.
  _currentRoom->room = room ? std::move(room) : NullPathfindingRoom::Instance();
}

Ref<IPathfindingRoom> PathfindingRegistry::GetCurrentPathfindingRoom() {
  return _currentRoom->room;
}

void PathfindingRegistry::ClearRegisteredData() {
  _pathfindingCardTileMap->Clear();
  _targetTiles->Clear();
  _characterTiles->Clear();
  _currentRoom->room = NullPathfindingRoom::Instance();
}

std::string PathfindingRegistry::GetKeyForTile(const IPathfindingCardTile& tile) {
  return Core::MathUtils::GetKey(tile.CardIndex(), tile.TileIndex());
}

// The key comes from the tile's own indices, so a second tile at the same position replaces the
// first.
void PathfindingRegistry::RegisterCardTile(const Ref<IPathfindingCardTile>& tile) {
  (*_pathfindingCardTileMap)[GetKeyForTile(*tile)] = tile;
}

void PathfindingRegistry::UnregisterCardTile(const Ref<IPathfindingCardTile>& tile) {
  _pathfindingCardTileMap->Remove(GetKeyForTile(*tile));
}

Ref<IPathfindingCardTile> PathfindingRegistry::GetCardTile(int cardIndex, int tileIndex) {
  const auto* tile = _pathfindingCardTileMap->Find(Core::MathUtils::GetKey(cardIndex, tileIndex));
  return tile ? *tile : NullPathfindingCardTile::Instance();
}

bool PathfindingRegistry::HasCardTile(int cardIndex, int tileIndex) {
  return _pathfindingCardTileMap->Contains(Core::MathUtils::GetKey(cardIndex, tileIndex));
}

// The card tile is filed under its own `TileIndex()`, the character under `startingTileIndex`. The
// tile views ask for both with one bingo tile index, so the two must agree when this is called. A
// subscriber to the event finds both entries in place.
void PathfindingRegistry::RegisterCharacterTile(const Ref<IPathfindingCardCharacterTile>& character,
                                                int startingTileIndex) {
  RegisterCardTile(character->PathfindingCardTile());
  RegisterCharacterTilePosition(character, startingTileIndex);
  _characterTileRegistered->Invoke(character);
}

void PathfindingRegistry::RegisterCharacterTilePosition(
    const Ref<IPathfindingCardCharacterTile>& character, int tileIndex) {
  (*_characterTiles)[character->PathfindingCardTile()->CardIndex()][tileIndex] = character;
}

void PathfindingRegistry::UnregisterCharacterTile(
    const Ref<IPathfindingCardCharacterTile>& character) {
  const Ref<IPathfindingCardTile> tile = character->PathfindingCardTile();
  auto* card = _characterTiles->Find(tile->CardIndex());
  // Tested before either map changes: with no character at this position, the card tile stays
  // registered too, and a repeated call does nothing.
  if (!card || !card->Contains(tile->TileIndex())) return;
  UnregisterCardTile(tile);
  card->Remove(tile->TileIndex());
}

bool PathfindingRegistry::HasCharacterTile(int cardIndex, int tileIndex) {
  return Get(*_characterTiles, cardIndex, tileIndex) != nullptr;
}

Ref<IPathfindingCardCharacterTile> PathfindingRegistry::GetCharacterTile(int cardIndex,
                                                                         int tileIndex) {
  const auto character = Get(*_characterTiles, cardIndex, tileIndex);
  return character ? character : NullPathfindingCardCharacterTile::Instance();
}

// A target's view controller subscribes to the characters listed here once, in its constructor, so
// characters have to be registered before those controllers are made.
std::vector<Ref<IPathfindingCardCharacterTile>> PathfindingRegistry::GetCharacterTiles(
    int cardIndex) {
  return List(*_characterTiles, cardIndex);
}

// Both keys come from the card tile: a target on card 1, tile 12 lands in `_targetTiles[1][12]`,
// and its card tile under "1,12".
void PathfindingRegistry::RegisterTargetTile(const Ref<IPathfindingCardTargetTile>& target) {
  const Ref<IPathfindingCardTile> tile = target->PathfindingCardTile();
  RegisterCardTile(tile);
  (*_targetTiles)[tile->CardIndex()][tile->TileIndex()] = target;
  _targetTileRegistered->Invoke(target);
}

void PathfindingRegistry::UnregisterTargetTile(const Ref<IPathfindingCardTargetTile>& target) {
  const Ref<IPathfindingCardTile> tile = target->PathfindingCardTile();
  auto* card = _targetTiles->Find(tile->CardIndex());
  if (!card || !card->Contains(tile->TileIndex())) return;
  UnregisterCardTile(tile);
  card->Remove(tile->TileIndex());
}

bool PathfindingRegistry::HasTargetTile(int cardIndex, int tileIndex) {
  return Get(*_targetTiles, cardIndex, tileIndex) != nullptr;
}

Ref<IPathfindingCardTargetTile> PathfindingRegistry::GetTargetTile(int cardIndex, int tileIndex) {
  const auto target = Get(*_targetTiles, cardIndex, tileIndex);
  return target ? target : NullPathfindingCardTargetTile::Instance();
}

std::vector<Ref<IPathfindingCardTargetTile>> PathfindingRegistry::GetTargetTiles(int cardIndex) {
  return List(*_targetTiles, cardIndex);
}

void PathfindingManagerFactory::SetManager(Ref<IPathfindingManager> manager) {
  *_pathfindingManager = std::move(manager);
}

Ref<IPathfindingManager> PathfindingManagerFactory::GetManager() {
  return Installed(
      *_pathfindingManager,
      "Manager not set for PathfindingManagerFactory. Please make sure to call SetManager on "
      "initialization.");
}

// Lets a caller test first, since `GetManager` throws on an empty holder. Setting a null manager
// makes this false again.
bool PathfindingManagerFactory::HasManager() {
  return static_cast<bool>(*_pathfindingManager);
}
}  // namespace Tarnix::Game::Pathfinding
