// Orders on the order board, over a board of fixture items: the entity-component system they are
// made of, their stores, and their life from the buffer through cooldown, delivery and maturity
// to payment.

#include <gtest/gtest.h>

#include <chrono>
#include <climits>

#include "base/errors.h"
#include "base/static.h"
#include "client/context/game_context_controller.h"
#include "core/lifecycle/disposable.h"
#include "core/time/time_utils.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/items/simple_cell_board_item.h"
#include "dormant/board/model/board.h"
#include "dormant/board/orders/entity_component_system.h"
#include "dormant/board/orders/order_manager.h"
#include "dormant/board/orders/order_records.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "engine/scene/scene_object.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "features/economy/currency/user_currency_manager.h"
#include "protocol/messages/core/currency.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "protocol/messages/dormant/board/order_component.gen.h"
#include "tests/dormant/board/board_client_test.h"
#include "tests/dormant/board/board_test_host.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::OrderBoard {
namespace {

using namespace OrderEntityComponentSystem;
using CellBoard::BoardStorageManager;

constexpr int kFlour = 7;  // what orders ask for
constexpr int kCake = 8;   // what they pay

/// Knows the two fixture items and keeps the favour points.
class OrderHost final : public Testing::PlainItemsHost {
 public:
  Ref<Items::ICellBoardItem> LoadItem(int itemId) const override {
    if (itemId != kFlour && itemId != kCake) return Items::NullCellBoardItem::Instance();
    return New<CellBoard::SimpleCellBoardItem>(itemId, Core::IntVector2{1, 1});
  }
  std::string ItemName(int itemId) const override { return "item " + std::to_string(itemId); }
};

/// The game's order: its record's rewards feed the rewards component.
class TestOrder final : public Order, public IContainer<OrderItemRewardsComponentMessage> {
 public:
  Ref<OrderMessage> BaseOrder() const override { return DataSource(); }
  std::vector<Items::ItemQuantity> ItemRewards() override {
    const auto rewards = GetComponent<OrderItemRewardsComponent>();
    return rewards ? rewards->ItemRewards() : std::vector<Items::ItemQuantity>();
  }
  Ref<OrderItemRewardsComponentMessage> GetContainedObject() override {
    auto record = New<OrderItemRewardsComponentMessage>();
    if (DataSource()) record->itemRewards = DataSource()->_itemRewards;
    return record;
  }

 protected:
  void LoadComponents() override {
    AddComponent(New<OrderItemRewardsComponent>());
    AddComponent(New<OrderDeliveryComponent>());
    AddComponent(New<OrderMaturityComponent>());
    AddComponent(New<OrderDiscardComponent>());
  }
};

class TestOrderFactory final : public IOrderFactory {
 public:
  Ref<IOrder> MakeOrder(const Ref<ProtobufMessage>& message) override {
    const auto record = As<OrderMessage>(message);
    return record ? MakeEntity<TestOrder>(record) : nullptr;
  }
};

class TestOrderManager final : public OrderManager<TestOrder, ActiveOrdersPerBoard<TestOrder>,
                                                   BufferedOrders<TestOrder>, TestOrderManager> {
 public:
  int GetBaseFertilizeCostToSpeedUpCooldown() override { return 10; }
  int GetPartialCompleteFavorCost(const Ref<IOrder>&) override { return partialCost; }

  int partialCost = 0;

 protected:
  void LoadSystems() override {
    AddSystem(New<ActiveSystem>());
    AddSystem(New<BufferedSystem>());
    AddSystem(New<OrderManagerDeliverySystem>());
    AddSystem(New<OrderManagerDiscardSystem>());
  }
};

/// The player's favour points, and nothing else.
class FavorPoints final : public Currency::ILegacyCurrencyManager {
 public:
  int favor = 0;
  bool CheckIfUserCanAfford(int cost, Currency::CurrencyType) const override {
    return cost >= 0 && cost <= favor;
  }
  int CurrencyMissing(int cost, Currency::CurrencyType) const override { return cost - favor; }
  bool SpendCurrency(int cost, Currency::CurrencyType type) override {
    return CheckIfUserCanAfford(cost, type) && (favor -= cost, true);
  }
  void AddCurrency(int value, Currency::CurrencyType) override { favor += value; }
  int CurrencyAmount(Currency::CurrencyType) const override { return favor; }
  void Dispose() override {}
  Core::QzEvent<Currency::CurrencyType>& OnUserCurrencyChanged() override { return changed; }
  std::string FormatCurrencyString(int amount) const override { return std::to_string(amount); }
  Core::QzEvent<Currency::CurrencyType> changed;
};

Ref<OrderMessage> OrderRecord(const std::string& hash, int cooldown, int64_t assigned = 0) {
  auto order = New<OrderMessage>();
  order->hash = hash;
  order->cooldownDurationSeconds = cooldown;
  order->assignedTime = assigned;
  order->ItemRequirements().push_back(New<ItemQuantityMessage>(kFlour, 3));
  order->_itemRewards.push_back(New<ItemQuantityMessage>(kCake, 2));
  return order;
}

class OrdersTest : public Testing::BoardClientTest<OrderHost> {
 protected:
  void BeforeLogin() override { OrderFactory::SetOrderFactory(New<TestOrderFactory>()); }

