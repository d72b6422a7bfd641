#include <cstdint>

#include "client/context/game_context_controller.h"
#include "core/time/time_utils.h"
#include "features/economy/app_reward_handlers.h"
#include "features/economy/mystery_boxes/app_mystery_box.h"
#include "features/economy/rewards/app_rewards.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/features/mystery_box.gen.h"
#include "server/features/wallet.h"
#include "tests/support/client/client_test.h"
#include "tests/support/game/game_models.h"

// The free plays of a box against the local server: the trials first, then one a whole interval
// after the last free play.
namespace Tarnix::Game::MysteryBox {
namespace {

namespace TimeUtils = Core::TimeUtils;

class MysteryBoxTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    using namespace Rewards;
    RewardFactoryManager::SetFactory(New<AppRewardFactory>(New<RewardFactory>()));
    RewardManager::RegisterRewardHandler(AppRewardType::RandomMysteryBoxPowerUp,
                                         New<RandomMysteryBoxPowerUpRewardHandler>());
    models.Load(context);
  }

  void TearDown() override { models.CleanUp(); }

  /// The slots, whose first play is a free trial and whose later free plays are periodic.
  static Ref<IMysteryBoxManager> Slots() {
    return MysteryBoxManagerFactory::GetManager(AppMysteryBoxType::Slots);
  }

  Ref<MysteryBoxDataMessage> StoredBox() {
    return server.Stored<MysteryBoxDataMessage>("SlotsData");
  }

  /// Every balance that a box's prize or price can change, as the server keeps them.
  std::vector<int64_t> StoredBalances() {
    std::vector<int64_t> balances;
    server.WithPlayer([&](Server::Call& call) {
      for (int id = 1; id <= 5; ++id) balances.push_back(Server::Wallet::Balance(call, id));
    });
    return balances;
  }

  Testing::GameModels models;
};

TEST_F(MysteryBoxTest, APeriodicFreePlayIsDueAWholeIntervalAfterTheLast) {
  StartClient();
  ASSERT_TRUE(Slots()->IsFreePlayAvailable()) << "the free trial";
  ASSERT_TRUE(Slots()->PlayMysteryBox().success);
  const int64_t played = TimeUtils::Now();
  Flush();
  const int64_t interval = StoredBox()->timeInterval;
  ASSERT_GT(interval, 3);
  EXPECT_FALSE(Slots()->IsFreePlayAvailable());

  RestartClient(static_cast<double>(interval - 3));
  ASSERT_TRUE(Testing::RunUntil([&] { return TimeUtils::Now() == played + interval - 1; }));
  EXPECT_EQ(Slots()->TimeToNextFreePlay(), 1);
  EXPECT_FALSE(Slots()->IsFreePlayAvailable());
  ASSERT_TRUE(Testing::RunUntil([&] { return TimeUtils::Now() == played + interval; }));
  EXPECT_EQ(Slots()->TimeToNextFreePlay(), 0);
  ASSERT_TRUE(Slots()->IsFreePlayAvailable());
  ASSERT_TRUE(Slots()->PlayMysteryBox().success);
  Flush();
  EXPECT_EQ(StoredBox()->numFreeTimesPlayed, 2) << "the server counts it free as well";
}

// An interval from the server so long that the next free play would pass the end of time makes it
// never due, where the sum used to wrap round to a time long past and make every play free.
TEST_F(MysteryBoxTest, AnIntervalPastTheEndOfTimeMakesTheNextFreePlayNeverDue) {
  StartClient();
  ASSERT_TRUE(Slots()->PlayMysteryBox().success);
  Flush();
  server.EditStored<MysteryBoxDataMessage>(
      "SlotsData", [](MysteryBoxDataMessage& box) { box.timeInterval = INT64_MAX; });
  RestartClient(86400 * 3);
  EXPECT_FALSE(Slots()->IsFreePlayAvailable());
  EXPECT_GT(Slots()->TimeToNextFreePlay(), INT64_MAX / 2);

  // A client that plays for free all the same is refused, and the server pays nothing.
  const std::vector<int64_t> balances = StoredBalances();
  const auto believed = StoredBox();
  believed->timeInterval = 0;
  DeliverModels({{"SlotsData", believed}});
  ASSERT_TRUE(Slots()->IsFreePlayAvailable());
  ASSERT_TRUE(Slots()->PlayMysteryBox().success);
  Events().FlushChangeEvents(false);
  Settle();
  EXPECT_EQ(StoredBox()->numFreeTimesPlayed, 1);
  EXPECT_EQ(StoredBalances(), balances);
  EXPECT_FALSE(Slots()->IsFreePlayAvailable()) << "the server's answer puts the box right";
}

// A play whose scripted prize the pool lacks still costs its price and counts, pays nothing and
// reports no payout, and the server, drawing it again, agrees.
TEST_F(MysteryBoxTest, AScriptedPrizeThatThePoolLacksIsPaidForAndPaysNothing) {
  server.EditStored<MysteryBoxDataMessage>("SlotsData", [](MysteryBoxDataMessage& box) {
    box.numFreeTrials = 0;
    box.supportsPeriodicFreePlay = false;
    box.paidScriptedOutcome = New<IntToIntDictionaryMessage>();
    box.paidScriptedOutcome->data = {{1, 999}};
  });
  StartClient();
  const std::vector<int64_t> before = StoredBalances();
  const PlayMysteryBoxResult result = Slots()->PlayMysteryBox();
  ASSERT_TRUE(result.success);
  EXPECT_EQ(result.selectedPayout->PayoutId(), 0);
  EXPECT_TRUE(result.grantedRewards.empty());
  Flush();
  EXPECT_EQ(StoredBox()->numPaidTimesPlayed, 1);
  std::vector<int64_t> paid = before;
  paid[1] -= 5;  // the box's price in gems
  EXPECT_EQ(StoredBalances(), paid);
}

}  // namespace
}  // namespace Tarnix::Game::MysteryBox
