#include "client/context/game_context_controller.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "features/shop/items/coin_package.h"
#include "features/shop/items/currency_package_factory.h"
#include "features/shop/items/store_packages.h"
#include "features/shop/products/store_product_manager.h"
#include "features/shop/store/currency_package_collection.h"
#include "message_yaml/message_yaml.h"
#include "protocol/messages/live_ops/shop/store_product.gen.h"
#include "tests/support/client/client_test.h"
#include "tests/support/ui/view_test.h"
#include "ui/dialogs/processing_dialog.h"

namespace Tarnix::CurrencyShop {
namespace {

class StoreProductTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    StoreProductManager::Instance()->InitGameContextModel(context);
  }
};

TEST_F(StoreProductTest, PricesAreReadAndRewrittenInTheStoresOwnFormat) {
  const struct {
    const char* price;
    int discount;
    float numeric;
    const char* before;
  } kCases[] = {
      {"$1.99", 50, 1.99f, "$3.98"},           {"1,99 €", 20, 1.99f, " €2,49"},
      {"Rp 15.000", 25, 15000, "Rp 20.000"},   {"$1,234.56", 50, 1234.56f, "$2,469.12"},
      {"1.234,56€", 0, 1234.56f, "1.234,56€"}, {"$0.05", 10, 0.05f, "$0.06"},
      {"$4.99", 100, 4.99f, "$4.99"},          {"Free", 50, 0, "Free0"},
  };
  for (const auto& [price, discount, numeric, before] : kCases) {
    const auto message = New<StoreProductMessage>();
    message->discount = discount;
    const auto product = StoreProductFactory::MakeStoreProduct(*message, {.price = price});
    EXPECT_FLOAT_EQ(product->NumericPrice(), numeric) << price;
    EXPECT_EQ(product->PriceStringBeforeDiscount(), before);
  }
}

TEST_F(StoreProductTest, AnotherPriceSetIsReadAndRewrittenAgain) {
  const auto message = New<StoreProductMessage>();
  message->discount = 50;
  StoreProductAndroid product(*message, {.price = "$1.99"});
  EXPECT_FLOAT_EQ(product.NumericPrice(), 1.99f);
  EXPECT_EQ(product.PriceStringBeforeDiscount(), "$3.98");

  product.SetPrice("$2.50");
  EXPECT_FLOAT_EQ(product.NumericPrice(), 2.5f);
  EXPECT_EQ(product.PriceStringBeforeDiscount(), "$5.00");
  // A price shown that doesn't read is worked out from the number of the price itself.
  product.SetFormattedPrice("$1.2.3");
  EXPECT_EQ(product.PriceString(), "$1.2.3");
  EXPECT_EQ(product.PriceStringBeforeDiscount(), "$5.0");
}

TEST_F(StoreProductTest, OnlyWhatBothSidesKnowIsSoldInTheStoresOrder) {
  MessageYaml::MergeText(R"(
    products:
      - {productId: favor.1, displayName: Pouch, amount: 10}
      - productId: favor.25
        currencyRewardGroupMessage: {currencyAmounts: [{currencyId: 2, amount: 100}]}
        saleCurrencyRewardGroupMessage: {currencyAmounts: [{currencyId: 2, amount: 120}]}
      - {productId: unknown, discount: 10})",
                         server.GameModel<StoreProductListMessage>("StoreProductList"));
  StartClient();
  const auto manager = StoreProductManager::Instance();
  manager->RequestProductDataComplete(
      {{.productId = "favor.25", .price = "0.99"},
       {.productId = "unlisted"},
       {.productId = "favor.1", .title = "Other", .price = "$0.99"}});
  manager->RequestProductDataComplete({});

  StoreProducts products;
  manager->RequestStoreProductList(Closure([&](const StoreProducts& held) { products = held; }),
                                   nullptr);
  ASSERT_EQ(products.size(), 2u);
  EXPECT_TRUE(manager->HasProductsOnSale());

  const FavorPackage onSale(products[0]);
  EXPECT_EQ(SalePercent(onSale), 20);
  EXPECT_EQ(PriceTier(onSale), "25");
  EXPECT_EQ(onSale.Price(), 99);
  const FavorPackage plain(products[1]);
  EXPECT_EQ(plain.Name(), "Pouch");
  EXPECT_EQ(plain.RewardAmount(), 10);
  EXPECT_EQ(plain.Price(), 0);
}

