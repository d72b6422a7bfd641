// A client that forges its events, against the real server: each case reports what an honest
// client of that deal, room or record could not, and is refused, while the honest report beside
// it is taken.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>
#include <vector>

#include "base/format.h"
#include "core/random/chest_draws.h"
#include "core/random/power_up_draws.h"
#include "core/random/seeded_hash.h"
#include "core/random/subtractive_generator.h"
#include "protocol/messages/bingo/app_user_info.gen.h"
#include "protocol/messages/bingo/lobby/lobby_events.gen.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/bingo/power_ups/power_up_events.gen.h"
#include "protocol/messages/bingo/power_ups/power_up_use.gen.h"
#include "protocol/messages/bingo/round/game_data.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/round/round_events.gen.h"
#include "protocol/messages/bingo/setup/game_type.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/change_events/quest_events.gen.h"
#include "protocol/messages/change_events/social_events.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/quests/quest.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/messages/core/user/user_stats.gen.h"
#include "protocol/messages/features/app_reward.gen.h"
#include "protocol/messages/features/bingo_event.gen.h"
#include "protocol/messages/features/customization.gen.h"
#include "protocol/messages/features/gift_events.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "protocol/messages/features/pathfinding.gen.h"
#include "protocol/messages/features/task_chain.gen.h"
#include "protocol/messages/features/task_chain_events.gen.h"
#include "protocol/messages/features/tournament_bracket.gen.h"
#include "protocol/messages/features/tournament_reward_events.gen.h"
#include "server/catalog.h"
#include "server/core.h"
#include "server/features/chests.h"
#include "server/features/energy_bets.h"
#include "server/features/events.h"
#include "server/features/pathfinding.h"
#include "server/features/player.h"
#include "server/features/power_ups.h"
#include "server/features/rooms.h"
#include "server/features/round.h"
#include "server/features/round_completion.h"
#include "server/features/social_gifts.h"
#include "server/features/task_chains.h"
#include "server/features/wallet.h"
#include "server/game_data.h"
#include "tests/server/local_server_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Server;

constexpr int kGems = 2;
constexpr int kTickets = 3;
constexpr int kKeys = 4;
constexpr int kExtraBallTokens = 6;
constexpr int kMoonlitGarden = 1;
constexpr int kSunnyHarbour = 2;
constexpr int kBallBoosts = 10;
constexpr int kLanternFestival = 4;  // sixty balls, one a release; five more before it for 3 gems
constexpr int kHighStakes = 6;       // bet modes, up to three times the stakes
constexpr int kAuroraPeaks = 7;      // forty balls, three a release; six more at each offer
constexpr int kPreGameExtraBalls = 3;
constexpr int kFreePreGameExtraBalls = 4;
constexpr int kPreGameExtraChests = 5;
constexpr int kPreGamePowerUp = 7;
constexpr int kCentre = 12;

/// How more balls were bought in the round: not at all, at an offer's price, or by a video.
enum Bought { kNone, kOffer, kVideoOffer };

class AttacksTest : public LocalServerTest {
 protected:
  void Grant(int currency, int64_t amount) {
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { Wallet::Grant(call, currency, amount); });
  }

  void SetLevel(int level) {
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) { call.User().level = level; });
  }

  int64_t Balance(int currency) {
    int64_t amount = 0;
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { amount = Wallet::Balance(call, currency); });
    return amount;
  }

  /// Whether the server starts a round of one card in `room`.
  bool TryStartRound(int room, std::vector<int32_t> options = {}, int betMode = 0) {
    const auto start = New<GenerateAndStartBingoGameMessage>();
    start->requestMessage = New<RequestMessage>("generateAndStartBingoGame");
    start->requestMessage->ct = "b";
    start->requestMessage->requestTime = ++requestTime;
    start->roomId = room;
    start->cardCount = 1;
    start->selectedGameOptions = std::move(options);
    start->betModeMultiplier = betMode;
    return !Send(start)->HasError();
  }

  void StartRound(int room, std::vector<int32_t> options = {}, int betMode = 0) {
    ASSERT_TRUE(TryStartRound(room, std::move(options), betMode));
  }

  static Ref<CompleteBingoGameChangeEventMessage> Completion(int room, int64_t experience,
                                                             int64_t daubs) {
    auto round = New<CompleteBingoGameChangeEventMessage>();
    round->changeEventMessage = New<ChangeEventMessage>();
    round->roomId = room;
    round->cardsPlayed = 1;
    round->rewardedExperience = static_cast<int32_t>(experience);
    round->userDaubs = static_cast<int32_t>(daubs);
    return round;
  }

  /// One card of 1 to 25 with the free centre, on a round of `ownBalls` whose train puts a number
  /// of the card at `honest - 1` and at `honest` (`variant` orders the others): so the balls that
  /// an honest round calls daub one tile fewer than one ball more would.
  static GameDataMessage DealOfFewBalls(int ownBalls, int honest, int variant) {
    GameDataMessage deal = FiveBallDeal();
    deal.finiteBallCount = ownBalls;
    std::vector<int32_t> onCard, offCard;
    for (int number = 1; number <= 25; ++number)
      if (number != kCentre + 1) onCard.push_back(number);
    for (int number = 26; number <= 75; ++number) offCard.push_back(number);
    // Each deal its own train, as every deal is.
    std::rotate(offCard.begin(), offCard.begin() + variant % std::ssize(offCard), offCard.end());
    deal.ballTrain.clear();
    for (int ball = 0; ball < 74; ++ball) {
      const bool mustHit = ball == honest - 1 || ball == honest;
      auto& from = (mustHit || offCard.empty()) && !onCard.empty() ? onCard : offCard;
      deal.ballTrain.push_back(from.front());
      from.erase(from.begin());
    }
    deal.ballTrain.push_back(kCentre + 1);
    return deal;
  }

  /// The tiles that the first `balls` of the train daub: the free centre, daubed from the start,
  /// is none of the round's daubs.
  static int64_t DaubsOf(const GameDataMessage& deal, int balls) {
    const auto& numbers = deal.cards.front()->numbers;
    int64_t daubs = 0;
    for (size_t tile = 0; tile < numbers.size(); ++tile) {
      const auto called = deal.ballTrain.begin() + balls;
      if (static_cast<int>(tile) != kCentre &&
          std::find(deal.ballTrain.begin(), called, numbers[tile]) != called)
        ++daubs;
    }
    return daubs;
  }
};

// More balls sold in a round of few balls add the balls that the client adds, not the whole train:
// one offer of six balls for ten gems, or a pre-game option of five, bounds the round by those.
// The round's own balls run to the end of their last release (forty balls called three at a time
// are forty-two), which an honest round reports. In a round of the whole train the balls sold add
// to those called up to the opponents' last claim (70 s at 3.5 s a ball are 21 balls, one at the
// start and one every release), not to the train: an offer of two balls there is 23 balls.
TEST_F(AttacksTest, MoreBallsSoldAddOnlyTheirOwnBalls) {
  constexpr int kRaceSeconds = 70;
  // The classic rooms' offer brings two releases of one ball, where the sample data's brings none.
  for (const GameModelInfo* model : Catalog::Instance().gameModels) {
    if (model->key != "GameTypeList") continue;
    for (auto& gameType :
         static_cast<GameTypeListMessage&>(server->Data().Model(*model)).gameTypeMessages)
      if (gameType->gameTypeId == 1) gameType->extraBallsReleaseCount = 2;
  }
  const struct {
    const char* what;
    int room;
    int ownBalls;
    std::vector<int32_t> options;
    Bought bought;
    int honestBalls;
    int experiencePerDaub, experiencePerGame;
  } kCases[] = {
      {"forty balls, none bought", kAuroraPeaks, 40, {}, kNone, 42, 4, 40},
      {"forty balls and an offer", kAuroraPeaks, 40, {}, kOffer, 48, 4, 40},
      {"forty balls and a video's offer", kAuroraPeaks, 40, {}, kVideoOffer, 48, 4, 40},
      {"sixty balls and five bought before",
       kLanternFestival,
       60,
       {kPreGameExtraBalls},
       kNone,
       65,
       3,
       30},
      {"sixty balls and three for a token",
       kLanternFestival,
       60,
       {kFreePreGameExtraBalls},
       kNone,
       63,
       3,
       30},
      {"the whole train, none bought", kMoonlitGarden, 0, {}, kNone, 21, 2, 20},
      {"the whole train and an offer", kMoonlitGarden, 0, {}, kOffer, 23, 2, 20},
  };
  SetLevel(9);
  int variant = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Grant(kGems, 100);
    Grant(kTickets, 100);
    Grant(kExtraBallTokens, 1);
    Grant(kBallBoosts, 1);
    StartRound(c.room, c.options);
    GameDataMessage deal = DealOfFewBalls(c.ownBalls, c.honestBalls, ++variant);
    if (c.ownBalls == 0) {
      deal.simulatedPlayersInformation = New<SimulatedPlayersInformationMessage>();
      deal.simulatedPlayersInformation->estimatedGameEndTime = kRaceSeconds;
    }
    DealLast(deal);
    if (c.bought != kNone) {
      ASSERT_TRUE(Apply(New<BuyExtraBallsChangeEventMessage>(c.room, 1, c.bought == kVideoOffer)));
    }
    const int64_t daubs = DaubsOf(deal, c.honestBalls);
    ASSERT_EQ(DaubsOf(deal, c.honestBalls + 1), daubs + 1);
    const int64_t experience = daubs * c.experiencePerDaub + c.experiencePerGame;
    EXPECT_FALSE(Apply(Completion(c.room, experience + 1, daubs))) << "an experience more";
    EXPECT_FALSE(Apply(Completion(c.room, experience, daubs + 1))) << "a daub more";
    EXPECT_TRUE(Apply(Completion(c.room, experience, daubs)));
  }
}

// Balls paid ahead are the releases that a purchase of more balls brings: a room priced for them
// whose purchase brings none doesn't sell them, and where it brings some they count among the
// balls that the round called (forty-two of Aurora Peaks' own releases of three, then two more).
TEST_F(AttacksTest, BallsPaidAheadAreSoldOnlyWhereTheyBringBallsAndTheRoundCallsThem) {
  constexpr int kPrePurchaseExtraBalls = 1;
  auto& types = static_cast<GameTypeListMessage&>(server->Data().Model(kGameTypes));
  auto& rooms = static_cast<RoomListMessage&>(server->Data().Model(kRooms));
  const auto room = [&](int roomId) -> RoomMessage& {
    return **std::ranges::find(rooms.values, roomId, [](const auto& each) { return each->roomId; });
  };
  const auto typeOf = [&](int roomId) -> GameTypeMessage& {
    return **std::ranges::find(types.gameTypeMessages, room(roomId).gameTypeId,
                               [](const auto& each) { return each->gameTypeId; });
  };
  const auto gems = [&] { return Balance(kGems); };
  const auto start = [&](int roomId) { return TryStartRound(roomId, {kPrePurchaseExtraBalls}); };
  SetLevel(9);
  Grant(kGems, 100);
  Grant(kTickets, 100);
  room(kSunnyHarbour).gameTypeOverrides->extraBallsReleaseCount = 0;
  for (const int ballsPerRelease : {1, 0}) {
    typeOf(kSunnyHarbour).ballsPerRelease = ballsPerRelease;
    typeOf(kSunnyHarbour).extraBallsReleaseCount = ballsPerRelease == 0 ? 3 : 0;
    const int64_t before = gems();
    EXPECT_FALSE(start(kSunnyHarbour)) << ballsPerRelease << " balls a release";
    EXPECT_EQ(gems(), before);
  }

  typeOf(kAuroraPeaks).prePurchaseExtraBallsCostMessage =
      room(kSunnyHarbour).gameTypeOverrides->prePurchaseExtraBallsCostMessage;
  const int64_t before = gems();
  ASSERT_TRUE(start(kAuroraPeaks));
  EXPECT_EQ(gems(), before - 5);
  const GameDataMessage deal = DealOfFewBalls(40, 48, 1);
  DealLast(deal);
  const int64_t daubs = DaubsOf(deal, 48);
  ASSERT_EQ(DaubsOf(deal, 49), daubs + 1);
  const int64_t experience = daubs * 4 + 40;
  EXPECT_FALSE(Apply(Completion(kAuroraPeaks, experience, daubs + 1))) << "a daub more";
  EXPECT_TRUE(Apply(Completion(kAuroraPeaks, experience, daubs)));
}

// A round that begins with a power-up is sold only for a power-up that the game has: a game type
// that names another takes neither the price nor the token.
TEST_F(AttacksTest, APreGamePowerUpIsSoldOnlyWhereTheGameHasIt) {
  constexpr int kFreePreGamePowerUp = 8;
  constexpr int kPowerUpTokens = 12;
  auto& types = static_cast<GameTypeListMessage&>(server->Data().Model(kGameTypes));
  auto& rooms = static_cast<RoomListMessage&>(server->Data().Model(kRooms));
  const int gameTypeId = (*std::ranges::find(rooms.values, kHighStakes, [](const auto& each) {
                           return each->roomId;
                         }))->gameTypeId;
  GameTypeMessage& gameType = **std::ranges::find(
      types.gameTypeMessages, gameTypeId, [](const auto& each) { return each->gameTypeId; });
  const auto balance = [&](int currency) { return Balance(currency); };
  const auto start = [&](int option) { return TryStartRound(kHighStakes, {option}); };
  SetLevel(9);
  for (const int option : {kPreGamePowerUp, kFreePreGamePowerUp}) {
    SCOPED_TRACE(option);
    for (const bool known : {false, true}) {
      (option == kPreGamePowerUp ? gameType.preGamePowerUpId : gameType.freePreGamePowerUpId) =
          known ? 1 : 999;
      Grant(kGems, 100);
      Grant(kTickets, 100);
      Grant(kPowerUpTokens, 1);
      const int64_t gems = balance(kGems);
      const int64_t tokens = balance(kPowerUpTokens);
      EXPECT_EQ(start(option), known) << (known ? "a power-up of the game" : "power-up 999");
      if (!known) {
        EXPECT_EQ(balance(kGems), gems);
        EXPECT_EQ(balance(kPowerUpTokens), tokens);
      }
    }
  }
}

