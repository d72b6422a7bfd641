/*
 * Checks energy bets, where a player stakes tickets per card and tiers of payouts open as the bet
 * grows, from the client's side and the server's. Most tests edit the room or game type stored on
 * the test server, start or restart the client so that it reads the edit, and then question the
 * data sources that `EnergyBetDataSourceFactory` builds for the room. The last two send start
 * requests and hand reported completions to the server's own check. Edits have to come before the
 * start or restart that is meant to pick them up.
 */
#include "server/features/energy_bets.h"

#include <limits>

#include "client/api/request_builder.h"
#include "client/models/app_strings.h"
#include "features/economy/currency/user_currency_manager.h"
#include "game/bingo/cards/special_tile_manager.h"
#include "game/bingo/energy_bets/energy_bet_data_sources.h"
#include "game/bingo/energy_bets/energy_bet_payouts.h"
#include "game/bingo/energy_bets/energy_bet_rewards.h"
#include "game/bingo/energy_bets/energy_bet_steppers.h"
#include "game/bingo/round/bingo_game_result.h"
#include "game/bingo/round/game_data.h"
#include "game/bingo/setup/card_costs.h"
#include "game/bingo/setup/start_round_requests.h"
#include "game_data/app_constants.h"
#include "game_data/game_types/game_type.h"
#include "game_data/game_types/win_pattern.h"
#include "game_data/rooms/energy_bet_payout.h"
#include "game_data/rooms/room_list.h"
#include "game_data/rooms/world.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "server/call.h"
#include "server/features/wallet.h"
#include "tests/game/bingo/setup/setup_models.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Tarnix::Testing;
using Core::AppStrings;

// Currency id of the stake, used both for the wallet's balance and in the cost of a start request.
constexpr int kTickets = 3;
/// Sugar Lane stakes tickets; its game type pays by bingoed cards.
constexpr int kStakingRoom = 3;
constexpr int kStakingGameType = 9;

// One payout tier as a test writes it. The key is a count of bingoed cards, or of win patterns on
// one card when the game type's payout type is 2. The tier opens at a bet per card equal to
// `opensAt`, not only above it.
struct Tier {
  int key;
  float multiplier;
  int opensAt;
  // Maps a kind of text, such as "bingoButtonText", to the app string key that the tier uses for
  // it.
  std::map<std::string, std::string> texts = {};
};

// Holds the helpers that reach into the server's stored models. They return references or write in
// place, so a change outlives the call, and a test that changes them while the client runs
// restarts it before building data sources.
class EnergyBetsTest : public ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override { LoadSetupModels(context); }

  // Returns the server's own message, not a copy, so writing through the reference changes what a
  // client started later reads. A missing room throws, which ends the test here instead of at a
  // null access further on.
  RoomMessage& StoredRoom() {
    for (const auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
      if (room->roomId == kStakingRoom) return *room;
    }
    throw Error("no such room");
  }
  // Works as `StoredRoom` does, for the game type that holds the bet's bounds, its step and the
  // payout type.
  GameTypeMessage& StoredGameType() {
    for (const auto& type :
         server.GameModel<GameTypeListMessage>("GameTypeList").gameTypeMessages) {
      if (type->gameTypeId == kStakingGameType) return *type;
    }
    throw Error("no such game type");
  }
  // Replaces the whole dictionary, so no tier of the setup models survives beside the given ones.
  // Of two tiers with the same key the later one wins.
  void SetTiers(const std::vector<Tier>& tiers) {
    // Has to be a reference: the next line assigns a new dictionary to the room's own field
    // through it.
    auto& payouts = StoredRoom().roomReward->energyBetPayouts;
    payouts = New<EnergyBetPayoutDictionaryMessage>();
    for (const auto& tier : tiers) {
      auto payout = New<EnergyBetPayoutMessage>();
      payout->betPayoutMultiplier = tier.multiplier;
      payout->unlockThreshold = tier.opensAt;
      // A tier without texts keeps its `appStringKeys` as a new message has it, so tests also
      // cover tiers that author no text.
      if (!tier.texts.empty()) {
        payout->appStringKeys = New<StringToStringDictionaryMessage>();
        for (const auto& [type, key] : tier.texts) payout->appStringKeys->data[type] = key;
      }
      payouts->data[tier.key] = payout;
    }
  }
  // Sets an exact balance whatever the player held before, by charging all of it and then granting
  // the amount. Granting alone would add to the tickets that the player already has.
  void SetTickets(int64_t amount) {
    server.WithPlayer([&](Server::Call& call) {
      Server::Wallet::Charge(call, kTickets, Server::Wallet::Balance(call, kTickets));
      Server::Wallet::Grant(call, kTickets, amount);
    });
  }
  // Looks the client's room up on each call, so that after a restart a test works with the room
  // from the current list and not with one kept from before.
  Ref<IRoom> Room() const { return RoomList::Instance()->LoadById(kStakingRoom); }
  // Resolves expected texts through the client's string table, so assertions pin the key and its
  // arguments and not the wording.
  static std::string Text(std::string_view key, auto... args) {
    return AppStrings::Instance()->StringForKey(key, args...);
  }
};

