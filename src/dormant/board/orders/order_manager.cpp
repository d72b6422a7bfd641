/*
 * Adds a maturity rule and a discard marker to the order manager, and backs the OrderRules
 * functions with the shared board, its storage and the currency managers. Each system registers
 * its callbacks in SetupCallbacks, and from then on the manager calls into it. A delivery reaches
 * DeliverOrderHook, which writes the start time that CanCompleteOrderCheck later adds to the
 * maturity duration. These values live in the order's components, so the systems here keep no
 * state of their own between calls.
 */
#include "dormant/board/orders/order_manager.h"

#include "core/time/time_utils.h"
#include "dormant/board/model/board.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "features/economy/currency/currency_converter.h"
#include "features/economy/currency/legacy_currency_manager.h"

namespace Tarnix::OrderBoard {

using Currency::CurrencyType;

int64_t OrderRules::Now() {
  return Core::TimeUtils::Now();
}

int OrderRules::BoardId() {
  return CellBoard::SharedBoard::BoardId();
}

bool OrderRules::StorageHas(int itemId, int quantity) {
  return CellBoard::BoardStorageManager::Instance()->HasItem(itemId, quantity);
}

int OrderRules::NumberInStorage(int itemId) {
  return CellBoard::BoardStorageManager::Instance()->GetNumberInStorage(itemId);
}

bool OrderRules::Unstore(int itemId, int quantity) {
  return CellBoard::BoardStorageManager::Instance()->UnstoreItem(itemId, quantity);
}

bool OrderRules::Store(int itemId, int quantity) {
  return CellBoard::BoardStorageManager::Instance()->StoreBoardItem(itemId, quantity, false, true);
}

bool OrderRules::CanAffordFavor(int cost) {
  return Currency::LegacyCurrencyManagerFactory::GetCurrencyManager()->CheckIfUserCanAfford(
      cost, CurrencyType::FAVORPOINTS);
}

void OrderRules::SpendFavor(int cost) {
  Currency::LegacyCurrencyManagerFactory::GetCurrencyManager()->SpendCurrency(
      cost, CurrencyType::FAVORPOINTS);
}

int OrderRules::ProratedFertilizeCost(int maturity, int baseCost, int secondsToMaturity) {
  return Currency::CurrencyConverterFactory::GetFactory()->ProratedFertilizeCost(
      maturity, baseCost, secondsToMaturity, 1);
}

bool OrderDiscardComponent::PreviousOrderWasDiscarded() {
  return DataSource()->previousOrderWasDiscarded;
}

void OrderDiscardComponent::SetPreviousOrderWasDiscarded(bool discarded) {
  DataSource()->previousOrderWasDiscarded = discarded;
}

// ItemRewards serves a list built here, so entries added to the record later show up only after
// another call. Clearing before the null check means that a null record leaves no rewards from the
// previous one.
void OrderItemRewardsComponent::SetDataSource(Ref<OrderItemRewardsComponentMessage> record) {
  OrderComponent::SetDataSource(record);
  _itemRewards.clear();
  if (!record) return;
  // A null entry becomes a 0, 0 pair, which keeps the list's length and positions equal to the
  // record's.
  for (const auto& item : record->itemRewards)
    _itemRewards.emplace_back(item ? Items::ItemQuantity(*item) : Items::ItemQuantity(0, 0));
}

// --- delivery ---

void OrderManagerDeliverySystem::SetupCallbacks() {
  const auto manager = OrderManager();
  if (!manager) return;
  // The check stored in the manager holds this Ref to the system, while the delivery hook is bound
  // weakly.
  const Ref<OrderManagerDeliverySystem> self(this);
  manager->CanCompleteOrderChecks().push_back([self](const Ref<IOrder>& order, int64_t time) {
    return self->CanCompleteOrderCheck(order, time);
  });
  manager->AddDeliverOrderHook(BindWeak(this, &OrderManagerDeliverySystem::DeliverOrderHook));
}

namespace {

/// A delivery that would mature past the end of time never matures.
int64_t MaturityEnd(OrderDeliveryComponent& delivery, OrderMaturityComponent& maturity) {
  return SaturatingAdd(delivery.orderDeliveryStartedTime(), maturity.maturityDuration());
}

}  // namespace

// An order that lacks either component or has not been delivered fails, and one failing check is
// enough for CanCompleteOrder to refuse it.
bool OrderManagerDeliverySystem::CanCompleteOrderCheck(const Ref<IOrder>& order, int64_t time) {
  const auto delivery = order ? order->GetComponent<OrderDeliveryComponent>() : nullptr;
  const auto maturity = order ? order->GetComponent<OrderMaturityComponent>() : nullptr;
  if (!delivery || !maturity || delivery->orderDeliveryStartedTime() <= 0) return false;
  // With a start of 1000 and a maturity of 60, the order is refused at 1059 and passes from 1060
  // on.
  return time >= MaturityEnd(*delivery, *maturity);
}

// DeliverOrder runs this after taking the items from storage, passing the time its own checks
// used. The positive start time also makes CanDeliverOrder refuse a second delivery.
void OrderManagerDeliverySystem::DeliverOrderHook(Ref<IOrder> order, int64_t time) {
  if (const auto delivery = order ? order->GetComponent<OrderDeliveryComponent>() : nullptr)
    delivery->SetOrderDeliveryStartedTime(time);
}

bool OrderManagerDeliverySystem::CanFertilizeMaturityOnOrder(const Ref<IOrder>& order,
                                                             int64_t time) {
  const auto delivery = order ? order->GetComponent<OrderDeliveryComponent>() : nullptr;
  const auto maturity = order ? order->GetComponent<OrderMaturityComponent>() : nullptr;
  if (!delivery || !maturity || delivery->orderDeliveryStartedTime() <= 0) return false;
  if (MaturityEnd(*delivery, *maturity) < time) return false;
  return OrderRules::CanAffordFavor(GetMaturityFertilizeCost(order, time));
}

bool OrderManagerDeliverySystem::FertilizeMaturityOnOrder(const Ref<IOrder>& order, int64_t time) {
  if (!CanFertilizeMaturityOnOrder(order, time)) return false;
  OrderRules::SpendFavor(GetMaturityFertilizeCost(order, time));
  // A zero duration moves the end back to the start: a delivery begun at 1000 now ends at 1000
  // instead of 1060, so the completion check passes straight away.
  order->GetComponent<OrderMaturityComponent>()->SetMaturityDuration(0);
  return true;
}

// --- discards ---

void OrderManagerDiscardSystem::SetupCallbacks() {
  if (const auto manager = OrderManager())
    manager->AddPrepareOrderToReplaceOrderHook(
        BindWeak(this, &OrderManagerDiscardSystem::PrepareOrderToReplaceOrderHook));
}

// CompleteOrder passes its shouldDiscard as fromDiscard, and only when a next order was found.
// False is written as well as true, so an earlier mark on the new order does not survive.
void OrderManagerDiscardSystem::PrepareOrderToReplaceOrderHook(Ref<IOrder>, Ref<IOrder> newOrder,
                                                               bool fromDiscard, int64_t) {
  if (const auto discard = newOrder ? newOrder->GetComponent<OrderDiscardComponent>() : nullptr)
    discard->SetPreviousOrderWasDiscarded(fromDiscard);
}

}  // namespace Tarnix::OrderBoard
