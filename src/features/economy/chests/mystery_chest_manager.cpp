#include "features/economy/chests/mystery_chest_manager.h"

#include "base/log.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "core/events/event_manager.h"
#include "features/economy/chests/collection_rewards_tracker.h"
#include "features/economy/rewards/app_rewards.h"
#include "game_data/collections/i_collectible_manager.h"
#include "game_data/currency/currency_amount_group.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/events/progress_events.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"

namespace Tarnix::Game::MysteryChest {

using Collectibles::CollectionRewardsTracker;
using Currency::GameCurrencyCost;
using Tarnix::Events::EventManager;

void MysteryChestPackageRewards::AddRewards(const Tarnix::Rewards::RewardList& rewards) {
  for (const auto& reward : rewards) {
    if (const auto collectible = As<Tarnix::Rewards::CollectibleReward>(reward)) {
      CollectibleRewards.push_back(collectible);
    } else {
      Rewards.push_back(reward);
    }
  }
}

Rewards::RewardList MysteryChestPackageRewards::GetCombinedWinPatternCompletionRewards() const {
  Tarnix::Rewards::RewardList rewards;
  for (const auto& completion : WinPatternCompletionRewards) {
    std::ranges::copy(completion->Rewards(), std::back_inserter(rewards));
  }
  return Tarnix::Rewards::CombineRewards(rewards);
}

MysteryChestManager::MysteryChestManager(int unopenedChests, int initialExtraChests, int roomId,
                                         ChestPayouts payoutList, int keysCurrencyId,
                                         int favorCurrencyId, int favorPerMysteryChestKey,
                                         Ref<Currency::ICurrencyManager> currencyManager,
                                         Ref<Core::IChangeEventController> changeEventController,
                                         int eventChestMultiplier)
    : _unopenedChests(std::max(0, unopenedChests)),
      _chestsWon(_unopenedChests),
      _initialExtraChests(std::max(0, initialExtraChests)),
      _keysCurrencyId(keysCurrencyId),
      _favorCurrencyId(favorCurrencyId),
      _favorPerMysteryChestKey(favorPerMysteryChestKey),
      _roomId(roomId),
      _eventChestMultiplier(eventChestMultiplier),
      _payoutPool(std::move(payoutList)),
      _currencyManager(std::move(currencyManager)),
      _changeEventController(std::move(changeEventController)) {
  if (!_currencyManager) _currencyManager = Currency::CurrencyManagerFactory::GetCurrencyManager();
  if (!_changeEventController) _changeEventController = Core::ChangeEventControllerLocator::Get();
}

Ref<Currency::ICurrencyCost> MysteryChestManager::GetKeyCost(int chestCount) const {
  return New<GameCurrencyCost>(_keysCurrencyId, chestCount, true);
}

// The keys are clamped as the 64-bit balance they are, not cut to 32 bits first: a balance past
// an int's reach, as the server may send, would cut to some small or negative count and open
// fewer chests than the keys pay for.
int MysteryChestManager::GetNumChestsOpenableWithKeys() const {
  const int64_t keys = _currencyManager->GetUserCurrency(_keysCurrencyId)->Amount();
  return static_cast<int>(std::clamp<int64_t>(keys, 0, _unopenedChests));
}

int MysteryChestManager::GetNumChestsOpenableWithFavor() const {
  return _unopenedChests - GetNumChestsOpenableWithKeys();
}

MysteryChestPackage MysteryChestManager::GetKeysMysteryChestPackage() const {
  const int quantity = GetNumChestsOpenableWithKeys();
  return {quantity, GetKeyCost(quantity)};
}

MysteryChestPackage MysteryChestManager::GetFavorMysteryChestPackage() const {
  const int quantity = GetNumChestsOpenableWithFavor();
  // The server charges a gem a chest at the least, whatever price it serves: a price of nothing
  // would open every chest of the round for nothing and be refused.
  const int64_t price = int64_t{quantity} * std::max(1, _favorPerMysteryChestKey);
  return {quantity, New<GameCurrencyCost>(_favorCurrencyId, price, true)};
}

bool MysteryChestManager::CanOpenChestPackage(const MysteryChestPackage& package) const {
  return package.Quantity() >= 1 && package.Quantity() <= _unopenedChests &&
         _currencyManager->CheckIfUserCanAffordAll(*package.Cost());
}

MysteryChestPackageRewards MysteryChestManager::OpenChestPackage(
    const MysteryChestPackage& package) {
  if (!CanOpenChestPackage(package)) return {};
  const int firstChest = _chestsWon - _unopenedChests;

  MysteryChestPackageRewards result;
  const auto tracker = New<CollectionRewardsTracker>();
  try {
    // Drawn before anything is spent, from the same chest numbers: a draw that fails leaves the
    // currency and the chests as they were, where it once left them spent and no opening told.
    const ChestPayoutRewards payouts = DrawPayouts(firstChest, package.Quantity());
    _currencyManager->SpendAllCurrency(*package.Cost());
    _unopenedChests -= package.Quantity();
    // The currency is spent by now: a payout that fails as it is applied holds back neither the
    // others nor the opening's report, which the server pays from its own draw.
    for (const auto& payout : payouts) {
      Log::Guard("a chest's payout", [&] { result.AddRewards(payout->Apply(_roomId)); });
    }
    ReportOpening(package, payouts, *tracker);
    result.WinPatternCompletionRewards = tracker->WinPatternCompletionRewards();
    tracker->Dispose();
    BroadcastGameEvents(payouts);
  } catch (...) {
    tracker->Dispose();
    throw;
  }
  return result;
}

ChestPayoutRewards MysteryChestManager::DrawPayouts(int firstChest, int chestCount) const {
  const Core::ChestDraws::RoundChests round{
      .roomId = _roomId, .ballTrain = _ballTrain, .userId = Core::UserInfo::Instance()->Id()};
  ChestPayoutRewards payouts = _payoutPool.SelectMysteryChestRewards(
      chestCount, _roomId, _payoutPoolModifiers, round, firstChest);
  // A modifier that fails leaves the payouts as it found them: the opening's currency is spent.
  for (const auto& modifier : _payoutModifiers) {
    Log::Guard("a chest payouts' modifier", [&] {
      payouts = modifier->ModifyPayoutsBeforeApply(chestCount, payouts, round, firstChest);
    });
  }
  return payouts;
}

void MysteryChestManager::ReportOpening(const MysteryChestPackage& package,
                                        const ChestPayoutRewards& payouts,
                                        const CollectionRewardsTracker& tracker) const {
  const auto event = New<OpenChestsChangeEventMessage>(package.Quantity(), _roomId);
  event->currencyCostGroupMessage = Currency::ToMessage(package.Cost());
  for (const auto& payout : payouts) {
    event->payoutRewards.push_back(
        MysteryChestPayoutRewardFactory::MakeMessageWithPayoutReward(*payout));
  }
  event->eventChestMultiplier = _eventChestMultiplier;

  const auto collectibles = Collectibles::CollectibleManagerFactory::GetManager();
  event->collectionLevel = collectibles->GetLevelAtLastGameBegin(_roomId);
  event->isCollectionComplete = collectibles->IsCollectionComplete(_roomId, event->collectionLevel);
  event->collectionLevelRewards = tracker.GetCollectionLevelRewardMessages();
  event->completedWinPatterns = tracker.GetCompletedWinPatternMessages();
  _changeEventController->AddChangeEvent(event);
}

void MysteryChestManager::BroadcastGameEvents(const ChestPayoutRewards& payouts) const {
  const auto collectibles = Collectibles::CollectibleManagerFactory::GetManager();
  const int level = collectibles->GetLevelAtLastGameBegin(_roomId);
  // Read after the payouts were applied: a quest that counts the room's collectibles takes this as
  // its progress, and must reach its goal with the chest that brings the last one.
  const int owned = collectibles->GetOwnedCollectiblesCount(_roomId, level);

  int chestsOpened = 0;
  for (const auto& payout : payouts) {
    const auto applied = payout->AppliedRewardDescriptor();
    if (applied->Experience() > 0) {
      EventManager::Broadcast(Events::ExperienceGainedEvent(applied->Experience(), _roomId, false));
    }
    if (const auto collectible = applied->Collectible()) {
      EventManager::Broadcast(
          Events::CollectibleCollectedEvent(_roomId, level, collectible->CollectibleId(), owned));
    }
    // An event's payout comes on top of what the chest held.
    if (applied->GetBingoEventPayout().payoutRewards.empty()) ++chestsOpened;
  }
  EventManager::Broadcast(Events::ChestOpenedEvent(_roomId, chestsOpened));
}

void MysteryChestManager::AddPayoutPoolModifier(Ref<IMysteryChestPayoutPoolModifier> modifier) {
  _payoutPoolModifiers.push_back(std::move(modifier));
}

void MysteryChestManager::AddPayoutModifier(Ref<IMysteryChestPayoutModifier> modifier) {
  _payoutModifiers.push_back(std::move(modifier));
}

Ref<IMysteryChestManager> NullMysteryChestManager::Instance() {
  Core::QzDebug::LogMethod();
  static Static<Ref<IMysteryChestManager>> instance;
  if (!*instance) *instance = New<NullMysteryChestManager>();
  return *instance;
}

}  // namespace Tarnix::Game::MysteryChest