TEST_F(EnergyBetsTest, ALockedTierFallsBackToTheHighestOpenOneBelowIt) {
  SetTiers({{1, 2, 0}, {2, 5, 20}, {3, 10, 50}});
  StartClient();
  const auto payouts = EnergyBetDataSourceFactory::MakeEnergyBetPayoutDataSource(Room());
  ASSERT_TRUE(Is<EnergyBetBingoedCardsPayoutDataSource>(payouts));
  // `paid` is the amount with the lock applied, `shown` the tier's own amount when the last
  // argument asks to ignore the lock.
  struct Case {
    int key, bet;
    int64_t paid, shown;
    bool locked;
  };
  // At a bet of 20, key 3 is locked until 50 and falls back to tier 2: 5 × 20 = 100 paid, 10 × 20
  // = 200 shown. At 10, tier 2 falls back to tier 1: 2 × 10 = 20 against 50. Key 7 lies past the
  // last tier and counts as tier 3. Key 0 lies below the first, so it pays nothing and is not
  // locked either.
  for (const auto& c : std::vector<Case>{{3, 20, 100, 200, true},
                                         {3, 50, 500, 500, false},
                                         {2, 10, 20, 50, true},
                                         {7, 20, 100, 200, true},
                                         {0, 20, 0, 0, false}}) {
    SCOPED_TRACE(Format("{0} at a bet of {1}", c.key, c.bet));
    EXPECT_EQ(payouts->GetEnergyBetPayoutAmount(c.key, c.bet, false), c.paid);
    EXPECT_EQ(payouts->GetEnergyBetPayoutAmount(c.key, c.bet, true), c.shown);
    EXPECT_EQ(payouts->IsPayoutLocked(c.key, c.bet), c.locked);
  }

  // Rows are counted from 0 in ascending order of the tiers' keys, so row 2 is the tier with key
  // 3. The payout source above takes the key itself.
  const auto table = EnergyBetDataSourceFactory::MakeEnergyBetPayTableDataSource(Room(), 0, false);
  EXPECT_EQ(table->PoolCount(), 3);
  EXPECT_EQ(table->ViewManagerName(), "EnergyBetPayTableContainer");
  EXPECT_EQ(table->ItemViewPrefabName(), "energy_bet_pay_table_item_view");
  EXPECT_EQ(table->GetPayoutAmountText(2, 20), "200") << "the locked tier's own amount";
  EXPECT_TRUE(table->IsPayoutLocked(2, 20));
  // Only the row of the highest tier is special, and it stays so while it is locked.
  EXPECT_TRUE(table->IsSpecialPayout(2));
  EXPECT_FALSE(table->IsSpecialPayout(1));
}

TEST_F(EnergyBetsTest, AnAmountIsTheMultiplierTimesTheBetCutToAWholeTicket) {
  SetTiers({{1, 1.5f, 0}});
  StartClient();
  const auto payouts = EnergyBetDataSourceFactory::MakeEnergyBetPayoutDataSource(Room());
  // 1.5 × 3 is 4.5, and the fraction is dropped, not rounded up.
  EXPECT_EQ(payouts->GetEnergyBetPayoutAmount(1, 3, false), 4);
  EXPECT_EQ(payouts->GetEnergyBetPayoutAmount(1, 1000, false), 1500);
}

