// What the server takes of the client's word on quests: a quest starts once its parents are done, a
// task is done only as far as the player's record reaches, and a skip costs what the client
// charged, in favour points, once that is a price the client could have worked out.

#include <gmock/gmock.h>

#include "protocol/messages/bingo/power_ups/power_up_use.gen.h"
#include "protocol/messages/bingo/round/mystery_chest.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/change_events/quest_events.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/quests/quest.gen.h"
#include "protocol/messages/core/quests/quest_progress.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "server/catalog.h"
#include "server/features/round_completion.h"
#include "server/features/wallet.h"
#include "tests/server/local_server_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Server;

constexpr int kCoins = 1;
constexpr int kGems = 2;
constexpr int kTickets = 3;
constexpr int kWarmUp = 101;            // play 4 cards, skip cost 10
constexpr int kDabHand = 102;           // after 101: daub 40 numbers
constexpr int kQuickDraw = 203;         // a bingo within 30 balls
constexpr int kTopThree = 204;          // two bingos ranked 3 or better
constexpr int kPatternMaker = 205;      // a row, column or diagonal, three times
constexpr int kBooster = 206;           // three power-ups used, of any kind
constexpr int kLuckyStreak = 201;       // three bingos in room 1
constexpr int kSugarLaneRegular = 321;  // earn 100 experience in room 3

class QuestsServerTest : public LocalServerTest {
 protected:
  Ref<IChangeEvent> Start(int questId) { return New<StartQuestChangeEventMessage>(questId); }
  Ref<IChangeEvent> Complete(int questId) { return New<QuestCompleteChangeEventMessage>(questId); }

  /// Whether the batch was applied whole.
  bool ApplyAll(std::vector<Ref<IChangeEvent>> events) {
    const auto response = Send(New<ApplyChangesMessage>(), std::move(events));
    const bool applied = !response->callResult || !response->callResult->clearLocalData;
    if (!applied) version = server->ChangeEventVersion(server->PlayerOf("phone"));
    return applied;
  }

  /// A one-card round in room 1 whose card made three bingos.
  void PlayThreeBingos() {
    const auto start = New<GenerateAndStartBingoGameMessage>();
    start->requestMessage = New<RequestMessage>();
    start->requestMessage->method = "generateAndStartBingoGame";
    start->requestMessage->ct = "b";
    start->roomId = 1;
    start->cardCount = 1;
    start->requestMessage->requestTime = ++requestTime;
    ASSERT_FALSE(Send(start)->HasError());
    CallEveryBall();
    auto round = New<CompleteBingoGameChangeEventMessage>();
    round->changeEventMessage = New<ChangeEventMessage>();
    round->roomId = 1;
    round->cardsPlayed = 1;
    round->cardsBingoed = 1;
    round->numberBingos = 3;
    round->bingosByBallsCalledList = {24};
    round->bingoWinRankList = {1};
    round->rewardedExperience = 10;
    ASSERT_TRUE(ApplyAll({round}));
  }

  void EditRecord(const std::function<void(BingoUserAchievementsMessage&)>& edit) {
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { edit(call.Edit(kAchievements)); });
  }

  int64_t Balance(int currency) {
    int64_t balance = 0;
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { balance = Wallet::Balance(call, currency); });
    return balance;
  }

  int64_t Favor() {
    int64_t favor = 0;
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { favor = call.User().favorAmount; });
    return favor;
  }

  int64_t Wealth() {
    int64_t sum = 0;
    for (const int currency : {kCoins, kGems, kTickets, 10, 11, 12}) sum += Balance(currency);
    return sum;
  }
};

TEST_F(QuestsServerTest, ANewPlayerCompletesNoQuestOnTheirWord) {
  const auto quests = Model<QuestListMessage>(LogIn(), "Quests");
  ASSERT_TRUE(quests);
  ASSERT_GE(quests->values.size(), 20u);
  const int64_t wealth = Wealth();
  for (const auto& quest : quests->values) {
    SCOPED_TRACE(quest->questId);
    EXPECT_FALSE(ApplyAll({Start(quest->questId), Complete(quest->questId)}));
  }
  EXPECT_EQ(Wealth(), wealth);
}

