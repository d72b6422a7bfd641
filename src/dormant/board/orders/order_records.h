#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/static.h"
#include "client/context/game_context_model.h"
#include "dormant/board/orders/entity_component_system.h"
#include "game_data/items/item.h"
#include "protocol/messages/dormant/board/order_board.gen.h"

// The order entity and the player's stores of orders: those waiting in the buffer, and the active
// ones of each board. The server sends each order record with its type, and the factory that the
// game installs makes the matching order object.
namespace Tarnix::OrderBoard {

class IOrder : public virtual OrderEntityComponentSystem::IQzEntity {
 public:
  virtual Ref<OrderMessage> BaseOrder() const = 0;
  /// What completing the order puts into board storage.
  virtual std::vector<Items::ItemQuantity> ItemRewards() = 0;
};

/// The game's concrete order type defines the rest, adds its components and supplies their
/// records.
class Order : public OrderEntityComponentSystem::QzEntity<OrderMessage>, public IOrder {};

class IOrderFactory : public virtual Object {
 public:
  virtual Ref<IOrder> MakeOrder(const Ref<ProtobufMessage>& orderMessage) = 0;
};

/// Makes no order of any record.
class NullOrderFactory final : public IOrderFactory {
 public:
  Ref<IOrder> MakeOrder(const Ref<ProtobufMessage>&) override { return nullptr; }
};

/// The factory in use: a `NullOrderFactory` until the game installs its own.
class OrderFactory final {
 public:
  OrderFactory() = delete;
  /// Stores it as given; whether it is set.
  static bool SetOrderFactory(Ref<IOrderFactory> factory);
  static Ref<IOrder> MakeOrder(const Ref<ProtobufMessage>& orderMessage);

 private:
  /// A null factory until the game installs its own.
  static inline Static<Ref<IOrderFactory>> _instance;
};

/// A list of keyed entries in the order they were first added; replacing keeps the place. Keys are
/// looked up through an index, so that a store of many orders loads in time that grows with their
/// number, not with its square.
template <class K, class V>
class InsertionOrderedMap {
 public:
  using Entry = std::pair<K, V>;

  V* Find(const K& key) {
    const auto found = _positions.find(key);
    return found == _positions.end() ? nullptr : &_entries[found->second].second;
  }
  const V* Find(const K& key) const { return const_cast<InsertionOrderedMap*>(this)->Find(key); }
  bool Contains(const K& key) const { return _positions.contains(key); }
  void Set(const K& key, V value) {
    if (V* stored = Find(key)) {
      *stored = std::move(value);
      return;
    }
    _positions.emplace(key, _entries.size());
    _entries.emplace_back(key, std::move(value));
  }
  /// The entries after it move up one place.
  bool Remove(const K& key) {
    const auto found = _positions.find(key);
    if (found == _positions.end()) return false;
    const size_t position = found->second;
    _positions.erase(found);
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(position));
    for (size_t later = position; later < _entries.size(); ++later)
      _positions[_entries[later].first] = later;
    return true;
  }
  void Clear() {
    _entries.clear();
    _positions.clear();
  }
  size_t size() const { return _entries.size(); }
  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }

 private:
  std::vector<Entry> _entries;
  std::unordered_map<K, size_t> _positions;
};

/// One board's active orders by hash.
template <class T>
class ActiveOrders : public Object {
 public:
  ActiveOrders() = default;
  /// Stops, keeping what it has, at the first order of another type; an order that the factory
  /// didn't make stays as an empty entry under its hash.
  explicit ActiveOrders(const Ref<ActiveOrdersDictionaryMessage>& record) {
    if (!record) return;
    for (const auto& [hash, orderRecord] : record->data) {
      const Ref<IOrder> order = OrderFactory::MakeOrder(orderRecord);
      const Ref<T> typed = As<T>(order);
      if (order && !typed) return;
      _activeOrdersMap.Set(hash, typed);
    }
  }

  Ref<T> GetOrderForKey(const std::string& key) const {
    const Ref<T>* order = _activeOrdersMap.Find(key);
    return order ? *order : nullptr;
  }
  bool HasOrderForKey(const std::string& key) const { return _activeOrdersMap.Contains(key); }
  void SetOrderForKey(const std::string& key, Ref<T> order) {
    _activeOrdersMap.Set(key, std::move(order));
  }
  void RemoveOrderForKey(const std::string& key) { _activeOrdersMap.Remove(key); }
  auto begin() const { return _activeOrdersMap.begin(); }
  auto end() const { return _activeOrdersMap.end(); }

 private:
  InsertionOrderedMap<std::string, Ref<T>> _activeOrdersMap;
};

/// The active orders of every board, reloaded on each update of the property. The model of the
/// typed store below, under a name of its own since a class and a class template can't share one.
class ActiveOrdersPerBoardModel
    : public Core::GameContextModel<UserActiveOrdersPerBoardDictionaryMessage> {
 public:
  static constexpr char kPropertyName[] = "ActiveOrdersPerBoard";
};