  void SetUp() override {
    BoardClientTest::SetUp();
    auto board = New<BoardMessage>();
    board->width = 480;
    board->height = 480;
    DeliverModels({{"Board", board}});
    manager = SceneObject::Create("Orders")->AddComponent<TestOrderManager>();
    manager->InitGameContextModel(Context());
  }

  void TearDown() override {
    manager = nullptr;
    OrderFactory::SetOrderFactory(New<NullOrderFactory>());
    Currency::LegacyCurrencyManagerFactory::SetCurrencyManager(nullptr);
    CellBoard::CellBoardHostLocator::Set(nullptr);
    ClientTest::TearDown();
  }

  Ref<BufferedOrders<TestOrder>> Buffer() {
    return manager->GetSystem<TestOrderManager::BufferedSystem>()->Model();
  }
  static int Stored(int itemId) {
    return BoardStorageManager::Instance()->GetNumberInStorage(itemId);
  }

  Ref<TestOrderManager> manager;
};

TEST_F(OrdersTest, AnOrderCoolsDownIsDeliveredMaturesPaysAndBringsTheNext) {
  const auto first = MakeEntity<TestOrder>(OrderRecord("first", 60));
  const auto second = MakeEntity<TestOrder>(OrderRecord("second", 60));
  ASSERT_TRUE(Buffer()->AddOrderToBuffer(first));
  ASSERT_TRUE(Buffer()->AddOrderToBuffer(second));
  EXPECT_FALSE(Buffer()->AddOrderToBuffer(MakeEntity<TestOrder>(OrderRecord("first", 5))));
  manager->SetBufferedOrderToActive(first);
  const auto active = manager->GetSystem<TestOrderManager::ActiveSystem>();
  ASSERT_EQ(active->GetActiveOrder("first"), first);
  EXPECT_FALSE(Buffer()->HasOrderForKey("first"));
  EXPECT_EQ(first->BaseOrder()->assignedTime, Core::TimeUtils::Now());

  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(kFlour, 3, false, false));
  first->BaseOrder()->assignedTime = 1000;
  EXPECT_FALSE(manager->CanDeliverOrder(first, 1059)) << "still cooling down";
  EXPECT_TRUE(manager->CanDeliverOrder(first, 1060));
  EXPECT_TRUE(manager->CanFertilizeCooldownOnOrder(first, 1060)) << "0 s left is not yet over";
  EXPECT_FALSE(manager->CanFertilizeCooldownOnOrder(first, 1061));

  first->GetComponent<OrderMaturityComponent>()->SetMaturityDuration(30);
  ASSERT_TRUE(manager->DeliverOrder(first));
  EXPECT_EQ(Stored(kFlour), 0) << "the delivery takes the flour";
  EXPECT_EQ(first->GetComponent<OrderDeliveryComponent>()->orderDeliveryStartedTime(),
            Core::TimeUtils::Now());
  EXPECT_FALSE(manager->DeliverOrder(first)) << "nothing left to deliver";

  EXPECT_FALSE(manager->CompleteOrder(first, "second", false)) << "not matured";
  EXPECT_EQ(Stored(kCake), 0);
  Testing::RunSeconds(31);
  Ref<TestOrder> next;
  ASSERT_TRUE(
      manager->CompleteOrder(first, "second", false, [&](Ref<TestOrder> order) { next = order; }));
  EXPECT_EQ(Stored(kCake), 2) << "paid once";
  EXPECT_EQ(next, second);
  EXPECT_EQ(active->GetActiveOrder("second"), second);
  EXPECT_EQ(second->BaseOrder()->assignedTime, Core::TimeUtils::Now());
  EXPECT_FALSE(second->GetComponent<OrderDiscardComponent>()->PreviousOrderWasDiscarded());
  EXPECT_EQ(active->GetActiveOrder("first"), nullptr);
  EXPECT_TRUE(Buffer()->Values().empty());
}

