#include <climits>
#include <limits>

#include "core/random/power_up_draws.h"
#include "features/economy/rewards/app_rewards.h"
#include "game/bingo/power_ups/power_up_level_count_map.h"
#include "game/bingo/power_ups/power_up_package.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/power_ups/power_up.h"
#include "game_data/power_ups/power_up_manager.h"
#include "message_yaml/message_yaml.h"
#include "protocol/messages/bingo/power_ups/power_up.gen.h"
#include "protocol/messages/bingo/power_ups/power_up_events.gen.h"
#include "protocol/messages/bingo/shop/app_item_list.gen.h"
#include "server/features/wallet.h"
#include "tests/support/client/client_test.h"
#include "tests/support/game/game_models.h"

// The catalogue of power-ups, the player's stock of them and the packages that sell them, on the
// sample data of the local server with the catalogue and the packages that a test hands over.
namespace Tarnix::Game::PowerUps {
namespace {

constexpr int kCoins = 1;

class PowerUpCatalogueTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override { models.Load(context); }
  void TearDown() override { models.CleanUp(); }

  void Catalogue(const std::string& yaml) {
    DeliverModels({{"PowerUpList", MessageYaml::Parse<PowerUpListMessage>(yaml)}});
  }

  void Packages(const std::string& yaml) {
    DeliverModels({{"PowerUpPackagesLists", MessageYaml::Parse<PowerUpPackageListsMessage>(yaml)}});
  }

  /// What a purchase answered: its success text or its refusal.
  static std::string Buy(const Ref<IPowerUpPackage>& package) {
    std::string answer;
    package->Purchase(
        Closure([&](const std::string& text) { answer = text; }),
        Closure([&](const CurrencyShop::PurchaseFailure& failure) { answer = failure.error; }),
        Closure([&] { answer = "cancelled"; }));
    return answer;
  }

  static int64_t Coins() {
    return Currency::CurrencyManagerFactory::GetCurrencyManager()
        ->GetUserCurrency(kCoins)
        ->Amount();
  }

  Testing::GameModels models;
};

TEST_F(PowerUpCatalogueTest, UnknownIdsAndLevelsGiveTheNullsAndALaterEntryReplacesAnEarlier) {
  StartClient();
  Catalogue(R"(
  - {powerUpId: 7, itemId: 101, name: First}
  - powerUpId: 8
    itemId: 102
    name: Second
    powerUpBehavioursPerLevel:
      2: {behaviour: Cash, amount: 2, specialTileId: 1}
      3: {behaviour: Cash, amount: 3, specialTileId: 1}
  - {powerUpId: 7, itemId: 103, name: Again})");
  const Ref<PowerUpManager> manager = PowerUpManager::Instance();

  const auto list = manager->GetPowerUpList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->Name(), "Again") << "in the order of the ids' first places, the later entry";
  EXPECT_EQ(list[0]->ItemId(), 103);
  EXPECT_EQ(list[1]->PowerUpId(), 8);

  const Ref<IPowerUp> unknown = manager->GetPowerUp(99);
  EXPECT_FALSE(IPowerUpExtensions::IsValid(unknown));
  EXPECT_EQ(unknown->Name(), "Invalid PowerUp");
  EXPECT_EQ(unknown->GetBehaviourAtChargeLevel(3)->BehaviourName(), "");
  EXPECT_EQ(manager->GetUserPowerUpAmount(99)->powerUp, unknown);

  const Ref<IPowerUp> second = manager->GetPowerUp(8);
  const struct {
    int level;
    std::string behaviour;
    int amount;
  } levels[] = {{1, "", 0}, {2, "Cash", 2}, {3, "Cash", 3}, {4, "Cash", 3}};
  for (const auto& [level, behaviour, amount] : levels) {
    const auto at = second->GetBehaviourAtChargeLevel(level);
    EXPECT_EQ(at->BehaviourName(), behaviour) << "level " << level;
    EXPECT_EQ(at->Amount(), amount) << "level " << level;
  }
}