TEST_F(QuestsServerTest, AQuestWaitsForItsParentAndItsTasksForTheRecord) {
  EXPECT_FALSE(ApplyAll({Start(kDabHand)})) << "Its parent isn't done.";
  EXPECT_FALSE(ApplyAll({Start(kWarmUp), Complete(kWarmUp)})) << "No card played yet.";

  // A report ahead of the record is kept as far as the record reaches, and completes nothing.
  EditRecord([](auto& lifetime) { lifetime.cardsPlayed = 3; });
  EXPECT_TRUE(ApplyAll({Start(kWarmUp), New<QuestTaskChangeEventMessage>(kWarmUp, 4.0, 0, 285)}));
  EXPECT_FALSE(ApplyAll({Complete(kWarmUp)})) << "Four cards reported after three.";
  EditRecord([](auto& lifetime) { lifetime.cardsPlayed = 4; });
  const int64_t keys = Balance(4);
  EXPECT_TRUE(ApplyAll(
      {Start(kWarmUp), New<QuestTaskChangeEventMessage>(kWarmUp, 4.0, 0, 285), Complete(kWarmUp)}));
  EXPECT_EQ(Balance(4), keys + 2) << "Paid once.";
  EXPECT_TRUE(ApplyAll({Complete(kWarmUp)}));
  EXPECT_EQ(Balance(4), keys + 2);
  EXPECT_TRUE(ApplyAll({Start(kDabHand)})) << "Its parent is done now.";
}

