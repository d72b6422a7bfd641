// The puzzle game's side of the server: a login carries its levels, gates, promotions and the King
// of the Hill event; the leaderboard and the friends who play come on asking; King of the Hill
// matches, crowns and dethrones the player through the game context alone.

#include "protocol/message_factory.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/core/user/friends.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/messages/dormant/puzzle/energy_promotion.gen.h"
#include "protocol/messages/dormant/puzzle/events/king_of_the_hill.gen.h"
#include "protocol/messages/dormant/puzzle/gate.gen.h"
#include "protocol/messages/dormant/puzzle/level.gen.h"
#include "protocol/messages/dormant/puzzle/puzzle_events.gen.h"
#include "protocol/messages/live_ops/foreign_user.gen.h"
#include "server/call.h"
#include "server/catalog.h"
#include "server/core.h"
#include "tests/server/local_server_test.h"

namespace Tarnix::Testing {
namespace {

// The helpers read either a server reply or the player's stored record, so a test can compare what
// was answered with what is kept.
class PuzzleServerTest : public LocalServerTest {
 protected:
  // Takes the first row only, and gives null both when the reply carries no such model and when
  // its list is empty. A test that expects a row either asserts on the result or reads through it
  // at once.
  static Ref<KingOfTheHillEventProgressMessage> Progress(const Ref<ResponseMessage>& response) {
    const auto list =
        Model<KingOfTheHillEventProgressListMessage>(response, "KingOfTheHillEventProgress");
    return list && !list->values.empty() ? list->values.front() : nullptr;
  }

  static Ref<KingOfTheHillBracketMessage> Bracket(const Ref<ResponseMessage>& response) {
    const auto list = Model<KingOfTheHillBracketListMessage>(response, "KingOfTheHillBrackets");
    return list && !list->values.empty() ? list->values.front() : nullptr;
  }

  // The record is reached only inside the callback, so it is taken out through the captured
  // pointer, which stays null if the callback does not run.
  Ref<UserInfoMessage> Self() {
    Ref<UserInfoMessage> user;
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Server::Call& call) { user = Server::CopyOf(call.User()); });
    return user;
  }

  // Keeps the order of the list, so comparing the result checks the ranking as well as the points.
  static std::vector<int> Crowns(const KingOfTheHillLeaderboardUserListMessage& list) {
    std::vector<int> points;
    for (const auto& row : list.values) points.push_back(row->points);
    return points;
  }
};

TEST_F(PuzzleServerTest, ALoginCarriesTheLevelsGatesPromotionsAndTheEvent) {
  const auto login = LogIn();
  const auto levels = Model<LevelDataDictionaryMessage>(login, "LevelDatas");
  ASSERT_TRUE(levels);
  EXPECT_EQ(levels->data.size(), 11u);
  const auto gates = Model<GateProgressListMessage>(login, "GateProgressDictionary");
  ASSERT_TRUE(gates);
  ASSERT_EQ(gates->values.size(), 1u);
  // This one row is there before any gate is reached. The gate tests build on it: reaching 7
  // stamps this row, while reaching 14 adds a second.
  EXPECT_EQ(gates->values[0]->sourceId, 7);

  const auto promotions =
      Model<OutOfEnergyPromotionDictionaryMessage>(login, "OutOfEnergyPromoGameList");
  ASSERT_TRUE(promotions);
  std::vector<int> priorities;
  for (const auto& [key, promotion] : promotions->data) priorities.push_back(promotion->priority);
  // The priorities come in the order in which the dictionary is walked, so 5, 3, 8 checks that
  // order and is not meant to be sorted.
  EXPECT_EQ(priorities, (std::vector{5, 3, 8}));

  const auto progress = Progress(login);
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->promotionEventId, 9101);
  EXPECT_EQ(progress->bracketId, 0);
}

