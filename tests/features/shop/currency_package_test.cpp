/*
 * Checks the currency shop from the client's side against a test server: what a currency's tab
 * lists, at which price and discount, and what a purchase does to both sides' balances. A test
 * first edits the server's package or product list or sets its gems, then starts the client, so
 * that the client loads the edited data. It then gets the items through the fixture's lookups and
 * buys through the item itself. A purchase changes the client's balance at once and queues a
 * change event, so the two sides are compared after a flush. The discount map near the end needs
 * no server and is tested with fake items.
 */
#include "features/shop/packages/currency_package.h"

#include "features/shop/products/store_product_manager.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/items/app_items.h"
#include "message_yaml/message_yaml.h"
#include "protocol/messages/bingo/shop/app_item_list.gen.h"
#include "protocol/messages/live_ops/shop/store_product.gen.h"
#include "server/features/wallet.h"
#include "tests/features/shop/store_client_test.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::CurrencyShop {
namespace {

constexpr int kCoins = 1;
constexpr int kGems = 2;
constexpr int kTickets = 3;
constexpr int kKeys = 4;

class CurrencyPackageTest : public StoreClientTest {
 protected:
  // Makes a plain return value of the two callbacks by running the client until one of them has
  // fired. An error counts as an answer too and leaves the list empty, so a caller to whom an
  // empty tab matters must check the size itself.
  ShopItems ItemsOf(int currencyId) {
    ShopItems items;
    bool answered = false;
    CurrencyPackageManager::Instance()->GetCurrencyShopItems(
        currencyId, Closure([&](const ShopItems& given) {
          items = given;
          answered = true;
        }),
        Closure([&](const std::string&) { answered = true; }));
    // This expectation isn't fatal: if no answer comes in time, the test is marked failed and the
    // caller still gets an empty list.
    EXPECT_TRUE(Testing::RunUntil([&] { return answered; }));
    return items;
  }

  // Gives the first item of that name in the tab's order. Names needn't be unique in a tab: a
  // package with two prices is there twice.
  Ref<CurrencyPackage> Named(int currencyId, const std::string& name) {
    for (const auto& item : ItemsOf(currencyId)) {
      if (item->Name() == name) return Cast<CurrencyPackage>(item);
    }
    // The fatal FAIL() can't stand in a function that returns a value, so the failure is recorded
    // here and the caller gets null.
    ADD_FAILURE() << name;
    return nullptr;
  }

  // Changes the server's wallet alone, so the tests call it before the client starts and loads its
  // balance.
  void SetGems(int64_t gems) {
    server.WithPlayer([gems](Server::Call& call) {
      // Taking the whole balance first makes the grant the new total, whatever the player began
      // with: from 100, SetGems(45) charges 100 and grants 45.
      Server::Wallet::Charge(call, kGems, Server::Wallet::Balance(call, kGems));
      Server::Wallet::Grant(call, kGems, gems);
    });
  }

  int64_t ClientBalance(int currencyId) const {
    return Currency::CurrencyManagerFactory::GetCurrencyManager()
        ->GetUserCurrency(currencyId)
        ->Amount();
  }

  // Call it after Flush(): until then a purchase can be in the client's balance and not yet in the
  // server's.
  void ExpectServerAgrees() {
    server.WithPlayer([this](Server::Call& call) {
      for (const int id : {kCoins, kGems, kTickets})
        EXPECT_EQ(ClientBalance(id), Server::Wallet::Balance(call, id)) << "currency " << id;
    });
  }
};

TEST_F(CurrencyPackageTest, EachTabListsItsPackagesCheapestFirstWithTheirDiscount) {
  for (const auto& package : server.GameModel<AppItemListMessage>("CurrencyPackageList").values) {
    if (package->baseItem->name == "Book of Tickets")
      package->currencyCostGroup->currencyAmounts.push_back(
          New<GameCurrencyAmountMessage>(kCoins, 1000));
  }
  StartClient();
  const ShopItems coins = ItemsOf(kCoins);
  ASSERT_EQ(coins.size(), 4u);
  // Equal prices may stand side by side, so this is <=, unlike the strict order of rewards asked
  // of the shipped list.
  for (size_t i = 1; i < coins.size(); ++i) EXPECT_LE(coins[i - 1]->Price(), coins[i]->Price());

  const auto sack = Named(kCoins, "Sack of Coins");
  // Price() is what the player pays, with the discount already taken: 60 less 25 percent is 45.
  EXPECT_EQ(sack->Price(), 45);
  EXPECT_EQ(sack->PriceStringBeforeDiscount(), "60");
  EXPECT_EQ(sack->Discount(), 25);
  EXPECT_EQ(sack->PriceCurrencyName(), "Gems");
  EXPECT_EQ(sack->ProductId(), "");

  // A package with two prices is offered in each currency; a sale shows what it adds.
  int books = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const auto& item : ItemsOf(kTickets)) books += item->Name() == "Book of Tickets";
  EXPECT_EQ(books, 2);
  const auto bundle = Named(kTickets, "Bundle of Tickets");
  EXPECT_EQ(bundle->RewardAmount(), 120);
  EXPECT_EQ(bundle->RewardAmountBeforeSale(), 100);
  // The percentage is of the amount before the sale: (120 - 100) / 100 is 20.
  EXPECT_EQ(SalePercent(*bundle), 20);

