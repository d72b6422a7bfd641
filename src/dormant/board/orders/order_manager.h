#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/log.h"
#include "base/multicast.h"
#include "base/numbers.h"
#include "base/totals.h"
#include "core/lifecycle/disposable.h"
#include "dormant/board/orders/entity_component_system.h"
#include "dormant/board/orders/order_records.h"

// The life of an order on the order board: buffered, given out to the current board, cooling
// down, delivered with items from board storage, maturing, and completed (paying its items and
// bringing the next buffered order) or discarded (bringing the next without paying). Favour
// points cut the waits short and buy missing items. Times are Unix seconds.
namespace Tarnix::OrderBoard {

using CanCompleteOrderCheck = std::function<bool(const Ref<IOrder>& order, int64_t time)>;
using DeliverOrderHook = Delegate<void(Ref<IOrder> order, int64_t time)>;
using PrepareOrderToReplaceOrderHook =
    Delegate<void(Ref<IOrder> oldOrder, Ref<IOrder> newOrder, bool fromDiscard, int64_t time)>;

/// The rules that the systems add to the manager.
class IOrderManager : public virtual OrderEntityComponentSystem::IQzSystemManager {
 public:
  virtual std::vector<CanCompleteOrderCheck>& CanCompleteOrderChecks() = 0;
  virtual void AddDeliverOrderHook(DeliverOrderHook hook) = 0;
  virtual void RemoveDeliverOrderHook(const DeliverOrderHook& hook) = 0;
  virtual void AddPrepareOrderToReplaceOrderHook(PrepareOrderToReplaceOrderHook hook) = 0;
  virtual void RemovePrepareOrderToReplaceOrderHook(const PrepareOrderToReplaceOrderHook& hook) = 0;
};

// --- the order's components ---

/// When the delivery started; 0 while it hasn't.
class OrderDeliveryComponentMessage final : public Object {
 public:
  int64_t orderDeliveryStartedTime = 0;
};

/// How long the order matures after delivery.
class OrderMaturityComponentMessage final : public Object {
 public:
  int maturityDuration = 0;
};

template <class T>
class OrderComponent : public OrderEntityComponentSystem::QzComponent<T> {};

class OrderDeliveryComponent final : public OrderComponent<OrderDeliveryComponentMessage> {
 public:
  int64_t orderDeliveryStartedTime() { return DataSource()->orderDeliveryStartedTime; }
  void SetOrderDeliveryStartedTime(int64_t time) { DataSource()->orderDeliveryStartedTime = time; }
  bool HasOrderDeliveryStartedTime() { return orderDeliveryStartedTime() > 0; }
};

class OrderMaturityComponent final : public OrderComponent<OrderMaturityComponentMessage> {
 public:
  int maturityDuration() { return DataSource()->maturityDuration; }
  void SetMaturityDuration(int seconds) { DataSource()->maturityDuration = seconds; }
};

class OrderDiscardComponent final : public OrderComponent<OrderDiscardComponentMessage> {
 public:
  bool PreviousOrderWasDiscarded();
  void SetPreviousOrderWasDiscarded(bool discarded);
};

class OrderItemRewardsComponent final : public OrderComponent<OrderItemRewardsComponentMessage> {
 public:
  const std::vector<Items::ItemQuantity>& ItemRewards() const { return _itemRewards; }
  void SetDataSource(Ref<OrderItemRewardsComponentMessage> record) override;

