#include "client/context/game_context_controller.h"
#include "client/i_change_event_controller.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene.h"
#include "features/events/bingo_event.h"
#include "features/events/global/global_event_leaderboard.h"
#include "features/events/global/global_event_manager.h"
#include "features/events/global/global_event_tracker.h"
#include "game/bingo/post_game/post_game_state.h"
#include "game/bingo/round/bingo_game.h"
#include "game/bingo/round/bingo_game_result.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"
#include "message_yaml/message_yaml.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/features/bingo_event.gen.h"
#include "protocol/messages/live_ops/events/global_event.gen.h"
#include "protocol/messages/live_ops/events/limited_time_event.gen.h"
#include "server/features/events.h"
#include "tests/support/game/journey_test.h"
#include "ui/dialogs/processing_dialog.h"

namespace Tarnix::LimitedTimeEvents::GlobalEvents {
namespace {

using namespace Testing;
using namespace Testing::Currencies;

/// The server runs only its personal global event, whose points count double.
class GlobalEventJourney : public JourneyTest {
 protected:
  GlobalEventJourney() { offerEvents = true; }

  void OnlyTheGlobalEvent() {
    auto& rotation =
        static_cast<BingoEventListMessage&>(server.Game().Data().Model(Server::Events::kRotation));
    std::erase_if(rotation.values, [](const Ref<BingoEventMessage>& event) {
      return !event->eventMessage->globalEventMessage;
    });
    ASSERT_EQ(rotation.values.size(), 1u);
    // The sample data runs it for no one, as no screen of this game shows one.
    rotation.values.front()->eventMessage->minLevel = 1;
    rotation.values.front()->eventMessage->globalEventMessage->pointMultiplierTiers = {2, 3};
  }

  int64_t StoredPoints() {
    const auto stored = server.Stored<GlobalEventProgressListMessage>("GlobalEventProgress");
    int64_t points = -1;
    for (const auto& record : stored->values) {
      if (record->promotionEventId == GlobalEventManager::Instance()->GetCurrentGlobalEventId())
        points = record->points;
    }
    return points;
  }

  /// The client hears that the player has no record of any global event, as an answer could say.
  static void TheClientLosesItsRecords() {
    const auto context = Scenes::FindComponent<Core::GameContextController>();
    ASSERT_TRUE(context);
    const auto answer = New<ResponseMessage>();
    answer->gameContext = Bytes();
    answer->deserializedModelMessages["UserInfo"] = context->GetCachedMessage("UserInfo");
    answer->deserializedModelMessages[GlobalEventProgressDictionary::kGameContextKey] =
        New<GlobalEventProgressListMessage>();
    context->UpdateGameContext(*answer, false);
  }

  /// The global event's rows from now on, as "view action", until the test ends.
  const std::vector<std::string>& RecordRows() {
    struct Rows final : QzLog::CategoryTracker<GlobalEventTrackData> {
      std::vector<std::string> sent;
      QzLog::Columns SchemaKeyArray() const override { return {}; }
      QzLog::Columns Values(const GlobalEventTrackData&) override { return {}; }
      void LogWithTrackData(const QzLog::QzLogTrackData& row) override {
        const auto& data = static_cast<const GlobalEventTrackData&>(row);
        sent.push_back(data.ViewName + " " + data.Action);
      }
    };
    struct Recorder final : QzLog::QzLogger {
      Ref<Rows> rows = New<Rows>();
      Ref<QzLog::QzLogTracker> GetTrackerWithCategory(std::string_view category) override {
        return category == GlobalEventTracker::CAT_GLOBAL_EVENT ? rows : nullptr;
      }
    };
    const auto recorder = New<Recorder>();
    QzLog::QzLogger::SetInstance(recorder);
    _recording = true;
    return recorder->rows->sent;
  }

  void TearDown() override {
    if (std::exchange(_recording, false)) QzLog::QzLogger::SetInstance(nullptr);
    JourneyTest::TearDown();
  }

  /// The points that the completions reported, all rounds together.
  int64_t ReportedPoints() const {
    int64_t points = 0;
    for (const auto& round : server.ReceivedEvents<CompleteBingoGameChangeEventMessage>()) {
      if (round->globalEventScore) points += round->globalEventScore->pointsEarned;
    }
    return points;
  }

