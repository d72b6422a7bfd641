/*
 * Checks what a player pays and gets when choosing cards and starting a round, with a real client
 * model set talking to a test server. A typical test edits the server's stored models, starts the
 * client so that it loads them, then questions the client's managers and data sources. The tests
 * of starts go through the request handlers and then look at both ends: the answers counted on the
 * client, and the calls, refund events and balances on the server. Events wait in a queue, so a
 * refund is looked for after a flush.
 */
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <limits>
#include <tuple>

#include "base/format.h"
#include "client/api/request_builder.h"
#include "core/time/time_utils.h"
#include "engine/runtime/time.h"
#include "features/economy/currency/user_currency_manager.h"
#include "features/economy/rewards/core_rewards.h"
#include "game/bingo/cards/card_collection.h"
#include "game/bingo/cards/special_tile_manager.h"
#include "game/bingo/round/game_data.h"
#include "game/bingo/setup/bet_modes.h"
#include "game/bingo/setup/card_costs.h"
#include "game/bingo/setup/game_options.h"
#include "game/bingo/setup/start_round_requests.h"
#include "game_data/app_constants.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/game_types/game_option_cost.h"
#include "game_data/game_types/game_type.h"
#include "game_data/game_types/win_pattern.h"
#include "game_data/rooms/room_list.h"
#include "game_data/rooms/world.h"
#include "game_data/round/bingo_game_stats.h"
#include "game_data/user/app_user_stats.h"
#include "protocol/messages/bingo/round/round_events.gen.h"
#include "protocol/messages/bingo/setup/game_type.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "server/features/wallet.h"
#include "tests/game/bingo/setup/setup_models.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Tarnix::Testing;
using Currency::ICurrencyCost;

// Currency ids as the sample data has them. Room 1 charges two of kTickets a card, which the start
// requests below must match.
constexpr int kCoins = 1;
constexpr int kTickets = 3;
/// Room 6 of the sample data plays the game type with bet modes.
constexpr int kBetModeRoom = 6;

// One entry of a price. It serves both the rows stored on the server and the cost that a start
// request declares.
Ref<GameCurrencyAmountMessage> Amount(int currencyId, int64_t amount) {
  auto message = New<GameCurrencyAmountMessage>();
  message->currencyId = currencyId;
  message->amount = amount;
  return message;
}

// Puts a cost into an ordered map so that a test can compare it whole, whatever order the
// currencies came in. Whether the cost asks for all of its currencies is lost on the way, so a
// test that cares checks RequiresAll itself.
std::map<int, int64_t> AmountsOf(const ICurrencyCost& cost) {
  std::map<int, int64_t> amounts;
  for (const auto& [currency, amount] : Currency::ToDictionary(cost)) amounts[currency] = amount;
  return amounts;
}

// Adds the user's stats and a bet mode manager to the models of the set-up, with helpers that edit
// the server's copies. Those edits belong before the client starts or restarts, since the client
// works from what it loaded.
class SetupTest : public ClientTest {
 protected:
  // The manager is kept in betModes and also set in the locator, so a test and the code that looks
  // it up there work on the same instance.
  void LoadModels(Core::GameContextController& context) override {
    LoadSetupModels(context);
    AppUserStats::Instance()->InitGameContextModel(context, "UserStats", Core::CacheDataType::User,
                                                   false);
    betModes = New<BetModes::BetModesManager>();
    betModes->InitGameContextModel(context);
    BetModes::BetModesManagerLocator::SetManager(betModes);
  }
  // betModes is null if the client was not started, hence the check. The locator is static and
  // outlives the test, so it is emptied lest the next test find a disposed manager.
  void TearDown() override {
    if (betModes) betModes->Dispose();
    BetModes::BetModesManagerLocator::SetManager(nullptr);
  }

  // Returns the server's own message, not a copy, so that writing through the reference changes
  // the stored room. An unknown id throws, which fails the test at once where a null would have to
  // be checked by each caller.
  RoomMessage& StoredRoom(int roomId) {
    for (const auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
      if (room->roomId == roomId) return *room;
    }
    throw Error("no such room");
  }
  // Replaces the server's modes with one for each multiplier, in the order given. Gaps and a
  // missing 1 are kept as they are, because one of the tests needs such lists.
  void SetModes(std::vector<int> multipliers) {
    auto& data = server.GameModel<BetModesDataMessage>("BetModesData");
    data.minUserLevel = 1;  // the player of these tests is new
    data.betModes.clear();
    for (const int multiplier : multipliers) {
      auto mode = New<BetModeMessage>();
      mode->multiplier = multiplier;
      data.betModes.push_back(mode);
    }
  }

  // Set by LoadModels, so null until the client has started.
  Ref<BetModes::BetModesManager> betModes;
};

