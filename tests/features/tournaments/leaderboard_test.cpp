#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <initializer_list>
#include <numeric>
#include <tuple>

#include "client/context/user_info.h"
#include "features/tournaments/data/tournament_leaderboard_manager.h"
#include "features/tournaments/flash_tournament_leaderboard_manager.h"
#include "features/tournaments/super/super_tournament_leaderboard.h"
#include "game_data/app_constants.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/game/tournament_fixture.h"

namespace Tarnix::Game::Tournament {
namespace {

namespace Fixture = Testing::TournamentFixture;

TEST(RankGuessTest, InterpolatesBetweenStepsAndHoldsOutsideThem) {
  const auto schedule =
      New<IntToIntDictionaryMessage>(OrderedMap<int32_t, int32_t>{{1000, 500}, {2000, 100}});
  const TournamentRankGuessScheduleManager guess(schedule);
  const struct {
    int total, rank;
  } kCases[] = {{1500, 300}, {1750, 200}, {500, 500}, {2500, 100}, {1000, 500}, {2000, 100}};
  for (const auto& c : kCases) EXPECT_EQ(guess.GetValueForKey(c.total), c.rank) << c.total;

  // Steps from the server further apart than an int holds.
  const TournamentRankGuessScheduleManager wide(
      New<IntToIntDictionaryMessage>(OrderedMap<int32_t, int32_t>{{INT_MIN, 500}, {INT_MAX, 100}}));
  EXPECT_EQ(wide.GetValueForKey(0), 300);

  // The share of the step comes first, in single precision, and then that share of the change in
  // rank: taken the other way round, these totals come out one rank off.
  const TournamentRankGuessScheduleManager farApart(
      New<IntToIntDictionaryMessage>(OrderedMap<int32_t, int32_t>{{5000, 20}, {90000, 9000}}));
  for (const auto& c : {std::pair{46951, 4452}, {80951, 8043}})
    EXPECT_EQ(farApart.GetValueForKey(c.first), c.second) << c.first;
  EXPECT_EQ(guess.GetValueForKey(1999), 100);

  EXPECT_EQ(TournamentRankGuessScheduleManager(nullptr).GetValueForKey(1234), 1);
  const TournamentRankGuessScheduleManager single(
      New<IntToIntDictionaryMessage>(OrderedMap<int32_t, int32_t>{{800, 40}}));
  EXPECT_EQ(single.GetValueForKey(10), 40);
  EXPECT_EQ(single.GetValueForKey(9000), 40);
}

class RegularBoardTest : public Testing::EngineTest {
 protected:
  RegularBoardTest() {
    auto constants = New<AppConstantsMessage>();
    constants->tournamentMaxRanksShown = 10;
    AppConstants::Instance()->SetData(constants);
    auto player = New<UserInfoMessage>();
    player->id = kPlayerId;
    player->level = 12;
    Core::UserInfo::Instance()->SetData(player);
  }
  void TearDown() override {
    AppConstants::Instance()->SetData(nullptr);
    Core::UserInfo::Instance()->Dispose();
    EngineTest::TearDown();
  }

  static constexpr int kPlayerId = 5;

  Ref<TournamentLeaderboardManager> Boards(int rows) {
    auto boards = New<TournamentLeaderboardManager>();
    const auto data = Fixture::Boards(rows);
    boards->SetData(data);
    boards->HandleDataUpdated(data);
    return boards;
  }

