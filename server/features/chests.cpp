#include "server/features/chests.h"

#include <map>

#include "base/format.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "server/features/core.h"
#include "server/features/player.h"
#include "server/features/power_ups.h"
#include "server/features/round.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {
namespace {

const GameModel<MysteryChestPayoutListMessage> kChestPool{kUnpublished, "chest_pool.yaml"};

/// The first-time tutorial's round ends with one chest, which opens for nothing and pays a
/// collectible of the room.
constexpr int kTutorialChests = 1;

/// A `Refusal` for a free opening that is more than the tutorial's: more chests than it has, or a
/// payout of anything but collectibles.
void CheckFreeOpening(const OpenChestsChangeEventMessage& event) {
  if (event.chestCount > kTutorialChests)
    throw Refusal(Format("The free opening is the tutorial's {0} chest.", kTutorialChests));
  for (const auto& payout : event.payoutRewards) {
    if (!payout) continue;
    const bool paysCurrency =
        payout->rewardedCurrencyGroupMessage &&
        std::ranges::any_of(payout->rewardedCurrencyGroupMessage->currencyAmounts,
                            [](const auto& amount) { return amount && amount->amount != 0; });
    if (paysCurrency || !payout->rewardedPowerUps.empty() || payout->rewardedExperience != 0)
      throw Refusal("The tutorial's chest pays a collectible and nothing else.");
  }
}

/// A key or the favor price for each chest. The tutorial opens its chest for nothing, once.
void ChargeForOpening(Call& call, const OpenChestsChangeEventMessage& event) {
  const AppConstantsMessage& constants = call.Get(kAppConstants);
  const auto costs = [&](int currencyId, int64_t perChest) {
    const auto price = New<GameCurrencyAmountGroupMessage>();
    price->currencyAmounts = {
        New<GameCurrencyAmountMessage>(currencyId, perChest * event.chestCount)};
    return Wallet::SameAmounts(price, event.currencyCostGroupMessage);
  };

  const bool isPaid =
      costs(constants.keysCurrencyId, 1) || costs(constants.sharedConstants->favorCurrencyId,
                                                  std::max(1, constants.favorPerMysteryChestKey));
  if (isPaid) {
    Wallet::Charge(call, event.currencyCostGroupMessage);
  } else if (!costs(constants.keysCurrencyId, 0) || call.Counter("FreeChestOpenings")++ > 0) {
    throw Refusal("That is not the price of those chests.");
  } else {
    CheckFreeOpening(event);
  }
}

/// The most that one chest pays of each thing: the largest entry of the pool that the last round
/// was dealt, or of the plain pool when there is none. A chest pays one entry.
struct ChestBound {
  std::map<int, int64_t> powerUps;
  std::map<int, int64_t> currencies;
  int64_t experience = 0;
};

ChestBound BoundOfChest(Call& call) {
  const auto& dealt = call.Edit(kBingoGameData).mysteryChestPayoutList;
  const MysteryChestPayoutListMessage& pool =
      dealt && !dealt->values.empty() ? *dealt : call.Get(kChestPool);
  ChestBound bound;
  for (const auto& entry : pool.values) {
    if (!entry || !entry->rewardMessage) continue;
    const MysteryChestPayoutRewardMessage& reward = *entry->rewardMessage;
    for (const auto& powerUp : reward.rewardedPowerUps) {
      if (!powerUp) continue;
      int64_t& most = bound.powerUps[powerUp->powerUpId];
      most = std::max<int64_t>(most, powerUp->quantity);
    }
    if (reward.rewardedCurrencyGroupMessage) {
      for (const auto& amount : reward.rewardedCurrencyGroupMessage->currencyAmounts) {
        if (!amount) continue;
        int64_t& most = bound.currencies[amount->currencyId];
        most = std::max(most, amount->amount);
      }
    }
    bound.experience = std::max<int64_t>(bound.experience, reward.rewardedExperience);
  }
  return bound;
}

int64_t MostOf(const std::map<int, int64_t>& most, int id) {
  const auto found = most.find(id);
  return found == most.end() ? 0 : found->second;
}

/// A `Refusal` for a payout that no entry of the pool could pay.
void CheckPayout(const ChestBound& bound, const MysteryChestPayoutRewardMessage& payout) {
  for (const auto& powerUp : payout.rewardedPowerUps) {
    if (powerUp && powerUp->quantity > MostOf(bound.powerUps, powerUp->powerUpId))
      throw Refusal(Format("A chest pays at most {0} of power-up {1}.",
                           MostOf(bound.powerUps, powerUp->powerUpId), powerUp->powerUpId));
  }
  if (payout.rewardedCurrencyGroupMessage) {
    for (const auto& amount : payout.rewardedCurrencyGroupMessage->currencyAmounts) {
      if (amount && amount->amount > MostOf(bound.currencies, amount->currencyId))
        throw Refusal(Format("A chest pays at most {0} of currency {1}.",
                             MostOf(bound.currencies, amount->currencyId), amount->currencyId));
    }
  }
  if (payout.rewardedExperience > bound.experience)
    throw Refusal(Format("A chest pays at most {0} experience.", bound.experience));
}

void OpenChests(Call& call, const OpenChestsChangeEventMessage& event) {
  const auto chestPayouts = std::ranges::count_if(event.payoutRewards, [](const auto& payout) {
    return !payout->rewardedPowerUps.empty() || payout->rewardedCurrencyGroupMessage ||
           payout->rewardedExperience != 0 || !payout->rewardedCollectibleIds.empty();
  });
  if (event.chestCount < 1 || chestPayouts > event.chestCount)
    throw Refusal("A chest holds one payout.");
  ChargeForOpening(call, event);
  const ChestBound bound = BoundOfChest(call);
  for (const auto& payout : event.payoutRewards) {
    if (payout) CheckPayout(bound, *payout);
  }

  for (const auto& payout : event.payoutRewards) {
    for (const auto& powerUp : payout->rewardedPowerUps)
      PowerUpStock::Grant(call, powerUp->powerUpId, powerUp->quantity);
    Wallet::Grant(call, payout->rewardedCurrencyGroupMessage);
    if (payout->rewardedExperience > 0) GainExperience(call, payout->rewardedExperience);
  }
}
const EventHandler<OpenChestsChangeEventMessage> kOpenChests{OpenChests};

}  // namespace

Ref<MysteryChestPayoutListMessage> Chests::MakePayoutPool(Call& call, int multiplier) {
  const auto pool = CopyOf(call.Get(kChestPool));
  for (const auto& entry : pool->values) {
    MysteryChestPayoutRewardMessage& reward = *entry->rewardMessage;
    reward.rewardedExperience *= multiplier;
    if (!reward.rewardedCurrencyGroupMessage) continue;
    for (const auto& amount : reward.rewardedCurrencyGroupMessage->currencyAmounts)
      amount->amount *= multiplier;
  }
  return pool;
}

}  // namespace Tarnix::Server
