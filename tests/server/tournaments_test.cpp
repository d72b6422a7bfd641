// The local server's tournaments: a match is charged once, by its own schedule; the player is
// ranked among the invented rivals; a tournament closes at its end with the reward of the rank,
// which is paid once, also after the server has restarted.

#include "server/features/tournaments.h"

#include <gmock/gmock.h>

#include <limits>
#include <numeric>
#include <optional>
#include <set>
#include <string>

#include "base/format.h"
#include "core/random/power_up_draws.h"
#include "engine/storage/data_directory.h"
#include "protocol/messages/bingo/achievements.gen.h"
#include "protocol/messages/bingo/power_ups/power_up_use.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/bingo/tournaments/polling.gen.h"
#include "protocol/messages/bingo/tournaments/tournament_events.gen.h"
#include "protocol/messages/bingo/tournaments/tournament_requests.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/core/self_describing.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/messages/features/tournament_bracket.gen.h"
#include "protocol/messages/features/tournament_leaderboard.gen.h"
#include "protocol/messages/features/tournament_reward_events.gen.h"
#include "protocol/messages/features/tournament_user.gen.h"
#include "server/catalog.h"
#include "server/features/power_ups.h"
#include "server/features/wallet.h"
#include "server/game_server.h"
#include "tests/server/local_server_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Server;

constexpr int kCoins = 1;
constexpr int kTickets = 3;
constexpr int64_t kPeriod = 3600;

Ref<GameCurrencyAmountGroupMessage> Tickets(int64_t amount) {
  auto group = New<GameCurrencyAmountGroupMessage>();
  group->requireAll = true;
  group->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kTickets, amount));
  return group;
}

template <class T>
Ref<T> Request(const char* method) {
  auto request = New<T>();
  request->requestMessage = New<RequestMessage>(method);
  request->requestMessage->ct = "b";
  return request;
}

class TournamentServerTest : public LocalServerTest {
 protected:
  // The player stands at the level that opens the tournaments' world, where their rooms open.
  TournamentServerTest() : LocalServerTest(472222 * kPeriod + 600) {
    server->WithPlayer(server->PlayerOf("phone"), [](Call& call) { call.User().level = 10; });
  }

  int64_t Balance(int currency) {
    int64_t balance = 0;
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { balance = Wallet::Balance(call, currency); });
    return balance;
  }

  int TournamentId() const { return static_cast<int>(now / kPeriod); }

  Ref<TournamentLeaderboardListMessage> Boards() {
    const auto response =
        Send(Request<GetTournamentLeaderboardsMessage>("getTournamentLeaderboards"));
    return Model<TournamentLeaderboardListMessage>(response, "TournamentLeaderboards");
  }

  Ref<UserTournamentRewardListMessage> Rewards() {
    const auto response = LogIn();
    return Model<UserTournamentRewardListMessage>(response, "UserTournamentRewardData");
  }

  Ref<EnterBingoTournamentChangeEventMessage> Entry(int match, int64_t tickets) {
    return New<EnterBingoTournamentChangeEventMessage>(101, TournamentId(), match,
                                                       Tickets(tickets));
  }

  /// Deals the round of a paid match, as the room asks before each one.
  bool StartRound(int match, int round) { return !Deal(match, round)->HasError(); }

  Ref<ResponseMessage> Deal(int match, int round) {
    auto start =
        Request<GenerateAndStartBingoTournamentGameMessage>("generateAndStartBingoTournamentGame");
    start->tournamentId = TournamentId();
    start->matchId = match;
    start->roundId = round;
    start->generateGameRequest = New<GenerateAndStartBingoGameMessage>();
    start->generateGameRequest->requestMessage = New<RequestMessage>("generateAndStartBingoGame");
    start->generateGameRequest->roomId = 101;
    start->generateGameRequest->cardCount = 1;
    const auto response = Send(start);
    CallEveryBall();
    return response;
  }

  Ref<CompleteTournamentRoundChangeEventMessage> Round(int match, int round, int score) {
    auto event = New<CompleteTournamentRoundChangeEventMessage>();
    event->changeEventMessage = New<ChangeEventMessage>();
    event->completeGameMessage = New<CompleteBingoGameChangeEventMessage>();
    event->completeGameMessage->changeEventMessage = New<ChangeEventMessage>();
    event->completeGameMessage->roomId = 101;
    event->completeGameMessage->cardsPlayed = 1;
    event->tournamentId = TournamentId();
    event->matchNumber = match;
    event->roundNumber = round;
    event->score = score;
    return event;
  }

  /// A round that paid these coins and this experience, with one bingo at the first rank: the
  /// tournament's multipliers make it 300 + 2 × 40 + 100 × 4 = 780 in a regular tournament, 380
  /// in the brackets, which weigh no rank.
  static Ref<CompleteBingoGameChangeEventMessage> Game(int room, int64_t coins = 300,
                                                       int experience = 40) {
    auto game = New<CompleteBingoGameChangeEventMessage>();
    game->changeEventMessage = New<ChangeEventMessage>();
    game->roomId = room;
    game->cardsPlayed = 1;
    game->cardsBingoed = 1;
    game->numberBingos = 1;
    game->bingoWinRankList = {1};
    game->rewardedExperience = experience;
    game->rewardedCurrencyAmountGroup = New<GameCurrencyAmountGroupMessage>();
    game->rewardedCurrencyAmountGroup->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(kCoins, coins));
    return game;
  }

  Ref<UserFlashTournamentDataMessage> Flash() {
    return Model<UserFlashTournamentDataMessage>(LogIn(), "UserFlashTournamentData");
  }

  bool StartFlashRound(int bracket, int match) {
    auto start = Request<GenerateAndStartBingoFlashTournamentGameMessage>(
        "generateAndStartBingoFlashTournamentGame");
    start->bracketId = bracket;
    start->matchId = match;
    start->generateGameRequest = New<GenerateAndStartBingoGameMessage>();
    start->generateGameRequest->requestMessage = New<RequestMessage>("generateAndStartBingoGame");
    start->generateGameRequest->roomId = 102;
    start->generateGameRequest->cardCount = 1;
    const bool dealt = !Send(start)->HasError();
    CallEveryBall();
    return dealt;
  }

  Ref<CompleteFlashTournamentRoundChangeEventMessage> FlashRound(int bracket, int round,
                                                                 int score) {
    auto event = New<CompleteFlashTournamentRoundChangeEventMessage>();
    event->changeEventMessage = New<ChangeEventMessage>();
    event->completeGameMessage = Game(102);
    event->bracketId = bracket;
    event->matchNumber = 1;
    event->roundNumber = round;
    event->score = score;
    return event;
  }

  /// An ordinary round dealt in that room.
  bool StartOrdinaryRound(int room) {
    auto start = Request<GenerateAndStartBingoGameMessage>("generateAndStartBingoGame");
    start->roomId = room;
    start->cardCount = 1;
    start->requestMessage->requestTime = ++requestTime;
    const bool dealt = !Send(start)->HasError();
    CallEveryBall();
    return dealt;
  }

  /// The three rounds of a match, recorded as the rounds' own completions would.
  void PlayMatch(int match, int total) {
    for (int round = 1; round <= 3; ++round) {
      ASSERT_TRUE(StartRound(match, round));
      ASSERT_TRUE(Apply(Round(match, round, round == 3 ? total - 2 * (total / 3) : total / 3)));
    }
  }
};

