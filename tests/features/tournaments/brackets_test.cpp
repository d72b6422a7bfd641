#include <gtest/gtest.h>

#include "client/context/user_info.h"
#include "core/time/time_utils.h"
#include "engine/runtime/time.h"
#include "features/tournaments/flash/flash_tournament_data.h"
#include "features/tournaments/super/super_tournament_data.h"
#include "features/tournaments/super/super_tournament_leaderboard.h"
#include "features/tournaments/super/super_tournament_manager.h"
#include "game_data/events/event_bus.h"
#include "game_data/events/schedule_events.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/game/failing_listener.h"
#include "tests/support/game/tournament_fixture.h"

namespace Tarnix::Game::Tournament {
namespace {

namespace Fixture = Testing::TournamentFixture;

class BracketsTest : public Testing::EngineTest {
 protected:
  BracketsTest() {
    auto player = New<UserInfoMessage>();
    player->id = 5;
    player->level = 3;
    Core::UserInfo::Instance()->SetData(player);
  }
  void TearDown() override {
    Core::UserInfo::Instance()->Dispose();
    EngineTest::TearDown();
  }

  /// A map of the player's super bracket, told of one that ends `endsIn` seconds from now.
  static Ref<UserSuperTournamentDataMap> SuperMap(int64_t endsIn) {
    const auto map = New<UserSuperTournamentDataMap>();
    const auto bracket = Fixture::SuperBracket(Core::TimeUtils::Now(), endsIn);
    map->SetData(bracket);
    map->HandleDataUpdated(bracket);
    return map;
  }
};

TEST_F(BracketsTest, AFlashUpdateRemembersThePreviousBracketAndNotesARealChange) {
  const auto map = New<UserFlashTournamentDataMap>();
  EXPECT_EQ(map->BracketId(), -1);
  EXPECT_FALSE(IsValid(map->TournamentRoomData()));

  auto first = Fixture::FlashBracket(Core::TimeUtils::Now());
  map->SetData(first);
  map->HandleDataUpdated(first);
  EXPECT_EQ(map->MostRecentBracketName(), "");
  EXPECT_EQ(map->MostRecentBracketNameInnerShadowColor(), "#FFFFFF");
  EXPECT_TRUE(map->HasActiveFlashTournament());
  EXPECT_EQ(map->BracketId(), Fixture::kFlashBracketId);
  // The tournament world is locked for this player: no refresh is armed, even while it runs.
  map->StartUpdateTimer(0);
  EXPECT_FALSE(map->PendingDelay());

  auto next = Fixture::FlashBracket(Core::TimeUtils::Now(), 540);
  next->bracketId = Fixture::kFlashBracketId + 1;
  next->bracketName = "Comet 13";
  map->SetData(next);
  map->HandleDataUpdated(next);
  EXPECT_EQ(map->MostRecentBracketName(), "Comet 12");
  EXPECT_EQ(map->MostRecentBracketNameInnerShadowColor(), "#FF6B2B");
  EXPECT_EQ(map->TournamentRoomData()->GetTournamentId(),
            TournamentId(std::nullopt, Fixture::kFlashBracketId + 1));
}

TEST_F(BracketsTest, ASuperUpdateOfANewBracketKeepsTheOldOneWithItsProgress) {
  const auto map = New<UserSuperTournamentDataMap>();
  EXPECT_EQ(map->BracketId(), -1);
  auto first = Fixture::SuperBracket(Core::TimeUtils::Now());
  first->progress->score = 700;
  first->progress->gamesPlayed = 2;
  map->SetData(first);
  map->HandleDataUpdated(first);
  map->TournamentProgress(Fixture::kSuperBracketId)->UpdateProgress(300);
  EXPECT_EQ(map->TournamentProgress(Fixture::kSuperBracketId)->Score(), 1000);

  // The same bracket and end: nothing is kept apart.
  auto same = Fixture::SuperBracket(Core::TimeUtils::Now());
  map->SetData(same);
  map->HandleDataUpdated(same);
  EXPECT_EQ(map->MostRecentBracketName(), "");

  auto next = Fixture::SuperBracket(Core::TimeUtils::Now(), 5400, Fixture::kSuperBracketId + 1);
  next->bracketName = "Nova 31";
  map->SetData(next);
  map->HandleDataUpdated(next);
  EXPECT_EQ(map->MostRecentBracketName(), "Nova 30");
  EXPECT_EQ(map->BracketName(Fixture::kSuperBracketId), "Nova 30");
  EXPECT_TRUE(IsValid(map->TournamentRoomData(Fixture::kSuperBracketId)));
  EXPECT_EQ(map->TournamentProgress(Fixture::kSuperBracketId + 1)->Score(), 0);
  // A bracket neither current nor earlier gets a fresh progress that is kept nowhere.
  map->TournamentProgress(99)->UpdateProgress(50);
  EXPECT_EQ(map->TournamentProgress(99)->Score(), 0);
  EXPECT_FALSE(IsValid(map->TournamentRoomData(99)));

  // A new event keeps the old bracket but not as the most recent name.
  auto other = Fixture::SuperBracket(Core::TimeUtils::Now(), 600, 40);
  other->eventId = Fixture::kSuperEventId + 1;
  other->bracketName = "Nova 40";
  map->SetData(other);
  map->HandleDataUpdated(other);
  EXPECT_EQ(map->MostRecentBracketName(), "Nova 30");
  EXPECT_EQ(map->BracketName(Fixture::kSuperBracketId + 1), "Nova 31");
}

// The most recent bracket is the player's own: the first update for another account, which comes
// with their bracket, leaves none, so the news of an ended bracket can't name the last player's.
TEST_F(BracketsTest, AnUpdateForAnotherPlayerLeavesNoMostRecentBracket) {
  const auto becomePlayer = [](int32_t id) {
    auto player = New<UserInfoMessage>();
    player->id = id;
    player->level = 3;
    Core::UserInfo::Instance()->SetData(player);
  };
  const auto flash = New<UserFlashTournamentDataMap>();
  const auto super = New<UserSuperTournamentDataMap>();
  const auto update = [&](int bracketId, const std::string& name) {
    auto f = Fixture::FlashBracket(Core::TimeUtils::Now(), 600);
    f->bracketId = bracketId;
    f->bracketName = name;
    flash->SetData(f);
    flash->HandleDataUpdated(f);
    auto s = Fixture::SuperBracket(Core::TimeUtils::Now(), 600 + bracketId, bracketId);
    s->bracketName = name;
    super->SetData(s);
    super->HandleDataUpdated(s);
  };
  update(30, "Mine 30");
  update(31, "Mine 31");
  ASSERT_EQ(flash->MostRecentBracketName(), "Mine 30");
  ASSERT_EQ(super->MostRecentBracketName(), "Mine 30");

  becomePlayer(6);
  update(70, "Theirs 70");
  EXPECT_EQ(flash->MostRecentBracketName(), "");
  EXPECT_EQ(flash->MostRecentBracketNameInnerShadowColor(), "#FFFFFF");
  EXPECT_EQ(super->MostRecentBracketName(), "");
  EXPECT_EQ(super->MostRecentBracketNameInnerShadowColor(), "#FFFFFF");

  update(71, "Theirs 71");
  EXPECT_EQ(flash->MostRecentBracketName(), "Theirs 70") << "their own brackets follow on";
  EXPECT_EQ(super->MostRecentBracketName(), "Theirs 70");
}

// Brackets are shared by every player of their hour, so another account's reward or summary may
// name a bracket that the last player had: the earlier brackets kept for the run are the player's
// own, and a change of account starts them afresh, while the new player's follow on.
TEST_F(BracketsTest, AnUpdateForAnotherPlayerForgetsTheLastPlayersEarlierBrackets) {
  const auto super = New<UserSuperTournamentDataMap>();
  const auto update = [&](int bracketId, int score) {
    auto s = Fixture::SuperBracket(Core::TimeUtils::Now(), 600 + bracketId, bracketId);
    s->progress->score = score;
    super->SetData(s);
    super->HandleDataUpdated(s);
  };
  update(30, 700);
  super->TournamentProgress(30)->UpdateProgress(300);
  update(31, 0);
  ASSERT_EQ(super->TournamentProgress(30)->Score(), 1000);

  auto player = New<UserInfoMessage>();
  player->id = 6;
  player->level = 3;
  Core::UserInfo::Instance()->SetData(player);
  update(70, 40);
  for (const int bracketId : {30, 31}) {
    EXPECT_EQ(super->TournamentProgress(bracketId)->Score(), 0) << bracketId;
    EXPECT_FALSE(IsValid(super->TournamentRoomData(bracketId))) << bracketId;
    EXPECT_EQ(super->BracketName(bracketId), "") << bracketId;
  }

  update(71, 0);
  EXPECT_EQ(super->TournamentProgress(70)->Score(), 40) << "their own brackets are kept";
  EXPECT_TRUE(IsValid(super->TournamentRoomData(70)));
}

// So are the boards of those brackets: another account's game neither takes the last player's row
// for its own, nor moves that row with its rounds, nor counts it in its team.
TEST_F(BracketsTest, ABoardKeptForTheLastPlayerIsNoneOfTheNewPlayers) {
  const auto boards = New<SuperTournamentLeaderboardManager>();
  const auto row = [](int userId, int score) {
    auto message = New<UserSuperTournamentLeaderboardMessage>();
    message->userId = userId;
    message->bracketId = 30;
    message->teamId = 1;
    message->progress = New<UserSuperTournamentProgressMessage>();
    message->progress->score = score;
    message->progress->gamesPlayed = 1;
    return message;
  };
  auto copy = New<SuperTournamentLeaderboardMessage>();
  copy->bracketId = 30;
  copy->leaderboardInfo.push_back(row(8, 500));
  copy->userLeaderboardInfo = row(5, 1200);
  boards->SetData(copy);
  boards->HandleDataUpdated(copy);
  ASSERT_EQ(boards->GetUserLeaderboardData(30)->Score(), 1200);
  ASSERT_EQ(boards->GetTotalScoreForTeam(30, 1), 1700);

  auto player = New<UserInfoMessage>();
  player->id = 6;
  player->level = 3;
  Core::UserInfo::Instance()->SetData(player);
  boards->UpdatePlayerRank(30, 90, 1);
  EXPECT_EQ(boards->GetUserLeaderboardData(30)->Score(), 0);
  EXPECT_TRUE(boards->GetLeaderboardData(30, 1).empty());
  EXPECT_EQ(boards->GetTotalScoreForTeam(30, 1), 0);

  copy->userLeaderboardInfo = row(6, 300);
  boards->SetData(copy);
  boards->HandleDataUpdated(copy);
  EXPECT_EQ(boards->GetUserLeaderboardData(30)->Score(), 300) << "their own board is kept";
  EXPECT_EQ(boards->GetTotalScoreForTeam(30, 1), 800);

  // The first copy that comes for yet another account, before anything asks the board, may carry
  // that player's row alone: it is theirs, not put aside with the last player's.
  player->id = 7;
  Core::UserInfo::Instance()->SetData(player);
  copy->leaderboardInfo.clear();
  copy->userLeaderboardInfo = row(7, 40);
  boards->SetData(copy);
  boards->HandleDataUpdated(copy);
  EXPECT_EQ(boards->GetUserLeaderboardData(30)->Score(), 40) << "the new player's own row";
  EXPECT_EQ(boards->GetTotalScoreForTeam(30, 1), 40);
}

TEST_F(BracketsTest, OnlyABoardOfThePlayersOwnSuperBracketHoldsBackTheNextRefresh) {
  const auto map = New<UserSuperTournamentDataMap>();
  const auto current = Fixture::SuperBracket(Core::TimeUtils::Now());
  map->SetData(current);
  map->HandleDataUpdated(current);
  SuperTournamentManager::Instance()->SetContextData(map, nullptr);
  const auto boards = New<SuperTournamentLeaderboardManager>();
  const auto copy = [&](int bracketId) {
    auto message = New<SuperTournamentLeaderboardMessage>();
    message->bracketId = bracketId;
    boards->SetData(message);
    boards->HandleDataUpdated(message);
  };

  copy(Fixture::kSuperBracketId - 1);
  EXPECT_FALSE(boards->LastUpdateTime()) << "an earlier bracket's board is no refresh";
  copy(Fixture::kSuperBracketId);
  ASSERT_TRUE(boards->LastUpdateTime());
  EXPECT_NEAR(*boards->LastUpdateTime(), Time::Real(), 0.1);
  SuperTournamentManager::Instance()->SetContextData(nullptr, nullptr);
}

TEST_F(BracketsTest, TheSuperRefreshWaitsTheTimeLeftAtMostTenSeconds) {
  const auto map = SuperMap(3);
  map->StartUpdateTimer(0);
  ASSERT_TRUE(map->PendingDelay());
  EXPECT_NEAR(*map->PendingDelay(), 3, 0.01);

  auto later = Fixture::SuperBracket(Core::TimeUtils::Now(), 3600);
  map->SetData(later);
  map->HandleDataUpdated(later);
  map->StartUpdateTimer(0);
  EXPECT_NEAR(*map->PendingDelay(), 10, 0.01);
  // After the refresh was refused, the retry comes after exactly ten seconds.
  map->StartUpdateTimer(10);
  EXPECT_NEAR(*map->PendingDelay(), 10, 0.01);
  // With the event over, nothing is armed.
  auto over = Fixture::SuperBracket(Core::TimeUtils::Now());
  over->endTime = Core::TimeUtils::Now() - 1;
  map->SetData(over);
  map->HandleDataUpdated(over);
  map->StartUpdateTimer(0);
  EXPECT_FALSE(map->PendingDelay());
}

/// The ends of brackets that the bus carried.
class Expiries final : public Tarnix::Events::IEventListener<Events::TournamentExpiredEvent> {
 public:
  void OnEventReceived(const Events::TournamentExpiredEvent& event) override {
    for (const auto& id : event.ExpiredTournamentIds()) ids.push_back(id);
  }
  void AttachToEvents() override {}
  void DetachFromEvents() override {}
  std::vector<TournamentId> ids;
};

TEST_F(BracketsTest, AClosedSuperBracketIsAnnouncedAndARefusedAskComesAgainAfterTenSeconds) {
  const auto heard = New<Expiries>();
  Tarnix::Events::EventManager::AttachListener<Events::TournamentExpiredEvent>(heard);
  const auto map = SuperMap(-5);
  // No server session here, so the ask for the next bracket is refused.
  map->UpdateIfNecessary(false);
  Tarnix::Events::EventManager::DetachListener<Events::TournamentExpiredEvent>(heard);
  EXPECT_EQ(heard->ids, std::vector{TournamentId(std::nullopt, Fixture::kSuperBracketId)});
  ASSERT_TRUE(map->PendingDelay());
  EXPECT_NEAR(*map->PendingDelay(), 10, 0.01);
  // A stopped check does nothing.
  map->StartUpdateTimer(0);
  map->UpdateIfNecessary(true);
  EXPECT_TRUE(map->PendingDelay());
}

// A listener of a bracket's end that throws is reported, and the next bracket is still asked for,
// or its ask armed again: the refresh doesn't stop for good.
TEST_F(BracketsTest, AListenerOfABracketsEndThatThrowsStopsNotItsRefresh) {
  Testing::ExpectLoggedError("broken");
  const auto broken = New<Testing::FailingListener<Events::TournamentExpiredEvent>>();
  Tarnix::Events::EventManager::AttachListener<Events::TournamentExpiredEvent>(broken);
  const auto map = SuperMap(-5);
  EXPECT_NO_THROW(map->UpdateIfNecessary(false));
  Tarnix::Events::EventManager::DetachListener<Events::TournamentExpiredEvent>(broken);
  ASSERT_TRUE(map->PendingDelay());
  EXPECT_NEAR(*map->PendingDelay(), 10, 0.01);
}

TEST_F(BracketsTest, ALevelUpArmsTheSuperRefreshWhileItsEventRuns) {
  const auto map = SuperMap(4);
  EXPECT_FALSE(map->PendingDelay());
  Core::UserInfo::Instance()->SetLevel(4);
  ASSERT_TRUE(map->PendingDelay());
  EXPECT_NEAR(*map->PendingDelay(), 4, 0.01);

  // The flash refresh waits for the tournament world, which is still locked at this level.
  const auto flash = New<UserFlashTournamentDataMap>();
  auto bracket = Fixture::FlashBracket(Core::TimeUtils::Now());
  flash->SetData(bracket);
  flash->HandleDataUpdated(bracket);
  Core::UserInfo::Instance()->SetLevel(5);
  EXPECT_FALSE(flash->PendingDelay());
}

}  // namespace
}  // namespace Tarnix::Game::Tournament
