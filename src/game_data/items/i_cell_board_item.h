#pragma once

#include <string>
#include <vector>

#include "assets/packages/package.h"
#include "base/object.h"
#include "base/static.h"
#include "core/debug/qz_debug.h"
#include "core/math/int_vector2.h"
#include "game_data/items/item.h"
#include "protocol/messages/core/currency_type.h"

namespace Tarnix {
class EntityMessage;
class ItemPartMessage;
class RewardItemMessage;
}  // namespace Tarnix

namespace Tarnix::Currency {
class ICurrencyCost;
class ICurrencyReward;
}  // namespace Tarnix::Currency

namespace Tarnix::Items {

/// A thing that can stand on the board of the room-building framework. The game's item registry
/// holds the definitions; the board reads them through this contract, which sits as low as the
/// board so that the board can. `CellBoardItem` is the item that the server's records make.
class ICellBoardItem : public virtual IItemIdInfo, public virtual Core::ILevelRangeInfo {
 public:
  // The definition in the order of its slots, the three of the contracts it extends first. Those
  // with a body answer as the null item does, for the kinds of item that leave them out. Last, what
  // the board asks of an item beyond its definition.
  virtual int ItemId() const = 0;
  /// The levels at which it is offered.
  virtual int MinLevel() const { return 2147483647; }
  virtual int MaxLevel() const { return 0; }
  virtual std::string NamePlural() const { return ""; }
  virtual int Category() const = 0;
  virtual int SubCategory() const = 0;
  /// Server units.
  virtual int Width() const { return 0; }
  virtual int Height() const { return 0; }
  /// Slots along the scene's x and z, unrotated.
  virtual Core::IntVector2 Size() const = 0;
  virtual int TileCount() const { return 0; }
  /// Empty for the default model of its base item.
  virtual std::string PrefabName() const = 0;
  /// Class names of the behaviours that the placed item gets.
  virtual std::vector<std::string> Behaviours() const = 0;
  /// Seconds.
  virtual int Maturity() const = 0;
  virtual int Income() const { return 0; }
  virtual std::string Thumbnail() const = 0;
  virtual std::string InteractiveThumbnail() const = 0;
  virtual int SellingPrice() const = 0;
  virtual int Cost() const { return 0; }
  virtual int CashCost() const = 0;
  /// Its price in favor points, per unit.
  virtual int FavorCost() const = 0;
  virtual int PresaleCost() const { return 0; }
  /// Favor points when it has a favor price, else its cost; through the price hook.
  virtual int LegacyCurrencyCost() const { return 0; }
  virtual Currency::CurrencyType LegacyCurrencyType() const { return Currency::CurrencyType::CASH; }
  /// Null objects when the item has no such group.
  virtual Ref<Currency::ICurrencyCost> CurrencyCost() const;
  virtual Ref<Currency::ICurrencyCost> FertilizeCurrencyCost() const;
  virtual Ref<Currency::ICurrencyReward> CurrencyReward() const;
  /// The item that this one is the next level of; below 1 for a base item.
  virtual int RequirementItemId() const { return 0; }
  virtual int Group() const { return 0; }
  virtual int Subgroup() const { return 0; }
  /// Seconds of building after it is placed.
  virtual int BuildMaturity() const = 0;
  /// Favor points that finish the building at once.
  virtual int BuildFertilizeCost() const = 0;
  virtual int MaxAllowed() const { return 0; }
  virtual int StorageType() const { return 0; }
  virtual int StorageCapacity() const = 0;
  virtual bool IsStorage() const = 0;
  /// Unix seconds.
  virtual int64_t LimitedEndTime() const = 0;
  virtual bool IsLimitedTimeItem() const = 0;
  virtual bool IsUnlocked() const { return false; }
  virtual bool NeedsEarlyUnlock() const { return false; }
  virtual bool IsOnSale() const { return false; }
  virtual bool IsOnBoardItem() const = 0;
  virtual bool IsLootCash() const = 0;
  virtual bool IsLootExp() const = 0;
  virtual bool IsLootFavor() const = 0;
  virtual bool IsCashItem() const { return false; }
  virtual bool IsExpired() const = 0;
  virtual bool IsEarlyUnlocked() const { return false; }
  virtual bool IsLoot() const { return false; }
  virtual bool IsStorable() const = 0;
  virtual bool IsNonSellable() const = 0;
  virtual bool IsNonMovable() const { return true; }
  /// What building or upgrading it takes.
  virtual std::vector<Ref<ItemPartMessage>> Parts() const { return {}; }
  virtual std::vector<Ref<EntityMessage>> Entities() const = 0;
  /// What the item stands for when it is a reward; may be empty.
  virtual Ref<RewardItemMessage> RewardItem() const = 0;

