#include "server/features/power_ups.h"

#include <algorithm>

#include "base/format.h"
#include "base/lists.h"
#include "base/numbers.h"
#include "core/random/power_up_draws.h"
#include "core/random/seeded_hash.h"
#include "protocol/messages/bingo/power_ups/power_up_events.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "server/core.h"
#include "server/features/player.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {

const GameModel<PowerUpListMessage> kPowerUps{"PowerUpList", "power_ups.yaml"};
const UserModel<AppUserItemListMessage> kUserItems{"AppUserItemList", "user_items.yaml"};

namespace {

const GameModel<PowerUpPackageListsMessage> kPackages{"PowerUpPackagesLists",
                                                      "power_up_packages.yaml"};

int ItemIdOf(Call& call, int powerUpId) {
  for (const auto& powerUp : call.Get(kPowerUps).values) {
    if (powerUp->powerUpId == powerUpId) return powerUp->itemId;
  }
  throw Refusal(Format("There is no power-up {0}.", powerUpId));
}

int32_t& StockOf(Call& call, int powerUpId) {
  const int itemId = ItemIdOf(call, powerUpId);
  auto& rows = call.Edit(kUserItems).values;
  for (const auto& row : rows) {
    if (row->metaItemId == itemId) return row->count;
  }
  rows.push_back(New<AppUserItemAmountMessage>());
  rows.back()->metaItemId = itemId;
  return rows.back()->count;
}

int64_t& RandomPowerUpsSoFar(Call& call) {
  return UserStat(call, "PowerUps", "NumRandomPowerUpsGenerated");
}

int PackageSize(Call& call, int itemId) {
  for (const auto& item : call.Get(kItems).values) {
    if (item->baseItem && item->baseItem->itemId == itemId) return item->baseItem->quantity;
  }
  throw Refusal(Format("There is no item {0}.", itemId));
}

/// The store and the round may sell one item at different prices.
bool IsOnSale(Call& call, int itemId, const Ref<GameCurrencyAmountGroupMessage>& price) {
  const auto matches = [&](const Ref<PowerUpPackageMessage>& package) {
    const auto& due = package->discountedCost ? package->discountedCost : package->cost;
    return package->itemId == itemId && Wallet::SameAmounts(due, price);
  };
  const PowerUpPackageListsMessage& lists = call.Get(kPackages);
  return std::ranges::any_of(lists.storePowerUpPackages, matches) ||
         std::ranges::any_of(lists.inGamePowerUpPackages, matches);
}

int64_t& PackagesBought(Call& call) {
  return UserStat(call, "PowerUps", "NumPowerUpPackagesBought");
}

bool IsDecimal(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

/// Whether a text is one that an honest client draws this package with: a count of packages and
/// the package's item id, or, from a client before the count, the event's version, a time and the
/// item id in decimal without separators.
bool IsPurchaseText(const std::string& text, int itemId) {
  const std::string item = std::to_string(itemId);
  if (IsDecimal(text)) return text.size() > item.size() && text.ends_with(item);
  const std::string own = Core::PowerUpDraws::PackageText(0, itemId);
  const std::string prefix = own.substr(0, own.find(':') + 1);
  const std::string suffix = ':' + item;
  if (!text.starts_with(prefix) || !text.ends_with(suffix) ||
      text.size() <= prefix.size() + suffix.size())
    return false;
  return IsDecimal(
      std::string_view(text).substr(prefix.size(), text.size() - prefix.size() - suffix.size()));
}

/// The client seeds a package's draw with how many packages the player had bought before it and
/// with the package's item id, so the same purchase draws the same however late, or after however
/// many other events, it comes. The count is the server's: a client whose own count is behind or
/// ahead of it (a purchase refused while it was offline, a purchase made before the models of its
/// last one came back) or that drew by version and time (queued offline before the update) gets
/// the count's draw all the same, and the models sent back show it what it got. A text of any other
/// form is refused.
void BuyPackage(Call& call, const BuyPowerUpPackageChangeEventMessage& event) {
  if (!IsOnSale(call, event.itemId, event.clientCostSpent))
    throw Refusal("No such package is on sale at that price.");
  if (!IsPurchaseText(event.hash, event.itemId))
    throw Refusal("That is not the draw of this purchase.");
  const int64_t bought = PackagesBought(call);
  Wallet::Charge(call, event.clientCostSpent);
  const int size = PackageSize(call, event.itemId);
  PowerUpStock::Grant(
      call, PowerUpStock::Draw(call, Core::PowerUpDraws::PackageText(bought, event.itemId), size,
                               PowerUpStock::Odds::PurchaseWeights));
  // The record may hold the top of the range; the count stays there, as the client's does.
  PackagesBought(call) = SaturatingAdd(bought, 1);
  if (event.hash != Core::PowerUpDraws::PackageText(bought, event.itemId)) {
    call.Send(kUserItems);
    SendUserStats(call);
  }
}
const EventHandler<BuyPowerUpPackageChangeEventMessage> kBuyPackage{BuyPackage};

const RewardHandler kPowerUpReward{2, [](Call& call, int powerUpId, int quantity) {
                                     PowerUpStock::Grant(call, powerUpId, quantity);
                                   }};

const RewardHandler kRandomPowerUpReward{
    3, [](Call& call, int, int quantity) {
      PowerUpStock::GrantRandom(
          call, Format("{0}:{1}", call.User().mobId, RandomPowerUpsSoFar(call)), quantity);
    }};

}  // namespace

void PowerUpStock::Grant(Call& call, int powerUpId, int count) {
  int32_t& stock = StockOf(call, powerUpId);
  // Worked out wide: a stock that a damaged record left below nothing must not overflow the sum.
  if (count < 0 || count > INT32_MAX - int64_t{stock})
    throw Refusal("That is no number of power-ups.");
  stock += count;
}

void PowerUpStock::Grant(Call& call, const Counts& counts) {
  for (const auto& [powerUpId, count] : counts) Grant(call, powerUpId, count);
}

void PowerUpStock::Spend(Call& call, int powerUpId, int count) {
  int32_t& stock = StockOf(call, powerUpId);
  if (count < 0 || count > stock) {
    throw Refusal(
        Format("{0} of power-up {1} were used, but {2} are held.", count, powerUpId, stock));
  }
  stock -= count;
}

int PowerUpStock::Held(Call& call, int powerUpId) {
  return StockOf(call, powerUpId);
}

PowerUpStock::Counts PowerUpStock::Draw(Call& call, const std::string& hashBase, int count,
                                        Odds odds) {
  std::map<int, int> weightById;
  for (const auto& powerUp : call.Get(kPowerUps).values) {
    weightById[powerUp->powerUpId] = odds == Odds::Equal ? 1 : powerUp->purchaseWeight;
  }
  // The client's rule: the weights summed wide, and no more draws than it makes.
  int64_t weights = 0;
  for (const auto& [powerUpId, weight] : weightById) weights += weight;
  const int total = Core::PowerUpDraws::DrawableTotal(weights);
  if (total <= 0) return {};

  Counts drawn;
  const int draws = Core::PowerUpDraws::DrawCount(count);
  for (int i = 0; i < draws; ++i) {
    int64_t roll =
        Core::MathUtils::ComputeHash(Format("{0}:{1}", hashBase, i), call.User().id) % total;
    for (const auto& [powerUpId, weight] : weightById) {
      roll -= weight;
      if (roll >= 0) continue;
      ++drawn[powerUpId];
      break;
    }
  }
  return drawn;
}

void PowerUpStock::GrantRandom(Call& call, const std::string& hashBase, int count) {
  Grant(call, Draw(call, hashBase, count, Odds::Equal));
  RandomPowerUpsSoFar(call) = SaturatingAdd(RandomPowerUpsSoFar(call), count);
}

}  // namespace Tarnix::Server