 private:
  bool _recording = false;
};

TEST_F(GlobalEventJourney, ARoundScoresDoublePointsThatTheServerKeepsAndRanksAmongOthers) {
  OnlyTheGlobalEvent();
  Boot();
  player.Wait(1.5);
  EXPECT_TRUE(player.SeesNo("words_of_the_week_dialog"));  // a global event has no intro
  const auto manager = GlobalEventManager::Instance();
  ASSERT_GT(manager->GetCurrentGlobalEventId(), 0);
  EXPECT_TRUE(manager->IsValidUserProgress()) << "a personal event needs no bracket";

  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 2});
  Flush();
  const int64_t points = manager->GetCurrentGlobalEventProgress()->Points();
  EXPECT_GT(points, 0);
  EXPECT_EQ(points % 2, 0) << "the first tier doubles the round's score";
  EXPECT_EQ(ReportedPoints(), points);
  EXPECT_EQ(StoredPoints(), points);
  ExpectServerAgrees();

  // This game has no leaderboard screen; the rows are what one would show.
  manager->RefreshLeaderboard();
  Settle();
  const auto board = GlobalEventLeaderboard::Instance();
  board->RankUserList();
  ASSERT_EQ(board->UserList().size(), 21u) << "twenty invented players and the player";
  int players = 0;
  for (size_t i = 0; i < board->UserList().size(); ++i) {
    const auto& row = board->UserList()[i];
    if (i > 0) EXPECT_GE(board->UserList()[i - 1]->Points(), row->Points());
    if (!row->IsPlayer()) continue;
    ++players;
    EXPECT_EQ(row->Points(), points);
  }
  EXPECT_EQ(players, 1);

  Restart();
  const auto progress = GlobalEventManager::Instance()->GetCurrentGlobalEventProgress();
  EXPECT_EQ(progress->Points(), points);
  EXPECT_EQ(progress->RewardedPoints(), points >= 500 ? progress->RewardedPoints() : 0)
      << "no threshold below the first is paid";
  ExpectServerAgrees();
}

// A round played while the player has no record of the running event reports no points for it,
// and adds them to nothing: the stand-in that the manager answers without a record is every
// event's, and points kept in it would be counted again for the next event without one.
TEST_F(GlobalEventJourney, ARoundWithoutARecordOfTheEventReportsNoPointsAndKeepsNone) {
  OnlyTheGlobalEvent();
  Boot();
  const auto manager = GlobalEventManager::Instance();
  const int eventId = manager->GetCurrentGlobalEventId();
  ASSERT_GT(eventId, 0);
  TheClientLosesItsRecords();
  ASSERT_EQ(manager->GetCurrentGlobalEventProgress()->Points(), 0);

  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 2});
  Flush();
  const auto rounds = server.ReceivedEvents<CompleteBingoGameChangeEventMessage>();
  ASSERT_EQ(rounds.size(), 1u);
  ASSERT_TRUE(rounds.front()->globalEventScore);
  EXPECT_EQ(rounds.front()->globalEventScore->promotionEventId, eventId);
  EXPECT_EQ(rounds.front()->globalEventScore->pointsEarned, 0);
  EXPECT_EQ(rounds.front()->globalEventScore->rewardedPoints, 0);
  EXPECT_EQ(StoredPoints(), 0);

  TheClientLosesItsRecords();
  EXPECT_EQ(manager->GetCurrentGlobalEventProgress()->Points(), 0)
      << "the stand-in kept the points of a round";
  ExpectServerAgrees();
}

// A tier's multiplier from the event's data as great as an int holds makes the round's points the
// most that an int holds, never a product turned round to a loss that the server would refuse;
// the server keeps the same points, and a restart shows them.
TEST_F(GlobalEventJourney, ARoundAtTheLargestMultiplierScoresTheMostPointsOnBothSides) {
  OnlyTheGlobalEvent();
  auto& rotation =
      static_cast<BingoEventListMessage&>(server.Game().Data().Model(Server::Events::kRotation));
  rotation.values.front()->eventMessage->globalEventMessage->pointMultiplierTiers = {INT32_MAX};
  Boot();
  player.Wait(1.5);
  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 2});
  Flush();
  const auto manager = GlobalEventManager::Instance();
  EXPECT_EQ(ReportedPoints(), INT32_MAX);
  EXPECT_EQ(manager->GetCurrentGlobalEventProgress()->Points(), INT32_MAX);
  EXPECT_EQ(StoredPoints(), INT32_MAX);
  Restart();
  EXPECT_EQ(GlobalEventManager::Instance()->GetCurrentGlobalEventProgress()->Points(), INT32_MAX);
  ExpectServerAgrees();
}

