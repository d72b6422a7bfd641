/*
 * Runs the client's handling of a finished bingo round against a test server, checking that the
 * rewards are granted locally, one completion event is queued, and the server's stored balance and
 * achievements match after a flush. The fixture builds a fixed round result and, for tests that
 * need it, opens a matching deal on the server first, since a round that was not dealt earns no
 * pay there. Other tests drive the score calculation and the lifetime counters directly, mostly at
 * the limits of an int. The currency manager and achievements are reached through static
 * accessors, so a test's checks read the same objects that the code under test changes.
 */
#include <climits>
#include <limits>

#include "client/change_events/change_event_controller.h"
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "features/economy/currency/user_currency_manager.h"
#include "features/economy/rewards/core_rewards.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "game/bingo/post_game/post_game_state.h"
#include "game/bingo/round/bingo_game_result.h"
#include "game_data/tournaments/tournament_score_multiplier_data.h"
#include "protocol/messages/bingo/achievements.gen.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/features/tournament_config.gen.h"
#include "server/core.h"
#include "server/features/round.h"
#include "server/features/round_completion.h"
#include "server/features/wallet.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using Tournament::TournamentId;

// The id under which rewards are built and both balances are read, so the client and server
// figures can be compared directly.
constexpr int kCoins = 1;
constexpr int kRoom = 1;

// Fixture whose helpers depend on each other: the result from FinishedRound has to fit within the
// deal that OpenRound registers, or the server's totals would not meet the client's. Changing
// cards, bonus tiles or power-ups in one means checking the other.
class PostGameResultTest : public Testing::ClientTest {
 protected:
  // Binds the two models these tests read to the context. The currency manager is new on each
  // call, while the achievements object is a shared instance that is bound again.
  void LoadModels(Core::GameContextController& context) override {
    const auto manager = New<Currency::CurrencyManager>();
    manager->InitGameContextModel(context);
    // Coins() fetches the manager through this factory, so it has to be set before a balance is
    // read.
    Currency::CurrencyManagerFactory::SetCurrencyManager(manager);
    BingoUserAchievements::Instance()->InitGameContextModel(context, "BingoUserAchievements",
                                                            Core::CacheDataType::User, false);
  }

  /// Two cards, one bingoed twice, with a power-up used at two levels and once for free.
  static Ref<BingoGameResult> FinishedRound() {
    auto result = New<BingoGameResult>();
    result->cardsPlayed = 2;
    result->numberOfDaubs = 17;
    result->numberOfBingos = 2;
    result->numberOfCardsBingoed = 1;
    result->bingoPerCard = {2, 0};
    // Both bingos name card 0, which agrees with the 2 in bingoPerCard. The score looks up that
    // count once for each entry here, so this card adds 2 + 2.
    result->bingoWinCalledCardIndices = {0, 0};
    // One bingo is called at rank 3 and the other carries 0, which is reported but not counted as
    // a rank.
    result->bingoWinCalledNumbers = {3, 0};
    result->bingoBallsCalledCounts = {21, 30};
    result->winPatternList[7] = 2;
    // The deal's two chest tiles, and one that a use put down.
    result->daubedBonusTileList[2] = 3;
    // Type 3 is used once at level 1 and once at level 2, then once free at level 1. That makes
    // three uses in all, two of them at level 1.
    result->usedPowerUpList.Increment(3, 1);
    result->usedPowerUpList.Increment(3, 2);
    result->freeUsedPowerUpList.Increment(3, 1);
    // Coins come in two separate rewards, 250 and 50, so the tests can see that a list is paid in
    // full (300) and not just its first entry.
    result->rewards = {New<Rewards::CurrencyReward>(kCoins, 250),
                       New<Rewards::ExperienceReward>(40),
                       New<Rewards::CurrencyReward>(kCoins, 50)};
    result->gameRewardMultiplier = 1;
    return result;
  }

