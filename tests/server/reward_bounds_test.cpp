// What the server pays when the client reports a reward: never more than the deal, the room's
// table, the chest pool or the schedule allow.

#include <gmock/gmock.h>

#include <functional>
#include <limits>

#include "base/format.h"
#include "core/random/power_up_draws.h"
#include "engine/storage/data_directory.h"
#include "protocol/messages/bingo/achievements.gen.h"
#include "protocol/messages/bingo/lobby/lobby_events.gen.h"
#include "protocol/messages/bingo/lobby/schedules.gen.h"
#include "protocol/messages/bingo/power_ups/power_up_events.gen.h"
#include "protocol/messages/bingo/power_ups/power_up_use.gen.h"
#include "protocol/messages/bingo/round/collectibles.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/round/round_events.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/change_events/ad_events.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/features/mystery_box_events.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "protocol/messages/live_ops/rewarded_video.gen.h"
#include "protocol/messages/live_ops/tutorial_progress.gen.h"
#include "server/catalog.h"
#include "server/core.h"
#include "server/features/chests.h"
#include "server/features/power_ups.h"
#include "server/features/round.h"
#include "server/features/round_completion.h"
#include "server/features/wallet.h"
#include "server/game_server.h"
#include "tests/protocol/hex.h"
#include "tests/server/local_server_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Server;

constexpr int kCoins = 1;
constexpr int kGems = 2;
constexpr int kTickets = 3;
constexpr int kKeys = 4;
constexpr int kRoom = 1;
constexpr int kSugarLane = 3;
constexpr int kAuroraPeaks = 7;
constexpr int64_t kDay = 86400;

Ref<GameCurrencyAmountGroupMessage> Amounts(std::vector<std::pair<int, int64_t>> amounts) {
  auto group = New<GameCurrencyAmountGroupMessage>();
  for (const auto& [currency, amount] : amounts)
    group->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(currency, amount));
  return group;
}

using Play = Game::MysteryBox::ChangeEvents::PlayMysteryBoxChangeEventMessage;

class RewardBoundsTest : public LocalServerTest {
 protected:
  /// A free spin of the slots at that time. The payout is the server's draw; whichever the client
  /// names, only the right one is taken.
  /// Whether it was taken and paid: a claim that is a backlog is taken without pay.
  bool SpinAt(int64_t time) {
    constexpr int kSlots = 2;
    const int64_t before = Wealth();
    for (int payout = 0; payout <= 12; ++payout) {
      auto play = New<Play>(kSlots, payout, true);
      play->changeEventMessage->time = time;
      if (Apply(play)) return Wealth() > before;
    }
    return false;
  }

  /// An event of the client's own, such as it queues as it runs. (Another test of this program
  /// reads this one's payload as a number.)
  void StartOfflineAt(int64_t time) {
    auto start = New<ConnectionErrorChangeEventMessage>("0");
    start->changeEventMessage->time = time;
    ASSERT_TRUE(Apply(start));
  }

  /// A video watched to its end at a placement, at that time, paying the step that is due.
  bool WatchAt(int placement, int64_t time) {
    const int sequence = placement == 1 ? 4 : 5;
    const int reward = placement == 1 ? 1 : 4;
    const int64_t before = Wealth();
    for (int step = 1; step <= 2; ++step) {
      auto video = New<GrantRewardedVideoAdsRewardChangeEventMessage>();
      video->changeEventMessage = New<ChangeEventMessage>();
      video->changeEventMessage->time = time;
      video->rewardType = "Currency";
      video->rewardId = reward;
      video->placementId = placement;
      video->sequenceId = sequence;
      video->sequenceIndex = step;
      if (Apply(video)) return Wealth() > before;
    }
    return false;
  }

  Ref<ClaimDailyBonusChangeEventMessage> DailyBonusAt(int64_t time) {
    auto event = New<ClaimDailyBonusChangeEventMessage>();
    event->changeEventMessage = New<ChangeEventMessage>();
    event->changeEventMessage->time = time;
    event->reward = Amounts({{kTickets, 60}});
    return event;
  }

  bool ClaimDailyBonusAt(int64_t time) {
    const int64_t before = Wealth();
    return Apply(DailyBonusAt(time)) && Wealth() > before;
  }

  void StartRound(int cards = 1) {
    const auto start = New<GenerateAndStartBingoGameMessage>();
    start->requestMessage = New<RequestMessage>();
    start->requestMessage->method = "generateAndStartBingoGame";
    start->requestMessage->ct = "b";
    start->roomId = kRoom;
    start->cardCount = cards;
    start->requestMessage->requestTime = ++requestTime;
    ASSERT_FALSE(Send(start)->HasError());
  }

  Ref<CompleteBingoGameChangeEventMessage> Completion(int64_t experience,
                                                      Ref<GameCurrencyAmountGroupMessage> paid) {
    auto round = New<CompleteBingoGameChangeEventMessage>();
    round->changeEventMessage = New<ChangeEventMessage>();
    round->roomId = kRoom;
    round->cardsPlayed = 1;
    round->rewardedExperience = static_cast<int32_t>(experience);
    round->rewardedCurrencyAmountGroup = std::move(paid);
    return round;
  }

  int64_t Balance(int currency) {
    int64_t balance = 0;
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { balance = Wallet::Balance(call, currency); });
    return balance;
  }

  /// The coins, gems, tickets, keys and scratch cards together.
  int64_t Wealth() {
    int64_t sum = 0;
    for (int currency = 1; currency <= 5; ++currency) sum += Balance(currency);
    return sum;
  }

  int64_t Experience() {
    int64_t experience = 0;
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { experience = call.User().experience; });
    return experience;
  }
};