 private:
  std::vector<Items::ItemQuantity> _itemRewards;
};

// --- what the manager's rules share ---

/// Board storage, favour points and the clock, as the order rules use them.
namespace OrderRules {
int64_t Now();
int BoardId();
bool StorageHas(int itemId, int quantity);
int NumberInStorage(int itemId);
bool Unstore(int itemId, int quantity);
bool Store(int itemId, int quantity);
bool CanAffordFavor(int cost);
void SpendFavor(int cost);
int ProratedFertilizeCost(int maturity, int baseCost, int secondsToMaturity);
}  // namespace OrderRules

// --- the systems ---

/// A system that reads its manager as the order manager.
class OrderManagerSystem : public OrderEntityComponentSystem::QzSystem {
 protected:
  IOrderManager* OrderManager() const { return dynamic_cast<IOrderManager*>(Manager()); }
};

/// Owns the active orders of every board. Set up again, it lets go of the model it bound before,
/// which would otherwise go on hearing the game context; its manager's end lets go of the last.
template <class TOrder, class TActiveOrdersPerBoard>
class OrderManagerActiveOrdersPerBoardSystem : public OrderManagerSystem, public Core::IDisposable {
 public:
  void InitGameContextModel(Core::IGameContextController& controller, Behaviour&) override {
    Dispose();
    _activeOrdersPerBoard = New<TActiveOrdersPerBoard>();
    _activeOrdersPerBoard->InitGameContextModel(
        controller, ActiveOrdersPerBoardModel::kPropertyName, Core::CacheDataType::User, true);
  }

  void Dispose() override {
    if (const auto model = std::exchange(_activeOrdersPerBoard, nullptr)) model->Dispose();
  }

  const Ref<TActiveOrdersPerBoard>& Model() const { return _activeOrdersPerBoard; }
  std::vector<Ref<TOrder>> GetAllActiveOrders() const {
    std::vector<Ref<TOrder>> all;
    if (!_activeOrdersPerBoard) return all;
    for (const auto& [boardId, orders] : *_activeOrdersPerBoard)
      if (orders)
        for (const auto& [hash, order] : *orders) all.push_back(order);
    return all;
  }
  Ref<TOrder> GetActiveOrder(const std::string& key) const {
    if (key.empty() || !_activeOrdersPerBoard) return nullptr;
    for (const auto& [boardId, orders] : *_activeOrdersPerBoard)
      if (orders)
        if (auto order = orders->GetOrderForKey(key)) return order;
    return nullptr;
  }
  void DeleteActiveOrder(const std::string& key) {
    if (key.empty() || !_activeOrdersPerBoard) return;
    for (const auto& [boardId, orders] : *_activeOrdersPerBoard)
      if (orders && orders->HasOrderForKey(key)) {
        orders->RemoveOrderForKey(key);
        return;
      }
  }
  Ref<ActiveOrders<TOrder>> GetOrCreateActiveOrdersForBoardId(int boardId) {
    if (!_activeOrdersPerBoard) _activeOrdersPerBoard = New<TActiveOrdersPerBoard>();
    if (!_activeOrdersPerBoard->HasActiveOrdersForBoardId(boardId))
      _activeOrdersPerBoard->SetActiveOrdersForBoardId(boardId, New<ActiveOrders<TOrder>>());
    return _activeOrdersPerBoard->GetActiveOrdersForBoardId(boardId);
  }
  Ref<ActiveOrders<TOrder>> GetActiveOrdersForBoardId(int boardId) const {
    return _activeOrdersPerBoard ? _activeOrdersPerBoard->GetActiveOrdersForBoardId(boardId)
                                 : nullptr;
  }

 private:
  Ref<TActiveOrdersPerBoard> _activeOrdersPerBoard;
};

/// Owns the buffered orders, letting go of a model bound before as the active orders do.
template <class TOrder, class TBufferedOrders>
class OrderManagerBufferedOrdersSystem : public OrderManagerSystem, public Core::IDisposable {
 public:
  void InitGameContextModel(Core::IGameContextController& controller, Behaviour&) override {
    Dispose();
    _bufferedOrders = New<TBufferedOrders>();
    _bufferedOrders->InitGameContextModel(controller, BufferedOrdersModel::kPropertyName,
                                          Core::CacheDataType::User, true);
  }

  void Dispose() override {
    if (const auto model = std::exchange(_bufferedOrders, nullptr)) model->Dispose();
  }