TEST_F(PuzzleServerTest, TheLeaderboardAndTheFriendsWhoPlayComeOnAsking) {
  // The clock moves before the request, so a leaderboard dated at the login or at the server's
  // start would not match.
  now += 50;
  const auto answer = Send(New<GetLeaderboardMessage>(""));
  const auto leaderboard = Model<LevelsLeaderboardMessage>(answer, "Leaderboard");
  ASSERT_TRUE(leaderboard);
  EXPECT_EQ(leaderboard->creationTime, now);
  EXPECT_EQ(leaderboard->friends->data.size(), 3u);
  EXPECT_EQ(leaderboard->progress->data.size(), 4u);

  const auto friends = Send(New<GetGroupDataMessage>(""));
  EXPECT_TRUE(
      Model<FacebookFriendPlayingGameDictionaryMessage>(friends, "FacebookFriendsPlayingGame"));
}

TEST_F(PuzzleServerTest, AGateIsStampedWhenFirstReachedAndNeverAgain) {
  // Kept before the clock moves: the second report of gate 7 comes at first + 100, and the stamp
  // must still read first, while gate 14, reached only then, gets the later time.
  const int64_t first = now;
  ASSERT_TRUE(Apply(New<ReachGateChangeEventMessage>(7)));
  now += 100;
  ASSERT_TRUE(Apply(New<ReachGateChangeEventMessage>(7)));
  ASSERT_TRUE(Apply(New<ReachGateChangeEventMessage>(14)));
  const auto gates = Model<GateProgressListMessage>(LogIn(), "GateProgressDictionary");
  ASSERT_TRUE(gates);
  ASSERT_EQ(gates->values.size(), 2u);
  EXPECT_EQ(gates->values[0]->timeReached, first);
  EXPECT_EQ(gates->values[1]->sourceId, 14);
  EXPECT_EQ(gates->values[1]->timeReached, now);
}

TEST_F(PuzzleServerTest, AReachDatedAheadOfTheClockOrBeforeTheAccountIsRefused) {
  const int64_t created = Self()->createdTime;
  // Each time lies just one past the tolerance, the first ahead of the clock and the second before
  // the account's creation, so either bound is tried by itself.
  for (const int64_t time :
       {now + Server::kClockTolerance + 1, created - Server::kClockTolerance - 1}) {
    const auto reach = New<ReachGateChangeEventMessage>(7);
    reach->changeEventMessage->time = time;
    EXPECT_FALSE(Apply(reach)) << time;
  }
  const auto unreached = Model<GateProgressListMessage>(LogIn(), "GateProgressDictionary");
  ASSERT_TRUE(unreached);
  // Zero marks a gate not yet reached, so this shows that neither refused report left a stamp
  // behind.
  EXPECT_EQ(unreached->values[0]->timeReached, 0);

  // A late report, as from a phone that played offline, keeps its own time.
  now += 7200;
  const auto late = New<ReachGateChangeEventMessage>(7);
  // With the clock at T before the step, it now reads T + 7200 and the report says T + 3600:
  // behind the clock, yet later than the account, so it falls within both bounds.
  late->changeEventMessage->time = now - 3600;
  ASSERT_TRUE(Apply(late));
  const auto gates = Model<GateProgressListMessage>(LogIn(), "GateProgressDictionary");
  EXPECT_EQ(gates->values[0]->timeReached, now - 3600);
}