TEST_F(OrdersTest, ADiscardPaysNothingMarksTheNextAndMaturityCanBeCutForNothing) {
  const auto first = MakeEntity<TestOrder>(OrderRecord("first", 0));
  const auto second = MakeEntity<TestOrder>(OrderRecord("second", 0));
  Buffer()->AddOrderToBuffer(first);
  Buffer()->AddOrderToBuffer(second);
  manager->SetBufferedOrderToActive(first);
  ASSERT_TRUE(manager->CompleteOrder(first, "second", true));
  EXPECT_EQ(Stored(kCake), 0);
  EXPECT_TRUE(second->GetComponent<OrderDiscardComponent>()->PreviousOrderWasDiscarded());

  // Bought flour: 2 of 3 in storage, so one more comes, for the partial cost of nothing.
  BoardStorageManager::Instance()->StoreBoardItem(kFlour, 2, false, false);
  ASSERT_TRUE(manager->BuyMissingItemsForOrder(second));
  EXPECT_EQ(Stored(kFlour), 3);
  second->GetComponent<OrderMaturityComponent>()->SetMaturityDuration(3600);
  ASSERT_TRUE(manager->DeliverOrder(second));
  const auto delivery = manager->GetSystem<OrderManagerDeliverySystem>();
  const int64_t now = Core::TimeUtils::Now();
  EXPECT_FALSE(manager->CanCompleteOrder(second, now));
  ASSERT_TRUE(delivery->FertilizeMaturityOnOrder(second, now));
  EXPECT_TRUE(manager->CanCompleteOrder(second, now));
  ASSERT_TRUE(manager->CompleteOrder(second, "", false));
  EXPECT_EQ(Stored(kCake), 2);
}

// An order is delivered once: with enough in storage for two deliveries a second press takes
// nothing and leaves its maturity running from the first, where it took the items again and
// started the maturity afresh.
TEST_F(OrdersTest, AnOrderDeliveredOnceIsNotDeliveredAgain) {
  const auto order = MakeEntity<TestOrder>(OrderRecord("order", 0));
  order->GetComponent<OrderMaturityComponent>()->SetMaturityDuration(30);
  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(kFlour, 6, false, false));
  ASSERT_TRUE(manager->DeliverOrder(order));
  const int64_t started = Core::TimeUtils::Now();
  Testing::RunSeconds(20);
  EXPECT_FALSE(manager->CanDeliverOrder(order, Core::TimeUtils::Now()));
  EXPECT_FALSE(manager->DeliverOrder(order));
  EXPECT_EQ(Stored(kFlour), 3) << "the items were taken twice";
  EXPECT_EQ(order->GetComponent<OrderDeliveryComponent>()->orderDeliveryStartedTime(), started);
}

// Missing items are bought once: with storage holding all that the order asks for there is
// nothing to buy, where a second press took the price again and stored nothing.
TEST_F(OrdersTest, MissingItemsAreBoughtOnlyWhileSomeAreMissing) {
  const auto order = MakeEntity<TestOrder>(OrderRecord("order", 0));
  const auto favor = New<FavorPoints>();
  favor->favor = 10;
  Currency::LegacyCurrencyManagerFactory::SetCurrencyManager(favor);
  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(kFlour, 1, false, false));
  manager->partialCost = 4;
  ASSERT_TRUE(manager->CanBuyMissingItemsForOrder(order));
  ASSERT_TRUE(manager->BuyMissingItemsForOrder(order));
  EXPECT_EQ(Stored(kFlour), 3);
  EXPECT_EQ(favor->favor, 6);
  EXPECT_FALSE(manager->CanBuyMissingItemsForOrder(order));
  EXPECT_FALSE(manager->BuyMissingItemsForOrder(order));
  EXPECT_EQ(favor->favor, 6) << "paid for nothing";
  EXPECT_EQ(Stored(kFlour), 3);
}

// An order pays once: one that has left the board, completed or discarded, is not completed
// again, where a second press paid its rewards again and took the next order from the buffer.
TEST_F(OrdersTest, AnOrderOffTheBoardIsNotCompletedAgain) {
  const auto first = MakeEntity<TestOrder>(OrderRecord("first", 0));
  const auto second = MakeEntity<TestOrder>(OrderRecord("second", 0));
  const auto third = MakeEntity<TestOrder>(OrderRecord("third", 0));
  for (const auto& order : {first, second, third}) Buffer()->AddOrderToBuffer(order);
  manager->SetBufferedOrderToActive(first);
  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(kFlour, 3, false, false));
  ASSERT_TRUE(manager->DeliverOrder(first));
  ASSERT_TRUE(manager->CompleteOrder(first, "second", false));
  ASSERT_EQ(Stored(kCake), 2);

  EXPECT_FALSE(manager->CompleteOrder(first, "third", false));
  EXPECT_FALSE(manager->CompleteOrder(first, "third", true));
  EXPECT_EQ(Stored(kCake), 2) << "paid twice";
  EXPECT_TRUE(Buffer()->HasOrderForKey("third"));
  EXPECT_FALSE(manager->CompleteOrder(third, "", true)) << "still in the buffer";
  EXPECT_TRUE(Buffer()->HasOrderForKey("third"));
  EXPECT_TRUE(manager->CompleteOrder(nullptr, "third", true)) << "nothing to take off";
  EXPECT_TRUE(manager->GetSystem<TestOrderManager::ActiveSystem>()->GetActiveOrder("third"));
}

