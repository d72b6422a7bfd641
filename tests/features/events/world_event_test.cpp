#include <climits>
#include <functional>
#include <utility>

#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "core/time/time_utils.h"
#include "engine/scene/scene_object.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "features/economy/rewards/core_rewards.h"
#include "features/events/world_event/world_event_manager.h"
#include "protocol/messages/change_events/world_events.gen.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/messages/live_ops/events/world_event.gen.h"
#include "tests/support/client/change_event_journal.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/engine/let_go.h"

namespace Tarnix::WorldEvent {
namespace {

using Events::EventManager;
using Events::GainItemEvent;

/// Writes the world event's change events as "prize 10: 7x1 at 30" and "buy 20 of 7 to 50 for 80".
class WorldEventJournal final : public Testing::ChangeEventJournal {
 public:
  void AddChangeEvent(Ref<IChangeEvent> changeEvent) override {
    if (onPrize && Is<ReceiveWorldEventPrizeChangeEventMessage>(changeEvent))
      std::exchange(onPrize, nullptr)();
    if (const auto prize = As<ReceiveWorldEventPrizeChangeEventMessage>(changeEvent)) {
      prizes.push_back(prize);
      const auto& reward = *prize->itemReward;
      lines.push_back("prize " + std::to_string(prize->threshold) + ": " +
                      (reward.isUnlock ? "unlock " : "") + std::to_string(reward.itemId) + "x" +
                      std::to_string(reward.itemQuantity) + " at " +
                      std::to_string(prize->userCount));
    } else if (const auto buy = As<BuyWorldEventResourceChangeEventMessage>(changeEvent)) {
      lines.push_back("buy " + std::to_string(buy->itemQuantity->quantity) + " of " +
                      std::to_string(buy->itemQuantity->itemId) + " to " +
                      std::to_string(buy->threshold) + " for " + std::to_string(buy->favorCost));
    }
  }

  /// Runs once, as the next prize is reported.
  std::function<void()> onPrize;
  /// The prizes as they wait to be sent.
  std::vector<Ref<ReceiveWorldEventPrizeChangeEventMessage>> prizes;
};

constexpr int kItem = 7;   // the item to collect
constexpr int kOther = 8;  // reward items
constexpr int kThird = 9;

Ref<WorldEventItemRewardMessage> Reward(int itemId, int quantity, bool unlock = false) {
  return New<WorldEventItemRewardMessage>(itemId, quantity, unlock);
}

class WorldEventTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    Core::ChangeEventControllerLocator::Set(journal);
    auto user = New<UserInfoMessage>();
    user->level = 5;
    user->favorAmount = 100;
    Core::UserInfo::Instance()->SetData(user);
    const Ref<SceneObject> owner = SceneObject::Create("Context");
    context = owner->AddComponent<Core::GameContextController>();
    manager->InitGameContextModel(*context);
    manager->GetUserWorldEvent()->SetData(New<UserWorldEventMessage>());
  }

  /// Thresholds 10, 25, 50 paying 9x1, 8x2 and 9x3, open from a minute ago for an hour.
  Ref<WorldEventModel> Definition(std::vector<int32_t> schedule = {40, 60, 100},
                                  int rewardItem = kThird) {
    auto message = New<WorldEventMessage>();
    message->id = 3;
    message->itemId = kItem;
    message->minLevel = 5;
    message->startTime = Core::TimeUtils::Now() - 60;
    message->endAccumulationTime = Core::TimeUtils::Now() + 3600;
    message->userThresholds = {10, 25, 50};
    message->userRewards = {Reward(rewardItem, 1), Reward(kOther, 2), Reward(rewardItem, 3)};
    message->instantCompleteFavorSchedule = std::move(schedule);
    auto model = New<WorldEventModel>();
    model->SetData(message);
    return model;
  }

  std::string Completed() {
    std::string text;
    for (const auto& [key, reward] : manager->GetUserWorldEvent()->CompletedUserRewards())
      text += key + "=" + std::to_string(reward->ItemQuantity()) + " ";
    return text;
  }