// The most that an honest client can report of a deal is taken, and one more of anything is not:
// six daubs and one pattern, by each room's table at the deal's own bet. The tutorial's round, in
// the first room, calls only the four balls that its script asks for, which daub four tiles of a
// column and, with the free centre, five daubs and its one pattern: the whole train, which its deal
// holds, would make twelve.
TEST_F(RewardBoundsTest, ARoundPaysTheMostThatItsDealCanAndNothingMore) {
  const struct {
    const char* what;
    int room;
    int bet;
    bool tutorial;
    int64_t experience;
    int64_t coins;
    int64_t tickets;
  } kCases[] = {
      // 25 + 5 x 5 + 100 coins, 5 x 2 + 20 experience, 3 tickets for the bingoed card: the free
      // centre, daubed from the start, is none of the round's daubs.
      {"the first room", kRoom, 0, false, 30, 150, 3},
      // Sugar Lane bets: its pay table replaces the tickets, and pays nothing at no bet.
      {"Sugar Lane without a bet", kSugarLane, 0, false, 30, 230, 0},
      {"Sugar Lane at 20 a card", kSugarLane, 20, false, 30, 230, 40},
      {"Sugar Lane at 50 a card, which doubles all but the table", kSugarLane, 50, false, 60, 460,
       100},
      // Its four balls: 25 + 4 x 5 + 100 coins, 4 x 2 + 20 experience.
      {"the tutorial in the first room", kRoom, 0, true, 28, 145, 3},
  };
  // The player is in the middle of the first tutorial, whose round is paid without a start.
  int tutorialId = 0;
  server->WithPlayer(server->PlayerOf("phone"),
                     [&](Call& call) { tutorialId = call.Get(kAppConstants).ftueTutorialId; });
  auto step = New<TutorialProgressUpdatedChangeEventMessage>();
  step->progressMessage->tutorialId = tutorialId;
  step->progressMessage->stepId = 1;
  ASSERT_TRUE(Apply(step));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto open = [&] {
      server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
        if (c.tutorial) {
          call.Counter("FirstTutorialRoundsPaid") = 0;
          for (const auto& deal : RoundStart::OpenDeals(call)) RoundStart::Close(call, deal.number);
        } else {
          RoundStart::Open(call, FiveBallDeal(), c.room, c.bet);
        }
      });
    };
    const auto round = [&](int64_t experience, int64_t coins, int64_t tickets, int64_t gems) {
      auto completion =
          Completion(experience, Amounts({{kCoins, coins}, {kTickets, tickets}, {kGems, gems}}));
      completion->roomId = c.room;
      // What a forged report may say of its bet changes nothing.
      completion->energyBetPerCard = c.bet > 0 ? c.bet : 2'147'483'647;
      return completion;
    };
    const struct {
      const char* what;
      int64_t experience, coins, tickets, gems;
    } kMore[] = {
        {"an experience more", c.experience + 1, c.coins, c.tickets, 0},
        {"a coin more", c.experience, c.coins + 1, c.tickets, 0},
        {"a ticket more", c.experience, c.coins, c.tickets + 1, 0},
        {"a gem", c.experience, c.coins, c.tickets, 1},
    };
    for (const auto& more : kMore) {
      SCOPED_TRACE(more.what);
      open();
      EXPECT_FALSE(Apply(round(more.experience, more.coins, more.tickets, more.gems)));
      server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
        for (const auto& deal : RoundStart::OpenDeals(call)) RoundStart::Close(call, deal.number);
      });
    }
    open();
    const int64_t coins = Balance(kCoins);
    EXPECT_TRUE(Apply(round(c.experience, c.coins, c.tickets, 0)));
    EXPECT_EQ(Balance(kCoins), coins + c.coins);
  }
  // The tutorial's round is played in the first room, whose table pays it: named as a round of
  // Sugar Lane, whose table pays more, it is refused even at the first room's amounts.
  server->WithPlayer(server->PlayerOf("phone"),
                     [&](Call& call) { call.Counter("FirstTutorialRoundsPaid") = 0; });
  auto elsewhere = Completion(28, Amounts({{kCoins, 145}}));
  elsewhere->roomId = kSugarLane;
  EXPECT_FALSE(Apply(elsewhere));
}