  // Gems are sold for real money, by the store catalogue.
  const ShopItems gems = ItemsOf(kGems);
  // Fatal, since gems[0] is read next and an empty list has none.
  ASSERT_EQ(gems.size(), 5u);
  EXPECT_EQ(gems[0]->PriceString(), "$1.99");
  EXPECT_EQ(gems[0]->PriceStringBeforeDiscount(), "$3.98");
}

// The store orders a tab by the bare price and dresses its last tile as the biggest package, so
// each tab of the shipped list is priced in one currency and gives more for more.
TEST_F(CurrencyPackageTest, EachTabOfTheShippedListGivesMoreForMore) {
  StartClient();
  for (const int currencyId : {kCoins, kTickets, kGems, kKeys}) {
    const ShopItems items = ItemsOf(currencyId);
    // Without this an empty tab would pass, as the loop below would compare nothing.
    ASSERT_FALSE(items.empty()) << "currency " << currencyId;
    for (size_t i = 1; i < items.size(); ++i) {
      EXPECT_EQ(items[i]->PriceCurrencyName(), items[0]->PriceCurrencyName())
          << items[i]->Name() << " of currency " << currencyId;
      EXPECT_LT(items[i - 1]->RewardAmount(), items[i]->RewardAmount())
          << items[i]->Name() << " of currency " << currencyId;
    }
  }
}

// Asks the manager directly and not through ItemsOf, which would swallow the error's text.
TEST_F(CurrencyPackageTest, TheGemTabHearsTheStoresErrorWhenTheStoreSendsNoProducts) {
  StartClient();
  const auto store = StoreProductManager::Instance();
  store->RequestStoreProductList(nullptr, nullptr, true);  // the app store is asked again
  std::string outcome;
  // The outcome is either a count or the error's text, so an empty list taken for a success would
  // read "0" and fail the test.
  CurrencyPackageManager::Instance()->GetCurrencyShopItems(
      kGems, Closure([&](const ShopItems& offered) { outcome = std::to_string(offered.size()); }),
      Closure([&](const std::string& error) { outcome = error; }));
  // Plays the app store's answer by hand, with no products. The outcome is read straight after, so
  // the error has to arrive within this call.
  store->RequestProductDataComplete({});
  EXPECT_EQ(outcome, "Invalid IAP request sent to the server.");
}

TEST_F(CurrencyPackageTest, BuyingTakesTheDiscountedPriceAndTheServerAgreesAfterARestart) {
  // Exactly the discounted price: were the full 60 charged, the player couldn't pay.
  SetGems(45);
  StartClient();
  const int64_t coins = ClientBalance(kCoins);
  // Events may already be queued after the start, so the test counts from here and expects the
  // purchase to add one.
  const size_t queued = Events().ChangeEvents().ToArray().size();
  std::string result;
  Named(kCoins, "Sack of Coins")
      ->Purchase(Closure([&](const std::string& message) { result = message; }),
                 Closure([&](const PurchaseFailure& failure) { result = failure.error; }), nullptr);
  EXPECT_EQ(result, "Success");
  EXPECT_EQ(ClientBalance(kGems), 0);
  EXPECT_EQ(ClientBalance(kCoins), coins + 6500);
  EXPECT_EQ(Events().ChangeEvents().ToArray().size(), queued + 1);
  Flush();
  ExpectServerAgrees();
  // The client that bought is gone after this, so the coins must come back from what the server
  // kept.
  RestartClient();
  EXPECT_EQ(ClientBalance(kCoins), coins + 6500);
  ExpectServerAgrees();
}

TEST_F(CurrencyPackageTest, APackageThePlayerCantPayChangesNothing) {
  // One gem short of the price of 45.
  SetGems(44);
  StartClient();
  const int64_t coins = ClientBalance(kCoins);
  std::string result;
  const auto sack = Named(kCoins, "Sack of Coins");
  EXPECT_FALSE(sack->CanPurchase());
  // Buys although CanPurchase() said no, to show that Purchase() checks the balance itself.
  sack->Purchase(Closure([&](const std::string& message) { result = message; }),
                 Closure([&](const PurchaseFailure& failure) { result = failure.error; }), nullptr);
  EXPECT_EQ(result, "UserCannotAfford");
  EXPECT_EQ(ClientBalance(kGems), 44);
  EXPECT_EQ(ClientBalance(kCoins), coins);
  // Had the refused purchase queued a change, the flush would carry it to the server and the
  // balances would differ.
  Flush();
  ExpectServerAgrees();
}

// A package that adds nothing, of none or of less, is not on sale: its price would be taken for it.
TEST_F(CurrencyPackageTest, APackageThatGivesNothingIsNotListed) {
  // Three of the four coin packages are spoilt, each in its own way: a zero amount, no reward
  // group at all, and a negative amount.
  for (const auto& package : server.GameModel<AppItemListMessage>("CurrencyPackageList").values) {
    if (package->baseItem->name == "Sack of Coins")
      package->currencyRewardGroup->currencyAmounts[0]->amount = 0;
    if (package->baseItem->name == "Heap of Coins") package->currencyRewardGroup = nullptr;
    if (package->baseItem->name == "Mountain of Coins")
      package->currencyRewardGroup->currencyAmounts[0]->amount = -500;
  }
  StartClient();
  std::vector<std::string> names;
  for (const auto& item : ItemsOf(kCoins)) names.push_back(item->Name());
  EXPECT_EQ(names, std::vector<std::string>{"Handful of Coins"});
}

// A package with a line below zero beside a good one is neither listed nor sold: the gain would
// refuse that line after the price was spent, and the purchase be reported done.
TEST_F(CurrencyPackageTest, APackageThatTakesAwayIsNeitherListedNorSold) {
  // Enough to pay for the sack, so the refusal below can't be for want of gems.
  SetGems(45);
  Ref<AppItemMessage> sack;
  for (const auto& package : server.GameModel<AppItemListMessage>("CurrencyPackageList").values) {
    if (package->baseItem->name != "Sack of Coins") continue;
    package->currencyRewardGroup->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(kTickets, -5));
    // Kept because the tabs won't offer this package, and the purchase below needs its message.
    sack = package;
  }
  ASSERT_TRUE(sack);
  StartClient();
  for (const int currencyId : {0, kCoins, kTickets}) {
    for (const auto& item : ItemsOf(currencyId))
      EXPECT_NE(item->Name(), "Sack of Coins") << "listed for currency " << currencyId;
  }

  const int64_t coins = ClientBalance(kCoins);
  const int64_t tickets = ClientBalance(kTickets);
  const size_t queued = Events().ChangeEvents().ToArray().size();
  std::string result;
  // Builds the item straight from the message, past the list that leaves it out, so that
  // Purchase() itself has to refuse it.
  New<CurrencyPackage>(New<Game::Items::AppItem>(sack), kGems)
      ->Purchase(Closure([&](const std::string& message) { result = message; }),
                 Closure([&](const PurchaseFailure& failure) { result = failure.error; }), nullptr);
  EXPECT_EQ(result, "PackageNotForSale");
  EXPECT_EQ(ClientBalance(kGems), 45);
  EXPECT_EQ(ClientBalance(kCoins), coins);
  EXPECT_EQ(ClientBalance(kTickets), tickets);
  // Nothing may be queued either, or the server would hear of a purchase that the client refused.
  EXPECT_EQ(Events().ChangeEvents().ToArray().size(), queued);
}