// A level takes the cap of the last row at or below it: level 9 falls under the row for 5 and gets
// 2, and 40 keeps the 4 of the row for 10. Level 0 lies below the first row and gets 0.
TEST_F(SetupTest, TheCardCapIsThatOfTheHighestLevelReached) {
  auto& caps = server.GameModel<CardCapScheduleMessage>("CardCapSchedule");
  caps.cardCapSchedule->data = {{1, 1}, {5, 2}, {10, 4}};
  StartClient();
  for (const auto& [level, cap] : {std::pair{0, 0}, {4, 1}, {5, 2}, {9, 2}, {10, 4}, {40, 4}}) {
    EXPECT_EQ(CardCapSchedule::Instance()->GetCardCap(level), cap) << "level " << level;
  }
}

// The multipliers must run 1, 2, 3 and so on without a gap. With {1, 2, 4} the maximum is 0, not
// 2: one gap turns the whole feature off, and the player is then not eligible either.
TEST_F(SetupTest, BetModesCountOnlyWithMultipliersOneToN) {
  for (const auto& [multipliers, maximum] : std::vector<std::pair<std::vector<int>, int>>{
           {{1, 2, 3}, 3}, {{1, 2, 4}, 0}, {{2, 3}, 0}, {{}, 0}}) {
    SetModes(multipliers);
    StartClient();
    EXPECT_EQ(betModes->GetMaxBetModeMultiplier(), maximum);
    EXPECT_EQ(betModes->UserIsEligibleForBetModes(), maximum > 0);
    RestartClient();
  }
}

TEST_F(SetupTest, ABetModeMultipliesTheTablePriceAndAnEnergyBetOrNoModeDoesNot) {
  SetModes({1, 2, 3});
  // Row 1 is the price of two cards, the count asked for below. With multiplier 3 its 500 becomes
  // 1500, and multiplier 0, which stands for no mode, leaves it at 500.
  StoredRoom(kBetModeRoom).cardCostMessages[1]->currencyCostGroup->currencyAmounts = {
      Amount(kCoins, 500)};
  StartClient();
  const auto room = RoomList::Instance()->LoadById(kBetModeRoom);
  ASSERT_TRUE(betModes->BetModesEnabledForRoom(room));
  const auto source = CardCostDataSourceFactory::MakeCardSelectCardCostDataSource(room);
  EXPECT_EQ(AmountsOf(*source->GetCardCostForCardCount(2, 3)),
            (std::map<int, int64_t>{{kCoins, 1500}}));
  EXPECT_EQ(AmountsOf(*source->GetCardCostForCardCount(2, 0)),
            (std::map<int, int64_t>{{kCoins, 500}}));
  // The table has no row for seven cards. Either form of a zero price will do here: no amounts at
  // all, or a single amount of 0 in currency 0.
  EXPECT_TRUE(source->GetCardCostForCardCount(7, 2)->CurrencyAmounts().empty() ||
              AmountsOf(*source->GetCardCostForCardCount(7, 2)) == (std::map<int, int64_t>{{0, 0}}))
      << "A count that the table lacks costs nothing that can be paid.";

  // The factory chooses the source by room: one without bet modes gets the source that reads the
  // room's own table, even though the player has modes to use elsewhere.
  const auto plainRoom = RoomList::Instance()->LoadById(1);
  EXPECT_FALSE(betModes->BetModesEnabledForRoom(plainRoom));
  EXPECT_TRUE(Is<RoomCardCostDataSource>(
      CardCostDataSourceFactory::MakeCardSelectCardCostDataSource(plainRoom)));
}

// Under a bet mode, a row priced in two currencies used to come to nothing at all.
TEST_F(SetupTest, ABetModeMultipliesEveryCurrencyOfARow) {
  SetModes({1, 2, 3});
  // Two currencies in the one row: times 3, the 500 coins become 1500 and the 4 tickets become 12.
  StoredRoom(kBetModeRoom).cardCostMessages[1]->currencyCostGroup->currencyAmounts = {
      Amount(kCoins, 500), Amount(kTickets, 4)};
  StartClient();
  const auto room = RoomList::Instance()->LoadById(kBetModeRoom);
  const auto cost = betModes->GetCardCostForCardCount(room, 2, 3);
  EXPECT_EQ(AmountsOf(*cost), (std::map<int, int64_t>{{kCoins, 1500}, {kTickets, 12}}));
  // The amounts alone would look the same if either currency sufficed, so the rule that both are
  // due is checked apart.
  EXPECT_TRUE(cost->RequiresAll());
}

