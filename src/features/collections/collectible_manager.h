#pragma once

#include <string>
#include <vector>

#include "features/economy/rewards/reward_group.h"

// TODO(collections): the manager itself. Until then no room has a collection.

namespace Tarnix::Game::Collectibles {

class ICollectible : public virtual Object {
 public:
  virtual int RoomId() const = 0;
  virtual int CollectibleId() const = 0;
  virtual int TileIndex() const = 0;
  virtual std::string Icon() const = 0;
  virtual std::string SilhouetteIcon() const = 0;
};

class ICollectionLevel : public virtual Object {
 public:
  virtual int Level() const = 0;
};

class ICollectionLevelReward : public virtual Object {
 public:
  virtual const Rewards::RewardGroup& GetRewardGroup() const = 0;
};

class ICollectibleManager : public virtual Object {
 public:
  virtual Ref<ICollectible> GetCollectible(int roomId, int collectibleId) { return nullptr; }
  virtual Ref<ICollectionLevel> GetCurrentCollectionLevel(int roomId) { return nullptr; }
  virtual void IncrementCollectibleIdOwnedCount(int roomId, int level, int collectibleId) {}
  virtual int GetLevelAtLastGameBegin(int roomId) { return 0; }
  virtual int GetOwnedCollectiblesCount(int roomId, int level) { return 0; }
  virtual int GetCollectiblesNotOwnedCount(int roomId, int level) { return 0; }
  virtual OrderedMap<int, int> GetCollectibleIdsNotOwnedCounts(int roomId, int level) { return {}; }
  virtual bool IsCollectionComplete(int roomId, int level) { return false; }
  virtual std::vector<Ref<ICollectionLevelReward>> GetEarnedCompletionRewards() { return {}; }
};

namespace CollectibleManagerFactory {
inline Ref<ICollectibleManager> GetManager() {
  return New<ICollectibleManager>();
}
}  // namespace CollectibleManagerFactory

}  // namespace Tarnix::Game::Collectibles