// A round's chests fill its own room's card: naming a room that the round wasn't dealt in, or one
// that the game doesn't have (a fresh card whose patterns pay again, as often as it is named),
// takes no collectible whatever the draw.
TEST_F(AttacksTest, AChestsCollectibleGoesOnlyToTheRoomOfItsRound) {
  Grant(kKeys, 100);
  // Whether a chest of the room takes one of the collectibles that it could draw.
  const auto collects = [&](int room) {
    for (int id = 1; id <= 25; ++id) {
      auto event = New<OpenChestsChangeEventMessage>(1, room);
      auto price = New<GameCurrencyAmountGroupMessage>();
      price->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kKeys, 1));
      event->currencyCostGroupMessage = price;
      auto payout = New<MysteryChestPayoutRewardMessage>();
      payout->rewardedCollectibleIds = {id};
      event->payoutRewards.push_back(payout);
      if (Apply(event)) return true;
    }
    return false;
  };
  StartRound(kMoonlitGarden);
  CallEveryBall();
  DealChestsFrom(CollectiblePool());
  auto round = Completion(kMoonlitGarden, 0, 0);
  ReportDaubed(*round, {{kChestTileOfDeal, 1}});
  ASSERT_TRUE(Apply(round));
  EXPECT_FALSE(collects(1000)) << "a room that the game lacks";
  EXPECT_FALSE(collects(kSunnyHarbour)) << "another room";
  EXPECT_TRUE(collects(kMoonlitGarden));
}

// A round's post-game opens the chests that the round won, each once: its chest tiles that its
// balls reach, the pre-game option's, by the bet's multiplier. Keys bought with gems open no more,
// so a player can't open chest after chest for the pool's best entry.
TEST_F(AttacksTest, ARoundsChestsAreOpenedOnceEachAndNoMore) {
  SetLevel(9);
  Grant(kKeys, 100);
  Grant(kGems, 100);
  Grant(kTickets, 100);
  const auto open = [&](int room, int chests) {
    auto event = New<OpenChestsChangeEventMessage>(chests, room);
    auto price = New<GameCurrencyAmountGroupMessage>();
    price->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kKeys, chests));
    event->currencyCostGroupMessage = price;
    return Apply(event);
  };
  EXPECT_FALSE(open(kMoonlitGarden, 1)) << "before any round";

  GameDataMessage unreached = FiveBallDeal();
  unreached.cards.front()->specialTileDistributionList.back()->positions = {24};
  const struct {
    const char* what;
    int room;
    int betMode;
    GameDataMessage deal;
    int chests;
  } kCases[] = {
      {"a card whose chest its balls daub", kMoonlitGarden, 0, FiveBallDeal(), 1},
      {"a card whose chest no ball of the round reaches", kMoonlitGarden, 0, unreached, 0},
      {"a daubed chest at three times the stakes", kHighStakes, 3, FiveBallDeal(), 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    StartRound(c.room, {}, c.betMode);
    DealLast(c.deal);
    auto round = Completion(c.room, 0, 0);
    ReportDaubed(*round, {{kChestTileOfDeal, c.chests / std::max(c.betMode, 1)}});
    ASSERT_TRUE(Apply(round));
    EXPECT_FALSE(open(c.room, c.chests + 1));
    if (c.chests > 0) EXPECT_TRUE(open(c.room, c.chests));
    EXPECT_FALSE(open(c.room, 1)) << "each chest once";
  }

  // Two more chests bought before a round of forty balls come on top of its own.
  StartRound(kAuroraPeaks, {kPreGameExtraChests});
  ASSERT_TRUE(Apply(Completion(kAuroraPeaks, 0, 0)));
  EXPECT_TRUE(open(kAuroraPeaks, 2));
}

// A bet mode multiplies the chests that a round wins, as the client counts them, once: each of
// them draws from the same pool as at the plain stake, so a chest at three times the stakes pays
// no more than one at the plain stake (three chests of thrice the coins would be nine times).
TEST_F(AttacksTest, ABetModeMultipliesTheChestsAndNotWhatEachPays) {
  SetLevel(9);
  Grant(kTickets, 100);
  const auto dealtPool = [&](int betMode) {
    StartRound(kHighStakes, {}, betMode);
    Bytes pool;
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      pool = RoundStart::OpenDeals(call).back().game->mysteryChestPayoutList->Serialize();
    });
    return pool;
  };
  Bytes plain;
  server->WithPlayer(server->PlayerOf("phone"),
                     [&](Call& call) { plain = Chests::MakePayoutPool(call)->Serialize(); });
  EXPECT_EQ(dealtPool(1), plain);
  EXPECT_EQ(dealtPool(3), plain);
}

// A chest's empty payout fits any draw, but an opening counts no more chests than it opened: one
// key's chest, written back with fifty empty payouts, is one chest towards a quest or a chain.
TEST_F(AttacksTest, AnOpeningCountsNoMoreChestsThanItOpened) {
  SetLevel(9);
  Grant(kKeys, 10);
  StartRound(kMoonlitGarden);
  DealLast(FiveBallDeal());
  auto round = Completion(kMoonlitGarden, 0, 0);
  ReportDaubed(*round, {{kChestTileOfDeal, 1}});
  ASSERT_TRUE(Apply(round));
  auto event = New<OpenChestsChangeEventMessage>(1, kMoonlitGarden);
  event->currencyCostGroupMessage = New<GameCurrencyAmountGroupMessage>();
  event->currencyCostGroupMessage->currencyAmounts.push_back(
      New<GameCurrencyAmountMessage>(kKeys, 1));
  for (int payout = 0; payout < 50; ++payout)
    event->payoutRewards.push_back(New<MysteryChestPayoutRewardMessage>());
  Apply(event);
  int32_t opened = 0;
  server->WithPlayer(server->PlayerOf("phone"),
                     [&](Call& call) { opened = call.Edit(kAchievements).openedChestsCount; });
  EXPECT_EQ(opened, 1);
}

// The power-up that a pre-game option gives counts as that power-up, at its own level: bought as a
// Free Daub, it can't be reported as a Gem Drop that puts a gem on the card.
TEST_F(AttacksTest, APreGamePowerUpCountsOnlyAsItself) {
  constexpr int kFreeDaub = 1;  // what the option gives, at level 2
  constexpr int kGemDrop = 6;
  SetLevel(9);
  Grant(kGems, 100);
  Grant(kTickets, 100);
  // None of either in the stock: the option's is the only power-up of the round.
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    for (const int powerUpId : {kFreeDaub, kGemDrop})
      PowerUpStock::Spend(call, powerUpId, PowerUpStock::Held(call, powerUpId));
  });
  StartRound(kHighStakes, {kPreGamePowerUp});
  const auto used = [](int powerUpId, int level) {
    auto round = Completion(kHighStakes, 0, 0);
    round->usedPowerUpMessage = New<PowerUpUseListMessage>();
    round->usedPowerUpMessage->values.push_back(New<PowerUpUseMessage>(powerUpId, level, 1, false));
    return round;
  };
  auto gem = used(kGemDrop, 3);
  auto price = New<GameCurrencyAmountGroupMessage>();
  price->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kGems, 1));
  gem->rewardedCurrencyAmountGroup = price;
  EXPECT_FALSE(Apply(gem));
  EXPECT_TRUE(Apply(used(kFreeDaub, 2)));
}

// Events sent again, in one batch or the next, each under a version of its own, pay no more than
// once: a quest done by the record is paid at its first completion.
TEST_F(AttacksTest, AQuestCompletedTwiceIsPaidOnce) {
  constexpr int kWarmUp = 101;  // play 4 cards: two keys
  constexpr int kKeys = 4;
  WinChests(kMoonlitGarden, 4);
  const auto keys = [&] { return Balance(kKeys); };
  const int64_t before = keys();
  Send(New<ApplyChangesMessage>(),
       {New<StartQuestChangeEventMessage>(kWarmUp), New<QuestCompleteChangeEventMessage>(kWarmUp),
        New<QuestCompleteChangeEventMessage>(kWarmUp)});
  EXPECT_EQ(keys(), before + 2);
  Apply(New<QuestCompleteChangeEventMessage>(kWarmUp));
  EXPECT_EQ(keys(), before + 2);
}

// A gift sent to oneself, or to a friend who is oneself, lands in no news, so nothing is there to
// collect: a gift that the news doesn't hold pays nothing.
TEST_F(AttacksTest, AGiftSentToOneselfPaysNothing) {
  constexpr int kBagOfCoins = 301;
  std::string self;
  server->WithPlayer(server->PlayerOf("phone"),
                     [&](Call& call) { self = std::to_string(call.User().id); });
  ASSERT_TRUE(Apply(New<SendGiftChangeEventMessage>(std::vector{self, self}, kBagOfCoins)));
  server->WithPlayer(server->PlayerOf("phone"),
                     [&](Call& call) { EXPECT_TRUE(call.Edit(kNews).receivedGifts.empty()); });
  auto collected = New<AppGiftCollectionMessage>();
  collected->giftId = "a gift of my own";
  collected->profileId = self;
  EXPECT_FALSE(Apply(New<AppCollectGiftChangeEventMessage>(std::vector{collected})));
}

// A round whose cards a quest counted as it began reached the client, so its start was not lost:
// refunding it pays nothing, and the quest's reward doesn't come for a round given back.
TEST_F(AttacksTest, AStartWhoseCardsAQuestCountedIsNotRefunded) {
  constexpr int kWarmUp = 101;  // play 4 cards
  Grant(kTickets, 100);
  const auto tickets = [&] { return Balance(kTickets); };
  const int64_t before = tickets();
  const auto start = New<GenerateAndStartBingoGameMessage>();
  start->requestMessage = New<RequestMessage>("generateAndStartBingoGame");
  start->requestMessage->ct = "b";
  start->requestMessage->requestTime = ++requestTime;
  start->roomId = kMoonlitGarden;
  start->cardCount = 4;
  ASSERT_FALSE(Send(start)->HasError());
  ASSERT_TRUE(Apply(New<StartQuestChangeEventMessage>(kWarmUp)));
  ASSERT_TRUE(Apply(New<QuestCompleteChangeEventMessage>(kWarmUp)));
  auto refund = New<BingoGameConnectionErrorRefundChangeEventMessage>();
  refund->gameRequestTime = requestTime;
  refund->roomId = kMoonlitGarden;
  refund->cardCount = 4;
  Apply(refund);
  EXPECT_EQ(tickets(), before - 8);
}

// Nor are the other rounds whose cards the quest needed: four open deals of one card make the
// warm-up's four, and none of them is then given back. A deal that the quest didn't need (a fifth,
// older one, whose start was lost) still is.
TEST_F(AttacksTest, NoDealWhoseCardsAQuestCountedIsRefunded) {
  constexpr int kWarmUp = 101;  // play 4 cards
  Grant(kTickets, 100);
  const auto tickets = [&] { return Balance(kTickets); };
  const int64_t before = tickets();
  std::vector<int64_t> sent;
  for (int deal = 0; deal < 5; ++deal) {
    StartRound(kMoonlitGarden);
    sent.push_back(requestTime);
  }
  ASSERT_TRUE(Apply(New<StartQuestChangeEventMessage>(kWarmUp)));
  ASSERT_TRUE(Apply(New<QuestCompleteChangeEventMessage>(kWarmUp)));
  for (const int64_t time : sent) {
    auto refund = New<BingoGameConnectionErrorRefundChangeEventMessage>();
    refund->gameRequestTime = time;
    refund->roomId = kMoonlitGarden;
    refund->cardCount = 1;
    Apply(refund);
  }
  EXPECT_EQ(tickets(), before - 4 * 2);
}

// The server can't tell a start whose answer was lost from one whose deal the client read and
// didn't like, so a refund may not trade a deal for a fresh one: a client that read its cards and
// balls, refunded every round that would pay less than it cost and completed the others would
// play for free. Each refunded deal comes back, the last first, to the next starts in its room
// with as many cards; only then are fresh ones dealt. The refund itself is still paid.
TEST_F(AttacksTest, ARefundedDealIsDealtAgainNotSwappedForAFreshOne) {
  Grant(kTickets, 100);
  const auto start = [&](int cards) {
    const auto request = New<GenerateAndStartBingoGameMessage>();
    request->requestMessage = New<RequestMessage>("generateAndStartBingoGame");
    request->requestMessage->ct = "b";
    request->requestMessage->requestTime = ++requestTime;
    request->roomId = kMoonlitGarden;
    request->cardCount = cards;
    const auto deal = Model<GameDataMessage>(Send(request), "BingoGameData");
    EXPECT_TRUE(deal);
    return std::pair{deal ? CopyOf(*deal) : New<GameDataMessage>(), requestTime};
  };
  const auto refund = [&](int64_t sentAt, int cards) {
    auto event = New<BingoGameConnectionErrorRefundChangeEventMessage>();
    event->gameRequestTime = sentAt;
    event->roomId = kMoonlitGarden;
    event->cardCount = cards;
    EXPECT_TRUE(Apply(event));
  };
  const auto tickets = [&] { return Balance(kTickets); };
  const auto same = [](const Ref<GameDataMessage>& a, const Ref<GameDataMessage>& b) {
    return a->ballTrain == b->ballTrain && a->cards.size() == b->cards.size() &&
           std::ranges::equal(
               a->cards, b->cards,
               [](const auto& x, const auto& y) { return x->numbers == y->numbers; }) &&
           a->simulatedPlayersInformation->bingoTimes == b->simulatedPlayersInformation->bingoTimes;
  };

  const int64_t before = tickets();
  const auto [first, firstSent] = start(1);
  refund(firstSent, 1);
  EXPECT_EQ(tickets(), before) << "the refund is paid";
  const auto [again, againSent] = start(1);
  EXPECT_TRUE(same(first, again)) << "the refunded deal comes back";

  // Three open deals of one card, two of them refunded: those two come back, the last first, and
  // then the next start is dealt afresh. A start of other cards is dealt afresh at once.
  const auto [second, secondSent] = start(1);
  const auto [third, thirdSent] = start(1);
  refund(againSent, 1);
  refund(thirdSent, 1);
  const auto [otherCards, otherSent] = start(2);
  EXPECT_FALSE(same(otherCards, first) || same(otherCards, third));
  EXPECT_TRUE(same(start(1).first, third));
  EXPECT_TRUE(same(start(1).first, first));
  const auto fresh = start(1).first;
  EXPECT_FALSE(same(fresh, first) || same(fresh, second) || same(fresh, third));
  EXPECT_EQ(tickets(), before - 4 * 2 - 4) << "four open deals of one card and one of two";
}

