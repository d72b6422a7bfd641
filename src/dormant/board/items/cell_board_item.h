#pragma once

#include <vector>

#include "client/context/game_context_model.h"
#include "game_data/items/i_cell_board_item.h"
#include "game_data/items/item_factory.h"
#include "protocol/messages/dormant/board/board_item.gen.h"

namespace Tarnix::Items {

/// A board item as the server defines it. It reads its record on every access; only its prices
/// and reward are built once, on first use.
class CellBoardItem final : public ICellBoardItem {
 public:
  explicit CellBoardItem(Ref<CellBoardItemMessage> message) : _message(std::move(message)) {}

  const Ref<CellBoardItemMessage>& Message() const { return _message; }

  int ItemId() const override { return _message->itemId; }
  int MinLevel() const override { return _message->minLevel; }
  int MaxLevel() const override { return 2147483647; }
  std::string NamePlural() const override { return _message->namePlural; }
  int Category() const override { return _message->category; }
  int SubCategory() const override { return _message->subCategory; }
  int Width() const override { return _message->width; }
  int Height() const override { return _message->height; }
  /// In scene cells: x from the server height, y from the server width.
  Core::IntVector2 Size() const override;
  int TileCount() const override;
  std::string PrefabName() const override { return _message->prefabName; }
  std::vector<std::string> Behaviours() const override { return _message->behaviours; }
  int Maturity() const override { return _message->maturity; }
  int Income() const override;
  std::string Thumbnail() const override { return _message->thumbnail; }
  std::string InteractiveThumbnail() const override { return _message->interactiveThumbnail; }
  int SellingPrice() const override { return _message->sellingPrice; }
  int Cost() const override { return _message->cost; }
  int CashCost() const override;
  int FavorCost() const override { return _message->favorCost; }
  int PresaleCost() const override { return _message->presaleCost; }
  int LegacyCurrencyCost() const override;
  Currency::CurrencyType LegacyCurrencyType() const override;
  Ref<Currency::ICurrencyCost> CurrencyCost() const override;
  Ref<Currency::ICurrencyCost> FertilizeCurrencyCost() const override;
  Ref<Currency::ICurrencyReward> CurrencyReward() const override;
  int RequirementItemId() const override { return _message->requirementItemId; }
  int Group() const override { return _message->group; }
  int Subgroup() const override { return _message->subgroup; }
  int BuildMaturity() const override { return _message->buildMaturity; }
  int BuildFertilizeCost() const override { return _message->buildFertilizeCost; }
  int MaxAllowed() const override { return _message->maxAllowed; }
  int StorageType() const override { return _message->storageType; }
  int StorageCapacity() const override;
  bool IsStorage() const override { return static_cast<bool>(_message->storage); }
  int64_t LimitedEndTime() const override { return _message->releaseEndTime; }
  bool IsLimitedTimeItem() const override { return _message->isLimitedTimeItem; }
  bool IsUnlocked() const override;
  bool NeedsEarlyUnlock() const override;
  bool IsOnSale() const override;
  bool IsOnBoardItem() const override { return false; }
  bool IsLootCash() const override;
  bool IsLootExp() const override;
  bool IsLootFavor() const override;
  bool IsCashItem() const override { return _message->favorCost < 1; }
  /// An item whose end time is now has not expired yet.
  bool IsExpired() const override;
  bool IsEarlyUnlocked() const override;
  bool IsLoot() const override;
  bool IsStorable() const override;
  bool IsNonSellable() const override;
  bool IsNonMovable() const override;
  std::vector<Ref<ItemPartMessage>> Parts() const override { return _message->parts; }
  std::vector<Ref<EntityMessage>> Entities() const override { return _message->entities; }
  Ref<RewardItemMessage> RewardItem() const override { return _message->rewardItem; }
  bool HasEntity(int entityId) const override;
  /// With a currency price, whether all of it is affordable; otherwise the legacy price.
  bool CanPurchase() const override;
  /// Spends the price that `CanPurchase` checks, and only that.
  void Purchase() override;

 private:
  bool IsRewardOfType(RewardItemMessage_ItemRewardType type) const;
  bool HasFlag(int flag) const;

  Ref<CellBoardItemMessage> _message;
  mutable Ref<Currency::ICurrencyCost> _currencyCost;
  mutable Ref<Currency::ICurrencyCost> _fertilizeCurrencyCost;
  mutable Ref<Currency::ICurrencyReward> _currencyReward;
};

/// The board items of the catalogue. The game registers none; a board that needs them builds
/// the items from the list and registers them with the item factory itself.
class CellBoardItemList final : public Core::GameContextModel<CellBoardItemListMessage>,
                                public IItemList<ICellBoardItem> {
 public:
  const std::vector<Ref<ICellBoardItem>>& Items() const override { return items; }
  /// Not offered: throws.
  Ref<ICellBoardItem> LoadById(int itemId) const override;
  bool IsValid(int itemId) const override;

  std::vector<Ref<ICellBoardItem>> items;

 private:
  /// The record is not read.
  void HandleDataUpdated(const Ref<CellBoardItemListMessage>& data) override {}
};

}  // namespace Tarnix::Items
