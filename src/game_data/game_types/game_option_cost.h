#pragma once

#include "base/object.h"

namespace Tarnix {
class GameOptionCostMessage;
namespace Currency {
class ICurrencyCost;
}
}  // namespace Tarnix

namespace Tarnix::Game::Bingo {

/// The price setting of a pre-game option: a multiple of some base in one currency, or a fixed
/// cost. An id or multiplier below 1 is not set.
class GameOptionCost {
 public:
  /// Without a message the setting is an empty one.
  explicit GameOptionCost(const Ref<GameOptionCostMessage>& message = nullptr);

  int MultiplierCurrencyId() const;
  int Multiplier() const;
  /// The null cost when there is no fixed one.
  const Ref<Currency::ICurrencyCost>& Cost() const { return _cost; }

 private:
  Ref<GameOptionCostMessage> _message;  // never empty
  Ref<Currency::ICurrencyCost> _cost;
};

/// The prices of the five paid options that a game type carries.
class GameOptionCosts {
 public:
  const GameOptionCost& PrePurchaseExtraBallsCost() const { return _prePurchaseExtraBalls; }
  const GameOptionCost& PowerUpChargeMultiplierCost() const { return _powerUpChargeMultiplier; }
  const GameOptionCost& PreGameExtraBallsCost() const { return _preGameExtraBalls; }
  const GameOptionCost& PreGameExtraChestsCost() const { return _preGameExtraChests; }
  const GameOptionCost& PreGamePowerUpCost() const { return _preGamePowerUp; }

 protected:
  template <class Message>
  void ReadOptionCosts(const Message& message) {
    _prePurchaseExtraBalls = GameOptionCost(message.prePurchaseExtraBallsCostMessage);
    _powerUpChargeMultiplier = GameOptionCost(message.powerUpChargeMultiplierCostMessage);
    _preGameExtraBalls = GameOptionCost(message.preGameExtraBallsCostMessage);
    _preGameExtraChests = GameOptionCost(message.preGameExtraChestsCostMessage);
    _preGamePowerUp = GameOptionCost(message.preGamePowerUpCostMessage);
  }

 private:
  GameOptionCost _prePurchaseExtraBalls;
  GameOptionCost _powerUpChargeMultiplier;
  GameOptionCost _preGameExtraBalls;
  GameOptionCost _preGameExtraChests;
  GameOptionCost _preGamePowerUp;
};

/// What a game type sets: the bet range, the paid options' prices, and the counts, ids and levels
/// of the options. A room's overrides have the same getters, and how a room's value overrides its
/// game type's is for each reader to apply. The class keeps its own record.
template <class Message>
class GameOptionSettings : public GameOptionCosts {
 public:
  int EnergyBetPerCardMin() const { return Settings().energyBetPerCardMin; }
  int EnergyBetPerCardMax() const { return Settings().energyBetPerCardMax; }
  int EnergyBetPerCardDefault() const { return Settings().energyBetPerCardDefault; }
  int EnergyBetPerCardStartingValuePlayablePlayableGames() const {
    return Settings().energyBetPerCardStartingValuePlayableGames;
  }

  int PowerUpChargeMultiplier() const { return Settings().powerUpChargeMultiplier; }
  int ExtraBallsReleaseCount() const { return Settings().extraBallsReleaseCount; }
  int ExtraBallsCountForExtraBallsCurrency() const {
    return Settings().extraBallsCountForExtraBallsCurrency;
  }
  int ExtraBallsCountForPreGameExtraBallsCurrency() const {
    return Settings().extraBallsCountForPreGameExtraBallsCurrency;
  }
  int ExtraBallsCountForFreePreGameExtraBallsCurrency() const {
    return Settings().extraBallsCountForFreePreGameExtraBallsCurrency;
  }
  int ExtraChestsCountForPreGameExtraChestsCurrency() const {
    return Settings().extraChestsCountForPreGameExtraChestsCurrency;
  }
  int ExtraChestsCountForFreePreGameExtraChestsCurrency() const {
    return Settings().extraChestsCountForFreePreGameExtraChestsCurrency;
  }
  int PreGamePowerUpId() const { return Settings().preGamePowerUpId; }
  int PreGamePowerUpLevel() const { return Settings().preGamePowerUpLevel; }
  int FreePreGamePowerUpId() const { return Settings().freePreGamePowerUpId; }
  int FreePreGamePowerUpLevel() const { return Settings().freePreGamePowerUpLevel; }
  bool RewardedVideoForAutoDaubDisabled() const {
    return Settings().rewardedVideoForAutoDaubDisabled;
  }
  bool InterstitialsDisabled() const { return Settings().interstitialsDisabled; }

 protected:
  GameOptionSettings() = default;
  GameOptionSettings(const GameOptionSettings&) = default;
  GameOptionSettings& operator=(const GameOptionSettings&) = default;
  ~GameOptionSettings() = default;

  /// The record of the class that shares these.
  virtual const Message& Settings() const = 0;
};

}  // namespace Tarnix::Game::Bingo
