#include <algorithm>

#include "protocol/messages/bingo/shop/app_item_list.gen.h"
#include "protocol/messages/bingo/shop/currency_shop_events.gen.h"
#include "server/features/wallet.h"

// Coins, tickets and keys bought with gems (or with another currency that an offer accepts). The
// server prices each purchase from its own list: the client's report says only which package and
// which of its currencies paid.
namespace Tarnix::Server {
namespace {

const GameModel<AppItemListMessage> kCurrencyPackages{"CurrencyPackageList",
                                                      "currency_packages.yaml"};

const AppItemMessage& FindPackage(Call& call, int itemId) {
  for (const auto& package : call.Get(kCurrencyPackages).values) {
    if (package->baseItem && package->baseItem->itemId == itemId) return *package;
  }
  throw Refusal("There is no such currency package.");
}

/// The amount of that currency in a group, or none.
std::optional<int64_t> AmountIn(const Ref<GameCurrencyAmountGroupMessage>& group, int currencyId) {
  if (!group) return std::nullopt;
  for (const auto& amount : group->currencyAmounts) {
    if (amount->currencyId == currencyId) return amount->amount;
  }
  return std::nullopt;
}

void BuyCurrencyPackage(Call& call, const BuyCurrencyPackageChangeEventMessage& event) {
  const AppItemMessage& package = FindPackage(call, event.itemId);
  if (!AmountIn(package.currencyCostGroup, event.consumedCurrencyId))
    throw Refusal("The package is not sold for that currency.");
  const auto& cost = package.discountedCurrencyCostGroup ? package.discountedCurrencyCostGroup
                                                         : package.currencyCostGroup;
  // A discounted cost that leaves the currency out can't be paid in it.
  const std::optional<int64_t> price = AmountIn(cost, event.consumedCurrencyId);
  if (!price) throw Refusal("The package can't be paid in that currency.");
  const auto& reward = package.saleCurrencyRewardGroup ? package.saleCurrencyRewardGroup
                                                       : package.currencyRewardGroup;
  if (!Wallet::SameAmounts(event.currencyRewardGroupMessage, reward))
    throw Refusal("The package gives something else.");
  // The client lists no package that adds nothing: its price would be taken for nothing.
  if (!reward || std::ranges::none_of(reward->currencyAmounts, [](const auto& amount) {
        return amount && amount->amount > 0;
      }))
    throw Refusal("The package gives nothing.");
  // Nor one that takes away: refused before the charge, not by the grant after it.
  if (std::ranges::any_of(reward->currencyAmounts,
                          [](const auto& amount) { return amount && amount->amount < 0; }))
    throw Refusal("The package takes away.");

  Wallet::Charge(call, event.consumedCurrencyId, *price);
  Wallet::Grant(call, reward);
}
const EventHandler<BuyCurrencyPackageChangeEventMessage> kBuyCurrencyPackage{BuyCurrencyPackage};

}  // namespace
}  // namespace Tarnix::Server