// A charge level that the catalogue names without its behaviour (an entry with a key and no value,
// which the wire gives as none) does nothing, as a level without an entry below the first does,
// where asking it anything threw.
TEST_F(PowerUpCatalogueTest, AChargeLevelNamedWithoutItsBehaviourDoesNothing) {
  const auto message = New<PowerUpMessage>();
  message->powerUpBehavioursPerLevel = New<PowerUpBehaviourPerLevelDictionaryMessage>();
  message->powerUpBehavioursPerLevel->data.Add(2, nullptr);
  const auto powerUp = New<PowerUp>(message);
  EXPECT_NO_THROW({
    const auto at = powerUp->GetBehaviourAtChargeLevel(3);
    EXPECT_EQ(at->BehaviourName(), "");
    EXPECT_EQ(at->Amount(), 0);
    EXPECT_EQ(at->CardCount(), 0);
  });
}

TEST_F(PowerUpCatalogueTest, OnlyKnownPowerUpsAreCollectedAndOnlyOwnedOnesFired) {
  StartClient();
  const Ref<PowerUpManager> manager = PowerUpManager::Instance();
  const Ref<IPowerUp> powerUp = manager->GetPowerUpList().front();
  const int id = powerUp->PowerUpId();
  int notices = 0;
  const Subscription heard =
      PowerUpManager::PowerUpInventoryChanged().Subscribe(Closure([&] { ++notices; }));

  while (manager->GetUserPowerUpAmount(id)->amount > 0) ASSERT_TRUE(manager->ConsumePowerUp(id));
  notices = 0;
  const int total = manager->GetTotalUserPowerUpAmount();
  EXPECT_FALSE(manager->ConsumePowerUp(id)) << "none left";
  EXPECT_FALSE(manager->CollectPowerUp(999, 3)) << "not in the catalogue";
  EXPECT_FALSE(manager->ConsumePowerUp(999));
  EXPECT_EQ(manager->GetTotalUserPowerUpAmount(), total);
  EXPECT_EQ(notices, 0);

  // One record for the id, which every read brings up to date.
  const Ref<PowerUpAmount> held = manager->GetUserPowerUpAmount(id);
  EXPECT_TRUE(manager->CollectPowerUp(id, 2));
  EXPECT_TRUE(manager->ConsumePowerUp(id));
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(manager->GetUserPowerUpAmount(id), held);
  EXPECT_EQ(held->amount, 1);
  EXPECT_EQ(manager->GetTotalUserPowerUpAmount(), total + 1);
}

// The login's answer brings a catalogue in place of the device's: the record of a power-up that was
// read before it, which a list handed out earlier shares, then stands for the new entry, as its
// count does, rather than keep the look and the behaviours of one that is gone.
TEST_F(PowerUpCatalogueTest, AStockReadBeforeANewCatalogueShowsTheNewEntry) {
  StartClient();
  Catalogue(R"(
  - powerUpId: 7
    itemId: 101
    name: Old
    thumbnail: old_boost
    powerUpBehavioursPerLevel: {1: {behaviour: Cash, amount: 1}})");
  const Ref<PowerUpManager> manager = PowerUpManager::Instance();
  const PowerUpAmounts before = manager->GetUserPowerUpListDisplay();
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(before[0]->powerUp->Name(), "Old");

  Catalogue(R"(
  - powerUpId: 7
    itemId: 101
    name: New
    thumbnail: new_boost
    powerUpBehavioursPerLevel: {1: {behaviour: Cash, amount: 5}})");
  for (const auto& owned :
       {manager->GetUserPowerUpList().at(0), manager->GetUserPowerUpAmount(7)}) {
    EXPECT_EQ(owned, before[0]) << "one record for the id";
    EXPECT_EQ(owned->powerUp, manager->GetPowerUp(7));
    EXPECT_EQ(owned->powerUp->Thumbnail(), "new_boost");
    EXPECT_EQ(owned->powerUp->GetBehaviourAtChargeLevel(1)->Amount(), 5);
  }
}