  // Registers a round on the server that FinishedRound can be paid against. Call it after
  // StartClient and before the result is flushed.
  void OpenRound() {
    server.WithPlayer([](Server::Call& call) {
      // The round's free use is made while power-ups are free, which the server knows by the
      // calendar at the deal's time: without it, the use is one that nothing fired.
      auto& constants = static_cast<AppConstantsMessage&>(call.Data().Model(Server::kAppConstants));
      // The window starts before the present and ends well after it, so the deal's time falls
      // inside.
      constants.freePowerUpStartTime = call.Now() - 60;
      constants.freePowerUpEndTime = call.Now() + 3600;
      // A deal of two cards on which every ball is called: the server pays no more than it allows.
      GameDataMessage deal;
      for (int card = 0; card < 2; ++card) {
        deal.cards.push_back(New<GameCardMessage>());
        // Numbers do not repeat across the deal: card 0 holds 1 to 25 and card 1 holds 26 to 50,
        // all within the 75 balls called below.
        for (int tile = 0; tile < 25; ++tile)
          deal.cards.back()->numbers.push_back(card * 25 + tile + 1);
        // Each card gets one tile of id 12 and one of id 2, so the deal holds two tiles of id 2.
        // The result claims three daubed, the third being the one put down by a power-up.
        for (const auto& [id, position] : {std::pair{12, 12}, std::pair{2, 3}}) {
          auto special = New<SpecialTileDistributionMessage>();
          special->specialTileId = id;
          special->positions = {position};
          deal.cards.back()->specialTileDistributionList.push_back(special);
        }
      }
      for (int ball = 1; ball <= 75; ++ball) deal.ballTrain.push_back(ball);
      // The room is the one passed to HandleGameResult later, so the report and the open round
      // agree.
      Server::RoundStart::Open(call, deal, kRoom);
    });
  }

  // The client's own balance, which moves as soon as a round is handled; ServerCoins reads the
  // server's wallet, which can lag until the queue is flushed.
  static int64_t Coins() {
    return Currency::CurrencyManagerFactory::GetCurrencyManager()
        ->GetUserCurrency(kCoins)
        ->Amount();
  }
  int64_t ServerCoins() {
    int64_t coins = 0;
    server.WithPlayer([&](Server::Call& call) { coins = Server::Wallet::Balance(call, kCoins); });
    return coins;
  }

  // Picks out the queued events of one type, in queue order, and leaves the queue as it is. Read
  // it before flushing, while the events are still waiting.
  template <class Event>
  std::vector<Ref<Event>> Queued() {
    std::vector<Ref<Event>> found;
    for (const auto& event : Events().ChangeEvents()) {
      if (const auto match = As<Event>(event)) found.push_back(match);
    }
    return found;
  }
};

TEST_F(PostGameResultTest, ARoundIsReportedOnceAndTheServerEndsWhereTheClientDid) {
  StartClient();
  OpenRound();
  const int64_t coinsBefore = Coins();
  const int64_t experienceBefore = Core::UserInfo::Instance()->Experience();
  const int cardsBefore = BingoUserAchievements::Instance()->CardsPlayed();

  // The default TournamentId keeps this an ordinary round, so no tournament event is expected
  // below.
  PostGameStateMachineBehaviour::HandleGameResult(FinishedRound(), kRoom, 0, TournamentId(), -1,
                                                  false, 0, nullptr);

  const auto events = Queued<CompleteBingoGameChangeEventMessage>();
  ASSERT_EQ(events.size(), 1u);
  const auto& event = *events.front();
  EXPECT_EQ(event.rewardedExperience, 40);
  // The two coin rewards are reported as two entries, not merged into a single 300.
  EXPECT_EQ(event.rewardedCurrencyAmountGroup->currencyAmounts.size(), 2u);
  // Free uses count too: two paid and one free.
  EXPECT_EQ(event.boostsUsed, 3);
  EXPECT_EQ(event.usedPowerUpMessage->values.size(), 3u);
  EXPECT_TRUE(event.usedPowerUpMessage->values.back()->free);
  EXPECT_EQ(event.bingoWinRankList, (std::vector<int32_t>{3, 0}));
  EXPECT_EQ(event.superTournamentScore->bracketId, -1);
  EXPECT_TRUE(event.selectedGameOptions.empty());
  // Outside energy bets the payouts still travel, as an empty map.
  ASSERT_TRUE(event.energyBetPayouts);
  EXPECT_TRUE(event.energyBetPayouts->data.empty());
  EXPECT_TRUE(Queued<CompleteTournamentRoundChangeEventMessage>().empty());

  // Granted at once, before the server has heard of it.
  EXPECT_EQ(Coins(), coinsBefore + 300);
  EXPECT_EQ(Core::UserInfo::Instance()->Experience(), experienceBefore + 40);
  EXPECT_EQ(BingoUserAchievements::Instance()->CardsPlayed(), cardsBefore + 2);
  // Only the rank 3 bingo counts; the one with 0 would make this 2 if it were taken for a better
  // rank.
  EXPECT_EQ(BingoUserAchievements::Instance()->GetBingosAtLeastAtRank(3), 1);
  // Paid and free uses at level 1 are added together, and the one at level 2 is left out.
  EXPECT_EQ(BingoUserAchievements::Instance()->GetBoostsUsedByType(3, 1), 2);

  // Up to here the checks concern the client alone. After the flush the server has worked out its
  // own totals from the event, and they have to equal the client's.
  Flush();
  EXPECT_EQ(ServerCoins(), Coins());
  EXPECT_EQ(server.StoredUser()->experience, Core::UserInfo::Instance()->Experience());
  const auto stored = server.Stored<BingoUserAchievementsMessage>("BingoUserAchievements");
  EXPECT_EQ(stored->cardsPlayed, BingoUserAchievements::Instance()->CardsPlayed());
  EXPECT_EQ(stored->boostsUsed, BingoUserAchievements::Instance()->BoostsUsed());
  EXPECT_EQ(stored->winRanks->data.GetOr(3), 1);

  // Taken before the restart, because the accessors read live state that the restart reloads.
  // Equal values afterwards show that the round was neither lost nor applied twice.
  const int64_t coinsAfter = Coins();
  const int cardsAfter = BingoUserAchievements::Instance()->CardsPlayed();
  RestartClient();
  EXPECT_EQ(Coins(), coinsAfter);
  EXPECT_EQ(BingoUserAchievements::Instance()->CardsPlayed(), cardsAfter);
  EXPECT_EQ(ServerCoins(), coinsAfter);
}