// A refunded deal comes back only to a start at its own stake: the bet, the bet mode and the
// options bought with it, which an honest client picks before it sees a deal. Otherwise a client
// that had read a deal (its balls and cards) could give it back and start it again at three times
// the stakes, at ten times the bet, or with the balls bought before it, only when they pay (before,
// each came back to the next start in its room with as many cards, whatever it staked).
TEST_F(AttacksTest, ARefundedDealComesBackOnlyAtItsOwnStake) {
  constexpr int kSugarLane = 3;  // a bet on each card, from 5 to 100 tickets
  SetLevel(9);
  Grant(kTickets, 10'000);
  Grant(kGems, 100);
  struct Stake {
    int betMode = 0;
    int bet = 0;
    std::vector<int32_t> options;
  };
  const auto start = [&](int room, const Stake& stake) {
    const auto request = New<GenerateAndStartBingoGameMessage>();
    request->requestMessage = New<RequestMessage>("generateAndStartBingoGame");
    request->requestMessage->ct = "b";
    request->requestMessage->requestTime = ++requestTime;
    request->roomId = room;
    request->cardCount = 1;
    request->betModeMultiplier = stake.betMode;
    request->energyBetPerCard = stake.bet;
    request->selectedGameOptions = stake.options;
    const auto deal = Model<GameDataMessage>(Send(request), "BingoGameData");
    EXPECT_TRUE(deal);
    return deal ? deal->ballTrain : std::vector<int32_t>{};
  };
  const struct {
    const char* what;
    int room;
    Stake seen;
    Stake staked;
  } kCases[] = {
      {"three times the stakes", kHighStakes, {.betMode = 1}, {.betMode = 3}},
      {"ten times the bet", kSugarLane, {.bet = 5}, {.bet = 50}},
      {"the balls bought before it", kLanternFestival, {}, {.options = {kPreGameExtraBalls}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::vector<int32_t> seen = start(c.room, c.seen);
    auto refund = New<BingoGameConnectionErrorRefundChangeEventMessage>();
    refund->gameRequestTime = requestTime;
    refund->roomId = c.room;
    refund->cardCount = 1;
    ASSERT_TRUE(Apply(refund));
    EXPECT_NE(start(c.room, c.staked), seen) << "another stake is dealt afresh";
    EXPECT_EQ(start(c.room, c.seen), seen) << "its own stake meets it again";
  }

  // No more deals of a room and cards are kept, at every stake together, than can be open: a client
  // that gives back a ninth, having changed its bet each time to be dealt afresh, gets nothing back
  // for it, and its deal stays open.
  const auto tickets = [&] { return Balance(kTickets); };
  for (int bet = 5; bet <= 45; bet += 5) {
    SCOPED_TRACE(bet);
    const int64_t before = tickets();
    start(kSugarLane, {.bet = bet});
    auto refund = New<BingoGameConnectionErrorRefundChangeEventMessage>();
    refund->gameRequestTime = requestTime;
    refund->roomId = kSugarLane;
    refund->cardCount = 1;
    ASSERT_TRUE(Apply(refund));
    EXPECT_EQ(tickets(), bet <= 40 ? before : before - bet);
  }
}

// An expired chain's reward is bought once: the purchase ends every quest of the chain, as the
// client ends them, so that naming each earlier quest of it doesn't buy the last one's reward
// again.
TEST_F(AttacksTest, AnExpiredChainsRewardIsBoughtOnce) {
  constexpr int kRisingStar = 105;  // the starter chain's fifth; the sixth pays 10 gems
  for (const GameModelInfo* model : Catalog::Instance().gameModels) {
    if (model->key != "Quests") continue;
    for (const auto& quest : static_cast<QuestListMessage&>(server->Data().Model(*model)).values) {
      if (quest->chainName != "starter") continue;
      quest->expirationTime = now - 1;
      quest->expirationRewardFavorCost = 5;
    }
  }
  server->WithPlayer(server->PlayerOf("phone"), [](Call& call) { call.User().favorAmount = 100; });
  const auto gems = [&] { return Balance(kGems); };
  const int64_t before = gems();
  ASSERT_TRUE(Apply(New<CompleteExpiredQuestChangeEventMessage>(kRisingStar, 5)));
  EXPECT_EQ(gems(), before + 10);
  for (int earlier = kRisingStar - 1; earlier >= 101; --earlier) {
    SCOPED_TRACE(earlier);
    Apply(New<CompleteExpiredQuestChangeEventMessage>(earlier, 5));
    EXPECT_EQ(gems(), before + 10);
  }
  int favor = 0;
  server->WithPlayer(server->PlayerOf("phone"),
                     [&](Call& call) { favor = call.User().favorAmount; });
  EXPECT_EQ(favor, 95);
}

// A task chain's draw is the one that the player's seed gives: a client that reports the lowest
// target of the spread, or the template's best group, is refused, and the honest draw is taken.
// The seed is the server's own: the hash of the chain's event, the task's index and its template,
// keyed by the player's id; the target is the generator's first draw, the group its second.
class SeededDrawAttack : public LocalServerTest {
 protected:
  static constexpr int kCardsTemplate = 101;  // target 10, spread 2, groups 1 and 2

  /// At the level at which the chain and the words open.
  SeededDrawAttack() {
    server->WithPlayer(server->PlayerOf("phone"), [](Call& call) { call.User().level = 8; });
  }

  Ref<UserTaskChainProgressMessage> Chain() {
    Ref<UserTaskChainProgressMessage> chain;
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { chain = CopyOf(call.Edit(TaskChains::kProgress)); });
    return chain;
  }

  int UserId() {
    int id = 0;
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) { id = call.User().id; });
    return id;
  }

  Ref<UpdateTaskChainChangeEventMessage> Draw(int eventId, int target, int group) {
    auto update = New<UpdateTaskChainChangeEventMessage>(eventId, 0);
    update->taskId = kCardsTemplate;
    update->target = target;
    update->rewardGroupId = group;
    return update;
  }
};

TEST_F(SeededDrawAttack, OnlyTheSeedsTargetAndGroupAreTaken) {
  const auto chain = Chain();
  ASSERT_GT(chain->eventId, 0) << "the evening's chain runs";
  ASSERT_EQ(chain->taskProgress[0]->taskId, kCardsTemplate);
  Core::SubtractiveGenerator random(Core::MathUtils::ComputeHash(
      Format("TaskChain:{0}:0:{1}", chain->eventId, kCardsTemplate), UserId()));
  const int target = 10 + random.Next(-2, 2);
  const int group = 1 + random.Next(0, 2);

  for (int other = 8; other <= 11; ++other) {
    for (int otherGroup = 1; otherGroup <= 2; ++otherGroup) {
      if (other == target && otherGroup == group) continue;
      EXPECT_FALSE(Apply(Draw(chain->eventId, other, otherGroup)))
          << "target " << other << ", group " << otherGroup;
    }
  }
  EXPECT_EQ(Chain()->taskProgress[0]->target, 0) << "nothing of a refused draw is kept";
  EXPECT_TRUE(Apply(Draw(chain->eventId, target, group)));
  const auto stored = Chain()->taskProgress[0];
  EXPECT_EQ(stored->target, target);
  ASSERT_TRUE(stored->rewardGroup && stored->rewardGroup->rewardedCurrency);
  // Group 1 pays coins, group 2 tickets.
  EXPECT_EQ(stored->rewardGroup->rewardedCurrency->currencyAmounts.front()->currencyId,
            group == 1 ? 1 : kTickets);
}

// A chest's draw.

/// An entry of a chest pool as the draw weighs it.
struct WeighedEntry final : Core::IWeightedObject {
  WeighedEntry(int weight, int currency, int64_t amount)
      : weight(weight), currency(currency), amount(amount) {}
  int Weight() const override { return weight; }
  int weight;
  int currency;
  int64_t amount;
};

/// Two entries as likely as each other: 100 coins or 5 gems.
std::vector<Ref<WeighedEntry>> CoinsOrGems() {
  constexpr int kCoins = 1;
  return {New<WeighedEntry>(1, kCoins, 100), New<WeighedEntry>(1, kGems, 5)};
}

/// The pool that a deal carries for those entries, each paying its currency.
Ref<MysteryChestPayoutListMessage> CurrencyPoolOf(const std::vector<Ref<WeighedEntry>>& entries) {
  auto pool = New<MysteryChestPayoutListMessage>();
  for (const auto& entry : entries) {
    auto reward = New<MysteryChestPayoutRewardMessage>();
    reward->rewardedCurrencyGroupMessage = New<GameCurrencyAmountGroupMessage>();
    reward->rewardedCurrencyGroupMessage->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(entry->currency, entry->amount));
    pool->values.push_back(New<MysteryChestPayoutMessage>());
    pool->values.back()->weight = entry->weight;
    pool->values.back()->rewardMessage = reward;
  }
  return pool;
}

// Each chest pays the entry that its own draw picks, seeded by the deal that won it, the room and
// the chest's number among the round's chests. Naming the pool's best entry for every chest is
// refused, as is another entry than the drawn one or the draw of another room; the honest draws
// are taken, opened with a key and then for gems.
TEST_F(AttacksTest, AChestPaysTheEntryThatItsDrawPicks) {
  constexpr int kChests = 4;
  const std::vector<Ref<WeighedEntry>> entries = CoinsOrGems();
  const auto pool = CurrencyPoolOf(entries);
  Grant(kKeys, 10);
  Grant(kGems, 100);
  WinChests(kMoonlitGarden, kChests, pool);

  // The draw as the client makes it, from the deal that the server dealt.
  Core::ChestDraws::RoundChests round{.roomId = kMoonlitGarden,
                                      .ballTrain = FiveBallDeal().ballTrain};
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) { round.userId = call.User().id; });
  std::vector<Ref<WeighedEntry>> drawn;
  auto candidates = entries;
  Core::ChestDraws::Draw(candidates, round, 0, kChests, [&](const Ref<WeighedEntry>& entry) {
    drawn.push_back(entry);
    return true;
  });
  ASSERT_EQ(std::ssize(drawn), kChests);
  ASSERT_TRUE(std::ranges::any_of(drawn, [](const auto& entry) {
    return entry->currency != kGems;
  })) << "this deal draws only the best entry";

  const auto opening = [](int room, int chests, Ref<GameCurrencyAmountMessage> price,
                          std::vector<Ref<WeighedEntry>> paid) {
    auto event = New<OpenChestsChangeEventMessage>(chests, room);
    event->currencyCostGroupMessage = New<GameCurrencyAmountGroupMessage>();
    event->currencyCostGroupMessage->currencyAmounts.push_back(std::move(price));
    for (const auto& entry : paid) {
      auto payout = New<MysteryChestPayoutRewardMessage>();
      payout->rewardedCurrencyGroupMessage = New<GameCurrencyAmountGroupMessage>();
      payout->rewardedCurrencyGroupMessage->currencyAmounts.push_back(
          New<GameCurrencyAmountMessage>(entry->currency, entry->amount));
      event->payoutRewards.push_back(payout);
    }
    return event;
  };
  const auto gems = [&] { return Balance(kGems); };
  const auto keys = [](int chests) { return New<GameCurrencyAmountMessage>(kKeys, chests); };
  const int64_t before = gems();
  EXPECT_FALSE(
      Apply(opening(kMoonlitGarden, kChests, keys(kChests), std::vector(kChests, entries[1]))))
      << "the best entry for every chest";
  EXPECT_EQ(gems(), before);

  const auto other = [&](const Ref<WeighedEntry>& entry) {
    return entry == entries[0] ? entries[1] : entries[0];
  };
  EXPECT_FALSE(Apply(opening(kMoonlitGarden, 1, keys(1), {other(drawn[0])})));
  EXPECT_FALSE(Apply(opening(kSunnyHarbour, 1, keys(1), {drawn[0]}))) << "another room's seed";
  EXPECT_TRUE(Apply(opening(kMoonlitGarden, 1, keys(1), {drawn[0]})));

  // The other three chests for gems, at the favor price of each: their draws are the same as if
  // the four had been opened at once.
  int favor = 0;
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    favor = std::max(1, call.Get(kAppConstants).favorPerMysteryChestKey);
  });
  const auto price = New<GameCurrencyAmountMessage>(kGems, int64_t{favor} * (kChests - 1));
  const std::vector rest(drawn.begin() + 1, drawn.end());
  auto swapped = rest;
  swapped.back() = other(swapped.back());
  EXPECT_FALSE(Apply(opening(kMoonlitGarden, kChests - 1, CopyOf(*price), swapped)));
  EXPECT_TRUE(Apply(opening(kMoonlitGarden, kChests - 1, CopyOf(*price), rest)));
  const auto gemsDrawn = std::ranges::count(drawn, entries[1]);
  EXPECT_EQ(gems(), before - price->amount + 5 * gemsDrawn);
}

// A round left before its end keeps its deal open, and the next round in the same room has as many
// cards: the completion is the round just played, the newest of the deals that it could be, so its
// chests draw from that deal's ball order, as the client's did.
TEST_F(AttacksTest, AChestDrawsFromTheRoundJustPlayedNotOneLeftBeforeIt) {
  const std::vector<Ref<WeighedEntry>> entries = CoinsOrGems();
  const auto pool = CurrencyPoolOf(entries);
  int userId = 0;
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) { userId = call.User().id; });
  const auto firstDraw = [&](const GameDataMessage& deal) {
    const Core::ChestDraws::RoundChests round{
        .roomId = kMoonlitGarden, .ballTrain = deal.ballTrain, .userId = userId};
    Ref<WeighedEntry> drawn;
    auto candidates = entries;
    Core::ChestDraws::Draw(candidates, round, 0, 1, [&](const Ref<WeighedEntry>& entry) {
      drawn = entry;
      return true;
    });
    return drawn;
  };

  GameDataMessage played = FiveBallDeal();
  played.mysteryChestPayoutList = pool;
  // The round that was left: its own train, whose first chest draws the other entry.
  GameDataMessage left = played;
  for (int turn = 1; turn < 75 && firstDraw(left) == firstDraw(played); ++turn)
    std::rotate(left.ballTrain.begin() + 5, left.ballTrain.begin() + 5 + 1, left.ballTrain.end());
  ASSERT_NE(firstDraw(left), firstDraw(played)) << "no train of this room draws the other entry";

  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    RoundStart::Open(call, left, kMoonlitGarden);
    RoundStart::Open(call, played, kMoonlitGarden);
  });
  Grant(kKeys, 1);
  auto round = New<CompleteBingoGameChangeEventMessage>();
  round->changeEventMessage = New<ChangeEventMessage>();
  round->roomId = kMoonlitGarden;
  round->cardsPlayed = 1;
  ReportDaubed(*round, {{kChestTileOfDeal, 1}});
  ASSERT_TRUE(Apply(round));

  const Ref<WeighedEntry> drawn = firstDraw(played);
  auto opening = New<OpenChestsChangeEventMessage>(1, kMoonlitGarden);
  opening->currencyCostGroupMessage = New<GameCurrencyAmountGroupMessage>();
  opening->currencyCostGroupMessage->currencyAmounts.push_back(
      New<GameCurrencyAmountMessage>(kKeys, 1));
  auto payout = New<MysteryChestPayoutRewardMessage>();
  payout->rewardedCurrencyGroupMessage = New<GameCurrencyAmountGroupMessage>();
  payout->rewardedCurrencyGroupMessage->currencyAmounts.push_back(
      New<GameCurrencyAmountMessage>(drawn->currency, drawn->amount));
  opening->payoutRewards.push_back(payout);
  EXPECT_TRUE(Apply(opening));

  // The round that was left is still open.
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    const auto open = RoundStart::OpenDeals(call);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open.front().game->ballTrain, left.ballTrain);
  });
}

