/*
 * Keeps the worlds by id, rebuilt from each server list, and works out when the world map opens.
 */
#include "game_data/rooms/world.h"

#include "base/lists.h"
#include "game_data/null_instance.h"

namespace Tarnix::Game {

Ref<NullWorld> NullWorld::Instance() {
  return Bingo::BingoNullInstanceHelper<NullWorld>::Instance();
}

Ref<IWorld> WorldManager::LoadById(int worldId) const {
  return _map.GetOr(worldId, NullWorld::Instance());
}

bool WorldManager::HasMultipleWorldsUnlockedAtLevel(int level) const {
  // The size check matters: with one world the unlock level is 0, which would pass.
  return _map.size() > 1 && GetWorldMapUnlockLevel() <= level;
}

int WorldManager::GetWorldMapUnlockLevel() const {
  std::vector<Ref<IWorld>> worlds = Worlds();
  if (worlds.size() < 2) return 0;
  // Sorts a copy: minimum levels 10, 1 and 5 become 1, 5 and 10, giving 5.
  StableSortBy(worlds, &IWorld::MinLevel);
  return worlds[1]->MinLevel();
}

void WorldManager::HandleDataUpdated(const Ref<WorldListMessage>& data) {
  _map.Clear();
  if (!data) return;
  for (const auto& message : data->values) _map[message->id] = New<World>(message);
}

}  // namespace Tarnix::Game