  const Ref<TBufferedOrders>& Model() {
    if (!_bufferedOrders) _bufferedOrders = New<TBufferedOrders>();
    return _bufferedOrders;
  }
  std::vector<Ref<TOrder>> GetAllBufferedOrders() { return Model()->Values(); }
  Ref<TOrder> GetBufferedOrder(const std::string& key) {
    return key.empty() ? nullptr : Model()->GetOrderForKey(key);
  }
  bool AddOrderToBuffer(const Ref<TOrder>& order) { return Model()->AddOrderToBuffer(order); }
  bool HasOrderForKey(const std::string& key) { return Model()->HasOrderForKey(key); }
  bool RemoveOrderForKey(const std::string& key) { return Model()->RemoveOrderForKey(key); }
  void RemoveAllBufferedOrders() { Model()->Clear(); }

 private:
  Ref<TBufferedOrders> _bufferedOrders;
};

/// Orders mature after delivery: an order completes only once its maturity has passed since the
/// delivery started.
class OrderManagerDeliverySystem : public OrderManagerSystem {
 public:
  bool CanCompleteOrderCheck(const Ref<IOrder>& order, int64_t time);
  void DeliverOrderHook(Ref<IOrder> order, int64_t time);
  int GetMaturityFertilizeCost(const Ref<IOrder>& order, int64_t time) { return 0; }
  bool CanFertilizeMaturityOnOrder(const Ref<IOrder>& order, int64_t time);
  bool FertilizeMaturityOnOrder(const Ref<IOrder>& order, int64_t time);

 protected:
  void SetupCallbacks() override;
};

/// The order that replaces another remembers whether that one was discarded.
class OrderManagerDiscardSystem : public OrderManagerSystem {
 public:
  void PrepareOrderToReplaceOrderHook(Ref<IOrder> oldOrder, Ref<IOrder> newOrder, bool fromDiscard,
                                      int64_t time);

 protected:
  void SetupCallbacks() override;
};

// --- the manager ---

/// The game's order manager derives from this with its `LoadSystems` and its two costs. Every
/// operation reports failure by its result alone, changing nothing.
template <class TOrder, class TActiveOrdersPerBoard, class TBufferedOrders, class S>
class OrderManager : public OrderEntityComponentSystem::QzSystemManager<S>, public IOrderManager {
 public:
  using ActiveSystem = OrderManagerActiveOrdersPerBoardSystem<TOrder, TActiveOrdersPerBoard>;
  using BufferedSystem = OrderManagerBufferedOrdersSystem<TOrder, TBufferedOrders>;

  OrderManager() {
    DeliverOrderHooks += DeliverOrderHook([](Ref<IOrder>, int64_t) {});
    PrepareOrderToReplaceOrderHooks +=
        PrepareOrderToReplaceOrderHook([](Ref<IOrder>, Ref<IOrder>, bool, int64_t) {});
  }

 private:
  /// Run in the order added, as are the hooks: those after each delivery and those before a
  /// replacing order is handed out, each list starting with one that does nothing.
  std::vector<CanCompleteOrderCheck> _canCompleteOrderChecks;

 public:
  Multicast<void(Ref<IOrder> order, int64_t time)> DeliverOrderHooks;
  Multicast<void(Ref<IOrder> oldOrder, Ref<IOrder> newOrder, bool fromDiscard, int64_t time)>
      PrepareOrderToReplaceOrderHooks;

  std::vector<CanCompleteOrderCheck>& CanCompleteOrderChecks() override {
    return _canCompleteOrderChecks;
  }
  void AddDeliverOrderHook(DeliverOrderHook hook) override { DeliverOrderHooks += std::move(hook); }
  void RemoveDeliverOrderHook(const DeliverOrderHook& hook) override { DeliverOrderHooks -= hook; }
  void AddPrepareOrderToReplaceOrderHook(PrepareOrderToReplaceOrderHook hook) override {
    PrepareOrderToReplaceOrderHooks += std::move(hook);
  }
  void RemovePrepareOrderToReplaceOrderHook(const PrepareOrderToReplaceOrderHook& hook) override {
    PrepareOrderToReplaceOrderHooks -= hook;
  }