// A chest's letter for a limited-time event is the one that the chest's own seed drops: a client
// that drops a letter at every chest, or picks which letter, is refused, and the honest drops are
// taken. The roll against the drop rate and the pick are the first two draws of a generator seeded
// by the chest (the deal's ball order and its number in the round) and the event.
TEST_F(SeededDrawAttack, AChestsLetterIsTheOneItsOwnSeedDrops) {
  const std::vector<std::string> needed = {"S", "T", "A", "R", "L", "I", "G", "H"};
  int wordsId = 0;
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    const auto words = Events::RunningEvent(call, EventTaskType::WordsOfTheWeek);
    wordsId = words->eventMessage->eventId;
    words->tasks.front()->payoutsNeeded = needed;
    words->tasks.front()->payerDropRate = words->tasks.front()->nonPayerDropRate = 50;
  });
  ASSERT_TRUE(Apply(New<EventStateFinishedChangeEventMessage>(wordsId, 1)));
  WinChests(kMoonlitGarden, 3);
  std::vector<int32_t> balls;
  server->WithPlayer(server->PlayerOf("phone"),
                     [&](Call& call) { balls = CompletedRound::Deal(call).ballTrain; });

  std::vector<std::string> candidates = needed;
  std::vector<std::string> honest;
  const Core::ChestDraws::RoundChests round{
      .roomId = kMoonlitGarden, .ballTrain = balls, .userId = UserId()};
  for (int chest = 0; chest < 3; ++chest) {
    Core::SubtractiveGenerator random(Core::ChestDraws::SeedOfEventDrop(round, chest, wordsId));
    if (random.Next(0, 100) >= 50) continue;
    const int at = random.Next(0, static_cast<int>(candidates.size()));
    honest.push_back(candidates[at]);
    candidates.erase(candidates.begin() + at);
  }
  const auto opening = [&](std::vector<std::string> letters) {
    auto event = New<OpenChestsChangeEventMessage>(3, kMoonlitGarden);
    event->currencyCostGroupMessage = New<GameCurrencyAmountGroupMessage>();
    event->currencyCostGroupMessage->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(kKeys, 3));
    for (auto& letter : letters) {
      auto payout = New<MysteryChestPayoutRewardMessage>();
      payout->eventRewards = New<BingoEventPayoutRewardsMessage>();
      payout->eventRewards->eventId = wordsId;
      payout->eventRewards->payoutsEarned = {letter};
      event->payoutRewards.push_back(payout);
    }
    return event;
  };
  server->WithPlayer(server->PlayerOf("phone"), [](Call& call) { Wallet::Grant(call, kKeys, 3); });

  const std::vector<std::string> everyChest = {needed[0], needed[1], needed[2]};
  if (everyChest != honest) EXPECT_FALSE(Apply(opening(everyChest))) << "a letter at every chest";
  if (!honest.empty()) {
    std::vector<std::string> picked = honest;
    picked.front() = candidates.front();  // needed, but not what the chest drew
    EXPECT_FALSE(Apply(opening(picked))) << "another letter";
  }
  EXPECT_TRUE(Apply(opening(honest)));
  std::vector<std::string> owned;
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    owned = Events::FindEvent(call, wordsId)->tasks.front()->payoutsOwned;
  });
  EXPECT_EQ(owned, honest);
}

// A card of the paths' rooms bingos once, when its characters reach their targets: the count of
// bingos that the quests, the tournaments and the events add up is one a card, not one a tile.
// The deal's first balls open the lantern bearer's row.
TEST_F(AttacksTest, ACardOfThePathsRoomsBingosOnce) {
  constexpr int kLanternMaze = 8;
  SetLevel(9);
  Grant(kTickets, 100);
  GameDataMessage deal = FiveBallDeal();
  deal.ballTrain = {7, 12, 17};
  for (int ball = 1; ball <= 75; ++ball)
    if (ball != 7 && ball != 12 && ball != 17) deal.ballTrain.push_back(ball);
  for (const int bingos : {2, 1}) {
    SCOPED_TRACE(bingos);
    StartRound(kLanternMaze);
    DealLast(deal);
    auto round = Completion(kLanternMaze, 0, 0);
    round->cardsBingoed = 1;
    round->numberBingos = bingos;
    round->bingoWinRankList.assign(bingos, 1);
    EXPECT_EQ(Apply(round), bingos == 1);
  }
}

// The power-ups of a round, as far as the round's own daubs and purchases reach. Five balls daub
// the card's first column, six tiles with its centre: the meter reaches its second level in
// four daubs (its third in eight), twice as fast with the option that the room sells.
class RoundPowerUpAttacksTest : public AttacksTest {
 protected:
  static constexpr int kFreeDaub = 1;
  static constexpr int kCoinDrop = 2;  // a coin tile of 25 coins a level
  static constexpr int kGemDrop = 6;
  static constexpr int kChargeMultiplier = 2;
  static constexpr int kCoinTile = 1;
  static constexpr int kChestTile = 2;
  static constexpr int kGemTile = 3;
  static constexpr int kFreeDaubTile = 8;
  static constexpr int kInstantBingoTile = 10;
  static constexpr int kCentreTile = 12;

  /// One of the player's lifetime counts by number, as the server keeps it.
  template <class Field>
  std::map<int, int> Lifetime(Field BingoUserAchievementsMessage::* field) {
    std::map<int, int> counts;
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      const auto& record = call.Edit(kAchievements).*field;
      if (record)
        for (const auto& [key, count] : record->data) counts[key] = count;
    });
    return counts;
  }

  /// A round of Moonlit Garden dealt the five-ball deal, its completion about to be reported with
  /// one Free Daub used if the stock holds one.
  Ref<CompleteBingoGameChangeEventMessage> FiveBallRound(int freeDaubs) {
    Grant(kTickets, 100);
    SetStock(kFreeDaub, freeDaubs);
    StartRound(kMoonlitGarden);
    DealLast(FiveBallDeal());
    if (freeDaubs > 0) return Used(kMoonlitGarden, 0, 0, {{kFreeDaub, 1, 1, false}});
    return Used(kMoonlitGarden, 0, 0, {});
  }

  void SetStock(int powerUpId, int count) {
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      PowerUpStock::Spend(call, powerUpId, PowerUpStock::Held(call, powerUpId));
      PowerUpStock::Grant(call, powerUpId, count);
    });
  }

  /// A round of the five balls in the room, its experience and coins with those power-ups used.
  static Ref<CompleteBingoGameChangeEventMessage> Used(
      int room, int64_t experience, int64_t coins,
      std::vector<std::tuple<int, int, int, bool>> uses) {
    auto round = Completion(room, experience, 0);
    round->rewardedCurrencyAmountGroup = New<GameCurrencyAmountGroupMessage>();
    round->rewardedCurrencyAmountGroup->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(kCoins, coins));
    round->usedPowerUpMessage = New<PowerUpUseListMessage>();
    for (const auto& [powerUpId, level, count, free] : uses)
      round->usedPowerUpMessage->values.push_back(
          New<PowerUpUseMessage>(powerUpId, level, count, free));
    return round;
  }

  static constexpr int kCoins = 1;
  static constexpr int kLanternMaze = 8;
  static constexpr int kTicketsPerBingoedCard = 5;

  /// A round of the Lantern Maze dealt a card of 1 to 25 in order, with the free centre, whose
  /// first balls are these and the rest of the 75 after them.
  void DealTheMaze(const std::vector<int32_t>& balls) {
    Grant(kTickets, 100);
    StartRound(kLanternMaze);
    GameDataMessage deal = FiveBallDeal();
    deal.finiteBallCount = static_cast<int32_t>(balls.size());
    deal.ballTrain = balls;
    for (int ball = 1; ball <= 75; ++ball)
      if (std::ranges::find(balls, ball) == balls.end()) deal.ballTrain.push_back(ball);
    DealLast(deal);
  }

  /// Its completion, reporting the card bingoed and paid its tickets, or neither.
  static Ref<CompleteBingoGameChangeEventMessage> MazeRound(
      bool bingoed, std::vector<std::tuple<int, int, int, bool>> uses) {
    auto report = Used(kLanternMaze, 0, 0, std::move(uses));
    report->rewardedCurrencyAmountGroup->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(kTickets, bingoed ? kTicketsPerBingoedCard : 0));
    report->cardsBingoed = bingoed ? 1 : 0;
    report->numberBingos = bingoed ? 1 : 0;
    return report;
  }
};

// A use from the meter is at the level that the round's daubs could charge it to, whatever level
// the report names: five balls reach the second level once, and then the first, so a Coin Drop at
// the third level, or two at the second, put down more coins than the round could. The room's
// option doubles the charge, and an instant purchase fills the meter at once.
TEST_F(RoundPowerUpAttacksTest, APowerUpsLevelIsTheOneThatTheRoundsDaubsCharge) {
  SetLevel(9);
  const struct {
    const char* what;
    int room;
    std::vector<int32_t> options;
    bool instant;
    int stock;
    std::vector<std::tuple<int, int, int, bool>> uses;
    int64_t coins;  // the most: 25 + 5 x 5 (+ 100 for the first column there) + the coin tiles
    int coinTiles;  // of 25 coins each, daubed
  } kCases[] = {
      {"a Coin Drop at the third level",
       kMoonlitGarden,
       {},
       false,
       1,
       {{kCoinDrop, 3, 1, false}},
       150 + 50,
       2},
      {"two at the second", kMoonlitGarden, {}, false, 2, {{kCoinDrop, 2, 2, false}}, 150 + 75, 3},
      {"one at the third level with the charge doubled",
       kSunnyHarbour,
       {kChargeMultiplier},
       false,
       1,
       {{kCoinDrop, 3, 1, false}},
       50 + 75,
       3},
      {"one at the third level without it",
       kSunnyHarbour,
       {},
       false,
       1,
       {{kCoinDrop, 3, 1, false}},
       50 + 50,
       2},
      {"an instant purchase at the third level and a use of the meter at the second",
       kMoonlitGarden,
       {},
       true,
       2,
       {{kCoinDrop, 3, 1, false}, {kCoinDrop, 2, 1, false}},
       150 + 75 + 50,
       5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Grant(kGems, 100);
    Grant(kTickets, 100);
    SetStock(kCoinDrop, c.stock);
    StartRound(c.room, c.options);
    if (c.instant) {
      auto price = New<GameCurrencyAmountGroupMessage>();
      price->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kGems, 10));
      ASSERT_TRUE(Apply(New<BuyInstantPowerUpChangeEventMessage>(kCoinDrop, 0, c.room, 1, price)));
    }
    DealLast(FiveBallDeal());
    const auto report = [&](int64_t coins, int coinTiles) {
      auto round = Used(c.room, 30, coins, c.uses);
      ReportDaubed(*round, {{kCoinTile, coinTiles}});
      return round;
    };
    EXPECT_FALSE(Apply(report(c.coins + 1, c.coinTiles))) << "a coin more";
    EXPECT_TRUE(Apply(report(c.coins, c.coinTiles)));
  }
}

// A Free Daub's own daubs land as it fires, and the meter, which they would charge, starts again
// from empty at once: they charge no use. The five balls' five daubs charge a Free Daub at the
// second level and then one at the first, three free daubs (265 coins, as below, where a fourth
// would make 270); the daubs of the first don't lift the second to the second level, nor one at
// the third and one at the second into reach.
TEST_F(RoundPowerUpAttacksTest, AFreeDaubsOwnDaubsChargeNoUse) {
  Grant(kTickets, 100);
  for (const auto& uses : std::vector<std::vector<std::tuple<int, int, int, bool>>>{
           {{kFreeDaub, 2, 2, false}}, {{kFreeDaub, 3, 1, false}, {kFreeDaub, 2, 1, false}}}) {
    SetStock(kFreeDaub, 2);
    StartRound(kMoonlitGarden);
    DealLast(FiveBallDeal());
    EXPECT_FALSE(Apply(Used(kMoonlitGarden, 36, 266, uses)));
    EXPECT_TRUE(Apply(Used(kMoonlitGarden, 36, 265, uses)));
  }
}

// A card of the paths' rooms bingos only when a character can walk to a target over daubed tiles,
// a tile up, down, left or right at a time. In the Lantern Maze the bearer starts on the second
// tile of the first column and walks to the lamp at the far end of its row: balls that never open
// such a way bingo no card, whatever the client reports, and one tile short is bridged only by a
// free daub that the round could use. The deal's card holds 1 to 25 in order, with the free centre.
TEST_F(RoundPowerUpAttacksTest, APathsCardBingosOnlyWhereItsCharacterCanWalkToItsTarget) {
  const struct {
    const char* what;
    std::vector<int32_t> balls;
    bool freeDaub;
    bool bingos;
  } kCases[] = {
      {"the lantern's row called", {7, 12, 17}, false, true},
      {"a way round below it, through the free centre", {3, 8, 18, 23}, false, true},
      {"the row but its last tile", {7, 12}, false, false},
      {"the row but its last tile, and a Free Daub", {7, 12}, true, true},
      {"the first column, where the bearer starts", {1, 2, 3, 4, 5}, false, false},
      {"every other tile of the row and of the row below", {7, 17, 9, 19}, false, false},
  };
  SetLevel(9);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    SetStock(kFreeDaub, c.freeDaub ? 1 : 0);
    DealTheMaze(c.balls);
    const auto round = [&](bool bingoed) {
      std::vector<std::tuple<int, int, int, bool>> uses;
      if (c.freeDaub) uses.emplace_back(kFreeDaub, 1, 1, false);
      return MazeRound(bingoed, uses);
    };
    EXPECT_EQ(Apply(round(true)), c.bingos) << "a bingo";
    if (!c.bingos) EXPECT_TRUE(Apply(round(false)));
  }
}

