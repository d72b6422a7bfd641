#include "game_data/items/app_items.h"

#include <string>

#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_reward.h"
#include "game_data/items/item_factory.h"
#include "message_yaml/message_yaml.h"
#include "protocol/messages/bingo/shop/app_item_list.gen.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Game::Items {
namespace {

using namespace Testing;

class AppItemsTest : public ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    items->InitGameContextModel(context, "Items", Core::CacheDataType::SDV, false);
    items->RegisterWithItemFactory();
  }

  void Deliver(const std::string& yaml) {
    DeliverModels({{"Items", MessageYaml::Parse<AppItemListMessage>(yaml)}});
  }

  static int64_t First(const Currency::AmountList& amounts) {
    return amounts.empty() ? -1 : amounts.front()->Amount();
  }

  Ref<AppItemList> items = New<AppItemList>();
};

// What the server leaves out falls back to what it did send, the very same object, so that a hook
// on the cost reaches the discounted cost too; without a cost or reward there is the null one.
TEST_F(AppItemsTest, AnItemWithoutADiscountOrASaleOffersItsOwnPriceAndPayout) {
  StartClient();
  Deliver(R"(
  - {baseItem: {itemId: 1}, currencyCostGroup: {currencyAmounts: [{currencyId: 2, amount: 50}]},
     currencyRewardGroup: {currencyAmounts: [{currencyId: 1, amount: 7}]}}
  - {baseItem: {itemId: 2}, currencyCostGroup: {currencyAmounts: [{currencyId: 2, amount: 50}]},
     discountedCurrencyCostGroup: {currencyAmounts: [{currencyId: 2, amount: 30}]},
     currencyRewardGroup: {currencyAmounts: [{currencyId: 1, amount: 7}]},
     saleCurrencyRewardGroup: {currencyAmounts: [{currencyId: 1, amount: 9}]}, image: gift_box}
  - {baseItem: {itemId: 3}})");

  const auto plain = items->LoadAppItemById(1);
  EXPECT_EQ(plain->DiscountedCurrencyCost(), plain->CurrencyCost());
  EXPECT_EQ(plain->SaleCurrencyReward(), plain->CurrencyReward());
  EXPECT_EQ(First(plain->CurrencyCost()->CurrencyAmounts()), 50);

  const auto onSale = items->LoadAppItemById(2);
  EXPECT_EQ(First(onSale->DiscountedCurrencyCost()->CurrencyAmounts()), 30);
  EXPECT_EQ(First(onSale->CurrencyCost()->CurrencyAmounts()), 50);
  EXPECT_EQ(First(onSale->SaleCurrencyReward()->CurrencyAmounts()), 9);
  EXPECT_EQ(onSale->Image(), "gift_box");

  const auto free = items->LoadAppItemById(3);
  EXPECT_EQ(free->CurrencyCost(), Currency::NullCurrencyCost::Instance());
  EXPECT_EQ(free->DiscountedCurrencyCost(), Currency::NullCurrencyCost::Instance());
  EXPECT_EQ(free->SaleCurrencyReward(), Currency::NullCurrencyReward::Instance());
}

// Both lists keep every record in order, a look-up takes the last of an id, an unknown id gives
// the null item, and an update without records empties the list.
TEST_F(AppItemsTest, LookUpsTakeTheLastOfAnIdAndAnEmptyUpdateEmptiesTheList) {
  StartClient();
  Deliver(R"(
  - {baseItem: {itemId: 5, quantity: 1}}
  - {baseItem: {itemId: 5, quantity: 2}})");
  ASSERT_EQ(items->Items().size(), 2u);
  EXPECT_EQ(items->Items()[0]->GetItem()->Quantity(), 1);
  EXPECT_EQ(items->LoadAppItemById(5)->GetItem()->Quantity(), 2);
  EXPECT_EQ(ItemFactory::LoadById<IItem>(5)->Quantity(), 2);
  EXPECT_EQ(ItemFactory::GetItems<IItem>().size(), 2u);

  EXPECT_FALSE(items->IsValid(9));
  EXPECT_EQ(items->LoadById(9), NullAppItem::Instance());
  EXPECT_EQ(ItemFactory::LoadById<IItem>(9), NullItem::Instance());

  Deliver("[]");
  EXPECT_TRUE(items->Items().empty());
  EXPECT_FALSE(items->IsValid(5));
}

// The list's update is announced once for each update of the game context that brings it, and not
// for one that brings only other models.
TEST_F(AppItemsTest, AnUpdateThatBringsTheItemsAnnouncesThemOnce) {
  StartClient();
  int announced = 0;
  const Subscription heard =
      ItemFactory::ItemListUpdated().Subscribe(Closure([&] { ++announced; }));
  Deliver("[{baseItem: {itemId: 5, quantity: 1}}]");
  EXPECT_EQ(announced, 1);
  Core::GameContextData others;
  others["Rooms"] = {};
  Core::GameContextController::OnGameContextUpdated().Invoke(others);
  EXPECT_EQ(announced, 1);
}

}  // namespace
}  // namespace Tarnix::Game::Items