// A multiplier that a spoiled answer leaves as no number pays nothing, and one past every balance
// pays the most a balance holds, on the pay table's rows as in the round's total.
TEST_F(EnergyBetsTest, AMultiplierOfNoNumberPaysNothingAndOneOfInfinityTheMostABalanceHolds) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  // All three tiers open at 0, so no lock or fallback can hide what the multiplier does.
  SetTiers(
      {{1, std::numeric_limits<float>::quiet_NaN(), 0}, {2, kInfinity, 0}, {3, -kInfinity, 0}});
  StartClient();
  const auto payouts = EnergyBetDataSourceFactory::MakeEnergyBetPayoutDataSource(Room());
  EXPECT_EQ(payouts->GetEnergyBetPayoutAmount(1, 10, false), 0);
  EXPECT_EQ(payouts->GetEnergyBetPayoutAmount(2, 10, false), kMost);
  // The clamp works at both ends: a multiplier of minus infinity gives the smallest 64-bit value
  // and is not raised to 0.
  EXPECT_EQ(payouts->GetEnergyBetPayoutAmount(3, 10, false), std::numeric_limits<int64_t>::min());
  const auto table = EnergyBetDataSourceFactory::MakeEnergyBetPayTableDataSource(Room(), 0, false);
  // Row 0 is the tier with key 1, whose multiplier is not a number.
  EXPECT_EQ(table->GetPayoutAmountText(0, 10), "0");
  EXPECT_EQ(table->GetPayoutAmountText(1, 10), Format("{0:n0}", kMost));
}

TEST_F(EnergyBetsTest, BingoedCardsRowsAreTitledByTheRangeTheyCover) {
  // A row covers the counts from its key up to just before the next key: 1 to 2, then 3 to 4. The
  // last tier has no next key, so its title names a single count.
  SetTiers({{1, 2, 0}, {3, 5, 0}, {5, 10, 0}});
  StartClient();
  // The last argument picks the card picker's container and item prefab over those of the plain
  // pay table.
  const auto table = EnergyBetDataSourceFactory::MakeEnergyBetPayTableDataSource(Room(), 0, true);
  EXPECT_EQ(table->ViewManagerName(), "CardPickerEnergyBetPayTableContainer");
  EXPECT_EQ(table->ItemViewPrefabName(), "card_picker_energy_bet_pay_table_item_view");
  EXPECT_EQ(table->GetTitleText(0), Text("ENERGY_BET:PAY_TABLE:CARDS_RANGE", 1, 2));
  EXPECT_EQ(table->GetTitleText(1), Text("ENERGY_BET:PAY_TABLE:CARDS_RANGE", 3, 4));
  EXPECT_EQ(table->GetTitleText(2), Text("ENERGY_BET:PAY_TABLE:CARDS", 5));
  EXPECT_EQ(table->GetTitleText(2), "5-card bingo");
  EXPECT_EQ(table->GetSecondaryText(0), "") << "this kind has no secondary text";
}

