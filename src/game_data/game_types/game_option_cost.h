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
  explicit GameOptionCost(const Ref<GameOptionCostMessage>& message = nullptr);

  int MultiplierCurrencyId() const { return _multiplierCurrencyId; }
  int Multiplier() const { return _multiplier; }
  /// The null cost when there is no fixed one.
  const Ref<Currency::ICurrencyCost>& Cost() const { return _cost; }

 private:
  int _multiplierCurrencyId = 0;
  int _multiplier = 0;
  Ref<Currency::ICurrencyCost> _cost;
};

/// The prices of the five paid options, which both a game type and a room's overrides carry.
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

/// What both a game type and a room's overrides of it set: the bet range, the paid options'
/// prices, and the counts, ids and levels of the options. How a room's value overrides its game
/// type's is for each reader to apply.
template <class Message>
class GameOptionSettings : public GameOptionCosts {
 public:
  int EnergyBetPerCardMin() const { return _settings->energyBetPerCardMin; }
  int EnergyBetPerCardMax() const { return _settings->energyBetPerCardMax; }
  int EnergyBetPerCardDefault() const { return _settings->energyBetPerCardDefault; }
  int EnergyBetPerCardStartingValuePlayablePlayableGames() const {
    return _settings->energyBetPerCardStartingValuePlayableGames;
  }

  int PowerUpChargeMultiplier() const { return _settings->powerUpChargeMultiplier; }
  int ExtraBallsReleaseCount() const { return _settings->extraBallsReleaseCount; }
  int ExtraBallsCountForExtraBallsCurrency() const {
    return _settings->extraBallsCountForExtraBallsCurrency;
  }
  int ExtraBallsCountForPreGameExtraBallsCurrency() const {
    return _settings->extraBallsCountForPreGameExtraBallsCurrency;
  }
  int ExtraBallsCountForFreePreGameExtraBallsCurrency() const {
    return _settings->extraBallsCountForFreePreGameExtraBallsCurrency;
  }
  int ExtraChestsCountForPreGameExtraChestsCurrency() const {
    return _settings->extraChestsCountForPreGameExtraChestsCurrency;
  }
  int ExtraChestsCountForFreePreGameExtraChestsCurrency() const {
    return _settings->extraChestsCountForFreePreGameExtraChestsCurrency;
  }
  int PreGamePowerUpId() const { return _settings->preGamePowerUpId; }
  int PreGamePowerUpLevel() const { return _settings->preGamePowerUpLevel; }
  int FreePreGamePowerUpId() const { return _settings->freePreGamePowerUpId; }
  int FreePreGamePowerUpLevel() const { return _settings->freePreGamePowerUpLevel; }
  bool RewardedVideoForAutoDaubDisabled() const {
    return _settings->rewardedVideoForAutoDaubDisabled;
  }
  bool InterstitialsDisabled() const { return _settings->interstitialsDisabled; }

 protected:
  explicit GameOptionSettings(const Ref<Message>& message) : _settings(message) {
    ReadOptionCosts(*_settings);
  }

  const Ref<Message>& SettingsMessage() const { return _settings; }

 private:
  Ref<Message> _settings;
};

}  // namespace Tarnix::Game::Bingo