// A reward's quantity is the server's: as many as an int holds is one grant, at once, and the stock
// stops at the most an int holds rather than wrapping below none.
TEST_F(PowerUpCatalogueTest, ARewardOfAnyQuantityIsGrantedAtOnceAndTheStockStopsAtTheMost) {
  StartClient();
  const Ref<PowerUpManager> manager = PowerUpManager::Instance();
  const int id = manager->GetPowerUpList().front()->PowerUpId();
  int notices = 0;
  const Subscription heard =
      PowerUpManager::PowerUpInventoryChanged().Subscribe(Closure([&] { ++notices; }));
  const int before = manager->GetUserPowerUpAmount(id)->amount;
  New<Rewards::PowerUpReward>(id, 3)->Apply();
  EXPECT_EQ(manager->GetUserPowerUpAmount(id)->amount, before + 3);
  New<Rewards::PowerUpReward>(id, std::numeric_limits<int>::max())->Apply();
  EXPECT_EQ(manager->GetUserPowerUpAmount(id)->amount, std::numeric_limits<int>::max());
  New<Rewards::PowerUpReward>(id, 0)->Apply();
  EXPECT_EQ(notices, 2);
  // The total of the stocks, one of them at the most, overflowed an int.
  New<Rewards::PowerUpReward>(manager->GetPowerUpList().back()->PowerUpId(), 1)->Apply();
  EXPECT_EQ(manager->GetTotalUserPowerUpAmount(), std::numeric_limits<int>::max());

  // Two entries' quantities summed in an int overflowed.
  const auto both = New<Rewards::PowerUpReward>(Rewards::PowerUpQuantityList{
      {id, std::numeric_limits<int>::max()}, {id, std::numeric_limits<int>::max()}});
  EXPECT_EQ(both->Count(), std::numeric_limits<int>::max());
}