  /// Whether the player can pay its price.
  virtual bool CanPurchase() const = 0;
  /// Charges the player its price.
  virtual void Purchase() = 0;
  virtual bool HasEntity(int entityId) const { return false; }
};

/// Stands for an item that isn't there. Each of its members passes the trace hook first, where a
/// developer may look for a board that asked for an item it lacks.
class NullCellBoardItem final : public ICellBoardItem {
 public:
  static Ref<ICellBoardItem> Instance() {
    Core::QzDebug::LogMethod();
    static Static<Ref<ICellBoardItem>> instance;
    if (!*instance) *instance = New<NullCellBoardItem>();
    return *instance;
  }

  int ItemId() const override { return Traced<int>(0); }
  int Category() const override { return Traced<int>(0); }
  int SubCategory() const override { return Traced<int>(0); }
  std::string Thumbnail() const override { return Traced<std::string>(""); }
  std::string InteractiveThumbnail() const override { return Traced<std::string>(""); }
  int FavorCost() const override { return Traced<int>(0); }
  Ref<RewardItemMessage> RewardItem() const override {
    return Traced<Ref<RewardItemMessage>>(nullptr);
  }
  Core::IntVector2 Size() const override {
    return Traced<Core::IntVector2>(Core::IntVector2::Zero());
  }
  std::string PrefabName() const override { return Traced<std::string>(""); }
  std::vector<std::string> Behaviours() const override {
    return Traced<std::vector<std::string>>({});
  }
  std::vector<Ref<EntityMessage>> Entities() const override {
    return Traced<std::vector<Ref<EntityMessage>>>({});
  }
  int Maturity() const override { return Traced<int>(0); }
  int BuildMaturity() const override { return Traced<int>(0); }
  int BuildFertilizeCost() const override { return Traced<int>(0); }
  int SellingPrice() const override { return Traced<int>(0); }
  int CashCost() const override { return Traced<int>(0); }
  bool IsStorable() const override { return Traced<bool>(false); }
  bool IsNonSellable() const override { return Traced<bool>(true); }
  bool IsStorage() const override { return Traced<bool>(false); }
  int StorageCapacity() const override { return Traced<int>(0); }
  bool IsOnBoardItem() const override { return Traced<bool>(false); }
  bool IsLimitedTimeItem() const override { return Traced<bool>(false); }
  int64_t LimitedEndTime() const override { return Traced<int64_t>(0); }
  bool IsExpired() const override { return Traced<bool>(false); }
  bool IsLootCash() const override { return Traced<bool>(false); }
  bool IsLootExp() const override { return Traced<bool>(false); }
  bool IsLootFavor() const override { return Traced<bool>(false); }
  bool CanPurchase() const override { return Traced<bool>(false); }
  void Purchase() override { Core::QzDebug::LogMethod(); }

  // The interface's own answers are the null item's.
  int MinLevel() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::MinLevel();
  }
  int MaxLevel() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::MaxLevel();
  }
  std::string NamePlural() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::NamePlural();
  }
  int Width() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::Width();
  }
  int Height() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::Height();
  }
  int TileCount() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::TileCount();
  }
  int Income() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::Income();
  }
  int Cost() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::Cost();
  }
  int PresaleCost() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::PresaleCost();
  }
  int LegacyCurrencyCost() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::LegacyCurrencyCost();
  }
  Currency::CurrencyType LegacyCurrencyType() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::LegacyCurrencyType();
  }
  Ref<Currency::ICurrencyCost> CurrencyCost() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::CurrencyCost();
  }
  Ref<Currency::ICurrencyCost> FertilizeCurrencyCost() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::FertilizeCurrencyCost();
  }
  Ref<Currency::ICurrencyReward> CurrencyReward() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::CurrencyReward();
  }
  int RequirementItemId() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::RequirementItemId();
  }
  int Group() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::Group();
  }
  int Subgroup() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::Subgroup();
  }
  int MaxAllowed() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::MaxAllowed();
  }
  int StorageType() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::StorageType();
  }
  bool IsUnlocked() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::IsUnlocked();
  }
  bool NeedsEarlyUnlock() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::NeedsEarlyUnlock();
  }
  bool IsOnSale() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::IsOnSale();
  }
  bool IsCashItem() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::IsCashItem();
  }
  bool IsEarlyUnlocked() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::IsEarlyUnlocked();
  }
  bool IsLoot() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::IsLoot();
  }
  bool IsNonMovable() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::IsNonMovable();
  }
  std::vector<Ref<ItemPartMessage>> Parts() const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::Parts();
  }
  bool HasEntity(int entityId) const override {
    Core::QzDebug::LogMethod();
    return ICellBoardItem::HasEntity(entityId);
  }

 private:
  template <class T>
  static T Traced(T value) {
    Core::QzDebug::LogMethod();
    return value;
  }
};

inline namespace ICellBoardItemExtensions {

inline bool IsValid(const Ref<ICellBoardItem>& item) {
  return item && !Is<NullCellBoardItem>(item);
}

}  // namespace ICellBoardItemExtensions
}  // namespace Tarnix::Items