// The meter takes a use no sooner than its cool-down after the last: Moonlit Garden's race of 70
// s calls 22 balls, 3.5 s apart, and a use can come at its start and then once every 5 s until a
// release after its last ball and a moment's slack, 18 uses in all, though the four cards' daubs
// would charge the meter for 92 and the stock holds 40.
TEST_F(RoundPowerUpAttacksTest, TwoUsesComeNoCloserThanTheMetersCoolDown) {
  constexpr int kRaceSeconds = 70;
  GameDataMessage deal = FiveBallDeal();
  deal.finiteBallCount = 0;
  deal.simulatedPlayersInformation = New<SimulatedPlayersInformationMessage>();
  deal.simulatedPlayersInformation->estimatedGameEndTime = kRaceSeconds;
  for (int i = 1; i < 4; ++i) deal.cards.push_back(CopyOf(*deal.cards.front()));
  const auto round = [&](int uses) {
    Grant(kTickets, 100);
    SetStock(kCoinDrop, 40);
    StartRound(kMoonlitGarden);
    DealLast(deal);
    auto report = Used(kMoonlitGarden, 0, 0, {{kCoinDrop, 1, uses, false}});
    report->cardsPlayed = 4;
    return report;
  };
  EXPECT_FALSE(Apply(round(19))) << "a use inside a cool-down";
  EXPECT_TRUE(Apply(round(18)));
  // A longer cool-down for four cards leaves the shorter one of fewer, on which the round may be
  // played.
  for (const GameModelInfo* model : Catalog::Instance().gameModels) {
    if (model->key != "RoomList") continue;
    for (auto& room : static_cast<RoomListMessage&>(server->Data().Model(*model)).values)
      if (room->roomId == kMoonlitGarden) room->powerUpCooldownSchedule->data[4] = 20;
  }
  EXPECT_TRUE(Apply(round(18))) << "played on fewer cards";
}

// A game type's pace and a power-up's share of the cards are the server's own content: a pace too
// quick or too slow for any round's count of balls, uses or seconds, or one that makes no number,
// still deals the round and bounds its report without a conversion out of range, and so does a
// share of the cards past any count; an honest round is taken all the same.
TEST_F(RoundPowerUpAttacksTest, APaceOrAShareOfAnySizeDealsAndBoundsTheRound) {
  GameDataMessage deal = FiveBallDeal();
  deal.finiteBallCount = 0;
  deal.simulatedPlayersInformation = New<SimulatedPlayersInformationMessage>();
  deal.simulatedPlayersInformation->estimatedGameEndTime = 70;
  const auto play = [&] {
    Grant(kTickets, 100);
    SetStock(kCoinDrop, 1);
    StartRound(kMoonlitGarden);
    DealLast(deal);
    return Apply(Used(kMoonlitGarden, 0, 0, {{kCoinDrop, 1, 1, false}}));
  };
  auto& gameTypes = static_cast<GameTypeListMessage&>(server->Data().Model(kGameTypes));
  float ownPace = 0;
  for (const auto& gameType : gameTypes.gameTypeMessages)
    if (gameType->gameTypeId == 1) ownPace = gameType->secondsPerRelease;
  for (const float pace : {1e-30f, std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::infinity(), std::nanf("")}) {
    SCOPED_TRACE(pace);
    for (auto& gameType : gameTypes.gameTypeMessages)
      if (gameType->gameTypeId == 1) gameType->secondsPerRelease = pace;
    EXPECT_TRUE(play());
  }
  for (auto& gameType : gameTypes.gameTypeMessages)
    if (gameType->gameTypeId == 1) gameType->secondsPerRelease = ownPace;
  for (auto& powerUp : static_cast<PowerUpListMessage&>(server->Data().Model(kPowerUps)).values) {
    if (powerUp->powerUpId != kCoinDrop) continue;
    for (auto& [level, behaviour] : powerUp->powerUpBehavioursPerLevel->data) {
      behaviour->cardCount = 0;
      behaviour->cardMultiplier = std::numeric_limits<float>::max();
    }
  }
  EXPECT_TRUE(play()) << "a share of the cards past any count";
}

// A pay table's multiplier that makes no number pays nothing, and one whose payout passes every
// balance pays the end of the range, as the client works the payout out.
TEST_F(AttacksTest, APayTablesMultiplierOfAnySizePaysAWholeNumber) {
  constexpr int kSugarLane = 3;  // a pay table of three tiers, the first open from any bet
  auto& rooms = static_cast<RoomListMessage&>(server->Data().Model(kRooms));
  for (auto& room : rooms.values) {
    if (room->roomId != kSugarLane) continue;
    auto& first = room->roomReward->energyBetPayouts->data[1];
    const struct {
      float multiplier;
      int64_t paid;
    } kCases[] = {{2, 20},
                  {std::numeric_limits<float>::max(), std::numeric_limits<int64_t>::max()},
                  {std::numeric_limits<float>::infinity(), std::numeric_limits<int64_t>::max()},
                  {-std::numeric_limits<float>::infinity(), std::numeric_limits<int64_t>::min()},
                  {std::nanf(""), 0}};
    for (const auto& c : kCases) {
      SCOPED_TRACE(c.multiplier);
      first->betPayoutMultiplier = c.multiplier;
      EXPECT_EQ(EnergyBets::Payout(*room, 1, 10), c.paid);
    }
  }
}

// An offer of more balls opens a stretch of play, with a use of its own at its start, only when it
// brings balls: Moonlit Garden sells none (its offer, priced at 10 gems, would bring no release),
// so a forged offer there leaves the race's 18 uses as they were.
TEST_F(RoundPowerUpAttacksTest, AnOfferThatBringsNoBallsAddsNoUse) {
  GameDataMessage deal = FiveBallDeal();
  deal.finiteBallCount = 0;
  deal.simulatedPlayersInformation = New<SimulatedPlayersInformationMessage>();
  deal.simulatedPlayersInformation->estimatedGameEndTime = 70;
  for (int i = 1; i < 4; ++i) deal.cards.push_back(CopyOf(*deal.cards.front()));
  const auto round = [&](int uses) {
    Grant(kGems, 100);
    Grant(kTickets, 100);
    SetStock(kCoinDrop, 40);
    StartRound(kMoonlitGarden);
    DealLast(deal);
    Apply(New<BuyExtraBallsChangeEventMessage>(kMoonlitGarden, 1, false));
    auto report = Used(kMoonlitGarden, 0, 0, {{kCoinDrop, 1, uses, false}});
    report->cardsPlayed = 4;
    return report;
  };
  EXPECT_FALSE(Apply(round(19))) << "a use for an offer of no balls";
  EXPECT_TRUE(Apply(round(18)));
}

// Balls bought before a round of few balls are called with its own, in one stretch of play: Lantern
// Festival's sixty and five more, 3.5 s apart, leave a 5 s cool-down time for 48 uses (a use at
// the start and one every 5 s until two releases after the last ball and a moment's slack), not
// for the 52 of a second stretch.
TEST_F(RoundPowerUpAttacksTest, BallsBoughtBeforeARoundOfFewBallsAddNoStretch) {
  SetLevel(9);
  GameDataMessage deal = FiveBallDeal();
  deal.finiteBallCount = 60;
  for (int i = 1; i < 4; ++i) deal.cards.push_back(CopyOf(*deal.cards.front()));
  const auto round = [&](int uses) {
    Grant(kGems, 100);
    Grant(kTickets, 100);
    SetStock(kCoinDrop, 60);
    StartRound(kLanternFestival, {kPreGameExtraBalls});
    DealLast(deal);
    auto report = Used(kLanternFestival, 0, 0, {{kCoinDrop, 1, uses, false}});
    report->cardsPlayed = 4;
    return report;
  };
  EXPECT_FALSE(Apply(round(49))) << "a use for a stretch that the round never had";
  EXPECT_TRUE(Apply(round(48)));
}

// An instant purchase fires the meter of a round in play; with none, it would buy nothing, so it
// is refused and charges nothing (the tutorial's round, which has no deal here, sells none).
TEST_F(RoundPowerUpAttacksTest, AnInstantPurchaseWithoutARoundChargesNothing) {
  Grant(kGems, 100);
  SetStock(kCoinDrop, 1);
  const auto gems = [&] { return Balance(kGems); };
  const int64_t before = gems();
  auto price = New<GameCurrencyAmountGroupMessage>();
  price->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kGems, 10));
  EXPECT_FALSE(
      Apply(New<BuyInstantPowerUpChangeEventMessage>(kCoinDrop, 0, kMoonlitGarden, 1, price)));
  EXPECT_EQ(gems(), before);
  // In a round it is charged, and the round counts its use.
  Grant(kTickets, 100);
  StartRound(kMoonlitGarden);
  EXPECT_TRUE(
      Apply(New<BuyInstantPowerUpChangeEventMessage>(kCoinDrop, 0, kMoonlitGarden, 1, price)));
  EXPECT_EQ(gems(), before - 10);
}

// The client sells an instant power-up only where the room's game type allows one, from the level
// that opens it, and more balls only from their own level and never in a room that sells them with
// the start instead, and it fires no power-up that the game type disables: each is refused where
// the game couldn't have sold or fired it and taken where it could. (The game's data opens each
// wherever its rooms open, so none of them was sold closed; data that closes one left it on sale
// all the same, and its round bound by it.)
TEST_F(RoundPowerUpAttacksTest, AFeatureThatTheGameLeavesClosedIsNotSold) {
  auto& constants = static_cast<AppConstantsMessage&>(server->Data().Model(kAppConstants));
  auto& types = static_cast<GameTypeListMessage&>(server->Data().Model(kGameTypes));
  auto& rooms = static_cast<RoomListMessage&>(server->Data().Model(kRooms));
  const auto room = [&](int roomId) -> RoomMessage& {
    return **std::ranges::find(rooms.values, roomId, [](const auto& each) { return each->roomId; });
  };
  const auto typeOf = [&](int roomId) -> GameTypeMessage& {
    return **std::ranges::find(types.gameTypeMessages, room(roomId).gameTypeId,
                               [](const auto& each) { return each->gameTypeId; });
  };
  const auto pricedSoon = room(kSunnyHarbour).gameTypeOverrides->prePurchaseExtraBallsCostMessage;
  SetLevel(9);
  const auto instant = [&] {
    auto price = New<GameCurrencyAmountGroupMessage>();
    price->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kGems, 10));
    return Apply(New<BuyInstantPowerUpChangeEventMessage>(kCoinDrop, 0, kMoonlitGarden, 1, price));
  };
  const auto balls = [&] {
    return Apply(New<BuyExtraBallsChangeEventMessage>(kAuroraPeaks, 1, false));
  };
  // A Coin Drop used on the five balls' card, its coin tile daubed: 150 + 25 coins.
  const auto coinDrop = [&] {
    DealLast(FiveBallDeal());
    auto round = Used(kMoonlitGarden, 30, 175, {{kCoinDrop, 1, 1, false}});
    ReportDaubed(*round, {{kCoinTile, 1}});
    return Apply(round);
  };
  const struct {
    const char* what;
    int room;
    std::function<void(bool)> close;
    std::function<bool()> buy;
  } kCases[] = {
      {"an instant power-up where the game type sells none", kMoonlitGarden,
       [&](bool closed) { typeOf(kMoonlitGarden).instantPowerUpPurchaseEnabled = !closed; },
       instant},
      {"an instant power-up below its level", kMoonlitGarden,
       [&](bool closed) { constants.instantBoostFeatureMinLevel = closed ? 10 : 1; }, instant},
      {"more balls below their level", kAuroraPeaks,
       [&](bool closed) { constants.extraBallsMinLevel = closed ? 10 : 3; }, balls},
      {"more balls where the start sells them", kAuroraPeaks,
       [&](bool closed) {
         typeOf(kAuroraPeaks).prePurchaseExtraBallsCostMessage = closed ? pricedSoon : nullptr;
       },
       balls},
      {"a power-up that the game type disables", kMoonlitGarden,
       [&](bool closed) {
         typeOf(kMoonlitGarden).disabledPowerUps =
             closed ? std::vector{kCoinDrop} : std::vector<int32_t>{};
       },
       coinDrop},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Grant(kGems, 100);
    Grant(kTickets, 100);
    SetStock(kCoinDrop, 1);
    for (const bool closed : {true, false}) {
      c.close(closed);
      StartRound(c.room);
      EXPECT_EQ(c.buy(), !closed);
    }
  }
}

// A paths card whose layout asks two characters to arrive bingos only where both can walk to a
// target with a place for each: the lantern's row takes the first bearer there, and a second
// bearer two rows below it joins the row through the first column's third tile, but a lamp that
// takes one bearer takes no second.
TEST_F(RoundPowerUpAttacksTest, APathsCardBingosOnlyWhereAsManyCharactersAsItNeedsCanWalk) {
  const struct {
    const char* what;
    std::vector<int32_t> balls;
    int places;
    bool bingos;
  } kCases[] = {
      {"the lantern's row, which the first bearer alone reaches", {7, 12, 17}, 2, false},
      {"the row and the way up to it from the second", {7, 12, 17, 3}, 2, true},
      {"the same, to a lamp that takes one bearer", {7, 12, 17, 3}, 1, false},
  };
  SetLevel(9);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const GameModelInfo* model : Catalog::Instance().gameModels) {
      if (model->key != "PathfindingRoomList") continue;
      auto& rooms = static_cast<PathfindingRoomListMessage&>(server->Data().Model(*model));
      auto& layout = *rooms.values.front()->pathfindingCards.front();
      layout.winConditionCharacterCount = 2;
      layout.targetTiles.front()->capacity = c.places;
      if (layout.characterTiles.size() < 2) {
        auto second = CopyOf(*layout.characterTiles.front());
        second->characterTileId = 2;
        second->pathfindingCardTileMessage->tileIndex = 3;
        layout.characterTiles.push_back(second);
      }
    }
    DealTheMaze(c.balls);
    EXPECT_EQ(Apply(MazeRound(true, {})), c.bingos) << "a bingo";
    if (!c.bingos) EXPECT_TRUE(Apply(MazeRound(false, {})));
  }
}