// The caller's callback is its own: one that throws as it hears the next order still leaves the
// finished order off the board, where it stayed there with its rewards paid, to be paid again.
TEST_F(OrdersTest, ACompletionWhoseCallbackThrowsStillTakesTheFinishedOrderOff) {
  const auto first = MakeEntity<TestOrder>(OrderRecord("first", 0));
  const auto second = MakeEntity<TestOrder>(OrderRecord("second", 0));
  Buffer()->AddOrderToBuffer(first);
  Buffer()->AddOrderToBuffer(second);
  manager->SetBufferedOrderToActive(first);
  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(kFlour, 3, false, false));
  ASSERT_TRUE(manager->DeliverOrder(first));

  Testing::AllowLoggedError("a caller's fault");
  bool completed = false;
  EXPECT_NO_THROW(completed = manager->CompleteOrder(first, "second", false, [](Ref<TestOrder>) {
    throw Error("a caller's fault");
  }));
  EXPECT_TRUE(completed);
  EXPECT_EQ(Stored(kCake), 2);
  const auto active = manager->GetSystem<TestOrderManager::ActiveSystem>();
  EXPECT_EQ(active->GetActiveOrder("first"), nullptr) << "the finished order stayed on the board";
  EXPECT_EQ(active->GetActiveOrder("second"), second);
}

// The record's times and quantities are the server's: far from the clock and from the storage they
// stop at the ends of their ranges, rather than wrap round to an order that is due, cheap or owed.
TEST_F(OrdersTest, FarTimesAndQuantitiesOfARecordStopAtTheEndsOfTheirRanges) {
  const int64_t now = Core::TimeUtils::Now();
  const auto never = MakeEntity<TestOrder>(OrderRecord("never", 60, INT64_MAX));
  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(kFlour, 3, false, false));
  EXPECT_FALSE(manager->CanDeliverOrder(never, now)) << "a cooldown past the end of time";

  // 2^32 + 6 s left: as many seconds as an int holds, not 6.
  const auto far = MakeEntity<TestOrder>(OrderRecord("far", 6, now + (int64_t{1} << 32)));
  EXPECT_EQ(manager->GetFavorCostToSpeedUpCooldownOnOrder(far, now), INT32_MAX);

  // A delivery that the record says began at the end of time never matures.
  const auto delivered = MakeEntity<TestOrder>(OrderRecord("delivered", 0));
  delivered->GetComponent<OrderMaturityComponent>()->SetMaturityDuration(30);
  delivered->GetComponent<OrderDeliveryComponent>()->SetOrderDeliveryStartedTime(INT64_MAX);
  EXPECT_FALSE(manager->CanCompleteOrder(delivered, now));

  // Less than none of the flour asked for: none is bought.
  const auto owed = MakeEntity<TestOrder>(OrderRecord("owed", 0));
  owed->BaseOrder()->ItemRequirements()[0]->quantity = INT32_MIN;
  EXPECT_FALSE(manager->BuyMissingItemsForOrder(owed)) << "nothing to buy";
  EXPECT_EQ(Stored(kFlour), 3);
}

