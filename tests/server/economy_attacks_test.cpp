// A client that forges what it reports outside the rounds (quests, the boxes, the claims), against
// the real server: each case asks for what no honest client of that record could, and is refused
// or paid only what the record gives, while the honest report beside it is taken.

#include <gmock/gmock.h>

#include <vector>

#include "protocol/messages/bingo/shop/app_item_list.gen.h"
#include "protocol/messages/bingo/shop/currency_shop_events.gen.h"
#include "protocol/messages/change_events/quest_events.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "server/catalog.h"
#include "server/core.h"
#include "server/features/round_completion.h"
#include "server/features/wallet.h"
#include "tests/server/local_server_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Server;

class EconomyAttacksTest : public LocalServerTest {
 protected:
  static constexpr int kCoins = 1;
  static constexpr int kGems = 2;
  /// The starter chain: its sixth quest asks the player to hand over 50 coins, for 10 gems.
  static constexpr int kBigSpender = 106;
  static constexpr int kSpendTarget = 50;

  int64_t Balance(int currency) {
    int64_t balance = 0;
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { balance = Wallet::Balance(call, currency); });
    return balance;
  }

  void Grant(int currency, int64_t amount) {
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { Wallet::Grant(call, currency, amount); });
  }

  /// Whether the batch was applied whole; after a refusal the numbering follows the server's.
  bool ApplyAll(std::vector<Ref<IChangeEvent>> events) {
    const auto response = Send(New<ApplyChangesMessage>(), std::move(events));
    const bool applied = !response->callResult || !response->callResult->clearLocalData;
    if (!applied) version = server->ChangeEventVersion(server->PlayerOf("phone"));
    return applied;
  }

  /// The starter chain up to the spending quest, done by a record that reaches each of its tasks.
  void FinishStarterChainBeforeSpending() {
    server->WithPlayer(server->PlayerOf("phone"), [](Call& call) {
      auto& lifetime = call.Edit(kAchievements);
      lifetime.cardsPlayed = 4;
      lifetime.userDaubs = 40;
      lifetime.cardsBingoed = 1;
      lifetime.openedChestsCount = 2;
      call.User().experience = 300;
    });
    for (int quest = 101; quest < kBigSpender; ++quest) {
      ASSERT_TRUE(ApplyAll(
          {New<StartQuestChangeEventMessage>(quest), New<QuestCompleteChangeEventMessage>(quest)}))
          << "quest " << quest;
    }
  }

  static Ref<IChangeEvent> Spent(double coins) {
    return New<QuestTaskChangeEventMessage>(kBigSpender, coins, 0, 100);
  }
};

// Two amounts of one currency that a client reports added up past the range, undefined.
TEST_F(EconomyAttacksTest, AmountsThatAddUpPastTheRangeMatchNoPrice) {
  const auto group = [](std::vector<int64_t> amounts) {
    auto message = New<GameCurrencyAmountGroupMessage>();
    for (const int64_t amount : amounts)
      message->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(1, amount));
    return message;
  };
  EXPECT_TRUE(Wallet::SameAmounts(group({2, 3}), group({5})));
  EXPECT_FALSE(Wallet::SameAmounts(group({INT64_MAX, INT64_MAX}), group({-2})));
  EXPECT_FALSE(Wallet::SameAmounts(group({INT64_MAX, 1}), group({INT64_MAX, 1})));
}

// A package of coins whose reward the data left at none sells nothing: the gems stay, though the
// report names the package's own price and reward.
TEST_F(EconomyAttacksTest, APackageThatGivesNothingIsNotSold) {
  constexpr int kSackOfCoins = 2002;
  const auto group = [](int currencyId, int64_t amount) {
    auto message = New<GameCurrencyAmountGroupMessage>();
    message->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(currencyId, amount));
    return message;
  };
  for (const GameModelInfo* model : Catalog::Instance().gameModels) {
    if (model->key != "CurrencyPackageList") continue;
    for (auto& package : static_cast<AppItemListMessage&>(server->Data().Model(*model)).values)
      if (package->baseItem->itemId == kSackOfCoins)
        package->currencyRewardGroup = group(kCoins, 0);
  }
  Grant(kGems, 100);
  const int64_t gems = Balance(kGems);
  EXPECT_FALSE(ApplyAll({New<BuyCurrencyPackageChangeEventMessage>(
      kSackOfCoins, kGems, group(kGems, 45), group(kCoins, 0))}));
  EXPECT_EQ(Balance(kGems), gems);
}

