#pragma once

#include "game/bingo/setup/game_option_cost.h"
#include "protocol/messages/bingo/setup/game_type_overrides.gen.h"

namespace Tarnix::Game::Bingo {

/// A room's changes to its game type, which each reader applies. The counts, ids and levels of
/// the options override from 0 up, and 0 switches the option off; other numbers override from 1 up.
/// A flag counts when either side sets it.
class GameTypeOverrides final : public GameOptionCosts {
 public:
  /// Without a message nothing is overridden.
  explicit GameTypeOverrides(Ref<GameTypeOverridesMessage> message = nullptr)
      : _message(message ? std::move(message) : New<GameTypeOverridesMessage>()) {
    ReadOptionCosts(*_message);
  }

  int EnergyBetPerCardMin() const { return _message->energyBetPerCardMin; }
  int EnergyBetPerCardMax() const { return _message->energyBetPerCardMax; }
  int EnergyBetPerCardDefault() const { return _message->energyBetPerCardDefault; }
  int EnergyBetPerCardStartingValuePlayablePlayableGames() const {
    return _message->energyBetPerCardStartingValuePlayableGames;
  }
  int EnergyBetStepValue() const { return _message->energyBetStepValue; }

  int PowerUpChargeMultiplier() const { return _message->powerUpChargeMultiplier; }
  int ExtraBallsReleaseCount() const { return _message->extraBallsReleaseCount; }
  int ExtraBallsCountForExtraBallsCurrency() const {
    return _message->extraBallsCountForExtraBallsCurrency;
  }
  int ExtraBallsCountForPreGameExtraBallsCurrency() const {
    return _message->extraBallsCountForPreGameExtraBallsCurrency;
  }
  int ExtraBallsCountForFreePreGameExtraBallsCurrency() const {
    return _message->extraBallsCountForFreePreGameExtraBallsCurrency;
  }
  int ExtraChestsCountForPreGameExtraChestsCurrency() const {
    return _message->extraChestsCountForPreGameExtraChestsCurrency;
  }
  int ExtraChestsCountForFreePreGameExtraChestsCurrency() const {
    return _message->extraChestsCountForFreePreGameExtraChestsCurrency;
  }
  int PreGamePowerUpId() const { return _message->preGamePowerUpId; }
  int PreGamePowerUpLevel() const { return _message->preGamePowerUpLevel; }
  int FreePreGamePowerUpId() const { return _message->freePreGamePowerUpId; }
  int FreePreGamePowerUpLevel() const { return _message->freePreGamePowerUpLevel; }
  bool RewardedVideoForAutoDaubDisabled() const {
    return _message->rewardedVideoForAutoDaubDisabled;
  }
  bool InterstitialsDisabled() const { return _message->interstitialsDisabled; }

 private:
  Ref<GameTypeOverridesMessage> _message;
};

}  // namespace Tarnix::Game::Bingo