// A tier pays for a count that a round reaches, and no count is below 0 or above the most: a pay
// table of thousands of tiers lays out, in ascending order, the tiers up to the most cards that a
// level from the player's on may be dealt (12, or 40 where a later level may play 40), or up to
// the most win patterns that one card bingoes (the room's 12, and an instant bingo for each of
// its tiles), where it made a row for every tier in the frame that showed it.
TEST_F(EnergyBetsTest, APayTableOfThousandsOfTiersShowsTheTiersThatARoundCanReach) {
  std::vector<Tier> tiers;
  // The keys run from below 0 to far past any reachable count, so both ends have to be cut. Tiers
  // above 6 open at 50, which puts a change of lock between two neighbouring rows.
  for (int key = -5; key <= 3000; ++key) tiers.push_back({key, 2, key > 6 ? 50 : 0});
  SetTiers(tiers);
  struct Case {
    int payoutType;
    int mostCards;
    int rows;
  };
  bool started = false;
  // The rows start at key 0, so there is one more than the highest count: keys 0 to 12 make 13
  // rows, 0 to 40 make 41 and 0 to 44 make 45.
  for (const auto& c : std::vector<Case>{{1, 12, 13}, {1, 40, 41}, {2, 12, 45}}) {
    SCOPED_TRACE(Format("payout type {0}, {1} cards", c.payoutType, c.mostCards));
    StoredGameType().energyBetPayoutType = c.payoutType;
    // Every pass writes the same entry of the schedule, so the 40 of the second pass does not
    // carry over into the third.
    server.GameModel<CardCapScheduleMessage>("CardCapSchedule").cardCapSchedule->data[30] =
        c.mostCards;
    // `std::exchange` yields the old value, so the first pass starts the client and the later ones
    // restart it to read the changed models.
    if (std::exchange(started, true)) {
      RestartClient();
    } else {
      StartClient();
    }
    const auto table =
        EnergyBetDataSourceFactory::MakeEnergyBetPayTableDataSource(Room(), 0, false);
    // Has to stop the test on a mismatch, since the checks below address rows by an index worked
    // out from this count.
    ASSERT_EQ(table->PoolCount(), c.rows) << "the tiers from 0 up";
    const int last = c.rows - 1;
    EXPECT_EQ(table->GetPayoutAmountText(0, 10), "20");
    // Row and key are the same number here because the kept tiers begin at 0. Key 6 opens at 0,
    // key 7 only at 50, above the bet of 10.
    EXPECT_FALSE(table->IsPayoutLocked(6, 10));
    EXPECT_TRUE(table->IsPayoutLocked(7, 10)) << "each row keeps its tier's lock";
    EXPECT_TRUE(table->IsSpecialPayout(last));
    EXPECT_FALSE(table->IsSpecialPayout(last - 1));
    // Rows for card counts carry the count in the title, rows for win patterns in the secondary
    // text.
    if (c.payoutType == 1) {
      EXPECT_EQ(table->GetTitleText(0), Text("ENERGY_BET:PAY_TABLE:CARDS", 0));
      EXPECT_EQ(table->GetTitleText(last), Text("ENERGY_BET:PAY_TABLE:CARDS", c.mostCards));
    } else {
      EXPECT_EQ(table->GetSecondaryText(last), Text("GAME_TYPE:PAY_TABLE:SECONDARY", last));
    }
  }
}

// The largest bet on the grid that leaves tickets for five rounds of the most cards (4).
TEST_F(EnergyBetsTest, TheStartingBetLeavesTicketsForSeveralRoundsOfTheMostCards) {
  // The bet sought is tickets / (5 rounds × 4 cards), cut down to a step of 5 and capped at 100.
  // 1000 tickets give exactly 50; 990 give 49, which becomes 45; 100000 give 5000, which becomes
  // 100. The balance of 2^40 gives a quotient too large for a 32-bit int, so the cap has to come
  // before any narrowing.
  auto& type = StoredGameType();
  type.energyBetPerCardStartingValuePlayableGames = 5;
  type.energyBetStepValue = 5;
  type.energyBetPerCardMin = 5;
  type.energyBetPerCardMax = 100;
  type.energyBetPerCardDefault = 10;
  StartClient();
  // 90 tickets give 4 a card, which lies below the minimum: the default, since the grid is
  // walked down from the minimum rather than cut toward it. A balance of more bets per card than
  // a bet can hold still starts at the maximum.
  for (const auto& [tickets, bet] : std::vector<std::pair<int64_t, int>>{
           {1000, 50}, {990, 45}, {90, 10}, {0, 10}, {100000, 100}, {int64_t{1} << 40, 100}}) {
    SetTickets(tickets);
    RestartClient();
    SCOPED_TRACE(Format("{0} tickets", tickets));
    // The last bet of 30 is passed in on purpose: none of the expected values is 30, so using it
    // would show.
    const auto stepper = EnergyBetDataSourceFactory::MakeCardSelectStepperDataSource(Room(), 30);
    ASSERT_TRUE(stepper);
    EXPECT_EQ(stepper->StepperStartingValue(), bet)
        << "a room of several counts ignores the last bet";
  }
}