TEST_F(StoreProductTest, TheCatalogueTellsTheBaseProductOfAProductOfEachKind) {
  const auto manager = StoreProductManager::Instance();
  EXPECT_FALSE(manager->ProductIdIncludedForTypeAndProductId(StoreProductType::FavorPackage,
                                                             "favor.25.sale"))
      << "no catalogue yet";
  MessageYaml::MergeText(R"(
    products: [{productId: favor.25.sale}]
    productsByType:
      10: {favor.25.sale: favor.25, favor.1: ""}
      11: {coins.5: coins.1})",
                         server.GameModel<StoreProductListMessage>("StoreProductList"));
  StartClient();

  const struct {
    StoreProductType type;
    const char* productId;
    std::optional<std::string> base;
  } kCases[] = {
      {StoreProductType::FavorPackage, "favor.25.sale", "favor.25"},
      {StoreProductType::FavorPackage, "favor.1", ""},
      {StoreProductType::FavorPackage, "coins.5", std::nullopt},
      {StoreProductType::CoinPackage, "coins.5", "coins.1"},
      {StoreProductType::Bundle, "favor.25.sale", std::nullopt},
  };
  for (const auto& [type, productId, base] : kCases) {
    EXPECT_EQ(manager->BaseProductIdForTypeAndProductId(type, productId), base) << productId;
    EXPECT_EQ(manager->ProductIdIncludedForTypeAndProductId(type, productId), base.has_value())
        << productId;
  }
}

// With nothing in the catalogue there is nothing to ask the app store for: each request hears so at
// once through its error, and a tab that asked is let go with it, where every opening of a tab
// waited for good and kept its list for the whole run.
TEST_F(StoreProductTest, WithAnEmptyCatalogueEveryRequestIsAnsweredAndNoTabIsKept) {
  server.GameModel<StoreProductListMessage>("StoreProductList").products.clear();
  StartClient();
  const auto manager = StoreProductManager::Instance();
  int failures = 0;
  std::vector<Weak<CurrencyPackageCollectionViewController>> tabs;
  for (int opened = 0; opened < 3; ++opened) {
    manager->RequestStoreProductList(
        Closure([](const StoreProducts&) { ADD_FAILURE() << "nothing is sold"; }),
        Closure([&] { ++failures; }));
    const auto tab =
        New<CurrencyPackageCollectionViewController>(CurrencyPackageCollectionViewControllerConfig{
            .dataSource = New<GemsCurrencyStoreItemModel>()});
    tab->ShowView();
    tabs.push_back(tab);
  }
  EXPECT_EQ(failures, 3);
  EXPECT_FALSE(manager->HasProducts());
  Testing::RunFrames(1);  // what nothing holds goes at the end of the frame
  for (const auto& tab : tabs) EXPECT_FALSE(tab) << "a tab is kept by its request";
}

/// One package, whose purchase ends when the test says; and the list that sells it, which counts
/// how often it is asked for its packages.
class HeldPurchase final : public ICurrencyShopItem,
                           public ICurrencyShopItemProvider,
                           public ICurrencyPackageCollectionViewControllerDataSource {
 public:
  std::string Name() const override { return "Package"; }
  std::string ProductId() const override { return productId; }
  StoreProductType ProductType() const override { return {}; }
  int Price() const override { return 1; }
  std::string PriceString() const override { return "1"; }
  std::string PriceCurrencyName() const override { return "coins"; }
  int RewardAmount() const override { return 1; }
  Currency::CurrencyType RewardType() const override { return {}; }
  void Purchase(PurchaseSuccessCallback success, PurchaseErrorCallback,
                PurchaseCancelCallback) override {
    succeed = std::move(success);
  }

  void GetCurrencyShopItems(int, CurrencyShopItemRequestSuccess success,
                            CurrencyShopItemRequestError) override {
    ++asked;
    success(ShopItems{this});
  }

  int CurrencyId() const override { return 0; }
  bool IsFavorPackage() const override { return false; }
  bool UseRewardDescriptorImages() const override { return false; }
  std::string CurrencyItemPurchaseDescription() const override { return "{0}"; }
  std::string RegularPrefabName() const override { return ""; }
  std::string SpecialPrefabName() const override { return ""; }
  std::string ViewNameForTracking() const override { return ""; }
  std::string AmountNumberFormat() const override { return ""; }
  Ref<ICurrencyShopItemProvider> ShopItemProvider() const override {
    return const_cast<HeldPurchase*>(this);
  }

  PurchaseSuccessCallback succeed;
  int asked = 0;
  std::string productId;
};

