// What the server pays when the client reports a reward: never more than the deal, the room's
// table, the chest pool or the schedule allow.

#include <gmock/gmock.h>

#include "engine/storage/data_directory.h"
#include "protocol/messages/bingo/lobby/lobby_events.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/round/round_events.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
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

Ref<GameCurrencyAmountGroupMessage> Amounts(std::vector<std::pair<int, int64_t>> amounts) {
  auto group = New<GameCurrencyAmountGroupMessage>();
  for (const auto& [currency, amount] : amounts)
    group->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(currency, amount));
  return group;
}

class RewardBoundsTest : public LocalServerTest {
 protected:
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
  using Play = Game::MysteryBox::ChangeEvents::PlayMysteryBoxChangeEventMessage;
  constexpr int kSlots = 2;
  // The payout is the server's draw; whichever the client names, only the right one is taken.
  const auto spinAt = [&](int64_t time) {
    for (int payout = 0; payout <= 12; ++payout) {
      auto play = New<Play>(kSlots, payout, true);
      play->changeEventMessage->time = time;
      if (Apply(play)) return true;
    }
    return false;
  };
  ASSERT_TRUE(spinAt(now));
  EXPECT_FALSE(spinAt(now + 4 * 3600));
  EXPECT_FALSE(spinAt(now + 8 * 3600));
  now += 4 * 3600;
  EXPECT_TRUE(spinAt(now));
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