// A round's bet is the one that it was dealt at: a round dealt without one, completed as if it had
// staked two billion tickets a card, pays no ticket.
TEST_F(RewardBoundsTest, ARoundWithoutABetPaysNoTicketsWhateverBetItNames) {
  const auto start = New<GenerateAndStartBingoGameMessage>();
  start->requestMessage = New<RequestMessage>("generateAndStartBingoGame");
  start->requestMessage->ct = "b";
  start->roomId = kSugarLane;
  start->cardCount = 1;
  ASSERT_FALSE(Send(start)->HasError());
  CallEveryBall();
  auto round = Completion(0, Amounts({{kTickets, 21'474'836'480}}));
  round->roomId = kSugarLane;
  round->cardsBingoed = 1;
  round->energyBetPerCard = 2'147'483'647;
  round->energyBetPayouts = New<IntToIntDictionaryMessage>();
  EXPECT_FALSE(Apply(round));
  round->rewardedCurrencyAmountGroup = Amounts({{kTickets, 1}});
  EXPECT_FALSE(Apply(round));
  round->rewardedCurrencyAmountGroup = Amounts({{kCoins, 100}});
  EXPECT_TRUE(Apply(round));
}

// No deal of the sample data puts a gem on a card, so a round without power-ups pays none: four
// cards bought for eight tickets don't make a hundred gems.
TEST_F(RewardBoundsTest, ARoundPaysGemsOnlyWhereItsDealPutsThem) {
  StartRound(4);
  CallEveryBall();
  auto round = Completion(0, Amounts({{kGems, 100}}));
  round->cardsPlayed = 4;
  EXPECT_FALSE(Apply(round));
  round->rewardedCurrencyAmountGroup = Amounts({{kGems, 1}});
  EXPECT_FALSE(Apply(round));
  round->rewardedCurrencyAmountGroup = Amounts({{kCoins, 1000}});
  EXPECT_TRUE(Apply(round));
}

// Every open deal is its own: ten one-card rounds and one of four cards pay the four cards' most
// once, and each one-card round no more than its own card makes.
TEST_F(RewardBoundsTest, EachOpenDealBoundsOnlyItsOwnCompletion) {
  for (int i = 0; i < 10; ++i) StartRound(1);
  StartRound(4);
  CallEveryBall();
  // Four cards that daub every tile but the free centre and make all twelve patterns: 25 + 96 x 5
  // + 48 x 100 coins, 96 x 2 + 4 x 20 experience.
  const auto fourCards = [&](int cards) {
    auto round = Completion(272, Amounts({{kCoins, 5305}}));
    round->cardsPlayed = cards;
    return round;
  };
  const int64_t coins = Balance(kCoins);
  EXPECT_TRUE(Apply(fourCards(4)));
  EXPECT_FALSE(Apply(fourCards(4)));
  EXPECT_FALSE(Apply(fourCards(1)));
  EXPECT_EQ(Balance(kCoins), coins + 5305);
  // A one-card deal makes at most 25 + 24 x 5 + 12 x 100 coins, whichever it is.
  EXPECT_FALSE(Apply(Completion(68, Amounts({{kCoins, 1346}}))));
  EXPECT_TRUE(Apply(Completion(0, Amounts({{kCoins, 25}}))));
}

// A start whose answer was lost comes again with the same request: it is the same deal, charged
// once, and the refund of the start that the client gave up on gives that one charge back.
TEST_F(RewardBoundsTest, AStartSentAgainIsTheSameDealChargedOnce) {
  const auto start = New<GenerateAndStartBingoGameMessage>();
  start->requestMessage = New<RequestMessage>("generateAndStartBingoGame");
  start->requestMessage->ct = "b";
  start->roomId = kRoom;
  start->cardCount = 4;
  start->clientCurrency = Amounts({{kTickets, Balance(kTickets) - 8}});
  const int64_t tickets = Balance(kTickets);
  start->requestMessage->requestTime = ++requestTime;
  const auto first = Model<GameDataMessage>(Send(start), "BingoGameData");
  start->requestMessage->requestTime = ++requestTime;
  const auto again = Model<GameDataMessage>(Send(start), "BingoGameData");
  ASSERT_TRUE(first && again);
  EXPECT_EQ(first->ballTrain, again->ballTrain);
  EXPECT_EQ(Balance(kTickets), tickets - 8);

  auto refund = New<BingoGameConnectionErrorRefundChangeEventMessage>();
  refund->gameRequestTime = requestTime + 1;  // a third send, which never arrived
  refund->roomId = kRoom;
  refund->cardCount = 4;
  EXPECT_TRUE(Apply(refund));
  EXPECT_EQ(Balance(kTickets), tickets);
  EXPECT_TRUE(Apply(refund));
  EXPECT_EQ(Balance(kTickets), tickets) << "given back once";
  auto round = Completion(0, Amounts({{kCoins, 25}}));
  round->cardsPlayed = 4;
  EXPECT_FALSE(Apply(round)) << "a refunded deal is not completed";
}

// What the deal sold raises its bound as far as it reaches: a Gem Drop from the stock puts one gem
// on the card and a Free Daub from it one daub more. A use that the stock can't have made adds
// nothing.
TEST_F(RewardBoundsTest, PowerUpsAndBallsOfTheDealRaiseItsBoundAsFarAsTheyReach) {
  constexpr int kFreeDaub = 1;
  constexpr int kGemDrop = 6;
  constexpr int kGemTile = 3;
  // At the first charge level each puts down one tile: one gem, one free daub.
  const auto used = [](int powerUpId) {
    auto list = New<PowerUpUseListMessage>();
    list->values.push_back(New<PowerUpUseMessage>(powerUpId, 1, 1, false));
    return list;
  };
  const auto open = [&](int gemDrops, int freeDaubs) {
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      PowerUpStock::Spend(call, kGemDrop, PowerUpStock::Held(call, kGemDrop));
      PowerUpStock::Spend(call, kFreeDaub, PowerUpStock::Held(call, kFreeDaub));
      PowerUpStock::Grant(call, kGemDrop, gemDrops);
      PowerUpStock::Grant(call, kFreeDaub, freeDaubs);
      RoundStart::Open(call, FiveBallDeal(), kRoom);
    });
  };
  const auto round = [&](int powerUpId, int64_t experience, int64_t coins, int64_t gems) {
    auto completion = Completion(experience, Amounts({{kCoins, coins}, {kGems, gems}}));
    completion->usedPowerUpMessage = used(powerUpId);
    if (gems > 0) ReportDaubed(*completion, {{kGemTile, static_cast<int>(gems)}});
    return completion;
  };
  open(0, 0);
  EXPECT_FALSE(Apply(round(kGemDrop, 30, 150, 1))) << "a Gem Drop that the stock lacked";
  open(1, 0);
  EXPECT_FALSE(Apply(round(kGemDrop, 30, 150, 2)));
  EXPECT_TRUE(Apply(round(kGemDrop, 30, 150, 1)));

  // The open deal from the refused round is completed first; clear it.
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    for (const auto& deal : RoundStart::OpenDeals(call)) RoundStart::Close(call, deal.number);
  });
  open(0, 1);
  EXPECT_FALSE(Apply(round(kFreeDaub, 32, 156, 0)));
  EXPECT_TRUE(Apply(round(kFreeDaub, 32, 155, 0)));

  // The first room's game type brings no balls for a purchase (the client offers none there), so
  // one bought all the same, at the level from which more balls are sold, calls none more.
  server->WithPlayer(server->PlayerOf("phone"), [](Call& call) { call.User().level = 3; });
  open(0, 0);
  ASSERT_TRUE(Apply(New<BuyExtraBallsChangeEventMessage>(kRoom, 1, false)));
  EXPECT_FALSE(Apply(Completion(68, Amounts({{kCoins, 1345}}))));
  EXPECT_TRUE(Apply(Completion(30, Amounts({{kCoins, 150}}))));
}

// The counts go into the lifetime record that quests are bounded by: a round's word on them can't
// reach further than its deal.
TEST_F(RewardBoundsTest, ARoundCountsNoMoreThanItsDealHolds) {
  const auto uses = [](int count) {
    auto list = New<PowerUpUseListMessage>();
    list->values.push_back(New<PowerUpUseMessage>(1, 1, count, true));
    return list;
  };
  const struct {
    const char* what;
    std::function<void(CompleteBingoGameChangeEventMessage&)> report;
    bool taken;
  } kCases[] = {
      {"an honest round",
       [&](auto& round) {
         round.userDaubs = 17;
         round.cardsBingoed = 1;
         round.numberBingos = 2;
         round.bonusDaubByType = New<IntToIntDictionaryMessage>();
         round.bonusDaubByType->data[2] = 1;
         round.bingoWinPatternList = New<IntToIntDictionaryMessage>();
         round.bingoWinPatternList->data[1] = 1;
         round.bingoWinRankList = {1, 3};
         round.bingosByBallsCalledList = {31};
         round.usedPowerUpMessage = uses(3);
       },
       true},
      {"cards that weren't dealt", [](auto& round) { round.cardsPlayed = 1'000'000; }, false},
      {"more daubs than tiles", [](auto& round) { round.userDaubs = 26; }, false},
      {"special daubs without end",
       [](auto& round) {
         round.bonusDaubByType = New<IntToIntDictionaryMessage>();
         round.bonusDaubByType->data[2] = 1'000'000;
       },
       false},
      {"a million bingos", [](auto& round) { round.numberBingos = 1'000'000; }, false},
      {"a pattern a million times",
       [](auto& round) {
         round.bingoWinPatternList = New<IntToIntDictionaryMessage>();
         round.bingoWinPatternList->data[1] = 1'000'000;
       },
       false},
      {"a thousand ranks", [](auto& round) { round.bingoWinRankList.assign(1000, 1); }, false},
      {"a thousand bingos by the balls called",
       [](auto& round) { round.bingosByBallsCalledList.assign(1000, 40); }, false},
      {"a million power-ups used", [&](auto& round) { round.usedPowerUpMessage = uses(1'000'000); },
       false},
      {"power-ups given back", [&](auto& round) { round.usedPowerUpMessage = uses(-5); }, false},
  };
  for (const auto& round : kCases) {
    SCOPED_TRACE(round.what);
    StartRound();
    CallEveryBall();
    const auto completion = Completion(10, Amounts({{kCoins, 100}}));
    round.report(*completion);
    EXPECT_EQ(Apply(completion), round.taken);
  }
}

// The lifetime record's counts that already stand at the end of an int stay there when an honest
// round adds to them, as the client's record of them does, rather than wrap round to a debt that
// quests would then count from.
TEST_F(RewardBoundsTest, LifetimeCountsAtTheEndOfAnIntStayThere) {
  constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
  const auto full = [](std::initializer_list<int32_t> keys) {
    auto counts = New<IntToIntDictionaryMessage>();
    for (const int32_t key : keys) counts->data[key] = kMost;
    return counts;
  };
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    BingoUserAchievementsMessage& lifetime = call.Edit(kAchievements);
    lifetime.cardsBingoed = lifetime.userDaubs = lifetime.cardsPlayed = kMost;
    lifetime.bonusDaubs = full({2});
    lifetime.winPatternGainedList = full({1});
    lifetime.winRanks = full({1, 2, 3, 4, 5});
    lifetime.bingosAtNumberOfBallsCalledMap = New<IntToIntDictionaryMessage>();
    for (int balls = 1; balls <= 75; ++balls)
      lifetime.bingosAtNumberOfBallsCalledMap->data[balls] = kMost;
  });
  StartRound();
  CallEveryBall();
  auto round = Completion(10, Amounts({{kCoins, 100}}));
  round->userDaubs = 17;
  round->cardsBingoed = 1;
  round->numberBingos = 2;
  round->bonusDaubByType = New<IntToIntDictionaryMessage>();
  round->bonusDaubByType->data[2] = 1;
  round->bingoWinPatternList = New<IntToIntDictionaryMessage>();
  round->bingoWinPatternList->data[1] = 1;
  round->bingoWinRankList = {1, 3};
  round->bingosByBallsCalledList = {31};
  ASSERT_TRUE(Apply(round));

  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    const BingoUserAchievementsMessage& lifetime = call.Edit(kAchievements);
    const std::pair<const char*, int32_t> kCounts[] = {
        {"cards bingoed", lifetime.cardsBingoed},
        {"daubs", lifetime.userDaubs},
        {"cards played", lifetime.cardsPlayed},
    };
    for (const auto& [what, count] : kCounts) EXPECT_EQ(count, kMost) << what;
    for (const auto& [what, counts] : {std::pair{"special daubs", lifetime.bonusDaubs},
                                       {"patterns", lifetime.winPatternGainedList},
                                       {"ranks", lifetime.winRanks},
                                       {"balls called", lifetime.bingosAtNumberOfBallsCalledMap}}) {
      for (const auto& [key, count] : counts->data) EXPECT_GE(count, 1) << what << " " << key;
    }
  });
}

// Each instant power-up of a round costs more than the one before: a count of earlier purchases
// reported low doesn't make the next one cheaper, nor does another room's price.
TEST_F(RewardBoundsTest, AnInstantPowerUpCostsWhatTheRoundsEarlierPurchasesMakeIt) {
  const auto buy = [](int room, int earlier) {
    return New<BuyInstantPowerUpChangeEventMessage>(1, earlier, room, 10, nullptr);
  };
  StartRound();
  const int64_t gems = Balance(kGems);
  EXPECT_TRUE(Apply(buy(kRoom, 0)));
  EXPECT_TRUE(Apply(buy(kRoom, 0)));
  EXPECT_EQ(Balance(kGems), gems - 10 - 15);
  EXPECT_FALSE(Apply(buy(kSugarLane, 0)));

  StartRound();  // a new round starts from the room's price again
  EXPECT_TRUE(Apply(buy(kRoom, 0)));
  EXPECT_EQ(Balance(kGems), gems - 10 - 15 - 10);
}

// Each chest of a round whose pool is that one entry pays the entry; whatever a chest of the
// game's own pool draws, nothing is taken that no single entry pays.
TEST_F(RewardBoundsTest, AChestPaysOneEntryOfItsPool) {
  Ref<MysteryChestPayoutListMessage> gamePool;
  server->WithPlayer(server->PlayerOf("phone"),
                     [&](Call& call) { gamePool = Chests::MakePayoutPool(call); });
  const struct {
    const char* what;
    std::function<void(MysteryChestPayoutRewardMessage&)> payout;
    bool taken;
  } kCases[] = {
      {"an entry of the pool",
       [](auto& r) { r.rewardedCurrencyGroupMessage = Amounts({{kCoins, 400}}); }, true},
      {"power-ups of an entry",
       [](auto& r) { r.rewardedPowerUps.push_back(New<PowerUpQuantityMessage>(1, 2)); }, true},
      {"an entry's experience", [](auto& r) { r.rewardedExperience = 25; }, true},
      {"more gems than any entry",
       [](auto& r) { r.rewardedCurrencyGroupMessage = Amounts({{kGems, 1'000'000'000'000}}); },
       false},
      {"more of a power-up than any entry",
       [](auto& r) { r.rewardedPowerUps.push_back(New<PowerUpQuantityMessage>(1, 1'000'000)); },
       false},
      {"more experience than any entry", [](auto& r) { r.rewardedExperience = 1'000'000; }, false},
      {"the largest of every entry at once",
       [](auto& r) {
         r.rewardedCurrencyGroupMessage =
             Amounts({{kCoins, 400}, {kGems, 5}, {kTickets, 30}, {5, 1}});
         r.rewardedExperience = 25;
         for (const int id : {1, 4, 5, 7})
           r.rewardedPowerUps.push_back(New<PowerUpQuantityMessage>(id, 2));
       },
       false},
      {"two entries' currencies",
       [](auto& r) { r.rewardedCurrencyGroupMessage = Amounts({{kCoins, 400}, {kGems, 5}}); },
       false},
      {"one entry's coins twice over",
       [](auto& r) { r.rewardedCurrencyGroupMessage = Amounts({{kCoins, 400}, {kCoins, 400}}); },
       false},
      {"coins and experience",
       [](auto& r) {
         r.rewardedCurrencyGroupMessage = Amounts({{kCoins, 100}});
         r.rewardedExperience = 25;
       },
       false},
  };
  for (const auto& kind : kCases) {
    SCOPED_TRACE(kind.what);
    auto reward = New<MysteryChestPayoutRewardMessage>();
    kind.payout(*reward);
    WinChests(kRoom, 1, kind.taken ? PoolOf(CopyOf(*reward)) : CopyOf(*gamePool));
    const int64_t keys = Balance(kKeys);
    auto event = New<OpenChestsChangeEventMessage>(1, kRoom);
    event->currencyCostGroupMessage = Amounts({{kKeys, 1}});
    event->payoutRewards.push_back(reward);
    EXPECT_EQ(Apply(event), kind.taken);
    EXPECT_EQ(Balance(kKeys), keys - kind.taken);
  }
}

// A round that its room multiplies into two billion chests, all opened at once with as many keys:
// the draw goes only as far as the payouts that the opening carries, so the check takes no time or
// memory in proportion to the count, and the chests' payout is still its draw's.
TEST_F(RewardBoundsTest, AnOpeningOfTwoBillionChestsDrawsOnlyThePayoutsItCarries) {
  auto coins = New<MysteryChestPayoutRewardMessage>();
  coins->rewardedCurrencyGroupMessage = Amounts({{kCoins, 400}});
  WinChests(kRoom, 1, PoolOf(CopyOf(*coins)));
  constexpr int kChests = std::numeric_limits<int32_t>::max();
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    CompletedRound::KeepChests(call, kChests);
    Wallet::Grant(call, Amounts({{kKeys, kChests}}));
  });
  const auto opening = [&](int64_t paid) {
    auto event = New<OpenChestsChangeEventMessage>(kChests, kRoom);
    event->currencyCostGroupMessage = Amounts({{kKeys, kChests}});
    auto payout = New<MysteryChestPayoutRewardMessage>();
    payout->rewardedCurrencyGroupMessage = Amounts({{kCoins, paid}});
    event->payoutRewards.push_back(payout);
    return event;
  };
  EXPECT_FALSE(Apply(opening(401))) << "more than the draw gave";
  const int64_t before = Balance(kCoins);
  EXPECT_TRUE(Apply(opening(400)));
  EXPECT_EQ(Balance(kCoins), before + 400);
}

// A deal whose bet mode multiplies by 2^31 - 1 chests that the pre-game option sold by the billion,
// as a game's data of counts that large could: the chests that the round may open stop at the end
// of the range, where their product wrapped below nothing and no chest of the round could open.
TEST_F(RewardBoundsTest, ChestsMultipliedPastTheRangeStopAtItsEnd) {
  auto coins = New<MysteryChestPayoutRewardMessage>();
  coins->rewardedCurrencyGroupMessage = Amounts({{kCoins, 400}});
  GameDataMessage deal = FiveBallDeal();
  deal.mysteryChestPayoutList = PoolOf(CopyOf(*coins));
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    RoundStart::Open(call, deal, kRoom, 0, std::numeric_limits<int32_t>::max());
    for (int slot = 0; slot < 8; ++slot) {
      if (call.Counter(Format("BingoGame.Deal{0}.Number", slot)) != RoundStart::DealNumber(call))
        continue;
      call.Counter(Format("BingoGame.Deal{0}.ChestsSold", slot)) = int64_t{4} << 31;
    }
  });
  auto round = Completion(0, nullptr);
  ReportDaubed(*round, {{kChestTileOfDeal, 1}});
  ASSERT_TRUE(Apply(round));

  auto opening = New<OpenChestsChangeEventMessage>(1, kRoom);
  opening->currencyCostGroupMessage = Amounts({{kKeys, 1}});
  opening->payoutRewards.push_back(coins);
  EXPECT_TRUE(Apply(opening));
}

TEST_F(RewardBoundsTest, AChestsCollectibleIsTheOneThatItsDrawPicks) {
  StartRound();
  WinChests(kRoom, 3);
  const auto opening = [](std::vector<int> ids, std::vector<int> patterns = {}) {
    auto event = New<OpenChestsChangeEventMessage>(1, kRoom);
    event->currencyCostGroupMessage = Amounts({{kKeys, 1}});
    auto reward = New<MysteryChestPayoutRewardMessage>();
    reward->rewardedCollectibleIds = std::move(ids);
    event->payoutRewards.push_back(reward);
    for (const int pattern : patterns) {
      event->completedWinPatterns.push_back(New<WinPatternMessage>());
      event->completedWinPatterns.back()->winPatternId = pattern;
    }
    return event;
  };
  const int64_t coins = Balance(kCoins);
  // A whole card from one chest, with every pattern that it completes.
  std::vector<int> card;
  for (int id = 1; id <= 25; ++id) {
    if (id != 13) card.push_back(id);
  }
  std::vector<int> patterns;
  for (int pattern = 1; pattern <= 12; ++pattern) patterns.push_back(pattern);
  EXPECT_FALSE(Apply(opening(card, patterns)));
  EXPECT_FALSE(Apply(opening({1, 2})));
  EXPECT_EQ(Balance(kCoins), coins);

  // Of those missing, the draw names one; the others are refused.
  int refused = 0;
  for (int chest = 0; chest < 3; ++chest) {
    const auto picked = std::ranges::find_if(card, [&](int id) { return Apply(opening({id})); });
    EXPECT_NE(picked, card.end()) << "chest " << chest;
    refused += static_cast<int>(picked - card.begin());
  }
  EXPECT_GT(refused, 0);
}

// Levels that require more copies than an int holds: what is missing adds up as the client adds
// it, each count and the sum worked out wide, so the chest's collectible entry can still pay, as
// the client's draw finds, and a chest can't be claimed for the coins of the entry after it. The
// draw's weights then add up past an int, which the client's draw reads as no collectible, so the
// opening that names none is taken, and each that names one is refused.
TEST_F(RewardBoundsTest, AChestsCollectibleIsDrawnAsTheClientDrawsItWhateverTheLevelsRequire) {
  for (const GameModelInfo* model : Catalog::Instance().gameModels) {
    if (model->key != "CollectionLevelList") continue;
    for (auto& level :
         static_cast<CollectionLevelListMessage&>(server->Data().Model(*model)).values)
      level->collectiblesRequired = INT32_MAX;
  }
  auto pool = CollectiblePool();
  pool->values.front()->weight = 1'000'000;
  pool->values.push_back(New<MysteryChestPayoutMessage>());
  pool->values.back()->weight = 1;
  pool->values.back()->rewardMessage = New<MysteryChestPayoutRewardMessage>();
  pool->values.back()->rewardMessage->rewardedCurrencyGroupMessage = Amounts({{kCoins, 50}});
  StartRound();
  WinChests(kRoom, 1, pool);
  const auto opening = [](std::vector<int> ids, Ref<GameCurrencyAmountGroupMessage> coins) {
    auto event = New<OpenChestsChangeEventMessage>(1, kRoom);
    event->currencyCostGroupMessage = Amounts({{kKeys, 1}});
    event->payoutRewards.push_back(New<MysteryChestPayoutRewardMessage>());
    event->payoutRewards.back()->rewardedCollectibleIds = std::move(ids);
    event->payoutRewards.back()->rewardedCurrencyGroupMessage = std::move(coins);
    return event;
  };
  EXPECT_FALSE(Apply(opening({}, Amounts({{kCoins, 50}})))) << "the coins of the entry after it";
  for (int id = 1; id <= 25; ++id) EXPECT_FALSE(Apply(opening({id}, nullptr))) << id;
  EXPECT_TRUE(Apply(opening({}, nullptr)));
}

TEST_F(RewardBoundsTest, APowerUpPackagesDrawIsSeededByItsOwnPurchase) {
  // The client hashes the count of packages bought before and the package's item id; a text of its
  // own choosing would let it pick the rarest power-ups, and is refused with nothing charged.
  constexpr int kPackage = 121;
  now += 3 * 3600;
  const auto buy = [&](const std::string& hash) {
    return Apply(New<BuyPowerUpPackageChangeEventMessage>(
        kPackage, hash, OrderedMap<int32_t, int32_t>{}, Amounts({{kCoins, 500}})));
  };
  const int64_t coins = Balance(kCoins);
  EXPECT_FALSE(buy("rarest"));
  EXPECT_FALSE(buy(Core::PowerUpDraws::PackageText(0, kPackage + 1))) << "another package";
  EXPECT_EQ(Balance(kCoins), coins);
  EXPECT_TRUE(buy(Core::PowerUpDraws::PackageText(0, kPackage)));
  EXPECT_TRUE(buy(Format("{0}{1}{2}", version + 1, now + 1, kPackage)))
      << "queued before the count, by version and time";
  EXPECT_EQ(Balance(kCoins), coins - 1000);
}

// A draw of random power-ups, for a reward, a package, a gift or a prize, stops where the client's
// stops, whatever count the content names, and a catalogue whose weights add up past an int draws
// nothing, as the client's draw of it does.
TEST_F(RewardBoundsTest, ARandomDrawStopsWhereTheClientsDoes) {
  using Odds = PowerUpStock::Odds;
  const auto drawn = [&](int count, Odds odds) {
    int64_t units = 0;
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      for (const auto& [powerUpId, drawnOfIt] : PowerUpStock::Draw(call, "reward", count, odds))
        units += drawnOfIt;
    });
    return units;
  };
  EXPECT_EQ(drawn(7, Odds::Equal), 7);
  EXPECT_EQ(drawn(50'000, Odds::Equal), Core::PowerUpDraws::kMostDraws);
  EXPECT_EQ(drawn(-3, Odds::Equal), 0);
  for (auto& powerUp : static_cast<PowerUpListMessage&>(server->Data().Model(kPowerUps)).values)
    powerUp->purchaseWeight = INT32_MAX;
  EXPECT_EQ(drawn(7, Odds::PurchaseWeights), 0);
  EXPECT_EQ(drawn(7, Odds::Equal), 7);
}

// A stock that a damaged record left below nothing takes a grant without overflowing, and a grant
// that would take it past the end of an int is still refused.
TEST_F(RewardBoundsTest, AStockBelowNothingTakesAGrantWithoutOverflowing) {
  constexpr int kGemDrop = 6;
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    PowerUpStock::Spend(call, kGemDrop, PowerUpStock::Held(call, kGemDrop));
    PowerUpStock::Grant(call, kGemDrop, 1);
    int itemId = 0;
    for (const auto& powerUp : call.Get(kPowerUps).values) {
      if (powerUp->powerUpId == kGemDrop) itemId = powerUp->itemId;
    }
    for (const auto& row : call.Edit(kUserItems).values) {
      if (row->metaItemId == itemId) row->count = -1;
    }
    ASSERT_EQ(PowerUpStock::Held(call, kGemDrop), -1);
    PowerUpStock::Grant(call, kGemDrop, 5);
    EXPECT_EQ(PowerUpStock::Held(call, kGemDrop), 4);
    EXPECT_THROW(PowerUpStock::Grant(call, kGemDrop, INT32_MAX), Refusal);
    EXPECT_EQ(PowerUpStock::Held(call, kGemDrop), 4);
  });
}

TEST_F(RewardBoundsTest, TheDailyBonusPaysItsSchedule) {
  const auto claim = [&](int64_t tickets) {
    auto event = New<ClaimDailyBonusChangeEventMessage>();
    event->changeEventMessage = New<ChangeEventMessage>();
    event->reward = Amounts({{kTickets, tickets}});
    return event;
  };
  // The first bonus is 100 tickets, and from then on the level's 60; no collection is complete.
  const int64_t tickets = Balance(kTickets);
  EXPECT_FALSE(Apply(claim(1'000'000'000'000'000)));
  EXPECT_FALSE(Apply(claim(101)));
  EXPECT_EQ(Balance(kTickets), tickets);
  EXPECT_TRUE(Apply(claim(100)));
  now += kDay;
  EXPECT_FALSE(Apply(claim(61)));
  EXPECT_TRUE(Apply(claim(60)));
  EXPECT_EQ(Balance(kTickets), tickets + 160);
}

// The server pays the schedule as the client reads it, the last pair in its own order whose level
// is reached, whatever order its levels come in: it paid the greatest level reached.
TEST_F(RewardBoundsTest, TheDailyBonusPaysTheScheduleInItsOwnOrder) {
  DailyBonusScheduleMessage* schedule = nullptr;
  for (const GameModelInfo* model : Catalog::Instance().gameModels) {
    if (model->file == "daily_bonus_schedule.yaml")
      schedule = &static_cast<DailyBonusScheduleMessage&>(server->Data().Model(*model));
  }
  ASSERT_NE(schedule, nullptr);
  const auto claim = [&](int64_t tickets) {
    auto event = DailyBonusAt(now);
    event->reward = Amounts({{kTickets, tickets}});
    return Apply(event);
  };
  ASSERT_TRUE(claim(100));  // the first bonus
  server->WithPlayer(server->PlayerOf("phone"), [](Call& call) { call.User().level = 10; });

  // Levels 1, 5, 1 with 100, 200, 300, as sent; and levels 20, 1 with 90, 60, as written.
  schedule->Deserialize(FromHex("08 01 08 05 08 01 10 64 10 C8 01 10 AC 02"));
  const auto sent = Model<DailyBonusScheduleMessage>(LogIn(), "DailyBonusSchedule");
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->keys, (std::vector{1, 5, 1}));
  EXPECT_EQ(sent->values, (std::vector{100, 200, 300}));
  now += kDay;
  EXPECT_FALSE(claim(301));
  EXPECT_TRUE(claim(300));

  schedule->data = {{20, 90}, {1, 60}};
  server->WithPlayer(server->PlayerOf("phone"), [](Call& call) { call.User().level = 25; });
  now += kDay;
  EXPECT_FALSE(claim(61));
  EXPECT_TRUE(claim(60));
}

TEST_F(RewardBoundsTest, ACompletedCollectionAddsItsOwnRewardToTheDailyBonus) {
  // Room 1's card filled chest by chest (five keys, then three gems a chest), each the
  // collectible that the chest's draw names.
  StartRound();
  WinChests(kRoom, 24);
  for (int chest = 0; chest < 24; ++chest) {
    bool opened = false;
    for (int id = 1; id <= 25 && !opened; ++id) {
      auto event = New<OpenChestsChangeEventMessage>(1, kRoom);
      event->currencyCostGroupMessage = chest < 5 ? Amounts({{kKeys, 1}}) : Amounts({{kGems, 3}});
      event->payoutRewards.push_back(New<MysteryChestPayoutRewardMessage>());
      event->payoutRewards.back()->rewardedCollectibleIds = {id};
      opened = Apply(event);
    }
    ASSERT_TRUE(opened) << "chest " << chest;
  }
  const auto claim = [&](int64_t tickets) {
    auto event = DailyBonusAt(now);
    event->reward = Amounts({{kTickets, tickets}});
    return Apply(event);
  };
  // The first bonus's 100 tickets and the card's 5.
  EXPECT_FALSE(claim(106));
  EXPECT_TRUE(claim(105));
}

TEST_F(RewardBoundsTest, AClockSetForwardBringsNoFreeSpinNearer) {
  ASSERT_TRUE(SpinAt(now));
  EXPECT_FALSE(SpinAt(now + 4 * 3600));
  EXPECT_FALSE(SpinAt(now + 8 * 3600));
  now += 4 * 3600;
  EXPECT_TRUE(SpinAt(now));
}

// A record whose count of the day's interstitials is already the most there is has reached the
// cap, as the client reads it; one more wrapped round to the least and lifted the cap for the day.
TEST_F(RewardBoundsTest, ADayCountAtTheTopHoldsTheCap) {
  const int64_t day = now - ((now % kDay) + kDay) % kDay;
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    call.User().interstitialAdsLastSeenDayTimestamp = day;
    call.User().interstitialAdsViewCountToday = std::numeric_limits<int32_t>::max();
  });
  auto seen = New<InterstitialAdsSeenChangeEventMessage>();
  seen->changeEventMessage->time = now;
  ASSERT_TRUE(Apply(seen));
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    EXPECT_EQ(call.User().interstitialAdsNextAvailableTimestamp, day + kDay);
    EXPECT_EQ(call.User().interstitialAdsViewCountToday, 0);
  });
}

// An interstitial's time is the client's: one dated at the far ends of what a time holds is taken
// as no earlier than the account, and the server's day and its next time don't run off the range.
TEST_F(RewardBoundsTest, AnInterstitialDatedAtTheEndsOfTimeIsTakenWithinTheAccountsLife) {
  for (const int64_t time :
       {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}) {
    SCOPED_TRACE(time);
    auto seen = New<InterstitialAdsSeenChangeEventMessage>();
    seen->changeEventMessage->time = time;
    Apply(seen);
    auto suppress = New<SuppressInterstitialAdsChangeEventMessage>();
    suppress->changeEventMessage->time = time;
    Apply(suppress);
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      EXPECT_GE(call.User().interstitialAdsNextAvailableTimestamp, now - kDay);
      EXPECT_LE(call.User().interstitialAdsNextAvailableTimestamp, now + 2 * kDay);
    });
  }
}