// One story told in order, where each step needs the state left by the one before: a bracket, then
// a crown, then a reign that runs out, then a second crown.
TEST_F(PuzzleServerTest, KingOfTheHillMatchesCrownsAndDethronesThePlayer) {
  EXPECT_FALSE(Send(New<KingOfTheHillEnthronementMessage>())->callResult->success)
      << "no crown before a bracket";

  const auto matched = Send(New<KingOfTheHillMatchmakeUserMessage>());
  EXPECT_EQ(Progress(matched)->bracketId, 4101);
  const auto bucket = Model<KingOfTheHillLeaderboardMessage>(matched, "KingOfTheHillLeaderboard");
  // The points run from high to low. The 0 at the end is the player's, and turns into 1 once they
  // are crowned below.
  EXPECT_EQ(Crowns(*bucket->bucketedList), (std::vector{10, 10, 8, 0}));
  EXPECT_EQ(Bracket(Send(New<KingOfTheHillGetPotentialBracketMessage>()))->id, 4101);

  now += 30;
  const auto crowned = Send(New<KingOfTheHillEnthronementMessage>());
  const auto progress = Progress(crowned);
  EXPECT_EQ(progress->points, 1);
  EXPECT_EQ(progress->enthronementTime, now);
  const auto bracket = Bracket(crowned);
  EXPECT_EQ(bracket->currentKingUserInfo->name, Self()->name);
  // The size is asserted before the first entry is read. The latest former king stands first:
  // Rosalind here, and the player after their own fall.
  ASSERT_EQ(bracket->recentKingUserInfos.size(), 2u);
  EXPECT_EQ(bracket->recentKingUserInfos[0]->name, "Rosalind");
  EXPECT_EQ(Crowns(*Model<KingOfTheHillLeaderboardMessage>(crowned, "KingOfTheHillLeaderboard")
                        ->bucketedList),
            (std::vector{10, 10, 8, 1}));

  // The reign lasts 600 from the enthronement. A poll at 599 leaves the dethronement time at 0,
  // and the one at exactly 600 ends the reign.
  now += 599;
  EXPECT_EQ(Progress(Send(New<KingOfTheHillDethronementPollMessage>()))->dethronementTime, 0)
      << "still king";
  now += 1;
  const auto dethroned = Send(New<KingOfTheHillDethronementPollMessage>());
  EXPECT_EQ(Progress(dethroned)->dethronementTime, now);
  EXPECT_EQ(Progress(dethroned)->dethronedByUserInfo->name, "Marguerite");
  EXPECT_EQ(Bracket(dethroned)->currentKingUserInfo->name, "Marguerite");
  EXPECT_EQ(Bracket(dethroned)->recentKingUserInfos[0]->userId, Self()->id);

  // Reporting the dethronement marks its dialog as seen, which the next reply shows as 1.
  ASSERT_TRUE(Apply(New<KingOfTheHillDethronementChangeEventMessage>()));
  EXPECT_EQ(Progress(Send(New<KingOfTheHillGetPotentialBracketMessage>()))->dialogSeenFlag, 1);
  // The bracket still holds, so no new matchmaking is needed. The crown adds to the points, 1 + 1
  // = 2, but clears the seen flag and the dethronement time for the new reign.
  const auto again = Progress(Send(New<KingOfTheHillEnthronementMessage>()));
  EXPECT_EQ(again->points, 2);
  EXPECT_EQ(again->dialogSeenFlag, 0);
  EXPECT_EQ(again->dethronementTime, 0);
}

// A crown on a record already at the top of the range leaves it there, as the client counts it,
// where one more wrapped the points round to the bottom.
TEST_F(PuzzleServerTest, AKingsPointsAtTheTopStayThere) {
  // Needed first, since a crown is refused to a player without a bracket and the points would then
  // never be counted.
  Send(New<KingOfTheHillMatchmakeUserMessage>());
  server->WithPlayer(server->PlayerOf("phone"), [](Server::Call& call) {
    // The cast is unchecked, so the key must name the model whose type is this list. The reference
    // lets the loop change the player's own record.
    auto& list = static_cast<KingOfTheHillEventProgressListMessage&>(
        call.EditModel(Server::Catalog::Instance().UserModelOf("KingOfTheHillEventProgress")));
    for (const auto& progress : list.values) progress->points = INT32_MAX;
  });
  // One more than 2147483647 does not fit the field, so the count has to stop there.
  EXPECT_EQ(Progress(Send(New<KingOfTheHillEnthronementMessage>()))->points, INT32_MAX);
}

}  // namespace
}  // namespace Tarnix::Testing
