/*
 * Builds each message anew on every call, so a test can change one without affecting another.
 * Small builders for amounts, rewards, schedules and multipliers are nested into the tournaments
 * and brackets, and the shared id constants tie catalogue, rewards and boards together. Times are
 * absolute seconds worked out from the caller's `now`, so a test has to pass the same `now` that
 * its clock shows.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/features/tournament_bracket.gen.h"
#include "protocol/messages/features/tournament_config.gen.h"
#include "protocol/messages/features/tournament_leaderboard.gen.h"
#include "protocol/messages/features/tournament_user.gen.h"

// Tournament data as the server sends it, for tests of the models, the managers and the screens:
// a regular tournament whose matches 1 and 2 cost 20 tickets and match 3 on 40, with rewards for
// ranks 1, 2, 3 and 11 on; a flash bracket of two teams; a super bracket; a reward waiting; and
// boards. Times are around the `now` given.
namespace Tarnix::Testing::TournamentFixture {

// The first three are currency ids, used as the first half of the pairs given to Amounts and
// Reward.
constexpr int kCoins = 1;
constexpr int kGems = 2;
constexpr int kTickets = 3;
constexpr int kGroupId = 1;
// Catalogue and Rewards use the id below this one, 6, for the tournament that has ended.
constexpr int kTournamentId = 7;
constexpr int kRoomId = 101;
constexpr int kFlashGroupId = 100;
constexpr int kFlashRoomId = 102;
// BracketRewards defaults to the id below this one, 11, so its reward belongs to a bracket other
// than the open one.
constexpr int kFlashBracketId = 12;
constexpr int kFlashEventId = 4;
constexpr int kSuperBracketId = 30;
constexpr int kSuperEventId = 5;

// Costs keep requireAll at true, while Reward passes false. The amounts keep the order given, and
// an empty list makes a group without amounts.
inline Ref<GameCurrencyAmountGroupMessage> Amounts(std::vector<std::pair<int, int64_t>> amounts,
                                                   bool requireAll = true) {
  auto group = New<GameCurrencyAmountGroupMessage>();
  group->requireAll = requireAll;
  for (const auto& [currency, amount] : amounts)
    group->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(currency, amount));
  return group;
}

inline Ref<AppRewardMessage> Reward(std::vector<std::pair<int, int64_t>> amounts, int powerUps) {
  auto reward = New<AppRewardMessage>();
  reward->currencyReward = Amounts(std::move(amounts), false);
  reward->powerUpRewardQuantity = powerUps;
  return reward;
}

/// Keys 1, 2, 3 and 11: rank 7 is paid key 3's reward, rank 12 key 11's.
inline Ref<TournamentRewardScheduleMessage> RewardSchedule() {
  auto schedule = New<TournamentRewardScheduleMessage>();
  schedule->data[1] = Reward({{kGems, 50}, {kCoins, 5000}}, 5);
  schedule->data[2] = Reward({{kGems, 25}, {kCoins, 2500}}, 3);
  schedule->data[3] = Reward({{kCoins, 1500}}, 2);
  schedule->data[11] = Reward({{kCoins, 500}}, 0);
  return schedule;
}

/// Keys 1 and 3: matches 1 and 2 cost 20 tickets, match 3 on 40.
inline Ref<TournamentCostScheduleMessage> CostSchedule() {
  auto schedule = New<TournamentCostScheduleMessage>();
  schedule->data[1] = Amounts({{kTickets, 20}});
  schedule->data[3] = Amounts({{kTickets, 40}});
  return schedule;
}

// Scores that tests expect depend on these values. Only ranks 1 and 2 have an entry in the rank
// schedule, 4 and 2.
inline Ref<TournamentScoreMultiplierDataMessage> Multipliers() {
  auto multipliers = New<TournamentScoreMultiplierDataMessage>();
  multipliers->cash = 1;
  multipliers->experience = 2;
  multipliers->favor = 10;
  multipliers->bingo = 100;
  multipliers->energy = 1;
  multipliers->rankMultiplierSchedule = New<IntToIntDictionaryMessage>();
  multipliers->rankMultiplierSchedule->data[1] = 4;
  multipliers->rankMultiplierSchedule->data[2] = 2;
  return multipliers;
}

// Start and end are absolute times, not offsets from now. Each call builds its own schedules, so
// changing those of one tournament leaves the others alone.
inline Ref<TournamentRoomDataMessage> Tournament(int id, int64_t start, int64_t end,
                                                 int roomId = kRoomId) {
  auto room = New<TournamentRoomDataMessage>();
  room->tournamentId = id;
  room->tournamentGroupId = kGroupId;
  room->roomId = roomId;
  room->startTime = start;
  room->endTime = end;
  room->tournamentCostSchedule = CostSchedule();
  room->rewardSchedule = RewardSchedule();
  room->scoreMultipliers = Multipliers();
  return room;
}

/// Tournament 7 running from 10 minutes ago for 50 more, and the one before it, ended.
inline Ref<TournamentDataMessage> Catalogue(int64_t now, int64_t endsIn = 3000) {
  auto data = New<TournamentDataMessage>();
  auto group = New<TournamentGroupDataMessage>();
  group->tournamentGroupId = kGroupId;
  group->displayOrder = 1;
  group->minLevel = 1;
  data->tournamentGroupData.push_back(group);
  // With `now` at 10000 this one runs from 5800 to 9400 and the next from 9400 to 13000: they meet
  // without a gap or an overlap. A negative `endsIn` makes the second one ended as well.
  data->tournamentRoomData.push_back(Tournament(kTournamentId - 1, now - 4200, now - 600));
  data->tournamentRoomData.push_back(Tournament(kTournamentId, now - 600, now + endsIn));
  return data;
}

/// Bracket 12, open from a minute ago for `endsIn` more, in an event of a day.
inline Ref<UserFlashTournamentDataMessage> FlashBracket(int64_t now, int64_t endsIn = 240) {
  auto data = New<UserFlashTournamentDataMessage>();
  data->bracketName = "Comet 12";
  data->bracketNameInnerShadowColor = "#FF6B2B";
  data->roomId = kFlashRoomId;
  data->startTime = now - 3600;
  data->endTime = now + 20 * 3600;
  // With `now` at 10000 and the default `endsIn` these are 9940 and 10240, one boundary behind and
  // one ahead. The casts are there because braces don't allow narrowing from int64_t, so the times
  // must fit in 32 bits.
  data->bracketEndTimes = {static_cast<int32_t>(now - 60), static_cast<int32_t>(now + endsIn)};
  data->minLevel = 1;
  data->tournamentGroupId = kFlashGroupId;
  data->bracketId = kFlashBracketId;
  data->eventId = kFlashEventId;
  data->currentMatchNumber = 1;
  // Has its own cost of 10 tickets under key 1 alone, unlike the 20 and 40 of CostSchedule.
  data->costSchedule = New<TournamentCostScheduleMessage>();
  data->costSchedule->data[1] = Amounts({{kTickets, 10}});
  data->groupRewards = Reward({{kGems, 10}}, 1);
  data->bracketRewards = RewardSchedule();
  data->scoreMultipliers = Multipliers();
  // The default `endsIn` of 240 leaves 180 seconds above this value; pass less than 60 to start
  // below it.
  data->almostExpiredBeforeGameTime = 60;
  return data;
}

/// Super bracket 30, open from 10 minutes ago for `endsIn` more.
inline Ref<UserSuperTournamentDataMessage> SuperBracket(int64_t now, int64_t endsIn = 1800,
                                                        int bracketId = kSuperBracketId) {
  // Unlike FlashBracket, this sets no room, match number or cost schedule.
  auto data = New<UserSuperTournamentDataMessage>();
  data->eventId = kSuperEventId;
  data->startTime = now - 3600;
  data->endTime = now + 20 * 3600;
  data->minLevel = 1;
  data->bracketId = bracketId;
  // Stays "Nova 30" whatever `bracketId` is passed, so tell brackets apart by id.
  data->bracketName = "Nova 30";
  data->bracketNameInnerShadowColor = "#5AD1FF";
  // With `now` at 10000 and the default `endsIn` these are 9400 and 11800, so the bracket is open
  // at `now`.
  data->bracketEndTimes = {static_cast<int32_t>(now - 600), static_cast<int32_t>(now + endsIn)};
  data->groupRewards = Reward({{kGems, 20}}, 2);
  data->bracketRewards = RewardSchedule();
  data->scoreMultipliers = Multipliers();
  data->isUserInBracket = true;
  // An empty progress object, so code that reads it finds one with default fields and not null.
  data->progress = New<UserSuperTournamentProgressMessage>();
  return data;
}

/// The reward of rank 7 of the tournament before 7.
inline Ref<UserTournamentRewardListMessage> Rewards(int rank = 7) {
  auto list = New<UserTournamentRewardListMessage>();
  auto reward = New<UserTournamentRewardMessage>();
  reward->tournamentId = kTournamentId - 1;
  reward->tournamentGroupId = kGroupId;
  reward->rank = rank;
  // The same as key 3 of RewardSchedule, which fits ranks 3 to 10. Passing another `rank` changes
  // only the rank, not what is paid.
  reward->rewards = Reward({{kCoins, 1500}}, 2);
  list->values.push_back(reward);
  return list;
}

// One reward of a winning team with two separate parts, 10 gems for the team and 1000 coins for
// the player, each with one power-up. The name stays "Comet 11" for any `bracketId`.
inline Ref<UserFlashTournamentRewardListMessage> BracketRewards(int bracketId = kFlashBracketId -
                                                                                1) {
  auto list = New<UserFlashTournamentRewardListMessage>();
  auto reward = New<UserFlashTournamentRewardMessage>();
  reward->bracketId = bracketId;
  reward->winningTeam = true;
  reward->rank = 2;
  reward->name = "Comet 11";
  reward->innerShadowColor = "#FF6B2B";
  reward->teamRewards = Reward({{kGems, 10}}, 1);
  reward->individualRewards = Reward({{kCoins, 1000}}, 1);
  list->values.push_back(reward);
  return list;
}

inline Ref<UserTournamentLeaderboardMessage> Row(int userId, std::vector<int32_t> scores, int rank,
                                                 const std::string& name = "") {
  auto row = New<UserTournamentLeaderboardMessage>();
  row->tournamentId = kTournamentId;
  row->tournamentGroupId = kGroupId;
  row->userId = userId;
  // An empty name is replaced by one made from the id: user 900 becomes "Rival 900".
  row->userName = name.empty() ? "Rival " + std::to_string(userId) : name;
  row->level = 10;
  row->scores = std::move(scores);
  row->rank = rank;
  return row;
}

/// Tournament 7's board: `rows` rivals scoring 1000, 900, ... by rank, and a rank schedule from
/// 1000 to rank 1 down to 100 to rank 10.
inline Ref<TournamentLeaderboardListMessage> Boards(int rows = 10) {
  auto list = New<TournamentLeaderboardListMessage>();
  auto board = New<TournamentLeaderboardMessage>();
  board->tournamentId = kTournamentId;
  for (int i = 0; i < rows; ++i) {
    // Ten rows end at 100; an eleventh would score 0 and later ones less than that.
    const int score = 1000 - 100 * i;
    // User ids run from 900 up, so a player's id in that range would match a rival's row. The
    // second score is the remainder of the first, which keeps their sum equal to `score`.
    board->globalLeaderboard.push_back(Row(900 + i, {score / 2, score - score / 2}, i + 1));
  }
  board->rankSchedule = New<IntToIntDictionaryMessage>();
  // Keyed by score, with the rank as value: 1000 gives 1, 900 gives 2, 100 gives 10. There are ten
  // entries however many `rows` are asked for.
  for (int i = 0; i < 10; ++i) board->rankSchedule->data[1000 - 100 * i] = i + 1;
  list->values.push_back(board);
  return list;
}

/// Two teams of three in bracket 12; the player, `playerId`, is in team 1 with 300.
inline Ref<FlashTournamentLeaderboardMessage> FlashBoard(int playerId) {
  auto board = New<FlashTournamentLeaderboardMessage>();
  const auto row = [](int userId, int team, std::vector<int32_t> scores) {
    auto r = New<UserFlashTournamentLeaderboardMessage>();
    r->userId = userId;
    r->userName = "Rival " + std::to_string(userId);
    r->bracketId = kFlashBracketId;
    r->eventId = kFlashEventId;
    r->teamId = team;
    r->scores = std::move(scores);
    return r;
  };
  // Totals are 400 for team 1, and 500 + 150 = 650 for team 2. The player's 300 lifts team 1 to
  // 700, so which team leads depends on counting the player's row.
  board->leaderboardInfo = {row(801, 1, {200, 200}), row(802, 2, {500}), row(803, 2, {100, 50})};
  // Kept apart from leaderboardInfo, which has no row for the player.
  board->userLeaderboardInfo = row(playerId, 1, {100, 200});
  return board;
}

}  // namespace Tarnix::Testing::TournamentFixture
