#include <chrono>
#include <climits>
#include <map>
#include <set>
#include <stdexcept>

#include "base/format.h"
#include "client/context/game_context_controller.h"
#include "features/economy/ads/rewarded_video_ads.h"
#include "features/economy/chests/mystery_chest_manager.h"
#include "features/economy/chests/mystery_chest_payout_reward.h"
#include "features/economy/currency/user_currency_manager.h"
#include "features/economy/rewards/app_rewards.h"
#include "features/economy/slots/slots_manager.h"
#include "features/economy/slots/slots_reel_view_model.h"
#include "features/shop/products/price_text.h"
#include "game_data/app_constants.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/power_ups/random_power_up_generator.h"
#include "game_data/user/app_user_info.h"
#include "protocol/messages/bingo/round/mystery_chest.gen.h"
#include "protocol/messages/bingo/shop/slots.gen.h"
#include "protocol/messages/change_events/ad_events.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "server/features/round_completion.h"
#include "server/features/wallet.h"
#include "tests/features/economy/feature_managers.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/client/change_event_journal.h"
#include "tests/support/client/client_test.h"
#include "tests/support/game/failing_power_up_stock.h"

// The economy's mended faults, and what a round's chests cost, against the local server.
namespace Tarnix::Game {
namespace {

using namespace Core;

constexpr int kCoins = 1;
constexpr int kGems = 2;
constexpr int kKeys = 4;

TEST(PriceTextTest, GroupedPricesReadWholeAndAFullDiscountShowsThePlainPrice) {
  struct Case {
    std::string text;
    double amount;
  };
  for (const Case& each : std::vector<Case>{{"$1,234.56", 1234.56},
                                            {"1.234,56 €", 1234.56},
                                            {"$0.99", 0.99},
                                            {"¥1,200", 1200},
                                            {"free", 0}}) {
    EXPECT_DOUBLE_EQ(CurrencyShop::PriceText(each.text).Amount(), each.amount) << each.text;
  }
  EXPECT_EQ(CurrencyShop::PriceText("$1,234.56").BeforeDiscount(50), "$2,469.12");
  EXPECT_EQ(CurrencyShop::PriceText("$0.99").BeforeDiscount(0), "$0.99");
}

/// Gives every power-up a weight of its own.
class FixedWeights final : public PowerUps::IPowerUpHandler {
 public:
  explicit FixedWeights(int weight) : _weight(weight) {}
  std::vector<Ref<PowerUps::IPowerUp>> GetPowerUpList() const override {
    return PowerUps::PowerUpManager::Instance()->GetPowerUpList();
  }
  bool ConsumePowerUp(int) override { return false; }
  bool CollectPowerUp(int, int) override { return false; }
  int GetWeightForPowerUp(const PowerUps::IPowerUp&) const override { return _weight; }

 private:
  int _weight;
};

/// Some power-ups of the catalogue, in the test's order and with the test's weights; it keeps what
/// it is asked to store.
class ListedWeights final : public PowerUps::IPowerUpHandler {
 public:
  ListedWeights(std::vector<Ref<PowerUps::IPowerUp>> list, std::map<int, int> weights)
      : _list(std::move(list)), _weights(std::move(weights)) {}
  std::vector<Ref<PowerUps::IPowerUp>> GetPowerUpList() const override { return _list; }
  bool ConsumePowerUp(int) override { return false; }
  bool CollectPowerUp(int powerUpId, int count) override {
    collected.emplace_back(powerUpId, count);
    return true;
  }
  int GetWeightForPowerUp(const PowerUps::IPowerUp& powerUp) const override {
    return _weights.at(powerUp.PowerUpId());
  }

  std::vector<std::pair<int, int>> collected;

 private:
  std::vector<Ref<PowerUps::IPowerUp>> _list;
  std::map<int, int> _weights;
};

class EconomyTest : public Testing::ClientTest {
 protected:
  void LoadModels(GameContextController& context) override {
    const auto currencies = New<Currency::CurrencyManager>();
    currencies->InitGameContextModel(context);
    Currency::CurrencyManagerFactory::SetCurrencyManager(currencies);
    AppConstants::Instance()->InitGameContextModel(context, "AppConstants", CacheDataType::System,
                                                   false);
    AppUserInfo::Instance()->InitGameContextModel(context, "UserInfo", CacheDataType::User, false);
    PowerUps::PowerUpManager::Instance()->InitGameContextModel(context);
    Slots::SlotsManager::Instance()->InitGameContextModel(context);
    Rewards::RewardFactoryManager::SetFactory(
        New<Rewards::AppRewardFactory>(New<Rewards::RewardFactory>()));
    Testing::InstallCollectibleManager(context);
  }

