#include "server/features/energy_bets.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/format.h"
#include "base/numbers.h"
#include "server/features/rooms.h"

namespace Tarnix::Server::EnergyBets {
namespace {

int Setting(int overrideValue, int gameTypeValue) {
  return overrideValue >= 1 ? overrideValue : gameTypeValue;
}

/// The threshold of the tier that pays for that count: the last one at or below it that the bet
/// opens; 0 when there is none.
int OpenTierKey(const RoomMessage& room, int count, int betPerCard) {
  if (!room.roomReward || !room.roomReward->energyBetPayouts) return 0;
  int found = 0;
  for (const auto& [threshold, payout] : room.roomReward->energyBetPayouts->data) {
    if (!payout || threshold > count || betPerCard < payout->unlockThreshold) continue;
    found = std::max(found, threshold);
  }
  return found;
}

}  // namespace

bool CanBet(const GameTypeMessage& gameType) {
  return gameType.energyBetPerCardMin >= 1 && gameType.energyBetPerCardMax > 0;
}

int BetOfRound(const RoomMessage& room, const GameTypeMessage& gameType, int betPerCard) {
  if (!CanBet(gameType) || betPerCard < 1) return 0;
  const auto& overrides = room.gameTypeOverrides;
  const int minimum =
      Setting(overrides ? overrides->energyBetPerCardMin : 0, gameType.energyBetPerCardMin);
  const int maximum =
      Setting(overrides ? overrides->energyBetPerCardMax : 0, gameType.energyBetPerCardMax);
  const int step =
      Setting(overrides ? overrides->energyBetStepValue : 0, gameType.energyBetStepValue);
  if (betPerCard < minimum || betPerCard > maximum ||
      (step > 0 && (betPerCard - minimum) % step != 0)) {
    throw Refusal(Format("A bet of {0} a card isn't one of room {1}'s.", betPerCard, room.roomId));
  }
  return betPerCard;
}

int64_t Payout(const RoomMessage& room, int count, int betPerCard) {
  const int key = OpenTierKey(room, count, betPerCard);
  if (key == 0) return 0;
  const auto& payout = *room.roomReward->energyBetPayouts->data.Find(key);
  // In single precision, as the client works it out, and as it does, a multiplier that makes no
  // number pays nothing and one past an int64's range pays its end.
  return TruncateToInt64(payout->betPayoutMultiplier * static_cast<float>(betPerCard));
}

int64_t RewardMultiplier(const RoomMessage& room, int betPerCard) {
  if (!room.roomReward || !room.roomReward->energyBetGameRewardMultipliers) return 1;
  int found = std::numeric_limits<int>::min();
  int64_t multiplier = 1;
  for (const auto& [threshold, value] : room.roomReward->energyBetGameRewardMultipliers->data) {
    if (threshold <= betPerCard && threshold > found) {
      found = threshold;
      multiplier = value;
    }
  }
  return multiplier;
}

void CheckCompletion(Call& call, const CompleteBingoGameChangeEventMessage& round, int dealtBet) {
  const int bet = dealtBet;
  const bool paysOut = round.energyBetPayouts && !round.energyBetPayouts->data.empty();
  if (bet < 1) {
    if (paysOut) throw Refusal("A round without a bet has no pay-table payouts.");
    return;
  }
  if (round.energyBetPerCard != bet) throw Refusal("The round's bet isn't the one it was dealt.");
  if (!paysOut) return;
  const RoomMessage& room = FindRoom(call, round.roomId);
  const bool byBingoedCards = FindGameType(call, room.gameTypeId).energyBetPayoutType == 1;
  // Each count is a positive int, so their sum is taken wide enough not to wrap back below the
  // bingoed cards.
  int64_t paid = 0;
  for (const auto& [key, count] : round.energyBetPayouts->data) {
    // Each tier that paid is one that the bet opens, reached by the cards that bingoed.
    if (count < 1 || key < 1 || OpenTierKey(room, key, bet) != key ||
        (byBingoedCards && key > round.cardsBingoed)) {
      throw Refusal(Format("Tier {0} doesn't pay at a bet of {1} a card.", key, bet));
    }
    paid += count;
  }
  // A round pays once for its bingoed cards, or once for each card that bingoed.
  if (paid > round.cardsBingoed || (byBingoedCards && paid > 1)) {
    throw Refusal("More pay-table payouts than bingoed cards.");
  }
}

}  // namespace Tarnix::Server::EnergyBets