// A listener to the round's score that fails is logged, and the round is reported all the same,
// where the failure left it unreported and its results never shown.
TEST_F(PostGameResultTest, AListenerToTheScoreThatFailsLeavesTheRoundReported) {
  StartClient();
  OpenRound();
  Testing::ExpectLoggedError("The listener failed");
  // The subscription is held in a named local so that it still exists when the round is handled
  // below.
  const Subscription failing = PostGameStateMachineBehaviour::GameEndedWithScore().Subscribe(
      Closure([](const Ref<BingoGameResult>&, int) { throw Error("The listener failed"); }));
  EXPECT_NO_THROW(PostGameStateMachineBehaviour::HandleGameResult(
      FinishedRound(), kRoom, 0, TournamentId(), -1, false, 0, nullptr));
  EXPECT_EQ(Queued<CompleteBingoGameChangeEventMessage>().size(), 1u);
}

// A round's reward that fails as it is applied, such as stars, which this game can't pay, is
// logged: the rewards after it are paid all the same and the round goes on to its results.
TEST_F(PostGameResultTest, ARewardThatFailsAsItIsAppliedLeavesTheOthersPaid) {
  StartClient();
  OpenRound();
  Testing::ExpectLoggedError("StarsReward#Apply is not implemented");
  const int64_t before = Coins();
  const auto result = FinishedRound();
  // The failing reward sits between two that work, so a total of 300 shows that the loop went on
  // past it. Placed last, it would prove nothing.
  result->rewards = {New<Rewards::CurrencyReward>(kCoins, 250), New<Rewards::StarsReward>(3),
                     New<Rewards::CurrencyReward>(kCoins, 50)};
  EXPECT_NO_THROW(PostGameStateMachineBehaviour::HandleGameResult(result, kRoom, 0, TournamentId(),
                                                                  -1, false, 0, nullptr));
  EXPECT_EQ(Coins() - before, 300);
  EXPECT_EQ(Queued<CompleteBingoGameChangeEventMessage>().size(), 1u);
}

TEST_F(PostGameResultTest, ARoundsExperienceAddsUpToTheEndOfItsRange) {
  StartClient();
  OpenRound();
  const auto result = FinishedRound();
  // The sum is 2 past the largest int, so it has to stop at INT_MAX.
  result->rewards = {New<Rewards::ExperienceReward>(INT_MAX), New<Rewards::ExperienceReward>(2)};
  PostGameStateMachineBehaviour::HandleGameResult(result, kRoom, 0, TournamentId(), -1, false, 0,
                                                  nullptr);
  const auto events = Queued<CompleteBingoGameChangeEventMessage>();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events.front()->rewardedExperience, INT_MAX) << "not wrapped round into a debt";
}