TEST_F(QuestsServerTest, ACriterionCountsOnlyTheBingosThatMeetIt) {
  const struct {
    const char* what;
    int questId;
    std::function<void(BingoUserAchievementsMessage&)> record;
    bool done;
  } kCases[] = {
      {"three bingos, all after 45 balls", kQuickDraw,
       [](auto& lifetime) {
         lifetime.bingosAtNumberOfBallsCalledMap = New<IntToIntDictionaryMessage>();
         lifetime.bingosAtNumberOfBallsCalledMap->data[45] = 3;
       },
       false},
      {"one after 28", kQuickDraw,
       [](auto& lifetime) { lifetime.bingosAtNumberOfBallsCalledMap->data[28] = 1; }, true},
      {"two bingos ranked fifth", kTopThree,
       [](auto& lifetime) {
         lifetime.winRanks = New<IntToIntDictionaryMessage>();
         lifetime.winRanks->data[5] = 2;
       },
       false},
      {"a second and a third place", kTopThree,
       [](auto& lifetime) {
         lifetime.winRanks->data[2] = 1;
         lifetime.winRanks->data[3] = 1;
       },
       true},
      // The goal's words promise every line: a column and a diagonal count as a row does.
      {"a column and a diagonal", kPatternMaker,
       [](auto& lifetime) {
         lifetime.winPatternGainedList = New<IntToIntDictionaryMessage>();
         lifetime.winPatternGainedList->data[6] = 1;   // the first column
         lifetime.winPatternGainedList->data[12] = 1;  // the rising diagonal
         lifetime.winPatternGainedList->data[13] = 5;  // four corners: no line
       },
       false},
      {"and the last row", kPatternMaker,
       [](auto& lifetime) { lifetime.winPatternGainedList->data[5] = 1; }, true},
      // As its words say, any power-up from the meter counts, the Daub Bomb as the Free Daub.
      {"two Free Daubs", kBooster,
       [](auto& lifetime) {
         lifetime.powerUpsUsed = New<PowerUpUseListMessage>();
         lifetime.powerUpsUsed->values.push_back(New<PowerUpUseMessage>(1, 2, 2, false));
       },
       false},
      {"and a Daub Bomb", kBooster,
       [](auto& lifetime) {
         lifetime.powerUpsUsed->values.push_back(New<PowerUpUseMessage>(4, 3, 1, false));
       },
       true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EditRecord(c.record);
    EXPECT_EQ(ApplyAll({Start(c.questId), Complete(c.questId)}), c.done);
  }
}

TEST_F(QuestsServerTest, ASkipCostsWhatTheClientChargedWithinWhatItCouldHaveCounted) {
  // Two cards played and not yet reported: the client prices the rest, 2 of 4, at 5 of 10.
  EditRecord([](auto& lifetime) { lifetime.cardsPlayed = 2; });
  server->WithPlayer(server->PlayerOf("phone"), [](Call& call) { call.User().favorAmount = 20; });
  ASSERT_TRUE(ApplyAll({Start(kWarmUp)}));
  const int64_t gems = Balance(kGems);
  EXPECT_FALSE(ApplyAll({New<SkipQuestTaskChangeEventMessage>(kWarmUp, 0, 4)}))
      << "Below the price at the most that the record allows.";
  EXPECT_FALSE(ApplyAll({New<SkipQuestTaskChangeEventMessage>(kWarmUp, 0, 11)}))
      << "Above the full price.";
  EXPECT_EQ(Favor(), 20);
  EXPECT_TRUE(ApplyAll({New<SkipQuestTaskChangeEventMessage>(kWarmUp, 0, 5), Complete(kWarmUp)}));
  EXPECT_EQ(Favor(), 15) << "Paid in favour points, as the client pays.";
  EXPECT_EQ(Balance(kGems), gems);
  EXPECT_TRUE(ApplyAll({New<SkipQuestTaskChangeEventMessage>(kWarmUp, 0, 5)}));
  EXPECT_EQ(Favor(), 15) << "A task is skipped once.";
}

// A record past an int's range, such as a player's experience, prices a skip as the client does:
// the progress is as far as an int goes, which the target is well within, so the least price is
// nothing and the full price is still taken.
TEST_F(QuestsServerTest, ASkipIsPricedWhateverTheRecordReaches) {
  constexpr int kRisingStar = 105;  // earn 300 experience
  for (const GameModelInfo* model : Catalog::Instance().gameModels) {
    if (model->key != "Quests") continue;
    for (const auto& quest : static_cast<QuestListMessage&>(server->Data().Model(*model)).values) {
      if (quest->questId != kRisingStar) continue;
      quest->parentIds.clear();
      quest->tasks.front()->skipCost = 10;
    }
  }
  server->WithPlayer(server->PlayerOf("phone"), [](Call& call) {
    call.User().favorAmount = 20;
    call.User().experience = int64_t{1} << 40;
  });
  ASSERT_TRUE(ApplyAll({Start(kRisingStar)}));
  EXPECT_FALSE(ApplyAll({New<SkipQuestTaskChangeEventMessage>(kRisingStar, 0, 11)}));
  EXPECT_TRUE(ApplyAll({New<SkipQuestTaskChangeEventMessage>(kRisingStar, 0, 10)}));
  EXPECT_EQ(Favor(), 10);
}

TEST_F(QuestsServerTest, EveryBingoOfACardCountsForABingoTask) {
  ASSERT_TRUE(ApplyAll({Start(kLuckyStreak)}));
  EXPECT_FALSE(ApplyAll({Complete(kLuckyStreak)}));
  PlayThreeBingos();
  EXPECT_TRUE(ApplyAll({Complete(kLuckyStreak)})) << "one card, three bingos";
}

// The experience that a round's chests pay in a room is the room's mastery too, as the client
// counts it, so a mastery quest that they finish completes.
TEST_F(QuestsServerTest, AChestsExperienceCountsTowardsItsRoomsMastery) {
  constexpr int kSugarLane = 3;
  constexpr int kKeys = 4;
  auto experience = New<MysteryChestPayoutRewardMessage>();
  experience->rewardedExperience = 100;
  WinChests(kSugarLane, 1, PoolOf(experience));
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) { Wallet::Grant(call, kKeys, 1); });
  auto opening = New<OpenChestsChangeEventMessage>(1, kSugarLane);
  opening->currencyCostGroupMessage = New<GameCurrencyAmountGroupMessage>();
  opening->currencyCostGroupMessage->currencyAmounts.push_back(
      New<GameCurrencyAmountMessage>(kKeys, 1));
  opening->payoutRewards.push_back(CopyOf(*experience));
  ASSERT_TRUE(ApplyAll({opening}));

  EXPECT_TRUE(ApplyAll({Start(kSugarLaneRegular),
                        New<QuestTaskChangeEventMessage>(kSugarLaneRegular, 100.0, 0, 290),
                        Complete(kSugarLaneRegular)}));
}

}  // namespace
}  // namespace Tarnix::Testing