// Gems sold for real money with a line below zero are not offered either: the server would refuse
// their grant once the store had been paid.
TEST_F(CurrencyPackageTest, AGemPackageThatTakesAwayIsNotOffered) {
  // Gems come from the store's products, not from the package list that the other tests edit.
  for (const auto& product :
       server.GameModel<StoreProductListMessage>("StoreProductList").products) {
    if (product->displayName == "Bag of Gems")
      product->currencyRewardGroupMessage->currencyAmounts.push_back(
          New<GameCurrencyAmountMessage>(kTickets, -5));
  }
  StartClient();
  const ShopItems gems = ItemsOf(kGems);
  // The count shows that the other four stay; the names alone would also pass on an empty list.
  EXPECT_EQ(gems.size(), 4u);
  for (const auto& item : gems) EXPECT_NE(item->Name(), "Bag of Gems");
}

/// A gem package as the discount map sees it.
class FakeFavorItem final : public ICurrencyShopItem {
 public:
  FakeFavorItem(std::string name, int reward, int discount, int price)
      : _name(std::move(name)), _reward(reward), _discount(discount), _price(price) {}
  std::string Name() const override { return _name; }
  StoreProductType ProductType() const override { return StoreProductType::FavorPackage; }
  int Price() const override { return _price; }
  std::string PriceString() const override { return ""; }
  std::string PriceCurrencyName() const override { return ""; }
  int Discount() const override { return _discount; }
  int RewardAmount() const override { return _reward; }
  Currency::CurrencyType RewardType() const override { return Currency::CurrencyType::FAVORPOINTS; }
  // Calls none of its callbacks, so a test that waits for a purchase can't use this fake.
  void Purchase(PurchaseSuccessCallback, PurchaseErrorCallback, PurchaseCancelCallback) override {}

 private:
  std::string _name;
  int _reward, _discount, _price;
};

// A, B and C share the reward of 100, and A has no discount, so it is the "before" of the pair. B
// and C both cost 4, and B, the earlier one, is expected despite C's larger discount. D has no
// discounted twin and stands for itself. E is discounted but has no full-price twin, so it is left
// out.
TEST(FavorPackageDiscountMapTest, EachRewardShowsItsCheapestDiscountedTwin) {
  const Ref<ICurrencyShopItem> a = New<FakeFavorItem>("A", 100, 0, 5);
  const Ref<ICurrencyShopItem> b = New<FakeFavorItem>("B", 100, 20, 4);
  const Ref<ICurrencyShopItem> c = New<FakeFavorItem>("C", 100, 30, 4);
  const Ref<ICurrencyShopItem> d = New<FakeFavorItem>("D", 200, 0, 9);
  const Ref<ICurrencyShopItem> lone = New<FakeFavorItem>("E", 300, 10, 9);
  FavorPackageDiscountMap map({a, b, c, d, lone});
  EXPECT_EQ(map.GetMergedDiscountedElements(), (ShopItems{b, d}));
  EXPECT_EQ(map.GetElementBeforeDiscount(b), a);
  EXPECT_EQ(map.GetElementAfterDiscount(a), b);
  EXPECT_EQ(map.GetElementAfterDiscount(d), d);
}

// A price from the server beyond an int's range reads as the most an int holds, where the cut to
// an int made it a few gems and the dearest package the cheapest.
TEST_F(CurrencyPackageTest, APriceBeyondAnIntsRangeReadsAsTheMostAnIntHolds) {
  StartClient();
  // The amount is 2^32 + 5, so keeping its low 32 bits would give a price of 5.
  const auto message = MessageYaml::Parse<AppItemMessage>(R"(
  {baseItem: {itemId: 900}, currencyCostGroup: {currencyAmounts: [{currencyId: 2, amount: 4294967301}]}}
  )");
  const auto vault = New<CurrencyPackage>(New<Game::Items::AppItem>(message), kGems);
  EXPECT_EQ(vault->Price(), INT32_MAX);
  // The message gives no discount, so both prices start from the same amount and stop at the same
  // limit.
  EXPECT_EQ(vault->PriceBeforeDiscount(), INT32_MAX);
  // The label must be made from the 64-bit amount: made from Price() it would show 2,147,483,647.
  EXPECT_EQ(vault->PriceString(), "4,294,967,301") << "the label shows it whole";
}

}  // namespace
}  // namespace Tarnix::CurrencyShop
