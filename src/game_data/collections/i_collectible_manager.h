#pragma once

#include <string>
#include <vector>

#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "game_data/collections/collectible.h"
#include "game_data/collections/collection_level.h"
#include "game_data/currency/reward.h"
#include "game_data/game_types/win_pattern.h"

namespace Tarnix::Game {
class IRoom;
}
namespace Tarnix::Game::Events {
class BingoGameBeginEvent;
}
namespace Tarnix::Game::Bingo {
class WinPatternModel;
}

// The one entry to the rooms' collections. A collectible of a level is fully owned once the player
// holds the level's required copies; fully owned tiles complete the collection win patterns, and
// each newly completed pattern pays the level reward of its sequence number.
namespace Tarnix::Game::Collectibles {

class ICollectionLevelReward;

/// Raised once per newly completed collection win pattern, after its reward was granted. The
/// reward is empty when none applies, and the rewards then too.
using WinPatternCompletedEvent =
    Multicast<void(int roomId, int level, const Bingo::WinPattern& winPattern,
                   const Ref<ICollectionLevelReward>& collectionLevelReward,
                   const Rewards::RewardList& rewards, bool isCompletionReward)>;
/// Raised when an increment leaves every collection win pattern complete.
using CollectionCompletedEvent = Multicast<void(int roomId, int level)>;

/// Where a `level` argument is below 1, it means the room's current collection level.
class ICollectibleManager : public virtual Object {
 public:
  virtual WinPatternCompletedEvent& WinPatternCompleted() = 0;
  virtual CollectionCompletedEvent& CollectionCompleted() = 0;

  virtual bool MultipleCollectionLevelsEnabled() const = 0;
  virtual CollectionLevels GetSortedCollectionLevels() const = 0;
  virtual Ref<ICollectionLevel> GetLowestCollectionLevel() const = 0;
  virtual Ref<ICollectionLevel> GetCollectionLevel(int level) const = 0;
  virtual Ref<ICollectionLevel> GetNextLevel(int level) const = 0;
  virtual void ShowMultipleCollectionLevelsIntroIfNecessary() = 0;
  virtual void HandleMultipleCollectionLevelsIntroShown() = 0;
  /// The next level already when the stored one is complete.
  virtual Ref<ICollectionLevel> GetCurrentCollectionLevel(int roomId) const = 0;
  /// The room's level when its last game began, which chest payouts keep to.
  virtual int GetLevelAtLastGameBegin(int roomId) const = 0;
  virtual int GetCompletedCollectionLevelsCount(const std::vector<Ref<IRoom>>& rooms) const = 0;
  virtual int GetCompletableCollectionLevelsCount(const std::vector<Ref<IRoom>>& rooms) const = 0;
  /// Copies held of the collectibles that must be won, at most the required count each.
  virtual int GetOwnedCollectiblesCount(int roomId, int level) const = 0;
  virtual int GetPossibleCollectiblesCount(int roomId, int level) const = 0;
  /// Collectible id to missing copies, only where some are missing, by ascending id.
  virtual OrderedMap<int, int> GetCollectibleIdsNotOwnedCounts(int roomId, int level) const = 0;
  virtual int GetCollectiblesNotOwnedCount(int roomId, int level) const = 0;
  virtual bool IsCollectionComplete(int roomId, int level) const = 0;
  /// `level` is a level number here, never the current one.
  virtual int GetCollectibleIdOwnedCount(int roomId, int level, int collectibleId) const = 0;
  /// Adds a copy, grants the rewards of the patterns that it completes, and tells nobody else.
  virtual bool IncrementCollectibleIdOwnedCount(int roomId, int level, int collectibleId) = 0;
  virtual bool IsCollectibleIdPartOfCompletedWinPattern(int roomId, int level,
                                                        int collectibleId) const = 0;
  virtual std::vector<Ref<ICollectible>> GetCollectibles(int roomId) const = 0;
  virtual Ref<ICollectible> GetCollectible(int roomId, int collectibleId) const = 0;
  virtual Ref<ICollectible> GetCollectibleAtIndex(int roomId, int tileIndex) const = 0;
  virtual std::string GetCollectibleOverrideImageName(int level, int collectibleId) const = 0;
  /// The completion rewards of every completed level of every room, for the daily bonus.
  virtual std::vector<Ref<ICollectionLevelReward>> GetEarnedCompletionRewards() const = 0;
  virtual bool HasDailyBonusCompletionReward(int roomId, int level) const = 0;
};

/// The installed manager. There is no null one: asking before one is set is a programming error.
class CollectibleManagerFactory final {
 public:
  CollectibleManagerFactory() = delete;
  /// Replaces any earlier one.
  static void SetManager(Ref<ICollectibleManager> manager);
  static Ref<ICollectibleManager> GetManager();

 private:
  static inline Static<Ref<ICollectibleManager>> _collectibleManager;
};

}  // namespace Tarnix::Game::Collectibles