// An order that asks for one item in two entries needs both at once: three flour of two and two
// asked don't deliver, and buying the missing buys the one that lacks, where each entry passed on
// its own, the delivery took what one entry needed for both, and the purchase bought too little.
TEST_F(OrdersTest, AnOrderThatAsksForAnItemTwiceNeedsBothAtOnce) {
  const auto twice = MakeEntity<TestOrder>(OrderRecord("twice", 0));
  twice->BaseOrder()->ItemRequirements()[0]->quantity = 2;
  twice->BaseOrder()->ItemRequirements().push_back(New<ItemQuantityMessage>(kFlour, 2));
  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(kFlour, 3, false, false));
  EXPECT_FALSE(manager->CanDeliverOrder(twice, Core::TimeUtils::Now()));
  EXPECT_FALSE(manager->DeliverOrder(twice));
  EXPECT_EQ(Stored(kFlour), 3);

  ASSERT_TRUE(manager->BuyMissingItemsForOrder(twice));
  EXPECT_EQ(Stored(kFlour), 4);
  ASSERT_TRUE(manager->DeliverOrder(twice));
  EXPECT_EQ(Stored(kFlour), 0);

  // Two entries of the most an int holds need more than any store can hold: a full store is not
  // enough, where the delivery took the first entry and failed on the second, and nothing that
  // can't be delivered is bought.
  const auto dear = MakeEntity<TestOrder>(OrderRecord("dear", 0));
  dear->BaseOrder()->ItemRequirements()[0]->quantity = INT_MAX;
  dear->BaseOrder()->ItemRequirements().push_back(New<ItemQuantityMessage>(kFlour, INT_MAX));
  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(kFlour, INT_MAX, false, false));
  EXPECT_FALSE(manager->CanDeliverOrder(dear, Core::TimeUtils::Now()));
  EXPECT_FALSE(manager->DeliverOrder(dear));
  EXPECT_FALSE(manager->CanBuyMissingItemsForOrder(dear));
  EXPECT_EQ(Stored(kFlour), INT_MAX);
}

// An order of many different items is weighed in time with their number: each entry's item was
// sought through the items already added up, so a reply's order of a hundred thousand kinds held
// every check of it for the square of their number.
TEST_F(OrdersTest, AnOrderOfManyKindsOfItemIsWeighedInTimeWithTheirNumber) {
  constexpr int kKinds = 100000;
  const auto many = MakeEntity<TestOrder>(OrderRecord("many", 0));
  auto& requirements = many->BaseOrder()->ItemRequirements();
  for (int itemId = 1; itemId <= kKinds; ++itemId)
    requirements.push_back(New<ItemQuantityMessage>(1000 + itemId, 1));
  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(kFlour, 3, false, false));

  const auto began = Tarnix::Testing::WorkClock::now();
  EXPECT_FALSE(manager->CanDeliverOrder(many, Core::TimeUtils::Now())) << "the rest are missing";
  EXPECT_TRUE(manager->CanBuyMissingItemsForOrder(many));
  EXPECT_LT(Tarnix::Testing::WorkClock::now() - began, std::chrono::seconds(3));
}

TEST_F(OrdersTest, StoresLoadThroughTheFactoryAndStopAtTheFirstOrderTheyCantHold) {
  auto buffered = New<UserBufferedOrdersMessage>();
  buffered->BufferedOrders() = {OrderRecord("a", 1), OrderRecord("b", 2), OrderRecord("a", 3),
                                New<ItemQuantityMessage>(1, 1), OrderRecord("c", 4)};
  auto boards = New<UserActiveOrdersPerBoardDictionaryMessage>();
  auto board = New<ActiveOrdersDictionaryMessage>();
  board->data["x"] = OrderRecord("x", 5);
  board->data["y"] = OrderRecord("y", 6);
  boards->data[1] = board;
  DeliverModels({{"BufferedOrders", buffered}, {"ActiveOrdersPerBoard", boards}});

  const auto orders = Buffer()->Values();
  ASSERT_EQ(orders.size(), 2u) << "the record that makes no order ends the list";
  EXPECT_EQ(orders[0]->BaseOrder()->cooldownDurationSeconds, 3) << "the later of the same hash";
  EXPECT_EQ(orders[1]->BaseOrder()->hash, "b");
  const auto active = manager->GetSystem<TestOrderManager::ActiveSystem>();
  const auto all = active->GetAllActiveOrders();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->BaseOrder()->hash, "x");
  active->DeleteActiveOrder("x");
  EXPECT_EQ(active->GetActiveOrder("x"), nullptr);
  EXPECT_EQ(active->GetActiveOrder("y"), all[1]);
}