  static int64_t Balance(int currencyId) {
    return Currency::CurrencyManagerFactory::GetCurrencyManager()
        ->GetUserCurrency(currencyId)
        ->Amount();
  }
  /// A pool of one payout: ten coins a chest.
  static MysteryChest::ChestPayouts TenCoinsAChest() {
    MysteryChestPayoutMessage coins;
    coins.weight = 1;
    coins.rewardMessage = New<MysteryChestPayoutRewardMessage>();
    coins.rewardMessage->rewardedCurrencyGroupMessage =
        New<GameCurrencyAmountGroupMessage>(kCoins, 10, true);
    return {New<MysteryChest::MysteryChestPayout>(coins)};
  }
  /// The last round left `chests` unopened, and the player has no key and fifty gems.
  void KeepChestsWithNoKeyAndFiftyGems(int chests) {
    server.WithPlayer([chests](Server::Call& call) {
      Server::Wallet::Charge(call, kKeys, Server::Wallet::Balance(call, kKeys));
      Server::Wallet::Grant(call, kGems, 50);
      Server::CompletedRound::KeepChests(call, chests);
    });
  }
  int64_t Stored(int currencyId) {
    int64_t amount = 0;
    server.WithPlayer(
        [&](Server::Call& call) { amount = Server::Wallet::Balance(call, currencyId); });
    return amount;
  }
};

TEST_F(EconomyTest, RandomPowerUpsOfNoWeightDrawNothing) {
  StartClient();
  ASSERT_FALSE(PowerUps::PowerUpManager::Instance()->GetPowerUpList().empty());
  PowerUps::RandomPowerUpGenerator weightless(7, New<FixedWeights>(0));
  EXPECT_FALSE(weightless.CanGeneratePowerUp());
  EXPECT_TRUE(weightless.GeneratePowerUps("box", 3).empty());
  // Nor do weights that add up past an int, as the server's draw of the same catalogue doesn't.
  PowerUps::RandomPowerUpGenerator overweight(7, New<FixedWeights>(INT_MAX));
  EXPECT_FALSE(overweight.CanGeneratePowerUp());
  EXPECT_TRUE(overweight.GeneratePowerUps("box", 3).empty());
  PowerUps::RandomPowerUpGenerator weighted(7, New<FixedWeights>(1));
  int drawn = 0;
  for (const auto& [id, count] : weighted.GeneratePowerUps("box", 3)) drawn += count;
  EXPECT_EQ(drawn, 3);
}

// Anyone who knows the text, the seed and the catalogue draws the same power-ups, whatever order
// their catalogue lists them in: the server repeats the draw rather than being told it.
TEST_F(EconomyTest, ARandomDrawIgnoresTheCataloguesOrderAndStoresEachUnitApart) {
  StartClient();
  std::vector<Ref<PowerUps::IPowerUp>> list =
      PowerUps::PowerUpManager::Instance()->GetPowerUpList();
  ASSERT_GE(list.size(), 3u);
  list.resize(3);
  const int never = list[0]->PowerUpId();
  const std::map<int, int> weights{
      {never, 0}, {list[1]->PowerUpId(), 5}, {list[2]->PowerUpId(), 5}};
  const auto forwards = New<ListedWeights>(list, weights);
  const auto backwards = New<ListedWeights>(std::vector(list.rbegin(), list.rend()), weights);
  const auto asMap = [](const PowerUps::PowerUpCounts& counts) {
    return std::map<int, int>(counts.begin(), counts.end());
  };

  PowerUps::RandomPowerUpGenerator generator(7, forwards);
  const std::map<int, int> drawn = asMap(generator.GeneratePowerUps("box", 300));
  EXPECT_EQ(drawn,
            asMap(PowerUps::RandomPowerUpGenerator(7, backwards).GeneratePowerUps("box", 300)));
  EXPECT_NE(drawn,
            asMap(PowerUps::RandomPowerUpGenerator(8, forwards).GeneratePowerUps("box", 300)));
  EXPECT_FALSE(drawn.contains(never)) << "a weight of 0 is never drawn";
  EXPECT_TRUE(forwards->collected.empty()) << "a draw alone stores nothing";
  EXPECT_TRUE(generator.GeneratePowerUps("box", 0).empty());

  // Without weights each is as likely as the others.
  PowerUps::RandomPowerUpGenerator even(7, New<PowerUps::WeightlessPowerUpHandler>(forwards));
  for (const auto& powerUp : list) {
    const int count = asMap(even.GeneratePowerUps("box", 300))[powerUp->PowerUpId()];
    EXPECT_GT(count, 70) << powerUp->PowerUpId();
    EXPECT_LT(count, 130) << powerUp->PowerUpId();
  }

  // Stored one unit at a time, so that the stock hears of each.
  int units = 0;
  for (const auto& [id, count] : generator.GenerateAndStorePowerUps("box", 6)) units += count;
  EXPECT_EQ(units, 6);
  ASSERT_EQ(forwards->collected.size(), 6u);
  for (const auto& [id, count] : forwards->collected) EXPECT_EQ(count, 1);

  // A number of draws as far as an int goes draws the most that one package or reward draws.
  units = 0;
  for (const auto& [id, count] : generator.GeneratePowerUps("box", INT_MAX)) units += count;
  EXPECT_EQ(units, PowerUps::kMostRandomPowerUps);
}

// A unit that fails as it is stored is logged and passed over: the others are stored and the draw
// comes back for the claim that tells the server, where the throw left the rest unstored and the
// purchase or the gift's acceptance unreported.
TEST_F(EconomyTest, AUnitThatFailsAsItIsStoredHoldsBackNeitherTheOthersNorTheDraw) {
  StartClient();
  std::vector<Ref<PowerUps::IPowerUp>> list =
      PowerUps::PowerUpManager::Instance()->GetPowerUpList();
  ASSERT_GE(list.size(), 2u);
  list.resize(2);
  const auto stock = New<ListedWeights>(
      list, std::map<int, int>{{list[0]->PowerUpId(), 5}, {list[1]->PowerUpId(), 5}});
  PowerUps::RandomPowerUpGenerator generator(7, New<Testing::FirstCollectThrows>(stock));
  Testing::ExpectLoggedError("the stock can't take it");
  int units = 0;
  EXPECT_NO_THROW({
    for (const auto& [id, count] : generator.GenerateAndStorePowerUps("box", 6)) units += count;
  });
  EXPECT_EQ(units, 6);
  EXPECT_EQ(stock->collected.size(), 5u);
}

TEST_F(EconomyTest, ReelsWithOneKindOfSymbolAcceptARowThatLooksLikeAWin) {
  auto& symbols = server.GameModel<WinningSymbolListMessage>("SlotsWinningSymbols").values;
  symbols.resize(1);
  StartClient();
  ASSERT_EQ(Slots::SlotsManager::Instance()->GetSymbolList().size(), 1u);
  Slots::SlotsReelViewModel reels({4, 4, 4});
  reels.RefreshWinningResult(3, {});  // came back: no row is redrawn for ever
  for (int reel = 0; reel < 3; ++reel) EXPECT_GE(reels.GetSymbolsForReel(reel).size(), 3u);
}

// A payout's symbols are found by id among the reply's: many ids among many symbols take time with
// their lengths, not with their product, which held the frame for seconds. The first symbol of an
// id is the one found, and an id of none the null symbol.
TEST_F(EconomyTest, APayoutOfManyIdsAmongManySymbolsIsFoundInTimeWithItsLength) {
  constexpr int kMany = 20000;
  constexpr int kPayoutId = 4242;
  auto& symbols = server.GameModel<WinningSymbolListMessage>("SlotsWinningSymbols").values;
  symbols.clear();
  for (int id = 1; id <= kMany; ++id) {
    symbols.push_back(New<WinningSymbolMessage>());
    symbols.back()->symbolId = id;
    symbols.back()->letter = Format("S{0}", id);
  }
  symbols.push_back(New<WinningSymbolMessage>());
  symbols.back()->symbolId = kMany;
  symbols.back()->letter = "a second of the last id";
  auto& payouts =
      server.GameModel<WinningSymbolsForPayoutListMessage>("SlotsWinningSymbolsForPayout").values;
  payouts.push_back(New<WinningSymbolsForPayoutMessage>());
  payouts.back()->payoutId = kPayoutId;
  // Half of them name no symbol, so that each of those looked at every symbol.
  for (int i = 0; i < kMany; ++i) payouts.back()->winningSymbolIds.push_back(i % 2 ? kMany : -i);
  StartClient();

  const auto began = Tarnix::Testing::WorkClock::now();
  const Slots::SymbolList found =
      Slots::SlotsManager::Instance()->GetWinningSymbolsForPayout(kPayoutId);
  const std::chrono::duration<double> took = Tarnix::Testing::WorkClock::now() - began;
  EXPECT_LT(took.count(), 1.0);
  ASSERT_EQ(found.size(), static_cast<size_t>(kMany));
  EXPECT_EQ(found[0], Slots::NullWinningSymbol::Instance());
  EXPECT_EQ(found[1]->Letter(), Format("S{0}", kMany)) << "the first symbol of the id";
}

// A symbol's reward is read from its record once, when the symbol is made, not at every look.
TEST_F(EconomyTest, ASymbolKeepsTheRewardMadeWithIt) {
  StartClient();
  const Slots::SymbolList& kinds = Slots::SlotsManager::Instance()->GetSymbolList();
  ASSERT_FALSE(kinds.empty());
  for (const auto& symbol : kinds)
    EXPECT_EQ(symbol->GetCurrencyReward(), symbol->GetCurrencyReward());
}

// Before the first spin the reels rest on symbols of chance, which never line up as a win.
TEST_F(EconomyTest, RestingReelsShowNoWinningRow) {
  auto& symbols = server.GameModel<WinningSymbolListMessage>("SlotsWinningSymbols").values;
  symbols.resize(2);  // two kinds: three reels line up by chance a quarter of the time
  StartClient();
  for (int attempt = 0; attempt < 40; ++attempt) {
    Slots::SlotsReelViewModel reels({6, 9, 12});
    for (int fromEnd = 1; fromEnd <= 6; ++fromEnd) {
      Slots::SymbolList row;
      for (int reel = 0; reel < 3; ++reel) {
        const auto& symbols = reels.GetSymbolsForReel(reel);
        row.push_back(symbols[symbols.size() - fromEnd]);
      }
      ASSERT_FALSE(Slots::SlotsManager::IsWinningRow(row)) << "row " << fromEnd << " from the end";
    }
  }
}

// The dialog's reels are of unequal lengths, so one symbol can rest both in a row counted from the
// strips' starts and in one counted from their ends. With two kinds a symbol may have to differ
// from both rows' others at once, which no symbol of the last reel can: the reels still come to
// rest.
TEST_F(EconomyTest, ReelsOfUnequalLengthsComeToRestWithTwoKindsOfSymbol) {
  auto& symbols = server.GameModel<WinningSymbolListMessage>("SlotsWinningSymbols").values;
  symbols.resize(2);
  StartClient();
  for (int attempt = 0; attempt < 40; ++attempt) {
    Slots::SlotsReelViewModel reels({12, 15, 18});
    for (const bool fromEnd : {false, true}) {
      for (int row = 0; row < 12; ++row) {
        Slots::SymbolList line;
        for (int reel = 0; reel < 3; ++reel) {
          const auto& strip = reels.GetSymbolsForReel(reel);
          line.push_back(fromEnd ? strip[strip.size() - 1 - row] : strip[row]);
        }
        ASSERT_FALSE(Slots::SlotsManager::IsWinningRow(line))
            << row << (fromEnd ? " from the end" : "");
      }
    }
  }
}

// The rows of a window: a winning one repeats its symbol on every reel; one that wins nothing is a
// single symbol on a single reel, where every row lines up, and across more reels never lines up.
TEST_F(EconomyTest, AWindowsRowsAreMadeForItsReels) {
  using Reels = Slots::SlotsReelViewModel;
  StartClient();
  const Slots::SymbolList& kinds = Slots::SlotsManager::Instance()->GetSymbolList();
  ASSERT_GE(kinds.size(), 2u);
  EXPECT_EQ(Reels::GenerateWinningRow(3, kinds[1]), Slots::SymbolList(3, kinds[1]));
  EXPECT_EQ(Reels::GenerateNonwinningRow(1).size(), 1u);
  for (int draw = 0; draw < 20; ++draw) {
    const Slots::SymbolList row = Reels::GenerateNonwinningRow(3);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_FALSE(Slots::SlotsManager::IsWinningRow(row));
  }
  const auto columns = Reels::GenerateResultWindow(1, 2, {kinds[0]});
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_EQ(columns[0].size(), 2u);
  EXPECT_TRUE(std::ranges::count(columns[0], kinds[0]) >= 1);
}

// A spin's window: a row across the reels for each symbol paid, and rows that win nothing beside.
TEST_F(EconomyTest, ASpinShowsOneWinningRowPerSymbolPaidAndNoOther) {
  StartClient();
  const Slots::SymbolList& kinds = Slots::SlotsManager::Instance()->GetSymbolList();
  ASSERT_GE(kinds.size(), 3u);
  for (const int paid : {0, 1, 3}) {
    Slots::SlotsReelViewModel reels({8, 8, 8});
    const Slots::SymbolList payout(kinds.begin(), kinds.begin() + paid);
    reels.RefreshWinningResult(3, payout);
    std::multiset<int> won;
    for (int row = 0; row < 3; ++row) {
      Slots::SymbolList across;
      for (int reel = 0; reel < 3; ++reel) {
        const auto& symbols = reels.GetSymbolsForReel(reel);
        ASSERT_EQ(symbols.size(), 8u) << "a reel keeps its length";
        across.push_back(symbols[5 + row]);
      }
      if (Slots::SlotsManager::IsWinningRow(across)) won.insert(across.front()->SymbolId());
    }
    std::multiset<int> expected;
    for (const auto& symbol : payout) expected.insert(symbol->SymbolId());
    EXPECT_EQ(won, expected) << paid << " paid";
  }
}

// Five chests and three keys: the keys open three, and the other two cost twice the gems of a key.
TEST_F(EconomyTest, KeysOpenWhatTheyCanAndGemsTheRest) {
  server.WithPlayer([](Server::Call& call) {
    Server::Wallet::Charge(call, kKeys, Server::Wallet::Balance(call, kKeys));
    Server::Wallet::Grant(call, kKeys, 3);
    Server::Wallet::Grant(call, kGems, 50);
    Server::CompletedRound::KeepChests(call, 5);
  });
  StartClient();
  const int favorPerKey = AppConstants::Instance()->FavorPerMysteryChestKey();
  ASSERT_EQ(favorPerKey, 3);
  MysteryChest::MysteryChestManager chests(5, 0, 1, TenCoinsAChest(), kKeys, kGems, favorPerKey,
                                           nullptr, nullptr, 1);

  const auto keys = chests.GetKeysMysteryChestPackage();
  const auto favor = chests.GetFavorMysteryChestPackage();
  EXPECT_EQ(keys.Quantity(), 3);
  EXPECT_EQ(favor.Quantity(), 2);
  ASSERT_EQ(favor.Cost()->CurrencyAmounts().size(), 1u);
  EXPECT_EQ(favor.Cost()->CurrencyAmounts()[0]->Amount(), 2 * favorPerKey);

  const int64_t gems = Balance(kGems);
  const int64_t coinsBefore = Balance(kCoins);
  EXPECT_EQ(chests.OpenChestPackage(keys).Rewards.size(), 3u);
  EXPECT_EQ(chests.OpenChestPackage(favor).Rewards.size(), 2u);
  EXPECT_EQ(chests.UnopenedChests(), 0);
  EXPECT_EQ(Balance(kKeys), 0);
  EXPECT_EQ(Balance(kGems), gems - 2 * favorPerKey);
  EXPECT_EQ(Balance(kCoins), coinsBefore + 50);

  Flush();
  for (const int id : {kKeys, kGems, kCoins}) EXPECT_EQ(Stored(id), Balance(id)) << id;
  RestartClient();
  for (const int id : {kKeys, kGems, kCoins}) EXPECT_EQ(Stored(id), Balance(id)) << id;
}

/// A chest whose reward can't be made.
class ChestThatFails final : public MysteryChest::MysteryChestPayoutReward {
  Ref<Rewards::IAppRewardDescriptor> MakeRewardDescriptor(int) const override {
    throw Error("The chest's reward failed");
  }
};

/// A chest whose payout fails as it is applied, after its reward was made.
class ChestWhosePayingFails final : public MysteryChest::MysteryChestPayoutReward {
 public:
  Rewards::RewardList Apply(int) override { throw Error("The chest's payout failed"); }