  Ref<WorldEventJournal> journal = New<WorldEventJournal>();
  Ref<Core::GameContextController> context;
  Ref<WorldEventManager> manager = WorldEventManager::Create();
};

TEST_F(WorldEventTest, ReachedThresholdsPayOnceEachInOrder) {
  manager->SetActiveWorldEvent(Definition());
  EventManager::Broadcast(GainItemEvent(kOther, 40));  // another item counts for nothing
  EventManager::Broadcast(GainItemEvent(kItem, 30));
  EXPECT_EQ(manager->GetUserWorldEvent()->UserCount(), 30);
  EXPECT_EQ(journal->lines,
            (std::vector<std::string>{"prize 10: 9x1 at 30", "prize 25: 8x2 at 30"}));
  EXPECT_EQ(Completed(), "9=1 8=2 ");

  EventManager::Broadcast(GainItemEvent(kItem, 25));
  EXPECT_EQ(journal->lines.back(), "prize 50: 9x3 at 55");
  EXPECT_EQ(journal->lines.size(), 3u);
  EXPECT_EQ(Completed(), "9=4 8=2 ");
}

// What a prize reports is what it paid, while it waits to be sent: the running sum of its key is
// the player's record's alone.
TEST_F(WorldEventTest, AQueuedPrizeKeepsTheQuantityItPaid) {
  manager->SetActiveWorldEvent(Definition());
  EventManager::Broadcast(GainItemEvent(kItem, 30));
  EventManager::Broadcast(GainItemEvent(kItem, 25));
  ASSERT_EQ(journal->prizes.size(), 3u);
  EXPECT_EQ(journal->prizes[0]->itemReward->itemQuantity, 1);
  EXPECT_EQ(journal->prizes[2]->itemReward->itemQuantity, 3);
  EXPECT_EQ(Completed(), "9=4 8=2 ");
}

// A prize whose payment brings the player's record anew (as an answer of the server may) is kept
// in the new record's rewards, not in the ones that the replacement let go.
TEST_F(WorldEventTest, APrizePaidAsTheRecordIsReplacedIsKeptInTheNewRecord) {
  manager->SetActiveWorldEvent(Definition());
  const auto record = manager->GetUserWorldEvent();
  journal->onPrize = [&] {
    auto fresh = New<UserWorldEventMessage>();
    fresh->userCount = record->UserCount();
    for (const auto& observer : context->Observers()) {
      if (observer->GetObservedProperty() == WorldEventManager::kUserWorldEventGCModelKey)
        observer->OnNext(*New<GameContextMessage>(), Ref<ProtobufMessage>(fresh));
    }
  };
  EventManager::Broadcast(GainItemEvent(kItem, 30));
  EXPECT_EQ(journal->lines,
            (std::vector<std::string>{"prize 10: 9x1 at 30", "prize 25: 8x2 at 30"}));
  EXPECT_EQ(Completed(), "9=1 8=2 ");
}

/// The items that the game announces as gained.
class Gains final : public Events::IEventListener<GainItemEvent> {
 public:
  void AttachToEvents() override { EventManager::AttachListener<GainItemEvent>(this); }
  void DetachFromEvents() override { EventManager::DetachListener<GainItemEvent>(this); }
  void OnEventReceived(const GainItemEvent& event) override {
    items.emplace_back(event.ItemId(), event.Quantity());
  }
  std::vector<std::pair<int, int>> items;
};