TEST_F(TournamentServerTest, EachMatchIsChargedOnceAtItsScheduledCost) {
  const int64_t tickets = Balance(kTickets);
  // Matches 1 and 2 cost the first entry of the schedule, match 3 the second.
  ASSERT_TRUE(Apply(Entry(1, 20)));
  EXPECT_EQ(Balance(kTickets), tickets - 20);
  EXPECT_FALSE(Apply(Entry(1, 20))) << "a paid match is paid again";
  EXPECT_FALSE(Apply(Entry(3, 40))) << "a match is entered before the one ahead of it";
  EXPECT_FALSE(Apply(Entry(2, 5))) << "an entry at a price of the client's own";
  ASSERT_TRUE(Apply(Entry(2, 20)));
  ASSERT_TRUE(Apply(Entry(3, 40)));
  EXPECT_EQ(Balance(kTickets), tickets - 80);

  // A tournament that isn't running takes no entry.
  now += 2 * kPeriod;
  auto stale = Entry(1, 20);
  stale->tournamentId = TournamentId() - 2;
  EXPECT_FALSE(Apply(stale));
  EXPECT_EQ(Balance(kTickets), tickets - 80);
}

TEST_F(TournamentServerTest, TheFlashEntryIsChargedByItsEventAloneAndTheRequestPollsUntilThen) {
  Ref<UserFlashTournamentDataMessage> bracket =
      Model<UserFlashTournamentDataMessage>(LogIn(), "UserFlashTournamentData");
  ASSERT_TRUE(bracket);
  ASSERT_GT(bracket->bracketId, 0);
  ASSERT_EQ(bracket->bracketEndTimes.size(), 2u);
  EXPECT_LE(bracket->bracketEndTimes.front(), now);
  EXPECT_GT(bracket->bracketEndTimes.back(), now);
  const int64_t tickets = Balance(kTickets);

  const auto enter = [&] {
    auto request = Request<EnterFlashTournamentMessage>("enterFlashTournament");
    request->roomId = 102;
    request->tournamentId = bracket->bracketId;
    request->matchNumber = 1;
    request->cost = Tickets(10);
    return request;
  };
  const auto answer = [](const Ref<ResponseMessage>& response) {
    return As<PollingResponseMessage>(GetContainedMessage(response->callResult->returnMessage));
  };
  // Without its event the entry isn't done yet: poll again.
  const auto early = Send(enter());
  ASSERT_TRUE(answer(early));
  EXPECT_FALSE(answer(early)->success);
  // The event and the request carry the same cost; it is paid once.
  const auto paid = Send(enter(), {New<EnterBingoFlashTournamentChangeEventMessage>(
                                      102, bracket->bracketId, 1, Tickets(10))});
  ASSERT_TRUE(answer(paid));
  EXPECT_TRUE(answer(paid)->success);
  EXPECT_EQ(Balance(kTickets), tickets - 10);
  EXPECT_TRUE(answer(Send(enter()))->success);
  EXPECT_EQ(Balance(kTickets), tickets - 10);
}

TEST_F(TournamentServerTest, ThePlayerIsRankedByTheBestMatchAmongRivalsThatGrowOverTime) {
  ASSERT_TRUE(Apply(Entry(1, 20)));
  PlayMatch(1, 900);
  ASSERT_TRUE(Apply(Entry(2, 20)));
  PlayMatch(2, 300);

  const auto boards = Boards();
  ASSERT_TRUE(boards);
  const auto current = std::ranges::find_if(
      boards->values, [&](const auto& board) { return board->tournamentId == TournamentId(); });
  ASSERT_NE(current, boards->values.end());
  const auto& board = **current;
  ASSERT_TRUE(board.playerGlobalInfo);
  EXPECT_EQ(std::accumulate(board.playerGlobalInfo->scores.begin(),
                            board.playerGlobalInfo->scores.end(), 0),
            900)
      << "the best match counts, not the last";
  EXPECT_EQ(board.globalLeaderboard.size(), 10u);
  // The rows are best first, with ranks that follow their scores.
  for (size_t i = 1; i < board.globalLeaderboard.size(); ++i) {
    const auto sum = [](const auto& row) {
      return std::accumulate(row->scores.begin(), row->scores.end(), 0);
    };
    EXPECT_GE(sum(board.globalLeaderboard[i - 1]), sum(board.globalLeaderboard[i]));
    EXPECT_LE(board.globalLeaderboard[i - 1]->rank, board.globalLeaderboard[i]->rank);
  }

  // The rivals score on as the tournament runs, so the same score ranks lower later.
  const int early = board.playerGlobalInfo->rank;
  now += 45 * 60;
  const auto later = Boards();
  ASSERT_TRUE(later);
  const auto again = std::ranges::find_if(
      later->values, [&](const auto& b) { return b->tournamentId == TournamentId(); });
  ASSERT_NE(again, later->values.end());
  ASSERT_TRUE((*again)->playerGlobalInfo);
  EXPECT_GT((*again)->playerGlobalInfo->rank, early);
  // The same tournament, the same rivals.
  EXPECT_EQ((*again)->globalLeaderboard.front()->userName,
            board.globalLeaderboard.front()->userName);
}

