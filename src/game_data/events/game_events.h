#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/delegate.h"
#include "core/rules/requirement_matcher.h"

// What features announce on the game-event bus for tasks to count. A feature's own events, such as
// the round's, are declared with that feature.
//
//     EventManager::Broadcast(GainItemEvent(itemId, 2));

namespace Tarnix::Currency {
class ICurrencyReward;
}

namespace Tarnix::Events {

/// An event about a kind of special tile, as matchers see it.
class ISpecialTileMatchable : public virtual Core::IMatchable {
 public:
  virtual int SpecialTileId() const = 0;
};

/// After a round, once for each kind of special tile that was daubed in it.
class BonusDaubByTypeEvent final : public ISpecialTileMatchable {
 public:
  BonusDaubByTypeEvent(int specialTileId, int count)
      : _specialTileId(specialTileId), _count(count) {}
  int SpecialTileId() const override { return _specialTileId; }
  int Count() const { return _count; }

 private:
  int _specialTileId;
  int _count;
};

// Events that criteria cannot look into: a task counts every one of them. They, like every event
// here, are values made for one broadcast, which hands them on by reference and keeps none: nobody
// holds or refers to one afterwards, so they need no identity and are not `Object`s. The events
// that matchers read are, only through the interfaces that the matchers take.

/// The user's experience has changed; this is the new total.
struct HaveExpEvent {
  explicit HaveExpEvent(int64_t exp) : Exp(exp) {}
  int64_t Exp;
};

struct EarnCoinsEvent {
  explicit EarnCoinsEvent(float delta) : CoinsEarned(delta) {}
  float CoinsEarned;
};

struct CompleteOrderEvent {
  CompleteOrderEvent() = default;
  explicit CompleteOrderEvent(float delta) : OrdersComplete(delta) {}
  float OrdersComplete = 0;
};

struct SpendCoinsOnQuestEvent {
  SpendCoinsOnQuestEvent(int delta, int questId, int taskIndex)
      : coinsSpent(delta), questId(questId), taskIndex(taskIndex) {}
  int coinsSpent;
  int questId;
  int taskIndex;
};

/// Another of our games is installed on the device.
struct InstallBinaryEvent {
  explicit InstallBinaryEvent(int binaryId) : BinaryId(binaryId) {}
  int BinaryId;
};

/// The user's level in another of our games.
struct LevelUpBinaryEvent {
  LevelUpBinaryEvent(int binaryId, int binaryLevel)
      : BinaryId(binaryId), BinaryLevel(binaryLevel) {}
  int BinaryId;
  int BinaryLevel;
};

struct EnterWallEditModeEvent {
  explicit EnterWallEditModeEvent(int itemId) : ItemId(itemId) {}
  int ItemId;
};

struct InstantiateWallDecoItemEvent {
  InstantiateWallDecoItemEvent(int itemId, Delegate<void(Ref<Object>)> creationCallback)
      : ItemId(itemId), CreationCallback(std::move(creationCallback)) {}
  int ItemId;
  /// Takes the wall decoration that was made.
  Delegate<void(Ref<Object>)> CreationCallback;
};

struct UserCurrencyCapChangedEvent {
  UserCurrencyCapChangedEvent() = default;
  explicit UserCurrencyCapChangedEvent(const Currency::ICurrencyReward& reward);

  std::vector<int> CurrencyIds;
};

// Events about an item. Crafts and expansions present their own id as the item's. The events of
// one shape (an item, an item and a quantity, a craft, and below the puzzle's facts by key) share
// a base that holds their fields: the matchers read each shape alike, and every event is still a
// type of its own, which the bus keys it by.

class ItemEvent : public Core::IItemMatchable {
 public:
  explicit ItemEvent(int itemId = 0) : _itemId(itemId) {}
  int ItemId() const override { return _itemId; }

 private:
  int _itemId;
};

class ItemQuantityEvent : public ItemEvent {
 public:
  explicit ItemQuantityEvent(int itemId = 0, int quantity = 0)
      : ItemEvent(itemId), _quantity(quantity) {}
  int Quantity() const { return _quantity; }

