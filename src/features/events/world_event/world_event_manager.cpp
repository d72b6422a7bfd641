#include "features/events/world_event/world_event_manager.h"

#include <cmath>

#include "base/numbers.h"
#include "client/context/game_context_controller.h"
#include "client/i_change_event_controller.h"
#include "core/time/time_utils.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "features/economy/rewards/core_rewards.h"
#include "features/economy/rewards/reward_factory.h"
#include "game_data/dormant/dormant_game.h"
#include "game_data/items/i_cell_board_item.h"
#include "game_data/items/item_factory.h"
#include "protocol/messages/change_events/world_events.gen.h"
#include "protocol/messages/live_ops/events/world_event.gen.h"

namespace Tarnix::WorldEvent {

using Currency::CurrencyType;

Ref<WorldEventManager> WorldEventManager::Create() {
  auto manager = New<WorldEventManager>();
  manager->_listening = manager->ListenWhileHeld();
  return manager;
}

Ref<IWorldEventModel> WorldEventManager::ActiveWorldEvent() const {
  if (!_activeWorldEvent) return nullptr;
  const auto definition = _activeWorldEvent->GetBaseWorldEvent();
  return definition && definition->IsActive() ? _activeWorldEvent : nullptr;
}

void WorldEventManager::SetActiveWorldEvent(Ref<IWorldEventModel> worldEvent) {
  _activeWorldEvent = std::move(worldEvent);
}

bool WorldEventManager::IsWorldEventActive(int worldEventId) const {
  const auto event = ActiveWorldEvent();
  return event && event->GetBaseWorldEvent()->Id() == worldEventId;
}

void WorldEventManager::Dispose() {
  _listening.Reset();
  // The record is ours alone: nobody else can reach it to end its hearing of the context.
  if (const auto record = std::exchange(_userWorldEvent, nullptr)) record->Dispose();
}

void WorldEventManager::InitGameContextModel(Core::IGameContextController& gcController) {
  // A new binding (a start after a reload) replaces the record; the old one must hear no more.
  if (const auto previous = std::exchange(_userWorldEvent, nullptr)) previous->Dispose();
  _userWorldEvent = New<UserWorldEvent>();
  _userWorldEvent->InitGameContextModel(gcController, kUserWorldEventGCModelKey,
                                        Core::CacheDataType::User, true);
}

void WorldEventManager::AttachToEvents() {
  Listen<Events::GainItemEvent>(this);
  _attachedEvents += Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &WorldEventManager::HandleGameContextUpdated));
}

void WorldEventManager::HandleGameContextUpdated(const Core::GameContextData& keys) {
  if (keys.Contains("ActiveWorldEvent")) HandleWorldEventUpdated();
}

void WorldEventManager::OnEventReceived(const Events::GainItemEvent& gainItemEvent) {
  const auto event = ActiveWorldEvent();
  if (!event || gainItemEvent.ItemId() != event->GetBaseWorldEvent()->ItemId()) return;
  IncrementWorldEventUserCount(gainItemEvent.Quantity());
}

int WorldEventManager::UserCount() const {
  return _userWorldEvent ? _userWorldEvent->UserCount() : 0;
}

void WorldEventManager::IncrementWorldEventUserCount(int increment) {
  // A host that counts must bind the player's record first; without it there is nowhere to count.
  if (!_userWorldEvent) return;
  // Both the record's count and the gain may come from the server.
  _userWorldEvent->SetUserCount(SaturateToInt(int64_t{_userWorldEvent->UserCount()} + increment));
  TryGiveUserRewardsForActiveWorldEvent();
}

void WorldEventManager::TryGiveUserRewardsForActiveWorldEvent() {
  if (!_activeWorldEvent || !_userWorldEvent) return;
  // A reward of the collected item itself is a gain that counts. Paying from inside the payment
  // would pay the thresholds still in hand twice, or for ever: settle it after the loop instead.
  if (_givingRewards) {
    _countChangedWhileGiving = true;
    return;
  }
  _givingRewards = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{_givingRewards};
  // Another pass only for a count that rose: once the count stops at an int's end, a received
  // quantity stopped there too may leave a prize owed for ever, and paying it again changes
  // nothing.
  bool risen = false;
  do {
    _countChangedWhileGiving = false;
    const auto definition = _activeWorldEvent->GetBaseWorldEvent();
    if (!definition || !_userWorldEvent) return;
    const int count = UserCount();
    const auto owed = FindRewards(count, definition->UserThresholds(), definition->UserRewards(),
                                  _userWorldEvent->CompletedUserRewards());
    GiveRewards(owed, _activeWorldEvent, count, false);
    risen = UserCount() > count;
  } while (_countChangedWhileGiving && risen);
}

