#include "game/bingo/power_ups/power_up_package.h"

#include <cmath>

#include "base/format.h"
#include "base/numbers.h"
#include "client/i_change_event_controller.h"
#include "core/random/power_up_draws.h"
#include "core/time/time_utils.h"
#include "features/economy/rewards/app_reward_descriptor.h"
#include "game_data/currency/currency_amount_group.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/items/item_factory.h"
#include "game_data/user/app_user_stats.h"
#include "protocol/messages/bingo/power_ups/power_up_events.gen.h"

namespace Tarnix::Game::PowerUps {

using namespace Currency;
using Items::IItem;
using Items::ItemFactory;

namespace {

PowerUpPackages MakePackages(const std::vector<Ref<PowerUpPackageMessage>>& messages,
                             const Ref<IPowerUpGenerator>& generator) {
  PowerUpPackages packages;
  for (const auto& message : messages) {
    if (PowerUpPackage::IsValidPowerUpPackage(message))
      packages.push_back(New<PowerUpPackage>(message, generator));
  }
  return packages;
}

}  // namespace

bool PowerUpPackage::IsValidPowerUpPackage(const Ref<PowerUpPackageMessage>& message) {
  return message && message->cost && message->cost->currencyAmounts.size() == 1 &&
         ItemFactory::IsValid<IItem>(message->itemId);
}

PowerUpPackage::PowerUpPackage(Ref<PowerUpPackageMessage> message, Ref<IPowerUpGenerator> generator)
    : _message(std::move(message)), _powerUpGenearator(std::move(generator)) {
  if (!IsValidPowerUpPackage(_message)) {
    throw ArgumentError(
        "Tried to create a power up package with an invalid message!!! Fataling something is "
        "wrong.");
  }
  _currencyCost = New<GameCurrencyCost>(_message->cost);
  _discountedCost = _currencyCost;
  if (_message->discountedCost) _discountedCost = New<GameCurrencyCost>(_message->discountedCost);
  const auto descriptor = New<Rewards::AppRewardDescriptor>();
  descriptor->SetRandomPowerUpCount(RewardAmount());
  _rewardDescriptors = {descriptor};
}

// A price past an int's reach shows as the most an int holds, never as the few coins of its low
// bits.
int PowerUpPackage::Price() const {
  return SaturateToInt(GetSingularCurrencyAmount(*_discountedCost)->Amount());
}

int PowerUpPackage::PriceBeforeDiscount() const {
  return SaturateToInt(GetSingularCurrencyAmount(*_currencyCost)->Amount());
}

std::string PowerUpPackage::PriceString() const {
  return ToText(Price(), "n0");
}

std::string PowerUpPackage::PriceStringBeforeDiscount() const {
  return ToText(PriceBeforeDiscount(), "n0");
}

std::string PowerUpPackage::PriceImage() const {
  return GetSingularCurrencyThumbnail(*_currencyCost);
}

std::string PowerUpPackage::PriceCurrencyName() const {
  return GetSingularCurrencyName(*_currencyCost);
}

// A price before discount of 0 gives no discount whatever the price: the share would be a division
// by nothing.
int PowerUpPackage::Discount() const {
  if (Price() == PriceBeforeDiscount() || PriceBeforeDiscount() == 0) return 0;
  const float share = static_cast<float>(Price()) / static_cast<float>(PriceBeforeDiscount());
  return RoundToInt((1 - share) * 100);
}

// As many as the purchase draws: the draws stop at their most, whatever the item's quantity.
int PowerUpPackage::RewardAmount() const {
  return Core::PowerUpDraws::DrawCount(ItemFactory::LoadById<IItem>(ItemId())->Quantity());
}

std::optional<std::string> PowerUpPackage::PurchaseError() const {
  if (!CurrencyManagerFactory::GetCurrencyManager()->CheckIfUserCanAffordAll(*_discountedCost)) {
    return kPurchaseErrorUserCannotAfford;
  }
  if (!_powerUpGenearator) return kPurchaseErrorNoPowerUpGenerator;
  if (!_powerUpGenearator->CanGeneratePowerUp()) return kPurchaseErrorInvalidPowerUps;
  return std::nullopt;
}

bool PowerUpPackage::CanPurchase() const {
  const auto error = PurchaseError();
  if (!error) return true;
  _lastPurchaseError = *error;
  return false;
}

void PowerUpPackage::Purchase(CurrencyShop::PurchaseSuccessCallback successCallback,
                              CurrencyShop::PurchaseErrorCallback errorCallback,
                              CurrencyShop::PurchaseCancelCallback) {
  _lastPurchaseError.clear();
  if (!CanPurchase()) {
    errorCallback(_lastPurchaseError);
    return;
  }

  const int64_t now = Core::TimeUtils::Now();
  const std::string hash = ChangeEventPowerUpHashProvider(ItemId()).BaseHash();
  _lastPurchasedPowerUpCounts = _powerUpGenearator->GenerateAndStorePowerUps(hash, RewardAmount());
  CurrencyManagerFactory::GetCurrencyManager()->SpendAllCurrency(*_discountedCost);
  // The server counts the purchase as it takes it: the next one, queued behind it, draws anew.
  const auto stats = AppUserStats::Instance();
  // The count is the server's record, which may stand at the top of its range: it stays there.
  stats->SetNumPowerUpPackagesBought(SaturatingAdd(stats->NumPowerUpPackagesBought(), 1));

  const auto event = New<BuyPowerUpPackageChangeEventMessage>(
      ItemId(), hash, _lastPurchasedPowerUpCounts, ToMessage(_discountedCost));
  event->changeEventMessage->time = now;
  Core::ChangeEventControllerLocator::Get()->AddChangeEvent(event);
  successCallback(kPurchaseSuccessString);
}

Ref<IPowerUpPackage> NullPowerUpPackage::Instance() {
  static Static<Ref<IPowerUpPackage>> instance;
  if (!*instance) *instance = New<NullPowerUpPackage>();
  return *instance;
}

Ref<IPowerUpPackage> PowerUpPackageManager::GetInGamePowerUpPackageForGame() const {
  for (const auto& package : _inGamePowerUpPackages) {
    if (package->CanUserPurchasePowerUpPackage()) return package;
  }
  return _inGamePowerUpPackages.empty() ? NullPowerUpPackage::Instance()
                                        : _inGamePowerUpPackages.front();
}

void PowerUpPackageManager::HandleDataUpdated(const Ref<PowerUpPackageListsMessage>& data) {
  _storePowerUpPackages.clear();
  _inGamePowerUpPackages.clear();
  if (!data) return;

  // The player's id is read at the first draw: with the built-in data there is none yet.
  const auto generator = New<RandomPowerUpGenerator>(0);
  _storePowerUpPackages = MakePackages(data->storePowerUpPackages, generator);
  _inGamePowerUpPackages = MakePackages(data->inGamePowerUpPackages, generator);
}

}  // namespace Tarnix::Game::PowerUps
