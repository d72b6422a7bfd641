#pragma once

#include "game_data/game_types/game_option_cost.h"
#include "protocol/messages/bingo/setup/game_type_overrides.gen.h"

namespace Tarnix::Game::Bingo {

/// A room's changes to its game type, which each reader applies. The counts, ids and levels of
/// the options override from 0 up, and 0 switches the option off; other numbers override from 1 up.
/// A flag counts when either side sets it. Each getter gives the record's value as it is.
class GameTypeOverrides final {
 public:
  /// Without a message nothing is overridden.
  explicit GameTypeOverrides(Ref<GameTypeOverridesMessage> message = nullptr)
      : _message(message ? std::move(message) : New<GameTypeOverridesMessage>()),
        _prePurchaseExtraBallsCost(_message->prePurchaseExtraBallsCostMessage),
        _powerUpChargeMultiplierCost(_message->powerUpChargeMultiplierCostMessage),
        _preGameExtraBallsCost(_message->preGameExtraBallsCostMessage),
        _preGameExtraChestsCost(_message->preGameExtraChestsCostMessage),
        _preGamePowerUpCost(_message->preGamePowerUpCostMessage) {}

  int EnergyBetPerCardMin() const { return _message->energyBetPerCardMin; }
  int EnergyBetPerCardMax() const { return _message->energyBetPerCardMax; }
  int EnergyBetStepValue() const { return _message->energyBetStepValue; }
  int EnergyBetPerCardStartingValuePlayablePlayableGames() const {
    return _message->energyBetPerCardStartingValuePlayableGames;
  }
  int EnergyBetPerCardDefault() const { return _message->energyBetPerCardDefault; }
  int ExtraBallsReleaseCount() const { return _message->extraBallsReleaseCount; }
  int ExtraBallsCountForExtraBallsCurrency() const {
    return _message->extraBallsCountForExtraBallsCurrency;
  }
  int PowerUpChargeMultiplier() const { return _message->powerUpChargeMultiplier; }
  bool RewardedVideoForAutoDaubDisabled() const {
    return _message->rewardedVideoForAutoDaubDisabled;
  }
  int ExtraBallsCountForFreePreGameExtraBallsCurrency() const {
    return _message->extraBallsCountForFreePreGameExtraBallsCurrency;
  }
  int ExtraBallsCountForPreGameExtraBallsCurrency() const {
    return _message->extraBallsCountForPreGameExtraBallsCurrency;
  }
  int ExtraChestsCountForFreePreGameExtraChestsCurrency() const {
    return _message->extraChestsCountForFreePreGameExtraChestsCurrency;
  }
  int ExtraChestsCountForPreGameExtraChestsCurrency() const {
    return _message->extraChestsCountForPreGameExtraChestsCurrency;
  }
  int FreePreGamePowerUpId() const { return _message->freePreGamePowerUpId; }
  int FreePreGamePowerUpLevel() const { return _message->freePreGamePowerUpLevel; }
  int PreGamePowerUpId() const { return _message->preGamePowerUpId; }
  int PreGamePowerUpLevel() const { return _message->preGamePowerUpLevel; }
  bool InterstitialsDisabled() const { return _message->interstitialsDisabled; }

  const GameOptionCost& PrePurchaseExtraBallsCost() const { return _prePurchaseExtraBallsCost; }
  const GameOptionCost& PowerUpChargeMultiplierCost() const { return _powerUpChargeMultiplierCost; }
  const GameOptionCost& PreGameExtraBallsCost() const { return _preGameExtraBallsCost; }
  const GameOptionCost& PreGameExtraChestsCost() const { return _preGameExtraChestsCost; }
  const GameOptionCost& PreGamePowerUpCost() const { return _preGamePowerUpCost; }

 private:
  Ref<GameTypeOverridesMessage> _message;
  // What the five cost getters give out, each made once from its record.
  GameOptionCost _prePurchaseExtraBallsCost;
  GameOptionCost _powerUpChargeMultiplierCost;
  GameOptionCost _preGameExtraBallsCost;
  GameOptionCost _preGameExtraChestsCost;
  GameOptionCost _preGamePowerUpCost;
};

}  // namespace Tarnix::Game::Bingo