// Thresholds that an event's data names pay once each, lowest first, as the round's points pass
// them: the player's gems grow by every tier passed, the round tells the server the highest, and
// the server pays the same. The next round passes none again and claims nothing.
TEST_F(GlobalEventJourney, ThresholdsPassedInOneRoundPayOnceEachOnBothSides) {
  OnlyTheGlobalEvent();
  server.GameModel<GlobalEventRewardsV2Message>("GlobalEventRewards").thresholdRewards =
      MessageYaml::Parse<GlobalEventRewardsV2Message>(R"(
        thresholdRewards:
          3: {rewardedCurrency: {currencyAmounts: [{currencyId: 2, amount: 4000}]}}
          1: {rewardedCurrency: {currencyAmounts: [{currencyId: 2, amount: 1000}]}}
          2: {rewardedCurrency: {currencyAmounts: [{currencyId: 2, amount: 2000}]}}
      )")
          ->thresholdRewards;
  Boot();
  player.Wait(1.5);
  const int64_t gems = Balance(Gems);
  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 2});
  Flush();
  const auto progress = GlobalEventManager::Instance()->GetCurrentGlobalEventProgress();
  ASSERT_GE(progress->Points(), 3);
  EXPECT_EQ(progress->RewardedPoints(), 3);
  // A round pays a few gems of its own.
  const int64_t paid = Balance(Gems) - gems;
  EXPECT_GE(paid, 7000) << "each of the three tiers paid";
  EXPECT_LT(paid, 8000) << "each of the three tiers paid once";
  auto rounds = server.ReceivedEvents<CompleteBingoGameChangeEventMessage>();
  ASSERT_EQ(rounds.size(), 1u);
  ASSERT_TRUE(rounds.back()->globalEventScore);
  EXPECT_EQ(rounds.back()->globalEventScore->rewardedPoints, 3);
  ExpectServerAgrees();

  player.PlayARound({.cards = 2});
  Flush();
  EXPECT_LT(Balance(Gems) - gems - paid, 1000) << "no tier pays twice";
  rounds = server.ReceivedEvents<CompleteBingoGameChangeEventMessage>();
  ASSERT_EQ(rounds.size(), 2u);
  EXPECT_EQ(rounds.back()->globalEventScore->rewardedPoints, 0);
  ExpectServerAgrees();
}

// A tier's multiplier of none or below, from the event's data, counts once, as the server counts
// the round's most points: a round of three bingos earned none, or lost six.
TEST_F(GlobalEventJourney, ATierOfNoneOrBelowCountsTheRoundOnce) {
  OnlyTheGlobalEvent();
  auto& rotation =
      static_cast<BingoEventListMessage&>(server.Game().Data().Model(Server::Events::kRotation));
  auto& tiers = rotation.values.front()->eventMessage->globalEventMessage->pointMultiplierTiers;
  tiers = {0};
  Boot();
  player.Wait(1.5);
  const auto manager = GlobalEventManager::Instance();
  const auto event = As<Game::BingoEvents::BingoEvent>(
      LimitedTimeEventManagerLocator::GetManager()->ActiveEventUserCanParticipateInForFilter(
          manager));
  ASSERT_TRUE(event);
  for (const int tier : {0, -2}) {
    event->Message()->eventMessage->globalEventMessage->pointMultiplierTiers = {tier};
    Game::Bingo::BingoGame::GameStartedEvent().Invoke(nullptr);
    const int64_t before = manager->GetCurrentGlobalEventProgress()->Points();
    const auto result = New<Game::Bingo::BingoGameResult>();
    result->bingoPerCard = {3};
    result->bingoWinCalledCardIndices = {0};
    result->bingoWinCalledNumbers = {1};
    Game::Bingo::PostGameStateMachineBehaviour::HandleGameResult(result, 1, 0, {}, -1, false, 0,
                                                                 nullptr);
    EXPECT_EQ(manager->GetCurrentGlobalEventProgress()->Points() - before, 3) << tier;
  }
}