// As a tournament opens nobody has scored: the board lists no one rather than every rival tied
// at first place, and a player who plays then leads it alone; the rivals join as they score.
TEST_F(TournamentServerTest, ATournamentJustOpenedShowsNoLeadersTiedAtFirstPlace) {
  now = static_cast<int64_t>(TournamentId()) * kPeriod;
  const auto current = [&] {
    const auto boards = Boards();
    EXPECT_TRUE(boards);
    for (const auto& board : boards->values) {
      if (board->tournamentId == TournamentId()) return board;
    }
    return Ref<TournamentLeaderboardMessage>();
  };
  const auto opening = current();
  ASSERT_TRUE(opening);
  EXPECT_TRUE(opening->globalLeaderboard.empty());
  EXPECT_FALSE(opening->playerGlobalInfo);

  ASSERT_TRUE(Apply(Entry(1, 20)));
  PlayMatch(1, 30);
  const auto played = current();
  ASSERT_TRUE(played && played->playerGlobalInfo);
  EXPECT_EQ(played->playerGlobalInfo->rank, 1);
  ASSERT_EQ(played->globalLeaderboard.size(), 1u);

  now += 120;
  const auto later = current();
  ASSERT_TRUE(later);
  ASSERT_GT(later->globalLeaderboard.size(), 3u);
  int firsts = 0;
  for (const auto& row : later->globalLeaderboard) {
    EXPECT_GT(std::accumulate(row->scores.begin(), row->scores.end(), 0), 0);
    firsts += row->rank == 1;
  }
  EXPECT_EQ(firsts, 1);

  // A round dealt later brings the board as it then stands, with the rivals who have scored since
  // the player last asked, so that the match ends on leaders with names.
  now += 120;
  ASSERT_TRUE(Apply(Entry(2, 20)));
  const auto dealt = Model<TournamentLeaderboardListMessage>(Deal(2, 1), "TournamentLeaderboards");
  ASSERT_TRUE(dealt);
  const auto board = std::ranges::find_if(
      dealt->values, [&](const auto& each) { return each->tournamentId == TournamentId(); });
  ASSERT_NE(board, dealt->values.end());
  const auto leader = [](const auto& rows) {
    return rows.empty() ? 0 : std::accumulate(rows[0]->scores.begin(), rows[0]->scores.end(), 0);
  };
  EXPECT_GT(leader((*board)->globalLeaderboard), leader(later->globalLeaderboard));
  EXPECT_GE((*board)->globalLeaderboard.size(), later->globalLeaderboard.size());
  for (const auto& row : (*board)->globalLeaderboard) EXPECT_FALSE(row->userName.empty());
}

TEST_F(TournamentServerTest, ATournamentClosesWithTheRewardOfItsRankWhichIsPaidOnceAcrossRestarts) {
  const int tournament = TournamentId();
  const int64_t end = (tournament + 1) * kPeriod;
  // The rivals' final scores, read just before the end: a total between the sixth and the
  // seventh ends seventh, which the schedule's keys 1, 2, 3 and 11 pay as key 3.
  now = end - 1;
  const auto boards = Boards();
  const auto board = std::ranges::find_if(
      boards->values, [&](const auto& b) { return b->tournamentId == tournament; });
  const auto sum = [](const auto& row) {
    return std::accumulate(row->scores.begin(), row->scores.end(), 0);
  };
  const int sixth = sum((*board)->globalLeaderboard[5]);
  const int seventh = sum((*board)->globalLeaderboard[6]);
  ASSERT_GT(sixth - seventh, 20);
  ASSERT_TRUE(Apply(Entry(1, 20)));
  PlayMatch(1, (sixth + seventh) / 2);

  EXPECT_TRUE(Rewards() == nullptr || Rewards()->values.empty()) << "no reward before the end";
  now = end + 600;
  auto rewards = Rewards();
  ASSERT_TRUE(rewards);
  ASSERT_EQ(rewards->values.size(), 1u);
  const auto reward = rewards->values.front();
  EXPECT_EQ(reward->tournamentId, tournament);
  EXPECT_EQ(reward->rank, 7);
  ASSERT_TRUE(reward->rewards);
  EXPECT_EQ(reward->rewards->powerUpRewardQuantity, 2);
  EXPECT_EQ(Rewards()->values.size(), 1u) << "closing again gives no second reward";

  // The claim names what the client drew from the prize's own kind and id, which no time or other
  // event moves; the server draws it again.
  const auto claim = [&](int64_t time, int extra = 0) {
    auto event = New<CollectTournamentRewardChangeEventMessage>(tournament);
    event->baseChangeEvent->version = version + 1;
    event->baseChangeEvent->time = time;
    auto powerUps = New<IntToIntDictionaryMessage>();
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      const auto text =
          Core::PowerUpDraws::PrizeText(Core::PowerUpDraws::PrizeKind::Regular, tournament);
      for (const auto& [id, count] :
           PowerUpStock::Draw(call, text, 2, PowerUpStock::Odds::PurchaseWeights)) {
        powerUps->data[id] = count + extra;
      }
    });
    event->SetRewards(CopyOf(*reward->rewards->currencyReward), powerUps->data, time);
    return event;
  };
  const int64_t coins = Balance(kCoins);
  now += 5000;
  EXPECT_FALSE(Apply(claim(now, 1))) << "more power-ups than the prize holds";
  EXPECT_EQ(Balance(kCoins), coins);
  ASSERT_TRUE(Apply(claim(now - 1000))) << "a claim late in its queue";
  EXPECT_EQ(Balance(kCoins), coins + 1500);
  EXPECT_FALSE(Apply(claim(now))) << "a reward is collected once";

  server.reset();
  StartServer();
  token = LogIn()->SessionToken();
  const auto after = Rewards();
  EXPECT_TRUE(after == nullptr || after->values.empty());
  EXPECT_FALSE(Apply(claim(now))) << "nor again after a restart";
  EXPECT_EQ(Balance(kCoins), coins + 1500);
}

