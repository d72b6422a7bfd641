#include "server/features/chests.h"

#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "server/features/core.h"
#include "server/features/player.h"
#include "server/features/power_ups.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {
namespace {

const GameModel<MysteryChestPayoutListMessage> kChestPool{kUnpublished, "chest_pool.yaml"};

/// A key or the favor price for each chest. The tutorial opens its chests for nothing, once.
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
  }
}

void OpenChests(Call& call, const OpenChestsChangeEventMessage& event) {
  const auto chestPayouts = std::ranges::count_if(event.payoutRewards, [](const auto& payout) {
    return !payout->rewardedPowerUps.empty() || payout->rewardedCurrencyGroupMessage ||
           payout->rewardedExperience != 0 || !payout->rewardedCollectibleIds.empty();
  });
  if (event.chestCount < 1 || chestPayouts > event.chestCount)
    throw Refusal("A chest holds one payout.");
  ChargeForOpening(call, event);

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