// A round begun while the running event is out of the player's reach, as when its level was
// raised over theirs, still starts from no points: an event back within reach by the round's end
// took the points of the round before it again, as this round's.
TEST_F(GlobalEventJourney, ARoundBegunOutsideTheEventCountsNoPointsOfTheRoundBefore) {
  OnlyTheGlobalEvent();
  Boot();
  player.Wait(1.5);
  const auto manager = GlobalEventManager::Instance();
  const auto event = As<Game::BingoEvents::BingoEvent>(
      LimitedTimeEventManagerLocator::GetManager()->ActiveEventUserCanParticipateInForFilter(
          manager));
  ASSERT_TRUE(event);
  const auto start = [] { Game::Bingo::BingoGame::GameStartedEvent().Invoke(nullptr); };
  // A round of one bingo on one card scores its card's bingos.
  const auto end = [&](int bingos) {
    const auto result = New<Game::Bingo::BingoGameResult>();
    if (bingos > 0) {
      result->bingoPerCard = {bingos};
      result->bingoWinCalledCardIndices = {0};
      result->bingoWinCalledNumbers = {1};
    }
    Game::Bingo::PostGameStateMachineBehaviour::HandleGameResult(result, 1, 0, {}, -1, false, 0,
                                                                 nullptr);
    return manager->GetCurrentGlobalEventProgress()->Points();
  };

  start();
  const int64_t before = manager->GetCurrentGlobalEventProgress()->Points();
  const int64_t afterFirst = end(3);
  ASSERT_EQ(afterFirst - before, 6) << "the first tier doubles the round's score";

  int& minLevel = event->Message()->eventMessage->minLevel;
  const int reachable = std::exchange(minLevel, 1'000'000);
  start();
  minLevel = reachable;
  EXPECT_EQ(end(0), afterFirst) << "a round of no score added the last round's points again";
}

// The game shows no screen of a global event, so its points pay nothing: a prize that no screen
// showed would move a balance unexplained. Past the points that once paid a first prize, nothing
// has been paid on either side.
TEST_F(GlobalEventJourney, PointsPayNoPrizeThatNoScreenShows) {
  OnlyTheGlobalEvent();
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 4});
  Flush();
  const auto progress = GlobalEventManager::Instance()->GetCurrentGlobalEventProgress();
  ASSERT_GE(progress->Points(), 500) << "past the points that once paid";
  EXPECT_EQ(progress->RewardedPoints(), 0);
  for (const auto& round : server.ReceivedEvents<CompleteBingoGameChangeEventMessage>())
    if (round->globalEventScore) EXPECT_EQ(round->globalEventScore->rewardedPoints, 0);
  ExpectServerAgrees();
}

// Without a served interval a leaderboard refresh goes out once in a second at most, however
// often the player opens the event within it.
TEST_F(GlobalEventJourney, RefreshesWithoutAnIntervalGoOutOnceASecond) {
  Boot();
  const auto manager = GlobalEventManager::Instance();
  const int before = server.CountCalls<GlobalEventGetLeaderboardMessage>();
  for (int tap = 0; tap < 10; ++tap) {
    manager->RefreshLeaderboard();
    player.Wait(0.1);
  }
  Settle();
  const int sent = server.CountCalls<GlobalEventGetLeaderboardMessage>() - before;
  EXPECT_GE(sent, 1);
  EXPECT_LE(sent, 2) << "ten refreshes over a second";
}

// No event places the player here, so a matching polls until the server's time-out.
TEST_F(GlobalEventJourney, ARefreshUnderWayWhenAMatchingBeginsStartsNoSecondRoundOfPolling) {
  Boot();
  const auto manager = GlobalEventManager::Instance();
  const auto polls = [&](bool refreshFirst) {
    const int before = server.CountCalls<GlobalEventGetLeaderboardMessage>();
    if (refreshFirst) manager->RefreshLeaderboard();
    manager->CheckMatchmaking();
    // The device's clock set back a day meanwhile: the time-out is a span all the same.
    if (refreshFirst) Time::UseSteppedClock(Time::UtcNow().AddSeconds(-86400 - Time::Real()));
    EXPECT_TRUE(RunUntil([&] { return !manager->IsCheckingMatchmaking(); }, 120));
    player.Wait(2);
    // The matching gave up: the game says the connection failed.
    EXPECT_TRUE(player.SeesConnectionError());
    player.Tap("connection_error_dialog/Retry");
    Settle();
    return server.CountCalls<GlobalEventGetLeaderboardMessage>() - before;
  };
  const int withRefresh = polls(true);
  const int alone = polls(false);
  EXPECT_GT(alone, 3);
  EXPECT_EQ(withRefresh, alone + 1) << "the refresh's answer is the refresh's alone";
}