TEST_F(SetupTest, ABetModeMultipliesTheRoundsCurrencyAndLaysOutTheRewardScreenFromTwo) {
  SetModes({1, 2, 3});
  auto& reward = StoredRoom(kBetModeRoom).roomReward;
  // The stored room may carry no reward message, and the cash has to be set on something.
  if (!reward) reward = New<RoomRewardMessage>();
  reward->cashPerGame = 40;
  // The flag decides whether event chests are multiplied too. The cash is 40 times 3, so 120, in
  // both passes, while the event chest multiplier goes from 1 to 3.
  for (const bool eventChestsToo : {false, true}) {
    server.GameModel<BetModesDataMessage>("BetModesData").shouldModifyEventChestAmount =
        eventChestsToo;
    // The second pass restarts the client so that it loads the changed flag.
    eventChestsToo ? RestartClient() : StartClient();
    const auto room = RoomList::Instance()->LoadById(kBetModeRoom);
    const BetModes::BetModesBingoGameRewardDataSource rewards(room, 3);
    // A collection with no cards earns nothing by itself, so the cash below comes from the room's
    // amount per game and the multiplier.
    CardCollection noCards({}, nullptr, {}, IRoomExtensions::GetGameType(room), nullptr, nullptr);
    const auto cash = As<Rewards::CurrencyReward>(rewards.GetCashReward(noCards));
    ASSERT_TRUE(cash);
    EXPECT_EQ(cash->Amount(), 120);
    // A null reward has no amount to scale and must come back as a null reward, not as a reward of
    // zero.
    EXPECT_TRUE(Is<Rewards::NullReward>(rewards.GetExperienceReward(noCards)))
        << "Nothing earned stays nothing.";
    EXPECT_TRUE(rewards.GetCardCollectionRewards(noCards).empty());
    EXPECT_EQ(rewards.GetGameRewardMultiplier(), 3);
    EXPECT_EQ(rewards.GetEventChestMultiplier(), eventChestsToo ? 3 : 1);
    noCards.Dispose();
  }

  // Multiplier 1 changes nothing, so there is no special layout and the result is null. From 2 on
  // there is one. The first argument is null in both calls, which leaves the multiplier to decide.
  EXPECT_FALSE(betModes->GetPostGameRewardSpecialInfoDataSource(nullptr, 1));
  const auto layout = betModes->GetPostGameRewardSpecialInfoDataSource(nullptr, 2);
  ASSERT_TRUE(layout);
  EXPECT_TRUE(layout->ShowSpecialPostGameLayout());
  EXPECT_TRUE(layout->ShowCardsBingoedAsNumberBingos());
  EXPECT_EQ(layout->RewardAmountText(), "");
  EXPECT_EQ(layout->RewardImageName(), "");
}

// A multiplier from the server and the amounts it scales are each the server's: their product
// stays at the end of its range, where it wrapped round into a debt.
TEST_F(SetupTest, AMultipliedRewardStaysAtTheEndOfItsRange) {
  // INT_MAX / 2 + 1 is 1073741824, and twice that is 2147483648, one more than an int holds. It is
  // the smallest count that doubling takes out of range.
  const auto experience = As<Rewards::ExperienceReward>(
      MultipliedReward(New<Rewards::ExperienceReward>(INT_MAX / 2 + 1), 2));
  ASSERT_TRUE(experience);
  EXPECT_EQ(experience->Count(), INT_MAX);
  const auto coins = As<Rewards::CurrencyReward>(
      MultipliedReward(New<Rewards::CurrencyReward>(kCoins, INT64_MAX / 3), INT_MAX));
  ASSERT_TRUE(coins);
  EXPECT_EQ(coins->Amount(), INT64_MAX);
  // A negative multiplier runs out at the other end, so the clamp has to follow the sign of the
  // product.
  const auto owed = As<Rewards::CurrencyReward>(
      MultipliedReward(New<Rewards::CurrencyReward>(kCoins, INT64_MAX / 3), INT_MIN));
  ASSERT_TRUE(owed);
  EXPECT_EQ(owed->Amount(), INT64_MIN);

  StartClient();
  // The chest count goes through a path of its own, from the round's stats to the data source, and
  // has to stop at INT_MAX there as well.
  BingoGameStats::CurrentInstance().ChestCount = INT_MAX / 2 + 1;
  const BetModes::BetModesBingoGameRewardDataSource rewards(
      RoomList::Instance()->LoadById(kBetModeRoom), 3);
  EXPECT_EQ(rewards.GetChestCount(), INT_MAX);
  // The stats are reached through a static accessor, so the count is put back for whichever test
  // reads them next.
  BingoGameStats::CurrentInstance().ChestCount = 0;
}

// A price from the server times the multiplier overflowed, undefined, and could wrap to a price
// the player could pay.
TEST_F(SetupTest, ABetModesPriceStaysAtTheEndOfTheRange) {
  SetModes({1, 2, 3});
  // This is 2^62. Doubling it already passes the largest int64_t, so tripling it does so by a wide
  // margin.
  constexpr int64_t kHuge = std::numeric_limits<int64_t>::max() / 2 + 1;
  StoredRoom(kBetModeRoom).cardCostMessages[1]->currencyCostGroup->currencyAmounts = {
      Amount(kCoins, kHuge)};
  StartClient();
  const auto room = RoomList::Instance()->LoadById(kBetModeRoom);
  EXPECT_EQ(AmountsOf(*betModes->GetCardCostForCardCount(room, 2, 3)),
            (std::map<int, int64_t>{{kCoins, std::numeric_limits<int64_t>::max()}}));
  // The same limit on the cost itself without a room or a mode: minus 2^62 times 3 stops at the
  // smallest int64_t.
  EXPECT_EQ(AmountsOf(*Currency::GameCurrencyCost(kCoins, -kHuge, true).MultiplyCost(3)),
            (std::map<int, int64_t>{{kCoins, std::numeric_limits<int64_t>::min()}}));
}

