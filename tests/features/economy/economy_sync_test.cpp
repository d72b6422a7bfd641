#include <limits>
#include <random>

#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "core/random/power_up_draws.h"
#include "core/time/time_utils.h"
#include "features/cosmetics/game_customization_rewards.h"
#include "features/economy/app_reward_handlers.h"
#include "features/economy/chests/mystery_chest_manager.h"
#include "features/economy/chests/mystery_chest_payout.h"
#include "features/economy/currency/user_currency_manager.h"
#include "features/economy/daily_bonus/daily_bonus_model.h"
#include "features/economy/mystery_boxes/app_mystery_box.h"
#include "features/economy/rewards/app_rewards.h"
#include "game/bingo/power_ups/power_up_package.h"
#include "game_data/app_constants.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/user/app_user_stats.h"
#include "protocol/messages/bingo/power_ups/power_up_events.gen.h"
#include "protocol/messages/bingo/shop/app_item.gen.h"
#include "server/features/chests.h"
#include "server/features/player.h"
#include "server/features/round_completion.h"
#include "server/features/wallet.h"
#include "tests/support/client/client_test.h"
#include "tests/support/game/game_models.h"

// The whole economy against the local server: after many seeded actions of every kind, what the
// client shows is what the server stored.
namespace Tarnix::Game {
namespace {

using namespace Core;

constexpr int kGems = 2;
constexpr int kKeys = 4;
constexpr int kScratchCards = 5;
constexpr int kRoom = 1;

class EconomySyncTest : public Testing::ClientTest {
 protected:
  void LoadModels(GameContextController& context) override {
    using namespace Rewards;
    RewardFactoryManager::SetFactory(New<AppRewardFactory>(New<RewardFactory>()));
    RewardManager::RegisterRewardHandler(AppRewardType::PowerUp, New<PowerUpRewardHandler>());
    RewardManager::RegisterRewardHandler(AppRewardType::RandomPowerUp,
                                         New<RandomPowerUpRewardHandler>());
    RewardManager::RegisterRewardHandler(AppRewardType::RandomMysteryBoxPowerUp,
                                         New<RandomMysteryBoxPowerUpRewardHandler>());
    RewardManager::RegisterRewardHandler(AppRewardType::GameCustomization,
                                         New<GameCustomization::GameCustomizationRewardHandler>());
    RewardManager::RegisterRewardHandler(AppRewardType::DailyBonus, New<DailyBonusRewardHandler>());
    models.Load(context);
  }

  void TearDown() override { models.CleanUp(); }

  /// Every balance and every power-up, as the client has them and as the server stored them.
  void ExpectTheServersValues(const std::string& when) {
    const auto currencies = Currency::CurrencyManagerFactory::GetCurrencyManager();
    const auto powerUps = PowerUps::PowerUpManager::Instance();
    const auto items = server.Stored<AppUserItemListMessage>("AppUserItemList");
    server.WithPlayer([&](Server::Call& call) {
      for (int id = 1; id <= 12; ++id) {
        EXPECT_EQ(currencies->GetUserCurrency(id)->Amount(), Server::Wallet::Balance(call, id))
            << "currency " << id << " " << when;
      }
    });
    for (const auto& powerUp : powerUps->GetPowerUpList()) {
      int stored = 0;
      for (const auto& row : items->values) {
        if (row->metaItemId == powerUp->ItemId()) stored = row->count;
      }
      EXPECT_EQ(powerUps->GetUserPowerUpAmount(powerUp->PowerUpId())->amount, stored)
          << "power-up " << powerUp->PowerUpId() << " " << when;
    }
  }

  Ref<MysteryChest::MysteryChestManager> MakeChests(int count) {
    Ref<MysteryChestPayoutListMessage> pool;
    // The chests are a round's, which the server has heard of before they open.
    Flush();
    server.WithPlayer([&](Server::Call& call) {
      pool = Server::Chests::MakePayoutPool(call);
      Server::CompletedRound::KeepChests(call, count);
    });
    MysteryChest::ChestPayouts payouts;
    for (const auto& entry : pool->values)
      payouts.push_back(New<MysteryChest::MysteryChestPayout>(*entry));
    const auto constants = AppConstants::Instance();
    return New<MysteryChest::MysteryChestManager>(
        count, 0, kRoom, std::move(payouts), constants->KeysCurrencyId(), kGems,
        constants->FavorPerMysteryChestKey(), nullptr, nullptr, 1);
  }

