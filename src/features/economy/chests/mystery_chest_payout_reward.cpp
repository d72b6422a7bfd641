/*
 * Turns a chest's payout message into rewards, and what was granted back into a message for the
 * server. The factory picks a payout kind by what the message holds; Apply then has that kind make
 * a descriptor, builds the rewards from it and applies them. The descriptor is kept as the record
 * of the grant, and the message back is written from it alone, so it has to be made after Apply.
 */
#include "features/economy/chests/mystery_chest_payout_reward.h"

#include "base/format.h"
#include "base/log.h"
#include "client/context/user_info.h"
#include "core/random/seeded_hash.h"
#include "core/random/weighted_selection.h"
#include "features/economy/rewards/reward_factory.h"
#include "game_data/collections/i_collectible_manager.h"
#include "game_data/currency/currency_amount_group.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"
#include "protocol/messages/bingo/round/mystery_chest.gen.h"

namespace Tarnix::Game::MysteryChest {

using BingoEvents::BingoEventPayout;
using PowerUps::PowerUpQuantity;
using Rewards::AppRewardDescriptor;
using Rewards::IAppRewardDescriptor;

// A chest whose reward fails as it is made pays nothing, and is logged: the currency of the
// opening is spent and its chests are gone, so the chests after it and the opening's report to
// the server go on.
Rewards::RewardList MysteryChestPayoutReward::Apply(int roomId) {
  // Starts from an empty descriptor, so a payout that is refused or fails reports nothing rather
  // than an earlier grant.
  _applied = New<AppRewardDescriptor>();
  Ref<IAppRewardDescriptor> applied;
  Rewards::RewardList rewards;
  const bool made = Log::Guard("a chest's reward", [&] {
    if (!CanApply(roomId)) return;
    applied = MakeRewardDescriptor(roomId);
    rewards = Rewards::RewardFactoryManager::GetFactory()->MakeRewardsWithDescriptor(*applied);
  });
  // Both are tested because a payout refused by CanApply returns normally from the guard, with no
  // descriptor made.
  if (!made || !applied) return {};

  // Stored before the rewards are applied: if applying them throws, the opening's report and
  // events still carry this payout.
  _applied = applied;
  Rewards::Apply(rewards);
  return rewards;
}

Ref<IAppRewardDescriptor> MysteryChestPayoutRewardPowerUp::MakeRewardDescriptor(int) const {
  // A line of none or fewer pays nothing, as the server counts the pool's entry: written back, it
  // would have the server refuse the whole opening.
  Rewards::PowerUpQuantityList quantities;
  for (const auto& quantity : Message()->rewardedPowerUps) {
    if (quantity && quantity->quantity >= 1) quantities.emplace_back(*quantity);
  }

  const auto descriptor = New<AppRewardDescriptor>();
  descriptor->SetPowerUpQuantities(std::move(quantities));
  return descriptor;
}

Ref<IAppRewardDescriptor> MysteryChestPayoutRewardCurrency::MakeRewardDescriptor(int) const {
  const auto descriptor = New<AppRewardDescriptor>();
  if (const auto& amounts = Message()->rewardedCurrencyGroupMessage) {
    // As for the power-ups: an amount below none takes nothing away, and isn't claimed.
    auto paid = New<GameCurrencyAmountGroupMessage>();
    // Amounts of 50, 0 and -5 leave a group with the 50 alone. Without a group message the
    // descriptor gets no currency reward at all.
    for (const auto& amount : amounts->currencyAmounts) {
      if (amount && amount->amount > 0) {
        paid->currencyAmounts.push_back(
            New<GameCurrencyAmountMessage>(amount->currencyId, amount->amount));
      }
    }
    descriptor->SetCurrencyReward(New<Currency::GameCurrencyReward>(paid));
  }
  return descriptor;
}

Ref<IAppRewardDescriptor> MysteryChestPayoutRewardExperience::MakeRewardDescriptor(int) const {
  const auto descriptor = New<AppRewardDescriptor>();
  // A negative amount becomes 0, for which the opening raises no experience event.
  descriptor->SetExperience(std::max(0, Message()->rewardedExperience));
  return descriptor;
}

MysteryChestPayoutRewardCollectible::MysteryChestPayoutRewardCollectible(
    Ref<MysteryChestPayoutRewardMessage> message)
    : MysteryChestPayoutReward(std::move(message)), _userId(Core::UserInfo::Instance()->Id()) {}

bool MysteryChestPayoutRewardCollectible::CanApplyAfterRewards(
    int roomId, const ChestPayoutRewards& previouslySelectedRewards) const {
  // Earlier payouts of the same opening aren't granted yet, so the manager still counts their
  // collectibles as missing. Each is taken off as one, the number that a descriptor holds. With 3
  // missing and 2 promised, a quantity of 1 passes (3 - 2 >= 1) and a quantity of 2 is refused.
  const int quantity = Message()->rewardedCollectibleQuantity;
  if (quantity < 1) return false;

  const auto collectibles = Collectibles::CollectibleManagerFactory::GetManager();
  const int missing = collectibles->GetCollectiblesNotOwnedCount(
      roomId, collectibles->GetLevelAtLastGameBegin(roomId));
  const auto promised = std::ranges::count_if(previouslySelectedRewards, [](const auto& earlier) {
    return Is<MysteryChestPayoutRewardCollectible>(earlier);
  });
  return missing - promised >= quantity;
}

Ref<IAppRewardDescriptor> MysteryChestPayoutRewardCollectible::MakeRewardDescriptor(
    int roomId) const {
  const auto collectibles = Collectibles::CollectibleManagerFactory::GetManager();
  // The same level as in CanApplyAfterRewards and in the opening's report, so that the check, the
  // draw and the report speak of one set of collectibles.
  const int level = collectibles->GetLevelAtLastGameBegin(roomId);

  // The sum that seeds the draw adds up as the draw itself adds the weights, which the server
  // repeats.
  std::vector<Ref<WeightedCollectibleId>> missing;
  int total = 0;
  for (const auto& [collectibleId, count] :
       collectibles->GetCollectibleIdsNotOwnedCounts(roomId, level)) {
    // The weight is the count still missing: a collectible lacking 3 copies is three times as
    // likely as one lacking 1.
    missing.push_back(New<WeightedCollectibleId>(collectibleId, count));
    total = Core::WeightedSelection::AddWeight(total, count);
  }

  // Room 7 with missing counts of 2, 1 and 3 hashes the text "7:6" with the user's id. The seed
  // follows the missing total, so the collectible payouts of an opening must be applied one after
  // another, in their drawn order: each grant that lowers the total changes the next seed.
  const int seed = Core::MathUtils::ComputeHash(Format("{0}:{1}", roomId, total), _userId);
  const auto picked = Core::WeightedSelection::SelectRandomElement(
      missing, New<Core::UniformlyDistributedSystemRandomProvider>(seed));

  const auto descriptor = New<AppRewardDescriptor>();
  // With nothing picked the descriptor stays without a collectible, and the payout grants and
  // reports none.
  if (picked)
    descriptor->SetCollectible(collectibles->GetCollectible(roomId, picked->CollectibleId()));
  return descriptor;
}

// The base is given a copy of the reference, not a moved one, because the body still reads the
// message.
MysteryChestPayoutRewardEvent::MysteryChestPayoutRewardEvent(
    Ref<MysteryChestPayoutRewardMessage> message)
    : MysteryChestPayoutReward(message) {
  if (!message || !message->eventRewards) return;
  _eventId = message->eventRewards->eventId;
  _taskId = message->eventRewards->taskId;
  _payoutsEarned = message->eventRewards->payoutsEarned;
}

bool MysteryChestPayoutRewardEvent::CanApply(int) const {
  using namespace LimitedTimeEvents;
  // Checked when the payout is applied, not only when it was made: the event may have run out or
  // the player moved on since.
  const auto event =
      LimitedTimeEventManagerLocator::GetManager()->ActiveEventUserCanParticipateIn(_eventId);
  if (!IsValid(event) || event->IsExpiredEvent()) return false;

  const auto task = GetCurrentTask(*event);
  // Pays only towards the task that the player is on and hasn't yet fulfilled. A payout for task 2
  // is refused once task 3 is current, or when task 2 is ready to be completed.
  return IsValid(task) && !task->CanCompleteTask() && task->TaskIndex() == _taskId;
}

Ref<IAppRewardDescriptor> MysteryChestPayoutRewardEvent::MakeRewardDescriptor(int) const {
  const auto descriptor = New<AppRewardDescriptor>();
  descriptor->SetBingoEventPayout({_eventId, _taskId, _payoutsEarned});
  return descriptor;
}

Ref<IMysteryChestPayoutReward> MysteryChestPayoutRewardFactory::MakePayoutRewardWithMessage(
    const Ref<MysteryChestPayoutRewardMessage>& message) {
  if (!message) return New<NullMysteryChestPayoutReward>();
  // The first match wins, so the order of these tests decides for a message that fills several
  // fields: one with both power-ups and experience becomes a power-up payout, and its experience
  // isn't granted.
  if (!message->rewardedPowerUps.empty()) return New<MysteryChestPayoutRewardPowerUp>(message);
  if (message->rewardedCollectibleQuantity > 0)
    return New<MysteryChestPayoutRewardCollectible>(message);
  if (message->rewardedCurrencyGroupMessage) return New<MysteryChestPayoutRewardCurrency>(message);
  if (message->rewardedExperience > 0) return New<MysteryChestPayoutRewardExperience>(message);
  return New<NullMysteryChestPayoutReward>();
}

Ref<MysteryChestPayoutRewardMessage> MysteryChestPayoutRewardFactory::MakeMessageWithPayoutReward(
    const IMysteryChestPayoutReward& payoutReward) {
  // Reads the applied descriptor, not the payout's own message: a collectible payout only states a
  // quantity, while the server is told which id came up.
  const Ref<IAppRewardDescriptor> applied = payoutReward.AppliedRewardDescriptor();
  const auto message = New<MysteryChestPayoutRewardMessage>();
  message->rewardedExperience = applied->Experience();
  message->rewardedPowerUps =
      PowerUpQuantity::MakeMessagesWithPowerUpQuantities(applied->PowerUpQuantities());
  if (const auto collectible = applied->Collectible())
    message->rewardedCollectibleIds = {collectible->CollectibleId()};
  if (Currency::IsValid(applied->GetCurrencyReward())) {
    message->rewardedCurrencyGroupMessage = Currency::ToMessage(applied->GetCurrencyReward());
  }
  // An event id of 0 or less means that no event paid, and the message then carries no event
  // rewards.
  if (const BingoEventPayout& payout = applied->GetBingoEventPayout(); payout.eventId > 0) {
    message->eventRewards = New<BingoEventPayoutRewardsMessage>();
    message->eventRewards->eventId = payout.eventId;
    message->eventRewards->taskId = payout.taskId;
    message->eventRewards->payoutsEarned = payout.payoutRewards;
  }
  return message;
}

}  // namespace Tarnix::Game::MysteryChest