// The modes are 1 and 2 with 1 as the default. A round started with 3 leaves the answer at the
// default, because no mode has that multiplier. One started with 2 is remembered and wins over the
// default.
TEST_F(SetupTest, TheStartingMultiplierIsTheLastUsedThenTheDefaultThenTheHighest) {
  SetModes({1, 2});
  server.GameModel<BetModesDataMessage>("BetModesData").defaultMultiplier = 1;
  StartClient();
  EXPECT_EQ(betModes->GetStartingBetModeMultiplier(), 1);
  betModes->HandleGameStartedWithMultiplier(3);
  EXPECT_EQ(betModes->GetStartingBetModeMultiplier(), 1) << "3 names no mode.";
  betModes->HandleGameStartedWithMultiplier(2);
  EXPECT_EQ(betModes->GetStartingBetModeMultiplier(), 2);
}

TEST_F(SetupTest, AnOptionCostIsAMultipleWhereCurrencyAndMultiplierAreSetElseTheFixedCost) {
  // Builds one side's settings. The argument fixed is a currency id and an amount, or empty, in
  // which case the group stays unset: that is how a side says it has no fixed cost.
  const auto costMessage = [](int currencyId, int multiplier, std::vector<int> fixed) {
    auto message = New<GameOptionCostMessage>();
    message->multiplierCurrencyId = currencyId;
    message->multiplier = multiplier;
    if (!fixed.empty()) {
      message->currencyAmountGroup = New<GameCurrencyAmountGroupMessage>();
      message->currencyAmountGroup->requireAll = true;
      message->currencyAmountGroup->currencyAmounts = {Amount(fixed[0], fixed[1])};
    }
    return GameOptionCost(message);
  };
  struct Case {
    GameOptionCost gameType, room;
    int base;
    std::map<int, int64_t> expected;
  };
  // In the first case the game type gives currency 7 and the room the multiplier 3, and together
  // they make 3 times the base 4, so 12. In the second both have a fixed cost and the room's is
  // taken. In the third the room has none, so the game type's 50 coins stand and the base plays no
  // part.
  const std::vector<Case> cases = {
      {costMessage(7, 0, {}), costMessage(0, 3, {}), 4, {{7, 12}}},
      {costMessage(0, 0, {kCoins, 50}), costMessage(0, 0, {kTickets, 2}), 4, {{kTickets, 2}}},
      {costMessage(0, 0, {kCoins, 50}), costMessage(0, 0, {}), 4, {{kCoins, 50}}},
  };
  for (const auto& test : cases) {
    EXPECT_TRUE(GameOptionUtils::HasValidCostSettings(test.gameType, test.room));
    EXPECT_EQ(AmountsOf(*GameOptionUtils::GetGameOptionCost(test.gameType, test.room, test.base)),
              test.expected);
  }
  // A multiplier with no currency on either side and no fixed cost to fall back on is not a price.
  EXPECT_FALSE(GameOptionUtils::HasValidCostSettings(costMessage(0, 5, {}), costMessage(0, 0, {})));
}

// The bought chests are the room's count from the server, and the round draws each one it opens:
// a count of 2^31 stops at the ceiling, and the game's own counts pass as they are.
TEST_F(SetupTest, APreGameOptionAddsNoMoreChestsThanItsCeiling) {
  constexpr int kMost = std::numeric_limits<int>::max();
  constexpr int kMostPreGameExtraChests = GameOptionUtils::kMostPreGameExtraChests;
  // The ceiling holds for the paid and the free count separately, so both can reach it at once.
  // One above the ceiling is cut to it, and 2 and 1 pass unchanged.
  for (const auto& [paid, free, expectedPaid, expectedFree] : std::vector<std::array<int, 4>>{
           {kMost, kMost, kMostPreGameExtraChests, kMostPreGameExtraChests},
           {2, 1, 2, 1},
           {kMostPreGameExtraChests + 1, 0, kMostPreGameExtraChests, 0}}) {
    // Taken by reference, so that a new overrides message is stored in the room and not in a local
    // variable.
    auto& overrides = StoredRoom(kBetModeRoom).gameTypeOverrides;
    if (!overrides) overrides = New<GameTypeOverridesMessage>();
    overrides->extraChestsCountForPreGameExtraChestsCurrency = paid;
    overrides->extraChestsCountForFreePreGameExtraChestsCurrency = free;
    StartClient();
    const auto room = RoomList::Instance()->LoadById(kBetModeRoom);
    // The option's type picks which of the room's two counts is read.
    EXPECT_EQ(GameOptionUtils::GetPreGameExtraChestsCount(GameOptionType::PreGameExtraChests, room),
              expectedPaid);
    EXPECT_EQ(
        GameOptionUtils::GetPreGameExtraChestsCount(GameOptionType::FreePreGameExtraChests, room),
        expectedFree);
    RestartClient();
  }
}