  Testing::GameModels models;
};

TEST_F(EconomySyncTest, AThousandSeededActionsLeaveTheClientAndTheServerAlike) {
  server.WithPlayer([](Server::Call& call) {
    Server::Wallet::Grant(call, kGems, 4000);
    Server::Wallet::Grant(call, kKeys, 60);
    Server::Wallet::Grant(call, kScratchCards, 40);
  });
  StartClient();
  std::mt19937 dice(20261228);
  const auto pick = [&](int below) {
    return std::uniform_int_distribution<int>(0, below - 1)(dice);
  };
  int chestsOpened = 0, boxesPlayed = 0, packagesBought = 0, bonusesClaimed = 0;

  for (int action = 0; action < 1000; ++action) {
    if (action % 250 == 249) {
      Flush();
      ExpectTheServersValues("after action " + std::to_string(action));
      RestartClient(86400);  // a new day, and a new login
      continue;
    }
    switch (pick(4)) {
      case 0: {
        const auto chests = MakeChests(1 + pick(5));
        for (const auto& package :
             {chests->GetKeysMysteryChestPackage(), chests->GetFavorMysteryChestPackage()}) {
          if (chests->CanOpenChestPackage(package)) chestsOpened += package.Quantity();
          chests->OpenChestPackage(package);
        }
        break;
      }
      case 1: {
        const auto type = pick(2) ? MysteryBox::AppMysteryBoxType::Slots
                                  : MysteryBox::AppMysteryBoxType::Scratcher;
        if (MysteryBox::MysteryBoxManagerFactory::GetManager(type)->PlayMysteryBox().success)
          ++boxesPlayed;
        break;
      }
      case 2: {
        const auto& packages = PowerUps::PowerUpPackageManager::Instance()->StorePowerUpPackages();
        if (packages.empty()) break;
        const auto package = packages[pick(static_cast<int>(packages.size()))];
        package->Purchase(Closure([&](const std::string&) { ++packagesBought; }),
                          Closure([](const CurrencyShop::PurchaseFailure&) {}), Closure([] {}));
        break;
      }
      default:
        if (DailyBonus::DailyBonusModel().ClaimBonus()) ++bonusesClaimed;
        break;
    }
  }
  Flush();
  ExpectTheServersValues("at the end");
  EXPECT_GT(chestsOpened, 100);
  EXPECT_GT(boxesPlayed, 10);
  EXPECT_GT(packagesBought, 50);
  EXPECT_GE(bonusesClaimed, 3);

  // A restart changes neither side.
  RestartClient();
  ExpectTheServersValues("after a restart");
}

// A package's power-ups are drawn from how many packages the player had bought before it and the
// package's item id, keyed by the player's id: neither the clock, nor other events queued between
// two purchases, nor a restart move the draw, and each purchase queued in a row has its own count.
// The server draws the same from its own count.
// Balances at the top of the range stay there when a bonus pays into them, on the client as on
// the server, so that a restart shows what the player saw.
TEST_F(EconomySyncTest, ABalanceAtTheTopStaysThereOnBothSidesAndAcrossARestart) {
  server.WithPlayer([](Server::Call& call) {
    for (int id = 1; id <= 12; ++id) Server::Wallet::Grant(call, id, INT64_MAX - 1);
  });
  StartClient();
  ASSERT_TRUE(DailyBonus::DailyBonusModel().ClaimBonus());
  Flush();
  ExpectTheServersValues("after the bonus");
  const auto currencies = Currency::CurrencyManagerFactory::GetCurrencyManager();
  int atTheTop = 0;
  for (int id = 1; id <= 12; ++id) {
    EXPECT_GE(currencies->GetUserCurrency(id)->Amount(), INT64_MAX - 1) << "currency " << id;
    atTheTop += currencies->GetUserCurrency(id)->Amount() == INT64_MAX;
  }
  EXPECT_GT(atTheTop, 0) << "the bonus paid into no balance";
  RestartClient();
  ExpectTheServersValues("after a restart");
}

TEST_F(EconomySyncTest, APackagesDrawIsSeededByItsPlaceAmongThePlayersPurchases) {
  server.WithPlayer([](Server::Call& call) { Server::Wallet::Grant(call, 1, 20'000); });
  StartClient();
  const int userId = UserInfo::Instance()->Id();
  int64_t bought = 0;
  for (const double away : {0.0, 0.0, 3600.0, 0.0}) {
    if (away > 0) RestartClient(away);
    const auto package = PowerUps::PowerUpPackageManager::Instance()->StorePowerUpPackages()[1];
    AppUserStats::Instance()->SetBetModesIntroViewSeen(
        !AppUserStats::Instance()->BetModesIntroViewSeen());
    std::string result;
    package->Purchase(
        Closure([&](const std::string& text) { result = text; }),
        Closure([&](const CurrencyShop::PurchaseFailure& failure) { result = failure.error; }),
        Closure([] {}));
    ASSERT_EQ(result, "Success!!!!");

    const std::string text = PowerUpDraws::PackageText(bought++, package->ItemId());
    PowerUps::RandomPowerUpGenerator seeded(userId);
    const auto drawn = package->GetLastPurchasedPowerupRewards();
    const auto expected = seeded.GeneratePowerUps(text, package->RewardAmount());
    EXPECT_EQ(std::vector(drawn.begin(), drawn.end()),
              std::vector(expected.begin(), expected.end()))
        << text;
    const auto queued =
        Cast<BuyPowerUpPackageChangeEventMessage>(Events().ChangeEvents().ToArray().back());
    EXPECT_EQ(queued->hash, text);
    EXPECT_EQ(AppUserStats::Instance()->NumPowerUpPackagesBought(), bought);
  }
  Flush();
  ExpectTheServersValues("after four packages");
  server.WithPlayer([&](Server::Call& call) {
    EXPECT_EQ(Server::UserStat(call, "PowerUps", "NumPowerUpPackagesBought"), bought);
  });
  RestartClient();
  EXPECT_EQ(AppUserStats::Instance()->NumPowerUpPackagesBought(), bought);
}

// The count of packages bought is the server's record, which may stand at the top of its range: a
// purchase there leaves it at the top on both sides, and the draw is the one that count seeds.
TEST_F(EconomySyncTest, APurchaseAtTheTopOfTheCountOfPackagesLeavesItThereOnBothSides) {
  constexpr int64_t kTop = std::numeric_limits<int64_t>::max();
  server.WithPlayer([](Server::Call& call) {
    Server::Wallet::Grant(call, 1, 20'000);
    Server::UserStat(call, "PowerUps", "NumPowerUpPackagesBought") = kTop;
  });
  StartClient();
  ASSERT_EQ(AppUserStats::Instance()->NumPowerUpPackagesBought(), kTop);
  const auto package = PowerUps::PowerUpPackageManager::Instance()->StorePowerUpPackages()[1];
  std::string result;
  package->Purchase(
      Closure([&](const std::string& text) { result = text; }),
      Closure([&](const CurrencyShop::PurchaseFailure& failure) { result = failure.error; }),
      Closure([] {}));
  ASSERT_EQ(result, "Success!!!!");
  EXPECT_EQ(AppUserStats::Instance()->NumPowerUpPackagesBought(), kTop);
  Flush();
  server.WithPlayer([&](Server::Call& call) {
    EXPECT_EQ(Server::UserStat(call, "PowerUps", "NumPowerUpPackagesBought"), kTop);
  });
  ExpectTheServersValues("after a purchase at the top");
}

// A crash after a purchase's event was kept and before the models were leaves the kept count of
// packages one behind the queue: the start counts the kept purchase again, so the client's count
// is the server's once the queue reaches it, and its next package draws what the server draws.
TEST_F(EconomySyncTest, APurchaseKeptAheadOfItsModelsLeavesTheCountAsTheServersAfterACrash) {
  server.WithPlayer([](Server::Call& call) { Server::Wallet::Grant(call, 1, 20'000); });
  StartClient();
  const auto buy = [] {
    const auto package = PowerUps::PowerUpPackageManager::Instance()->StorePowerUpPackages()[1];
    std::string result;
    package->Purchase(
        Closure([&](const std::string& text) { result = text; }),
        Closure([&](const CurrencyShop::PurchaseFailure& failure) { result = failure.error; }),
        Closure([] {}));
    EXPECT_EQ(result, "Success!!!!");
  };
  CrashEngineLeaving(DataFolderWhileWritesWait(buy));
  StartOffline();
  ASSERT_EQ(AppUserStats::Instance()->NumPowerUpPackagesBought(), 0) << "kept behind the queue";
  ASSERT_TRUE(LogIn());
  Flush();
  server.WithPlayer([&](Server::Call& call) {
    EXPECT_EQ(Server::UserStat(call, "PowerUps", "NumPowerUpPackagesBought"), 1);
  });
  EXPECT_EQ(AppUserStats::Instance()->NumPowerUpPackagesBought(), 1);
  ExpectTheServersValues("after the kept purchase was sent");

  buy();
  Flush();
  EXPECT_EQ(AppUserStats::Instance()->NumPowerUpPackagesBought(), 2);
  ExpectTheServersValues("after the next purchase");
}

}  // namespace
}  // namespace Tarnix::Game