// The free daubs of a round are shared by its characters' walks: a paths card whose layout asks
// two bearers to arrive, each a tile short of the lamp where the other isn't, needs two free daubs,
// though one would bridge either walk alone. The lantern's row is called but its last tile, which
// the first bearer lacks, and the second bearer, on the last column two rows below the lamp,
// lacks the tile between them.
TEST_F(RoundPowerUpAttacksTest, APathsCardsWalksShareItsFreeDaubs) {
  for (const GameModelInfo* model : Catalog::Instance().gameModels) {
    if (model->key != "PathfindingRoomList") continue;
    auto& rooms = static_cast<PathfindingRoomListMessage&>(server->Data().Model(*model));
    auto& layout = *rooms.values.front()->pathfindingCards.front();
    layout.winConditionCharacterCount = 2;
    layout.targetTiles.front()->capacity = 2;
    auto second = CopyOf(*layout.characterTiles.front());
    second->characterTileId = 2;
    second->pathfindingCardTileMessage->tileIndex = 23;
    layout.characterTiles.resize(1);
    layout.characterTiles.push_back(second);
  }
  SetLevel(9);
  const struct {
    const char* what;
    std::vector<int32_t> balls;
    int freeDaubs;
    bool bingos;
  } kCases[] = {
      {"each bearer a different tile short, and one Free Daub", {7, 12}, 1, false},
      {"the same, and two", {7, 12}, 2, true},
      {"the tile between the second and the lamp called, and one", {7, 12, 23}, 1, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    SetStock(kFreeDaub, c.freeDaubs);
    DealTheMaze(c.balls);
    const auto round = [&](bool bingoed) {
      std::vector<std::tuple<int, int, int, bool>> uses;
      if (c.freeDaubs > 0) uses.emplace_back(kFreeDaub, 1, c.freeDaubs, false);
      return MazeRound(bingoed, uses);
    };
    EXPECT_EQ(Apply(round(true)), c.bingos) << "a bingo";
    if (!c.bingos) EXPECT_TRUE(Apply(round(false)));
  }
}

// A game type's card of more tiles than a walk can hold has no walk, whatever its sides: two sides
// whose product passes an int are no small card, as they were when it wrapped round to none.
TEST_F(RoundPowerUpAttacksTest, ACardOfMoreTilesThanAWalkHoldsHasNoWalk) {
  constexpr int kMaze = 8;  // the paths room, whose first layout is card 0's
  const struct {
    int width, height;
    bool walks;
  } kCases[] = {{5, 5, true}, {33, 1, false}, {65536, 65536, false}, {65536, 65537, false}};
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    for (const auto& c : kCases) {
      EXPECT_EQ(Pathfinding::WalkOf(call, kMaze, 0, c.width, c.height).has_value(), c.walks)
          << c.width << " by " << c.height;
    }
  });
}

// An instant purchase fires the power-up that the meter held as it was bought, and counts only as
// that one: a Free Daub bought at once is no Gem Drop that the stock lacks.
TEST_F(RoundPowerUpAttacksTest, AnInstantPurchaseCountsOnlyAsThePowerUpThatItFired) {
  Grant(kGems, 100);
  Grant(kTickets, 100);
  SetStock(kFreeDaub, 1);
  SetStock(kGemDrop, 0);
  StartRound(kMoonlitGarden);
  auto price = New<GameCurrencyAmountGroupMessage>();
  price->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kGems, 10));
  ASSERT_TRUE(
      Apply(New<BuyInstantPowerUpChangeEventMessage>(kFreeDaub, 0, kMoonlitGarden, 1, price)));
  DealLast(FiveBallDeal());
  auto gem = Used(kMoonlitGarden, 0, 0, {{kGemDrop, 3, 1, false}});
  gem->rewardedCurrencyAmountGroup->currencyAmounts.push_back(
      New<GameCurrencyAmountMessage>(kGems, 1));
  EXPECT_FALSE(Apply(gem));
  // Three free daubs on the card: eight daubs (the free centre is none of the round's), its first
  // column and one more line that they complete, 25 + 8 x 5 + 2 x 100 coins.
  EXPECT_FALSE(Apply(Used(kMoonlitGarden, 36, 266, {{kFreeDaub, 3, 1, false}})));
  EXPECT_TRUE(Apply(Used(kMoonlitGarden, 36, 265, {{kFreeDaub, 3, 1, false}})));
}

// A card's free daubs fall on one set of its tiles: they complete the patterns that lack no more
// tiles than they cover together, not every pattern that lacks as many as they are. On the five
// balls' card three free daubs complete a row or either diagonal, each three tiles short, and not
// all three at once (before, the round was paid four bingos, 470 coins, for the three lines and
// its first column); where two lines lack the one tile at which they cross, one free daub
// completes both.
TEST_F(RoundPowerUpAttacksTest, ACardsFreeDaubsCompleteOnlyThePatternsThatTheyCoverTogether) {
  Grant(kGems, 100);
  // The first column and the middle row, each but for the tile where they cross: 7 balls.
  GameDataMessage crossing = FiveBallDeal();
  crossing.ballTrain = {1, 2, 4, 5, 8, 18, 23};
  for (int ball = 1; ball <= 75; ++ball)
    if (std::ranges::find(crossing.ballTrain, ball) == crossing.ballTrain.end())
      crossing.ballTrain.push_back(ball);
  crossing.finiteBallCount = 7;
  const struct {
    const char* what;
    GameDataMessage deal;
    bool instant;  // the Free Daub fired by a purchase, at the top level; else from the meter
    int level;
    int bingos;
    bool taken;
  } kCases[] = {
      {"a row and both diagonals with three daubs", FiveBallDeal(), true, 3, 4, false},
      {"two of them with three daubs", FiveBallDeal(), true, 3, 3, false},
      {"one of them with three daubs", FiveBallDeal(), true, 3, 2, true},
      {"two lines crossing at the one daub", crossing, false, 1, 2, true},
      {"a third line with it", crossing, false, 1, 3, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Grant(kTickets, 100);
    SetStock(kFreeDaub, 1);
    StartRound(kMoonlitGarden);
    if (c.instant) {
      auto price = New<GameCurrencyAmountGroupMessage>();
      price->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kGems, 10));
      ASSERT_TRUE(
          Apply(New<BuyInstantPowerUpChangeEventMessage>(kFreeDaub, 0, kMoonlitGarden, 1, price)));
    }
    DealLast(c.deal);
    // Eight daubs with the free ones: 25 + 8 x 5 coins, and 100 for each bingo.
    auto round = Used(kMoonlitGarden, 36, 65 + 100 * c.bingos, {{kFreeDaub, c.level, 1, false}});
    round->numberBingos = c.bingos;
    round->cardsBingoed = 1;
    EXPECT_EQ(Apply(round), c.taken);
  }
}

// The meter fires a power-up that the stock holds, or any while power-ups are free: an instant
// purchase of a Gem Drop that the stock lacks, in a room where nothing is free, fires nothing that
// the round may count, paid from the stock or called free; one in the stock is counted.
TEST_F(RoundPowerUpAttacksTest, AnInstantPurchaseFiresOnlyAPowerUpThatTheStockHolds) {
  Grant(kGems, 100);
  const struct {
    const char* what;
    int stock;
    bool free;
    bool taken;
  } kCases[] = {
      {"none held, used from the stock", 0, false, false},
      {"none held, called free", 0, true, false},
      {"one held", 1, false, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Grant(kTickets, 100);
    SetStock(kGemDrop, c.stock);
    StartRound(kMoonlitGarden);
    auto price = New<GameCurrencyAmountGroupMessage>();
    price->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kGems, 10));
    ASSERT_TRUE(
        Apply(New<BuyInstantPowerUpChangeEventMessage>(kGemDrop, 0, kMoonlitGarden, 1, price)));
    DealLast(FiveBallDeal());
    // The Gem Drop's tile on the card, daubed: a gem, and the five balls' daubs.
    auto gem = Used(kMoonlitGarden, 0, 0, {{kGemDrop, 3, 1, c.free}});
    gem->rewardedCurrencyAmountGroup->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(kGems, 1));
    ReportDaubed(*gem, {{kGemTile, 1}});
    EXPECT_EQ(Apply(gem), c.taken);
    if (!c.taken) {
      // The round is still there to be completed as it was played without the power-up.
      EXPECT_TRUE(Apply(Used(kMoonlitGarden, 0, 0, {})));
    }
  }
}

// The special tiles daubed, which quests count by type, are each type's own: the deal's that its
// balls reach (its chest and the free centre) and those that the round's power-ups put down. A
// gem, a second chest or an instant bingo that nothing put on the card is not daubed.
TEST_F(RoundPowerUpAttacksTest, TheSpecialTilesDaubedAreBoundEachByItsOwnType) {
  using Tiles = std::vector<std::pair<int, int>>;
  const struct {
    const char* what;
    int freeDaubs;  // in the stock, and used at the first level
    Tiles daubed;
    bool taken;
  } kCases[] = {
      {"the chest and the centre", 0, {{kChestTile, 1}, {kCentreTile, 1}}, true},
      {"a gem", 0, {{kGemTile, 1}}, false},
      {"two chests", 0, {{kChestTile, 2}}, false},
      {"an instant bingo", 0, {{kInstantBingoTile, 1}}, false},
      {"a Free Daub's tile", 1, {{kFreeDaubTile, 1}, {kChestTile, 1}, {kCentreTile, 1}}, true},
      {"two of its tiles", 1, {{kFreeDaubTile, 2}}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    auto round = FiveBallRound(c.freeDaubs);
    round->bonusDaubByType = New<IntToIntDictionaryMessage>();
    for (const auto& [tile, count] : c.daubed) round->bonusDaubByType->data[tile] = count;
    EXPECT_EQ(Apply(round), c.taken);
  }
}

// Each use from the meter takes a daub at least, so the five daubs of five balls make five uses and
// no more (the free centre, daubed from the start, charges nothing), which the quests' lifetime
// count of uses adds up; an instant purchase adds its own. (In a room without a cool-down, which
// would leave time for fewer.)
TEST_F(RoundPowerUpAttacksTest, ARoundUsesNoMorePowerUpsThanItsMeterCharges) {
  for (const GameModelInfo* model : Catalog::Instance().gameModels) {
    if (model->key != "RoomList") continue;
    for (auto& room : static_cast<RoomListMessage&>(server->Data().Model(*model)).values)
      if (room->roomId == kMoonlitGarden) room->powerUpCooldownSchedule = nullptr;
  }
  Grant(kGems, 100);
  Grant(kTickets, 100);
  for (const bool instant : {false, true}) {
    SCOPED_TRACE(instant ? "and an instant purchase" : "from the meter alone");
    SetStock(kCoinDrop, 10);
    StartRound(kMoonlitGarden);
    if (instant) {
      auto price = New<GameCurrencyAmountGroupMessage>();
      price->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kGems, 10));
      ASSERT_TRUE(
          Apply(New<BuyInstantPowerUpChangeEventMessage>(kCoinDrop, 0, kMoonlitGarden, 1, price)));
    }
    DealLast(FiveBallDeal());
    const int most = instant ? 6 : 5;
    EXPECT_FALSE(Apply(Used(kMoonlitGarden, 0, 0, {{kCoinDrop, 1, most + 1, false}})));
    EXPECT_TRUE(Apply(Used(kMoonlitGarden, 0, 0, {{kCoinDrop, 1, most, false}})));
  }
}

// A power-up puts its tiles on tiles not yet daubed, so they are daubed only by the balls still to
// come or a free daub: on the five balls' card, whose centre is daubed from the start, five Gem
// Drops from the meter and one bought at once put down eight gem tiles but only five of them can
// be daubed, whatever the order of the uses and the balls. (In a room without a cool-down, which
// would leave time for fewer uses.)
TEST_F(RoundPowerUpAttacksTest, APowerUpsTilesPayOnlyWhereABallStillToComeDaubsThem) {
  for (const GameModelInfo* model : Catalog::Instance().gameModels) {
    if (model->key != "RoomList") continue;
    for (auto& room : static_cast<RoomListMessage&>(server->Data().Model(*model)).values)
      if (room->roomId == kMoonlitGarden) room->powerUpCooldownSchedule = nullptr;
  }
  Grant(kTickets, 100);
  Grant(kGems, 100);
  const auto round = [&](int64_t gems) {
    SetStock(kGemDrop, 6);
    StartRound(kMoonlitGarden);
    auto price = New<GameCurrencyAmountGroupMessage>();
    price->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kGems, 10));
    EXPECT_TRUE(
        Apply(New<BuyInstantPowerUpChangeEventMessage>(kGemDrop, 0, kMoonlitGarden, 1, price)));
    DealLast(FiveBallDeal());
    auto report = Used(kMoonlitGarden, 0, 0, {{kGemDrop, 1, 5, false}, {kGemDrop, 3, 1, false}});
    report->rewardedCurrencyAmountGroup->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(kGems, gems));
    ReportDaubed(*report, {{kGemTile, static_cast<int>(gems)}});
    return report;
  };
  EXPECT_FALSE(Apply(round(6))) << "a gem on a tile that no ball daubs";
  EXPECT_TRUE(Apply(round(5)));
}

// The deal's own special tiles that no ball reaches pay only as far as the card's free daubs reach
// them, and a free daub lands on one tile: what the special tiles pay, and the chests that the
// round wins, are those of the tiles that the round reports daubed, which are bound together. Each
// card carries five gem tiles and four more chests along its last rows, which the five balls never
// call, beside the chest that a ball daubs. A Free Daub that puts one daub on the card pays a gem
// or uncovers a chest, not both; one of three daubs on each of four cards puts down twelve, which
// are twelve gems or twelve more chests, never both (before, the round paid the twelve gems and
// opened the sixteen chests).
TEST_F(RoundPowerUpAttacksTest, ADealsUnreachedTilesPayNoMoreThanTheCardsFreeDaubsReach) {
  Grant(kKeys, 100);
  const auto open = [&](int chests) {
    auto event = New<OpenChestsChangeEventMessage>(chests, kMoonlitGarden);
    auto price = New<GameCurrencyAmountGroupMessage>();
    price->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kKeys, chests));
    event->currencyCostGroupMessage = price;
    return Apply(event);
  };
  using Tiles = std::vector<std::pair<int, int>>;
  const struct {
    const char* what;
    int cards;
    int level;  // of the Free Daub used, 0 for none: as many daubs on each card
    Tiles daubed;
    int64_t gems;
    bool taken;
    int chests;  // that the round then opens
  } kCases[] = {
      {"no free daub", 1, 0, {{kCentreTile, 1}, {kChestTile, 1}}, 0, true, 1},
      {"a gem that no daub reaches", 1, 0, {{kCentreTile, 1}, {kChestTile, 1}}, 1, false, 0},
      {"the daub on a chest",
       1,
       1,
       {{kCentreTile, 1}, {kChestTile, 2}, {kFreeDaubTile, 1}},
       0,
       true,
       2},
      {"the daub on a gem",
       1,
       1,
       {{kCentreTile, 1}, {kChestTile, 1}, {kGemTile, 1}, {kFreeDaubTile, 1}},
       1,
       true,
       1},
      {"the daub on a chest and its gem paid",
       1,
       1,
       {{kCentreTile, 1}, {kChestTile, 2}, {kFreeDaubTile, 1}},
       1,
       false,
       0},
      {"one daub on two tiles",
       1,
       1,
       {{kCentreTile, 1}, {kChestTile, 2}, {kGemTile, 1}, {kFreeDaubTile, 1}},
       1,
       false,
       0},
      {"twelve daubs on chests",
       4,
       3,
       {{kCentreTile, 4}, {kChestTile, 16}, {kFreeDaubTile, 12}},
       0,
       true,
       16},
      {"twelve daubs on gems",
       4,
       3,
       {{kCentreTile, 4}, {kChestTile, 4}, {kGemTile, 12}, {kFreeDaubTile, 12}},
       12,
       true,
       4},
      {"twelve daubs on chests and their gems paid",
       4,
       3,
       {{kCentreTile, 4}, {kChestTile, 16}, {kFreeDaubTile, 12}},
       12,
       false,
       0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    GameDataMessage deal = FiveBallDeal();
    auto& tiles = deal.cards.front()->specialTileDistributionList;
    auto gems = New<SpecialTileDistributionMessage>();
    gems->specialTileId = kGemTile;
    gems->positions = {20, 21, 22, 23, 24};
    tiles.push_back(gems);
    for (auto& special : tiles)
      if (special->specialTileId == kChestTile) special->positions = {3, 15, 16, 17, 18};
    for (int card = 1; card < c.cards; ++card) deal.cards.push_back(CopyOf(*deal.cards.front()));
    Grant(kTickets, 100);
    SetStock(kFreeDaub, c.level > 0 ? 1 : 0);
    StartRound(kMoonlitGarden);
    DealLast(deal);
    std::vector<std::tuple<int, int, int, bool>> uses;
    if (c.level > 0) uses.emplace_back(kFreeDaub, c.level, 1, false);
    auto report = Used(kMoonlitGarden, 0, 0, uses);
    report->cardsPlayed = c.cards;
    report->rewardedCurrencyAmountGroup->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(kGems, c.gems));
    ReportDaubed(*report, c.daubed);
    EXPECT_EQ(Apply(report), c.taken);
    if (!c.taken) continue;
    EXPECT_FALSE(open(c.chests + 1)) << "a chest that no reported daub uncovered";
    EXPECT_TRUE(open(c.chests));
  }
}