// Balls paid ahead are the releases that a purchase of more balls brings: a room priced for them
// whose game type grants no release, or releases of no ball, doesn't sell them.
TEST_F(SetupTest, BallsPaidAheadAreOfferedOnlyWhereAPurchaseBringsSome) {
  constexpr int kSunnyHarbour = 2;  // prices balls paid ahead
  // The room's releases, its game type's, the game type's balls a release, and whether offered.
  for (const auto& [releases, ownReleases, ballsPerRelease, offered] :
       std::vector<std::tuple<int, int, int, bool>>{{3, 0, 1, true},
                                                    {0, 0, 1, false},
                                                    {-2, 0, 1, false},
                                                    {3, 0, 0, false},
                                                    {2, 0, -4, false},
                                                    {0, -2, -4, false}}) {
    // In the last case both factors are negative and their product is 8. A test of the product
    // alone would offer the balls, so this case makes sure that the signs count.
    SCOPED_TRACE(Format("{0} releases ({1}) of {2}", releases, ownReleases, ballsPerRelease));
    StoredRoom(kSunnyHarbour).gameTypeOverrides->extraBallsReleaseCount = releases;
    // The balls per release belong to the game type, which is found by the id that the room names.
    for (auto& type : server.GameModel<GameTypeListMessage>("GameTypeList").gameTypeMessages) {
      if (type->gameTypeId == StoredRoom(kSunnyHarbour).gameTypeId) {
        type->extraBallsReleaseCount = ownReleases;
        type->ballsPerRelease = ballsPerRelease;
      }
    }
    StartClient();
    const auto room = RoomList::Instance()->LoadById(kSunnyHarbour);
    // Three answers must agree: the direct question, the check of an option against a room, and
    // the list of options made for the player. If they differed, an option could be shown that the
    // others turn down.
    EXPECT_EQ(GameOptionUtils::CanPrePurchaseExtraBalls(room), offered);
    EXPECT_EQ(
        GameOptionUtils::IsValidGameOptionForRoom(room, GameOptionType::PrePurchaseExtraBalls),
        offered);
    const auto options = GameOptionsFactory::MakeGameOptions(room, 1, GameOptionTypeGroup::Generic);
    EXPECT_EQ(std::ranges::count(options, GameOptionType::PrePurchaseExtraBalls,
                                 [](const auto& option) { return option->Type(); }),
              offered ? 1 : 0);
    RestartClient();
  }
}

TEST_F(SetupTest, NoSelectedOptionCostsTheNullCostAndAllOfThemAddUp) {
  // Neither option has been selected. With false the total counts selected options and comes to
  // the null cost, which IsValid rejects. With true it takes them all, 100 and 50, so 150 coins.
  const GameOptionList options = {
      New<PrePurchaseExtraBallsGameOption>(New<Currency::GameCurrencyCost>(kCoins, 100, true)),
      New<PreGameExtraBallsGameOption>(New<Currency::GameCurrencyCost>(kCoins, 50, true), false)};
  EXPECT_FALSE(Currency::IsValid(GameOptionUtils::GetTotalGameOptionsCost(options, false)));
  EXPECT_EQ(AmountsOf(*GameOptionUtils::GetTotalGameOptionsCost(options, true)),
            (std::map<int, int64_t>{{kCoins, 150}}));
  EXPECT_EQ(options[1]->Type(), GameOptionType::PreGameExtraBalls);
}

// An ordinary start in room 1. The tickets are the price the client claims, and the server
// compares it with the room's own: two a card, so 2 for one card, 4 for two and 8 for four. Any
// other figure is refused.
Ref<GenerateAndStartBingoGameMessage> StartRound(int cardCount, int64_t tickets) {
  auto cost = New<GameCurrencyAmountGroupMessage>();
  cost->requireAll = true;
  cost->currencyAmounts = {Amount(kTickets, tickets)};
  return New<GenerateAndStartBingoGameMessage>(1, cardCount, 0, false, cost,
                                               New<GameCurrencyAmountGroupMessage>(), 0, 0,
                                               std::vector<int32_t>{}, 0, 0);
}

// MakeRequest returns null for a start that it drops. The first start has already been answered
// when the second is tried, so a success doesn't open the window: time does, or cancelling the
// request.
TEST_F(SetupTest, AStartSoonAfterAnotherIsDroppedUntilTheWindowPassesOrItIsCancelled) {
  StartClient();
  const auto outcome = New<AnswerCounter>();
  const auto first =
      GenerateAndStartBingoGameApiRequestHandler::MakeRequest(StartRound(1, 2), outcome);
  ASSERT_TRUE(first);
  Settle();
  EXPECT_EQ(outcome->successes, 1);
  EXPECT_EQ(BingoGameData::Instance()->GetGameData()->Cards().size(), 1u);

  // Four seconds is still inside the five that an ordinary start holds back the next.
  RunSeconds(4);
  EXPECT_FALSE(GenerateAndStartBingoGameApiRequestHandler::MakeRequest(StartRound(1, 2), outcome));
  first->CancelRequest();
  EXPECT_TRUE(GenerateAndStartBingoGameApiRequestHandler::MakeRequest(StartRound(1, 2), outcome));
  Settle();
  // Two calls for three attempts: the dropped one did not reach the server.
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 2);
}

