/*
 * Works out what the options chosen at a round's start cost and what two of them bring: extra
 * balls bought in advance and a multiplier of power-up charges. Room overrides of 1 or more win
 * over the game type's values. AddPrice runs through the request's options and adds their costs to
 * a price that the caller owns, while the other functions only compute from their arguments.
 * Nothing is kept between calls.
 */
#include "server/features/game_options.h"

#include <algorithm>
#include <set>

#include "base/format.h"
#include "protocol/messages/bingo/setup/game_type_overrides.gen.h"

namespace Tarnix::Server::GameOptions {
namespace {

constexpr int kPrePurchaseExtraBalls = 1;
constexpr int kPowerUpChargeMultiplier = 2;

}  // namespace

// A currency with a multiplier gives a computed price and takes precedence over a fixed amount
// group, the room's group before the game type's. Null means that the option has no price, which
// AddPrice turns into a refusal.
Ref<GameCurrencyAmountGroupMessage> OptionPrice(const Ref<GameOptionCostMessage>& gameTypeCost,
                                                const Ref<GameOptionCostMessage>& roomCost,
                                                int multiplierBase) {
  // Each field falls back by itself, so a room can change one and inherit the other. With the game
  // type at currency 3 and multiplier 5, and the room at multiplier 8 alone, a base of 2 costs 16
  // of currency 3.
  const auto field = [&](auto member) {
    if (roomCost && roomCost.Get()->*member >= 1) return roomCost.Get()->*member;
    return gameTypeCost ? gameTypeCost.Get()->*member : 0;
  };
  const int currencyId = field(&GameOptionCostMessage::multiplierCurrencyId);
  const int multiplier = field(&GameOptionCostMessage::multiplier);
  if (currencyId >= 1 && multiplier >= 1) {
    auto price = New<GameCurrencyAmountGroupMessage>();
    price->requireAll = true;
    auto amount = New<GameCurrencyAmountMessage>();
    amount->currencyId = currencyId;
    // Widened before multiplying, so that the product of two ints can't overflow.
    amount->amount = int64_t{multiplier} * multiplierBase;
    price->currencyAmounts.push_back(amount);
    return price;
  }
  const auto valid = [](const Ref<GameOptionCostMessage>& cost) {
    return cost && cost->currencyAmountGroup && !cost->currencyAmountGroup->currencyAmounts.empty();
  };
  // A fixed group ignores multiplierBase, and is the configured message itself, not a copy:
  // callers mustn't change it.
  if (valid(roomCost)) return roomCost->currencyAmountGroup;
  if (valid(gameTypeCost)) return gameTypeCost->currencyAmountGroup;
  return nullptr;
}

int64_t PrePurchasedBalls(const RoomMessage& room, const GameTypeMessage& gameType) {
  const auto& overrides = room.gameTypeOverrides;
  const int overridden = overrides ? overrides->extraBallsReleaseCount : 0;
  // An override below 1 counts as unset: 3 releases of 5 balls stay 15 under an override of 0, and
  // become 10 under one of 2.
  const int releases = overridden >= 1 ? overridden : gameType.extraBallsReleaseCount;
  if (releases < 1 || gameType.ballsPerRelease < 1) return 0;
  return int64_t{releases} * gameType.ballsPerRelease;
}

int64_t PrePurchasedBalls(const RoomMessage& room, const GameTypeMessage& gameType,
                          const GenerateAndStartBingoGameMessage& request) {
  if (std::ranges::find(request.selectedGameOptions, kPrePurchaseExtraBalls) ==
      request.selectedGameOptions.end())
    return 0;
  return PrePurchasedBalls(room, gameType);
}

// The base of 1 is arbitrary, since only the presence of a price matters here and the base doesn't
// affect that.
bool SellsPrePurchasedBalls(const RoomMessage& room, const GameTypeMessage& gameType) {
  const auto& overrides = room.gameTypeOverrides;
  return PrePurchasedBalls(room, gameType) >= 1 &&
         OptionPrice(gameType.prePurchaseExtraBallsCostMessage,
                     overrides ? overrides->prePurchaseExtraBallsCostMessage : nullptr,
                     1) != nullptr;
}

int RoomChargeMultiplier(const RoomMessage& room, const GameTypeMessage& gameType) {
  const auto& overrides = room.gameTypeOverrides;
  return std::max(overrides && overrides->powerUpChargeMultiplier >= 1
                      ? overrides->powerUpChargeMultiplier
                      : gameType.powerUpChargeMultiplier,
                  0);
}

// An option that wasn't chosen, or that the room doesn't have, gives the neutral factor 1 and no
// refusal; AddPrice does the refusing.
int ChargeMultiplier(const RoomMessage& room, const GameTypeMessage& gameType,
                     const GenerateAndStartBingoGameMessage& request) {
  const int multiplier = RoomChargeMultiplier(room, gameType);
  if (multiplier >= 1 && std::ranges::find(request.selectedGameOptions, kPowerUpChargeMultiplier) !=
                             request.selectedGameOptions.end())
    return multiplier;
  return 1;
}

void AddPrice(const RoomMessage& room, const GameTypeMessage& gameType,
              const GenerateAndStartBingoGameMessage& request,
              GameCurrencyAmountGroupMessage& price) {
  const auto& overrides = room.gameTypeOverrides;
  // The larger of the two, not their product: a bet of 5 with a mode multiplier of 2 gives 5. The
  // 0 keeps negative input from making a negative price.
  const int multiplierBase = std::max({request.energyBetPerCard, request.betModeMultiplier, 0});
  std::set<int> seen;
  for (const int option : request.selectedGameOptions) {
    // Checked before the switch, so a repeated option of the pre-game kinds is refused too.
    if (!seen.insert(option).second) throw Refusal(Format("Option {0} was chosen twice.", option));
    Ref<GameCurrencyAmountGroupMessage> optionPrice;
    switch (option) {
      case kPrePurchaseExtraBalls:
        if (PrePurchasedBalls(room, gameType) >= 1) {
          optionPrice = OptionPrice(
              gameType.prePurchaseExtraBallsCostMessage,
              overrides ? overrides->prePurchaseExtraBallsCostMessage : nullptr, multiplierBase);
        }
        break;
      case kPowerUpChargeMultiplier: {
        if (RoomChargeMultiplier(room, gameType) >= 1) {
          optionPrice = OptionPrice(
              gameType.powerUpChargeMultiplierCostMessage,
              overrides ? overrides->powerUpChargeMultiplierCostMessage : nullptr, multiplierBase);
        }
        break;
      }
      default:
        // The pre-game kinds: see pre_game_options.h.
        continue;
    }
    if (!optionPrice) {
      throw Refusal(Format("Room {0} doesn't sell option {1}.", room.roomId, option));
    }
    // Copied because the amounts may belong to the room's or game type's own configuration, which
    // later changes to the price mustn't reach.
    for (const auto& amount : optionPrice->currencyAmounts) {
      price.currencyAmounts.push_back(CopyOf(*amount));
    }
  }
}

}  // namespace Tarnix::Server::GameOptions