TEST_F(TournamentServerTest, AClosedFlashBracketGivesItsRewardOnceAndTheNextOneOpens) {
  const auto bracket = Model<UserFlashTournamentDataMessage>(LogIn(), "UserFlashTournamentData");
  ASSERT_TRUE(bracket);
  ASSERT_TRUE(Apply(
      New<EnterBingoFlashTournamentChangeEventMessage>(102, bracket->bracketId, 1, Tickets(10))));
  auto start = Request<GenerateAndStartBingoFlashTournamentGameMessage>(
      "generateAndStartBingoFlashTournamentGame");
  start->bracketId = bracket->bracketId;
  start->matchId = 1;
  start->roundId = 1;
  start->generateGameRequest = New<GenerateAndStartBingoGameMessage>();
  start->generateGameRequest->requestMessage = New<RequestMessage>("generateAndStartBingoGame");
  start->generateGameRequest->roomId = 102;
  start->generateGameRequest->cardCount = 1;
  ASSERT_FALSE(Send(start)->HasError());
  CallEveryBall();
  auto round = New<CompleteFlashTournamentRoundChangeEventMessage>();
  round->changeEventMessage = New<ChangeEventMessage>();
  round->completeGameMessage = New<CompleteBingoGameChangeEventMessage>();
  round->completeGameMessage->changeEventMessage = New<ChangeEventMessage>();
  round->completeGameMessage->roomId = 102;
  round->completeGameMessage->cardsPlayed = 1;
  round->completeGameMessage->rewardedExperience = 50;
  round->completeGameMessage->rewardedCurrencyAmountGroup = New<GameCurrencyAmountGroupMessage>();
  round->completeGameMessage->rewardedCurrencyAmountGroup->currencyAmounts.push_back(
      New<GameCurrencyAmountMessage>(kCoins, 700));
  round->bracketId = bracket->bracketId;
  round->matchNumber = 1;
  round->roundNumber = 1;
  round->score = 800;
  ASSERT_TRUE(Apply(round));

  // The bracket closes; the client asks for the next.
  now = bracket->bracketEndTimes.back() + 1;
  const auto update = [&] {
    return Send(Request<UpdateFlashTournamentsMessage>("updateFlashTournaments"));
  };
  const auto answer = update();
  const auto next = Model<UserFlashTournamentDataMessage>(answer, "UserFlashTournamentData");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->bracketId, bracket->bracketId + 1);
  EXPECT_TRUE(next->matchesPlayed.empty());
  EXPECT_TRUE(next->hasPlayedInMostRecentTournament);
  const auto rewards =
      Model<UserFlashTournamentRewardListMessage>(answer, "UserFlashTournamentRewardData");
  ASSERT_TRUE(rewards);
  ASSERT_EQ(rewards->values.size(), 1u);
  EXPECT_EQ(rewards->values.front()->bracketId, bracket->bracketId);
  EXPECT_GE(rewards->values.front()->rank, 1);
  EXPECT_EQ(Model<UserFlashTournamentRewardListMessage>(update(), "UserFlashTournamentRewardData")
                ->values.size(),
            1u)
      << "asking again gives no second reward";
}

// The next bracket opens while a round of the last one is played: the round's end is paid as any
// round's, and its score counts for neither bracket.
TEST_F(TournamentServerTest, ARoundThatOutlastsItsFlashBracketIsPaidAndScoresNowhere) {
  const auto bracket = Model<UserFlashTournamentDataMessage>(LogIn(), "UserFlashTournamentData");
  ASSERT_TRUE(bracket);
  ASSERT_TRUE(Apply(
      New<EnterBingoFlashTournamentChangeEventMessage>(102, bracket->bracketId, 1, Tickets(10))));
  auto start = Request<GenerateAndStartBingoFlashTournamentGameMessage>(
      "generateAndStartBingoFlashTournamentGame");
  start->bracketId = bracket->bracketId;
  start->matchId = 1;
  start->roundId = 1;
  start->generateGameRequest = New<GenerateAndStartBingoGameMessage>();
  start->generateGameRequest->requestMessage = New<RequestMessage>("generateAndStartBingoGame");
  start->generateGameRequest->roomId = 102;
  start->generateGameRequest->cardCount = 1;
  ASSERT_FALSE(Send(start)->HasError());
  CallEveryBall();

  now = bracket->bracketEndTimes.back() + 90;
  const auto update = [&] {
    return Model<UserFlashTournamentDataMessage>(
        Send(Request<UpdateFlashTournamentsMessage>("updateFlashTournaments")),
        "UserFlashTournamentData");
  };
  ASSERT_EQ(update()->bracketId, bracket->bracketId + 1);

  const auto experience = [&] {
    int64_t value = 0;
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { value = call.User().experience; });
    return value;
  };
  const int64_t before = experience();
  auto round = New<CompleteFlashTournamentRoundChangeEventMessage>();
  round->changeEventMessage = New<ChangeEventMessage>();
  round->completeGameMessage = New<CompleteBingoGameChangeEventMessage>();
  round->completeGameMessage->changeEventMessage = New<ChangeEventMessage>();
  round->completeGameMessage->roomId = 102;
  round->completeGameMessage->cardsPlayed = 1;
  round->completeGameMessage->rewardedExperience = 20;
  // The client names the bracket that is open when the round ends, not the one it was dealt for.
  round->bracketId = bracket->bracketId + 1;
  round->matchNumber = 1;
  round->roundNumber = 1;
  round->score = 800;
  ASSERT_TRUE(Apply(round)) << "the round is paid";
  EXPECT_EQ(experience(), before + 20);
  const auto next = update();
  EXPECT_EQ(next->bracketId, bracket->bracketId + 1);
  EXPECT_TRUE(next->matchesPlayed.empty()) << "the new bracket has no score of it";
}