// Each kind keeps its own window, a span that the game's clock corrected to the server's, back
// or ahead, neither stretches nor cuts short.
TEST_F(SetupTest, EachKindOfStartHasItsOwnWindowThatAJumpOfTheClockLeavesItsLength) {
  StartClient();
  const auto outcome = New<AnswerCounter>();
  // Each wait is reckoned from this one moment, not from the last wait, so small overruns don't
  // add up and the checks can sit a tenth of a second either side of the limit.
  const double start = Time::Real();
  const auto until = [start](double seconds) { RunSeconds(start + seconds - Time::Real()); };
  const auto flash = [] {
    return New<GenerateAndStartBingoFlashTournamentGameMessage>(7, 9, 1, 1, StartRound(1, 2));
  };

  ASSERT_TRUE(GenerateAndStartBingoGameApiRequestHandler::MakeRequest(StartRound(1, 2), outcome));
  EXPECT_TRUE(
      GenerateAndStartBingoFlashTournamentGameApiRequestHandler::MakeRequest(flash(), outcome))
      << "a flash start is not held back by an ordinary one";

  // A window measured on the corrected clock would open at once when that clock is put ahead, and
  // would stay shut long past its end when put back. Both jumps fall within the first window.
  const int64_t skew = Core::TimeUtils::TimeSkew();
  Core::TimeUtils::SetTimeSkew(skew + 3600);
  EXPECT_FALSE(GenerateAndStartBingoGameApiRequestHandler::MakeRequest(StartRound(1, 2), outcome))
      << "a clock put ahead doesn't open the window early";
  Core::TimeUtils::SetTimeSkew(skew - 100);
  // An ordinary start is held back for 5 seconds and a flash one for 30. The ordinary start let
  // through at 5.1 must not lengthen the flash window, which still ends at 30.
  until(4.9);
  EXPECT_FALSE(GenerateAndStartBingoGameApiRequestHandler::MakeRequest(StartRound(1, 2), outcome));
  until(5.1);
  EXPECT_TRUE(GenerateAndStartBingoGameApiRequestHandler::MakeRequest(StartRound(1, 2), outcome))
      << "a clock put back doesn't keep the window shut";
  until(29.9);
  EXPECT_FALSE(
      GenerateAndStartBingoFlashTournamentGameApiRequestHandler::MakeRequest(flash(), outcome));
  until(30.1);
  EXPECT_TRUE(
      GenerateAndStartBingoFlashTournamentGameApiRequestHandler::MakeRequest(flash(), outcome));
  // The skew is static, so it is restored for the tests that follow.
  Core::TimeUtils::SetTimeSkew(skew);
  Settle();
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), 2);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoFlashTournamentGameMessage>(), 2);
}

// A success whose deal has no cards used to count as a round dealt, with its cost gone.
TEST_F(SetupTest, AnAnswerWithoutCardsIsAnErrorAndIsRefunded) {
  StartClient();
  // Any deal left from before would supply cards and hide that this answer brought none.
  BingoGameData::Instance()->ClearGameData();
  const auto outcome = New<AnswerCounter>();
  // The handler is called directly, with an answer made by hand, because the test needs a success
  // that carries no deal.
  GenerateAndStartBingoGameApiRequestHandler handler(outcome);
  const auto request = StartRound(1, 2);
  // The refund must carry this time, which ties it to the start that was lost.
  request->requestMessage->requestTime = 1234;
  const auto success = New<ResponseMessage>();
  success->callResult->success = true;
  handler.OnAPIRequestSuccess(request, success);
  EXPECT_EQ(outcome->successes, 0);
  EXPECT_EQ(outcome->errors, 1);
  // The refund is queued as an event and reaches the server with the flush, so the events are read
  // after it.
  Flush();
  const auto refunds = server.ReceivedEvents<BingoGameConnectionErrorRefundChangeEventMessage>();
  ASSERT_EQ(refunds.size(), 1u);
  EXPECT_EQ(refunds[0]->gameRequestTime, 1234);
}