template <class T>
class ActiveOrdersPerBoard : public ActiveOrdersPerBoardModel {
 public:
  Ref<ActiveOrders<T>> GetActiveOrdersForBoardId(int boardId) const {
    const Ref<ActiveOrders<T>>* orders = _activeOrdersBoardMap.Find(boardId);
    return orders ? *orders : nullptr;
  }
  bool HasActiveOrdersForBoardId(int boardId) const {
    return _activeOrdersBoardMap.Contains(boardId);
  }
  void SetActiveOrdersForBoardId(int boardId, Ref<ActiveOrders<T>> activeOrders) {
    _activeOrdersBoardMap.Set(boardId, std::move(activeOrders));
  }
  auto begin() const { return _activeOrdersBoardMap.begin(); }
  auto end() const { return _activeOrdersBoardMap.end(); }

 protected:
  void HandleDataUpdated(const Ref<UserActiveOrdersPerBoardDictionaryMessage>& data) override {
    _activeOrdersBoardMap.Clear();
    if (!data) return;
    for (const auto& [boardId, board] : data->data)
      _activeOrdersBoardMap.Set(boardId, New<ActiveOrders<T>>(board));
  }

 private:
  InsertionOrderedMap<int, Ref<ActiveOrders<T>>> _activeOrdersBoardMap;
};

/// The orders waiting to be given out, by hash, reloaded on each update of the property. The model
/// of the typed store below, under a name of its own since a class and a class template can't
/// share one.
class BufferedOrdersModel : public Core::GameContextModel<UserBufferedOrdersMessage> {
 public:
  static constexpr char kPropertyName[] = "BufferedOrders";
};

template <class T>
class BufferedOrders : public BufferedOrdersModel {
 public:
  std::vector<Ref<T>> Values() const {
    std::vector<Ref<T>> orders;
    for (const auto& [hash, order] : _bufferedOrderMap) orders.push_back(order);
    return orders;
  }
  /// False, changing nothing, when an order of that hash is buffered already.
  bool AddOrderToBuffer(const Ref<T>& order) {
    if (!order || !order->BaseOrder()) return false;
    const std::string& hash = order->BaseOrder()->hash;
    if (_bufferedOrderMap.Contains(hash)) return false;
    _bufferedOrderMap.Set(hash, order);
    return true;
  }
  bool HasOrderForKey(const std::string& key) const { return _bufferedOrderMap.Contains(key); }
  Ref<T> GetOrderForKey(const std::string& key) const {
    const Ref<T>* order = _bufferedOrderMap.Find(key);
    return order ? *order : nullptr;
  }
  bool RemoveOrderForKey(const std::string& key) { return _bufferedOrderMap.Remove(key); }
  void Clear() { _bufferedOrderMap.Clear(); }
  auto begin() const { return _bufferedOrderMap.begin(); }
  auto end() const { return _bufferedOrderMap.end(); }

 protected:
  /// Stops, keeping what it has, at the first record that gives no order or one of another type.
  void HandleDataUpdated(const Ref<UserBufferedOrdersMessage>& data) override {
    _bufferedOrderMap.Clear();
    if (!data) return;
    for (const auto& record : data->BufferedOrders()) {
      const Ref<T> order = As<T>(OrderFactory::MakeOrder(record));
      if (!order || !order->BaseOrder()) return;
      _bufferedOrderMap.Set(order->BaseOrder()->hash, order);
    }
  }

 private:
  InsertionOrderedMap<std::string, Ref<T>> _bufferedOrderMap;
};

/// The order board's slots.
class OrderSlotList final : public Core::SharedModel<OrderSlotListMessage, OrderSlotList> {
 public:
  std::vector<Ref<SingleOrderSlotMessage>> Slots() const;
  /// The slot goes last.
  void AddSlot(Ref<SingleOrderSlotMessage> slot);
};

/// The order board's tickets; the first is the top one.
class OrderTicketList final : public Core::SharedModel<OrderTicketListMessage, OrderTicketList> {
 public:
  Ref<SingleOrderTicketMessage> LoadById(const std::string& id) const;
  /// An absent list becomes a new empty one, which later calls see.
  std::vector<Ref<SingleOrderTicketMessage>>& GetTickets();
  bool HasTickets() const;
  std::optional<std::string> PeekTopTicket() const;
  Ref<SingleOrderTicketMessage> PopTopTicket();
  int MinTickets() const;
};

/// What drives the order board's slots; nothing here implements it.
class IOrderSlotDataSource : public virtual Object {
 public:
  virtual bool CanCompleteSlot(int slotId) = 0;
  virtual bool CanPartialCompleteSlot(int slotId) = 0;
  virtual int GetPartialCompleteFavorCost(int slotId) = 0;
  virtual int64_t GetCooldownForSlot(int slotId) = 0;
  virtual std::vector<Ref<SingleOrderRewardMessage>> GetLootRewards(int slotId) = 0;
  virtual int GetFavorCostToSpeedUpSlot(int slotId) = 0;
};

}  // namespace Tarnix::OrderBoard
