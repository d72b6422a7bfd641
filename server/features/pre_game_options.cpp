/*
 * Prices the options a player picks before a round and works out what those options put into it.
 * AddPrice walks the request's selected options, refuses one that the player's level, the room or
 * the game type rules out, and appends its cost to the caller's price. ExtraBalls and ExtraChests
 * walk the same list and add up counts without checking the offer, while PowerUpOf gives the
 * power-up's id and level. Throughout, a room's own value of 0 or more stands before the game
 * type's, so a change to that rule has to be made in the offer check and in each resolver alike.
 */
#include "server/features/pre_game_options.h"

#include <algorithm>

#include "base/format.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/setup/game_type_overrides.gen.h"
#include "server/core.h"
#include "server/features/game_options.h"
#include "server/features/power_ups.h"

namespace Tarnix::Server::PreGameOptions {
namespace {

// The numbers are matched against the integers in the request's selectedGameOptions, so they can't
// be renumbered here alone. The even ones are not without cost: each takes one token of its own
// currency, where the odd ones take the configured price.
enum Option {
  kExtraBalls = 3,
  kFreeExtraBalls = 4,
  kExtraChests = 5,
  kFreeExtraChests = 6,
  kPowerUp = 7,
  kFreePowerUp = 8,
};

/// A count, id or level is the room's from 0 up (0 switches the offer off), else the game type's.
bool Offered(int gameTypeValue, int roomValue) {
  // The game type's value has to be positive even where the room sets its own: 5 with a room value
  // of -1 is offered, 5 with 0 is not, and neither is 0 with 5.
  return gameTypeValue > 0 && roomValue != 0;
}

bool Names(const PowerUpListMessage& powerUps, int powerUpId) {
  return std::ranges::any_of(powerUps.values, [&](const auto& powerUp) {
    // Empty entries in the list are passed over instead of being dereferenced.
    return powerUp && powerUp->powerUpId == powerUpId;
  });
}

Ref<GameCurrencyAmountGroupMessage> OneToken(int currencyId) {
  auto price = New<GameCurrencyAmountGroupMessage>();
  price->requireAll = true;
  price->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(currencyId, int64_t{1}));
  return price;
}

}  // namespace

// Appends to what the price already holds. A refusal can come after earlier options have added
// their amounts, so the price is complete only when the call returns. An option listed twice is
// charged twice, just as ExtraBalls and ExtraChests count it twice.
void AddPrice(Call& call, const RoomMessage& room, const GameTypeMessage& gameType,
              const GenerateAndStartBingoGameMessage& request,
              GameCurrencyAmountGroupMessage& price) {
  const auto& constants = call.Get(kAppConstants);
  const int level = call.User().level;
  // A room without overrides gets a fresh message, so the fields can be read without a null check
  // and their defaults act as the room's values.
  const auto overrides =
      room.gameTypeOverrides ? room.gameTypeOverrides : New<GameTypeOverridesMessage>();
  for (const int option : request.selectedGameOptions) {
    Ref<GameCurrencyAmountGroupMessage> optionPrice;
    bool offered = false;
    switch (option) {
      case kExtraBalls:
      case kFreeExtraBalls: {
        const bool free = option == kFreeExtraBalls;
        offered = level >= constants.preGameExtraBallsMinLevel &&
                  (free ? Offered(gameType.extraBallsCountForFreePreGameExtraBallsCurrency,
                                  overrides->extraBallsCountForFreePreGameExtraBallsCurrency)
                        : Offered(gameType.extraBallsCountForPreGameExtraBallsCurrency,
                                  overrides->extraBallsCountForPreGameExtraBallsCurrency));
        optionPrice = free ? OneToken(constants.preGameExtraBallsCurrencyId)
                           : GameOptions::OptionPrice(gameType.preGameExtraBallsCostMessage,
                                                      overrides->preGameExtraBallsCostMessage, 1);
        break;
      }
      case kExtraChests:
      case kFreeExtraChests: {
        const bool free = option == kFreeExtraChests;
        offered = level >= constants.preGameExtraChestsMinLevel &&
                  (free ? Offered(gameType.extraChestsCountForFreePreGameExtraChestsCurrency,
                                  overrides->extraChestsCountForFreePreGameExtraChestsCurrency)
                        : Offered(gameType.extraChestsCountForPreGameExtraChestsCurrency,
                                  overrides->extraChestsCountForPreGameExtraChestsCurrency));
        optionPrice = free ? OneToken(constants.preGameExtraChestsCurrencyId)
                           : GameOptions::OptionPrice(gameType.preGameExtraChestsCostMessage,
                                                      overrides->preGameExtraChestsCostMessage, 1);
        break;
      }
      case kPowerUp:
      case kFreePowerUp: {
        const bool free = option == kFreePowerUp;
        // Id and level must both pass: a room that sets the level to 0 withdraws the power-up even
        // if its id is valid.
        offered =
            level >= constants.preGamePowerUpMinLevel &&
            (free
                 ? Offered(gameType.freePreGamePowerUpId, overrides->freePreGamePowerUpId) &&
                       Offered(gameType.freePreGamePowerUpLevel, overrides->freePreGamePowerUpLevel)
                 : Offered(gameType.preGamePowerUpId, overrides->preGamePowerUpId) &&
                       Offered(gameType.preGamePowerUpLevel, overrides->preGamePowerUpLevel));
        // The client offers only a power-up that the game has: any other starts no round with it.
        offered = offered && Names(call.Get(kPowerUps), PowerUpOf(room, gameType, free).powerUpId);
        optionPrice = free ? OneToken(constants.preGamePowerUpCurrencyId)
                           : GameOptions::OptionPrice(gameType.preGamePowerUpCostMessage,
                                                      overrides->preGamePowerUpCostMessage, 1);
        break;
      }
      default:
        // Leaves the whole loop step, not just the switch. A break would reach the check below
        // with nothing offered and refuse the request.
        continue;  // the other kinds: see game_options.h
    }
    if (!offered || !optionPrice) {
      throw Refusal(Format("Room {0} doesn't offer option {1}.", room.roomId, option));
    }
    // Only the amounts are carried over; the option price's requireAll is not, so the caller's own
    // setting governs the combined price.
    for (const auto& amount : optionPrice->currencyAmounts) {
      price.currencyAmounts.push_back(CopyOf(*amount));
    }
  }
}

