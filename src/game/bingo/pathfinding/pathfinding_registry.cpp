#include "game/bingo/pathfinding/pathfinding_registry.h"

#include "base/errors.h"
#include "base/static.h"
#include "core/math/math_utils.h"

namespace Tarnix::Game::Pathfinding {
namespace {

template <class T>
using PerCard = OrderedMap<int, OrderedMap<int, Ref<T>>>;

struct State {
  Core::QzEvent<const Ref<IPathfindingCardCharacterTile>&> characterTileRegistered;
  Core::QzEvent<const Ref<IPathfindingCardTargetTile>&> targetTileRegistered;
  OrderedMap<std::string, Ref<IPathfindingCardTile>> cardTiles;
  PerCard<IPathfindingCardTargetTile> targetTiles;
  PerCard<IPathfindingCardCharacterTile> characterTiles;
  Ref<IPathfindingRoom> currentRoom = NullPathfindingRoom::Instance();
  Ref<IPathfindingManager> manager;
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
  return state->characterTileRegistered;
}

Core::QzEvent<const Ref<IPathfindingCardTargetTile>&>& PathfindingRegistry::TargetTileRegistered() {
  return state->targetTileRegistered;
}

void PathfindingRegistry::RegisterRoom(Ref<IPathfindingRoom> room) {
  state->currentRoom = room ? std::move(room) : NullPathfindingRoom::Instance();
}

Ref<IPathfindingRoom> PathfindingRegistry::GetCurrentPathfindingRoom() {
  return state->currentRoom;
}

void PathfindingRegistry::ClearRegisteredData() {
  state->cardTiles.Clear();
  state->targetTiles.Clear();
  state->characterTiles.Clear();
  state->currentRoom = NullPathfindingRoom::Instance();
}

std::string PathfindingRegistry::GetKeyForTile(const IPathfindingCardTile& tile) {
  return Core::MathUtils::GetKey(tile.CardIndex(), tile.TileIndex());
}

void PathfindingRegistry::RegisterCardTile(const Ref<IPathfindingCardTile>& tile) {
  state->cardTiles[GetKeyForTile(*tile)] = tile;
}

void PathfindingRegistry::UnregisterCardTile(const Ref<IPathfindingCardTile>& tile) {
  state->cardTiles.Remove(GetKeyForTile(*tile));
}

Ref<IPathfindingCardTile> PathfindingRegistry::GetCardTile(int cardIndex, int tileIndex) {
  const auto* tile = state->cardTiles.Find(Core::MathUtils::GetKey(cardIndex, tileIndex));
  return tile ? *tile : NullPathfindingCardTile::Instance();
}

bool PathfindingRegistry::HasCardTile(int cardIndex, int tileIndex) {
  return state->cardTiles.Contains(Core::MathUtils::GetKey(cardIndex, tileIndex));
}

void PathfindingRegistry::RegisterCharacterTile(const Ref<IPathfindingCardCharacterTile>& character,
                                                int startingTileIndex) {
  RegisterCardTile(character->PathfindingCardTile());
  RegisterCharacterTilePosition(character, startingTileIndex);
  state->characterTileRegistered.Invoke(character);
}

void PathfindingRegistry::RegisterCharacterTilePosition(
    const Ref<IPathfindingCardCharacterTile>& character, int tileIndex) {
  state->characterTiles[character->PathfindingCardTile()->CardIndex()][tileIndex] = character;
}

void PathfindingRegistry::UnregisterCharacterTile(
    const Ref<IPathfindingCardCharacterTile>& character) {
  const Ref<IPathfindingCardTile> tile = character->PathfindingCardTile();
  auto* card = state->characterTiles.Find(tile->CardIndex());
  if (!card || !card->Contains(tile->TileIndex())) return;
  UnregisterCardTile(tile);
  card->Remove(tile->TileIndex());
}

bool PathfindingRegistry::HasCharacterTile(int cardIndex, int tileIndex) {
  return Get(state->characterTiles, cardIndex, tileIndex) != nullptr;
}

Ref<IPathfindingCardCharacterTile> PathfindingRegistry::GetCharacterTile(int cardIndex,
                                                                         int tileIndex) {
  const auto character = Get(state->characterTiles, cardIndex, tileIndex);
  return character ? character : NullPathfindingCardCharacterTile::Instance();
}

std::vector<Ref<IPathfindingCardCharacterTile>> PathfindingRegistry::GetCharacterTiles(
    int cardIndex) {
  return List(state->characterTiles, cardIndex);
}

void PathfindingRegistry::RegisterTargetTile(const Ref<IPathfindingCardTargetTile>& target) {
  const Ref<IPathfindingCardTile> tile = target->PathfindingCardTile();
  RegisterCardTile(tile);
  state->targetTiles[tile->CardIndex()][tile->TileIndex()] = target;
  state->targetTileRegistered.Invoke(target);
}

void PathfindingRegistry::UnregisterTargetTile(const Ref<IPathfindingCardTargetTile>& target) {
  const Ref<IPathfindingCardTile> tile = target->PathfindingCardTile();
  auto* card = state->targetTiles.Find(tile->CardIndex());
  if (!card || !card->Contains(tile->TileIndex())) return;
  UnregisterCardTile(tile);
  card->Remove(tile->TileIndex());
}

bool PathfindingRegistry::HasTargetTile(int cardIndex, int tileIndex) {
  return Get(state->targetTiles, cardIndex, tileIndex) != nullptr;
}

Ref<IPathfindingCardTargetTile> PathfindingRegistry::GetTargetTile(int cardIndex, int tileIndex) {
  const auto target = Get(state->targetTiles, cardIndex, tileIndex);
  return target ? target : NullPathfindingCardTargetTile::Instance();
}

std::vector<Ref<IPathfindingCardTargetTile>> PathfindingRegistry::GetTargetTiles(int cardIndex) {
  return List(state->targetTiles, cardIndex);
}

namespace PathfindingManagerFactory {

void SetManager(Ref<IPathfindingManager> manager) {
  state->manager = std::move(manager);
}

Ref<IPathfindingManager> GetManager() {
  return Installed(
      state->manager,
      "Manager not set for PathfindingManagerFactory. Please make sure to call SetManager on "
      "initialization.");
}

bool HasManager() {
  return static_cast<bool>(state->manager);
}

}  // namespace PathfindingManagerFactory
}  // namespace Tarnix::Game::Pathfinding