TEST_F(PostGameResultTest, TheServerPaysOnlyARoundThatItDealt) {
  StartClient();
  // Confirms the precondition: OpenRound is left out on purpose, so there is no round in play to
  // pay against.
  server.WithPlayer([](Server::Call& call) { EXPECT_EQ(Server::RoundsInPlay::Count(call), 0); });
  const int64_t serverCoins = ServerCoins();
  Testing::AllowLoggedError("");
  const Rewards::RewardList coins = {New<Rewards::CurrencyReward>(kCoins, 500)};
  // The event is queued by hand instead of through HandleGameResult, so the claim of 500 coins
  // reaches the server with nothing granted on the client.
  Events().AddChangeEvent(New<CompleteBingoGameChangeEventMessage>(
      RoundReport{.roomId = kRoom,
                  .rewardedAmountGroup =
                      Rewards::CurrencyRewardFactory::MakeCurrencyAmountGroupMessage(coins)}));
  Events().FlushChangeEvents(false);
  // The balance is compared only once the event has been dealt with; read earlier, it would be
  // unchanged whatever the server decided.
  Settle();
  EXPECT_EQ(ServerCoins(), serverCoins);
}

TEST_F(PostGameResultTest, AFlashRoundWithoutItsBracketKeepsTheIdItWasPlayedUnder) {
  StartClient();
  // A potential bracket, and no active flash tournament to take one from.
  PostGameStateMachineBehaviour::HandleGameResult(FinishedRound(), kRoom, 5, TournamentId({}, 0),
                                                  -1, false, 0, nullptr);
  // A flash round is reported by its own event, which carries the ordinary completion message
  // inside it. Hence no separate completion event is expected below, as that would report the
  // round twice.
  const auto flash = Queued<CompleteFlashTournamentRoundChangeEventMessage>();
  ASSERT_EQ(flash.size(), 1u);
  EXPECT_EQ(flash.front()->bracketId, 0);
  EXPECT_EQ(flash.front()->completeGameMessage->betModeMultiplier, 0);
  EXPECT_TRUE(Queued<CompleteBingoGameChangeEventMessage>().empty());
  EXPECT_EQ(Coins() >= 300, true);  // the rewards were still granted
}

// Needs no running client, since the score is worked out from the arguments alone. Coins come from
// the amounts passed in, not from the result's own rewards, which is why 250 counts here and not
// 300.
TEST_F(PostGameResultTest, TheRoundScoreCountsEachBingoByItsCardAndStopsAtTheTop) {
  auto result = FinishedRound();
  std::vector<Ref<Rewards::CurrencyReward>> amounts = {New<Rewards::CurrencyReward>(kCoins, 250)};
  // 250 coins + 40 experience + two bingos on a card with two: 2 + 2.
  EXPECT_EQ(PostGameStateMachineBehaviour::CalculateRoundScoreForGameResult(*result, amounts, 40,
                                                                            nullptr),
            294);
  // Each part, and their sum, past an int's end: the score is the most an int holds, as the
  // server's bound of it is taken wide, never wrapped round to a negative score.
  amounts = {New<Rewards::CurrencyReward>(kCoins, int64_t{INT32_MAX}),
             New<Rewards::CurrencyReward>(kCoins, 1)};
  result->bingoWinCalledCardIndices = {5};  // a card that isn't there counts nothing
  EXPECT_EQ(
      PostGameStateMachineBehaviour::CalculateRoundScoreForGameResult(*result, amounts, 0, nullptr),
      INT32_MAX);
  // The largest multipliers there are, on a small round.
  const auto largest = New<TournamentScoreMultiplierDataMessage>();
  // INT32_MAX squared is about 4.6e18 and an int64 ends near 9.2e18, so where two such factors
  // meet, even 64-bit arithmetic has little room left. The limit has to hold for the products as
  // well as for the final sum.
  largest->cash = largest->experience = largest->bingo = INT32_MAX;
  largest->rankMultiplierSchedule = New<IntToIntDictionaryMessage>();
  largest->rankMultiplierSchedule->data[1] = INT32_MAX;
  const auto multipliers = New<Tournament::TournamentScoreMultiplierData>(largest);
  // A fresh result brings back the valid card indices that were replaced above.
  result = FinishedRound();
  amounts = {New<Rewards::CurrencyReward>(kCoins, 2)};
  EXPECT_EQ(
      PostGameStateMachineBehaviour::CalculateRoundScoreForGameResult(*result, {}, 2, multipliers),
      INT32_MAX);
  // Without multipliers the same small round scores 2 coins plus 2 + 2 for the bingos, so the
  // maximum in the checks around it comes from the multipliers.
  EXPECT_EQ(
      PostGameStateMachineBehaviour::CalculateRoundScoreForGameResult(*result, amounts, 0, nullptr),
      6);
  EXPECT_EQ(PostGameStateMachineBehaviour::CalculateRoundScoreForGameResult(*result, amounts, 2,
                                                                            multipliers),
            INT32_MAX);
}

