// The managers over the game's models and the local server: what they charge, send and pay is
// what the server ends up with, after a flush and after a restart.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "base/format.h"
#include "client/i_change_event_controller.h"
#include "core/routines/coroutine_helper.h"
#include "core/time/time_utils.h"
#include "features/tournaments/data/flash_tournament_rewards.h"
#include "features/tournaments/data/tournament_leaderboard_manager.h"
#include "features/tournaments/flash/flash_tournament_data.h"
#include "features/tournaments/flash/flash_tournament_manager.h"
#include "features/tournaments/flash/flash_tournament_requests.h"
#include "features/tournaments/flash_tournament_leaderboard_manager.h"
#include "features/tournaments/super/super_tournament_leaderboard.h"
#include "game_data/app_constants.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/power_ups/random_power_up_generator.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "protocol/messages/bingo/shop/app_item.gen.h"
#include "protocol/messages/bingo/tournaments/polling.gen.h"
#include "protocol/messages/bingo/tournaments/tournament_events.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.h"
#include "server/features/wallet.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/change_event_journal.h"
#include "tests/support/client/client_test.h"
#include "tests/support/game/failing_power_up_stock.h"
#include "tests/support/game/game_models.h"
#include "tests/support/game/tournament_fixture.h"

namespace Tarnix::Game::Tournament {
namespace {

namespace Fixture = Testing::TournamentFixture;

class TournamentManagerTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override { models.Load(context); }

  void SetUp() override {
    GetTournamentLeaderboardsApiRequestHandler::ResetLastRequest();
    GetFlashTournamentLeaderboardApiRequestHandler::ResetLastRequest();
    GetSuperTournamentLeaderboardApiRequestHandler::ResetLastRequest();
    EnterFlashTournamentApiRequestHandler::ResetLastRequest();
  }

  void TearDown() override {
    models.CleanUp();
    TournamentManagerFactory::Reset();
    FlashTournamentManagerFactory::SetManager(nullptr);
    ClientTest::TearDown();
  }

  /// Counts the server's answers to flash entries in `entries`, and turns those for which `notYet`
  /// holds, given the count so far, into "poll again".
  void CountFlashEntries(int& entries, std::function<bool(int)> notYet) {
    server.alterReply = [&entries, notYet = std::move(notYet)](ResponseMessage& reply) {
      const auto& record = reply.callResult ? reply.callResult->returnMessage : nullptr;
      if (!record || record->messageType.empty()) return;
      if (!Is<PollingResponseMessage>(GetContainedMessage(record))) return;
      if (!notYet(++entries)) return;
      auto answer = New<PollingResponseMessage>();
      answer->success = false;
      reply.callResult->returnMessage = New<SelfDescribingProtobufMessage>(*answer);
    };
  }

  static int64_t Tickets() {
    return Currency::CurrencyManagerFactory::GetCurrencyManager()
        ->GetUserCurrency(Fixture::kTickets)
        ->Amount();
  }
  int64_t ServerBalance(int currency) {
    int64_t balance = 0;
    server.WithPlayer(
        [&](Server::Call& call) { balance = Server::Wallet::Balance(call, currency); });
    return balance;
  }

  /// Each power-up as the client holds it and as the server stored it, and how many the server
  /// holds in all.
  int64_t ExpectTheServersPowerUps(const std::string& when) {
    const auto items = server.Stored<AppUserItemListMessage>("AppUserItemList");
    int64_t total = 0;
    for (const auto& powerUp : PowerUps::PowerUpManager::Instance()->GetPowerUpList()) {
      int stored = 0;
      for (const auto& row : items ? items->values : decltype(items->values){}) {
        if (row->metaItemId == powerUp->ItemId()) stored = row->count;
      }
      total += stored;
      EXPECT_EQ(
          PowerUps::PowerUpManager::Instance()->GetUserPowerUpAmount(powerUp->PowerUpId())->amount,
          stored)
          << "power-up " << powerUp->PowerUpId() << " " << when;
    }
    return total;
  }

  static Ref<ITournamentRoomData> Running() {
    return TournamentManagerFactory::GetManager()->LoadTournamentRoomByGroupId(Fixture::kGroupId);
  }