TEST_F(EnergyBetsTest, ARoomOfOneCountStartsAtTheLastBetWhileThePlayerCanPayForIt) {
  auto& room = StoredRoom();
  // Keeps only the first cost entry, which the setup models have to provide, and makes it the
  // room's single count of 4 cards.
  room.cardCostMessages.resize(1);
  room.cardCostMessages[0]->cardCount = 4;
  StoredGameType().energyBetPayoutType = 2;
  SetTiers({{1, 1, 0}, {3, 4, 0}});
  StartClient();
  // The last bet of 30 on 4 cards costs 120 tickets. With exactly 120 it is kept; with 119, one
  // ticket short, the stepper starts at 5.
  for (const auto& [tickets, bet] : std::vector<std::pair<int64_t, int>>{{120, 30}, {119, 5}}) {
    SetTickets(tickets);
    RestartClient();
    SCOPED_TRACE(Format("{0} tickets", tickets));
    const auto stepper = EnergyBetDataSourceFactory::MakeCardSelectStepperDataSource(Room(), 30);
    ASSERT_TRUE(Is<EnergyBetFixedCardCountCardSelectStepperDataSource>(stepper));
    EXPECT_EQ(stepper->CardSelectPrefabName(), "card_picker_speed_bingo_dialog");
    EXPECT_EQ(stepper->StepperStartingValue(), bet);
    EXPECT_EQ(stepper->HeaderText(), Text("ENERGY_BET:CARD_SELECT:FIXED_HEADER", 4));
    EXPECT_EQ(stepper->GetUnlockText(bet), Text("ENERGY_BET:CARD_SELECT:BOTTOM"));
  }
  // Without a cost table there is no card count to work a starting bet from. The result has to be
  // 0 even though a last bet of 30 is passed in.
  StoredRoom().cardCostMessages.clear();
  RestartClient();
  EXPECT_EQ(EnergyBetDataSourceFactory::MakeEnergyBetPayTableDataSource(Room(), 30, true)
                ->GetEnergyBetPerCardStartingValue(),
            0)
      << "a room without a card-cost table";
}

TEST_F(EnergyBetsTest, OverridesOfOneOrMoreReplaceTheGameTypesBoundsButNeverMakeARoomBet) {
  auto& type = StoredGameType();
  type.energyBetPerCardMin = 5;
  type.energyBetPerCardMax = 50;
  type.energyBetStepValue = 5;
  auto& overrides = StoredRoom().gameTypeOverrides;
  if (!overrides) overrides = New<GameTypeOverridesMessage>();
  // Only the minimum is a real override. The -1 and the 0 are below one and count as unset, so the
  // maximum of 50 and the step of 5 still come from the game type.
  overrides->energyBetPerCardMin = 10;
  overrides->energyBetPerCardMax = -1;
  overrides->energyBetStepValue = 0;
  StartClient();
  const auto stepper = EnergyBetDataSourceFactory::MakeCardSelectStepperDataSource(Room(), 0);
  ASSERT_TRUE(Is<EnergyBetCardSelectStepperDataSource>(stepper));
  EXPECT_EQ(stepper->CardSelectPrefabName(), "card_picker_high_stake_dialog");
  EXPECT_EQ(stepper->StepperMinValue(), 10);
  EXPECT_EQ(stepper->StepperMaxValue(), 50);
  EXPECT_EQ(stepper->StepValue(), 5);

  // The room's override of 10 is still in place, but a game type whose own minimum is 0 offers no
  // bets, and the override must not turn them on.
  StoredGameType().energyBetPerCardMin = 0;
  StoredGameType().energyBetPerCardMax = 100;
  RestartClient();
  // For a room without bets the stepper and the win-pattern source are null, which callers have to
  // check. The pay table comes back as a null object and the reward source as the plain bingo one,
  // so both can be called as usual.
  EXPECT_FALSE(EnergyBetDataSourceFactory::MakeCardSelectStepperDataSource(Room(), 0));
  EXPECT_TRUE(Is<BingoGameRewardDataSource>(
      EnergyBetDataSourceFactory::MakeBingoGameRewardDataSource(Room(), 20)));
  EXPECT_TRUE(Is<NullEnergyBetDataSource>(
      EnergyBetDataSourceFactory::MakeEnergyBetPayTableDataSource(Room(), 0, false)));
  EXPECT_FALSE(EnergyBetDataSourceFactory::MakeBingoedWinPatternDataSource(Room(), 20));
}