TEST_F(PostGameResultTest, ARoundsCashForTheRecordAddsUpToTheEndOfItsRange) {
  StartClient();
  OpenRound();
  const auto result = FinishedRound();
  // The total is 2 past INT32_MAX. A wrapped, negative total would lose to the stored record, so
  // the best would never be raised.
  result->rewards = {New<Rewards::CurrencyReward>(kCoins, int64_t{INT32_MAX}),
                     New<Rewards::CurrencyReward>(kCoins, 2)};
  PostGameStateMachineBehaviour::HandleGameResult(result, kRoom, 0, TournamentId(), -1, false, 0,
                                                  nullptr);
  EXPECT_EQ(BingoUserAchievements::Instance()->MaxCashPerGame(), INT32_MAX)
      << "not wrapped round below the last round's cash";
}

TEST_F(PostGameResultTest, LifetimeCountersWaitForDataAndFollowTheRoundsEvents) {
  const auto achievements = BingoUserAchievements::Instance();
  // No data is loaded before StartClient, so the direct call and the broadcast are both dropped,
  // not kept for later.
  achievements->AddToCardsPlayed(3);
  Tarnix::Events::EventManager::Broadcast(Events::BingoWinCalledRankEvent(1));
  EXPECT_EQ(achievements->CardsPlayed(), 0);
  EXPECT_EQ(achievements->GetBingosAtLeastAtRank(5), 0);

  StartClient();
  const int cards = achievements->CardsPlayed();
  // A negative amount is ignored, so the lifetime count cannot go down.
  achievements->AddToCardsPlayed(-4);
  EXPECT_EQ(achievements->CardsPlayed(), cards);

  using Tarnix::Events::EventManager;
  // Rank 3 or better takes in 1, 1 and 3, giving three. The four 5s are too low, and 0 is not
  // stored as a rank at all.
  for (const int rank : {1, 1, 3, 5, 5, 5, 5, 0})
    EventManager::Broadcast(Events::BingoWinCalledRankEvent(rank));
  EXPECT_EQ(achievements->GetBingosAtLeastAtRank(3), 3);
  EXPECT_EQ(achievements->WinRanks().data.Contains(0), false);

  EventManager::Broadcast(Events::PowerUpUseByTypeEvent(9, 1, 1, true));
  EventManager::Broadcast(Events::PowerUpUseByTypeEvent(9, 1, 2, false));
  EventManager::Broadcast(Events::PowerUpUseByTypeEvent(9, 2, 1, false));
  // Three uses leave two entries, with the free one still marked as free. The count for (9, 1)
  // nevertheless adds free and paid uses: 1 + 2 = 3.
  ASSERT_EQ(achievements->PowerUpsUsedMap().values.size(), 2u);
  EXPECT_TRUE(achievements->PowerUpsUsedMap().values[0]->free);
  EXPECT_EQ(achievements->GetBoostsUsedByType(9, 1), 3);

  // A smaller number is a better rank: 3 replaces 7, and the later 9 does not replace 3.
  for (const int rank : {7, 3, 9})
    EventManager::Broadcast(Events::TournamentRewardCollectedEvent(0, 0, rank, {}));
  EXPECT_EQ(achievements->HighestTournamentRank(), 3);

  // Fewer balls is better and the limit is inclusive, so 12 and 20 count for 20 while 21 does not.
  for (const int balls : {12, 20, 21})
    EventManager::Broadcast(Events::BingoAtBallsCalledEvent(balls));
  EXPECT_EQ(achievements->GetBingosAtLeastAtBallsCalled(20), 2);

  // A record at the top of the range stays there as play adds to it, and so do its sums.
  constexpr int kMost = std::numeric_limits<int>::max();
  // Written straight into the record, as reaching the limit through play would take far too many
  // rounds.
  achievements->Data()->cardsPlayed = kMost;
  achievements->AddToCardsPlayed(3);
  EXPECT_EQ(achievements->CardsPlayed(), kMost);
  achievements->WinRanks().data[1] = kMost;
  EventManager::Broadcast(Events::BingoWinCalledRankEvent(1));
  EXPECT_EQ(achievements->WinRanks().data.GetOr(1), kMost);
  // Rank 3 still holds one bingo from above, so this sum would pass the limit by 1 and has to stop
  // there as well.
  EXPECT_EQ(achievements->GetBingosAtLeastAtRank(3), kMost);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