  Testing::GameModels models;
};

TEST_F(TournamentManagerTest, MatchesAreChargedByTheirScheduleOnceAndTheServerAgrees) {
  StartClient();
  const auto manager = TournamentManagerFactory::GetManager();
  const auto tournament = Running();
  ASSERT_TRUE(IsValid(tournament)) << "one tournament is always open";
  const TournamentId id = tournament->GetTournamentId();
  const int64_t tickets = Tickets();
  for (int match = 1; match <= 3; ++match) {
    const auto cost = tournament->CostSchedule().GetCurrentValue(match);
    ASSERT_TRUE(manager->StartTournament(id, match, cost));
  }
  EXPECT_EQ(Tickets(), tickets - 20 - 20 - 40);
  EXPECT_EQ(manager->LoadUserTournamentDataByTournamentId(id)->MatchData().size(), 3u);
  Flush();
  EXPECT_EQ(ServerBalance(Fixture::kTickets), tickets - 80);

  // A tournament the catalogue doesn't have is neither paid nor entered.
  const TournamentId unknown{12345, std::nullopt};
  EXPECT_FALSE(manager->StartTournament(unknown, 1, tournament->CostSchedule().GetCurrentValue(1)));
  EXPECT_EQ(Tickets(), tickets - 80);
  EXPECT_TRUE(manager->LoadUserTournamentDataByTournamentId(unknown)->MatchData().empty());
  // Nor is a match that the player can't pay.
  const auto tooDear = New<Currency::GameCurrencyCost>(Fixture::kTickets, 1'000'000, true);
  EXPECT_FALSE(manager->StartTournament(id, 4, tooDear));
  EXPECT_EQ(manager->LoadUserTournamentDataByTournamentId(id)->MatchData().size(), 3u);
  Flush();
  EXPECT_EQ(ServerBalance(Fixture::kTickets), tickets - 80);
}

TEST_F(TournamentManagerTest, ARefreshInsideTheGapSaysSoInsteadOfLeavingItsCallerWaiting) {
  StartClient();
  const auto boards = TournamentLeaderboardManagerLocator::GetManager();
  int answers = 0;
  ASSERT_TRUE(boards->UpdateLeaderboards(Closure([&answers] { ++answers; }), true));
  EXPECT_FALSE(boards->UpdateLeaderboards(Closure([&answers] { ++answers; }), true));
  EXPECT_TRUE(Testing::RunUntil([&] { return answers == 1; }));
  Testing::RunSeconds(1);
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(boards->HasCurrentLeaderboardForTournamentGroup(Fixture::kGroupId));

  // The flash and the super board alike.
  for (const auto& board : {FlashTournamentLeaderboardManagerLocator::GetManager(),
                            SuperTournamentLeaderboardManagerLocator::GetManager()}) {
    int answered = 0;
    ASSERT_TRUE(board->UpdateLeaderboard(Closure([&answered] { ++answered; }), true));
    EXPECT_FALSE(board->UpdateLeaderboard(Closure([&answered] { ++answered; }), true));
    EXPECT_TRUE(Testing::RunUntil([&] { return answered == 1; }));
  }
}

// The buffer between refreshes is a span: the game's clock corrected ahead doesn't let the next
// one come early, nor corrected back withhold it for the jump's length.
TEST_F(TournamentManagerTest, ABoardRefreshWaitsOutItsBufferWhateverTheClockDoes) {
  StartClient();
  const auto boards = TournamentLeaderboardManagerLocator::GetManager();
  int answers = 0;
  const auto refresh = [&](bool forced) {
    return boards->UpdateLeaderboards(Closure([&answers] { ++answers; }), forced);
  };
  ASSERT_TRUE(refresh(true));
  ASSERT_TRUE(Testing::RunUntil([&] { return answers == 1; }));
  const double buffer =
      static_cast<double>(AppConstants::Instance()->TournamentLeaderboardsUpdateBufferTime());
  const int64_t skew = Core::TimeUtils::TimeSkew();
  Core::TimeUtils::SetTimeSkew(skew + 3600);
  EXPECT_FALSE(refresh(false)) << "within its buffer";
  Core::TimeUtils::SetTimeSkew(skew - 3600);
  Testing::RunSeconds(std::max(buffer, 5.0) + 0.5);
  EXPECT_TRUE(refresh(false)) << "its buffer has passed";
  EXPECT_TRUE(Testing::RunUntil([&] { return answers == 2; }));
  Core::TimeUtils::SetTimeSkew(skew);
}

TEST_F(TournamentManagerTest, AFlashEntryInsideTheGapIsSentOnceTheGapHasPassedWhateverTheClock) {
  StartClient();
  const auto flash = FlashTournamentManagerFactory::GetManager();
  ASSERT_TRUE(flash->HasActiveTournament());
  const auto bracket = flash->LoadTournamentRoomByGroupId(Fixture::kFlashGroupId);
  const auto cost = bracket->CostSchedule().GetCurrentValue(1);
  // Another entry went out just now.
  ASSERT_TRUE(EnterFlashTournamentApiRequestHandler::MakeRequest(
      New<EnterFlashTournamentMessage>(bracket->RoomId(),
                                       bracket->GetTournamentId().FlashBracketId(), 1,
                                       New<GameCurrencyAmountGroupMessage>()),
      nullptr));
  const int64_t tickets = Tickets();
  const auto answers = New<Testing::AnswerCounter>();
  ASSERT_TRUE(flash->StartTournament(bracket->GetTournamentId(), 1, cost, answers));
  EXPECT_EQ(Tickets(), tickets - 10);
  Testing::RunSeconds(2);
  EXPECT_EQ(answers->successes + answers->errors, 0) << "not yet: the gap holds it back";
  // The game's clock is corrected back an hour meanwhile: the gap is a span all the same.
  const int64_t skew = Core::TimeUtils::TimeSkew();
  Core::TimeUtils::SetTimeSkew(skew - 3600);
  EXPECT_TRUE(Testing::RunUntil([&] { return answers->successes == 1; }, 20));
  Core::TimeUtils::SetTimeSkew(skew);
  EXPECT_EQ(answers->errors, 0);
  Flush();
  EXPECT_EQ(ServerBalance(Fixture::kTickets), tickets - 10) << "charged once";
}

TEST_F(TournamentManagerTest, AFlashEntrysRetryHeldBackByAnotherEntryStillGetsItsAnswer) {
  StartClient();
  const auto flash = FlashTournamentManagerFactory::GetManager();
  const auto bracket = flash->LoadTournamentRoomByGroupId(Fixture::kFlashGroupId);
  // The server's first answer to an entry is "poll again".
  int entries = 0;
  CountFlashEntries(entries, [](int entry) { return entry == 1; });
  const auto answers = New<Testing::AnswerCounter>();
  ASSERT_TRUE(flash->StartTournament(bracket->GetTournamentId(), 1,
                                     bracket->CostSchedule().GetCurrentValue(1), answers));
  ASSERT_TRUE(Testing::RunUntil([&] { return entries == 1; }));
  // Another entry goes out once the gap allows, a little before the first one's retry is due.
  Testing::RunSeconds(static_cast<double>(EnterFlashTournamentApiRequestHandler::kTimeout) + 0.5);
  ASSERT_TRUE(EnterFlashTournamentApiRequestHandler::MakeRequest(
      New<EnterFlashTournamentMessage>(bracket->RoomId(),
                                       bracket->GetTournamentId().FlashBracketId(), 1,
                                       New<GameCurrencyAmountGroupMessage>()),
      nullptr));
  // The retry, held back by that one, goes out when the gap has passed, and is answered.
  EXPECT_TRUE(Testing::RunUntil([&] { return answers->successes + answers->errors > 0; }, 40));
  server.alterReply = nullptr;
  EXPECT_EQ(answers->successes, 1);
  EXPECT_EQ(answers->errors, 0);
}

TEST_F(TournamentManagerTest, AFlashEntrysRetryDueAfterAnotherAccountSignedInIsNotSent) {
  // Sent for the new account, it would enter that one in the bracket the last one paid for.
  StartClient();
  const auto flash = FlashTournamentManagerFactory::GetManager();
  const auto bracket = flash->LoadTournamentRoomByGroupId(Fixture::kFlashGroupId);
  int entries = 0;
  CountFlashEntries(entries, [](int) { return true; });
  const auto answers = New<Testing::AnswerCounter>();
  ASSERT_TRUE(flash->StartTournament(bracket->GetTournamentId(), 1,
                                     bracket->CostSchedule().GetCurrentValue(1), answers));
  ASSERT_TRUE(Testing::RunUntil([&] { return entries == 1; }));
  Testing::RunSeconds(1);  // the answer is in, and the retry waits for its turn
  ASSERT_EQ(answers->successes + answers->errors, 0);
  Core::ChangeEventControllerLocator::Get()->ResetChangeEventController();
  Testing::RunSeconds(static_cast<double>(EnterFlashTournamentApiRequestHandler::kRetryDelay) +
                      static_cast<double>(EnterFlashTournamentApiRequestHandler::kTimeout) + 5);
  server.alterReply = nullptr;
  EXPECT_EQ(entries, 1) << "the retry went out for the account that came after";
  EXPECT_EQ(answers->successes, 0);
  EXPECT_EQ(answers->errors, 1) << "whoever waited for the entry heard nothing of its end";
}

// A held-back entry whose wait is stopped is sent no more, whether it waited for the gap or for the
// next poll.
class StoppedFlashEntryTest : public TournamentManagerTest,
                              public ::testing::WithParamInterface<bool> {};

TEST_P(StoppedFlashEntryTest, IsNotSent) {
  const bool polling = GetParam();
  StartClient();
  const auto flash = FlashTournamentManagerFactory::GetManager();
  const auto bracket = flash->LoadTournamentRoomByGroupId(Fixture::kFlashGroupId);
  int entries = 0;
  CountFlashEntries(entries, [polling](int) { return polling; });
  if (!polling) {
    ASSERT_TRUE(EnterFlashTournamentApiRequestHandler::MakeRequest(
        New<EnterFlashTournamentMessage>(bracket->RoomId(),
                                         bracket->GetTournamentId().FlashBracketId(), 1,
                                         New<GameCurrencyAmountGroupMessage>()),
        nullptr));
    ASSERT_TRUE(Testing::RunUntil([&] { return entries == 1; }));
  }
  Core::CoroutineHelper::EnableCoroutineTracking(false);
  const auto answers = New<Testing::AnswerCounter>();
  ASSERT_TRUE(flash->StartTournament(bracket->GetTournamentId(), 1,
                                     bracket->CostSchedule().GetCurrentValue(1), answers));
  if (polling) ASSERT_TRUE(Testing::RunUntil([&] { return entries == 1; }));
  Testing::RunSeconds(1);
  const auto waits = Core::CoroutineHelper::GetTrackedCoroutines();
  ASSERT_FALSE(waits.empty());
  for (const auto& wait : waits) wait->Stop();
  Testing::RunSeconds(static_cast<double>(EnterFlashTournamentApiRequestHandler::kRetryDelay) +
                      static_cast<double>(EnterFlashTournamentApiRequestHandler::kTimeout) + 5);
  server.alterReply = nullptr;
  EXPECT_EQ(entries, 1) << "only the one sent before the wait";
  EXPECT_EQ(answers->successes + answers->errors, 0);
}

INSTANTIATE_TEST_SUITE_P(Waits, StoppedFlashEntryTest, ::testing::Values(false, true),
                         [](const auto& info) {
                           return info.param ? "ForTheNextPoll" : "ForTheGap";
                         });

TEST_F(TournamentManagerTest, AFlashEntryWhoseAnswerCarriesNoResultStillEnds) {
  // An answer with nothing returned in it is the server's word that the entry went through: its
  // caller hears so, rather than waiting for ever.
  for (const char* answer : {"no call result", "no return", "a return without a type"}) {
    const auto answers = New<Testing::AnswerCounter>();
    const auto handler = New<EnterFlashTournamentApiRequestHandler>(nullptr, answers, 0);
    const auto response = New<ResponseMessage>();
    if (answer != std::string_view("no call result"))
      response->callResult = New<CallResultMessage>();
    if (answer == std::string_view("a return without a type"))
      response->callResult->returnMessage = New<SelfDescribingProtobufMessage>();
    handler->OnAPIRequestSuccess(nullptr, response);
    EXPECT_EQ(answers->successes, 1) << answer;
    EXPECT_EQ(answers->errors, 0) << answer;
  }
}

TEST_F(TournamentManagerTest, AWaitingRewardIsPaidOnceAlsoAcrossARestart) {
  server.EditStored<UserTournamentRewardListMessage>(
      "UserTournamentRewardData",
      [](UserTournamentRewardListMessage& rewards) { rewards = *Fixture::Rewards(7); });
  StartClient();
  const auto manager = TournamentManagerFactory::GetManager();
  ASSERT_EQ(manager->GetNumberOfTournamentRewardsForGroupId(Fixture::kGroupId), 1);
  const int64_t coins = ServerBalance(Fixture::kCoins);
  const int64_t powerUps = ExpectTheServersPowerUps("before");
  const TournamentId finished{Fixture::kTournamentId - 1, std::nullopt};
  manager->CollectTournamentRewards(finished);
  EXPECT_FALSE(manager->HasTournamentRewards());
  EXPECT_EQ(Currency::CurrencyManagerFactory::GetCurrencyManager()
                ->GetUserCurrency(Fixture::kCoins)
                ->Amount(),
            coins + 1500);
  Flush();
  EXPECT_EQ(ServerBalance(Fixture::kCoins), coins + 1500);
  // The prize's two power-ups are the draw of its own text, on both sides alike.
  EXPECT_EQ(ExpectTheServersPowerUps("after the claim"), powerUps + 2);

  RestartClient();
  const auto again = TournamentManagerFactory::GetManager();
  EXPECT_EQ(again->GetNumberOfTournamentRewards(), 0);
  again->CollectTournamentRewards(finished);
  Flush();
  EXPECT_EQ(ServerBalance(Fixture::kCoins), coins + 1500);
}

// A drawn power-up that fails as it is stored is logged and passed over: the others are stored,
// the claim is sent and the prize leaves the list, where the throw left the coins paid, the claim
// unsent and the prize there to be collected, and paid, again.
TEST_F(TournamentManagerTest, APowerUpThatFailsAsItIsStoredHoldsBackNeitherTheOthersNorTheClaim) {
  server.EditStored<UserTournamentRewardListMessage>(
      "UserTournamentRewardData",
      [](UserTournamentRewardListMessage& rewards) { rewards = *Fixture::Rewards(7); });
  StartClient();
  const auto manager = TournamentManagerFactory::GetManager();
  const int64_t coins = ServerBalance(Fixture::kCoins);
  const auto original = PowerUps::RandomPowerUpGenerator::DefaultPowerUpHandler();
  const auto failing = New<Testing::FirstCollectThrows>(original);
  PowerUps::RandomPowerUpGenerator::SetDefaultPowerUpHandler(failing);
  const TournamentId finished{Fixture::kTournamentId - 1, std::nullopt};
  Testing::ExpectLoggedError("the stock can't take it");
  EXPECT_NO_THROW(manager->CollectTournamentRewards(finished));
  PowerUps::RandomPowerUpGenerator::SetDefaultPowerUpHandler(original);
  // The prize's two power-ups are drawn as two or one of twice: all were asked for.
  EXPECT_GE(failing->asked, 1);
  EXPECT_FALSE(manager->HasTournamentRewards());
  Flush();
  EXPECT_EQ(ServerBalance(Fixture::kCoins), coins + 1500) << "the claim was sent";
}

/// Writes down the flash entries and seen marks that are queued.
class FlashEvents final : public Testing::ChangeEventJournal {
 public:
  void AddChangeEvent(Ref<IChangeEvent> event) override {
    if (const auto entry = As<EnterBingoFlashTournamentChangeEventMessage>(event)) {
      lines.push_back(Format("entry {0} of match {1}", entry->tournamentId, entry->matchNumber));
    } else if (const auto seen = As<MarkFlashTournamentGrandPrizeSeenChangeEventMessage>(event)) {
      lines.push_back(Format("grand prize of {0}", seen->bracketId));
    }
  }
};

// A flash manager made with a change-event controller of its own queues its events there, where
// they went to the game's whatever it was made with.
TEST_F(TournamentManagerTest, AFlashManagerQueuesWithTheControllerItWasMadeWith) {
  StartClient();
  const auto journal = New<FlashEvents>();
  const auto flash = New<FlashTournamentManager>(New<UserFlashTournamentDataMap>(),
                                                 New<UserFlashTournamentRewardMap>(), journal);
  const TournamentId bracket(std::nullopt, 7);
  ASSERT_TRUE(flash->StartTournament(bracket, 2, Currency::NullCurrencyCost::Instance(), nullptr));
  flash->MarkTournamentGrandPrizeAsSeen(bracket);
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"entry 7 of match 2", "grand prize of 7"}));
}

}  // namespace
}  // namespace Tarnix::Game::Tournament