int64_t ExtraBalls(const RoomMessage& room, const GameTypeMessage& gameType,
                   const GenerateAndStartBingoGameMessage& request) {
  const auto overrides =
      room.gameTypeOverrides ? room.gameTypeOverrides : New<GameTypeOverridesMessage>();
  // As for the client: the room's count from 0 up, else the game type's.
  const auto resolve = [](int roomValue, int gameTypeValue) {
    // The outer max turns a negative value on both sides into 0, so an option can't take balls
    // away. A room value of 0 stays 0 and doesn't fall back to the game type.
    return std::max(roomValue >= 0 ? roomValue : gameTypeValue, 0);
  };
  // At least 1, as the rounding at the end divides by it. That rounding goes up to whole releases:
  // 4 balls at 3 per release become (4 + 2) / 3 * 3 = 6, and 0 stays 0.
  const int64_t perRelease = std::max(gameType.ballsPerRelease, 1);
  int64_t balls = 0;
  for (const int option : request.selectedGameOptions) {
    if (option == kExtraBalls)
      balls += resolve(overrides->extraBallsCountForPreGameExtraBallsCurrency,
                       gameType.extraBallsCountForPreGameExtraBallsCurrency);
    else if (option == kFreeExtraBalls)
      balls += resolve(overrides->extraBallsCountForFreePreGameExtraBallsCurrency,
                       gameType.extraBallsCountForFreePreGameExtraBallsCurrency);
  }
  // Released a release at a time, as the round's own are.
  return (balls + perRelease - 1) / perRelease * perRelease;
}

// Values come back unclamped, so a negative one in the game type shows through when the room sets
// none. AddPrice calls this only once Offered has accepted both id and level.
PowerUp PowerUpOf(const RoomMessage& room, const GameTypeMessage& gameType, bool free) {
  const auto overrides =
      room.gameTypeOverrides ? room.gameTypeOverrides : New<GameTypeOverridesMessage>();
  const auto resolve = [](int roomValue, int gameTypeValue) {
    return roomValue >= 0 ? roomValue : gameTypeValue;
  };
  if (free)
    return {resolve(overrides->freePreGamePowerUpId, gameType.freePreGamePowerUpId),
            resolve(overrides->freePreGamePowerUpLevel, gameType.freePreGamePowerUpLevel)};
  return {resolve(overrides->preGamePowerUpId, gameType.preGamePowerUpId),
          resolve(overrides->preGamePowerUpLevel, gameType.preGamePowerUpLevel)};
}

// Sums the paid and the free option independently: 2 chests from one and 1 from the other give 3.
// Unlike the balls, the total isn't rounded.
int64_t ExtraChests(const RoomMessage& room, const GameTypeMessage& gameType,
                    const GenerateAndStartBingoGameMessage& request) {
  const auto overrides =
      room.gameTypeOverrides ? room.gameTypeOverrides : New<GameTypeOverridesMessage>();
  const auto resolve = [](int roomValue, int gameTypeValue) {
    return std::max(roomValue >= 0 ? roomValue : gameTypeValue, 0);
  };
  int64_t chests = 0;
  for (const int option : request.selectedGameOptions) {
    if (option == kExtraChests)
      chests += resolve(overrides->extraChestsCountForPreGameExtraChestsCurrency,
                        gameType.extraChestsCountForPreGameExtraChestsCurrency);
    else if (option == kFreeExtraChests)
      chests += resolve(overrides->extraChestsCountForFreePreGameExtraChestsCurrency,
                        gameType.extraChestsCountForFreePreGameExtraChestsCurrency);
  }
  return chests;
}

}  // namespace Tarnix::Server::PreGameOptions
