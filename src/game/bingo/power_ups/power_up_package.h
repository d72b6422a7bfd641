#pragma once

#include "client/context/game_context_model.h"
#include "features/shop/items/currency_shop_item.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/power_ups/random_power_up_generator.h"
#include "protocol/messages/bingo/power_ups/power_up.gen.h"

namespace Tarnix::Game::PowerUps {

/// A number of random power-ups, sold for one currency of the game.
class IPowerUpPackage : public CurrencyShop::ICurrencyShopItem {
 public:
  virtual PowerUpCounts GetLastPurchasedPowerupRewards() const = 0;
  virtual bool CanUserPurchasePowerUpPackage() const = 0;
};

using PowerUpPackages = std::vector<Ref<IPowerUpPackage>>;

class PowerUpPackage final : public IPowerUpPackage {
 public:
  static constexpr char kPurchaseSuccessString[] = "Success!!!!";
  static constexpr char kPurchaseErrorInvalidPackage[] = "InvalidPowerUpPackage";
  static constexpr char kPurchaseErrorNoPowerUpGenerator[] = "NoPowerUpGenerator";
  static constexpr char kPurchaseErrorInvalidPowerUps[] = "InvalidPowerUpSetup";
  static constexpr char kPurchaseErrorUserCannotAfford[] = "UserCannotAfford";

  /// It has a price in exactly one currency, and its item exists.
  static bool IsValidPowerUpPackage(const Ref<PowerUpPackageMessage>& message);

  /// Throws `ArgumentError` for a message that is not valid.
  PowerUpPackage(Ref<PowerUpPackageMessage> message, Ref<IPowerUpGenerator> generator);

  std::string Name() const override { return _message->name; }
  std::string Image() const override { return _message->imageName; }
  CurrencyShop::StoreProductBannerType BannerType() const override {
    return CurrencyShop::StoreProductBannerType::None;
  }
  CurrencyShop::StoreProductType ProductType() const override {
    return CurrencyShop::StoreProductType::None;
  }
  /// Sold for a currency of the game, so no app-store product.
  std::string ProductId() const override { return ""; }

  int Price() const override;
  int PriceBeforeDiscount() const;
  std::string PriceString() const override;
  std::string PriceStringBeforeDiscount() const override;
  std::string PriceImage() const override;
  std::string PriceCurrencyName() const override;
  int Discount() const override;

  int RewardAmount() const override;
  int RewardAmountBeforeSale() const override { return RewardAmount(); }
  Currency::CurrencyType RewardType() const override { return Currency::CurrencyType::ITEMS; }
  Rewards::DescriptorList RewardDescriptors() const override { return _rewardDescriptors; }
  int ItemId() const override { return _message->itemId; }

  /// A refusal keeps its reason for the purchase that asked.
  bool CanPurchase() const;
  bool CanUserPurchasePowerUpPackage() const override { return CanPurchase(); }
  /// Answers at once, and never cancels.
  void Purchase(CurrencyShop::PurchaseSuccessCallback successCallback,
                CurrencyShop::PurchaseErrorCallback errorCallback,
                CurrencyShop::PurchaseCancelCallback cancelCallback) override;
  PowerUpCounts GetLastPurchasedPowerupRewards() const override {
    return _lastPurchasedPowerUpCounts;
  }

 private:
  /// Why it can't be bought now, if it can't.
  std::optional<std::string> PurchaseError() const;

  Ref<PowerUpPackageMessage> _message;
  Ref<Currency::ICurrencyCost> _currencyCost;
  Ref<Currency::ICurrencyCost> _discountedCost;  // what is charged
  /// The reason of the last refusal; emptied as a purchase begins.
  mutable std::string _lastPurchaseError;
  PowerUpCounts _lastPurchasedPowerUpCounts;
  Ref<IPowerUpGenerator> _powerUpGenearator;
  /// What `RewardDescriptors` gives out: made with the package.
  Rewards::DescriptorList _rewardDescriptors;
};

class NullPowerUpPackage final : public IPowerUpPackage {
 public:
  static Ref<IPowerUpPackage> Instance();

  std::string Name() const override { return {}; }
  CurrencyShop::StoreProductType ProductType() const override {
    return CurrencyShop::StoreProductType::None;
  }
  int Price() const override { return 0; }
  std::string PriceString() const override { return {}; }
  std::string PriceCurrencyName() const override { return {}; }
  int RewardAmount() const override { return 0; }
  Currency::CurrencyType RewardType() const override { return Currency::CurrencyType::NONE; }
  PowerUpCounts GetLastPurchasedPowerupRewards() const override { return {}; }
  bool CanUserPurchasePowerUpPackage() const override { return false; }
  void Purchase(CurrencyShop::PurchaseSuccessCallback,
                CurrencyShop::PurchaseErrorCallback errorCallback,
                CurrencyShop::PurchaseCancelCallback) override {
    errorCallback(PowerUpPackage::kPurchaseErrorInvalidPackage);
  }
};

/// The packages of the power-up store, and those offered inside a round. The items
/// must be there before its data is.
class PowerUpPackageManager final
    : public Core::GameContextModel<PowerUpPackageListsMessage, PowerUpPackageManager> {
 public:
  const PowerUpPackages& StorePowerUpPackages() const { return _storePowerUpPackages; }
  const PowerUpPackages& InGamePowerUpPackages() const { return _inGamePowerUpPackages; }
  /// The first that the player can buy, or else the first, or else the null package.
  Ref<IPowerUpPackage> GetInGamePowerUpPackageForGame() const;

 private:
  void HandleDataUpdated(const Ref<PowerUpPackageListsMessage>& data) override;

  PowerUpPackages _storePowerUpPackages;
  PowerUpPackages _inGamePowerUpPackages;
};

}  // namespace Tarnix::Game::PowerUps