// A match closes with its bracket. One paid for that had no round bought nothing and its entry is
// given back, once; one that had a round, scored or still in play as the bracket closed, keeps it.
TEST_F(TournamentServerTest, AClosedBracketGivesBackTheEntryOfAMatchThatHadNoRound) {
  enum class Play { None, InPlay, Scored };
  for (const auto& [play, givenBack] :
       {std::pair{Play::None, int64_t{10}}, std::pair{Play::InPlay, int64_t{0}},
        std::pair{Play::Scored, int64_t{0}}}) {
    SCOPED_TRACE(static_cast<int>(play));
    const auto bracket = Flash();
    ASSERT_TRUE(Apply(
        New<EnterBingoFlashTournamentChangeEventMessage>(102, bracket->bracketId, 1, Tickets(10))));
    if (play != Play::None) ASSERT_TRUE(StartFlashRound(bracket->bracketId, 1));
    if (play == Play::Scored) ASSERT_TRUE(Apply(FlashRound(bracket->bracketId, 1, 300)));
    const int64_t tickets = Balance(kTickets);

    now = bracket->bracketEndTimes.back() + 1;
    const auto answer = Send(Request<UpdateFlashTournamentsMessage>("updateFlashTournaments"));
    ASSERT_EQ(Model<UserFlashTournamentDataMessage>(answer, "UserFlashTournamentData")->bracketId,
              bracket->bracketId + 1);
    EXPECT_EQ(Balance(kTickets), tickets + givenBack);
    if (givenBack > 0) {
      EXPECT_TRUE(Model<UserGameCurrencyListMessage>(answer, "UserCurrencyList"))
          << "the client learns of it";
    }
    Send(Request<UpdateFlashTournamentsMessage>("updateFlashTournaments"));
    LogIn();
    EXPECT_EQ(Balance(kTickets), tickets + givenBack) << "given back once";
  }
}

// The same at a regular tournament's close: of three matches paid for, the one scored and the one
// whose round was in play keep their entries, and the one that had no round has its entry back.
TEST_F(TournamentServerTest, AClosedTournamentGivesBackTheEntryOfAMatchThatHadNoRound) {
  const int tournament = TournamentId();
  ASSERT_TRUE(Apply(Entry(1, 20)));
  PlayMatch(1, 300);
  ASSERT_TRUE(Apply(Entry(2, 20)));
  ASSERT_TRUE(Apply(Entry(3, 40)));
  ASSERT_TRUE(StartRound(3, 1));
  const int64_t tickets = Balance(kTickets);

  now = (tournament + 1) * kPeriod + 600;
  const auto answer = LogIn();
  EXPECT_EQ(Balance(kTickets), tickets + 20);
  const auto records = Model<UserTournamentDataMessage>(answer, "UserTournamentData");
  ASSERT_TRUE(records);
  const auto record = std::ranges::find_if(records->activeTournamentsData, [&](const auto& r) {
    return r && r->tournamentId == tournament;
  });
  ASSERT_NE(record, records->activeTournamentsData.end());
  ASSERT_EQ((*record)->matchesPlayed.size(), 3u);
  EXPECT_TRUE((*record)->matchesPlayed[0]->isPaid);
  EXPECT_FALSE((*record)->matchesPlayed[1]->isPaid) << "its entry came back";
  EXPECT_TRUE((*record)->matchesPlayed[2]->isPaid);
  Boards();
  LogIn();
  EXPECT_EQ(Balance(kTickets), tickets + 20) << "given back once";
}