TEST_F(PowerUpCatalogueTest, PackagesNeedOnePriceAndAreRefusedFirstForWhatThePlayerLacks) {
  server.WithPlayer([](Server::Call& call) { Server::Wallet::Grant(call, kCoins, 2'000); });
  StartClient();
  Packages(R"(
  storePowerUpPackages:
    - {itemId: 121, name: Plain, cost: {currencyAmounts: [{currencyId: 1, amount: 100}]}}
    - itemId: 122
      name: Two prices
      cost: {currencyAmounts: [{currencyId: 1, amount: 100}, {currencyId: 2, amount: 1}]}
    - {itemId: 99999, name: No item, cost: {currencyAmounts: [{currencyId: 1, amount: 100}]}}
    - itemId: 122
      name: Quarter off
      cost: {currencyAmounts: [{currencyId: 1, amount: 100}]}
      discountedCost: {currencyAmounts: [{currencyId: 1, amount: 75}]}
    - itemId: 123
      name: Third off
      cost: {currencyAmounts: [{currencyId: 1, amount: 3}]}
      discountedCost: {currencyAmounts: [{currencyId: 1, amount: 2}]}
    - {itemId: 123, name: Too dear, cost: {currencyAmounts: [{currencyId: 1, amount: 999999}]}}
  inGamePowerUpPackages: [])");
  const auto& store = PowerUpPackageManager::Instance()->StorePowerUpPackages();
  std::vector<std::string> names;
  for (const auto& package : store) names.push_back(package->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Plain", "Quarter off", "Third off", "Too dear"}));
  ASSERT_EQ(store.size(), 4u);

  const struct {
    int price, before, discount;
  } prices[] = {{100, 100, 0}, {75, 100, 25}, {2, 3, 33}};
  for (size_t i = 0; i < std::size(prices); ++i) {
    const auto package = Cast<PowerUpPackage>(store[i]);
    EXPECT_EQ(package->Price(), prices[i].price) << package->Name();
    EXPECT_EQ(package->PriceBeforeDiscount(), prices[i].before) << package->Name();
    EXPECT_EQ(package->Discount(), prices[i].discount) << package->Name();
  }

  // A price past an int's reach shows as the most an int holds, not as its low bits.
  const auto vast = New<PowerUpPackage>(
      MessageYaml::Parse<PowerUpPackageMessage>(
          "{itemId: 123, cost: {currencyAmounts: [{currencyId: 1, amount: 4294967301}]}}"),
      nullptr);
  EXPECT_EQ(vast->Price(), INT_MAX);
  EXPECT_EQ(vast->PriceBeforeDiscount(), INT_MAX);
  // Nothing before the discount gives no discount, not the quotient of a division by nothing.
  const auto fromNothing =
      New<PowerUpPackage>(MessageYaml::Parse<PowerUpPackageMessage>(
                              "{itemId: 123, cost: {currencyAmounts: [{currencyId: 1, amount: 0}]},"
                              " discountedCost: {currencyAmounts: [{currencyId: 1, amount: 5}]}}"),
                          nullptr);
  EXPECT_EQ(fromNothing->Discount(), 0);

  // Short of coins is said first, even of a package that nothing could be drawn for.
  const Ref<PowerUpPackage> dear = Cast<PowerUpPackage>(store[3]);
  const Ref<PowerUpPackage> withoutDraw = New<PowerUpPackage>(
      MessageYaml::Parse<PowerUpPackageMessage>(
          "{itemId: 123, cost: {currencyAmounts: [{currencyId: 1, amount: 999999}]}}"),
      nullptr);
  EXPECT_EQ(Buy(withoutDraw), PowerUpPackage::kPurchaseErrorUserCannotAfford);
  const int64_t coins = Coins();
  const size_t queued = Events().ChangeEvents().ToArray().size();
  EXPECT_EQ(Buy(dear), PowerUpPackage::kPurchaseErrorUserCannotAfford);
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(Events().ChangeEvents().ToArray().size(), queued) << "a refusal queues nothing";

  // No in-game package: the round is offered the null one, which can't be bought.
  const Ref<IPowerUpPackage> offered =
      PowerUpPackageManager::Instance()->GetInGamePowerUpPackageForGame();
  EXPECT_EQ(offered, NullPowerUpPackage::Instance());
  EXPECT_FALSE(offered->CanUserPurchasePowerUpPackage());
  EXPECT_EQ(Buy(offered), PowerUpPackage::kPurchaseErrorInvalidPackage);
}

// A package's power-ups are drawn as it is bought, and the draws stop at their most: the store's
// tile and its confirmation say no more than that.
TEST_F(PowerUpCatalogueTest, APackageOfMorePowerUpsThanTheDrawsGiveShowsWhatTheyGive) {
  StartClient();
  DeliverModels({{"Items", MessageYaml::Parse<AppItemListMessage>(R"(
  - baseItem: {itemId: 124, name: Small, quantity: 40}
  - baseItem: {itemId: 125, name: Vast, quantity: 5000})")}});
  constexpr int kMost = Core::PowerUpDraws::kMostDraws;
  const struct {
    int itemId, shown;
  } packages[] = {{124, 40}, {125, kMost}};
  for (const auto& [itemId, shown] : packages) {
    const auto package =
        New<PowerUpPackage>(MessageYaml::Parse<PowerUpPackageMessage>(
                                "{itemId: " + std::to_string(itemId) +
                                ", cost: {currencyAmounts: [{currencyId: 1, amount: 10}]}}"),
                            nullptr);
    EXPECT_EQ(package->RewardAmount(), shown) << itemId;
  }
}

TEST(PowerUpLevelCountMapTest, ADecrementToNothingTakesTheLevelOutOfTheTally) {
  PowerUpLevelCountMap used;
  used.Increment(3, 1);
  used.Increment(3, 2);
  used.Increment(4, 2);
  used.Decrement(3, 2);
  used.Decrement(3, 3);
  EXPECT_EQ(used.GetTotalCount(3, 2), 0);
  EXPECT_EQ(used.GetTotalCount(), 2);

  PowerUpLevelCountMap copy;
  copy.Increment(9, 1);
  copy.CopyFrom(used);
  EXPECT_EQ(copy.GetTotalCount(), 3) << "keeps what the other lacks";
  used.Clear();
  EXPECT_EQ(copy.GetTotalCount(4, 2), 1);
}

}  // namespace
}  // namespace Tarnix::Game::PowerUps