// A store finds each order by its hash through an index: a reply of many orders loads in time
// that grows with their number. Each order looked up in all those before it held the frame for
// a minute at a few hundred thousand, which a reply of a few megabytes carries.
TEST_F(OrdersTest, AStoreOfManyOrdersLoadsAtOnceAndKeepsTheirOrder) {
  constexpr int kOrders = 40000;
  auto buffered = New<UserBufferedOrdersMessage>();
  auto boards = New<UserActiveOrdersPerBoardDictionaryMessage>();
  auto board = New<ActiveOrdersDictionaryMessage>();
  for (int i = 0; i < kOrders; ++i) {
    const std::string hash = "order " + std::to_string(i);
    buffered->BufferedOrders().push_back(OrderRecord(hash, 1));
    board->data[hash] = OrderRecord(hash, 2);
  }
  boards->data[1] = board;
  const auto began = Tarnix::Testing::WorkClock::now();
  DeliverModels({{"BufferedOrders", buffered}, {"ActiveOrdersPerBoard", boards}});
  EXPECT_LT(Tarnix::Testing::WorkClock::now() - began, std::chrono::seconds(10));

  const auto orders = Buffer()->Values();
  ASSERT_EQ(orders.size(), static_cast<size_t>(kOrders));
  EXPECT_EQ(orders.back()->BaseOrder()->hash, "order 39999");
  const auto active = manager->GetSystem<TestOrderManager::ActiveSystem>();
  ASSERT_EQ(active->GetAllActiveOrders().size(), static_cast<size_t>(kOrders));

  // Taken out, an order leaves the rest in their places and found under their hashes; one added
  // again goes last.
  ASSERT_TRUE(Buffer()->RemoveOrderForKey("order 5"));
  EXPECT_FALSE(Buffer()->HasOrderForKey("order 5"));
  EXPECT_EQ(Buffer()->GetOrderForKey("order 6"), orders[6]);
  EXPECT_EQ(Buffer()->GetOrderForKey("order 39999"), orders.back());
  ASSERT_TRUE(Buffer()->AddOrderToBuffer(orders[5]));
  const auto after = Buffer()->Values();
  EXPECT_EQ(after[5], orders[6]);
  EXPECT_EQ(after.back(), orders[5]);
  active->DeleteActiveOrder("order 0");
  EXPECT_FALSE(active->GetActiveOrder("order 0"));
  EXPECT_EQ(active->GetAllActiveOrders().front()->BaseOrder()->hash, "order 1");
  EXPECT_TRUE(active->GetActiveOrder("order 39999"));
}

// Set up again, as at each start-up, the stores hear the game context through their new models
// alone: the ones bound before hear nothing more, nor do the last once their manager has gone.
TEST_F(OrdersTest, StoresSetUpAgainHearTheGameContextOnceThroughTheirNewModels) {
  const auto active = manager->GetSystem<TestOrderManager::ActiveSystem>();
  const Ref<BufferedOrders<TestOrder>> firstBuffer = Buffer();
  const auto firstActive = active->Model();
  manager->InitGameContextModel(Context());
  ASSERT_NE(Buffer(), firstBuffer);

  const auto deliver = [&](const std::string& hash) {
    auto buffered = New<UserBufferedOrdersMessage>();
    buffered->BufferedOrders() = {OrderRecord(hash, 1)};
    auto boards = New<UserActiveOrdersPerBoardDictionaryMessage>();
    boards->data[1] = New<ActiveOrdersDictionaryMessage>();
    boards->data[1]->data[hash] = OrderRecord(hash, 2);
    DeliverModels({{"BufferedOrders", buffered}, {"ActiveOrdersPerBoard", boards}});
  };
  deliver("a");
  EXPECT_TRUE(Buffer()->HasOrderForKey("a"));
  EXPECT_TRUE(active->GetActiveOrder("a"));
  EXPECT_FALSE(firstBuffer->HasOrderForKey("a")) << "an earlier model heard the update";
  EXPECT_FALSE(firstActive->HasActiveOrdersForBoardId(1)) << "an earlier model heard the update";

  const Ref<BufferedOrders<TestOrder>> lastBuffer = Buffer();
  const auto lastActive = active->Model();
  DestroyImmediate(manager->Owner());
  deliver("b");
  EXPECT_FALSE(lastBuffer->HasOrderForKey("b")) << "a gone manager's model heard the update";
  const auto board = lastActive->GetActiveOrdersForBoardId(1);
  EXPECT_FALSE(board && board->HasOrderForKey("b")) << "a gone manager's model heard the update";
}

TEST_F(OrdersTest, WithoutAFactoryActiveHashesHoldNothingAndTheBufferStaysEmpty) {
  OrderFactory::SetOrderFactory(New<NullOrderFactory>());
  auto buffered = New<UserBufferedOrdersMessage>();
  buffered->BufferedOrders() = {OrderRecord("a", 1)};
  auto boards = New<UserActiveOrdersPerBoardDictionaryMessage>();
  auto board = New<ActiveOrdersDictionaryMessage>();
  board->data["x"] = OrderRecord("x", 5);
  boards->data[1] = board;
  DeliverModels({{"BufferedOrders", buffered}, {"ActiveOrdersPerBoard", boards}});
  EXPECT_TRUE(Buffer()->Values().empty());
  const auto active = manager->GetSystem<TestOrderManager::ActiveSystem>();
  const auto orders = active->GetActiveOrdersForBoardId(1);
  ASSERT_TRUE(orders);
  EXPECT_TRUE(orders->HasOrderForKey("x"));
  EXPECT_EQ(orders->GetOrderForKey("x"), nullptr);

  // A reward of no items can always be paid, and stores nothing.
  const auto reward = New<RewardComponent>();
  EXPECT_TRUE(reward->CanRewardItems());
  EXPECT_TRUE(reward->RewardItems());
  EXPECT_EQ(Stored(kCake), 0);
  EXPECT_FALSE(manager->CompleteOrder(nullptr, "", false)) << "a null order never completes";
}