// The connection lost during a matching tears the game down, and a retry starts it afresh: the
// earlier run's matching goes with it and polls no more, so no notice of its time-out comes later.
TEST_F(GlobalEventJourney, AMatchingEndsWithTheRunThatBeganIt) {
  Boot();
  Weak<Object> earlier;
  {
    const auto manager = GlobalEventManager::Instance();
    earlier = Ref<Object>(manager);
    manager->CheckMatchmaking();
    ASSERT_TRUE(
        RunUntil([&] { return server.CountCalls<GlobalEventGetLeaderboardMessage>() >= 2; }, 10));
  }
  // Lost on another request, while the matching waits to ask again.
  player.Wait(0.2);
  server.FailNext(Fault::Unreachable);
  Core::ChangeEventControllerLocator::Get()->FlushChangeEvents(true);
  player.WaitForConnectionError();
  player.Retry();
  Settle();
  const int polls = server.CountCalls<GlobalEventGetLeaderboardMessage>();
  player.Wait(40);
  EXPECT_EQ(server.CountCalls<GlobalEventGetLeaderboardMessage>(), polls);
  EXPECT_FALSE(player.SeesConnectionError());
  EXPECT_FALSE(earlier) << "the earlier run's manager is still held";
}

// The matching's own request lost: the game is torn down, and the answer's failure, heard by the
// matching too, starts no poll in the run that follows.
TEST_F(GlobalEventJourney, AMatchingWhoseOwnRequestIsLostPollsNoMore) {
  Boot();
  Weak<Object> earlier;
  {
    const auto manager = GlobalEventManager::Instance();
    earlier = Ref<Object>(manager);
    server.FailNext(Fault::Unreachable);
    manager->CheckMatchmaking();
  }
  player.WaitForConnectionError();
  player.Wait(3);
  player.Retry();
  Settle();
  const int polls = server.CountCalls<GlobalEventGetLeaderboardMessage>();
  player.Wait(40);
  EXPECT_EQ(server.CountCalls<GlobalEventGetLeaderboardMessage>(), polls);
  EXPECT_FALSE(player.SeesConnectionError());
  EXPECT_FALSE(earlier) << "the earlier run's manager is still held";
}

// The matching's check ends its own spinner only: one that another flow put up stays.
TEST_F(GlobalEventJourney, AMatchingLeavesAnotherFlowsSpinnerUp) {
  OnlyTheGlobalEvent();
  Boot();
  const auto manager = GlobalEventManager::Instance();
  ASSERT_TRUE(manager->IsValidUserProgress());
  const auto other = New<UI::ProcessingViewController>();
  UI::ProcessingViewController::Present(other, UI::ViewPresentation::Immediate);
  ASSERT_TRUE(RunUntil([&] { return other->Showing(); }));
  manager->CheckMatchmaking();
  ASSERT_TRUE(RunUntil([&] { return !manager->IsCheckingMatchmaking(); }, 30));
  player.Wait(1);
  EXPECT_TRUE(other->Showing());
  EXPECT_TRUE(player.Sees("processing_view_dialog"));
  UI::ProcessingViewController::Dismiss(other);
  player.WaitUntilGone("processing_view_dialog");
}

// A tap on the global event's icon counts one click, and two fingers on it in one frame are one
// tap: one row, not one for each finger.
TEST_F(GlobalEventJourney, TwoFingersOnTheEventsIconCountOneClick) {
  OnlyTheGlobalEvent();
  server.WithPlayer([](Server::Call& call) {
    Server::Events::Rotate(call);
    for (const auto& record : call.Edit(Server::Events::kEventProgress).values)
      record->eventDialogSeenFlag |= 1;
  });
  Boot();
  ASSERT_TRUE(GlobalEventManager::Instance()->IsGlobalEventActive());
  const std::string icon = "EventTray/Viewport/Content/Container_1/limited_time_event_button_view";
  player.WaitFor(icon);
  player.Wait(0.6);

  const auto& rows = RecordRows();
  const auto clicks = [&] { return std::ranges::count(rows, "GEHUDIcon Click"); };
  player.ClickInOneFrame({icon, icon});
  player.Wait(0.5);
  EXPECT_EQ(clicks(), 1);
  player.Tap(icon);
  player.Wait(0.5);
  EXPECT_EQ(clicks(), 2) << "a later tap counts again";
}

// The global event has no notice dialog in this game: the steps that find its notice due, one
// every 0.8 s until the player has seen it, record no view of a dialog that never showed.
TEST_F(GlobalEventJourney, ANoticeWithoutADialogRecordsNoViewOfOne) {
  OnlyTheGlobalEvent();
  const auto& rows = RecordRows();
  Boot();
  ASSERT_TRUE(GlobalEventManager::Instance()->IsGlobalEventActive());
  player.Wait(8);
  EXPECT_EQ(std::ranges::count(rows, "GEMOTDPromoDialog View"), 0);
}

}  // namespace
}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents
