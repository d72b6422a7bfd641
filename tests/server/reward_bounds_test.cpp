// What the server pays when the client reports a reward: never more than the deal, the room's
// table, the chest pool or the schedule allow.

#include <gmock/gmock.h>

#include <functional>

#include "engine/storage/data_directory.h"
#include "protocol/messages/bingo/lobby/lobby_events.gen.h"
#include "protocol/messages/bingo/power_ups/power_up_use.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/round/round_events.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/change_events/ad_events.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/features/mystery_box_events.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "server/features/core.h"
#include "server/features/power_ups.h"
#include "server/features/wallet.h"
#include "server/game_server.h"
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
  bool SpinAt(int64_t time) {
    constexpr int kSlots = 2;
    for (int payout = 0; payout <= 12; ++payout) {
      auto play = New<Play>(kSlots, payout, true);
      play->changeEventMessage->time = time;
      if (Apply(play)) return true;
    }
    return false;
  }

  /// A video watched to its end at a placement, at that time, paying the step that is due.
  bool WatchAt(int placement, int64_t time) {
    const int sequence = placement == 1 ? 4 : 5;
    const int reward = placement == 1 ? 1 : 4;
    for (int step = 1; step <= 2; ++step) {
      auto video = New<GrantRewardedVideoAdsRewardChangeEventMessage>();
      video->changeEventMessage = New<ChangeEventMessage>();
      video->changeEventMessage->time = time;
      video->rewardType = "Currency";
      video->rewardId = reward;
      video->placementId = placement;
      video->sequenceId = sequence;
      video->sequenceIndex = step;
      if (Apply(video)) return true;
    }
    return false;
  }

  bool ClaimDailyBonusAt(int64_t time) {
    auto event = New<ClaimDailyBonusChangeEventMessage>();
    event->changeEventMessage = New<ChangeEventMessage>();
    event->changeEventMessage->time = time;
    event->reward = Amounts({{kTickets, 60}});
    return Apply(event);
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

  int64_t Experience() {
    int64_t experience = 0;
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { experience = call.User().experience; });
    return experience;
  }
};

