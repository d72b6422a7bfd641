#pragma once

#include <string>
#include <vector>

#include "game_data/items/i_cell_board_item.h"
#include "protocol/messages/dormant/board/board_item.gen.h"

namespace Tarnix::CellBoard {

/// An item definition held as plain values, for a board built from fixture data rather than from
/// the server's catalogue. Buying it charges nothing: it can always be bought.
class SimpleCellBoardItem final : public Items::ICellBoardItem {
 public:
  explicit SimpleCellBoardItem(int itemId, Core::IntVector2 size = Core::IntVector2::One())
      : itemId(itemId), size(size) {}

  int ItemId() const override { return itemId; }
  int Category() const override { return category; }
  int SubCategory() const override { return subCategory; }
  std::string Thumbnail() const override { return thumbnail; }
  std::string InteractiveThumbnail() const override { return thumbnail; }
  int FavorCost() const override { return favorCost; }
  Ref<RewardItemMessage> RewardItem() const override { return nullptr; }
  Core::IntVector2 Size() const override { return size; }
  std::string PrefabName() const override { return prefabName; }
  std::vector<std::string> Behaviours() const override { return behaviours; }
  std::vector<Ref<EntityMessage>> Entities() const override { return entities; }
  int Maturity() const override { return 0; }
  int BuildMaturity() const override { return buildMaturity; }
  int BuildFertilizeCost() const override { return 0; }
  int SellingPrice() const override { return sellingPrice; }
  int CashCost() const override { return cashCost; }
  bool IsStorable() const override { return storable; }
  bool IsNonSellable() const override { return nonSellable; }
  bool IsStorage() const override { return storage; }
  int StorageCapacity() const override { return storageCapacity; }
  bool IsOnBoardItem() const override { return true; }
  bool IsLimitedTimeItem() const override { return false; }
  int64_t LimitedEndTime() const override { return 0; }
  bool IsExpired() const override { return false; }
  bool IsLootCash() const override { return lootCash; }
  bool IsLootExp() const override { return false; }
  bool IsLootFavor() const override { return false; }
  bool CanPurchase() const override { return purchasable; }
  void Purchase() override { ++purchases; }

  int itemId;
  Core::IntVector2 size;
  bool purchasable = true;
  int category = 0;
  int subCategory = 0;
  std::string thumbnail;
  int favorCost = 0;
  std::string prefabName;
  std::vector<std::string> behaviours;
  /// The parts that it places beside its art, each where the art's marker of its id stands.
  std::vector<Ref<EntityMessage>> entities;
  int buildMaturity = 0;
  int sellingPrice = 0;
  int cashCost = 0;
  bool storable = true;
  bool nonSellable = false;
  /// A storage building of the storage type `subCategory`.
  bool storage = false;
  int storageCapacity = 0;
  /// Credited as that much cash rather than stored.
  bool lootCash = false;
  /// How often it was bought.
  int purchases = 0;
};

}  // namespace Tarnix::CellBoard