// The tier is the run of digits after the first "favor" and one character, however long the run
// that a store's id carries.
TEST_F(StoreProductTest, APriceTierIsTheRunOfDigitsAfterTheFavorPrefixHoweverLong) {
  const auto item = New<HeldPurchase>();
  const std::string longRun(200000, '7');
  const std::pair<std::string, std::string> cases[] = {
      {"favor.25", "25"},
      {"shop.favor_7pack", "7"},
      {"favorite.3", ""},
      {"favor.x.favor-9", "9"},
      {"favor", ""},
      {"", ""},
      {"favor_" + longRun, longRun},
  };
  for (const auto& [id, tier] : cases) {
    item->productId = id;
    EXPECT_EQ(PriceTier(*item), tier) << id.substr(0, 20);
  }
}

// A purchase that ends after its list was dismissed, as its dialog closed while the store still
// worked, fills no place again: the places stay in the kept dialog, whose views would hold the new
// tiles for good. A list still shown shows its packages again after the purchase.
TEST_F(StoreProductTest, APurchaseEndedAfterItsListWentFillsNoPlaceAgain) {
  StartClient();
  for (const bool dismissed : {false, true}) {
    SCOPED_TRACE(dismissed ? "dismissed" : "shown");
    const auto package = New<HeldPurchase>();
    const auto list = New<CurrencyPackageCollectionViewController>(
        CurrencyPackageCollectionViewControllerConfig{.dataSource = package});
    list->ShowView();
    ASSERT_EQ(package->asked, 1);
    list->OnPurchasePressed(package);
    ASSERT_TRUE(package->succeed);
    if (dismissed) list->Dismiss();
    std::exchange(package->succeed, nullptr)("");
    EXPECT_EQ(package->asked, dismissed ? 1 : 2);
    list->Dismiss();
    Testing::RunFrames(2);
  }
}

class StoreViewsTest : public Testing::ViewTest {};

// A package pressed while another's purchase is under way, as a place that loaded meanwhile lets
// it be, buys nothing: one purchase at a time, and its spinner goes at its end. The second one had
// put up a spinner that was never shown in the place of the first's, so the first's stayed up.
TEST_F(StoreViewsTest, APackagePressedWhileAPurchaseIsUnderWayBuysNothing) {
  StartViews();
  const auto first = New<HeldPurchase>();
  const auto second = New<HeldPurchase>();
  const auto list = New<CurrencyPackageCollectionViewController>(
      CurrencyPackageCollectionViewControllerConfig{.dataSource = first});
  list->ShowView();
  list->OnPurchasePressed(first);
  player.WaitFor("processing_view_dialog");
  list->OnPurchasePressed(second);
  EXPECT_FALSE(second->succeed) << "a second purchase began beside the first";
  ASSERT_TRUE(first->succeed);
  std::exchange(first->succeed, nullptr)("");
  list->Dismiss();             // with the confirmation, which ends the purchase
  UI::ProcessingSpinner next;  // it shows once no other is current
  EXPECT_TRUE(Testing::RunUntil(
      [&] {
        next.Show();
        return next.IsUp();
      },
      5))
      << "the first purchase's spinner stayed up";
  next.Hide();
  player.WaitUntilGone("processing_view_dialog");

  list->OnPurchasePressed(second);
  EXPECT_TRUE(std::exchange(second->succeed, nullptr))
      << "the end of a purchase let no other begin";
  list->Dismiss();
  player.WaitUntilGone("processing_view_dialog");
}

/// Only the two amounts of a shop tile.
class Amounts final : public ICurrencyShopItem {
 public:
  Amounts(int after, int before) : _after(after), _before(before) {}
  std::string Name() const override { return ""; }
  StoreProductType ProductType() const override { return {}; }
  int Price() const override { return 0; }
  std::string PriceString() const override { return ""; }
  std::string PriceCurrencyName() const override { return ""; }
  int RewardAmount() const override { return _after; }
  int RewardAmountBeforeSale() const override { return _before; }
  Currency::CurrencyType RewardType() const override { return {}; }
  void Purchase(PurchaseSuccessCallback, PurchaseErrorCallback, PurchaseCancelCallback) override {}

 private:
  int _after;
  int _before;
};

