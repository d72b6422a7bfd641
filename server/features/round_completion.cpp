#include "server/features/round_completion.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/format.h"
#include "protocol/messages/bingo/achievements.gen.h"
#include "protocol/messages/bingo/power_ups/power_up_use.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/features/bingo_event.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "server/features/core.h"
#include "server/features/energy_bets.h"
#include "server/features/player.h"
#include "server/features/power_ups.h"
#include "server/features/rooms.h"
#include "server/features/round.h"
#include "server/features/tutorials.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {

const UserModel<BingoUserAchievementsMessage> kAchievements{"BingoUserAchievements"};

namespace {

constexpr char kRoundsInPlay[] = "RoundsInPlay";
/// The deal of the round that was completed last, for the scores that later handlers bound by it.
constexpr char kCompletedCards[] = "BingoGame.CompletedCards";
constexpr char kCompletedCardTiles[] = "BingoGame.CompletedCardTiles";
constexpr char kCompletedRoom[] = "BingoGame.CompletedRoom";

void AddTo(Ref<IntToIntDictionaryMessage>& record, int key, int amount) {
  if (!record) record = New<IntToIntDictionaryMessage>();
  record->data[key] = record->data.GetOr(key) + amount;
}

void CheckCount(int64_t value, const char* what) {
  if (value < 0) throw Refusal(std::string("A round can't have a negative ") + what + ".");
}

/// The same counters that the client's model adds to as the round's events are announced.
void CountRound(Call& call, const CompleteBingoGameChangeEventMessage& round, int cashCurrencyId) {
  BingoUserAchievementsMessage& lifetime = call.Edit(kAchievements);
  lifetime.cardsBingoed += round.cardsBingoed;
  lifetime.userDaubs += round.userDaubs;
  lifetime.cardsPlayed += round.cardsPlayed;

  if (round.usedPowerUpMessage) {
    if (!lifetime.powerUpsUsed) lifetime.powerUpsUsed = New<PowerUpUseListMessage>();
    for (const auto& use : round.usedPowerUpMessage->values) {
      lifetime.boostsUsed += std::max(use->useCount, 0);
      auto& uses = lifetime.powerUpsUsed->values;
      const auto same = std::ranges::find_if(uses, [&](const auto& known) {
        return known->powerUpId == use->powerUpId && known->level == use->level;
      });
      if (same != uses.end()) {
        (*same)->useCount += use->useCount;
      } else {
        uses.push_back(
            New<PowerUpUseMessage>(use->powerUpId, use->level, use->useCount, use->free));
      }
    }
  }
  if (round.bonusDaubByType) {
    for (const auto& [tile, count] : round.bonusDaubByType->data)
      AddTo(lifetime.bonusDaubs, tile, count);
  }
  if (round.bingoWinPatternList) {
    for (const auto& [pattern, count] : round.bingoWinPatternList->data)
      AddTo(lifetime.winPatternGainedList, pattern, count);
  }
  for (const int rank : round.bingoWinRankList) {
    if (rank > 0) AddTo(lifetime.winRanks, rank, 1);
  }
  for (const int balls : round.bingosByBallsCalledList)
    AddTo(lifetime.bingosAtNumberOfBallsCalledMap, balls, 1);

  int32_t cash = 0;
  if (round.rewardedCurrencyAmountGroup) {
    for (const auto& amount : round.rewardedCurrencyAmountGroup->currencyAmounts) {
      if (amount->currencyId == cashCurrencyId) cash += static_cast<int32_t>(amount->amount);
    }
  }
  lifetime.maxCashPerGame = std::max(lifetime.maxCashPerGame, cash);
}

/// The most that one round of the deal can pay, in each currency and in experience.
struct RoundBound {
  std::map<int, int64_t> currencies;
  int64_t experience = 0;
};

int64_t Positive(int64_t value) {
  return std::max<int64_t>(value, 0);
}

/// The client scores the round, so the server can't know its sum; but it knows the deal, the room's
/// table and the tiles. This bound is every tile of every card daubed and paying the most that a
/// special tile pays, every pattern bingoed on every card, at the largest multiplier that the
/// round's bet can carry: far above any real round, far below what a forged one asks.
RoundBound BoundOfRound(Call& call, const GameDataMessage& deal, const RoomMessage& room,
                        int betPerCard) {
  const auto cards = static_cast<int64_t>(deal.cards.size());
  int64_t tiles = 0;
  for (const auto& card : deal.cards) tiles += card ? std::ssize(card->numbers) : 0;
  const auto patterns = static_cast<int64_t>(room.winPatternIds.size());
  const AppConstantsMessage& constants = call.Get(kAppConstants);
  const int cash = constants.sharedConstants->cashCurrencyId;
  const int tickets = constants.ticketsCurrencyId;

  RoundBound bound;
  for (const auto& tile : call.Get(kSpecialTiles).values) {
    if (!tile || !tile->rewardCurrencyAmountGroup) continue;
    for (const auto& amount : tile->rewardCurrencyAmountGroup->currencyAmounts) {
      int64_t& most = bound.currencies[amount->currencyId];
      most = std::max(most, Positive(amount->amount));
    }
  }
  for (auto& [currency, most] : bound.currencies) most *= tiles;

  int64_t multiplier = RoundStart::BetModeMultiplier(call);
  if (const auto& reward = room.roomReward) {
    int64_t energyMultiplier = 1;
    if (reward->energyBetGameRewardMultipliers) {
      for (const auto& [bet, value] : reward->energyBetGameRewardMultipliers->data)
        energyMultiplier = std::max<int64_t>(energyMultiplier, value);
    }
    multiplier *= energyMultiplier;
    bound.currencies[cash] += Positive(reward->cashPerGame) +
                              tiles * Positive(reward->cashPerValidDaub) +
                              cards * patterns * Positive(reward->cashPerBingoedWinPattern) +
                              cards * Positive(reward->roomSpecificAddCashBonusAmount);
    bound.currencies[tickets] += cards * Positive(reward->energyPerBingoedCard);
    bound.experience = tiles * Positive(reward->experiencePerValidDaub) +
                       cards * Positive(reward->experiencePerGame);
    if (reward->energyBetPayouts && betPerCard > 0) {
      float most = 0;
      for (const auto& [key, payout] : reward->energyBetPayouts->data) {
        if (payout) most = std::max(most, payout->betPayoutMultiplier);
      }
      // Not multiplied: the pay table's tickets are the round's stake, not its reward.
      bound.currencies[tickets] +=
          cards * static_cast<int64_t>(std::ceil(most)) * betPerCard / multiplier + 1;
    }
  }
  for (auto& [currency, most] : bound.currencies) most *= multiplier;
  bound.experience *= multiplier;
  return bound;
}

/// A `Refusal` for a round that reports more than its deal could pay.
void CheckRewards(Call& call, const GameDataMessage& deal, const RoomMessage& room,
                  const CompleteBingoGameChangeEventMessage& round) {
  const RoundBound bound = BoundOfRound(call, deal, room, round.energyBetPerCard);
  if (round.rewardedExperience > bound.experience) {
    throw Refusal(Format("A round of this deal pays at most {0} experience, not {1}.",
                         bound.experience, round.rewardedExperience));
  }
  std::map<int, int64_t> paid;
  if (round.rewardedCurrencyAmountGroup) {
    for (const auto& amount : round.rewardedCurrencyAmountGroup->currencyAmounts) {
      if (amount) paid[amount->currencyId] += Positive(amount->amount);
    }
  }
  for (const auto& [currency, amount] : paid) {
    const auto most = bound.currencies.find(currency);
    const int64_t allowed = most == bound.currencies.end() ? 0 : most->second;
    if (amount > allowed) {
      throw Refusal(Format("A round of this deal pays at most {0} of currency {1}, not {2}.",
                           allowed, currency, amount));
    }
  }
}

int64_t SumOf(const Ref<IntToIntDictionaryMessage>& counts, const char* what) {
  int64_t sum = 0;
  if (!counts) return sum;
  for (const auto& [key, count] : counts->data) {
    CheckCount(count, what);
    sum += count;
  }
  return sum;
}

/// A `Refusal` for counts that the deal can't hold. They are the lifetime figures that quests are
/// bounded by, so a round may report no more cards than were dealt, no more daubs of any kind than
/// the cards have tiles, no more bingos than each card can make (every pattern of the room and an
/// instant bingo on every tile), and no more uses of power-ups than a use at every call of every
/// ball on every card.
void CheckCounts(const GameDataMessage& deal, const RoomMessage& room,
                 const CompleteBingoGameChangeEventMessage& round) {
  const int64_t cards = std::ssize(deal.cards);
  int64_t tiles = 0;
  int64_t mostTiles = 0;
  for (const auto& card : deal.cards) {
    const int64_t numbers = card ? std::ssize(card->numbers) : 0;
    tiles += numbers;
    mostTiles = std::max(mostTiles, numbers);
  }
  const int64_t bingos = cards * (std::ssize(room.winPatternIds) + mostTiles);
  constexpr int64_t kFullBallCount = 75;
  const int64_t uses = cards * std::max<int64_t>(std::ssize(deal.ballTrain), kFullBallCount);

  int64_t used = 0;
  if (round.usedPowerUpMessage) {
    for (const auto& use : round.usedPowerUpMessage->values) {
      if (!use) continue;
      CheckCount(use->useCount, "count of power-up uses");
      used += use->useCount;
    }
  }
  CheckCount(round.numberBingos, "count of bingos");
  const struct {
    const char* what;
    int64_t reported;
    int64_t most;
  } kCounts[] = {
      {"cards played", round.cardsPlayed, cards},
      {"daubs", round.userDaubs, tiles},
      {"daubs of special tiles", SumOf(round.bonusDaubByType, "count of special daubs"), tiles},
      {"bingos", round.numberBingos, bingos},
      {"bingos by pattern", SumOf(round.bingoWinPatternList, "count of patterns"), bingos},
      {"bingos by rank", std::ssize(round.bingoWinRankList), bingos},
      {"bingos by the balls called", std::ssize(round.bingosByBallsCalledList), bingos},
      {"power-up uses", used, uses},
  };
  for (const auto& count : kCounts) {
    if (count.reported > count.most) {
      throw Refusal(Format("A round of this deal has at most {0} {1}, not {2}.", count.most,
                           count.what, count.reported));
    }
  }
}

/// The round's own uses of the player's power-ups leave the stock, as they left the client's. A
/// free use takes nothing; a use of one that the client no longer held took nothing there either.
void SpendUsedPowerUps(Call& call, const CompleteBingoGameChangeEventMessage& round) {
  if (!round.usedPowerUpMessage) return;
  for (const auto& use : round.usedPowerUpMessage->values) {
    if (!use || use->free || use->useCount <= 0) continue;
    PowerUpStock::Spend(call, use->powerUpId,
                        std::min(use->useCount, PowerUpStock::Held(call, use->powerUpId)));
  }
}

/// The room whose table bounds the round: the one it was dealt in, whatever the completion names.
/// The tutorial's round is played on the game's own deal in a room of the client's choosing, which
/// must be open to the player; so must the room of a round dealt before the server kept the room.
const RoomMessage& RoomOfRound(Call& call, const CompleteBingoGameChangeEventMessage& round,
                               bool isTutorialRound) {
  const int dealtRoom = isTutorialRound ? 0 : RoundStart::DealtRoom(call);
  if (dealtRoom != 0 && round.roomId != dealtRoom) {
    throw Refusal(
        Format("The round was dealt in room {0}, not in room {1}.", dealtRoom, round.roomId));
  }
  const RoomMessage& room = FindRoom(call, round.roomId);
  if (dealtRoom == 0 && call.User().level < room.minLevel)
    throw Refusal(Format("Room {0} isn't open to the player yet.", round.roomId));
  return room;
}

/// Pays the round once, and only a round that was dealt, or the first-time tutorial's round, which
/// is played on the game's own deal and paid once.
void Complete(Call& call, const CompleteBingoGameChangeEventMessage& round) {
  int64_t& inPlay = call.Counter(kRoundsInPlay);
  const bool isTutorialRound = inPlay < 1 && FirstTutorial::TakeRound(call);
  if (inPlay < 1 && !isTutorialRound) throw Refusal("No round is in play to complete.");
  const Ref<GameDataMessage>& tutorialDeal = call.Get(kAppConstants).FTUEGameData;
  if (isTutorialRound && !tutorialDeal) throw Refusal("The tutorial has no round to complete.");
  const GameDataMessage& deal = isTutorialRound ? *tutorialDeal : call.Edit(kBingoGameData);
  const RoomMessage& room = RoomOfRound(call, round, isTutorialRound);
  CheckCount(round.rewardedExperience, "experience");
  CheckCount(round.cardsPlayed, "card count");
  CheckCount(round.cardsBingoed, "count of bingoed cards");
  CheckCount(round.userDaubs, "daub count");
  if (round.cardsBingoed > round.cardsPlayed) throw Refusal("More cards bingoed than played.");
  CheckCounts(deal, room, round);
  EnergyBets::CheckCompletion(call, round);
  CheckRewards(call, deal, room, round);
  if (!isTutorialRound) {
    --inPlay;
    RoundStart::ForgetCharge(call);
  }
  call.Counter(kCompletedCards) = std::ssize(deal.cards);
  int64_t& cardTiles = call.Counter(kCompletedCardTiles);
  cardTiles = 0;
  for (const auto& card : deal.cards)
    cardTiles = std::max<int64_t>(cardTiles, card ? std::ssize(card->numbers) : 0);
  call.Counter(kCompletedRoom) = room.roomId;

  Wallet::Grant(call, round.rewardedCurrencyAmountGroup);
  SpendUsedPowerUps(call, round);
  if (round.rewardedExperience > 0) GainExperience(call, round.rewardedExperience);
  CountRound(call, round, call.Get(kAppConstants).sharedConstants->cashCurrencyId);
}

void CompleteGame(Call& call, const CompleteBingoGameChangeEventMessage& event) {
  Complete(call, event);
  // A tournament's deal completed as an ordinary round is no longer a round of that tournament.
  RoundStart::ForgetTournamentDeal(call);
}

void CompleteTournamentRound(Call& call, const CompleteTournamentRoundChangeEventMessage& event) {
  if (!event.completeGameMessage) throw Refusal("A tournament round reports its game.");
  Complete(call, *event.completeGameMessage);
}

void CompleteFlashRound(Call& call, const CompleteFlashTournamentRoundChangeEventMessage& event) {
  if (!event.completeGameMessage) throw Refusal("A flash tournament round reports its game.");
  Complete(call, *event.completeGameMessage);
}

/// Runs after the chests' own handler has charged and paid.
void CountOpenedChests(Call& call, const OpenChestsChangeEventMessage& event) {
  const auto chests = std::ranges::count_if(event.payoutRewards, [](const auto& payout) {
    return !payout->eventRewards || payout->eventRewards->payoutsEarned.empty();
  });
  call.Edit(kAchievements).openedChestsCount += static_cast<int32_t>(chests);
}

const EventHandler<CompleteBingoGameChangeEventMessage> kCompleteGame{CompleteGame};
const EventHandler<CompleteTournamentRoundChangeEventMessage> kCompleteTournament{
    CompleteTournamentRound};
const EventHandler<CompleteFlashTournamentRoundChangeEventMessage> kCompleteFlash{
    CompleteFlashRound};
const EventHandler<OpenChestsChangeEventMessage> kCountChests{CountOpenedChests, 1};

}  // namespace

namespace RoundsInPlay {

void Open(Call& call) {
  ++call.Counter(kRoundsInPlay);
}
int64_t Count(Call& call) {
  return call.Counter(kRoundsInPlay);
}
int64_t CardsInPlay(Call& call) {
  return std::max<int64_t>(Count(call), 0) * std::ssize(call.Edit(kBingoGameData).cards);
}

}  // namespace RoundsInPlay

namespace CompletedRound {

int64_t Cards(Call& call) {
  return call.Counter(kCompletedCards);
}
int64_t MostBingosOnACard(Call& call) {
  const int room = static_cast<int>(call.Counter(kCompletedRoom));
  const int64_t patterns = room == 0 ? 0 : std::ssize(FindRoom(call, room).winPatternIds);
  return patterns + call.Counter(kCompletedCardTiles);
}

}  // namespace CompletedRound
}  // namespace Tarnix::Server