TEST_F(EnergyBetsTest, TheRewardMultiplierFollowsTheGreatestBetThresholdReached) {
  // Maps the least bet per card to a reward multiplier. Below the first threshold the multiplier
  // is 1; a bet of 45 has reached 20 but not 50 and gets 2. The special display is for the
  // greatest threshold alone.
  StoredRoom().roomReward->energyBetGameRewardMultipliers->data = {{20, 2}, {50, 3}};
  StartClient();
  const auto stepper = EnergyBetDataSourceFactory::MakeCardSelectStepperDataSource(Room(), 0);
  for (const auto& [bet, multiplier, top] : std::vector<std::tuple<int, int, bool>>{
           {10, 1, false}, {20, 2, false}, {45, 2, false}, {50, 3, true}, {100, 3, true}}) {
    EXPECT_EQ(stepper->GetGameRewardMultiplierText(bet),
              Text("ENERGY_BET:CARD_SELECT:MULTIPLIER", multiplier));
    EXPECT_EQ(stepper->ShowSpecialGameRewardMultiplier(bet), top) << bet;
  }
  // This source is given the bet when it is built, so its multipliers take no argument. The event
  // chest follows the same table as the game reward.
  const auto rewards = EnergyBetDataSourceFactory::MakeBingoGameRewardDataSource(Room(), 50);
  EXPECT_EQ(rewards->GetGameRewardMultiplier(), 3);
  EXPECT_EQ(rewards->GetEventChestMultiplier(), 3);
}

TEST_F(EnergyBetsTest, ACardBingoesOnUpToTheHighestTierItsBetOpens) {
  StoredGameType().energyBetPayoutType = 2;
  // Texts for the third tier alone, so that a text found below must have been looked up on that
  // tier.
  const std::map<std::string, std::string> third = {{"winPatternOverlayText", "GAME_TYPE:DAUB"},
                                                    {"bingoButtonText", "GAME_TYPE:CLAIM"}};
  struct Case {
    std::vector<Tier> tiers;
    int bet, threshold;
  };
  StartClient();
  // In the first case the third tier is open at a bet of 10, so a card locks after 3 bingoes. In
  // the second it opens only at 20, so the card locks after 2.
  for (const auto& c : std::vector<Case>{
           {{{1, 1, 0}, {2, 2, 0}, {3, 3, 0, third}}, 10, 3},
           {{{1, 1, 0}, {2, 2, 0}, {3, 3, 20}}, 10, 2},
           {{{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}, {5, 5, 0}}, 2, 2},
       }) {
    SetTiers(c.tiers);
    RestartClient();
    const auto patterns =
        EnergyBetDataSourceFactory::MakeBingoedWinPatternDataSource(Room(), c.bet);
    ASSERT_TRUE(patterns);
    EXPECT_EQ(patterns->BingoLockThreshold(), c.threshold);
  }
  // No tier open at the bet: a card locks at its first bingo, and as no tier of none is authored,
  // neither its overlay nor its tab asks for a template.
  SetTiers({{1, 1, 20}, {2, 2, 20}, {3, 3, 20}});
  RestartClient();
  const auto none = EnergyBetDataSourceFactory::MakeBingoedWinPatternDataSource(Room(), 10);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->BingoLockThreshold(), 0);
  EXPECT_EQ(none->GetOverlayPrefabName(1), "");
  EXPECT_EQ(none->GetTabAnimationPrefabName(1), "");
  SetTiers({{1, 1, 0}, {2, 2, 0}, {3, 3, 0, third}});
  RestartClient();
  const auto patterns = EnergyBetDataSourceFactory::MakeBingoedWinPatternDataSource(Room(), 10);
  // Counts past the highest tier use that tier, so 5 bingoes take the template and texts of tier
  // 3. A count of 0 lies below the first tier and names no template.
  EXPECT_EQ(patterns->GetOverlayPrefabName(5), "gamecard_bingoed_win_pattern_3");
  EXPECT_EQ(patterns->GetOverlayPrefabName(0), "");
  EXPECT_EQ(patterns->GetTabAnimationPrefabName(2), "wheel_tab_bingoed_win_pattern_2");
  EXPECT_EQ(patterns->GetOverlayMainText(5), Text("GAME_TYPE:DAUB"));
  EXPECT_EQ(patterns->GetBingoButtonHeaderText(4), Text("GAME_TYPE:CLAIM"));
  // The number in the title is the lock threshold of 3, not the 5 bingoes passed in.
  EXPECT_EQ(patterns->GetLockedByBingoButtonText(5),
            Text("SPEED_BINGO:BINGO_BUTTON:MAX_WIN_PATTERNS:TITLE", 3));
}