// A sale many times the earlier reward says the most an int holds, where the cut to an int showed
// it as no sale at all.
TEST(SalePercent, ASalePastAnIntsReachSaysTheMostAnIntHolds) {
  const struct {
    int after;
    int before;
    int percent;
  } cases[] = {
      {120, 100, 20},
      {3, 2, 50},
      {100, 100, 0},
      {5, 0, 0},
      {0, 100, -100},
      {INT32_MAX, 1, INT32_MAX},
      {INT32_MIN, 1, INT32_MIN},
      {INT32_MIN, -1, INT32_MAX},
      {INT32_MAX, -1, INT32_MIN},
  };
  for (const auto& [after, before, percent] : cases) {
    EXPECT_EQ(SalePercent(Amounts(after, before)), percent) << after << " for " << before;
  }
}

// A price or a reward past an int's reach, in the store's text or the server's record, reads as the
// most an int holds, where the cut to an int made the dearest package cheap or free.
TEST_F(StoreProductTest, APriceOrARewardPastAnIntsReachReadsAsTheMostAnIntHolds) {
  const auto message = New<StoreProductMessage>();
  message->currencyRewardGroupMessage = New<GameCurrencyAmountGroupMessage>(2, 4294967301, true);
  for (const char* price : {"1e20", "21474837"}) {
    const FavorPackage package(StoreProductFactory::MakeStoreProduct(*message, {.price = price}));
    EXPECT_EQ(package.Price(), INT32_MAX) << price;
    EXPECT_EQ(package.RewardAmountBeforeSale(), INT32_MAX);
  }
  message->discount = 50;
  const MembershipStoreProduct membership(
      StoreProductFactory::MakeStoreProduct(*message, {.price = "21474836"}));
  EXPECT_EQ(membership.PriceBeforeDiscount(), INT32_MAX) << "twice a price near the most there is";
}

TEST_F(StoreProductTest, TheKindsThatNoScreenBuysShowWhatTheirProductGives) {
  MessageYaml::MergeText(R"(
    products:
      - {productId: club.1, displayName: Club, amount: 40, discount: 25, productImage: club_icon})",
                         server.GameModel<StoreProductListMessage>("StoreProductList"));
  StartClient();
  const auto manager = StoreProductManager::Instance();
  manager->RequestProductDataComplete({{.productId = "club.1", .price = "3.00"}});
  const Ref<IStoreProduct> product = manager->ProductForProductId("club.1");
  ASSERT_TRUE(product);

  const BundlePackStoreProduct pack(product);
  EXPECT_EQ(pack.ProductType(), StoreProductType::Bundle);
  EXPECT_EQ(pack.RewardType(), Currency::CurrencyType::ITEMS);
  EXPECT_EQ(pack.RewardAmount(), 40);
  EXPECT_EQ(pack.RewardAmountBeforeSale(), 40);
  EXPECT_EQ(pack.Price(), 300);
  EXPECT_EQ(pack.PriceImage(), "");

  // Without a membership for its product, a membership gives nothing and shows its product.
  const MembershipStoreProduct membership(product);
  EXPECT_EQ(membership.ProductType(), StoreProductType::Membership);
  EXPECT_EQ(membership.RewardAmount(), 0);
  EXPECT_EQ(membership.Image(), "club_icon");
  EXPECT_EQ(membership.PriceBeforeDiscount(), 400) << "300 at 25% off";

  QAFavorPackage trial("anything");
  EXPECT_EQ(trial.Name(), "Haxxor Gems");
  EXPECT_EQ(trial.PriceString(), "Your Kidney");
  EXPECT_EQ(trial.RewardAmount(), 777);
  EXPECT_EQ(trial.RewardDescriptors().size(), 1u);
  EXPECT_THROW(trial.Purchase(nullptr, nullptr, nullptr), NotImplementedError);
}

class CoinRecord final : public ICoinPackageMessage {
 public:
  explicit CoinRecord(const char* yaml = "{_itemId: 8, _favorCost: 1200}")
      : _record(MessageYaml::Parse<CoinPackageMessage>(yaml)) {}
  CoinPackageMessage& BaseCoinPackage() override { return *_record; }

 private:
  Ref<CoinPackageMessage> _record;
};