// A tournament's lost start names its match, a flash one its event and bracket too, and both take
// the room and cards from the plain start inside (the flash start's own room is not it). The
// server's own refusal is passed on without a refund.
TEST_F(SetupTest, EachKindOfLostStartIsRefundedWithItsIdsAndARefusalIsNot) {
  StartClient();
  BingoGameData::Instance()->ClearGameData();
  // The message and the code are the same for each failure, which leaves the error's type as the
  // one thing that can tell a lost start from a refused one.
  const auto failure = [](ErrorMessage::ErrorType type) {
    auto response = New<ResponseMessage>();
    response->callResult->success = false;
    response->callResult->error = New<ErrorMessage>("lost", 500);
    response->callResult->error->errorType = type;
    return response;
  };
  // Room 4, three cards and two daubed automatically: values unlike those of StartRound, so a
  // refund filled from defaults would show.
  const auto inner = [] {
    auto round = StartRound(3, 6);
    round->roomId = 4;
    round->autoDaubCardCount = 2;
    return round;
  };
  const auto tournament = New<GenerateAndStartBingoTournamentGameMessage>(21, 22, 23, inner());
  tournament->requestMessage->requestTime = 111;
  const auto flash = New<GenerateAndStartBingoFlashTournamentGameMessage>(31, 32, 33, 34, inner());
  flash->requestMessage->requestTime = 222;
  // A decoy: the refund must say 4, the room of the start inside.
  flash->roomId = 99;

  // One counter serves all three handlers. It ends at three errors, though two refunds are sent:
  // the refusal is still reported to the caller.
  const auto outcome = New<AnswerCounter>();
  GenerateAndStartBingoTournamentGameApiRequestHandler(outcome).OnAPIRequestError(
      tournament, failure(ErrorMessage::ErrorType::HTTPError));
  GenerateAndStartBingoFlashTournamentGameApiRequestHandler(outcome).OnAPIRequestError(
      flash, failure(ErrorMessage::ErrorType::UnknownResponse));
  GenerateAndStartBingoGameApiRequestHandler(outcome).OnAPIRequestError(
      StartRound(1, 2), failure(ErrorMessage::ErrorType::CallResultError));
  EXPECT_EQ(outcome->errors, 3);
  Flush();
  const auto refunds = server.ReceivedEvents<BingoGameConnectionErrorRefundChangeEventMessage>();
  ASSERT_EQ(refunds.size(), 2u);
  // Ids that a kind of start doesn't have are 0 in its refund: a tournament has no event or
  // bracket, and a flash start no tournament id. The rows follow the order in which the errors
  // were handed in.
  struct Expected {
    int64_t requestTime;
    int tournamentId, matchId, roundId, eventId, bracketId;
  } const expected[] = {{111, 21, 22, 23, 0, 0}, {222, 0, 33, 34, 31, 32}};
  for (size_t i = 0; i < 2; ++i) {
    const auto& refund = *refunds[i];
    EXPECT_EQ(refund.gameRequestTime, expected[i].requestTime);
    EXPECT_EQ(refund.roomId, 4) << i;
    EXPECT_EQ(refund.cardCount, 3) << i;
    EXPECT_EQ(refund.autoDaubCardCount, 2) << i;
    EXPECT_EQ(refund.tournamentId, expected[i].tournamentId) << i;
    EXPECT_EQ(refund.matchId, expected[i].matchId) << i;
    EXPECT_EQ(refund.roundId, expected[i].roundId) << i;
    EXPECT_EQ(refund.eventId, expected[i].eventId) << i;
    EXPECT_EQ(refund.bracketId, expected[i].bracketId) << i;
  }
}

TEST_F(SetupTest, AStartLostAfterTheChargeIsRefundedOnceAndOnlyThatStart) {
  StartClient();
  // Reads the balance in the server's own wallet, so nothing the client has reckoned for itself
  // can colour the result.
  const auto ticketsOnServer = [this] {
    int64_t amount = 0;
    server.WithPlayer(
        [&](Server::Call& call) { amount = Server::Wallet::Balance(call, kTickets); });
    return amount;
  };
  const int64_t start = ticketsOnServer();
  // The call is carried out and only its reply is lost, so the player has paid and the client
  // can't know it.
  server.FailNext<GenerateAndStartBingoGameMessage>(Fault::DropReply);
  const auto outcome = New<AnswerCounter>();
  ASSERT_TRUE(GenerateAndStartBingoGameApiRequestHandler::MakeRequest(StartRound(2, 4), outcome));
  Settle();
  EXPECT_EQ(outcome->errors, 1);
  // The refund is still in the queue here, so the charge of two cards at 2 tickets shows.
  EXPECT_EQ(ticketsOnServer(), start - 4) << "The server charged it before the reply was lost.";

  Flush();
  EXPECT_EQ(ticketsOnServer(), start) << "The refund gives it back.";
  const auto refunds = server.ReceivedEvents<BingoGameConnectionErrorRefundChangeEventMessage>();
  ASSERT_EQ(refunds.size(), 1u);
  EXPECT_EQ(refunds[0]->roomId, 1);
  EXPECT_EQ(refunds[0]->cardCount, 2);

  // The same refund again, or one for a start that was never charged, gives nothing.
  for (const int64_t requestTime : {refunds[0]->gameRequestTime, int64_t{1}}) {
    // Both passes name the right room and card count. The first repeats a request time that has
    // been refunded, and the second gives 1, which belongs to no start.
    auto again = New<BingoGameConnectionErrorRefundChangeEventMessage>();
    again->gameRequestTime = requestTime;
    again->roomId = 1;
    again->cardCount = 2;
    Core::QueueEvent(again);
    Flush();
    EXPECT_EQ(ticketsOnServer(), start);
  }
}

