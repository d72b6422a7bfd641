#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/random/power_up_draws.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/features/app_reward.gen.h"
#include "protocol/messages/features/tournament_config.gen.h"
#include "protocol/messages/features/tournament_user.gen.h"
#include "server/feature.h"
#include "server/features/round.h"

// What the regular, flash and super tournaments share on the server: invented rivals whose scores
// grow over a tournament's time, the player's rank among them, and rewards by rank.
namespace Tarnix::Server::Tournaments {

/// One invented player. The same seed always invents the same ones.
struct Rival {
  int userId = 0;
  std::string name;
  int level = 1;
  int team = 1;
  /// What the rival has scored by the end.
  int finalScore = 0;
};

std::vector<Rival> MakeRivals(uint64_t seed, int count, int highestScore);
/// What a rival has scored by `now`, of a tournament running from `start` to `end`.
int ScoreAt(const Rival& rival, int64_t start, int64_t end, int64_t now);
/// 1 and more: one more than the rivals that have scored more than `score` by `now`.
int RankAmong(const std::vector<Rival>& rivals, int score, int64_t start, int64_t end, int64_t now);
/// The reward of the greatest rank key at or below `rank`; empty when every key lies above it.
Ref<AppRewardMessage> RewardForRank(const Ref<TournamentRewardScheduleMessage>& schedule, int rank);
/// The cost of the greatest match key at or below `match`; empty when there is none.
Ref<GameCurrencyAmountGroupMessage> CostOfMatch(const Ref<TournamentCostScheduleMessage>& schedule,
                                                int match);
/// Grants the amounts and the drawn power-ups of a claim, which must be what the reward pays:
/// the power-ups are drawn from the prize's own kind and id.
void PayClaim(Call& call, const Ref<AppRewardMessage>& reward, Core::PowerUpDraws::PrizeKind kind,
              int prizeId, const Ref<GameCurrencyAmountGroupMessage>& currencyRewarded,
              const Ref<IntToIntDictionaryMessage>& powerUpsRewarded);
/// The rivals of regular tournament `tournamentId`, whom its leaderboards and its ranks count.
std::vector<Rival> RegularTournamentRivals(int tournamentId);
/// The best match's score among those played: a tournament ranks its players by their best match.
/// The sums are taken in 64 bits, and the best is held within an int's range.
int BestMatchScore(const std::vector<Ref<UserTournamentMatchMessage>>& matches);
/// A match's score, the sum of its rounds', in 64 bits.
int64_t TotalOf(const std::vector<int32_t>& scores);
/// `value` held within an int's range.
int Saturated(int64_t value);
/// A `Refusal` for a round score that the round just completed can't reach under `multipliers`,
/// as the client scores it: each currency that the completion reports by its factor, plus its
/// experience by theirs, plus the most bingos that each card of the deal can make (every pattern of
/// the dealt room, and an instant bingo on every tile), each of them counting every bingo of its
/// card, by the bingo factor and the largest of the ranks'. The completion's own handler has
/// bounded its amounts by the deal before this runs.
void CheckRoundScore(Call& call, const CompleteBingoGameChangeEventMessage& round,
                     const Ref<TournamentScoreMultiplierDataMessage>& multipliers, int64_t score);
/// Whether any of those matches has a score yet.
bool PlayedAnyMatch(const std::vector<Ref<UserTournamentMatchMessage>>& matches);
/// The sum of two rewards.
Ref<AppRewardMessage> Combine(const Ref<AppRewardMessage>& a, const Ref<AppRewardMessage>& b);

/// Whether the server offers a tournament group of this id: a regular tournament's, or the flash
/// bracket's. Only such a group is one that a player can have visited.
bool IsOfferedGroup(Call& call, int groupId);
/// The same, of the regular tournaments alone.
bool IsRegularGroup(Call& call, int groupId);

/// A regular or a flash match has this many rounds.
constexpr int kRoundsPerMatch = 3;
/// Pays for match `match` of `matches` at `schedule`'s cost for its number, appending it when it
/// is the next one: matches are paid in order, each once, and a cost that the client names must be
/// the schedule's.
void PayForMatch(Call& call, std::vector<Ref<UserTournamentMatchMessage>>& matches, int match,
                 const Ref<TournamentCostScheduleMessage>& schedule,
                 const Ref<GameCurrencyAmountGroupMessage>& claimedCost);
/// Gives back the entry of each match of `matches`, of a tournament or bracket that has closed,
/// that was paid for and had no round: none scored and none in play, which `tournament` marks the
/// deals of (its kind and id). Its cost is `schedule`'s, as its entry was charged, and the match is
/// unpaid again, so that it is given back once. Returns whether any was.
bool GiveBackUnplayedEntries(Call& call, std::vector<Ref<UserTournamentMatchMessage>>& matches,
                             const Ref<TournamentCostScheduleMessage>& schedule,
                             RoundStart::TournamentDeal tournament);
/// Deals a round of match `deal.match` of `matches` (absent: the player has no record), which
/// must be paid for and have rounds left, with `cards`, and marks the deal as `deal`. `kind`
/// ("tournament", "flash") names the round in a refusal.
void StartMatchRound(Call& call, const std::vector<Ref<UserTournamentMatchMessage>>* matches,
                     const Ref<GenerateAndStartBingoGameMessage>& cards,
                     const RoundStart::TournamentDeal& deal, const char* kind);
/// After the round's own handler has paid it: the score of round `round` goes into match
/// `deal.match` of `matches`, which must be paid for and have been dealt as `deal`, after the
/// rounds before it and within what `CheckRoundScore` allows. The deal is then forgotten.
void RecordMatchRound(Call& call, std::vector<Ref<UserTournamentMatchMessage>>* matches, int round,
                      const RoundStart::TournamentDeal& deal,
                      const CompleteBingoGameChangeEventMessage& completion,
                      const Ref<TournamentScoreMultiplierDataMessage>& multipliers, int score,
                      const char* kind);

}  // namespace Tarnix::Server::Tournaments