// The quests count the round's power-up uses by type and level, from the lifetime record: a use
// reported beyond what the stock held, in a room where nothing is free, was never made, so it adds
// nothing there though the round is taken; the stock's own uses count, and leave it.
TEST_F(RoundPowerUpAttacksTest, OnlyUsesThatTheStockCouldMakeCountForTheQuests) {
  const auto lifetime = [&] {
    int64_t uses = 0;
    int64_t all = 0;
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      const auto& record = call.Edit(kAchievements);
      all = record.boostsUsed;
      if (!record.powerUpsUsed) return;
      for (const auto& use : record.powerUpsUsed->values)
        if (use->powerUpId == kCoinDrop) uses += use->useCount;
    });
    return std::pair{uses, all};
  };
  Grant(kTickets, 100);
  SetStock(kCoinDrop, 2);
  StartRound(kMoonlitGarden);
  DealLast(FiveBallDeal());
  ASSERT_TRUE(Apply(Used(kMoonlitGarden, 0, 0, {{kCoinDrop, 1, 5, false}})));
  EXPECT_EQ(lifetime(), (std::pair<int64_t, int64_t>(2, 2)));
  server->WithPlayer(server->PlayerOf("phone"),
                     [&](Call& call) { EXPECT_EQ(PowerUpStock::Held(call, kCoinDrop), 0); });
}

// The quests count bingos by the balls called when they came: a card's pattern can't be made before
// the balls that daub it are called (the free daubs of its power-ups aside), so a bingo reported
// sooner counts at the soonest ball that the deal allows it, and the round is still taken.
TEST_F(RoundPowerUpAttacksTest, ABingoCountsNoSoonerThanItsBallsWereCalled) {
  const auto bingosAt = [&] {
    return Lifetime(&BingoUserAchievementsMessage::bingosAtNumberOfBallsCalledMap);
  };
  // Five balls make the top row at the fifth; a free daub makes it at the fourth.
  const struct {
    const char* what;
    int freeDaubs;
    int reported;
    int counted;
  } kCases[] = {
      {"at the first ball", 0, 1, 5},
      {"at the fifth", 0, 5, 5},
      {"later than it could", 0, 7, 7},
      {"a ball sooner with a free daub", 1, 4, 4},
      {"two sooner with one free daub", 1, 3, 4},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    auto round = FiveBallRound(c.freeDaubs);
    round->cardsBingoed = 1;
    round->numberBingos = 1;
    round->bingosByBallsCalledList = {c.reported};
    const auto before = bingosAt();
    ASSERT_TRUE(Apply(round));
    auto after = bingosAt();
    EXPECT_EQ(after[c.counted], before.contains(c.counted) ? before.at(c.counted) + 1 : 1);
    if (c.counted != c.reported)
      EXPECT_EQ(after[c.reported], before.contains(c.reported) ? before.at(c.reported) : 0);
  }
}

// The quests count bingos by pattern as well: a card bingos a pattern once, and only one that its
// daubs can complete, so a pattern reported of more cards than can make it counts only for those,
// and the round is still taken. The five balls make the first column alone; a free daub would let
// the first row lack one more tile, but no more than that.
TEST_F(RoundPowerUpAttacksTest, ABingoCountsOnlyAsAPatternThatItsCardCouldMake) {
  constexpr int kFirstRow = 1;
  constexpr int kFirstColumn = 6;
  const auto patterns = [&] {
    std::map<int, int> counts;
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      const auto& record = call.Edit(kAchievements).winPatternGainedList;
      if (record)
        for (const auto& [pattern, count] : record->data) counts[pattern] = count;
    });
    return counts;
  };
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> reported;
    std::map<int, int> counted;
  } kCases[] = {
      {"the column it made", {{kFirstColumn, 1}}, {{kFirstColumn, 1}}},
      {"a row it didn't", {{kFirstRow, 1}}, {}},
      {"the column twice on one card", {{kFirstColumn, 2}}, {{kFirstColumn, 1}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Grant(kTickets, 100);
    StartRound(kMoonlitGarden);
    DealLast(FiveBallDeal());
    auto round = Used(kMoonlitGarden, 0, 0, {});
    round->cardsBingoed = 1;
    round->numberBingos = 1;
    round->bingoWinPatternList = New<IntToIntDictionaryMessage>();
    for (const auto& [pattern, count] : c.reported)
      round->bingoWinPatternList->data[pattern] = count;
    const auto before = patterns();
    // Two of one pattern on a card are more bingos than the card can make, which is refused.
    const bool more = c.reported.front().second > 1;
    ASSERT_EQ(Apply(round), !more);
    if (more) {
      round->bingoWinPatternList->data[c.reported.front().first] = 1;
      ASSERT_TRUE(Apply(round));
    }
    auto after = patterns();
    for (const int pattern : {kFirstRow, kFirstColumn}) {
      const int was = before.contains(pattern) ? before.at(pattern) : 0;
      const int added = c.counted.contains(pattern) ? c.counted.at(pattern) : 0;
      EXPECT_EQ(after[pattern], was + added) << "pattern " << pattern;
    }
  }
}

// The quests count bingos by rank too. Every bingo called in the room takes the next place until
// the deal's count of them runs out, the player's among them, so the player's n-th bingo is at the
// n-th place or later, the last once the count has run out: five bingos all reported first count
// at the first, second and then the third, the deal's last; ranks that could be are counted as
// they come, and the round is taken either way.
TEST_F(RoundPowerUpAttacksTest, ABingosRankIsNoBetterThanThePlaceLeftForIt) {
  const auto ranks = [&] { return Lifetime(&BingoUserAchievementsMessage::winRanks); };
  const struct {
    const char* what;
    std::vector<int32_t> reported;
    std::map<int, int> counted;
  } kCases[] = {
      {"all first", {1, 1, 1, 1, 1}, {{1, 1}, {2, 1}, {3, 3}}},
      {"as they could come", {3, 1, 2, 5, 4}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Grant(kTickets, 100);
    StartRound(kMoonlitGarden);
    // Every ball called on the card of 1 to 25, in a room whose round has three bingos.
    GameDataMessage deal = FiveBallDeal();
    deal.finiteBallCount = 0;
    deal.simulatedPlayersInformation = New<SimulatedPlayersInformationMessage>();
    deal.simulatedPlayersInformation->bingoCount = 3;
    DealLast(deal);
    auto round = Used(kMoonlitGarden, 0, 0, {});
    round->cardsBingoed = 1;
    round->numberBingos = 5;
    round->bingoWinRankList = c.reported;
    const auto before = ranks();
    ASSERT_TRUE(Apply(round));
    const auto after = ranks();
    for (int rank = 1; rank <= 5; ++rank) {
      const int was = before.contains(rank) ? before.at(rank) : 0;
      const int added = c.counted.contains(rank) ? c.counted.at(rank) : 0;
      EXPECT_EQ(after.contains(rank) ? after.at(rank) : 0, was + added) << "rank " << rank;
    }
  }
}

// The record's page size sets how many cards the client lays out on a page, and the settings offer
// only the game's own sizes (2 and 4 in the sample data): any other is refused, and the record
// keeps the size that was taken before it.
TEST_F(AttacksTest, APageShowsOnlyTheSizesThatTheSettingsOffer) {
  const auto pageSize = [&] {
    int value = 0;
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { value = call.Edit(kUserInfo).cardsShownPerPage; });
    return value;
  };
  EXPECT_TRUE(Apply(New<CardsShownPerPageChangeEventMessage>(2)));
  for (const int size : {0, 1, 5, std::numeric_limits<int>::max()}) {
    EXPECT_FALSE(Apply(New<CardsShownPerPageChangeEventMessage>(size))) << size;
    EXPECT_EQ(pageSize(), 2) << size;
  }
  EXPECT_TRUE(Apply(New<CardsShownPerPageChangeEventMessage>(4)));
  EXPECT_EQ(pageSize(), 4);
}

// The looks' introductions show only once the feature is open to the player (level 3 in the sample
// data): a report of one seen before then, which would hand out its free items, is refused, and the
// same reports are taken once the player is there.
TEST_F(AttacksTest, AnIntroductionsGiftsWaitForTheLevelThatOpensTheLooks) {
  SetLevel(2);
  EXPECT_FALSE(Apply(New<GameCustomizationIntroViewSeenChangeEventMessage>()));
  EXPECT_FALSE(Apply(New<GameCustomizationIntroViewSeenChangeEventMessage>(1, 102)));
  SetLevel(3);
  EXPECT_TRUE(Apply(New<GameCustomizationIntroViewSeenChangeEventMessage>(1, 102)));
  EXPECT_TRUE(Apply(New<GameCustomizationIntroViewSeenChangeEventMessage>()));
}

// The count of random power-ups drawn is in the text that the next random reward's draw hashes, so
// a client that could set it would pick that reward's power-ups: a statistic that names it is
// refused, and the server's own count stands, while the client's other statistics are taken.
TEST_F(SeededDrawAttack, TheCountThatSeedsRandomPowerUpsIsTheServersOwn) {
  const auto count = [&] {
    int64_t value = 0;
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      value = UserStat(call, "PowerUps", "NumRandomPowerUpsGenerated");
    });
    return value;
  };
  const int64_t before = count();
  EXPECT_FALSE(Apply(
      New<UpdateUserStatChangeEventMessage>(before + 7, "PowerUps", "NumRandomPowerUpsGenerated")));
  EXPECT_EQ(count(), before);
  EXPECT_TRUE(Apply(New<UpdateUserStatChangeEventMessage>(1, "BetModes", "IntroViewSeen")));
}

// An Instant Bingo at its first level puts its tile on one card: four cards, each of whose first
// column its five balls daub, make five bingos with it, not eight, and the daub of its tile, with
// the chest that the tile may uncover, are one card's, not every card's.
TEST_F(RoundPowerUpAttacksTest, AnInstantBingoBingosOnlyTheCardsThatItReaches) {
  constexpr int kInstantBingo = 7;
  GameDataMessage deal = FiveBallDeal();
  // Each card's chest lies where no ball of the round reaches.
  deal.cards.front()->specialTileDistributionList.back()->positions = {24};
  for (int i = 1; i < 4; ++i) deal.cards.push_back(CopyOf(*deal.cards.front()));
  const auto round = [&](int64_t daubs, int64_t bingos, int64_t coins) {
    SetStock(kInstantBingo, 1);
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      for (const auto& open : RoundStart::OpenDeals(call)) RoundStart::Close(call, open.number);
      RoundStart::Open(call, deal, kMoonlitGarden);
    });
    auto report = Used(kMoonlitGarden, daubs * 2 + 4 * 20, coins, {{kInstantBingo, 1, 1, false}});
    report->cardsPlayed = 4;
    report->cardsBingoed = 4;
    report->userDaubs = static_cast<int32_t>(daubs);
    report->numberBingos = static_cast<int32_t>(bingos);
    // The tile's daub uncovers the chest of the one card that it reaches.
    ReportDaubed(*report, {{kChestTile, 1}});
    return report;
  };
  // Five daubs a card (the free centre is none of the round's) and the tile's on one of them:
  // 25 + 21 x 5 + 5 x 100 coins.
  EXPECT_FALSE(Apply(round(22, 5, 25 + 22 * 5 + 500))) << "the tile's daub on a second card";
  EXPECT_FALSE(Apply(round(21, 5, 631))) << "a coin more";
  EXPECT_FALSE(Apply(round(24, 5, 645))) << "the tile's daub on every card";
  EXPECT_TRUE(Apply(round(21, 5, 630)));
  const auto open = [&](int chests) {
    auto event = New<OpenChestsChangeEventMessage>(chests, kMoonlitGarden);
    event->currencyCostGroupMessage = New<GameCurrencyAmountGroupMessage>();
    event->currencyCostGroupMessage->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(kKeys, chests));
    return Apply(event);
  };
  Grant(kKeys, 4);
  EXPECT_FALSE(open(2)) << "a chest uncovered on a second card";
  EXPECT_TRUE(open(1));
}

// The quests count a pattern on no more cards than can make it, an Instant Bingo's daub only on
// the one card that its tile reached: four cards whose four balls leave each one tile short of its
// first column make that column once with it, however many cards the round reports it on.
TEST_F(RoundPowerUpAttacksTest, AnInstantBingosDaubCompletesAPatternForTheQuestsOnOneCard) {
  constexpr int kInstantBingo = 7;
  constexpr int kFirstColumn = 6;
  SetStock(kInstantBingo, 1);
  GameDataMessage deal = FiveBallDeal();
  deal.finiteBallCount = 4;
  for (int i = 1; i < 4; ++i) deal.cards.push_back(CopyOf(*deal.cards.front()));
  server->WithPlayer(server->PlayerOf("phone"),
                     [&](Call& call) { RoundStart::Open(call, deal, kMoonlitGarden); });
  // 17 daubs (four a card, the free centre none of them, and the tile's), the column and the
  // instant bingo on the tile's card.
  auto round =
      Used(kMoonlitGarden, 17 * 2 + 4 * 20, 25 + 17 * 5 + 2 * 100, {{kInstantBingo, 1, 1, false}});
  round->cardsPlayed = 4;
  round->cardsBingoed = 1;
  round->numberBingos = 2;
  round->bingoWinPatternList = New<IntToIntDictionaryMessage>();
  round->bingoWinPatternList->data[kFirstColumn] = 2;
  ASSERT_TRUE(Apply(round));
  EXPECT_EQ(Lifetime(&BingoUserAchievementsMessage::winPatternGainedList)[kFirstColumn], 1);
}