  virtual bool CanCompleteOrder(const Ref<IOrder>& order, int64_t time) {
    if (!order) return false;
    for (const auto& check : std::vector(_canCompleteOrderChecks))
      if (check && !check(order, time)) return false;
    return true;
  }

  virtual bool CanDeliverOrder(const Ref<IOrder>& order, int64_t time) {
    const auto record = order ? order->BaseOrder() : nullptr;
    if (!record || time < CooldownEnd(*record)) return false;
    // One delivered already, by a press before this one, would give its items again and start
    // its maturity afresh.
    if (const auto delivery = order->GetComponent<OrderDeliveryComponent>();
        delivery && delivery->HasOrderDeliveryStartedTime())
      return false;
    for (const auto& item : record->ItemRequirements())
      if (!item) return false;
    const auto required = RequiredTogether(*record);
    if (required.PassedAnInt()) return false;
    for (const auto& [itemId, quantity] : required)
      if (!OrderRules::StorageHas(itemId, quantity)) return false;
    return true;
  }

  virtual bool CanFertilizeCooldownOnOrder(const Ref<IOrder>& order,
                                           std::optional<int64_t> time = std::nullopt) {
    const auto record = order ? order->BaseOrder() : nullptr;
    if (!record) return false;
    const int64_t now = time.value_or(OrderRules::Now());
    if (CooldownEnd(*record) < now) return false;
    const int cost = GetFavorCostToSpeedUpCooldownOnOrder(order, now);
    return cost == 0 || OrderRules::CanAffordFavor(cost);
  }

  virtual bool CanBuyMissingItemsForOrder(const Ref<IOrder>& order) {
    const auto record = order ? order->BaseOrder() : nullptr;
    if (!record || OrderRules::Now() < CooldownEnd(*record)) return false;
    // An order that asks more of an item than any store holds could never be delivered: what it
    // bought would be paid for nothing.
    const auto required = RequiredTogether(*record);
    if (required.PassedAnInt()) return false;
    // With all that it asks for in storage there is nothing to buy: a second press would take
    // the price again for nothing.
    if (std::ranges::none_of(required, [](const auto& item) { return Missing(item) > 0; }))
      return false;
    const int cost = GetPartialCompleteFavorCost(order);
    return cost == 0 || OrderRules::CanAffordFavor(cost);
  }

  virtual int GetFavorCostToSpeedUpCooldownOnOrder(const Ref<IOrder>& order,
                                                   std::optional<int64_t> time = std::nullopt) {
    const auto record = order ? order->BaseOrder() : nullptr;
    if (!record) return 0;
    const int64_t now = time.value_or(OrderRules::Now());
    // As many seconds as an int holds at most, rather than what is left of the count's low bits.
    const int secondsLeft = SaturateToInt(SaturatingSubtract(CooldownEnd(*record), now));
    return OrderRules::ProratedFertilizeCost(record->cooldownDurationSeconds,
                                             GetBaseFertilizeCostToSpeedUpCooldown(), secondsLeft);
  }

  /// Each item that the order asks for with all that it asks of it, in the order first asked:
  /// the delivery takes its entries one after another, so two of one item need both at once.
  static TotalsByKey<int> RequiredTogether(OrderMessage& record) {
    TotalsByKey<int> totals;
    for (const auto& item : record.ItemRequirements()) {
      if (item) totals.Add(item->itemId, item->quantity);
    }
    return totals;
  }

  virtual int GetBaseFertilizeCostToSpeedUpCooldown() = 0;
  virtual int GetPartialCompleteFavorCost(const Ref<IOrder>& order) = 0;

  /// Takes the required items out of storage and starts the delivery.
  bool DeliverOrder(const Ref<IOrder>& order, const std::function<void()>& callback = nullptr) {
    const int64_t now = OrderRules::Now();
    if (!CanDeliverOrder(order, now)) return false;
    for (const auto& item : order->BaseOrder()->ItemRequirements())
      OrderRules::Unstore(item->itemId, item->quantity);
    DeliverOrderHooks(order, now);
    if (callback) callback();
    return true;
  }

