#include "server/features/round_completion.h"

#include <algorithm>

#include "protocol/messages/bingo/achievements.gen.h"
#include "protocol/messages/bingo/power_ups/power_up_use.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/features/bingo_event.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "server/features/core.h"
#include "server/features/energy_bets.h"
#include "server/features/player.h"
#include "server/features/rooms.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {
namespace {

constexpr char kRoundsInPlay[] = "RoundsInPlay";

const UserModel<BingoUserAchievementsMessage> kAchievements{"BingoUserAchievements"};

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

/// Pays the round once, and only a round that was dealt.
void Complete(Call& call, const CompleteBingoGameChangeEventMessage& round) {
  int64_t& inPlay = call.Counter(kRoundsInPlay);
  if (inPlay < 1) throw Refusal("No round is in play to complete.");
  FindRoom(call, round.roomId);
  CheckCount(round.rewardedExperience, "experience");
  CheckCount(round.cardsPlayed, "card count");
  CheckCount(round.cardsBingoed, "count of bingoed cards");
  CheckCount(round.userDaubs, "daub count");
  if (round.cardsBingoed > round.cardsPlayed) throw Refusal("More cards bingoed than played.");
  EnergyBets::CheckCompletion(call, round);
  --inPlay;

  Wallet::Grant(call, round.rewardedCurrencyAmountGroup);
  if (round.rewardedExperience > 0) GainExperience(call, round.rewardedExperience);
  CountRound(call, round, call.Get(kAppConstants).sharedConstants->cashCurrencyId);
}

void CompleteGame(Call& call, const CompleteBingoGameChangeEventMessage& event) {
  Complete(call, event);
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

}  // namespace RoundsInPlay
}  // namespace Tarnix::Server