TEST_F(StoreProductTest, ACoinPackageTakesGemsOrSaysThatTheyAreMissing) {
  StartClient();
  Currency::LegacyCurrencyManagerFactory::GetCurrencyManager()->AddCurrency(
      1200, Currency::CurrencyType::FAVORPOINTS);
  std::vector<std::string> messages;
  const auto note = Closure([&](const std::string& message) { messages.push_back(message); });
  const auto failed = Closure([&](const PurchaseFailure& failure) {
    messages.push_back(failure.error);
    EXPECT_FALSE(failure.mayHaveCharged) << "paid in gems";
  });
  CoinPackage package(New<CoinRecord>());
  package.Purchase(note, failed, nullptr);
  package.Purchase(note, failed, nullptr);
  EXPECT_EQ(messages, (std::vector<std::string>{"Got 1200 coins. Spent 1,200 gems",
                                                "You do not have enough gems."}));
}

class FixtureCoinPackages final : public CoinPackageList<FixtureCoinPackages, CoinPackageMessage> {
};

TEST_F(StoreProductTest, ACoinPackageListLooksUpAndWalksItsRecordsInTheirOrder) {
  StartClient();
  const auto list = FixtureCoinPackages::Instance();
  EXPECT_FALSE(list->ContainsKey(8));
  EXPECT_FALSE(list->LoadById(8));
  EXPECT_TRUE(list->begin() == list->end());

  list->SetData(New<CoinPackageDictionaryMessage>(OrderedMap<int32_t, Ref<ProtobufMessage>>{
      {8, MessageYaml::Parse<CoinPackageMessage>("{_itemId: 8, _favorCost: 1200}")},
      {3, MessageYaml::Parse<CoinPackageMessage>("{_itemId: 3, _favorCost: 40}")}}));
  EXPECT_TRUE(list->ContainsKey(3));
  EXPECT_EQ((*list)[8]->_favorCost, 1200);
  EXPECT_FALSE(list->LoadById(5));
  EXPECT_THROW((*list)[5], KeyNotFoundError);
  std::vector<int> walked;
  for (const Ref<CoinPackageMessage>& record : *list) walked.push_back(record->_itemId);
  EXPECT_EQ(walked, (std::vector<int>{8, 3}));
  EXPECT_EQ(list->CoinPackages().size(), 2u);
}

// A record's cost below zero, which is its reward too, sells nothing: it would give gems and take
// the coins away.
TEST_F(StoreProductTest, ACoinPackageOfANegativeAmountIsNotSold) {
  StartClient();
  const auto currencies = Currency::LegacyCurrencyManagerFactory::GetCurrencyManager();
  currencies->AddCurrency(1200, Currency::CurrencyType::CASH);
  const int coins = currencies->CurrencyAmount(Currency::CurrencyType::CASH);
  const int gems = currencies->CurrencyAmount(Currency::CurrencyType::FAVORPOINTS);
  std::string result;
  CoinPackage(New<CoinRecord>("{_itemId: 8, _favorCost: -500}"))
      .Purchase(Closure([&](const std::string& message) { result = message; }),
                Closure([&](const PurchaseFailure& failure) { result = failure.error; }), nullptr);
  EXPECT_EQ(result, "You do not have enough gems.");
  EXPECT_EQ(currencies->CurrencyAmount(Currency::CurrencyType::CASH), coins);
  EXPECT_EQ(currencies->CurrencyAmount(Currency::CurrencyType::FAVORPOINTS), gems);
}

TEST_F(StoreProductTest, AnUpsellOffersOnlyPackagesThatGiveMoreOfWhatIsMissing) {
  const ShopItems items{New<CoinPackage>(New<CoinRecord>("{_itemId: 1, _favorCost: 500}")),
                        New<CoinPackage>(New<CoinRecord>("{_itemId: 2, _favorCost: 1200}")),
                        New<CoinPackage>(New<CoinRecord>("{_itemId: 3, _favorCost: 1000}"))};
  const auto factory = CurrencyPackageFactory::Instance();
  std::vector<int> offered;
  const auto collect = Closure([&](const ShopItems& kept) {
    for (const auto& item : kept) offered.push_back(item->ItemId());
  });

  factory->GetUpsellPurchaseablesForPredicate(
      items, factory->CreateStandardUpsellPredicate(1000, Currency::CurrencyType::CASH), collect);
  EXPECT_EQ(offered, std::vector{2});
  offered.clear();
  factory->GetUpsellPurchaseablesForPredicate(
      items, factory->CreateStandardUpsellPredicate(0, Currency::CurrencyType::FAVORPOINTS),
      collect);
  EXPECT_TRUE(offered.empty()) << "coins are no gems";
}

}  // namespace
}  // namespace Tarnix::CurrencyShop