// A package of coins whose reward also holds a line below zero is refused before its price is
// charged, not by the grant after it: the handler leaves the balances as they were.
TEST_F(EconomyAttacksTest, APackageThatTakesAwayIsRefusedBeforeItsCharge) {
  constexpr int kSackOfCoins = 2002;
  auto reward = New<GameCurrencyAmountGroupMessage>();
  reward->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kCoins, 6500));
  reward->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kGems, -5));
  for (const GameModelInfo* model : Catalog::Instance().gameModels) {
    if (model->key != "CurrencyPackageList") continue;
    for (auto& package : static_cast<AppItemListMessage&>(server->Data().Model(*model)).values)
      if (package->baseItem->itemId == kSackOfCoins) package->currencyRewardGroup = reward;
  }
  auto cost = New<GameCurrencyAmountGroupMessage>();
  cost->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kGems, 45));
  const auto event = New<BuyCurrencyPackageChangeEventMessage>(kSackOfCoins, kGems, cost, reward);
  Grant(kGems, 100);
  const int64_t gems = Balance(kGems);
  const int64_t coins = Balance(kCoins);
  std::string refused;
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    for (const auto& [order, handler] : Catalog::Instance().eventHandlers) {
      if (handler.type != &BuyCurrencyPackageChangeEventMessage::kType) continue;
      try {
        handler.handle(call, *event);
      } catch (const Refusal& refusal) {
        refused = refusal.what();
      }
    }
  });
  EXPECT_EQ(refused, "The package takes away.");
  EXPECT_EQ(Balance(kGems), gems);
  EXPECT_EQ(Balance(kCoins), coins);
  EXPECT_FALSE(ApplyAll({event}));
  EXPECT_EQ(Balance(kGems), gems);
}

TEST_F(EconomyAttacksTest, ASpendingQuestChargesEveryCoinOfItsProgress) {
  FinishStarterChainBeforeSpending();
  Grant(kCoins, 1000);
  const int64_t coins = Balance(kCoins);
  const int64_t gems = Balance(kGems);
  // Progress in steps below a coin each, which a charge of whole coins taken from each step's
  // difference would round to nothing: every coin of the target must still be paid.
  std::vector<Ref<IChangeEvent>> steps{New<StartQuestChangeEventMessage>(kBigSpender)};
  for (int step = 1; step <= 2 * kSpendTarget; ++step) steps.push_back(Spent(0.5 * step));
  ASSERT_TRUE(ApplyAll(steps));
  ASSERT_TRUE(ApplyAll({New<QuestCompleteChangeEventMessage>(kBigSpender)}));
  EXPECT_EQ(Balance(kCoins), coins - kSpendTarget);
  EXPECT_EQ(Balance(kGems), gems + 10);
}

TEST_F(EconomyAttacksTest, ASpendingQuestTakesWhatTheHonestClientHandsOver) {
  FinishStarterChainBeforeSpending();
  Grant(kCoins, 1000);
  const int64_t coins = Balance(kCoins);
  // Too much to hold, or more than any balance: refused, and nothing is charged.
  EXPECT_FALSE(ApplyAll({New<StartQuestChangeEventMessage>(kBigSpender), Spent(1e300)}));
  EXPECT_FALSE(ApplyAll({Spent(coins + 1.0)}));
  EXPECT_EQ(Balance(kCoins), coins);
  // The button's one report of the whole amount, and a late copy of it, charge it once.
  ASSERT_TRUE(ApplyAll({Spent(kSpendTarget), Spent(kSpendTarget)}));
  EXPECT_EQ(Balance(kCoins), coins - kSpendTarget);
}

}  // namespace
}  // namespace Tarnix::Testing
