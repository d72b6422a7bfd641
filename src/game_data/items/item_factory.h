#pragma once

#include <typeindex>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "core/events/qz_event.h"
#include "game_data/items/i_cell_board_item.h"
#include "game_data/items/item.h"

namespace Tarnix::Items {

/// The items of one interface.
template <class T>
class IItemList : public virtual Object {
 public:
  virtual const std::vector<Ref<T>>& Items() const = 0;
  /// A null object for an unknown id.
  virtual Ref<T> LoadById(int itemId) const = 0;
  virtual bool IsValid(int itemId) const = 0;
};

/// Finds items by interface and id. A list serves exactly the interface that it was registered
/// for, not its bases; without a list, that interface's null object answers for every id.
class ItemFactory {
 public:
  /// Raised by each update of the game context that brings "Items". An accessor rather than the
  /// field itself, so that the first asking sets the factory up, as the first use of any of its
  /// members does.
  static Core::QzEvent<>& ItemListUpdated();

  template <class T>
  static void RegisterItemList(std::type_identity_t<Ref<IItemList<T>>> itemList) {
    ItemLists()[typeid(T)] = itemList;
  }
  template <class T>
  static void RegisterNullObject(std::type_identity_t<Ref<T>> nullObject) {
    NullObjects()[typeid(T)] = nullObject;
  }

  template <class T>
  static bool HasItemList() {
    return ItemLists().Contains(typeid(T));
  }
  template <class T>
  static bool HasNullObject() {
    return NullObjects().Contains(typeid(T));
  }

  /// The registered list's own items, not a copy. Without a list, an empty list that is shared: it
  /// is handed out as the lists' own are, unchangeable, so no caller can tell it from a new one.
  template <class T>
  static const std::vector<Ref<T>>& GetItems() {
    static const std::vector<Ref<T>> kNone;
    const auto list = ListOf<T>();
    return list ? list->Items() : kNone;
  }
  template <class T>
  static Ref<T> LoadById(int itemId) {
    const auto list = ListOf<T>();
    return list ? list->LoadById(itemId) : GetNullObject<T>();
  }
  template <class T>
  static bool IsValid(int itemId) {
    const auto list = ListOf<T>();
    return list && list->IsValid(itemId);
  }
  /// Empty when none was registered.
  template <class T>
  static Ref<T> GetNullObject() {
    return As<T>(NullObjects().GetOr(typeid(T)));
  }

 private:
  using ByType = OrderedMap<std::type_index, Ref<Object>>;

  template <class T>
  static Ref<IItemList<T>> ListOf() {
    return As<IItemList<T>>(ItemLists().GetOr(typeid(T)));
  }

  static ByType& ItemLists();
  static ByType& NullObjects();
  /// On the first use of any of the three: follows the game context's updates, and puts in the
  /// null item and the null cell-board item.
  static void Register();

  static inline Static<bool> _registered;
  static inline Static<Core::QzEvent<>> _itemListUpdated;
  /// The null object registered for each item type.
  static inline Static<ByType> _nullObjects;
  /// The item list registered for each item type.
  static inline Static<ByType> _itemLists;
};

}  // namespace Tarnix::Items