TEST_F(EnergyBetsTest, TheRewardDialogTellsTheHighestTierReachedAndHowManyCardsReachedIt) {
  StoredGameType().energyBetPayoutType = 2;
  StoredRoom().roomReward->energyBetGameRewardMultipliers->data = {{20, 2}};
  SetTiers({{1, 1, 0}, {3, 4, 0, {{"bingoCalledCountDescriptionText", "GAME_TYPE:CLAIM"}}}});
  StartClient();
  auto result = New<BingoGameResult>();
  // The best cards have 3 bingoes and reach tier 3, and two cards do so, hence the "2" below. The
  // card with 2 bingoes reaches only tier 1 and is not counted.
  result->bingoPerCard = {0, 2, 3, 3};
  const auto called = EnergyBetDataSourceFactory::MakePostGameRewardBingoCalledDataSource(
      Room(), 10, result, false);
  EXPECT_EQ(called->BingoCalledText(), "2");
  EXPECT_EQ(called->BingoCalledDescriptionText(), Text("GAME_TYPE:CLAIM"));

  // With no card on any tier the count is left blank instead of reading "0", and the description
  // switches to the text for no bingo.
  result->bingoPerCard = {0, 0};
  const auto none = EnergyBetDataSourceFactory::MakePostGameRewardBingoCalledDataSource(
      Room(), 10, result, false);
  EXPECT_EQ(none->BingoCalledText(), "");
  EXPECT_EQ(none->BingoCalledDescriptionText(),
            Text("SPEED_BINGO:POST_BINGO_REWARDS:BINGO_CALLED_COUNT:NO_BINGO"));

  // The multiplier table starts at 20, so a bet of 10 leaves both the item text and the chest text
  // empty. The two are filled or empty together.
  for (const auto& [bet, shown] : std::vector<std::pair<int, std::string>>{{10, ""}, {20, "×2"}}) {
    const auto info =
        EnergyBetDataSourceFactory::MakePostGameRewardSpecialInfoDataSource(Room(), result, bet);
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->ShowSpecialPostGameLayout());
    EXPECT_EQ(info->RewardItemText(), shown);
    EXPECT_EQ(info->MysteryChestText().empty(), shown.empty());
  }
}

TEST_F(EnergyBetsTest, ARoundThatReachesTheHighestCardCountGetsTheSpecialTexts) {
  SetTiers({{1, 2, 0}, {2, 5, 20}, {3, 10, 50}});
  StartClient();
  auto result = New<BingoGameResult>();
  // The special texts go by the number of bingoed cards alone: 3 cards match the highest key and
  // get them, although at a bet of 20 that tier, open from 50, is still locked.
  for (const auto& [bingoed, special] : std::vector<std::pair<int, bool>>{{2, false}, {3, true}}) {
    result->numberOfCardsBingoed = bingoed;
    const auto info =
        EnergyBetDataSourceFactory::MakePostGameRewardSpecialInfoDataSource(Room(), result, 20);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->ShowSpecialPostGameLayout());
    EXPECT_EQ(info->HeaderText(),
              Text(special ? "ENERGY_BET:REWARD:SPECIAL_HEADER" : "ENERGY_BET:REWARD:HEADER"));
    EXPECT_EQ(info->BannerText(),
              Text(special ? "ENERGY_BET:REWARD:SPECIAL_BANNER" : "ENERGY_BET:REWARD:BANNER"));
  }
}

// Builds a start request whose cost always agrees with its card count and bet, so a refusal points
// to the bet and not to a cost that does not match it.
Ref<GenerateAndStartBingoGameMessage> Staking(int cardCount, int betPerCard) {
  auto amount = New<GameCurrencyAmountMessage>();
  amount->currencyId = kTickets;
  // Widens before multiplying, so the product is worked out in 64 bits.
  amount->amount = int64_t{cardCount} * betPerCard;
  auto cost = New<GameCurrencyAmountGroupMessage>();
  cost->requireAll = true;
  cost->currencyAmounts = {amount};
  return New<GenerateAndStartBingoGameMessage>(kStakingRoom, cardCount, 0, false, cost,
                                               New<GameCurrencyAmountGroupMessage>(), betPerCard, 0,
                                               std::vector<int32_t>{}, 0, 0);
}

