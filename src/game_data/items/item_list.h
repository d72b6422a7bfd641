#pragma once

#include "client/context/game_context_model.h"
#include "game_data/items/item_factory.h"
#include "protocol/messages/core/item.gen.h"

namespace Tarnix::Items {

/// Base of a model of plain items. A game derives from it and supplies the look-ups.
class ItemList : public Core::GameContextModel<ItemListMessage>, public IItemList<IItem> {
 public:
  const std::vector<Ref<IItem>>& Items() const override { return _items; }
  void SetItems(std::vector<Ref<IItem>> items) { _items = std::move(items); }

  Ref<IItem> LoadById(int) const override { throw NotImplementedError("ItemList.LoadById"); }
  bool IsValid(int) const override { throw NotImplementedError("ItemList.IsValid"); }

 private:
  std::vector<Ref<IItem>> _items;
};

}  // namespace Tarnix::Items
