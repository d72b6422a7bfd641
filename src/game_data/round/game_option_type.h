#pragma once

namespace Tarnix::Game::Bingo {

/// The extras that a round can be bought with. The values travel to the server as they are.
enum class GameOptionType {
  PrePurchaseExtraBalls = 1,
  PowerUpChargeMultiplier = 2,
  PreGameExtraBalls = 3,
  FreePreGameExtraBalls = 4,
  PreGameExtraChests = 5,
  FreePreGameExtraChests = 6,
  PreGamePowerUp = 7,
  FreePreGamePowerUp = 8,
};

/// Which options a screen offers.
enum class GameOptionTypeGroup {
  Generic = 0,
  PreGameExtraBalls = 1,
  PreGameExtraChests = 2,
  PreGamePowerUp = 3
};

}  // namespace Tarnix::Game::Bingo