TEST_F(RewardBoundsTest, PastTimesLiftNoCap) {
  // Each kind stamped one interval apart, walking forward from days before the account was made:
  // the times are the client's, but the caps count against what the server has taken.
  const struct {
    const char* what;
    int64_t interval;
    int tries;
    std::function<bool(int64_t)> act;
    int mostTaken;
  } kCases[] = {
      {"videos for coins", 150, 100, [this](int64_t t) { return WatchAt(1, t); }, 5},
      {"videos for keys", 150, 40, [this](int64_t t) { return WatchAt(22, t); }, 4},
      {"free spins", 4 * 3600, 10, [this](int64_t t) { return SpinAt(t); }, 1},
      {"daily bonuses", kDay, 10, [this](int64_t t) { return ClaimDailyBonusAt(t); }, 1},
  };
  const int64_t coins = Balance(kCoins);
  for (const auto& kind : kCases) {
    SCOPED_TRACE(kind.what);
    int taken = 0;
    for (int i = 0; i < kind.tries && now - 5 * kDay + i * kind.interval < now - 300; ++i)
      taken += kind.act(now - 5 * kDay + i * kind.interval);
    EXPECT_EQ(taken, 0) << "all dated before the account";
    // Within the clock's tolerance of the account's making, only what the caps allow.
    for (int64_t time = now - 300; time <= now + 300; time += kind.interval)
      taken += kind.act(time);
    EXPECT_LE(taken, kind.mostTaken);
  }
  EXPECT_LE(Balance(kCoins) - coins, 2'000);
}

TEST_F(RewardBoundsTest, AnIdleAccountsBacklogPaysOnlyWhatIsDueNow) {
  // Ten days idle, then each kind stamped one interval apart from the account's making, with
  // nothing else in the queue to show the client running at those times.
  const int64_t created = now;
  now += 10 * kDay;
  const struct {
    const char* what;
    int64_t interval;
    std::function<bool(int64_t)> act;
    int paid;
  } kCases[] = {
      {"videos for coins", 150, [this](int64_t t) { return WatchAt(1, t); }, 0},
      {"videos for keys", 150, [this](int64_t t) { return WatchAt(22, t); }, 0},
      {"daily bonuses", kDay, [this](int64_t t) { return ClaimDailyBonusAt(t); }, 1},
      // The slots' free trial, and the play that is due now.
      {"free spins", 4 * 3600, [this](int64_t t) { return SpinAt(t); }, 2},
  };
  for (const auto& kind : kCases) {
    SCOPED_TRACE(kind.what);
    int paid = 0;
    for (int i = 0; i <= 400 && created + i * kind.interval <= now; ++i)
      paid += kind.act(created + i * kind.interval);
    EXPECT_EQ(paid, kind.paid);
  }
}

TEST_F(RewardBoundsTest, OfflinePlayIsPaidWhereTheQueueShowsTheClientRunning) {
  now += 4 * kDay;
  const int64_t first = now - 3 * kDay;
  // A start offline and its claims, sent later in one batch: the day's bonus is paid, and the
  // video isn't, since a video plays only online and its reward comes as it goes.
  const int64_t wealth = Wealth();
  auto start = New<ConnectionErrorChangeEventMessage>("0");
  start->changeEventMessage->time = first;
  auto video = New<GrantRewardedVideoAdsRewardChangeEventMessage>();
  video->changeEventMessage->time = first + 30;
  video->rewardType = "Currency";
  video->placementId = 1;
  video->sequenceId = 4;
  video->rewardId = 1;
  video->sequenceIndex = 1;
  const auto response = Send(New<ApplyChangesMessage>(), {start, DailyBonusAt(first + 10), video});
  ASSERT_FALSE(response->callResult->clearLocalData);
  EXPECT_EQ(Wealth(), wealth + 60);
  EXPECT_FALSE(WatchAt(1, now - kNetworkSlack - 60));
  EXPECT_TRUE(WatchAt(1, now - kNetworkSlack + 60)) << "a slow network's";

  // The slots' trial, then a free play where a later start shows the client running, and none an
  // interval on with nothing around it.
  EXPECT_TRUE(SpinAt(first + 60));
  StartOfflineAt(first + 5 * 3600);
  EXPECT_TRUE(SpinAt(first + 5 * 3600 + 20));
  EXPECT_FALSE(SpinAt(first + 9 * 3600 + 60));
  StartOfflineAt(first + kDay + 30);
  EXPECT_TRUE(ClaimDailyBonusAt(first + kDay + 40));
  EXPECT_FALSE(ClaimDailyBonusAt(first + 2 * kDay + 60)) << "nothing shows the client running";
  EXPECT_TRUE(ClaimDailyBonusAt(now)) << "the bonus that wasn't paid is due again";

  // Nothing dated before one that was taken counts again.
  StartOfflineAt(now);
  EXPECT_FALSE(ClaimDailyBonusAt(first + kDay + 40));
  EXPECT_FALSE(SpinAt(first + 5 * 3600 + 20));
}

// A rule whose span reaches past an int's end still makes the next video wait: its end is summed
// wide, where it wrapped to a wait below zero and paid at once.
TEST_F(RewardBoundsTest, AVideoWaitsOutALimiterRuleOfTheLongestSpan) {
  RewardedVideoAdsConfigMessage* config = nullptr;
  for (const GameModelInfo* model : Catalog::Instance().gameModels) {
    if (model->file == "rewarded_video_ads_config.yaml")
      config = &static_cast<RewardedVideoAdsConfigMessage&>(server->Data().Model(*model));
  }
  ASSERT_NE(config, nullptr);
  auto rule = New<RewardedVideoAdsLimiterMessage>();
  rule->videos = 1;
  rule->seconds = std::numeric_limits<int32_t>::max();
  config->limiter = {rule};
  EXPECT_TRUE(WatchAt(1, now));
  EXPECT_FALSE(WatchAt(1, now + 60));
}

TEST_F(RewardBoundsTest, ARoundIsBoundByTheRoomItWasDealtIn) {
  // A one-card deal that calls every ball pays at most 1,345 coins in the first room (its 24 daubs,
  // the free centre none of them); Sugar Lane's table would allow 2,305, and Aurora Peaks isn't
  // open at level 1.
  const auto asRoom = [&](int room, int64_t coins, int64_t experience) {
    auto round = Completion(experience, Amounts({{kCoins, coins}}));
    round->roomId = room;
    return round;
  };
  StartRound();
  CallEveryBall();
  EXPECT_FALSE(Apply(asRoom(kSugarLane, 2305, 0)));
  EXPECT_FALSE(Apply(asRoom(kAuroraPeaks, 100, 0)));
  EXPECT_FALSE(Apply(asRoom(kRoom, 1346, 0)));
  const int64_t coins = Balance(kCoins);
  EXPECT_TRUE(Apply(asRoom(kRoom, 1345, 0)));
  EXPECT_EQ(Balance(kCoins), coins + 1345);
}

TEST_F(RewardBoundsTest, TheFreeOpeningIsTheTutorialsOneChest) {
  const auto freeOpening = [](int chests, Ref<GameCurrencyAmountGroupMessage> paid) {
    auto event = New<OpenChestsChangeEventMessage>(chests, kRoom);
    event->currencyCostGroupMessage = Amounts({{kKeys, 0}});
    for (int i = 0; i < chests; ++i) {
      auto reward = New<MysteryChestPayoutRewardMessage>();
      if (paid) {
        reward->rewardedCurrencyGroupMessage = CopyOf(*paid);
      } else {
        reward->rewardedCollectibleQuantity = 1;
        reward->rewardedCollectibleIds = {8};
      }
      event->payoutRewards.push_back(reward);
    }
    return event;
  };
  StartRound();
  const int64_t coins = Balance(kCoins);
  const int64_t tickets = Balance(kTickets);
  EXPECT_FALSE(Apply(freeOpening(5000, Amounts({{kCoins, 400}, {kTickets, 30}}))));
  EXPECT_FALSE(Apply(freeOpening(2, nullptr)));
  EXPECT_FALSE(Apply(freeOpening(1, Amounts({{kCoins, 400}}))));
  EXPECT_EQ(Balance(kCoins), coins);
  EXPECT_EQ(Balance(kTickets), tickets);

  // The tutorial's own: one chest, the collectible that its draw picks, once.
  const auto anyCollectible = [&] {
    for (int id = 1; id <= 25; ++id) {
      auto event = freeOpening(1, nullptr);
      event->payoutRewards.front()->rewardedCollectibleIds = {id};
      if (Apply(event)) return true;
    }
    return false;
  };
  EXPECT_TRUE(anyCollectible());
  EXPECT_FALSE(anyCollectible());
}

TEST_F(RewardBoundsTest, ACompletedRoundIsNotRefunded) {
  const int64_t tickets = Balance(kTickets);
  for (int round = 0; round < 3; ++round) {
    StartRound();
    ASSERT_TRUE(Apply(Completion(0, nullptr)));
    auto refund = New<BingoGameConnectionErrorRefundChangeEventMessage>();
    refund->gameRequestTime = requestTime;
    refund->roomId = kRoom;
    EXPECT_TRUE(Apply(refund));
  }
  EXPECT_EQ(Balance(kTickets), tickets - 3 * 2);

  // A start that never reached the player is given back.
  StartRound();
  auto refund = New<BingoGameConnectionErrorRefundChangeEventMessage>();
  refund->gameRequestTime = requestTime;
  EXPECT_TRUE(Apply(refund));
  EXPECT_EQ(Balance(kTickets), tickets - 3 * 2);
}

}  // namespace
}  // namespace Tarnix::Testing