 private:
  int _quantity;
};

class CraftEvent : public ItemEvent {
 public:
  using ItemEvent::ItemEvent;
  int CraftId() const { return ItemId(); }
};

// clang-format off
struct ExpandBlockEvent final : ItemEvent { using ItemEvent::ItemEvent; };
struct ExpandHaveEvent final : ItemEvent { using ItemEvent::ItemEvent; };
struct HarvestCraftWithItemIdEvent final : ItemEvent { using ItemEvent::ItemEvent; };
struct HarvestGlobalCraftProductEvent final : ItemEvent { using ItemEvent::ItemEvent; };
struct ItemAddedOrRemovedFromBoardEvent final : ItemEvent { using ItemEvent::ItemEvent; };
struct PlaceItemEvent final : ItemEvent { using ItemEvent::ItemEvent; };
struct StartCraftWithItemIdEvent final : ItemEvent { using ItemEvent::ItemEvent; };
struct TapLootCustomerCTATimesEvent final : ItemEvent { using ItemEvent::ItemEvent; };
struct UpdateHaveItemEvent final : ItemEvent { using ItemEvent::ItemEvent; };
struct UpgradeItemEvent final : ItemEvent { using ItemEvent::ItemEvent; };

struct HarvestCraftEvent final : CraftEvent { using CraftEvent::CraftEvent; };
struct StartCraftEvent final : CraftEvent { using CraftEvent::CraftEvent; };

struct GainItemEvent final : ItemQuantityEvent { using ItemQuantityEvent::ItemQuantityEvent; };
struct GiftReceiveEvent final : ItemQuantityEvent { using ItemQuantityEvent::ItemQuantityEvent; };
/// The quantity is the number of friends that the gift goes to.
struct GiftSendEvent final : ItemQuantityEvent { using ItemQuantityEvent::ItemQuantityEvent; };
// clang-format on

class SpendCoinsOnItemQuestEvent final : public ItemEvent {
 public:
  explicit SpendCoinsOnItemQuestEvent(int coinAmount = 0, int itemId = 0)
      : ItemEvent(itemId), _coinAmount(coinAmount) {}
  int CoinAmount() const { return _coinAmount; }

 private:
  int _coinAmount;
};

/// Its four values are plain fields, the item's too, which it presents to matchers as well.
struct SpendInventoryItemOnQuestEvent final : Core::IItemMatchable {
  SpendInventoryItemOnQuestEvent() = default;
  SpendInventoryItemOnQuestEvent(int itemId, int itemQuantity, int questId, int taskIndex)
      : itemId(itemId), itemQuantity(itemQuantity), questId(questId), taskIndex(taskIndex) {}
  int ItemId() const override { return itemId; }

  int itemId = 0;
  int itemQuantity = 0;
  int questId = 0;
  int taskIndex = 0;
};

// Results of the puzzle game, which carry facts by key.

inline constexpr char kNameCriterionKey[] = "QuestCriterionMessage.name";
inline constexpr char kRatingCriterionKey[] = "QuestCriterionMessage.rating";
inline constexpr char kCategoryCriterionKey[] = "QuestCriterionMessage.category";
inline constexpr char kExactCriterionKey[] = "QuestCriterionMessage.exact";

class KeyValueEvent : public Core::IKeyValueMatchableHolder {
 public:
  const std::vector<Core::KeyValueMatchable>& Matchables() const override { return _matchables; }

 protected:
  std::vector<Core::KeyValueMatchable> _matchables;
};

struct FinishPuzzleLevelEvent final : KeyValueEvent {
  FinishPuzzleLevelEvent() = default;
  explicit FinishPuzzleLevelEvent(const std::string& levelId);
};

struct CompletePuzzleLevelEvent final : KeyValueEvent {
  CompletePuzzleLevelEvent() = default;
  CompletePuzzleLevelEvent(const std::string& levelId, int stars);
};

/// So many of something in one world.
struct WorldCountEvent : KeyValueEvent {
  WorldCountEvent() = default;
  WorldCountEvent(const std::string& worldId, int count);
};

/// So many tiles of one type in one level.
struct TilesEvent : KeyValueEvent {
  TilesEvent() = default;
  TilesEvent(const std::string& levelId, int tileType, int amount);
};

// clang-format off
struct CollectBabiesEvent final : WorldCountEvent { using WorldCountEvent::WorldCountEvent; };
struct HaveStarsOnWorldEvent final : WorldCountEvent { using WorldCountEvent::WorldCountEvent; };

struct DestroyTilesEvent final : TilesEvent { using TilesEvent::TilesEvent; };
struct DestroyTilesAndWinEvent final : TilesEvent { using TilesEvent::TilesEvent; };
struct DestroyTilesSingleMoveEvent final : TilesEvent { using TilesEvent::TilesEvent; };
// clang-format on

}  // namespace Tarnix::Events