TEST_F(TournamentServerTest, ARoundScoresNoMoreThanItsDealAllowsInEveryKind) {
  // A regular round: a one-card deal, where the best rival has a few thousand.
  ASSERT_TRUE(Apply(Entry(1, 20)));
  ASSERT_TRUE(StartRound(1, 1));
  auto regular = Round(1, 1, 2'000'000'000);
  regular->completeGameMessage = Game(101);
  EXPECT_FALSE(Apply(regular));
  regular = Round(1, 1, 780);
  regular->completeGameMessage = Game(101);
  EXPECT_TRUE(Apply(regular));

  // A flash round.
  const auto bracket = Flash();
  ASSERT_TRUE(Apply(
      New<EnterBingoFlashTournamentChangeEventMessage>(102, bracket->bracketId, 1, Tickets(10))));
  ASSERT_TRUE(StartFlashRound(bracket->bracketId, 1));
  EXPECT_FALSE(Apply(FlashRound(bracket->bracketId, 1, 1'000'000'000)));
  EXPECT_FALSE(Apply(FlashRound(bracket->bracketId, 1, 381)));
  EXPECT_TRUE(Apply(FlashRound(bracket->bracketId, 1, 380)));

  // The super bracket, scored by an ordinary round.
  const auto super = Model<UserSuperTournamentDataMessage>(LogIn(), "UserSuperTournamentData");
  ASSERT_TRUE(super);
  const auto scored = [&](int score) {
    auto game = Game(1);
    game->superTournamentScore = New<SuperTournamentScoreMessage>();
    game->superTournamentScore->bracketId = super->bracketId;
    game->superTournamentScore->score = score;
    return game;
  };
  ASSERT_TRUE(StartOrdinaryRound(1));
  EXPECT_FALSE(Apply(scored(1'000'000'000)));
  EXPECT_TRUE(Apply(scored(380)));
  const auto progress =
      Model<UserSuperTournamentDataMessage>(LogIn(), "UserSuperTournamentData")->progress;
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->score, 380);
}

/// A stored model of the player's, as the server keeps it, for a test to set a far value in.
template <class T>
T& StoredModel(Call& call, std::string_view key) {
  const auto* info = *std::ranges::find_if(Catalog::Instance().userModels,
                                           [&](const auto* model) { return model->key == key; });
  return call.Edit(static_cast<const UserModel<T>&>(*info));
}

// The counts of rounds and tournaments played that a record already holds at the top of an int
// stay there at the next one, where they wrapped round to the lowest.
TEST_F(TournamentServerTest, CountsOfPlayAtTheTopStayThere) {
  server->WithPlayer(server->PlayerOf("phone"), [](Call& call) {
    StoredModel<BingoUserAchievementsMessage>(call, "BingoUserAchievements")
        .tournamentsPlayedCount = INT32_MAX;
  });
  ASSERT_TRUE(Apply(Entry(1, 20)));
  ASSERT_TRUE(StartRound(1, 1));
  EXPECT_EQ(
      Model<BingoUserAchievementsMessage>(LogIn(), "BingoUserAchievements")->tournamentsPlayedCount,
      INT32_MAX);

  const auto super = Model<UserSuperTournamentDataMessage>(LogIn(), "UserSuperTournamentData");
  ASSERT_TRUE(super);
  const auto scored = [&] {
    auto game = Game(1);
    game->superTournamentScore = New<SuperTournamentScoreMessage>();
    game->superTournamentScore->bracketId = super->bracketId;
    game->superTournamentScore->score = 100;
    return game;
  };
  ASSERT_TRUE(StartOrdinaryRound(1));
  ASSERT_TRUE(Apply(scored()));
  server->WithPlayer(server->PlayerOf("phone"), [](Call& call) {
    StoredModel<UserSuperTournamentDataMessage>(call, "UserSuperTournamentData")
        .progress->gamesPlayed = INT32_MAX;
  });
  ASSERT_TRUE(StartOrdinaryRound(1));
  ASSERT_TRUE(Apply(scored()));
  EXPECT_EQ(Model<UserSuperTournamentDataMessage>(LogIn(), "UserSuperTournamentData")
                ->progress->gamesPlayed,
            INT32_MAX);
}

// A score's bound is its deal's own: on five balls that make one pattern on one card, the most
// that an honest round reports (150 coins, 3 tickets and 30 experience, and the bingo at the first
// rank) scores 150 + 3 + 2 x 30 + 100 x 4 in a regular tournament and, without the rank, 213 in the
// brackets. One point more is refused, and so is the most that a deal of any card could once claim.
TEST_F(TournamentServerTest, EachKindScoresAtMostWhatItsDealCanMake) {
  const auto honest = [](int room) {
    auto game = Game(room, 150, 30);
    game->rewardedCurrencyAmountGroup->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(kTickets, 3));
    return game;
  };
  ASSERT_TRUE(Apply(Entry(1, 20)));
  ASSERT_TRUE(StartRound(1, 1));
  DealLast(FiveBallDeal());
  for (const int score : {547'600, 614}) {
    auto regular = Round(1, 1, score);
    regular->completeGameMessage = honest(101);
    EXPECT_FALSE(Apply(regular)) << score;
  }
  auto regular = Round(1, 1, 613);
  regular->completeGameMessage = honest(101);
  EXPECT_TRUE(Apply(regular));

  const auto bracket = Flash();
  ASSERT_TRUE(Apply(
      New<EnterBingoFlashTournamentChangeEventMessage>(102, bracket->bracketId, 1, Tickets(10))));
  ASSERT_TRUE(StartFlashRound(bracket->bracketId, 1));
  DealLast(FiveBallDeal());
  const auto flash = [&](int score) {
    auto round = FlashRound(bracket->bracketId, 1, score);
    round->completeGameMessage = honest(102);
    return round;
  };
  EXPECT_FALSE(Apply(flash(214)));
  EXPECT_TRUE(Apply(flash(213)));

  const auto super = Model<UserSuperTournamentDataMessage>(LogIn(), "UserSuperTournamentData");
  ASSERT_TRUE(super);
  const auto scored = [&](int score) {
    auto game = honest(1);
    game->superTournamentScore = New<SuperTournamentScoreMessage>();
    game->superTournamentScore->bracketId = super->bracketId;
    game->superTournamentScore->score = score;
    return game;
  };
  ASSERT_TRUE(StartOrdinaryRound(1));
  DealLast(FiveBallDeal());
  EXPECT_FALSE(Apply(scored(214)));
  EXPECT_TRUE(Apply(scored(213)));
}

// Every bingo called in the room takes the next place, the player's own among them, until the
// deal's count of bingos runs out, and each place scores by its rank's multiplier (4, 3, 2, then
// 1): three cards that each make one pattern score their bingos at the first three places at
// best, or the first, the second and the last when the deal holds two bingos. A deal that says
// nothing of its bingos leaves every place at the best rank.
TEST_F(TournamentServerTest, EachBingoOfARoundScoresAtNoBetterRankThanItsPlaceCouldBe) {
  struct Case {
    std::optional<int> bingos;  // the deal's count, if it says
    int most;                   // 222 for the round's own amounts, and 100 a bingo by its rank
  };
  const Case cases[] = {{10, 222 + 100 * (4 + 3 + 2)},
                        {2, 222 + 100 * (4 + 3 + 3)},
                        {std::nullopt, 222 + 100 * (4 + 4 + 4)}};
  ASSERT_TRUE(Apply(Entry(1, 20)));
  int round = 0;
  for (const Case& c : cases) {
    ++round;
    ASSERT_TRUE(StartRound(1, round));
    GameDataMessage deal = FiveBallDeal();
    for (int i = 1; i < 3; ++i) deal.cards.push_back(Server::CopyOf(*deal.cards.front()));
    if (c.bingos) {
      deal.simulatedPlayersInformation = New<SimulatedPlayersInformationMessage>();
      deal.simulatedPlayersInformation->bingoCount = *c.bingos;
    }
    DealLast(deal);
    for (const int score : {c.most + 1, c.most}) {
      auto event = Round(1, round, score);
      event->completeGameMessage = Game(101, 155, 32);
      event->completeGameMessage->rewardedCurrencyAmountGroup->currencyAmounts.push_back(
          New<GameCurrencyAmountMessage>(kTickets, 3));
      EXPECT_EQ(Apply(event), score == c.most) << "round " << round << ", score " << score;
    }
  }
}

// A card of the tournament's room is locked by its first bingo, whose claim counts every pattern
// complete by then: a card that every ball of its deal reaches completes its twelve patterns and
// scores them in one claim, 12 x 100 x 4 at the first rank, not as twelve claims of twelve
// (57,600). The round's own 300 coins and 40 experience are 380 more.
TEST_F(TournamentServerTest, ACardLockedByItsFirstBingoScoresItsPatternsInOneClaim) {
  ASSERT_TRUE(Apply(Entry(1, 20)));
  ASSERT_TRUE(StartRound(1, 1));
  GameDataMessage deal = FiveBallDeal();
  deal.finiteBallCount = 75;
  DealLast(deal);
  const auto round = [&](int score) {
    auto event = Round(1, 1, score);
    event->completeGameMessage = Game(101);
    return event;
  };
  EXPECT_FALSE(Apply(round(380 + 57'600))) << "a claim a pattern";
  EXPECT_FALSE(Apply(round(380 + 4'800 + 1)));
  EXPECT_TRUE(Apply(round(380 + 4'800)));
}

// An Instant Bingo at its first level puts its tile on one card, so its daub completes a pattern
// on that card alone: four cards whose four balls leave each one tile short of its first column
// make at most two bingos, both on the card that the tile reached, not a pattern on every card.
// The round's own amounts are 310 coins (25, 17 daubs of 5, two bingos of 100), 114 experience
// and 3 tickets, 541 here; its bingos, claimed at once on a card that the claim locks, at the best
// rank since the deal names no count of them, 2 x 100 x 4 more.
TEST_F(TournamentServerTest, AnInstantBingosDaubScoresOnlyOnTheCardThatItsTileReached) {
  constexpr int kInstantBingo = 7;
  server->WithPlayer(server->PlayerOf("phone"),
                     [](Call& call) { PowerUpStock::Grant(call, kInstantBingo, 1); });
  ASSERT_TRUE(Apply(Entry(1, 20)));
  ASSERT_TRUE(StartRound(1, 1));
  GameDataMessage deal = FiveBallDeal();
  deal.finiteBallCount = 4;
  for (int i = 1; i < 4; ++i) deal.cards.push_back(Server::CopyOf(*deal.cards.front()));
  DealLast(deal);
  const auto round = [&](int score) {
    auto event = Round(1, 1, score);
    auto game = Game(101, 310, 114);
    game->cardsPlayed = 4;
    game->userDaubs = 17;
    game->numberBingos = 2;
    game->bingoWinRankList = {1, 1};
    game->rewardedCurrencyAmountGroup->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(kTickets, 3));
    game->usedPowerUpMessage = New<PowerUpUseListMessage>();
    game->usedPowerUpMessage->values.push_back(New<PowerUpUseMessage>(kInstantBingo, 1, 1, false));
    event->completeGameMessage = game;
    return event;
  };
  // A pattern on each card besides, with the instant bingo: four claims, five weights.
  EXPECT_FALSE(Apply(round(541 + (2 + 1 + 1 + 1) * 400))) << "the tile's daub on every card";
  EXPECT_FALSE(Apply(round(541 + 800 + 1)));
  EXPECT_TRUE(Apply(round(541 + 800)));
}

// Each deal bounds its own round, but a client that deals a match's round again and again, with
// every deal left open, could score the best of them and leave the rest. The client starts a
// round again only when it left the last one unfinished, so a match's round is scored from its
// newest deal alone: here a deal that calls every ball is left for one whose five balls miss the
// card, and the rich round can't be scored from the deal left behind. That deal is still paid as
// an ordinary round, and scores nowhere.
TEST_F(TournamentServerTest, AMatchsRoundIsScoredOnlyFromItsNewestDeal) {
  ASSERT_TRUE(Apply(Entry(1, 20)));
  const auto round = [&](int score, Ref<CompleteBingoGameChangeEventMessage> game) {
    auto event = Round(1, 1, score);
    event->completeGameMessage = std::move(game);
    return event;
  };
  ASSERT_TRUE(StartRound(1, 1));
  ASSERT_TRUE(StartRound(1, 1));
  GameDataMessage missing = FiveBallDeal();
  std::ranges::rotate(missing.ballTrain, missing.ballTrain.begin() + 25);
  DealLast(missing);
  EXPECT_FALSE(Apply(round(780, Game(101))));

  auto nothing = Game(101, 0, 0);
  nothing->cardsBingoed = 0;
  nothing->numberBingos = 0;
  nothing->bingoWinRankList.clear();
  ASSERT_TRUE(Apply(round(0, nothing)));
  EXPECT_TRUE(Apply(Game(101)));
  const auto board = Boards();
  const auto current = std::ranges::find_if(
      board->values, [&](const auto& each) { return each->tournamentId == TournamentId(); });
  ASSERT_NE(current, board->values.end());
  ASSERT_TRUE((*current)->playerGlobalInfo);
  EXPECT_EQ((*current)->playerGlobalInfo->scores, (std::vector<int32_t>{0}));
}

TEST_F(TournamentServerTest, ATournamentRoundIsADealOfItsMatchAndEachRoundIsScoredOnce) {
  ASSERT_TRUE(Apply(Entry(1, 20)));
  const auto round = [&](int match, int number, int score) {
    auto event = Round(match, number, score);
    event->completeGameMessage = Game(101);
    return event;
  };
  // An ordinary round, even in the tournament's room, is no round of the match.
  ASSERT_TRUE(StartOrdinaryRound(101));
  EXPECT_FALSE(Apply(round(1, 1, 300)));

  ASSERT_TRUE(StartRound(1, 1));
  ASSERT_TRUE(Apply(round(1, 1, 300)));
  // The next deal can't score the first round again until it suits, nor skip a round.
  ASSERT_TRUE(StartRound(1, 2));
  EXPECT_FALSE(Apply(round(1, 1, 780)));
  EXPECT_FALSE(Apply(round(1, 3, 780)));
  ASSERT_TRUE(Apply(round(1, 2, 500)));
  // Nor can a round of one match be scored in another.
  ASSERT_TRUE(Apply(Entry(2, 20)));
  ASSERT_TRUE(StartRound(2, 1));
  EXPECT_FALSE(Apply(round(1, 3, 300)));
  ASSERT_TRUE(Apply(round(2, 1, 200)));

  const auto board = Boards();
  const auto current = std::ranges::find_if(
      board->values, [&](const auto& each) { return each->tournamentId == TournamentId(); });
  ASSERT_NE(current, board->values.end());
  ASSERT_TRUE((*current)->playerGlobalInfo);
  EXPECT_EQ((*current)->playerGlobalInfo->scores, (std::vector<int32_t>{300, 500}));

  // So in a flash match, whose third round makes the next match the current one.
  const auto bracket = Flash();
  ASSERT_TRUE(Apply(
      New<EnterBingoFlashTournamentChangeEventMessage>(102, bracket->bracketId, 1, Tickets(10))));
  for (int number = 1; number <= 3; ++number) {
    SCOPED_TRACE(number);
    ASSERT_TRUE(StartFlashRound(bracket->bracketId, 1));
    EXPECT_FALSE(Apply(FlashRound(bracket->bracketId, number + 1, 300)));
    if (number > 1) EXPECT_FALSE(Apply(FlashRound(bracket->bracketId, number - 1, 300)));
    ASSERT_TRUE(Apply(FlashRound(bracket->bracketId, number, 300)));
  }
  EXPECT_EQ(Flash()->currentMatchNumber, 2);
}

TEST(TournamentScores, AMatchOfTheLargestRoundsDoesNotWrap) {
  auto match = New<UserTournamentMatchMessage>();
  match->scores = {INT32_MAX, INT32_MAX, INT32_MAX};
  auto small = New<UserTournamentMatchMessage>();
  small->scores = {1, 2, 3};
  EXPECT_EQ(Tournaments::BestMatchScore({small, match}), INT32_MAX);
  EXPECT_EQ(Tournaments::TotalOf(match->scores), 3 * int64_t{INT32_MAX});
}

// A bracket's team and individual prizes are paid as one, summed as the client sums the prize that
// it claims: at the end of the range they stay there rather than wrap round to nothing.
TEST(TournamentPrizes, TwoPrizesAtTheEndOfTheRangeCombineToTheMost) {
  const auto prize = [](int32_t powerUps, int64_t coins) {
    auto reward = New<AppRewardMessage>();
    reward->powerUpRewardQuantity = powerUps;
    reward->currencyReward = New<GameCurrencyAmountGroupMessage>();
    reward->currencyReward->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(1, coins));
    return reward;
  };
  constexpr int64_t kMostCoins = std::numeric_limits<int64_t>::max();
  const struct {
    const char* what;
    Ref<AppRewardMessage> team, individual;
    int32_t powerUps;
    int64_t coins;
  } kCases[] = {
      {"two small prizes", prize(2, 100), prize(3, 50), 5, 150},
      {"power-ups at the end of an int", prize(INT32_MAX, 1), prize(1, 1), INT32_MAX, 2},
      {"coins at the end of their range", prize(0, kMostCoins), prize(0, 1), 0, kMostCoins},
      {"no team prize", nullptr, prize(4, 7), 4, 7},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto sum = Tournaments::Combine(c.team, c.individual);
    EXPECT_EQ(sum->powerUpRewardQuantity, c.powerUps);
    ASSERT_EQ(sum->currencyReward->currencyAmounts.size(), 1u);
    EXPECT_EQ(sum->currencyReward->currencyAmounts.front()->amount, c.coins);
  }
}

// A prize of more power-ups than the draws give pays what they draw, as the client shows and
// claims it: a claim could never name its whole number, and was refused every time.
TEST_F(TournamentServerTest, APrizeOfMorePowerUpsThanTheDrawsGiveIsPaidWhatTheyDraw) {
  auto reward = New<AppRewardMessage>();
  reward->powerUpRewardQuantity = 5000;
  const auto kind = Core::PowerUpDraws::PrizeKind::Regular;
  const auto claim = [&](int extra) {
    auto powerUps = New<IntToIntDictionaryMessage>();
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      for (const auto& [id, count] :
           PowerUpStock::Draw(call, Core::PowerUpDraws::PrizeText(kind, 7), 5000,
                              PowerUpStock::Odds::PurchaseWeights))
        powerUps->data[id] = count;
    });
    powerUps->data.begin()->second += extra;
    return powerUps;
  };
  const auto drawn = claim(0);
  int64_t total = 0;
  for (const auto& [id, count] : drawn->data) total += count;
  EXPECT_EQ(total, Core::PowerUpDraws::kMostDraws);
  const auto pay = [&](const Ref<IntToIntDictionaryMessage>& powerUps) {
    bool paid = true;
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      try {
        Tournaments::PayClaim(call, reward, kind, 7, nullptr, powerUps);
      } catch (const Refusal&) {
        paid = false;
      }
    });
    return paid;
  };
  EXPECT_FALSE(pay(claim(1))) << "one more than they draw";
  EXPECT_TRUE(pay(drawn)) << "what they draw";
}

// A board's rivals go by names of their own, as many as there are names, whichever seed invents
// them: two rivals called Lark on one board read as one player twice.
TEST(TournamentRivals, NoTwoRivalsOfABoardShareAName) {
  for (const int count : {15, 24}) {
    for (uint64_t seed = 1; seed <= 200; ++seed) {
      std::set<std::string> names;
      for (const auto& rival : Tournaments::MakeRivals(seed * 2654435761u, count, 5000))
        names.insert(rival.name.substr(0, rival.name.find(' ')));
      EXPECT_EQ(names.size(), static_cast<size_t>(count)) << "seed " << seed;
    }
  }
}

TEST_F(TournamentServerTest, ALeaderboardNameIsCheckedAndARefusalDoesNotRepeatIt) {
  const auto setName = [&](std::string name) {
    auto request = Request<SetTournamentUserNameMessage>("setTournamentUserName");
    request->customUserName = std::move(name);
    return Send(request);
  };
  for (const std::string& bad :
       std::vector<std::string>{"ab", "<script>alert(1)</script>", "Seventeen letters", " Lead",
                                "name;DROP TABLE", std::string("nul\0l", 5)}) {
    SCOPED_TRACE(bad);
    const auto response = setName(bad);
    ASSERT_TRUE(response->HasError());
    EXPECT_THAT(response->GetErrorMessage()->message, testing::HasSubstr("3 to 16"));
    EXPECT_THAT(response->GetErrorMessage()->message, testing::Not(testing::HasSubstr(bad)));
  }
  const auto accepted = setName("Star Caller_7");
  ASSERT_FALSE(accepted->HasError());
  const auto data = Model<UserTournamentDataMessage>(accepted, "UserTournamentData");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->customUserName, "Star Caller_7");
}

}  // namespace
}  // namespace Tarnix::Testing