TEST_F(SetupTest, TheServerRefusesAStartThePlayerCantAffordOrAPriceNotTheRooms) {
  StartClient();
  // Leaves the player exactly 1 ticket, one short of the price of a card.
  server.WithPlayer([](Server::Call& call) {
    Server::Wallet::Charge(call, kTickets, Server::Wallet::Balance(call, kTickets) - 1);
  });
  const auto outcome = New<AnswerCounter>();
  ASSERT_TRUE(GenerateAndStartBingoGameApiRequestHandler::MakeRequest(StartRound(1, 2), outcome));
  Settle();
  EXPECT_EQ(outcome->errors, 1);
  EXPECT_TRUE(server.ReceivedEvents<BingoGameConnectionErrorRefundChangeEventMessage>().empty())
      << "A refusal charged nothing, so nothing is refunded.";

  // With plenty of tickets, the next refusal can come from the wrong price and not from the
  // balance.
  server.WithPlayer([](Server::Call& call) { Server::Wallet::Grant(call, kTickets, 100); });
  // Waits out the five-second window. Otherwise the client would drop the start itself and the
  // server would not be asked.
  RunSeconds(6);
  ASSERT_TRUE(GenerateAndStartBingoGameApiRequestHandler::MakeRequest(StartRound(1, 1), outcome));
  Settle();
  EXPECT_EQ(outcome->errors, 2) << "One card of room 1 costs 2 tickets, not 1.";
}

/// The deals are timed so that a player with four cards who daubs every call at once beats the
/// last of the opponents in about half of the classic rounds.
// A player past the first levels, that is: one still learning is given more (tests/server).
TEST_F(SetupTest, AnAttentivePlayerWithFourCardsWinsAboutHalfTheClassicRounds) {
  // Done before the client starts, so it loads the raised level. The 80 rounds cost 8 tickets
  // each, 640 in all, well within the grant.
  server.WithPlayer([](Server::Call& call) {
    Server::Wallet::Grant(call, kTickets, 100000);
    call.User().level = 3;
  });
  StartClient();
  const auto room = RoomList::Instance()->LoadById(1);
  const auto gameType = IRoomExtensions::GetGameType(room);
  // One bit for each tile of a pattern, so that a card can be checked against a pattern with a
  // single AND.
  std::vector<uint32_t> masks;
  for (const int id : room->WinPatternIds()) {
    masks.push_back(MaskForTileIndices(
        WinPatternList::Instance()->LoadById(id, WinPatternType::StandardBingo).TileIndices()));
  }
  constexpr int kRounds = 80;
  int wins = 0;
  for (int round = 0; round < kRounds; ++round) {
    const auto outcome = New<AnswerCounter>();
    const auto handler =
        GenerateAndStartBingoGameApiRequestHandler::MakeRequest(StartRound(4, 8), outcome);
    ASSERT_TRUE(handler);
    Settle();
    // Opens the window again, so that the next round can start without five seconds of waiting.
    handler->CancelRequest();
    const auto deal = BingoGameData::Instance()->GetGameData();
    ASSERT_TRUE(deal && deal->Cards().size() == 4u);
    const auto& opponents = deal->GetSimulatedPlayersInformation();
    ASSERT_GE(static_cast<int>(opponents.BingoTimes().size()), opponents.BingoCount());
    // The order matters below: front() is taken as the time of the last opponent's bingo.
    EXPECT_TRUE(std::ranges::is_sorted(opponents.BingoTimes(), std::greater<>()))
        << "Latest first.";
    EXPECT_GE(opponents.EstimatedGameEndTime(), opponents.BingoTimes().front());

    // The first call at which one of the cards, centre free, completes a pattern.
    std::vector<uint32_t> daubed(4, 1u << 12);
    // Stays at -1 if no card completes a pattern in the whole ball train. Both loops stop once it
    // is set, so it holds the earliest ball. In the masks above, bit 12 is the centre tile.
    int firstBingo = -1;
    for (int ball = 0; ball < static_cast<int>(deal->BallTrain().size()) && firstBingo < 0;
         ++ball) {
      for (int card = 0; card < 4 && firstBingo < 0; ++card) {
        const auto& numbers = deal->Cards()[card]->Numbers();
        // A number's position on the card is its tile index, the same numbering that the pattern
        // masks use, so it gives the bit to set.
        const auto found = std::ranges::find(numbers, deal->BallTrain()[ball]);
        if (found == numbers.end()) continue;
        daubed[card] |= 1u << (found - numbers.begin());
        for (const uint32_t mask : masks) {
          if ((daubed[card] & mask) == mask) firstBingo = ball;
        }
      }
    }
    // Balls come out in releases, so the whole-number division turns a ball's index into that of
    // its release. With 3 balls a release every 4 seconds, ball 7 is in release 2, out at 8
    // seconds, and one second more for the player makes 9.
    const float claimed = static_cast<float>(firstBingo / gameType->BallsPerRelease()) *
                              gameType->SecondsPerRelease() +
                          1.0f;
    // The check for -1 is needed, as the sum above would turn it into a very early time and count
    // a round without a bingo as won.
    if (firstBingo >= 0 && claimed < opponents.BingoTimes().front()) ++wins;
  }
  RecordProperty("wins", wins);
  // From 25 to 55 wins of 80 pass. The band around one half is wide because the number of wins
  // varies with the deals, and the exact count is recorded with the test's results.
  EXPECT_GT(wins, kRounds * 3 / 10);
  EXPECT_LT(wins, kRounds * 7 / 10);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
