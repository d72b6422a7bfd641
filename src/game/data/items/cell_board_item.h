#pragma once

#include "game/data/items/item.h"

namespace Tarnix {
class RewardItemMessage;
}

namespace Tarnix::Items {

/// A thing that can stand on the board of the room-building framework.
// TODO(room-building): the rest of its properties, and the items themselves.
class ICellBoardItem : public virtual IItemIdInfo {
 public:
  virtual int Category() const = 0;
  virtual int SubCategory() const = 0;
  virtual std::string Thumbnail() const = 0;
  virtual std::string InteractiveThumbnail() const = 0;
  /// Its price in favor points, per unit.
  virtual int FavorCost() const = 0;
  /// What the item stands for when it is a reward; may be empty.
  virtual Ref<RewardItemMessage> RewardItem() const = 0;
};

class NullCellBoardItem final : public ICellBoardItem {
 public:
  static Ref<ICellBoardItem> Instance() {
    static Static<Ref<ICellBoardItem>> instance;
    if (!*instance) *instance = New<NullCellBoardItem>();
    return *instance;
  }

  int ItemId() const override { return 0; }
  int Category() const override { return 0; }
  int SubCategory() const override { return 0; }
  std::string Thumbnail() const override { return ""; }
  std::string InteractiveThumbnail() const override { return ""; }
  int FavorCost() const override { return 0; }
  Ref<RewardItemMessage> RewardItem() const override { return nullptr; }
};

inline namespace ICellBoardItemExtensions {

inline bool IsValid(const Ref<ICellBoardItem>& item) {
  return item && !Is<NullCellBoardItem>(item);
}

}  // namespace ICellBoardItemExtensions
}  // namespace Tarnix::Items
