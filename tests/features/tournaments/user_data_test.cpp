/*
 * Checks the records a player's tournaments are kept in: matches and their rounds, brackets,
 * prizes and the maps that hold them. Most tests build a server message, wrap it in the client's
 * class and then read both, because the wrappers write into the message they were given. The
 * reward maps are handed one list through SetData and then HandleDataUpdated before any lookup,
 * and a collected reward has to leave that list too. Much of the rest tests limits: sums stop at
 * the ends of an int, prizes at the most power-ups a claim draws, and missing records come back as
 * shared null objects.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/random/power_up_draws.h"
#include "features/tournaments/data/flash_tournament_rewards.h"
#include "features/tournaments/data/tournament_room_data.h"
#include "features/tournaments/data/user_tournament_reward_map.h"
#include "features/tournaments/data/user_tournament_room_map.h"
#include "features/tournaments/flash/flash_tournament_data.h"
#include "features/tournaments/flash_tournament_leaderboard_manager.h"
#include "features/tournaments/super/super_tournament_data.h"
#include "game_data/currency/currency_amount.h"
#include "game_data/currency/currency_reward.h"
#include "tests/support/game/tournament_fixture.h"

namespace Tarnix::Game::Tournament {
namespace {

namespace Fixture = Testing::TournamentFixture;

// Builds a paid match from two parallel lists: entry i of both belongs to round i, so callers pass
// lists of equal length. The lists are taken by value and moved, so a caller's own list stays
// usable.
Ref<UserTournamentMatchMessage> Match(std::vector<int32_t> scores, std::vector<int32_t> cards) {
  auto match = New<UserTournamentMatchMessage>();
  match->isPaid = true;
  match->scores = std::move(scores);
  match->cardsPlayed = std::move(cards);
  return match;
}

// The wrapper is built on a message that the test keeps, so each change can be read back from both
// sides. The totals are sums over the rounds: 100 + 300 = 400 points and 2 + 4 = 6 cards.
TEST(TournamentMatchTest, RoundsAreViewsOfTheMatchesListsAndAddAtTheEnd) {
  const auto message = Match({100, 300}, {2, 4});
  TournamentMatchUserData match(message);
  ASSERT_EQ(match.RoundData().size(), 2u);
  EXPECT_EQ(match.GetScore(), 400);
  EXPECT_EQ(match.GetCardsPlayed(), 6);

  // The new round's index is the old length, 2, and its score is in the list as 0 before any
  // setter runs.
  const auto third = match.AddRound();
  EXPECT_EQ(third->Index(), 2);
  EXPECT_EQ(match.Scores(), (std::vector<int>{100, 300, 0}));
  third->SetScore(500);
  third->SetCardsPlayed(3);
  // Read from the message rather than the wrapper: a round that kept its own copy of the values
  // would pass the checks above and fail here.
  EXPECT_EQ(message->scores, (std::vector<int32_t>{100, 300, 500}));
  EXPECT_EQ(message->cardsPlayed, (std::vector<int32_t>{2, 4, 3}));
}

TEST(TournamentMatchTest, ScoresTheServerSentPastAnIntsRangeTotalAtItsEnd) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // Two tops stop at kMax where a wrapped sum would be -2, and kMin - 1 stays kMin. In the mixed
  // row kMax + kMin is -1 and the last 1 brings it to 0, so scores of opposite sign must still
  // cancel exactly.
  for (const auto& [scores, total] : {std::pair{std::vector<int32_t>{kMax, kMax}, kMax},
                                      {std::vector<int32_t>{kMin, -1}, kMin},
                                      {std::vector<int32_t>{kMax, kMin, 1}, 0}}) {
    // As many card counts as scores, each at kMax, so the cards total kMax in every row whatever
    // the scores do.
    const TournamentMatchUserData match(Match(scores, std::vector<int32_t>(scores.size(), kMax)));
    EXPECT_EQ(match.GetScore(), total);
    EXPECT_EQ(match.GetCardsPlayed(), kMax);

    auto row = New<UserFlashTournamentLeaderboardMessage>();
    row->scores = scores;
    const UserFlashTournamentLeaderboardData flash(row);
    EXPECT_EQ(flash.Score(), total);
  }
  // Progress without a server message is valid and still adds up: the second update must stop at
  // kMax instead of overflowing.
  UserSuperTournamentProgress progress(nullptr);
  progress.UpdateProgress(kMax);
  progress.UpdateProgress(kMax);
  EXPECT_EQ(progress.Score(), kMax);
  // The server's count of games stays at its top rather than turning negative.
  auto served = New<UserSuperTournamentProgressMessage>();
  served->gamesPlayed = kMax;
  UserSuperTournamentProgress counted(served);
  counted.UpdateProgress(10);
  EXPECT_EQ(counted.GamesPlayed(), kMax);
}

// Either side of a combined prize may be the empty one. The other side's power-ups and coins must
// come through unchanged, with no extra entry for the missing part.
TEST(TournamentRewardItemsTest, ALostTeamsMissingPrizeLeavesThePlayersOwnWhole) {
  using Currency::NullCurrencyReward;
  // The missing prize is a null message, no power-ups and the null currency reward, an object that
  // can be asked for its amounts like a real one.
  const UserTournamentRewardItems none(nullptr, 0, NullCurrencyReward::Instance());
  const UserTournamentRewardItems own(nullptr, 2,
                                      Currency::GameCurrencyReward::CreateGameCurrencyReward(
                                          Fixture::Amounts({{Fixture::kCoins, 600}}, false)));
  // Both argument orders are tried, since the empty prize may be the first or the second.
  for (const auto& combined : {UserTournamentRewardItems::CreateCombinedRewards(none, own),
                               UserTournamentRewardItems::CreateCombinedRewards(own, none)}) {
    EXPECT_EQ(combined->PowerUpRewardQuantity(), 2);
    const auto amounts = combined->CurrencyReward()->CurrencyAmounts();
    ASSERT_EQ(amounts.size(), 1u);
    EXPECT_EQ(amounts[0]->CurrencyId(), Fixture::kCoins);
    EXPECT_EQ(amounts[0]->Amount(), 600);
  }
  // Amounts of the same currency merge into one entry, 600 + 600 = 1200, rather than standing side
  // by side as two.
  const auto both = UserTournamentRewardItems::CreateCombinedRewards(own, own);
  ASSERT_EQ(both->CurrencyReward()->CurrencyAmounts().size(), 1u);
  EXPECT_EQ(both->CurrencyReward()->CurrencyAmounts()[0]->Amount(), 1200);
}

// The sum stops at an int's top instead of turning negative. It isn't cut to the draw limit here:
// DrawCount applies that limit separately to the combined quantity.
TEST(TournamentRewardItemsTest, TwoPrizesOfTheMostPowerUpsTheServerCanSendCombineToThatMost) {
  const UserTournamentRewardItems most(nullptr, std::numeric_limits<int>::max(),
                                       Currency::NullCurrencyReward::Instance());
  EXPECT_EQ(UserTournamentRewardItems::CreateCombinedRewards(most, most)->PowerUpRewardQuantity(),
            std::numeric_limits<int>::max());
}

// A prize draws no more power-ups than both sides stop at, so it shows no more than it gives:
// in the tournament's table of prizes and in the prize waiting to be collected alike.
TEST(TournamentRewardItemsTest, APrizeShowsThePowerUpsItDrawsAndNoMore) {
  // Returns -1 when the list holds no power-up reward, so a missing entry can't pass for a count
  // of zero.
  const auto shownPowerUps = [](const Rewards::RewardList& rewards) {
    for (const auto& reward : rewards) {
      if (As<TournamentPowerUpReward>(reward)) return reward->Count();
    }
    return -1;
  };
  constexpr int kMost = Core::PowerUpDraws::kMostDraws;
  // One count well inside the limit, the limit itself, the first past it and the largest an int
  // holds: the last two must both show kMost.
  for (const int sent : {3, kMost, kMost + 1, std::numeric_limits<int>::max()}) {
    const auto message = Fixture::Reward({}, sent);
    const int drawn = std::min(sent, kMost);
    EXPECT_EQ(shownPowerUps(ITournamentRoomDataUtils::CreateReward(message)), drawn) << sent;
    const UserTournamentRewardItems items(message, nullptr);
    EXPECT_EQ(shownPowerUps(items.GetRewardsForDisplay()), drawn) << sent;
  }
}

// A bracket's team and individual prizes are drawn as one sum that stops where the draws do, and
// a part below none adds nothing to it, as the server sums them: the two lists of the collect
// dialog together show what the claim draws.
TEST(TournamentRewardItemsTest, ABracketsTwoPrizesShowTogetherThePowerUpsTheirSumDraws) {
  // Returns 0 for a list without a power-up reward, so a part with nothing left to show passes
  // whether its entry is absent or counts zero.
  const auto shownPowerUps = [](const Rewards::RewardList& rewards) {
    for (const auto& reward : rewards) {
      if (As<TournamentPowerUpReward>(reward)) return reward->Count();
    }
    return 0;
  };
  constexpr int kMost = Core::PowerUpDraws::kMostDraws;
  constexpr int kTop = std::numeric_limits<int>::max();
  // The two quantities sent, then what each list of the dialog should show for them.
  struct Case {
    int team, individual, teamShown, individualShown;
  };
  // The team's part is served first and the individual one gets what is left of the limit. With
  // 800 and 800 the team shows 800 and the player kMost - 800, a row that holds only while kMost
  // lies from 800 to 1600. With -5 and 10 the negative part counts as 0, so 10 are shown and not
  // 5.
  for (const auto& [team, individual, teamShown, individualShown] : {
           Case{3, 4, 3, 4},
           Case{800, 800, 800, kMost - 800},
           Case{kMost, 5, kMost, 0},
           Case{kTop, kTop, kMost, 0},
           Case{-5, 10, 0, 10},
           Case{10, -5, 10, 0},
       }) {
    auto message = New<UserFlashTournamentRewardMessage>();
    message->bracketId = 7;
    message->teamRewards = Fixture::Reward({}, team);
    message->individualRewards = Fixture::Reward({}, individual);
    const UserFlashTournamentRewardData reward(
        message, nullptr, UserFlashTournamentRewardData::kFlashTournamentEventType);
    const int teamSeen = shownPowerUps(reward.GetTeamRewardsForDisplay());
    const int individualSeen = shownPowerUps(reward.GetIndividualRewardsForDisplay());
    EXPECT_EQ(teamSeen, teamShown) << team << " + " << individual;
    EXPECT_EQ(individualSeen, individualShown) << team << " + " << individual;

    const UserTournamentRewardItems teamItems(message->teamRewards, nullptr);
    const UserTournamentRewardItems individualItems(message->individualRewards, nullptr);
    // Reaches the number by the claim's way, combining first and limiting after, to compare it
    // with the two displayed parts. For kTop and kTop the combined sum must not overflow before
    // DrawCount cuts it to kMost.
    const int drawn = Core::PowerUpDraws::DrawCount(
        UserTournamentRewardItems::CreateCombinedRewards(teamItems, individualItems)
            ->PowerUpRewardQuantity());
    EXPECT_EQ(drawn, teamSeen + individualSeen) << team << " + " << individual;
  }
}

TEST(UserTournamentRoomMapTest, ARecordIsMadeOnceAndLivesInTheModelsMessage) {
  auto data = New<UserTournamentDataMessage>();
  data->customUserName = "Star Caller";
  auto entered = New<UserTournamentRoomDataMessage>(Fixture::kTournamentId, Fixture::kGroupId);
  // Two matches make the current match number 3, though the second has only one round.
  entered->matchesPlayed = {Match({1, 2, 3}, {1, 1, 1}), Match({4}, {1})};
  data->activeTournamentsData.push_back(entered);
  const auto map = New<UserTournamentRoomMap>(data);
  EXPECT_EQ(map->CustomUserName(), "Star Caller");

  const auto record = map->LoadRoomDataByTournamentId({Fixture::kTournamentId, std::nullopt});
  EXPECT_EQ(record->CurrentMatchNumber(), 3);
  // The setter must have no effect here: the number comes from the matches, so 9 is not kept.
  record->SetCurrentMatchNumber(9);
  EXPECT_EQ(record->CurrentMatchNumber(), 3) << "the match number follows the matches";

  // A tournament never entered gets a record, unpaid and without matches, in the model's data.
  const TournamentId other{99, std::nullopt};
  // Loading an unknown tournament is not a pure read: it appends a record to the message's list,
  // which grows from one entry to two.
  const auto fresh = map->LoadRoomDataByTournamentId(other);
  EXPECT_TRUE(fresh->MatchData().empty());
  EXPECT_EQ(data->activeTournamentsData.size(), 2u);
  // Compares the pointers: a second load must return the record made by the first, or changes made
  // through one would be missed by the other.
  EXPECT_EQ(map->LoadRoomDataByTournamentId(other).Get(), fresh.Get());
}

// A round joins its match with its result, as on the server, so that no round without one is
// kept on the device.
TEST(UserTournamentRoomMapTest, AResultJoinsTheLastMatchAsItsNextRound) {
  auto record = New<UserTournamentRoomData>(
      New<UserTournamentRoomDataMessage>(Fixture::kTournamentId, Fixture::kGroupId));
  // With no match to join, the result is dropped. AddNewMatchData has to come first.
  record->AddRoundResult(500, 3);
  EXPECT_TRUE(record->MatchData().empty()) << "no match is made up for it";
  const auto match = record->AddNewMatchData();
  record->AddRoundResult(500, 3);
  record->AddRoundResult(200, 1);
  EXPECT_EQ(match->Scores(), (std::vector<int>{500, 200}));
  EXPECT_EQ(match->CardsPlayed(), (std::vector<int>{3, 1}));

  // The flash record alike; its match's third result makes the next match the current one.
  auto flash = New<UserFlashTournamentRoomData>(Fixture::FlashBracket(1000));
  flash->AddRoundResult(10, 1);
  EXPECT_TRUE(flash->MatchData().empty());
  flash->AddNewMatchData();
  // Taken after the match is added, so the checks below see only what the results change: the
  // first two leave the number alone and the third moves it to 2.
  const int current = flash->CurrentMatchNumber();
  flash->AddRoundResult(10, 1);
  flash->AddRoundResult(20, 1);
  EXPECT_EQ(flash->CurrentMatchNumber(), current);
  flash->AddRoundResult(30, 1);
  EXPECT_EQ(flash->MatchData().back()->Scores(), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(flash->CurrentMatchNumber(), 2);
}

TEST(UserTournamentRewardMapTest, RewardsAreFoundByTournamentAndCountedByGroup) {
  const auto reward = [](int32_t tournamentId, int32_t groupId, int32_t rank) {
    auto message = New<UserTournamentRewardMessage>();
    message->tournamentId = tournamentId;
    message->tournamentGroupId = groupId;
    message->rank = rank;
    return message;
  };
  auto data = New<UserTournamentRewardListMessage>();
  // Tournament 1 comes twice, with ranks 3 and 5, so the four entries hold three tournaments. The
  // ranks tell its two records apart later.
  data->values = {reward(1, 7, 3), reward(1, 7, 5), reward(2, 7, 1), reward(4, 8, 2)};
  const auto map = New<UserTournamentRewardMap>();
  map->SetData(data);
  map->HandleDataUpdated(data);

  // A tournament sent twice keeps its later reward, and its group lists it twice.
  EXPECT_EQ(map->GetNumberOfTournamentRewards(), 3);
  // Group 7 counts records and not tournaments: two of tournament 1 and one of tournament 2.
  EXPECT_EQ(map->GetNumberOfTournamentRewardsForGroupId(7), 3);
  EXPECT_EQ(map->LoadRewardDataByTournamentId(1)->Rank(), 5);
  // A lookup that finds nothing returns the shared null object, so callers compare with its
  // Instance.
  EXPECT_EQ(map->LoadRewardDataByTournamentId(3), NullUserTournamentRewardData::Instance());
  EXPECT_EQ(map->GetNumberOfTournamentRewardsForGroupId(9), 0);
  EXPECT_TRUE(map->LoadRewardsForGroupId(9).empty());

  // A collected reward leaves the map, its group and the cached message.
  map->RemoveTournamentReward(map->LoadRewardDataByTournamentId(4));
  EXPECT_EQ(map->GetNumberOfTournamentRewards(), 2);
  EXPECT_EQ(map->GetNumberOfTournamentRewardsForGroupId(8), 0);
  ASSERT_EQ(data->values.size(), 3u);
  EXPECT_EQ(data->values.back()->tournamentId, 2);
  const auto group = map->LoadRewardsForGroupId(7);
  // The group keeps the order sent, 1, 1, 2, which puts tournament 2 at index 2.
  ASSERT_EQ(group.size(), 3u);
  EXPECT_EQ(group[2]->TournamentId(), 2);

  // Of a tournament sent twice, the record that was shown and collected is the one that goes.
  map->RemoveTournamentReward(map->LoadRewardDataByTournamentId(1));
  ASSERT_EQ(data->values.size(), 2u);
  // The lookup returned the later record, rank 5, so that one is removed and rank 3 stays in the
  // message. Removing by tournament id alone would take both or the wrong one.
  EXPECT_EQ(data->values[0]->rank, 3);
  EXPECT_EQ(data->values[1]->tournamentId, 2);
  EXPECT_EQ(map->GetNumberOfTournamentRewardsForGroupId(7), 2);

  // A null update empties the map, and lookups fall back to the null object.
  map->HandleDataUpdated(nullptr);
  EXPECT_EQ(map->GetNumberOfTournamentRewards(), 0);
  EXPECT_EQ(map->LoadRewardDataByTournamentId(2), NullUserTournamentRewardData::Instance());
}

// The flash and the super map are one class apart only in the claim they queue.
TEST(BracketRewardMapTest, ABracketSentTwiceShowsItsLaterRewardAndDropsThatOneWhenCollected) {
  const auto reward = [](int32_t bracketId, int32_t rank) {
    auto message = New<UserFlashTournamentRewardMessage>();
    message->bracketId = bracketId;
    message->rank = rank;
    return message;
  };
  auto data = New<UserFlashTournamentRewardListMessage>();
  data->values = {reward(1, 3), reward(2, 1), reward(1, 5)};
  const auto map = New<UserFlashTournamentRewardMap>();
  map->SetData(data);
  map->HandleDataUpdated(data);

  EXPECT_EQ(map->GetNumberOfTournamentRewards(), 2);
  EXPECT_EQ(map->LoadRewardDataByBracketId(1)->Rank(), 5);
  EXPECT_EQ(map->LoadRewardDataByBracketId(9), NullUserFlashTournamentRewardData::Instance());
  const auto rewards = map->LoadRewards();
  // One reward per bracket, in the order the brackets first came, unlike a tournament group's
  // list, which shows a repeated tournament twice.
  ASSERT_EQ(rewards.size(), 2u);
  EXPECT_EQ(rewards[0]->BracketId(), 1);
  EXPECT_EQ(rewards[1]->BracketId(), 2);

  // The record that was shown and collected leaves the cached message, the other stays.
  map->RemoveTournamentReward(map->LoadRewardDataByBracketId(1));
  // Bracket 1 is gone from the map although its earlier record, rank 3, is still in the message.
  EXPECT_EQ(map->GetNumberOfTournamentRewards(), 1);
  ASSERT_EQ(data->values.size(), 2u);
  EXPECT_EQ(data->values[0]->rank, 3);
  EXPECT_EQ(data->values[1]->bracketId, 2);

  map->HandleDataUpdated(nullptr);
  EXPECT_EQ(map->GetNumberOfTournamentRewards(), 0);
  EXPECT_EQ(map->LoadRewardDataByBracketId(2), NullUserFlashTournamentRewardData::Instance());
}

// The bracket runs from 60 before now to 240 after it. At the end itself it is neither active nor
// expired, since expiry needs a time strictly past the end.
TEST(UserFlashTournamentDataTest, ABracketEndsAtItsLastTimeButExpiresOnlyAfterIt) {
  const int64_t now = 1'700'000'000;
  const UserFlashTournamentData bracket(Fixture::FlashBracket(now, 240));
  EXPECT_EQ(bracket.GetTournamentId(), TournamentId(std::nullopt, Fixture::kFlashBracketId));
  EXPECT_EQ(bracket.StartTime(), now - 60);
  EXPECT_EQ(bracket.EndTime(), now + 240);
  EXPECT_TRUE(bracket.IsActive(now));
  const int64_t end = now + 240;
  EXPECT_FALSE(bracket.IsActive(end));
  EXPECT_FALSE(bracket.IsExpired(end));
  EXPECT_TRUE(bracket.IsExpired(end + 1));
  // Time remaining isn't held at zero: 10 past the end gives -10.
  EXPECT_EQ(bracket.GetTimeRemaining(end + 10), -10);
  // A position without a prize gives an empty list rather than null, so the result can be used
  // without a check.
  EXPECT_TRUE(bracket.RewardForPosition(0)->empty());
  EXPECT_EQ(bracket.CostSchedule().Count(), 1);

  // No bracket times: never running, expired for any positive time.
  auto empty = Fixture::FlashBracket(now);
  empty->bracketEndTimes.clear();
  const UserFlashTournamentData none(empty);
  EXPECT_EQ(none.StartTime(), 0);
  EXPECT_FALSE(none.IsActive(now));
  EXPECT_TRUE(none.IsExpired(now));
}

}  // namespace
}  // namespace Tarnix::Game::Tournament