Ref<BaseWorldEvent> WorldEventManager::ActiveDefinition() const {
  if (!_activeWorldEvent) return nullptr;
  const auto definition = _activeWorldEvent->GetBaseWorldEvent();
  return definition && definition->IsActive() ? definition : nullptr;
}

std::optional<int> WorldEventManager::GetNextThresholdIndex() const {
  const auto definition = ActiveDefinition();
  if (!definition) return std::nullopt;
  const auto& thresholds = definition->UserThresholds();
  for (size_t i = 0; i < thresholds.size(); ++i) {
    if (thresholds[i] > UserCount()) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<int> WorldEventManager::GetNextThreshold() const {
  // One reading of the definition: the window may close between two, and the second would find
  // no event to take the threshold from.
  const auto definition = ActiveDefinition();
  if (!definition) return std::nullopt;
  for (const int32_t threshold : definition->UserThresholds()) {
    if (threshold > UserCount()) return threshold;
  }
  return std::nullopt;
}

int WorldEventManager::GetNumberOfResourceNeededToThreshold(int threshold) const {
  return SaturateToInt(std::max<int64_t>(int64_t{threshold} - UserCount(), 0));
}

int WorldEventManager::GetFavorCostToBuyResourceNeededToNextThreshold() const {
  const auto event = ActiveWorldEvent();
  if (!event) return 0;
  const auto definition = event->GetBaseWorldEvent();
  const auto& thresholds = definition->UserThresholds();
  const auto& schedule = definition->InstantCompleteFavorSchedule();
  const int count = UserCount();
  int previous = 0;
  for (size_t i = 0; i < thresholds.size(); ++i) {
    const int threshold = thresholds[i];
    if (count < threshold) {
      // Counted wide: the thresholds, the count and the prices are the server's.
      const int64_t segment = int64_t{threshold} - previous;
      const int64_t segmentPrice =
          i < schedule.size()
              ? schedule[i]
              : int64_t{Items::ItemFactory::LoadById<Items::ICellBoardItem>(definition->ItemId())
                            ->FavorCost()} *
                    segment;
      // Thresholds that don't rise would make an empty segment: its whole price is due.
      if (segment <= 0) return SaturateToInt(segmentPrice);
      const double price = static_cast<double>(int64_t{threshold} - count) *
                           static_cast<double>(segmentPrice) / static_cast<double>(segment);
      return CeilToInt(price);
    }
    previous = threshold;
  }
  return 0;
}

bool WorldEventManager::CanBuyWorldEventResource(const Ref<IWorldEventModel>& worldEvent,
                                                 int itemId, int quantity, int favorCost, bool) {
  if (!worldEvent || quantity <= 0) return false;
  const auto definition = worldEvent->GetBaseWorldEvent();
  if (!definition || itemId != definition->ItemId()) return false;
  return Currency::LegacyCurrencyManagerFactory::GetCurrencyManager()->CheckIfUserCanAfford(
      favorCost, CurrencyType::FAVORPOINTS);
}

bool WorldEventManager::BuyWorldEventResource(bool isBuyThreshold) {
  const auto event = ActiveWorldEvent();
  if (!event || !isBuyThreshold) return false;
  const auto threshold = GetNextThreshold();
  if (!threshold) return false;
  return BuyWorldEventResource(event->GetBaseWorldEvent()->ItemId(),
                               GetNumberOfResourceNeededToThreshold(*threshold),
                               GetFavorCostToBuyResourceNeededToNextThreshold(), true);
}

bool WorldEventManager::BuyWorldEventResource(int itemId, int quantity, int favorCost,
                                              bool isBuyThreshold) {
  const int64_t now = Core::TimeUtils::Now();
  const auto event = ActiveWorldEvent();
  const auto threshold = GetNextThreshold();
  if (!CanBuyWorldEventResource(event, itemId, quantity, favorCost, isBuyThreshold) || !threshold)
    return false;

  auto purchase = New<BuyWorldEventResourceChangeEventMessage>(
      event->GetBaseWorldEvent()->Id(), itemId, quantity, *threshold, favorCost, isBuyThreshold);
  purchase->changeEventMessage->time = now;
  Core::ChangeEventControllerLocator::Get()->AddChangeEvent(purchase);
  Currency::LegacyCurrencyManagerFactory::GetCurrencyManager()->SpendCurrency(
      favorCost, CurrencyType::FAVORPOINTS);
  Core::DormantGameLocator::Get()->StoreBoardItem(itemId, quantity, false, true);
  // The manager hears this like any other gain, and pays what the count now reaches.
  Events::EventManager::Broadcast(Events::GainItemEvent(itemId, quantity));
  return true;
}

OrderedMap<int, Ref<WorldEventItemReward>> WorldEventManager::FindRewards(
    int userCount, const std::vector<int32_t>& userThresholds,
    const std::vector<Ref<WorldEventItemReward>>& userRewards,
    const CompletedRewardsMap& completedRewards) {
  CompletedRewardsMap remaining;
  for (const auto& [key, reward] : completedRewards) remaining[key] = reward->Clone();

  OrderedMap<int, Ref<WorldEventItemReward>> owed;
  for (size_t i = 0; i < userThresholds.size(); ++i) {
    if (userCount < userThresholds[i] || i >= userRewards.size() || !userRewards[i]) continue;
    const auto& reward = userRewards[i];
    const auto* received = remaining.Find(reward->ItemRewardKey());
    if (!received) {
      owed[static_cast<int>(i)] = reward;
    } else if ((*received)->ItemQuantity() >= reward->ItemQuantity()) {
      (*received)->SetItemQuantity(
          SaturateToInt(int64_t{(*received)->ItemQuantity()} - reward->ItemQuantity()));
    } else {
      // The part received is not used up here, so a later threshold of the same key takes it off
      // again.
      owed[static_cast<int>(i)] = New<WorldEventItemReward>(New<WorldEventItemRewardMessage>(
          reward->ItemId(),
          SaturateToInt(int64_t{reward->ItemQuantity()} - (*received)->ItemQuantity()),
          reward->IsUnlock()));
    }
  }
  return owed;
}

void WorldEventManager::GiveRewards(const OrderedMap<int, Ref<WorldEventItemReward>>& rewardsToGive,
                                    const Ref<IWorldEventModel>& worldEvent, int userCount,
                                    bool forCommunity) {
  const int64_t now = Core::TimeUtils::Now();
  const auto definition = worldEvent->GetBaseWorldEvent();
  const auto& thresholds =
      forCommunity ? definition->CommunityThresholds() : definition->UserThresholds();
  for (const auto& [index, reward] : rewardsToGive) {
    ApplyRewardDescriptor(*reward->GetReward());
    const int threshold =
        index < static_cast<int>(thresholds.size()) ? thresholds[static_cast<size_t>(index)] : 0;
    auto record = New<WorldEventItemRewardMessage>(reward->ItemId(), reward->ItemQuantity(),
                                                   reward->IsUnlock());
    auto prize = New<ReceiveWorldEventPrizeChangeEventMessage>(definition->Id(), record, threshold,
                                                               userCount, forCommunity);
    prize->changeEventMessage->time = now;
    Core::ChangeEventControllerLocator::Get()->AddChangeEvent(prize);
    // Without the player's record (never bound, or let go by a payment) there is nowhere to keep
    // this prize as received; it is paid and reported all the same, and so are the rest.
    if (!_userWorldEvent) continue;
    CompletedRewardsMap& completed = forCommunity ? _userWorldEvent->CompletedCommunityRewards()
                                                  : _userWorldEvent->CompletedUserRewards();
    if (UserWorldEvent::GainCompletedRewards(completed, record)) HandleGainCompletedReward(index);
  }
}

void WorldEventManager::ApplyRewardDescriptor(const Rewards::IRewardDescriptor& rewardDescriptor) {
  const auto factory = Rewards::RewardFactoryManager::GetFactory();
  Rewards::Apply(factory->MakeRewardsWithDescriptor(rewardDescriptor));
}

Ref<IWorldEventManager> WorldEventManagerFactory::GetWorldEventManager() {
  if (!*_worldEventManagerInstance) SetWorldEventManager(WorldEventManager::Create());
  return *_worldEventManagerInstance;
}

void WorldEventManagerFactory::SetWorldEventManager(Ref<IWorldEventManager> worldEventManager) {
  if (*_worldEventManagerInstance && *_worldEventManagerInstance != worldEventManager)
    (*_worldEventManagerInstance)->Dispose();
  *_worldEventManagerInstance = std::move(worldEventManager);
}

}  // namespace Tarnix::WorldEvent

namespace Tarnix::Rewards {
inline namespace IRewardExtensions {

bool IsWorldEventReward(const Ref<IReward>& reward) {
  const auto item = As<ItemReward>(reward);
  if (!item) return false;
  const auto event =
      WorldEvent::WorldEventManagerFactory::GetWorldEventManager()->ActiveWorldEvent();
  return event && event->GetBaseWorldEvent()->ItemId() == item->ItemId();
}

}  // namespace IRewardExtensions
}  // namespace Tarnix::Rewards
