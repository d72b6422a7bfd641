#pragma once

#include <ranges>
#include <vector>

#include "base/ordered_map.h"
#include "client/context/game_context_model.h"
#include "protocol/messages/bingo/lobby/world.gen.h"

namespace Tarnix::Game {

/// A group of rooms.
class IWorld : public virtual Object {
 public:
  virtual int WorldId() const = 0;
  virtual int MinLevel() const = 0;
  virtual bool IsTournament() const = 0;
  virtual bool IsSpecial() const = 0;
  virtual bool IsEnabled() const = 0;
  virtual int CollectionDisplayOrder() const = 0;
  virtual bool IsUnlockedAtLevel(int level) const = 0;
};

class World : public IWorld {
 public:
  explicit World(Ref<WorldMessage> message) : _message(std::move(message)) {}

  int WorldId() const override { return _message->id; }
  int MinLevel() const override { return _message->minLevel; }
  bool IsTournament() const override { return _message->isTournament; }
  bool IsSpecial() const override { return _message->isSpecial; }
  bool IsEnabled() const override { return _message->enabled; }
  int CollectionDisplayOrder() const override { return _message->collectionDisplayOrder; }
  bool IsUnlockedAtLevel(int level) const override { return IsEnabled() && level >= MinLevel(); }

 private:
  Ref<WorldMessage> _message;
};

/// Stands for an unknown world, which is switched off.
class NullWorld final : public IWorld {
 public:
  static Ref<NullWorld> Instance();

  int WorldId() const override { return 0; }
  int MinLevel() const override { return 0; }
  bool IsTournament() const override { return false; }
  bool IsSpecial() const override { return false; }
  bool IsEnabled() const override { return false; }
  int CollectionDisplayOrder() const override { return 0; }
  bool IsUnlockedAtLevel(int) const override { return false; }
};

/// Model "WorldList".
class WorldManager final : public Core::GameContextModel<WorldListMessage, WorldManager> {
 public:
  Ref<IWorld> LoadById(int worldId) const;
  bool IsUnlocked(int worldId, int level) const {
    return LoadById(worldId)->IsUnlockedAtLevel(level);
  }
  /// In the server's order, enabled or not.
  std::vector<Ref<IWorld>> Worlds() const { return _map.Values(); }
  /// The manager enumerates the same worlds: `for (const Ref<IWorld>& world : manager)`.
  auto begin() const { return std::ranges::begin(std::views::values(_map)); }
  auto end() const { return std::ranges::end(std::views::values(_map)); }

  // The world map opens with the second world. Worlds that are switched off count too.
  bool HasMultipleWorldsUnlockedAtLevel(int level) const;
  /// 0 with fewer than two worlds.
  int GetWorldMapUnlockLevel() const;

 private:
  void HandleDataUpdated(const Ref<WorldListMessage>& data) override;

  OrderedMap<int, Ref<IWorld>> _map;
};

}  // namespace Tarnix::Game
