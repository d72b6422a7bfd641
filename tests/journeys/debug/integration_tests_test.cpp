#include "debug/integration_tests.h"

#include <limits>
#include <ranges>

#include "client/context/user_info.h"
#include "engine/authoring/type_info.h"
#include "features/economy/mystery_boxes/app_mystery_box.h"
#include "game_data/app_constants.h"
#include "game_data/currency/currency_amount.h"
#include "game_data/currency/currency_manager.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "server/call.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Debug {
namespace {

using namespace Testing;
namespace Verdict = Core::IntegrationTest;

/// The harness's components run against the local server as a testing user, whose debug events
/// the server takes.
class IntegrationTestsJourney : public JourneyTest {
 protected:
  ~IntegrationTestsJourney() override { Verdict::Reset(); }

  void BootAsTestingUser() {
    SetStoredLevel(3);
    Boot();
    server.WithPlayer([](Server::Call& call) { call.User().isTestingUser = true; });
    Flush();
    Restart();
  }

  template <class Test>
  Ref<Test> MakeTest() {
    return SceneObject::Create(TypeName<Test>())->template AddComponent<Test>();
  }

  /// The object is taken while the test is sure to hold it: a verdict can take the scene, and the
  /// test with it.
  Verdict::Result WaitForVerdict(const Ref<Component>& test) {
    return WaitForVerdict(Ref<SceneObject>(&test->Owner()));
  }
  Verdict::Result WaitForVerdict(const Ref<SceneObject>& object) {
    player.WaitUntil("the test's verdict", [&] {
      return Verdict::ResultOf(object).outcome != Verdict::Outcome::Running;
    });
    return Verdict::ResultOf(object);
  }