TEST_F(RewardBoundsTest, ARoundPaysWhatItsDealCanAndNothingMore) {
  const struct {
    const char* what;
    int64_t experience;
    std::vector<std::pair<int, int64_t>> paid;
    bool paysOut;
  } kCases[] = {
      {"a good round", 60, {{kCoins, 1200}, {kTickets, 3}, {kGems, 1}}, true},
      {"gems no round pays", 0, {{kGems, 1'000'000'000'000'000}}, false},
      {"level 50 in one round", 2'147'483'647, {}, false},
      {"coins to the top", 0, {{kCoins, INT64_MAX - 2'600}}, false},
      {"a currency no round pays", 0, {{kKeys, 1}}, false},
  };
  for (const auto& round : kCases) {
    SCOPED_TRACE(round.what);
    StartRound();
    const int64_t coins = Balance(kCoins);
    const int64_t experience = Experience();
    EXPECT_EQ(Apply(Completion(round.experience, Amounts(round.paid))), round.paysOut);
    EXPECT_EQ(Balance(kCoins) > coins, round.paysOut);
    EXPECT_EQ(Experience() > experience, round.paysOut);
  }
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
    const auto completion = Completion(10, Amounts({{kCoins, 100}}));
    round.report(*completion);
    EXPECT_EQ(Apply(completion), round.taken);
  }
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

TEST_F(RewardBoundsTest, AChestPaysOneEntryOfItsPool) {
  const auto opening = [](std::function<void(MysteryChestPayoutRewardMessage&)> payout) {
    auto event = New<OpenChestsChangeEventMessage>(1, kRoom);
    event->currencyCostGroupMessage = Amounts({{kKeys, 1}});
    auto reward = New<MysteryChestPayoutRewardMessage>();
    payout(*reward);
    event->payoutRewards.push_back(reward);
    return event;
  };
  StartRound();
  const int64_t keys = Balance(kKeys);
  EXPECT_FALSE(Apply(opening([](auto& reward) {
    reward.rewardedCurrencyGroupMessage = Amounts({{kGems, 1'000'000'000'000}});
  })));
  EXPECT_FALSE(Apply(opening([](auto& reward) {
    reward.rewardedPowerUps.push_back(New<PowerUpQuantityMessage>(1, 1'000'000));
  })));
  EXPECT_FALSE(Apply(opening([](auto& reward) { reward.rewardedExperience = 1'000'000; })));
  EXPECT_EQ(Balance(kKeys), keys);

  EXPECT_TRUE(Apply(opening(
      [](auto& reward) { reward.rewardedCurrencyGroupMessage = Amounts({{kCoins, 100}}); })));
  EXPECT_EQ(Balance(kKeys), keys - 1);
}

TEST_F(RewardBoundsTest, TheDailyBonusPaysItsSchedule) {
  const auto claim = [&](int64_t tickets) {
    auto event = New<ClaimDailyBonusChangeEventMessage>();
    event->changeEventMessage = New<ChangeEventMessage>();
    event->reward = Amounts({{kTickets, tickets}});
    return event;
  };
  const int64_t tickets = Balance(kTickets);
  EXPECT_FALSE(Apply(claim(1'000'000'000'000'000)));
  EXPECT_EQ(Balance(kTickets), tickets);
  EXPECT_TRUE(Apply(claim(60)));
  EXPECT_EQ(Balance(kTickets), tickets + 60);
}

TEST_F(RewardBoundsTest, AClockSetForwardBringsNoFreeSpinNearer) {
  ASSERT_TRUE(SpinAt(now));
  EXPECT_FALSE(SpinAt(now + 4 * 3600));
  EXPECT_FALSE(SpinAt(now + 8 * 3600));
  now += 4 * 3600;
  EXPECT_TRUE(SpinAt(now));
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

TEST_F(RewardBoundsTest, ALateEventIsTakenButNotOneBeforeTheLastOfItsKind) {
  now += 3 * kDay;
  // Offline for a while: the queue arrives late, its times in order.
  EXPECT_TRUE(WatchAt(1, now - 2 * kDay));
  EXPECT_TRUE(ClaimDailyBonusAt(now - 2 * kDay));
  EXPECT_TRUE(SpinAt(now - 2 * kDay));
  EXPECT_TRUE(WatchAt(1, now - kDay));
  // Nothing dated before one that was taken counts again.
  EXPECT_FALSE(WatchAt(22, now - 2 * kDay));
  EXPECT_FALSE(ClaimDailyBonusAt(now - 2 * kDay - kDay));
  EXPECT_TRUE(ClaimDailyBonusAt(now - kDay + 60));
  EXPECT_TRUE(SpinAt(now - 2 * kDay + 4 * 3600));
  EXPECT_FALSE(SpinAt(now - 2 * kDay - 4 * 3600));
}

TEST_F(RewardBoundsTest, ARoundIsBoundByTheRoomItWasDealtIn) {
  // A one-card deal in the first room pays at most 1,975 coins there; Sugar Lane's table allows
  // 5,870, and Aurora Peaks isn't open at level 1.
  const auto asRoom = [&](int room, int64_t coins, int64_t experience) {
    auto round = Completion(experience, Amounts({{kCoins, coins}}));
    round->roomId = room;
    return round;
  };
  StartRound();
  EXPECT_FALSE(Apply(asRoom(kSugarLane, 5870, 0)));
  EXPECT_FALSE(Apply(asRoom(kAuroraPeaks, 100, 0)));
  EXPECT_FALSE(Apply(asRoom(kRoom, 5870, 0)));
  const int64_t coins = Balance(kCoins);
  EXPECT_TRUE(Apply(asRoom(kRoom, 1975, 0)));
  EXPECT_EQ(Balance(kCoins), coins + 1975);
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

  // The tutorial's own: one chest, a collectible, once.
  EXPECT_TRUE(Apply(freeOpening(1, nullptr)));
  EXPECT_FALSE(Apply(freeOpening(1, nullptr)));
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