TEST_F(EnergyBetsTest, TheServerChargesABetOnTheRoomsStepsAndRefusesAnyOther) {
  SetTickets(1000);
  StartClient();
  for (const int bet : {7, 3, 105}) {
    const auto outcome = New<AnswerCounter>();
    // `MakeRequest` has to accept the bad bet and send it: the error counted after `Settle` is
    // then the server's refusal, not a check on the client.
    ASSERT_TRUE(GenerateAndStartBingoGameApiRequestHandler::MakeRequest(Staking(4, bet), outcome));
    Settle();
    EXPECT_EQ(outcome->errors, 1) << "a bet of " << bet;
    RunSeconds(6);  // past the window in which a second start is dropped
  }
  const auto outcome = New<AnswerCounter>();
  ASSERT_TRUE(GenerateAndStartBingoGameApiRequestHandler::MakeRequest(Staking(4, 20), outcome));
  Settle();
  EXPECT_EQ(outcome->successes, 1);
  // Four cards at 20 cost 80, leaving 920. The exact balance also shows that none of the three
  // refused bets took tickets.
  server.WithPlayer(
      [](Server::Call& call) { EXPECT_EQ(Server::Wallet::Balance(call, kTickets), 1000 - 80); });
}

TEST_F(EnergyBetsTest, TheServerTakesOnlyPayoutsThatTheRoundsBetOpened) {
  SetTickets(1000);
  StartClient();
  const auto outcome = New<AnswerCounter>();
  // Starts a real round at a bet of 20, so that the completions below are checked for a player who
  // has a round under way.
  ASSERT_TRUE(GenerateAndStartBingoGameApiRequestHandler::MakeRequest(Staking(4, 20), outcome));
  Settle();
  ASSERT_EQ(outcome->successes, 1);

  // Builds what a client would report at the end of the round. The payouts map a tier's key to how
  // many times it is claimed, and the bet here is only the client's word.
  const auto completion = [](int bet, int bingoed, OrderedMap<int, int> payouts) {
    CompleteBingoGameChangeEventMessage round;
    round.roomId = kStakingRoom;
    round.cardsPlayed = 4;
    round.cardsBingoed = bingoed;
    round.energyBetPerCard = bet;
    round.energyBetPayouts = New<IntToIntDictionaryMessage>();
    for (const auto& [key, count] : payouts) round.energyBetPayouts->data[key] = count;
    return round;
  };
  struct Case {
    CompleteBingoGameChangeEventMessage round;
    bool accepted;
    const char* why;
  };
  const std::vector<Case> cases = {
      {completion(20, 3, {{2, 1}}), true, "three cards at 20 paid by the two-card tier"},
      {completion(20, 0, {}), true, "nothing bingoed, nothing paid"},
      {completion(20, 3, {{3, 1}}), false, "the three-card tier opens at 50"},
      {completion(50, 3, {{3, 1}}), false, "not the round's bet"},
      {completion(20, 1, {{2, 1}}), false, "two-card tier with one card bingoed"},
      {completion(20, 4, {{1, 1}, {2, 1}}), false, "a round of this room pays once"},
      {completion(20, 4, {{1, 2'147'483'647}, {2, 2}}), false,
       "counts whose sum passes the largest int"},
  };
  for (const auto& c : cases) {
    server.WithPlayer([&](Server::Call& call) {
      if (c.accepted) {
        // The last argument is the bet the round was started with. A completion that names 50 is
        // refused against it, even though the tier it claims would be open at 50.
        EXPECT_NO_THROW(Server::EnergyBets::CheckCompletion(call, c.round, 20)) << c.why;
      } else {
        // Expects `Refusal` in particular, so a failure of another kind inside the check does not
        // pass as a rejected claim.
        EXPECT_THROW(Server::EnergyBets::CheckCompletion(call, c.round, 20), Server::Refusal)
            << c.why;
      }
    });
  }
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