 private:
  Ref<Rewards::IAppRewardDescriptor> MakeRewardDescriptor(int) const override {
    return New<Rewards::AppRewardDescriptor>();
  }
};

/// Puts a chest of kind `TChest` in the place of the first drawn.
template <class TChest>
class FirstChestIs final : public MysteryChest::IMysteryChestPayoutModifier {
  MysteryChest::ChestPayoutRewards ModifyPayoutsBeforeApply(
      int, const MysteryChest::ChestPayoutRewards& payouts, const Core::ChestDraws::RoundChests&,
      int) override {
    auto modified = payouts;
    modified.front() = New<TChest>();
    return modified;
  }
};

/// Writes down the openings of chests that are queued.
class OpenedChests final : public Testing::ChangeEventJournal {
 public:
  void AddChangeEvent(Ref<IChangeEvent> event) override {
    if (const auto opened = As<OpenChestsChangeEventMessage>(event)) {
      lines.push_back(
          Format("{0} chests, {1} payouts", opened->chestCount, opened->payoutRewards.size()));
    }
  }
};

/// Two chests of the last round to open with favor, drawn from `pool`, whose openings `journal`
/// writes down.
Ref<MysteryChest::MysteryChestManager> TwoChests(MysteryChest::ChestPayouts pool,
                                                 const Ref<OpenedChests>& journal) {
  return New<MysteryChest::MysteryChestManager>(2, 0, 1, std::move(pool), kKeys, kGems,
                                                AppConstants::Instance()->FavorPerMysteryChestKey(),
                                                nullptr, journal, 1);
}

// A chest whose reward fails as it is made, or whose payout fails as it is applied with the gems
// spent, pays nothing, and the others of the opening pay and the opening is told to the server,
// where the throw ended the opening with the gems spent and the chests gone: the chests after it
// paid nothing and the server never heard of any.
TEST_F(EconomyTest, AChestThatFailsHoldsBackNeitherTheOthersNorTheReport) {
  struct Case {
    const char* error;
    Ref<MysteryChest::IMysteryChestPayoutModifier> firstChest;
  };
  const Case cases[] = {
      {"The chest's reward failed", New<FirstChestIs<ChestThatFails>>()},
      {"The chest's payout failed", New<FirstChestIs<ChestWhosePayingFails>>()},
  };
  KeepChestsWithNoKeyAndFiftyGems(4);
  StartClient();
  const auto journal = New<OpenedChests>();
  for (const Case& c : cases) {
    Testing::ExpectLoggedError(c.error);
    const auto chests = TwoChests(TenCoinsAChest(), journal);
    chests->AddPayoutModifier(c.firstChest);
    const int64_t coinsBefore = Balance(kCoins);
    const auto favor = chests->GetFavorMysteryChestPackage();
    ASSERT_EQ(favor.Quantity(), 2) << c.error;
    EXPECT_NO_THROW(chests->OpenChestPackage(favor)) << c.error;
    EXPECT_EQ(chests->UnopenedChests(), 0) << c.error;
    EXPECT_EQ(Balance(kCoins), coinsBefore + 10) << c.error << ": the second chest";
  }
  EXPECT_THAT(journal->lines, ::testing::ElementsAre("2 chests, 2 payouts", "2 chests, 2 payouts"));
}

// A chest's line of none or fewer pays nothing and is written back nowhere, as the server counts
// the pool's entry: the opening's claim carried the line, and the server, which grants nothing
// negative, refused the whole opening with its keys and the other chests' payouts.
TEST_F(EconomyTest, AChestsLineBelowNoneTakesNothingAwayAndIsNotClaimed) {
  StartClient();
  const auto powerUps = PowerUps::PowerUpManager::Instance()->GetPowerUpList();
  ASSERT_FALSE(powerUps.empty());
  const int powerUpId = powerUps.front()->PowerUpId();
  auto currencies = New<MysteryChestPayoutRewardMessage>();
  currencies->rewardedCurrencyGroupMessage = New<GameCurrencyAmountGroupMessage>(kCoins, -5, true);
  currencies->rewardedCurrencyGroupMessage->currencyAmounts.push_back(
      New<GameCurrencyAmountMessage>(kKeys, 2));
  auto stock = New<MysteryChestPayoutRewardMessage>();
  stock->rewardedPowerUps = {New<PowerUpQuantityMessage>(powerUpId, -3),
                             New<PowerUpQuantityMessage>(powerUpId, 2)};

  const int64_t coins = Balance(kCoins);
  const int64_t keys = Balance(kKeys);
  const auto paidCurrencies =
      MysteryChest::MysteryChestPayoutRewardFactory::MakePayoutRewardWithMessage(currencies);
  paidCurrencies->Apply(1);
  EXPECT_EQ(Balance(kCoins), coins);
  EXPECT_EQ(Balance(kKeys), keys + 2);
  const auto claimed =
      MysteryChest::MysteryChestPayoutRewardFactory::MakeMessageWithPayoutReward(*paidCurrencies);
  ASSERT_TRUE(claimed->rewardedCurrencyGroupMessage);
  std::vector<std::pair<int, int64_t>> lines;
  for (const auto& amount : claimed->rewardedCurrencyGroupMessage->currencyAmounts)
    lines.emplace_back(amount->currencyId, amount->amount);
  EXPECT_THAT(lines, ::testing::ElementsAre(std::pair<int, int64_t>{kKeys, 2}));

  const auto paidPowerUps =
      MysteryChest::MysteryChestPayoutRewardFactory::MakePayoutRewardWithMessage(stock);
  paidPowerUps->Apply(1);
  const auto claimedPowerUps =
      MysteryChest::MysteryChestPayoutRewardFactory::MakeMessageWithPayoutReward(*paidPowerUps);
  std::vector<std::pair<int, int>> counts;
  for (const auto& line : claimedPowerUps->rewardedPowerUps)
    counts.emplace_back(line->powerUpId, line->quantity);
  EXPECT_THAT(counts, ::testing::ElementsAre(std::pair<int, int>{powerUpId, 2}));
}

/// A modifier of the pool, or of the payouts drawn, that fails.
class FailingChestModifiers final : public MysteryChest::IMysteryChestPayoutPoolModifier,
                                    public MysteryChest::IMysteryChestPayoutModifier {
  MysteryChest::ChestPayouts ModifyPayoutPoolBeforeSelect(
      const MysteryChest::ChestPayouts&) override {
    throw Error("The chest pool's modifier failed");
  }
  MysteryChest::ChestPayoutRewards ModifyPayoutsBeforeApply(int,
                                                            const MysteryChest::ChestPayoutRewards&,
                                                            const Core::ChestDraws::RoundChests&,
                                                            int) override {
    throw Error("The chest payouts' modifier failed");
  }
};

// A modifier of the pool or of the payouts that fails leaves them as they were, and the opening
// pays its chests and is told to the server, where the throw ended it with the gems spent, the
// chests gone and nothing paid or told.
TEST_F(EconomyTest, AChestModifierThatFailsHoldsBackNeitherThePayoutsNorTheReport) {
  KeepChestsWithNoKeyAndFiftyGems(4);
  StartClient();
  Testing::ExpectLoggedError("The chest pool's modifier failed");
  Testing::ExpectLoggedError("The chest payouts' modifier failed");
  const auto journal = New<OpenedChests>();
  const auto failing = New<FailingChestModifiers>();
  for (const bool pool : {true, false}) {
    const auto chests = TwoChests(TenCoinsAChest(), journal);
    if (pool) {
      chests->AddPayoutPoolModifier(failing);
    } else {
      chests->AddPayoutModifier(failing);
    }
    const int64_t coinsBefore = Balance(kCoins);
    EXPECT_NO_THROW(chests->OpenChestPackage(chests->GetFavorMysteryChestPackage())) << pool;
    EXPECT_EQ(Balance(kCoins), coinsBefore + 20) << pool;
  }
  EXPECT_THAT(journal->lines, ::testing::ElementsAre("2 chests, 2 payouts", "2 chests, 2 payouts"));
}

/// An entry of the pool that fails as a chest draws it.
class DrawThatFails final : public MysteryChest::IMysteryChestPayout {
  int Weight() const override { return 1; }
  Ref<MysteryChest::IMysteryChestPayoutReward> Reward() const override {
    throw Error("The chest's draw failed");
  }
};

// A draw that fails ends the opening before anything is spent: the gems and the chests stay, and
// nothing is told to the server, where the gems were spent and the chests gone with no opening
// told.
TEST_F(EconomyTest, AChestDrawThatFailsSpendsNothing) {
  KeepChestsWithNoKeyAndFiftyGems(2);
  StartClient();
  const auto journal = New<OpenedChests>();
  const auto chests = TwoChests({New<DrawThatFails>()}, journal);
  const int64_t gems = Balance(kGems);
  EXPECT_THROW(chests->OpenChestPackage(chests->GetFavorMysteryChestPackage()), Error);
  EXPECT_EQ(Balance(kGems), gems);
  EXPECT_EQ(chests->UnopenedChests(), 2);
  EXPECT_EQ(chests->GetFavorMysteryChestPackage().Quantity(), 2);
  EXPECT_THAT(journal->lines, ::testing::IsEmpty());
}

// The server charges a gem a chest at the least, so a served price of nothing makes no chest
// free: two chests cost two gems, and chests as many as an int holds cost more than the gems cover,
// so opening them ends at once with nothing drawn, where a price of nothing drew a payout for each.
TEST_F(EconomyTest, AServedPriceOfNothingStillCostsAGemAChest) {
  server.WithPlayer([](Server::Call& call) {
    Server::Wallet::Charge(call, kKeys, Server::Wallet::Balance(call, kKeys));
    Server::Wallet::Grant(call, kGems, 50);
  });
  StartClient();
  const MysteryChest::ChestPayouts pool = TenCoinsAChest();

  MysteryChest::MysteryChestManager all(INT_MAX, 0, 1, pool, kKeys, kGems, 0, nullptr, nullptr, 1);
  const auto every = all.GetFavorMysteryChestPackage();
  EXPECT_EQ(every.Quantity(), INT_MAX);
  EXPECT_EQ(every.Cost()->CurrencyAmounts()[0]->Amount(), INT_MAX);
  EXPECT_FALSE(all.CanOpenChestPackage(every));
  EXPECT_TRUE(all.OpenChestPackage(every).Rewards.empty());
  EXPECT_EQ(all.UnopenedChests(), INT_MAX);

  MysteryChest::MysteryChestManager two(2, 0, 1, pool, kKeys, kGems, 0, nullptr, nullptr, 1);
  const auto favor = two.GetFavorMysteryChestPackage();
  ASSERT_EQ(favor.Cost()->CurrencyAmounts().size(), 1u);
  EXPECT_EQ(favor.Cost()->CurrencyAmounts()[0]->Amount(), 2);
  EXPECT_TRUE(two.CanOpenChestPackage(favor));
}

/// Writes down the reward times of the videos' payments that are queued.
class VideoRewards final : public Testing::ChangeEventJournal {
 public:
  void AddChangeEvent(Ref<IChangeEvent> event) override {
    if (const auto paid = As<GrantRewardedVideoAdsRewardChangeEventMessage>(event))
      lines.push_back(Format("{0} at {1}", paid->quantity, paid->rewardTime));
  }
};

// A video's payment under a correction that carries the clock past 2038 tells the server the last
// second that its time holds, where cut to its low bits it told a time of today.
TEST_F(EconomyTest, AVideosPaymentUnderASpoiledClockCarriesTheLastSecond) {
  const auto journal = New<VideoRewards>();
  ChangeEventControllerLocator::Set(journal);
  const auto entry = New<RewardedVideoAdsRewardSequenceEntryMessage>();
  entry->rewardType = Tarnix::RewardedVideoAds::CURRENCY_REWARD;
  entry->quantity = 5;
  entry->currencyRewardGroup = New<GameCurrencyAmountGroupMessage>();
  entry->currencyRewardGroup->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kCoins, 5));
  TimeUtils::SetTimeSkew(int64_t{1} << 32);
  RewardedVideoAds::AppRewardedVideoAdsCurrencyRewardGranter().GrantRewards(
      entry, nullptr,
      Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement::RewardedVideoAdsPlacementHUD, 0);
  TimeUtils::SetTimeSkew(0);
  ChangeEventControllerLocator::Set(nullptr);
  EXPECT_EQ(journal->lines, std::vector<std::string>{Format("5 at {0}", INT32_MAX)});
}

}  // namespace
}  // namespace Tarnix::Game