// A reward pays currencies only when the catalogue holds every one of them: the catalogue answers
// an id it lacks with its null currency, which is no currency to pay in.
TEST_F(OrdersTest, ARewardPaysItsCurrenciesOnlyWhenTheCatalogueHoldsEachOfThem) {
  constexpr int kCoins = 3;
  constexpr int kUnknown = 99;
  const auto currencies = New<Currency::CurrencyManager>();
  currencies->InitGameContextModel(Context());
  Currency::CurrencyManagerFactory::SetCurrencyManager(currencies);
  auto catalogue = New<GameCurrencyListMessage>();
  catalogue->values.push_back(New<GameCurrencyMessage>());
  catalogue->values.back()->currencyId = kCoins;
  DeliverModels(
      {{"CurrencyList", catalogue}, {"UserCurrencyList", New<UserGameCurrencyListMessage>()}});

  const auto rewardOf = [](std::vector<std::pair<int, int64_t>> amounts) {
    auto record = New<RewardComponentMessage>();
    record->gameCurrencyAmountGroupMessage = New<GameCurrencyAmountGroupMessage>();
    for (const auto& [id, amount] : amounts) {
      record->gameCurrencyAmountGroupMessage->currencyAmounts.push_back(
          New<GameCurrencyAmountMessage>(id, amount));
    }
    const auto reward = New<RewardComponent>();
    reward->SetDataSource(record);
    return reward;
  };
  const auto balance = [&](int id) { return currencies->GetUserCurrency(id)->Amount(); };

  const auto mixed = rewardOf({{kCoins, 50}, {kUnknown, 10}});
  EXPECT_FALSE(mixed->CanRewardCurrency());
  EXPECT_FALSE(mixed->RewardCurrency());
  EXPECT_EQ(balance(kCoins), 0) << "nothing of a refused reward is paid";
  EXPECT_EQ(balance(kUnknown), 0);

  const auto known = rewardOf({{kCoins, 50}});
  EXPECT_TRUE(known->CanRewardCurrency());
  EXPECT_TRUE(known->RewardCurrency());
  EXPECT_EQ(balance(kCoins), 50);
  Currency::CurrencyManagerFactory::SetCurrencyManager(nullptr);
}

/// Two components of the same exact type keep the first; a subclass is a type of its own.
class Plain : public QzComponent<OrderMaturityComponentMessage> {};
class Special final : public Plain {};

TEST(EntityComponentSystemTest, ComponentsAreFoundByTheirExactTypeAndFedByTheirEntity) {
  class Entity final : public QzEntity<OrderMessage>, public IContainer<OrderMessage> {
   public:
    Ref<OrderMessage> GetContainedObject() override { return DataSource(); }

   protected:
    void LoadComponents() override {
      AddComponent(New<Plain>());
      AddComponent(New<Plain>());
      AddComponent(New<Special>());
      AddComponent(nullptr);
      AddComponent(New<QzComponentOfOrder>());
    }
    class QzComponentOfOrder final : public QzComponent<OrderMessage> {};
  };
  const auto record = OrderRecord("e", 1);
  const auto entity = MakeEntity<Entity>(record);
  EXPECT_EQ(entity->GetAllComponents().size(), 3u);
  EXPECT_TRUE(entity->HasComponent<Plain>());
  EXPECT_TRUE(entity->HasComponent<Special>());
  EXPECT_EQ(entity->GetComponent<QzComponent<OrderMaturityComponentMessage>>(), nullptr);
  EXPECT_TRUE(entity->CheckIfComponentsExist({}));
  EXPECT_FALSE(entity->CheckIfComponentsExist({typeid(Plain), typeid(OrderDeliveryComponent)}));
  const auto plain = entity->GetComponent<Plain>();
  EXPECT_EQ(plain->DataSource(), plain->DataSource()) << "a default record that stays";
  entity->Configure(nullptr);
  EXPECT_EQ(entity->DataSource(), record);

  auto requirements = New<ItemRequirementComponentMessage>();
  for (int i = 0; i < 3; ++i) requirements->requirements.push_back(New<ItemRequirementMessage>());
  const auto component = New<ItemRequirementComponent>();
  component->SetDataSource(requirements);
  component->SetDataSource(requirements);
  EXPECT_EQ(component->Requirements().size(), 6u) << "each feeding adds a set";

  const auto reward = New<RewardComponent>();
  EXPECT_FALSE(reward->CanRewardExpansion());
  EXPECT_FALSE(reward->RewardExpansion());
  EXPECT_FALSE(reward->CanRewardCurrency()) << "no currency group";
}

/// What the systems below did, in order.
Static<std::string> systemSteps;

/// A system that writes each step of its life; a disposable one may fail as it goes.
template <char Name, bool Disposable>
class StepSystem : public QzSystem {
 public:
  void InitGameContextModel(Core::IGameContextController&, Behaviour&) override {
    *systemSteps += std::string("init ") + Name + ";";
  }

 protected:
  void SetupCallbacks() override { *systemSteps += std::string("set up ") + Name + ";"; }
};

template <char Name, bool FailsToGo>
class DisposableStepSystem final : public StepSystem<Name, true>, public Core::IDisposable {
 public:
  void Dispose() override {
    if (FailsToGo) throw InvalidOperationError(std::string(1, Name) + " failed to go");
    *systemSteps += std::string("go ") + Name + ";";
  }
};

class StepSystemManager final : public QzSystemManager<StepSystemManager> {
 protected:
  void LoadSystems() override {
    AddSystem(New<DisposableStepSystem<'a', true>>());
    AddSystem(New<StepSystem<'b', false>>());
    AddSystem(New<DisposableStepSystem<'c', false>>());
  }
};

// Systems are set up, initialised and disposed of in the order they were added. One that fails as
// it is disposed of is logged and keeps the systems after it from going no longer: they went on
// hearing what they had subscribed to after their manager had gone.
TEST_F(OrdersTest, SystemsLiveInTheirOrderAndOneThatFailsToGoKeepsNoOtherFromGoing) {
  systemSteps->clear();
  const auto steps = SceneObject::Create("Steps")->AddComponent<StepSystemManager>();
  steps->InitGameContextModel(Context());
  EXPECT_EQ(*systemSteps, "set up a;set up b;set up c;init a;init b;init c;");
  systemSteps->clear();
  Testing::ExpectLoggedError("a failed to go");
  DestroyImmediate(steps->Owner());
  EXPECT_EQ(*systemSteps, "go c;");
}

/// Fails as it is set up, and as it makes its models.
class FailingStepSystem final : public QzSystem {
 public:
  void InitGameContextModel(Core::IGameContextController&, Behaviour&) override {
    throw InvalidOperationError("its models failed");
  }

 protected:
  void SetupCallbacks() override { throw InvalidOperationError("its set-up failed"); }
};

class FailingStepSystemManager final : public QzSystemManager<FailingStepSystemManager> {
 protected:
  void LoadSystems() override {
    AddSystem(New<FailingStepSystem>());
    AddSystem(New<StepSystem<'b', false>>());
  }
};

// A system that fails as it is set up, or as it makes its models, is logged and leaves the systems
// after it set up and their models made, where they stayed without their rules.
TEST_F(OrdersTest, ASystemThatFailsAsItStartsKeepsNoOtherFromStarting) {
  systemSteps->clear();
  Testing::ExpectLoggedError("its set-up failed");
  Testing::ExpectLoggedError("its models failed");
  const auto steps = SceneObject::Create("Steps")->AddComponent<FailingStepSystemManager>();
  steps->InitGameContextModel(Context());
  EXPECT_EQ(*systemSteps, "set up b;init b;");
  DestroyImmediate(steps->Owner());
}

TEST(OrderTicketListTest, TicketsPopFromTheTopAndSlotsGoLast) {
  const auto tickets = New<OrderTicketList>();
  EXPECT_EQ(tickets->PopTopTicket(), nullptr);
  EXPECT_FALSE(tickets->PeekTopTicket());
  auto& list = tickets->GetTickets();
  for (const char* id : {"t1", "t2"}) {
    auto ticket = New<SingleOrderTicketMessage>();
    ticket->id = id;
    list.push_back(ticket);
  }
  EXPECT_EQ(tickets->PeekTopTicket(), "t1");
  EXPECT_EQ(tickets->LoadById("t2"), list[1]);
  EXPECT_EQ(tickets->PopTopTicket()->id, "t1");
  EXPECT_EQ(tickets->GetTickets().size(), 1u);

  const auto slots = New<OrderSlotList>();
  EXPECT_TRUE(slots->Slots().empty());
  slots->AddSlot(New<SingleOrderSlotMessage>());
  EXPECT_EQ(slots->Slots().size(), 1u);
}

}  // namespace
}  // namespace Tarnix::OrderBoard
