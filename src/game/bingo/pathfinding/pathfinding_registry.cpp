#include "game/bingo/pathfinding/pathfinding_registry.h"

#include "base/errors.h"
#include "base/static.h"
#include "core/math/math_utils.h"

namespace Tarnix::Game::Pathfinding {
namespace {

template <class T>
using PerCard = OrderedMap<int, OrderedMap<int, Ref<T>>>;

struct State {
  Core::QzEvent<const Ref<IPathfindingCardCharacterTile>&> CharacterTileRegistered;
  Core::QzEvent<const Ref<IPathfindingCardTargetTile>&> TargetTileRegistered;
  OrderedMap<std::string, Ref<IPathfindingCardTile>> _pathfindingCardTileMap;
  PerCard<IPathfindingCardTargetTile> _targetTiles;
  PerCard<IPathfindingCardCharacterTile> _characterTiles;
  Ref<IPathfindingRoom> _currentRoom = NullPathfindingRoom::Instance();
  Ref<IPathfindingManager> _pathfindingManager;
};

Static<State> state;

template <class T>
Ref<T> Get(const PerCard<T>& map, int cardIndex, int tileIndex) {
  const auto* card = map.Find(cardIndex);
  const auto* entry = card ? card->Find(tileIndex) : nullptr;
  return entry ? *entry : nullptr;
}

template <class T>
std::vector<Ref<T>> List(const PerCard<T>& map, int cardIndex) {
  const auto* card = map.Find(cardIndex);
  return card ? card->Values() : std::vector<Ref<T>>();
}

}  // namespace

Core::QzEvent<const Ref<IPathfindingCardCharacterTile>&>&
PathfindingRegistry::CharacterTileRegistered() {
  return state->CharacterTileRegistered;
}

Core::QzEvent<const Ref<IPathfindingCardTargetTile>&>& PathfindingRegistry::TargetTileRegistered() {
  return state->TargetTileRegistered;
}

void PathfindingRegistry::RegisterRoom(Ref<IPathfindingRoom> room) {
  state->_currentRoom = room ? std::move(room) : NullPathfindingRoom::Instance();
}

Ref<IPathfindingRoom> PathfindingRegistry::GetCurrentPathfindingRoom() {
  return state->_currentRoom;
}

void PathfindingRegistry::ClearRegisteredData() {
  state->_pathfindingCardTileMap.Clear();
  state->_targetTiles.Clear();
  state->_characterTiles.Clear();
  state->_currentRoom = NullPathfindingRoom::Instance();
}

std::string PathfindingRegistry::GetKeyForTile(const IPathfindingCardTile& tile) {
  return Core::MathUtils::GetKey(tile.CardIndex(), tile.TileIndex());
}

void PathfindingRegistry::RegisterCardTile(const Ref<IPathfindingCardTile>& tile) {
  state->_pathfindingCardTileMap[GetKeyForTile(*tile)] = tile;
}

void PathfindingRegistry::UnregisterCardTile(const Ref<IPathfindingCardTile>& tile) {
  state->_pathfindingCardTileMap.Remove(GetKeyForTile(*tile));
}

Ref<IPathfindingCardTile> PathfindingRegistry::GetCardTile(int cardIndex, int tileIndex) {
  const auto* tile =
      state->_pathfindingCardTileMap.Find(Core::MathUtils::GetKey(cardIndex, tileIndex));
  return tile ? *tile : NullPathfindingCardTile::Instance();
}

bool PathfindingRegistry::HasCardTile(int cardIndex, int tileIndex) {
  return state->_pathfindingCardTileMap.Contains(Core::MathUtils::GetKey(cardIndex, tileIndex));
}

void PathfindingRegistry::RegisterCharacterTile(const Ref<IPathfindingCardCharacterTile>& character,
                                                int startingTileIndex) {
  RegisterCardTile(character->PathfindingCardTile());
  RegisterCharacterTilePosition(character, startingTileIndex);
  state->CharacterTileRegistered.Invoke(character);
}

void PathfindingRegistry::RegisterCharacterTilePosition(
    const Ref<IPathfindingCardCharacterTile>& character, int tileIndex) {
  state->_characterTiles[character->PathfindingCardTile()->CardIndex()][tileIndex] = character;
}

void PathfindingRegistry::UnregisterCharacterTile(
    const Ref<IPathfindingCardCharacterTile>& character) {
  const Ref<IPathfindingCardTile> tile = character->PathfindingCardTile();
  auto* card = state->_characterTiles.Find(tile->CardIndex());
  if (!card || !card->Contains(tile->TileIndex())) return;
  UnregisterCardTile(tile);
  card->Remove(tile->TileIndex());
}

bool PathfindingRegistry::HasCharacterTile(int cardIndex, int tileIndex) {
  return Get(state->_characterTiles, cardIndex, tileIndex) != nullptr;
}

Ref<IPathfindingCardCharacterTile> PathfindingRegistry::GetCharacterTile(int cardIndex,
                                                                         int tileIndex) {
  const auto character = Get(state->_characterTiles, cardIndex, tileIndex);
  return character ? character : NullPathfindingCardCharacterTile::Instance();
}

std::vector<Ref<IPathfindingCardCharacterTile>> PathfindingRegistry::GetCharacterTiles(
    int cardIndex) {
  return List(state->_characterTiles, cardIndex);
}

void PathfindingRegistry::RegisterTargetTile(const Ref<IPathfindingCardTargetTile>& target) {
  const Ref<IPathfindingCardTile> tile = target->PathfindingCardTile();
  RegisterCardTile(tile);
  state->_targetTiles[tile->CardIndex()][tile->TileIndex()] = target;
  state->TargetTileRegistered.Invoke(target);
}

void PathfindingRegistry::UnregisterTargetTile(const Ref<IPathfindingCardTargetTile>& target) {
  const Ref<IPathfindingCardTile> tile = target->PathfindingCardTile();
  auto* card = state->_targetTiles.Find(tile->CardIndex());
  if (!card || !card->Contains(tile->TileIndex())) return;
  UnregisterCardTile(tile);
  card->Remove(tile->TileIndex());
}

bool PathfindingRegistry::HasTargetTile(int cardIndex, int tileIndex) {
  return Get(state->_targetTiles, cardIndex, tileIndex) != nullptr;
}

Ref<IPathfindingCardTargetTile> PathfindingRegistry::GetTargetTile(int cardIndex, int tileIndex) {
  const auto target = Get(state->_targetTiles, cardIndex, tileIndex);
  return target ? target : NullPathfindingCardTargetTile::Instance();
}

std::vector<Ref<IPathfindingCardTargetTile>> PathfindingRegistry::GetTargetTiles(int cardIndex) {
  return List(state->_targetTiles, cardIndex);
}

namespace PathfindingManagerFactory {

void SetManager(Ref<IPathfindingManager> manager) {
  state->_pathfindingManager = std::move(manager);
}

Ref<IPathfindingManager> GetManager() {
  return Installed(
      state->_pathfindingManager,
      "Manager not set for PathfindingManagerFactory. Please make sure to call SetManager on "
      "initialization.");
}

bool HasManager() {
  return static_cast<bool>(state->_pathfindingManager);
}

}  // namespace PathfindingManagerFactory
}  // namespace Tarnix::Game::Pathfinding
