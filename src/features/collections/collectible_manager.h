/*
 * Declares the manager that answers questions about rooms' collections and takes in new copies of
 * collectibles. The level and reward maps describe what can be reached, the user data provider
 * holds what has been reached, and the manager combines them at each call instead of keeping
 * counts of its own. Create gives an instance that also holds its listening handle, through which
 * round starts and pattern updates reach it. IncrementCollectibleIdOwnedCount is the one call that
 * adds copies, and it raises both events.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/subscription.h"
#include "core/events/event_manager.h"
#include "core/lifecycle/disposable.h"
#include "features/economy/rewards/collection_level_reward.h"
#include "game_data/collections/collection_level.h"
#include "game_data/collections/i_collectible_manager.h"
#include "game_data/collections/user_room_collection.h"
#include "game_data/currency/reward.h"
#include "game_data/game_types/win_pattern.h"

namespace Tarnix::Game::Collectibles {

class CollectibleManager final : public ICollectibleManager,
                                 public Tarnix::Events::IEventListener<Events::BingoGameBeginEvent>,
                                 public Core::IDisposable {
 public:
  // Builds the first pattern model at once, so the pattern provider must not be null.
  CollectibleManager(Ref<ICollectionLevelMap> collectionLevelMap,
                     Ref<ICollectionLevelRewardMap> collectionLevelRewardMap,
                     Ref<ICollectionLevelRewardMap> completionCollectionLevelRewardMap,
                     Ref<IUserCollectionDataProvider> userCollectionDataProvider,
                     Ref<Bingo::ICollectionWinPatternDataProvider> winPatternDataProvider);
  // Use this rather than the constructor when the manager has to listen for events.
  static Ref<CollectibleManager> Create(
      Ref<ICollectionLevelMap> collectionLevelMap,
      Ref<ICollectionLevelRewardMap> collectionLevelRewardMap,
      Ref<ICollectionLevelRewardMap> completionCollectionLevelRewardMap,
      Ref<IUserCollectionDataProvider> userCollectionDataProvider,
      Ref<Bingo::ICollectionWinPatternDataProvider> winPatternDataProvider);

  // Raised once for each pattern that a new copy completes, whether or not a reward belongs to it.
  WinPatternCompletedEvent& WinPatternCompleted() override { return _winPatternCompleted; }
  CollectionCompletedEvent& CollectionCompleted() override { return _collectionCompleted; }

  bool MultipleCollectionLevelsEnabled() const override;
  CollectionLevels GetSortedCollectionLevels() const override;
  Ref<ICollectionLevel> GetLowestCollectionLevel() const override;
  Ref<ICollectionLevel> GetCollectionLevel(int level) const override;
  Ref<ICollectionLevel> GetNextLevel(int level) const override;
  void ShowMultipleCollectionLevelsIntroIfNecessary() override;
  void HandleMultipleCollectionLevelsIntroShown() override;
  // Can be one level ahead of the stored record, when the stored level is full.
  Ref<ICollectionLevel> GetCurrentCollectionLevel(int roomId) const override;
  int GetLevelAtLastGameBegin(int roomId) const override;
  int GetCompletedCollectionLevelsCount(const std::vector<Ref<IRoom>>& rooms) const override;
  int GetCompletableCollectionLevelsCount(const std::vector<Ref<IRoom>>& rooms) const override;
  // Leaves out the initial collectibles, as GetPossibleCollectiblesCount does, so a fresh card
  // starts at 0.
  int GetOwnedCollectiblesCount(int roomId, int level) const override;
  int GetPossibleCollectiblesCount(int roomId, int level) const override;
  OrderedMap<int, int> GetCollectibleIdsNotOwnedCounts(int roomId, int level) const override;
  int GetCollectiblesNotOwnedCount(int roomId, int level) const override;
  bool IsCollectionComplete(int roomId, int level) const override;
  int GetCollectibleIdOwnedCount(int roomId, int level, int collectibleId) const override;
  // False means that no copy was added, though the room may have moved to the given level. When it
  // returns true, the rewards have been granted and the events raised.
  bool IncrementCollectibleIdOwnedCount(int roomId, int level, int collectibleId) override;
  bool IsCollectibleIdPartOfCompletedWinPattern(int roomId, int level,
                                                int collectibleId) const override;
  std::vector<Ref<ICollectible>> GetCollectibles(int roomId) const override;
  Ref<ICollectible> GetCollectible(int roomId, int collectibleId) const override;
  // Tiles count from 0 and ids from 1, so tile 0 is collectible 1.
  Ref<ICollectible> GetCollectibleAtIndex(int roomId, int tileIndex) const override {
    return GetCollectible(roomId, tileIndex + 1);
  }
  std::string GetCollectibleOverrideImageName(int level, int collectibleId) const override;
  std::vector<Ref<ICollectionLevelReward>> GetEarnedCompletionRewards() const override;
  bool HasDailyBonusCompletionReward(int roomId, int level) const override;

  void OnEventReceived(const Events::BingoGameBeginEvent& gameBegin) override;
  void AttachToEvents() override;
  void Dispose() override { _listening.Reset(); }

 private:
  Ref<ICollectionLevel> ResolveLevel(int roomId, int level) const;
  bool IsInitialId(int collectibleId) const;
  // The helpers from here to FullyOwnedMask take a level object, so a level number has to be
  // resolved before they are called.
  int CopiesAt(int roomId, const ICollectionLevel& level, int collectibleId) const;
  // Totals stay in 64 bits among the helpers and are cut to the range of an int only in the public
  // counts, so completeness is compared on the full values.
  int64_t OwnedAt(int roomId, const ICollectionLevel& level) const;
  int64_t PossibleAt(const ICollectionLevel& level) const;
  bool IsCompleteAt(int roomId, const ICollectionLevel& level) const;
  uint32_t FullyOwnedMask(int roomId, const ICollectionLevel& level) const;
  void HandleCollectionWinPatternsUpdated(const Bingo::WinPatternMap& winPatterns);
  void PayCompletedWinPatterns(int roomId, int level, int collectibleId);

  // Both start with no handler: raised with none, an event does nothing.
  WinPatternCompletedEvent _winPatternCompleted;
  CollectionCompletedEvent _collectionCompleted;
  Ref<ICollectionLevelMap> _collectionLevelMap;
  Ref<ICollectionLevelRewardMap> _collectionLevelRewardMap;
  Ref<ICollectionLevelRewardMap> _completionCollectionLevelRewardMap;
  Ref<IUserCollectionDataProvider> _userCollectionDataProvider;
  Ref<Bingo::ICollectionWinPatternDataProvider> _winPatternDataProvider;
  // Must stay declared after _winPatternDataProvider: members are initialised in the order of
  // declaration, and this one is built from the provider. It is replaced at each pattern update.
  Ref<Bingo::WinPatternModel> _winPatternModel;
  // Set together with _lastGameBeginLevel when a round starts and read as a pair. Both are 0 until
  // the first round.
  int _lastGameBeginRoomId = 0;
  int _lastGameBeginLevel = 0;
  Subscription _listening;  // from its making until it is disposed of
};

}  // namespace Tarnix::Game::Collectibles