// The quests count a bingo at the balls called when it came, an Instant Bingo's daub bringing one
// sooner only on the card that its tile reached: four cards of ten balls that complete each one's
// first column at the tenth, a ball short of it at the fourth, make one column at the fourth with
// the tile's daub, whatever the round reports.
TEST_F(RoundPowerUpAttacksTest, AnInstantBingosDaubBringsABingoSoonerOnOneCard) {
  constexpr int kInstantBingo = 7;
  SetStock(kInstantBingo, 1);
  GameDataMessage deal = FiveBallDeal();
  deal.finiteBallCount = 10;
  deal.ballTrain = {1, 2, 3, 4, 26, 27, 28, 29, 30, 5};
  for (int ball = 31; ball <= 75; ++ball) deal.ballTrain.push_back(ball);
  for (int i = 1; i < 4; ++i) deal.cards.push_back(CopyOf(*deal.cards.front()));
  server->WithPlayer(server->PlayerOf("phone"),
                     [&](Call& call) { RoundStart::Open(call, deal, kMoonlitGarden); });
  // 21 daubs (five a card and the tile's), four columns and the instant bingo.
  auto round =
      Used(kMoonlitGarden, 21 * 2 + 4 * 20, 25 + 21 * 5 + 5 * 100, {{kInstantBingo, 1, 1, false}});
  round->cardsPlayed = 4;
  round->cardsBingoed = 4;
  round->numberBingos = 5;
  round->bingosByBallsCalledList = {4, 4, 4, 4, 4};
  ASSERT_TRUE(Apply(round));
  EXPECT_EQ(Lifetime(&BingoUserAchievementsMessage::bingosAtNumberOfBallsCalledMap),
            (std::map<int, int>{{4, 2}, {10, 3}}));
}

// A pay table that pays each card's own bingos pays an Instant Bingo's daub on the one card that
// its tile reached: four cards whose four balls leave each one tile short of its first column, at a
// bet of 20, make the column and the instant bingo on one card, the second tier's 100 tickets; the
// daub on every card would pay the first tier on three more, 220.
TEST_F(RoundPowerUpAttacksTest, APayTableOfEachCardsBingosPaysAnInstantBingosDaubOnOneCard) {
  constexpr int kInstantBingo = 7;
  constexpr int kSugarLane = 3;
  constexpr int kBet = 20;
  for (const GameModelInfo* model : Catalog::Instance().gameModels) {
    if (model->key != "GameTypeList") continue;
    for (auto& gameType :
         static_cast<GameTypeListMessage&>(server->Data().Model(*model)).gameTypeMessages)
      if (gameType->gameTypeId == 9) gameType->energyBetPayoutType = 2;
  }
  GameDataMessage deal = FiveBallDeal();
  deal.finiteBallCount = 4;
  for (int i = 1; i < 4; ++i) deal.cards.push_back(CopyOf(*deal.cards.front()));
  const auto round = [&](int64_t tickets, std::map<int, int> tiers) {
    SetStock(kInstantBingo, 1);
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      for (const auto& open : RoundStart::OpenDeals(call)) RoundStart::Close(call, open.number);
      RoundStart::Open(call, deal, kSugarLane, kBet);
    });
    // 17 daubs (four a card and the tile's), the column and the instant bingo: 25 + 17 x 5 + 2 x
    // 180 coins.
    auto report =
        Used(kSugarLane, 17 * 2 + 4 * 20, 25 + 17 * 5 + 2 * 180, {{kInstantBingo, 1, 1, false}});
    report->rewardedCurrencyAmountGroup->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(kTickets, tickets));
    report->cardsPlayed = 4;
    report->cardsBingoed = static_cast<int32_t>(tiers.size());
    report->numberBingos = 2;
    report->energyBetPerCard = kBet;
    report->energyBetPayouts = New<IntToIntDictionaryMessage>();
    for (const auto& [tier, cards] : tiers) report->energyBetPayouts->data[tier] = cards;
    return report;
  };
  EXPECT_FALSE(Apply(round(140, {{1, 1}, {2, 1}}))) << "the tile's daub on a second card";
  EXPECT_FALSE(Apply(round(101, {{2, 1}}))) << "a ticket more";
  EXPECT_TRUE(Apply(round(100, {{2, 1}})));
}

// A power-up package's draw is its purchase's own: the text that the client hashes is the count of
// packages that the player had bought before it, as the server counts them, and the package's item
// id. A client that waits for a second, or sends other events first, for a draw that it likes gets
// the same draw; a text of its own choosing, or another package's, is refused and charges nothing.
class PackageDrawAttack : public LocalServerTest {
 protected:
  static constexpr int kCoins = 1;
  static constexpr int kPackage = 121;  // five power-ups for 500 coins

  void SetUp() override {
    LocalServerTest::SetUp();
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { Wallet::Grant(call, kCoins, 100'000); });
  }

  Ref<BuyPowerUpPackageChangeEventMessage> Purchase(const std::string& hash,
                                                    int itemId = kPackage) {
    auto price = New<GameCurrencyAmountGroupMessage>();
    price->requireAll = true;
    price->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kCoins, 500));
    return New<BuyPowerUpPackageChangeEventMessage>(itemId, hash, OrderedMap<int32_t, int32_t>{},
                                                    price);
  }

  /// Each power-up's stock, and the coins.
  std::map<int, int64_t> Holdings() {
    std::map<int, int64_t> held;
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      for (const auto& powerUp : call.Get(kPowerUps).values)
        held[powerUp->powerUpId] = PowerUpStock::Held(call, powerUp->powerUpId);
      held[-kCoins] = Wallet::Balance(call, kCoins);
    });
    return held;
  }

  /// What the purchase that the count of packages `bought` names adds, with its price.
  std::map<int, int64_t> AfterPurchase(std::map<int, int64_t> held, int64_t bought) {
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      const auto drawn = PowerUpStock::Draw(call, Core::PowerUpDraws::PackageText(bought, kPackage),
                                            5, PowerUpStock::Odds::PurchaseWeights);
      for (const auto& [powerUpId, count] : drawn) held[powerUpId] += count;
    });
    held[-kCoins] -= 500;
    return held;
  }

  static bool Taken(const Ref<ResponseMessage>& reply) {
    return !reply->HasError() && (!reply->callResult || !reply->callResult->clearLocalData);
  }

  int64_t Bought() {
    int64_t count = 0;
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      count = UserStat(call, "PowerUps", "NumPowerUpPackagesBought");
    });
    return count;
  }
};

TEST_F(PackageDrawAttack, APackagesDrawIsTheOneOfItsPlaceAmongThePlayersPurchases) {
  const auto before = Holdings();
  for (const std::string& chosen :
       {std::string("rarest"), Core::PowerUpDraws::PackageText(0, kPackage + 1),
        Core::PowerUpDraws::PackageText(0, kPackage) + "0", std::string("PowerUpPackage::121")}) {
    SCOPED_TRACE(chosen);
    EXPECT_FALSE(Apply(Purchase(chosen)));
    EXPECT_EQ(Holdings(), before);
    EXPECT_EQ(Bought(), 0);
  }

  // Waiting, other events between, or the text of a version and a time (a purchase queued before
  // the count) draw no other power-ups: each purchase is the count's own.
  const auto filler = [&] {
    return New<UpdateUserStatChangeEventMessage>(static_cast<int64_t>(now % 7), "BetModes",
                                                 "IntroViewSeen");
  };
  auto held = before;
  for (int purchase = 0; purchase < 4; ++purchase) {
    SCOPED_TRACE(purchase);
    now += 1 + 17 * purchase;
    for (int i = 0; i < purchase; ++i) ASSERT_TRUE(Apply(filler()));
    const std::string text = purchase == 3 ? Format("{0}{1}{2}", version + 1, now, kPackage)
                                           : Core::PowerUpDraws::PackageText(purchase, kPackage);
    held = AfterPurchase(held, purchase);
    const auto reply = Send(New<ApplyChangesMessage>(), {Purchase(text)});
    ASSERT_TRUE(Taken(reply));
    EXPECT_EQ(Holdings(), held);
    EXPECT_EQ(Bought(), purchase + 1);
    // Only a client that drew otherwise needs to hear what it got.
    EXPECT_EQ(Model<AppUserItemListMessage>(reply, "AppUserItemList") != nullptr, purchase == 3);
  }

  // A client behind the count (its last purchase's models never came back) gets the count's draw,
  // and hears the count and the stock.
  held = AfterPurchase(held, 4);
  const auto reply =
      Send(New<ApplyChangesMessage>(), {Purchase(Core::PowerUpDraws::PackageText(2, kPackage))});
  ASSERT_TRUE(Taken(reply));
  EXPECT_EQ(Holdings(), held);
  EXPECT_TRUE(Model<AppUserItemListMessage>(reply, "AppUserItemList"));
  EXPECT_TRUE(Model<SharedUserStatDictionaryMessage>(reply, "UserStats"));

  // Nor can the client set the count: the server keeps it alone.
  EXPECT_FALSE(
      Apply(New<UpdateUserStatChangeEventMessage>(0, "PowerUps", "NumPowerUpPackagesBought")));
  EXPECT_EQ(Bought(), 5);
}

// A prize's power-ups are drawn from the prize's own kind and the id of its record, never from the
// claim's time or version: a claim held back, or sent after other events, draws the same. A claim
// with more power-ups than the prize holds is refused; one with the right number but another draw
// (a claim queued before the prize's text) is paid the server's draw, and hears it.
class PrizeDrawAttack : public PackageDrawAttack {
 protected:
  static Ref<AppRewardMessage> Reward(int64_t coins, int powerUps) {
    auto reward = New<AppRewardMessage>();
    reward->currencyReward = New<GameCurrencyAmountGroupMessage>();
    reward->currencyReward->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(kCoins, coins));
    reward->powerUpRewardQuantity = powerUps;
    return reward;
  }

  /// A closed bracket's prize, waiting in the model of that name: 100 coins and three power-ups.
  void HoldPrize(const std::string& model, int bracketId) {
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      auto& list = static_cast<UserFlashTournamentRewardListMessage&>(
          call.EditModel(Catalog::Instance().UserModelOf(model)));
      auto prize = New<UserFlashTournamentRewardMessage>();
      prize->bracketId = bracketId;
      prize->teamRewards = Reward(60, 2);
      prize->individualRewards = Reward(40, 1);
      list.values.push_back(prize);
    });
  }

  std::map<int, int64_t> AfterPrize(std::map<int, int64_t> held, Core::PowerUpDraws::PrizeKind kind,
                                    int bracketId) {
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      for (const auto& [powerUpId, count] :
           PowerUpStock::Draw(call, Core::PowerUpDraws::PrizeText(kind, bracketId), 3,
                              PowerUpStock::Odds::PurchaseWeights))
        held[powerUpId] += count;
    });
    held[-kCoins] += 100;
    return held;
  }

  template <class Claim>
  static Ref<Claim> ClaimOf(int bracketId, const OrderedMap<int32_t, int32_t>& powerUps) {
    auto claim = New<Claim>(bracketId);
    auto coins = New<GameCurrencyAmountGroupMessage>();
    coins->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kCoins, 100));
    claim->SetRewards(coins, powerUps, 0);
    return claim;
  }

  template <class Claim>
  void ClaimBoth(const std::string& model, Core::PowerUpDraws::PrizeKind kind) {
    constexpr int kBracket = 40;
    HoldPrize(model, kBracket);
    HoldPrize(model, kBracket + 1);
    OrderedMap<int32_t, int32_t> own;
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      for (const auto& [powerUpId, count] :
           PowerUpStock::Draw(call, Core::PowerUpDraws::PrizeText(kind, kBracket), 3,
                              PowerUpStock::Odds::PurchaseWeights))
        own[powerUpId] = count;
    });
    auto more = own;
    ++more[own.begin()->first];
    const auto before = Holdings();
    EXPECT_FALSE(Apply(ClaimOf<Claim>(kBracket, more))) << "more power-ups than the prize holds";
    EXPECT_EQ(Holdings(), before);

    // Claimed an hour later, after other events.
    now += 3600;
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(Apply(New<UpdateUserStatChangeEventMessage>(i % 2, "BetModes", "IntroViewSeen")));
    }
    auto held = AfterPrize(before, kind, kBracket);
    auto reply = Send(New<ApplyChangesMessage>(), {ClaimOf<Claim>(kBracket, own)});
    ASSERT_TRUE(Taken(reply));
    EXPECT_EQ(Holdings(), held);
    EXPECT_FALSE(Model<AppUserItemListMessage>(reply, "AppUserItemList"));
    EXPECT_FALSE(Apply(ClaimOf<Claim>(kBracket, own))) << "paid once";

    // Three of one power-up that the prize's own draw doesn't name three times.
    int other = 0;
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      const auto drawn = PowerUpStock::Draw(call, Core::PowerUpDraws::PrizeText(kind, kBracket + 1),
                                            3, PowerUpStock::Odds::PurchaseWeights);
      for (const auto& powerUp : call.Get(kPowerUps).values) {
        const int* count = drawn.Find(powerUp->powerUpId);
        if (!count || *count != 3) other = powerUp->powerUpId;
      }
    });
    held = AfterPrize(held, kind, kBracket + 1);
    reply = Send(New<ApplyChangesMessage>(), {ClaimOf<Claim>(kBracket + 1, {{other, 3}})});
    ASSERT_TRUE(Taken(reply));
    EXPECT_EQ(Holdings(), held);
    EXPECT_TRUE(Model<AppUserItemListMessage>(reply, "AppUserItemList"));
  }
};

TEST_F(PrizeDrawAttack, APrizesDrawIsItsOwnInEveryKindOfBracket) {
  {
    SCOPED_TRACE("flash");
    ClaimBoth<CollectFlashTournamentRewardChangeEventMessage>("UserFlashTournamentRewardData",
                                                              Core::PowerUpDraws::PrizeKind::Flash);
  }
  {
    SCOPED_TRACE("super");
    ClaimBoth<CollectSuperTournamentRewardChangeEventMessage>("UserSuperTournamentRewardData",
                                                              Core::PowerUpDraws::PrizeKind::Super);
  }
}

}  // namespace
}  // namespace Tarnix::Testing