  /// Pays the rewards (unless discarded), brings the next buffered order and removes this one;
  /// false for an order that is not on the board.
  /// The rewards go into storage whatever its capacity, as every other reward does.
  bool CompleteOrder(const Ref<IOrder>& order, const std::string& nextOrderHash, bool shouldDiscard,
                     const std::function<void(Ref<TOrder>)>& callback = nullptr) {
    const auto active = this->template GetSystem<ActiveSystem>();
    const auto buffered = this->template GetSystem<BufferedSystem>();
    if (!active || !buffered) return false;
    // Only an order on the board is finished: one completed or discarded already, by a press
    // before this one, would pay again and take another order from the buffer.
    if (order && !(order->BaseOrder() && active->GetActiveOrder(order->BaseOrder()->hash)))
      return false;
    const int64_t now = OrderRules::Now();
    if (!shouldDiscard && !CanCompleteOrder(order, now)) return false;
    if (!shouldDiscard && order)
      for (const auto& reward : order->ItemRewards())
        OrderRules::Store(reward.ItemId(), reward.Quantity());
    const Ref<TOrder> next = buffered->GetBufferedOrder(nextOrderHash);
    if (next) {
      SetBufferedOrderToActive(next);
      PrepareOrderToReplaceOrderHooks(order, next, shouldDiscard, now);
    }
    // The caller's callback is its own: one that throws still leaves the finished order off the
    // board, which would otherwise stay there with its rewards paid, to be completed again.
    if (callback) Log::Guard("an order's completion callback", [&] { callback(next); });
    if (order && order->BaseOrder()) active->DeleteActiveOrder(order->BaseOrder()->hash);
    return true;
  }

  bool FertilizeCooldownOnOrder(const Ref<IOrder>& order,
                                std::optional<int64_t> time = std::nullopt,
                                const std::function<void(int)>& callback = nullptr) {
    if (!CanFertilizeCooldownOnOrder(order, time)) return false;
    const int cost = GetFavorCostToSpeedUpCooldownOnOrder(order, time);
    OrderRules::SpendFavor(cost);
    order->BaseOrder()->cooldownDurationSeconds = 0;
    if (callback) callback(cost);
    return true;
  }

  bool BuyMissingItemsForOrder(const Ref<IOrder>& order,
                               const std::function<void(int)>& callback = nullptr) {
    if (!CanBuyMissingItemsForOrder(order)) return false;
    const int cost = GetPartialCompleteFavorCost(order);
    OrderRules::SpendFavor(cost);
    for (const auto& item : RequiredTogether(*order->BaseOrder())) {
      if (const int missing = Missing(item); missing > 0) OrderRules::Store(item.first, missing);
    }
    if (callback) callback(cost);
    return true;
  }

  /// Stamps it with now and moves it from the buffer to the current board's active orders.
  void SetBufferedOrderToActive(const Ref<TOrder>& order) {
    const auto active = this->template GetSystem<ActiveSystem>();
    const auto buffered = this->template GetSystem<BufferedSystem>();
    if (!active || !buffered || !order || !order->BaseOrder()) return;
    const std::string hash = order->BaseOrder()->hash;
    if (!buffered->HasOrderForKey(hash)) return;
    order->BaseOrder()->assignedTime = OrderRules::Now();
    active->GetOrCreateActiveOrdersForBoardId(OrderRules::BoardId())->SetOrderForKey(hash, order);
    buffered->RemoveOrderForKey(hash);
  }

 private:
  /// How many of an item, with all that the order asks of it, storage lacks.
  static int Missing(const std::pair<int, int32_t>& required) {
    const auto& [itemId, quantity] = required;
    return SaturateToInt(
        std::max<int64_t>(0, int64_t{quantity} - OrderRules::NumberInStorage(itemId)));
  }

  /// A cooldown that would end past the end of time never ends.
  static int64_t CooldownEnd(const OrderMessage& record) {
    return SaturatingAdd(record.assignedTime, record.cooldownDurationSeconds);
  }
};

}  // namespace Tarnix::OrderBoard