  static int Rank(TournamentLeaderboardManager& boards) {
    return boards.Data()->values.front()->playerGlobalInfo->rank;
  }
};

TEST_F(RegularBoardTest, ABetterMatchIsPlacedOnAFullBoardOnlyWhenItReachesTheShownRows) {
  const auto boards = Boards(10);
  auto& shown = boards->GetLeaderboardForTournament(Fixture::kTournamentId, false, false);
  ASSERT_EQ(shown.size(), 10u);
  // Below the last shown row (100): the rank comes from the schedule, the list stays.
  boards->UpdatePlayerRank(Fixture::kTournamentId, {20, 30}, 4);
  EXPECT_EQ(Rank(*boards), 10);
  EXPECT_EQ(shown.size(), 10u);
  EXPECT_FALSE(boards->LastUpdateTime()) << "the next refresh goes to the server";

  // Between 500 and 400: inserted at rank 7, and those behind it move down.
  boards->UpdatePlayerRank(Fixture::kTournamentId, {200, 250}, 6);
  EXPECT_EQ(Rank(*boards), 7);
  ASSERT_EQ(shown.size(), 11u);
  EXPECT_TRUE(shown[6]->IsPlayer());
  EXPECT_EQ(shown[7]->Rank(), 8);
  EXPECT_EQ(boards->GetPreviousRankForTournament(Fixture::kTournamentId), 10);

  // A match that doesn't beat the best changes nothing but the previous rank.
  boards->UpdatePlayerRank(Fixture::kTournamentId, {100, 100}, 6);
  EXPECT_EQ(Rank(*boards), 7);
  EXPECT_EQ(boards->GetPreviousRankForTournament(Fixture::kTournamentId), 7);
}

// A reply's board of far more rows than it shows keeps as many global rows as the board shows,
// and as many friends as an account holds, with the player's own row past them; and a match is
// measured against the last shown row, where it kept, and the dialog laid out, every row sent.
TEST_F(RegularBoardTest, ABoardKeepsNoMoreRowsThanItShows) {
  using Boards = TournamentLeaderboardManager;
  constexpr int kRows = Boards::kMostFriendRows + 2000;
  auto list = Fixture::Boards(0);
  auto& board = list->values.front();
  for (int i = 0; i < kRows; ++i) {
    const int score = kRows - i;
    const int userId = i == 4000 ? kPlayerId : 900 + i;
    board->globalLeaderboard.push_back(Fixture::Row(userId, {score}, i + 1));
    board->friendLeaderboard.push_back(
        Fixture::Row(userId == kPlayerId ? 100 : userId, {score}, i + 1));
  }
  board->friendLeaderboard.push_back(Fixture::Row(kPlayerId, {1}, kRows + 1));
  board->playerGlobalInfo = Fixture::Row(kPlayerId, {kRows - 4000}, 4001);
  const auto boards = New<Boards>();
  boards->SetData(list);
  boards->HandleDataUpdated(list);

  const auto& global = boards->GetLeaderboardForTournament(Fixture::kTournamentId, false, false);
  ASSERT_EQ(global.size(), 11u);
  EXPECT_EQ(global[9]->Rank(), 10);
  EXPECT_TRUE(global.back()->IsPlayer());
  const auto& friends = boards->GetLeaderboardForTournament(Fixture::kTournamentId, true, true);
  ASSERT_EQ(friends.size(), size_t{Boards::kMostFriendRows} + 1);
  EXPECT_TRUE(friends.back()->IsPlayer());

  // Better than the player's best, still below the tenth row: estimated, the list unchanged.
  boards->UpdatePlayerRank(Fixture::kTournamentId, {kRows - 20}, 3);
  EXPECT_EQ(global.size(), 11u);
  EXPECT_EQ(Rank(*boards), 1);

  // A constant far above what a board shows keeps the most it ever shows.
  auto constants = New<AppConstantsMessage>();
  constants->tournamentMaxRanksShown = INT_MAX;
  AppConstants::Instance()->SetData(constants);
  boards->HandleDataUpdated(list);
  EXPECT_EQ(boards->GetLeaderboardForTournament(Fixture::kTournamentId, false, false).size(),
            size_t{Boards::kMostRanksShown} + 1);
}

// A constant above the most rows kept, and a reply of more rows than kept but fewer than the
// constant: a match below the last kept row is estimated from the schedule, since the rows that
// would place it were not kept. Placed at the kept list's end it was ranked just past the kept
// rows, hundreds of places above where it stands.
TEST_F(RegularBoardTest, AMatchBelowTheKeptRowsOfALongerReplyIsEstimated) {
  using Boards = TournamentLeaderboardManager;
  constexpr int kRows = Boards::kMostRanksShown + 500;
  auto constants = New<AppConstantsMessage>();
  constants->tournamentMaxRanksShown = kRows + 500;
  AppConstants::Instance()->SetData(constants);
  auto list = Fixture::Boards(0);
  auto& board = list->values.front();
  // Scores 1500 down to 1; the 1000th row scores 501.
  for (int i = 0; i < kRows; ++i)
    board->globalLeaderboard.push_back(Fixture::Row(900 + i, {kRows - i}, i + 1));
  board->rankSchedule->data = {{1, kRows}, {501, Boards::kMostRanksShown}};
  const auto boards = New<Boards>();
  boards->SetData(list);
  boards->HandleDataUpdated(list);
  const auto& global = boards->GetLeaderboardForTournament(Fixture::kTournamentId, false, false);
  ASSERT_EQ(global.size(), size_t{Boards::kMostRanksShown});

  // 1400 rows score above 100.
  boards->UpdatePlayerRank(Fixture::kTournamentId, {60, 40}, 2);
  EXPECT_EQ(Rank(*boards), 1401);
  EXPECT_EQ(global.size(), size_t{Boards::kMostRanksShown});

  // One that reaches the kept rows is placed among them.
  boards->UpdatePlayerRank(Fixture::kTournamentId, {1000}, 2);
  EXPECT_EQ(Rank(*boards), 501);
  EXPECT_TRUE(global[500]->IsPlayer());
}

TEST_F(RegularBoardTest, AShortBoardTakesThePlayerByInsertionAtItsEnd) {
  const auto boards = Boards(3);
  boards->UpdatePlayerRank(Fixture::kTournamentId, {1, 1}, 1);
  EXPECT_EQ(Rank(*boards), 4);
  // Without the friends permission the friends board is the player alone, first.
  const auto& friends = boards->GetLeaderboardForTournament(Fixture::kTournamentId, true, false);
  ASSERT_EQ(friends.size(), 1u);
  EXPECT_EQ(friends.front()->Rank(), 1);
  EXPECT_TRUE(boards->GetLeaderboardForTournament(99, false, false).empty());
}

Ref<FlashTournamentLeaderboardManager> FlashBoards(int playerId) {
  auto boards = New<FlashTournamentLeaderboardManager>();
  const auto data = Fixture::FlashBoard(playerId);
  boards->SetData(data);
  boards->HandleDataUpdated(data);
  return boards;
}

TEST(FlashBoardTest, TeamsTotalTheirRowsAndATieGoesToThePlayersTeam) {
  const auto none = New<FlashTournamentLeaderboardManager>();
  EXPECT_EQ(none->GetUserTeamId(Fixture::kFlashBracketId), 1);
  EXPECT_EQ(none->GetOtherTeamId(Fixture::kFlashBracketId), 2);
  EXPECT_EQ(none->GetWinningTeamId(Fixture::kFlashBracketId), 1);

  // Team 1: 400 and the player's 300; team 2: 500 and 150.
  const auto boards = FlashBoards(5);
  const int bracket = Fixture::kFlashBracketId;
  EXPECT_EQ(boards->GetTotalScoreForTeam(bracket, 1), 700);
  EXPECT_EQ(boards->GetTotalScoreForTeam(bracket, 2), 650);
  EXPECT_EQ(boards->GetWinningTeamId(bracket), 1);
  EXPECT_EQ(boards->GetLeaderboardData(bracket, 1).size(), 2u) << "the player's row once";

  // A lower match leaves the row; an equal one replaces it and its cards.
  boards->UpdatePlayerRank(bracket, std::vector<int>{100, 100}, 9);
  EXPECT_EQ(boards->GetUserLeaderboardData(bracket)->Score(), 300);
  boards->UpdatePlayerRank(bracket, std::vector<int>{50, 50, 200}, 9);
  EXPECT_EQ(boards->GetUserLeaderboardData(bracket)->RoundScores(),
            (std::vector<int>{50, 50, 200}));
  EXPECT_EQ(boards->GetUserLeaderboardData(bracket)->CardsPlayed(), 9);
  EXPECT_FALSE(boards->GetUserLeaderboardData(bracket)->GetRoundScore(3));
  boards->UpdatePlayerRank(bracket, std::vector<int>{400}, 2);
  EXPECT_EQ(boards->GetUserLeaderboardData(bracket)->Rank(), 1) << "it overtakes the 400";
  EXPECT_EQ(boards->GetTotalScoreForTeam(bracket, 1), 800);
}

// A copy of many rows, far more than a bracket holds, is placed within a frame's time, where
// each row walked its team's list and twenty thousand rows held the game for half a minute; and
// of them it keeps the first that a bracket's two teams can hold.
TEST(FlashBoardTest, ACopyOfManyRowsIsPlacedAtOnce) {
  constexpr int kRows = 20000;
  auto board = New<FlashTournamentLeaderboardMessage>();
  for (int i = 0; i < kRows; ++i) {
    auto row = New<UserFlashTournamentLeaderboardMessage>();
    row->userId = 1000 + i;
    row->bracketId = Fixture::kFlashBracketId;
    row->teamId = 1 + i % 2;
    row->scores = {i % 500, i % 7};
    board->leaderboardInfo.push_back(row);
  }
  const auto boards = New<FlashTournamentLeaderboardManager>();
  const auto began = Tarnix::Testing::WorkClock::now();
  boards->HandleDataUpdated(board);
  EXPECT_LT(Tarnix::Testing::WorkClock::now() - began, std::chrono::seconds(3));
  const auto& team = boards->GetLeaderboardData(Fixture::kFlashBracketId, 1);
  ASSERT_EQ(team.size(), size_t{BracketLeaderboardCache::kMostRowsPerTeam});
  EXPECT_TRUE(std::ranges::is_sorted(team, std::greater{}, [](auto& row) { return row->Score(); }));
  EXPECT_EQ(team.front()->Rank(), 1);
  EXPECT_EQ(team.back()->Score(), 0);
}

// A board keeps no more rows of a team than a bracket's team holds, nor more in all than its two
// teams, however the copy spreads them, where it kept a row, and the dialog a place, for every row
// of the copy. The player's own row is kept on top of them.
TEST(FlashBoardTest, ACopyKeepsNoMoreRowsThanABracketsTeamsHold) {
  using Boards = FlashTournamentLeaderboardManager;
  constexpr int kMost = BracketLeaderboardCache::kMostRowsPerTeam;
  constexpr int kRows = 5000;
  const int bracket = Fixture::kFlashBracketId;
  const auto row = [](int userId, int bracketId, int teamId) {
    auto r = New<UserFlashTournamentLeaderboardMessage>();
    r->userId = userId;
    r->bracketId = bracketId;
    r->teamId = teamId;
    r->scores = {userId % 100};
    return r;
  };
  const auto rowsHeld = [](Boards& boards, int fromBracket, int toBracket) {
    size_t held = 0;
    for (int b = fromBracket; b <= toBracket; ++b) {
      held += boards.GetLeaderboardData(b, 1).size() + boards.GetLeaderboardData(b, 2).size();
    }
    return held;
  };

  // One team flooded, teams past 2 counted with team 2, and the player's row after them all.
  auto flooded = New<FlashTournamentLeaderboardMessage>();
  for (int i = 0; i < kRows; ++i) flooded->leaderboardInfo.push_back(row(1000 + i, bracket, 1));
  for (int i = 0; i < 3; ++i) flooded->leaderboardInfo.push_back(row(900 + i, bracket, 2 + i));
  flooded->userLeaderboardInfo = row(5, bracket, 1);
  const auto boards = New<Boards>();
  boards->HandleDataUpdated(flooded);
  const auto& team = boards->GetLeaderboardData(bracket, 1);
  EXPECT_EQ(team.size(), size_t{kMost} + 1);
  EXPECT_TRUE(std::ranges::any_of(team, [](auto& r) { return r->Id() == 5; }));
  EXPECT_EQ(boards->GetLeaderboardData(bracket, 2).size(), 3u);

  // A row each in thousands of brackets.
  auto spread = New<FlashTournamentLeaderboardMessage>();
  for (int i = 0; i < kRows; ++i) spread->leaderboardInfo.push_back(row(1000 + i, 100 + i, 1));
  boards->HandleDataUpdated(spread);
  EXPECT_EQ(rowsHeld(*boards, 100, 100 + kRows), size_t{BracketLeaderboardCache::kMostRowsPerCopy});

  // A super board reads its rows alike.
  auto super = New<SuperTournamentLeaderboardMessage>();
  super->bracketId = bracket;
  for (int i = 0; i < kRows; ++i) {
    auto r = New<UserSuperTournamentLeaderboardMessage>();
    r->userId = 1000 + i;
    r->bracketId = bracket;
    r->teamId = 1 + i % 2;
    super->leaderboardInfo.push_back(r);
  }
  const auto superBoards = New<SuperTournamentLeaderboardManager>();
  superBoards->HandleDataUpdated(super);
  EXPECT_EQ(superBoards->GetLeaderboardData(bracket, 1).size(), size_t{kMost});
  EXPECT_EQ(superBoards->GetLeaderboardData(bracket, 2).size(), size_t{kMost});
}

/// A super bracket's board as the server sends it: the player's own row (user 5) apart, the
/// others in the order given. Each row is a user, a team and a score.
Ref<SuperTournamentLeaderboardMessage> SuperBoard(
    int bracketId, std::initializer_list<std::tuple<int, int, int>> rows) {
  auto message = New<SuperTournamentLeaderboardMessage>();
  message->bracketId = bracketId;
  for (const auto& [userId, teamId, score] : rows) {
    auto row = New<UserSuperTournamentLeaderboardMessage>();
    row->userId = userId;
    row->bracketId = bracketId;
    row->teamId = teamId;
    row->progress = New<UserSuperTournamentProgressMessage>();
    row->progress->score = score;
    if (userId == 5) {
      message->userLeaderboardInfo = row;
    } else {
      message->leaderboardInfo.push_back(row);
    }
  }
  return message;
}

TEST(SuperBoardTest, ACopyReplacesItsOwnBracketAndARowTakesItsLatestTotal) {
  const auto boards = New<SuperTournamentLeaderboardManager>();
  const auto copy = [&](int bracketId, int rivalScore) {
    const auto message = SuperBoard(bracketId, {{800, 2, rivalScore}, {5, 1, 100}, {801, 1, 80}});
    boards->SetData(message);
    boards->HandleDataUpdated(message);
  };
  copy(6, 900);
  copy(7, 300);
  EXPECT_EQ(boards->GetTotalScoreForTeam(6, 2), 900) << "bracket 6 stays when 7 arrives";
  EXPECT_EQ(boards->GetTotalScoreForTeam(7, 2), 300);

  boards->UpdatePlayerRank(7, 50, 3);
  const auto own = boards->GetUserLeaderboardData(7);
  EXPECT_EQ(own->Score(), 50) << "a lower total is taken too";
  EXPECT_EQ(own->GamesPlayed(), 3);
  EXPECT_EQ(own->GetRoundScore(2), 50);
  const auto& team = boards->GetLeaderboardData(7, 1);
  ASSERT_EQ(team.size(), 2u);
  EXPECT_EQ(team[0]->UserId(), 801) << "the teammate's 80 now leads";
  EXPECT_EQ(team[0]->Rank(), 1);
  EXPECT_EQ(team[1]->Rank(), 2);
  EXPECT_FALSE(own->UpdateMatchData(std::vector<int>{1, 2}, 1));

  // Scores from the server anywhere in an int's range: a team of two at the top totals the top,
  // and still leads a rival of 900, where the total wrapped round below it.
  const auto spoiled = SuperBoard(8, {{5, 1, INT_MAX}, {801, 1, INT_MAX}, {800, 2, 900}});
  boards->SetData(spoiled);
  boards->HandleDataUpdated(spoiled);
  EXPECT_EQ(boards->GetTotalScoreForTeam(8, 1), INT_MAX);
  EXPECT_EQ(boards->GetWinningTeamId(8), 1);

  // A team that is neither 1 nor 2 counts as the nearer of them, for every row as for the
  // player's own: no row falls off both boards.
  const auto offTeams = SuperBoard(9, {{5, 0, 100}, {801, -1, 50}, {800, 7, 400}});
  boards->SetData(offTeams);
  boards->HandleDataUpdated(offTeams);
  EXPECT_EQ(boards->GetUserTeamId(9), 1);
  EXPECT_EQ(boards->GetLeaderboardData(9, 1).size(), 2u) << "the player and the teammate";
  EXPECT_EQ(boards->GetTotalScoreForTeam(9, 2), 400);
  EXPECT_EQ(boards->GetWinningTeamId(9), 2);
}

TEST(BracketBoardLocatorTest, TheFlashAndTheSuperBoardEachKeepTheirOwnPlace) {
  const auto flash = New<FlashTournamentLeaderboardManager>();
  const auto super = New<SuperTournamentLeaderboardManager>();
  FlashTournamentLeaderboardManagerLocator::SetManager(flash);
  SuperTournamentLeaderboardManagerLocator::SetManager(super);
  EXPECT_EQ(FlashTournamentLeaderboardManagerLocator::GetManager().Get(), flash.Get());
  EXPECT_EQ(SuperTournamentLeaderboardManagerLocator::GetManager().Get(), super.Get());

  FlashTournamentLeaderboardManagerLocator::SetManager(nullptr);
  EXPECT_EQ(SuperTournamentLeaderboardManagerLocator::GetManager().Get(), super.Get())
      << "clearing the flash board leaves the super board";
  SuperTournamentLeaderboardManagerLocator::SetManager(nullptr);
}

}  // namespace
}  // namespace Tarnix::Game::Tournament
