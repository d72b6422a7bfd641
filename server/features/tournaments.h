#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/messages/features/app_reward.gen.h"
#include "protocol/messages/features/tournament_config.gen.h"
#include "protocol/messages/features/tournament_user.gen.h"
#include "server/feature.h"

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
/// the power-ups are drawn again from the claim's version and time.
void PayClaim(Call& call, const Ref<AppRewardMessage>& reward, uint32_t version, int64_t time,
              const Ref<GameCurrencyAmountGroupMessage>& currencyRewarded,
              const Ref<IntToIntDictionaryMessage>& powerUpsRewarded);
/// The rivals of regular tournament `tournamentId`, whom its leaderboards and its ranks count.
std::vector<Rival> RegularTournamentRivals(int tournamentId);
/// The best match's score among those played: a tournament ranks its players by their best match.
int BestMatchScore(const std::vector<Ref<UserTournamentMatchMessage>>& matches);
/// Whether any of those matches has a score yet.
bool PlayedAnyMatch(const std::vector<Ref<UserTournamentMatchMessage>>& matches);
/// The sum of two rewards.
Ref<AppRewardMessage> Combine(const Ref<AppRewardMessage>& a, const Ref<AppRewardMessage>& b);

}  // namespace Tarnix::Server::Tournaments