  size_t Calls(std::string_view method) const {
    return std::ranges::count_if(server.calls,
                                 [&](const auto& call) { return call.method == method; });
  }
};

TEST_F(IntegrationTestsJourney, ARoundStartsAndAnotherIsReportedWithTheirCostsGranted) {
  BootAsTestingUser();
  const auto start = MakeTest<Bingo::StartBingoGameIntegrationTests>();
  start->cardCount = 4;
  EXPECT_EQ(start->Progress(), 0);
  start->StartTest();
  EXPECT_EQ(WaitForVerdict(start).outcome, Verdict::Outcome::Passed);
  EXPECT_EQ(start->Progress(), 1);
  EXPECT_EQ(Calls("generateAndStartBingoGame"), 1u);
  // Four cards, no auto-daub, and no free retry: the harness's start is its own.
  EXPECT_EQ(LastStart()->cardCount, 4);
  EXPECT_EQ(LastStart()->autoDaubCardCount, 0);
  EXPECT_FALSE(LastStart()->allowFreeRetry);

  const auto complete = MakeTest<Bingo::CompleteBingoGameIntegrationTests>();
  // The server pays a made-up round no more than its deal could: one bingoed card of the first
  // room brings three tickets.
  complete->rewardedTickets = 3;
  const int64_t experience = Core::UserInfo::Instance()->Experience();
  complete->StartTest();
  EXPECT_EQ(WaitForVerdict(complete).outcome, Verdict::Outcome::Passed);
  EXPECT_EQ(Core::UserInfo::Instance()->Experience(), experience + 50);
  // The made-up round counts no cards on the client, as the real round's screen would have.
  EXPECT_EQ(server.ReceivedEvents<CompleteBingoGameChangeEventMessage>().size(), 1u);
}

// A verdict can take the scene, and the test's object with it: a refused report is a sync error,
// which loads the running scene again, and a start that finds no server opens the connection
// error's scene. One whose object went first has failed too, and its answer finds nobody to tell.
TEST_F(IntegrationTestsJourney, ARefusedReportOrAFailedStartIsAFailedVerdict) {
  BootAsTestingUser();
  const auto complete = MakeTest<Bingo::CompleteBingoGameIntegrationTests>();
  complete->rewardedTickets = 4;  // one more than the round could pay
  complete->StartTest();
  EXPECT_EQ(WaitForVerdict(complete).outcome, Verdict::Outcome::Failed);
  player.WaitForLobby();

  const auto gone = MakeTest<Bingo::StartBingoGameIntegrationTests>();
  const Ref<SceneObject> object = &gone->Owner();
  gone->StartTest();
  Destroy(*object);
  EXPECT_EQ(WaitForVerdict(object).reason, "The test's object went before its verdict.");
  Settle();

  player.Wait(6);  // the start handler's spacing
  server.FailNext(Fault::Unreachable, "generateAndStartBingoGame");
  const auto start = MakeTest<Bingo::StartBingoGameIntegrationTests>();
  start->StartTest();
  EXPECT_EQ(WaitForVerdict(start).outcome, Verdict::Outcome::Failed);
}

// Rounds in quick succession: the start request goes out once, as the start handler spaces them,
// while every round's grant and report reach the server.
TEST_F(IntegrationTestsJourney, RepeatedRoundsStartOnceAndReportEveryRound) {
  // A test scene sets the room and the round's figures on it as on the single report.
  const TypeInfo* type = TypeInfo::Find(typeid(Bingo::RepeatedBingoGameIntegrationTests));
  ASSERT_NE(type, nullptr);
  for (const char* field : {"roomId", "cardCount", "rewardedExp", "numberOfDaubs", "numTimes"}) {
    EXPECT_NE(type->FindField(field), nullptr) << field;
  }

  BootAsTestingUser();
  const auto test = MakeTest<Bingo::RepeatedBingoGameIntegrationTests>();
  test->numTimes = 3;
  test->StartTest();
  EXPECT_EQ(WaitForVerdict(test).outcome, Verdict::Outcome::Passed);
  player.WaitUntil("the reports", [&] {
    return server.ReceivedEvents<CompleteBingoGameChangeEventMessage>().size() == 3;
  });
  player.Wait(1);
  EXPECT_EQ(Calls("generateAndStartBingoGame"), 1u);
  EXPECT_EQ(server.ReceivedEvents<CompleteBingoGameChangeEventMessage>().size(), 3u);
}

// A start that the start handler holds back, as it does within six seconds of the last, never
// reaches the server and so has no answer: both starting tests fail at once instead of waiting on
// it for ever.
TEST_F(IntegrationTestsJourney, AStartHeldBackByTheHandlersSpacingFailsAtOnce) {
  BootAsTestingUser();
  const auto first = MakeTest<Bingo::StartBingoGameIntegrationTests>();
  first->StartTest();
  EXPECT_EQ(WaitForVerdict(first).outcome, Verdict::Outcome::Passed);

  const auto second = MakeTest<Bingo::StartBingoGameIntegrationTests>();
  second->StartTest();
  EXPECT_EQ(Verdict::ResultOf(Ref<SceneObject>(&second->Owner())).outcome,
            Verdict::Outcome::Failed);
  EXPECT_EQ(second->Progress(), 1);

  const auto currency = MakeTest<Bingo::StartBingoGameCurrencyTests>();
  currency->StartTest();
  const Verdict::Result result = WaitForVerdict(currency);
  EXPECT_EQ(result.outcome, Verdict::Outcome::Failed);
  EXPECT_EQ(result.reason, "API request error on bingo game start currency check.");
  EXPECT_EQ(Calls("generateAndStartBingoGame"), 1u);
}

// With every currency spent and the cost granted exactly, a start leaves nothing of any.
TEST_F(IntegrationTestsJourney, AStartThatSpendsExactlyWhatWasGrantedLeavesNothing) {
  BootAsTestingUser();
  const auto test = MakeTest<Bingo::StartBingoGameCurrencyTests>();
  test->StartTest();
  const Verdict::Result result = WaitForVerdict(test);
  EXPECT_EQ(result.outcome, Verdict::Outcome::Passed) << result.reason;
  EXPECT_TRUE(Bingo::BingoGameTestsHelper::UserHasLeftoverCurrency(0));
  EXPECT_TRUE(Bingo::BingoGameTestsHelper::UserHasLeftoverCurrency(-3));
  ExpectServerAgrees();
}

// Granted five more than the start costs, every currency is left at five; one that can't be (a
// test that expects more than it was given) fails with the amount it expected.
TEST_F(IntegrationTestsJourney, AStartLeavesWhatWasGrantedBeyondItsCost) {
  BootAsTestingUser();
  const auto test = MakeTest<Bingo::StartBingoGameCurrencyTests>();
  test->leftoverCurrency = 5;
  test->StartTest();
  const Verdict::Result result = WaitForVerdict(test);
  EXPECT_EQ(result.outcome, Verdict::Outcome::Passed) << result.reason;
  EXPECT_TRUE(Bingo::BingoGameTestsHelper::UserHasLeftoverCurrency(5));
  ExpectServerAgrees();

  player.Wait(6);  // the start handler's spacing
  const auto wrong = MakeTest<Bingo::StartBingoGameCurrencyTests>();
  wrong->leftoverCurrency = 5;
  wrong->StartTest();
  // A key that the test didn't grant is still held when the start is answered.
  Currency::CurrencyManagerFactory::GetCurrencyManager()->GainCurrency(
      Currency::GameCurrencyAmount(AppConstants::Instance()->KeysCurrencyId(), 1));
  const Verdict::Result failed = WaitForVerdict(wrong);
  EXPECT_EQ(failed.outcome, Verdict::Outcome::Failed);
  EXPECT_EQ(failed.reason,
            "User does not have expected leftover currency after having enough to start game. "
            "Expected amount: 5");
}

// A price at the end of the range, with a spare amount on top, grants the most there is rather than
// a debt.
TEST_F(IntegrationTestsJourney, AGrantBeyondTheRangeStaysAtItsEnd) {
  BootAsTestingUser();
  const auto currencies = Currency::CurrencyManagerFactory::GetCurrencyManager();
  const int tickets = AppConstants::Instance()->TicketsCurrencyId();
  Bingo::BingoGameTestsHelper::ClearUserCurrency();
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  Bingo::BingoGameTestsHelper::GrantCurrencyCost(
      Currency::GameCurrencyCost(tickets, kMost - 2, true), 5);
  EXPECT_EQ(currencies->GetUserCurrency(tickets)->Amount(), kMost);

  // So does the experience that a reported round adds to the server's record.
  const Ref<Core::UserInfo> user = Core::UserInfo::Instance();
  user->SetExperience(kMost - 10);
  Bingo::CompleteBingoGameIntegrationTests::TestCompleteGame(1, 50, 10, 1, 1, 1, 10);
  EXPECT_EQ(user->Experience(), kMost);
}

// With the server refusing them the grants never land: the currency tests fail as a request error
// instead of waiting on them for ever.
TEST_F(IntegrationTestsJourney, ACurrencyTestFailsWhenTheServerRefusesItsGrants) {
  BootAsTestingUser();
  server.SetFault(Fault::Refuse);
  const auto start = MakeTest<Bingo::StartBingoGameCurrencyTests>();
  start->StartTest();
  const auto chest = MakeTest<Bingo::OpenMysteryChestCurrencyTests>();
  chest->StartTest();
  for (const Ref<Component>& test : {Ref<Component>(start), Ref<Component>(chest)}) {
    const Verdict::Result result = WaitForVerdict(test);
    EXPECT_EQ(result.outcome, Verdict::Outcome::Failed);
    EXPECT_EQ(result.reason, "API request error on bingo game start currency check.");
  }
}

// Put away while it waits for its grants to land, a currency test goes on once it is back: it still
// sends its request and gives its verdict, where its wait used to end for good with the object.
TEST_F(IntegrationTestsJourney, ACurrencyTestPutAwayWhileItWaitsGoesOnWhenBack) {
  BootAsTestingUser();
  const auto putAwayAndBack = [&](const Ref<Component>& test) {
    test->Owner().SetActive(false);
    player.Wait(1);
    test->Owner().SetActive(true);
    const Verdict::Result result = WaitForVerdict(test);
    EXPECT_EQ(result.outcome, Verdict::Outcome::Passed) << result.reason;
    ExpectServerAgrees();
  };
  const auto start = MakeTest<Bingo::StartBingoGameCurrencyTests>();
  start->StartTest();
  putAwayAndBack(start);
  EXPECT_EQ(Calls("generateAndStartBingoGame"), 1u);

  const auto chest = MakeTest<Bingo::OpenMysteryChestCurrencyTests>();
  chest->StartTest();
  putAwayAndBack(chest);
}

// A key granted exactly opens a chest and is gone.
TEST_F(IntegrationTestsJourney, AChestOpenedWithTheOneKeyGrantedLeavesNothing) {
  BootAsTestingUser();
  const auto test = MakeTest<Bingo::OpenMysteryChestCurrencyTests>();
  test->StartTest();
  const Verdict::Result result = WaitForVerdict(test);
  EXPECT_EQ(result.outcome, Verdict::Outcome::Passed) << result.reason;
  ExpectServerAgrees();
}

TEST_F(IntegrationTestsJourney, AMysteryBoxPlaysWithItsPriceGranted) {
  BootAsTestingUser();
  const auto test = MakeTest<Tarnix::MysteryBox::PlayMysteryBoxIntegrationTests>();
  test->mysteryBoxType = MysteryBox::AppMysteryBoxType::Slots;
  test->StartTest();
  EXPECT_TRUE(Verdict::FailedAssertions().empty()) << Verdict::FailedAssertions().front();
  EXPECT_EQ(WaitForVerdict(test).outcome, Verdict::Outcome::Passed);
  ExpectServerAgrees();
}

TEST_F(IntegrationTestsJourney, AMadeUpRoundShowsItsRewardScreen) {
  Boot();
  const auto test = MakeTest<Bingo::TestPostGame>();
  test->ShowTestPostGameView();
  player.WaitFor("post_bingo_reward_dialog");
  player.Wait(1.5);
  player.Screenshot("integration_test_post_game");
  // Shown again, it takes the place of the last; the screen goes with the test.
  test->ShowTestPostGameView();
  player.Wait(1.5);
  Destroy(test->Owner());
  player.WaitUntilGone("post_bingo_reward_dialog");
}

}  // namespace
}  // namespace Tarnix::Game::Debug