// A manager whose host never bound the player's record still pays and reports every prize it is
// handed; it only has nowhere to keep them as received.
TEST_F(WorldEventTest, PrizesWithoutAPlayersRecordAreEachPaidAndReported) {
  const auto unbound = WorldEventManager::Create();
  ASSERT_FALSE(unbound->GetUserWorldEvent());
  const auto gains = New<Gains>();
  gains->AttachToEvents();
  unbound->GiveRewards({{0, New<WorldEventItemReward>(Reward(kThird, 1))},
                        {1, New<WorldEventItemReward>(Reward(kOther, 2))},
                        {2, New<WorldEventItemReward>(Reward(kThird, 3))}},
                       Definition(), 60, false);
  gains->DetachFromEvents();
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"prize 10: 9x1 at 60", "prize 25: 8x2 at 60",
                                                      "prize 50: 9x3 at 60"}));
  EXPECT_EQ(gains->items,
            (std::vector<std::pair<int, int>>{{kThird, 1}, {kOther, 2}, {kThird, 3}}));
  EXPECT_EQ(Completed(), "");  // the fixture's own record heard none of it
}

TEST_F(WorldEventTest, ARewardOfTheCollectedItemCountsAndPaysNothingTwice) {
  manager->SetActiveWorldEvent(Definition({40, 60, 100}, kItem));
  EventManager::Broadcast(GainItemEvent(kItem, 24));
  // 10 pays one more of the item, which reaches 25.
  EXPECT_EQ(journal->lines,
            (std::vector<std::string>{"prize 10: 7x1 at 24", "prize 25: 8x2 at 25"}));
  EXPECT_EQ(manager->GetUserWorldEvent()->UserCount(), 25);
}

// Two prizes of the collected item itself, each the most an int holds: once the count and the
// received quantity stop at an int's end, paying settles nothing more, and the payment ends.
TEST_F(WorldEventTest, PrizesOfTheCollectedItemAtAnIntsEndEndTheirPayment) {
  const auto model = Definition({40, 60, 100}, kItem);
  model->Data()->userRewards = {Reward(kItem, INT_MAX), Reward(kItem, INT_MAX)};
  model->SetData(model->Data());
  manager->SetActiveWorldEvent(model);
  EventManager::Broadcast(GainItemEvent(kItem, 30));
  EXPECT_EQ(manager->GetUserWorldEvent()->UserCount(), INT_MAX);
  EXPECT_LE(journal->lines.size(), 3u);
  EXPECT_EQ(Completed(), "7=" + std::to_string(INT_MAX) + " ");
}

TEST_F(WorldEventTest, ReceivedRewardsAreTakenOffPerThresholdWithoutBeingUsedUp) {
  const std::vector<int32_t> thresholds{10, 50};
  const std::vector<Ref<WorldEventItemReward>> rewards{New<WorldEventItemReward>(Reward(kItem, 3)),
                                                       New<WorldEventItemReward>(Reward(kItem, 3))};
  CompletedRewardsMap received{{"7", New<WorldEventItemReward>(Reward(kItem, 2))}};
  const auto owed = WorldEventManager::FindRewards(60, thresholds, rewards, received);
  ASSERT_EQ(owed.size(), 2u);
  EXPECT_EQ(owed.Find(0)->Get()->ItemQuantity(), 1);
  EXPECT_EQ(owed.Find(1)->Get()->ItemQuantity(), 1);
  EXPECT_EQ(received.Find("7")->Get()->ItemQuantity(), 2);  // the record itself is untouched

  // An unlock and a quantity of one item never merge.
  auto unlock = New<WorldEventItemReward>(Reward(kItem, 1, true));
  EXPECT_EQ(unlock->ItemRewardKey(), "unlock:7");
  EXPECT_FALSE(unlock->Add(New<WorldEventItemReward>(Reward(kItem, 1))));
  EXPECT_EQ(unlock->ItemQuantity(), 1);
}

// The record's quantities and counts are the server's: what is still owed, what was received and
// the count stop at an int's ends instead of wrapping round.
TEST_F(WorldEventTest, QuantitiesAndCountsAtAnIntsEndsStayThere) {
  const std::vector<int32_t> thresholds{10, 50};
  const std::vector<Ref<WorldEventItemReward>> rewards{
      New<WorldEventItemReward>(Reward(kItem, INT_MAX)),
      New<WorldEventItemReward>(Reward(kOther, -1))};
  CompletedRewardsMap received{{"7", New<WorldEventItemReward>(Reward(kItem, -1))},
                               {"8", New<WorldEventItemReward>(Reward(kOther, INT_MAX))}};
  const auto owed = WorldEventManager::FindRewards(60, thresholds, rewards, received);
  ASSERT_EQ(owed.size(), 1u);
  EXPECT_EQ(owed.Find(0)->Get()->ItemQuantity(), INT_MAX);

  auto most = New<WorldEventItemReward>(Reward(kItem, INT_MAX));
  EXPECT_TRUE(most->Add(New<WorldEventItemReward>(Reward(kItem, 1))));
  EXPECT_EQ(most->ItemQuantity(), INT_MAX);

  manager->SetActiveWorldEvent(Definition());
  manager->GetUserWorldEvent()->SetUserCount(INT_MAX - 1);
  EventManager::Broadcast(GainItemEvent(kItem, 5));
  EXPECT_EQ(manager->GetUserWorldEvent()->UserCount(), INT_MAX);
}

TEST_F(WorldEventTest, PricesTheMissingShareOfTheSegment) {
  struct Case {
    std::vector<int32_t> schedule;
    int count;
    int price;
  };
  // The item's own favor cost is 0 here: without a scheduled price the segment is free.
  for (const auto& [schedule, count, price] : std::vector<Case>{
           {{40, 60, 100}, 30, 80},
           {{15}, 8, 3},
           {{40, 60, 100}, 50, 0},
           {{40, 60}, 30, 0},
           // A count from the server far below the first threshold: the most an int holds.
           {{40, 60, 100}, INT_MIN, INT_MAX}}) {
    manager->SetActiveWorldEvent(Definition(schedule));
    manager->GetUserWorldEvent()->SetUserCount(count);
    EXPECT_EQ(manager->GetFavorCostToBuyResourceNeededToNextThreshold(), price) << count;
  }
}

TEST_F(WorldEventTest, BuyingUpToTheNextThresholdReportsThePurchaseBeforeThePrize) {
  manager->SetActiveWorldEvent(Definition());
  EventManager::Broadcast(GainItemEvent(kItem, 30));
  journal->lines.clear();

  EXPECT_FALSE(manager->BuyWorldEventResource(false));
  EXPECT_TRUE(manager->BuyWorldEventResource(true));
  EXPECT_EQ(journal->lines,
            (std::vector<std::string>{"buy 20 of 7 to 50 for 80", "prize 50: 9x3 at 50"}));
  EXPECT_EQ(Currency::LegacyCurrencyManagerFactory::GetCurrencyManager()->CurrencyAmount(
                Currency::CurrencyType::FAVORPOINTS),
            20);

  EXPECT_FALSE(manager->BuyWorldEventResource(true));  // every threshold is reached
}

TEST_F(WorldEventTest, TooLittleFavorBuysNothing) {
  Core::UserInfo::Instance()->SetFavorAmount(79);
  manager->SetActiveWorldEvent(Definition());
  EventManager::Broadcast(GainItemEvent(kItem, 30));
  journal->lines.clear();
  EXPECT_FALSE(manager->BuyWorldEventResource(true));
  EXPECT_TRUE(journal->lines.empty());
  EXPECT_EQ(manager->GetUserWorldEvent()->UserCount(), 30);
}

TEST_F(WorldEventTest, IsActiveOnlyStrictlyInsideItsWindowAndFromItsLevel) {
  const auto model = Definition();
  manager->SetActiveWorldEvent(model);
  EXPECT_TRUE(manager->IsWorldEventActive(3));
  EXPECT_FALSE(manager->IsWorldEventActive(4));

  model->Data()->startTime = Core::TimeUtils::Now();
  model->SetData(model->Data());
  EXPECT_FALSE(manager->IsWorldEventActive(3));
  model->Data()->startTime = 0;
  model->Data()->endAccumulationTime = Core::TimeUtils::Now();
  EXPECT_FALSE(manager->IsWorldEventActive(3));
  model->Data()->endAccumulationTime = Core::TimeUtils::Now() + 60;
  Core::UserInfo::Instance()->SetLevel(4);
  EXPECT_FALSE(manager->IsWorldEventActive(3));

  EventManager::Broadcast(GainItemEvent(kItem, 30));
  EXPECT_EQ(manager->GetUserWorldEvent()->UserCount(), 0);
}

/// Gives its definition for so many readings, then none: the window closing between two readings.
class ClosingWorldEvent final : public IWorldEventModel {
 public:
  ClosingWorldEvent(Ref<WorldEventModel> model, int readings)
      : _model(std::move(model)), _readings(readings) {}
  Ref<BaseWorldEvent> GetBaseWorldEvent() override {
    return _readings-- > 0 ? _model->GetBaseWorldEvent() : nullptr;
  }

 private:
  Ref<WorldEventModel> _model;
  int _readings;
};

TEST_F(WorldEventTest, TheNextThresholdIsTakenFromTheOneReadingThatFoundTheEventOpen) {
  manager->GetUserWorldEvent()->SetUserCount(12);
  manager->SetActiveWorldEvent(New<ClosingWorldEvent>(Definition(), 1));
  EXPECT_EQ(manager->GetNextThreshold(), 25);
  EXPECT_EQ(manager->GetNextThreshold(), std::nullopt);  // closed now
  EXPECT_FALSE(manager->BuyWorldEventResource(true));
  EXPECT_TRUE(journal->lines.empty());
}

TEST_F(WorldEventTest, ARecordReplacedOrLeftWithItsManagerNoLongerHearsTheContext) {
  const size_t bound = context->Observers().size();
  manager->InitGameContextModel(*context);  // bound again, as after a reload
  EXPECT_EQ(context->Observers().size(), bound);
  manager->Dispose();
  EXPECT_EQ(context->Observers().size(), bound - 1);
  EXPECT_FALSE(manager->GetUserWorldEvent());
}

TEST_F(WorldEventTest, TheGameSetsNoWorldEvent) {
  const auto game = WorldEventManagerFactory::GetWorldEventManager();
  EXPECT_FALSE(game->IsWorldEventActive(3));
  EXPECT_FALSE(game->BuyWorldEventResource(true));
  WorldEventManagerFactory::SetWorldEventManager(nullptr);
}

// A reward is the world event's when it is the item that the running event collects.
TEST_F(WorldEventTest, OnlyTheRunningEventsItemIsAWorldEventReward) {
  WorldEventManagerFactory::SetWorldEventManager(manager);
  const Ref<Rewards::IReward> collected = New<Rewards::ItemReward>(kItem, 2);
  EXPECT_FALSE(Rewards::IsWorldEventReward(collected)) << "no event runs";
  manager->SetActiveWorldEvent(Definition());
  EXPECT_TRUE(Rewards::IsWorldEventReward(collected));
  EXPECT_FALSE(Rewards::IsWorldEventReward(New<Rewards::ItemReward>(kOther, 2)));
  EXPECT_FALSE(Rewards::IsWorldEventReward(New<Rewards::CashReward>(kItem)));
  EXPECT_FALSE(Rewards::IsWorldEventReward(nullptr));
  manager->SetActiveWorldEvent(New<WorldEventModel>());  // one without its definition
  EXPECT_FALSE(Rewards::IsWorldEventReward(collected));
  WorldEventManagerFactory::SetWorldEventManager(nullptr);
}

// The manager listens to the bus and hears the game context, both for as long as it lives: let go
// without its Dispose, it goes with its last holder.
TEST_F(WorldEventTest, AManagerLetGoWithoutItsDisposeGoesWithItsLastHolder) {
  auto dropped = New<WorldEventManager>();
  dropped->AttachToEvents();
  EXPECT_TRUE(Testing::GoesWhenLetGo(dropped));
  Core::GameContextController::OnGameContextUpdated().Invoke(
      Core::GameContextData{{"ActiveWorldEvent", std::string()}});
}

}  // namespace
}  // namespace Tarnix::WorldEvent
