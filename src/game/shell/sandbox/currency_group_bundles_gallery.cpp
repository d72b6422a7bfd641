/*
 * Shows currency group bundles in a gallery scene from the fixed tables below. OnStart sets aside
 * the bundle list in use, builds the store products and shows the first list; ShowServersList and
 * ShowNullList each change the factory's list and redraw through Show. Show joins products to
 * bundle data by product id, sorts them and fills the scene's tiles. Because the factory's list is
 * not the gallery's own, OnDestroy puts the earlier one back.
 */
#include "game/shell/sandbox/currency_group_bundles_gallery.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/format.h"
#include "engine/authoring/fields.h"
#include "engine/scene/scene_object.h"
#include "features/shop/currency_group_bundles/currency_group_bundle.h"
#include "features/shop/products/store_product.h"
#include "game_data/currency/currency_amount.h"
#include "game_data/currency/currency_reward.h"
#include "protocol/messages/core/currency.gen.h"
#include "protocol/messages/live_ops/shop/store_product.gen.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game {
namespace {

using namespace CurrencyGroupBundles;
using CurrencyShop::StoreProductBannerType;

/// The three products as the server's catalogue lists them and the app store prices them.
struct Product {
  // Must equal a bundle's storeProductId exactly, or Show finds no data for the product and leaves
  // it out.
  const char* productId;
  const char* displayName;
  int discount;
  const char* price;
};
constexpr Product kProducts[] = {
    {"com.tarnix.glimmerhall.favor.1", "Starter Trove", 20, "$1.99"},
    {"com.tarnix.glimmerhall.favor.2", "Explorer's Trove", 30, "$4.99"},
    {"com.tarnix.glimmerhall.favor.3", "Grand Trove", 0, "$9.99"},
};

/// The server's list of what each of them gives, in the catalogue's order.
struct Bundle {
  int bundleId;
  const char* storeProductId;
  // Sets the order on screen, lowest first, whatever the order of the table: 2, 1, 3 puts
  // Explorer's Trove before Starter Trove and Grand Trove last.
  int displayIndex;
  StoreProductBannerType banner;
  // Matches the discount in the product table, 20, 30 and 0 in both; keep the two in step when
  // changing either.
  int salePercentage;
  int displayBonusAmount;
  // Pairs of currency id and amount: {3, 5} is 5 of currency 3.
  std::vector<std::pair<int, int64_t>> currencyAmounts;
};
const Bundle kBundles[] = {
    {1,
     "com.tarnix.glimmerhall.favor.1",
     2,
     StoreProductBannerType::BonusSale,
     20,
     10,
     {{1, 2000}, {3, 5}}},
    {2,
     "com.tarnix.glimmerhall.favor.2",
     1,
     StoreProductBannerType::MostPopular,
     30,
     25,
     {{1, 6000}, {2, 40}, {4, 3}}},
    {3,
     "com.tarnix.glimmerhall.favor.3",
     3,
     StoreProductBannerType::BestValue,
     0,
     60,
     {{1, 15000}, {2, 120}, {4, 10}, {10, 5}}},
};

// Makes new messages on each call, so no list shown earlier shares records with the next one.
Ref<CurrencyGroupBundleDataListMessage> ServersList() {
  const auto list = New<CurrencyGroupBundleDataListMessage>();
  for (const Bundle& bundle : kBundles) {
    const auto record = New<CurrencyGroupBundleDataMessage>();
    record->bundleId = bundle.bundleId;
    record->storeProductId = bundle.storeProductId;
    record->displayIndex = bundle.displayIndex;
    record->bannerType = static_cast<int>(bundle.banner);
    record->salePercentage = bundle.salePercentage;
    record->displayBonusAmount = bundle.displayBonusAmount;
    record->currencyAmounts = New<GameCurrencyAmountGroupMessage>();
    for (const auto& [currencyId, amount] : bundle.currencyAmounts) {
      record->currencyAmounts->currencyAmounts.push_back(
          New<GameCurrencyAmountMessage>(currencyId, amount));
    }
    list->values.push_back(record);
  }
  return list;
}

std::string BannerText(StoreProductBannerType banner) {
  switch (banner) {
    case StoreProductBannerType::None:
      return "";
    case StoreProductBannerType::BestValue:
      return "Best value";
    case StoreProductBannerType::MostPopular:
      return "Most popular";
    case StoreProductBannerType::BonusSale:
      return "Bonus sale";
  }
  return "";
}

/// One line for each currency of the bundle's one reward.
std::string GivesText(const CurrencyGroupBundleShopItem& item) {
  std::string text;
  for (const auto& descriptor : item.RewardDescriptors()) {
    const auto reward = descriptor->GetCurrencyReward();
    // Descriptors without a valid currency reward add nothing, so the text can end up empty.
    if (!IsValid(reward)) continue;
    for (const auto& amount : reward->CurrencyAmounts()) {
      if (!text.empty()) text += '\n';
      text += Format("{0} {1}", ToText(amount->Amount(), "n0"), Currency::GetCurrencyName(*amount));
    }
  }
  return text;
}

// The tile must have a child at this path with a FontController on it, as both are used straight
// away.
void SetText(SceneObject& tile, std::string_view label, const std::string& text) {
  tile.FindChild(label)->GetComponent<UI::FontController>()->SetText(text);
}

}  // namespace

REGISTER_TYPE(CurrencyGroupBundlesGallery);

void CurrencyGroupBundlesGallery::Describe(Fields<CurrencyGroupBundlesGallery>& fields) {
  fields.Required("tiles", &CurrencyGroupBundlesGallery::_tiles);
  fields.Required("empty", &CurrencyGroupBundlesGallery::_empty);
  fields.Required("summary", &CurrencyGroupBundlesGallery::_summary);
  fields.Method("ShowServersList", &CurrencyGroupBundlesGallery::ShowServersList);
  fields.Method("ShowNullList", &CurrencyGroupBundlesGallery::ShowNullList);
}

void CurrencyGroupBundlesGallery::OnStart() {
  // The currencies' names come from the device's cache when it has one, else the bundled data.
  _services.Start(*this, true);
  // Kept before the first Show replaces it, so that OnDestroy can restore it.
  _gamesList = CurrencyGroupBundleFactory::GetCurrencyGroupBundleDataList();
  // Each product joins two sources: the record carries the catalogue's name, type and discount,
  // the second argument the app store's price. The product id is in both.
  for (const Product& product : kProducts) {
    const auto record = New<StoreProductMessage>();
    record->productId = product.productId;
    record->productType = static_cast<int>(CurrencyShop::StoreProductType::CurrencyGroupBundle);
    record->displayName = product.displayName;
    record->discount = product.discount;
    _storeProducts.push_back(CurrencyShop::StoreProductFactory::MakeStoreProduct(
        *record, {.productId = product.productId, .price = product.price, .currencyCode = "USD"}));
  }
  ShowServersList();
}

void CurrencyGroupBundlesGallery::OnDestroy() {
  // The exchange empties the member as it hands the list back, so a second call would not restore
  // it again.
  if (_gamesList)
    CurrencyGroupBundleFactory::SetCurrencyGroupBundleDataList(std::exchange(_gamesList, {}));
  _storeProducts.clear();
  _services.Stop();
}

void CurrencyGroupBundlesGallery::ShowServersList() {
  CurrencyGroupBundleFactory::SetCurrencyGroupBundleDataList(
      New<CurrencyGroupBundleDataList>(ServersList()));
  Show();
}

void CurrencyGroupBundlesGallery::ShowNullList() {
  // With none set, the locator makes the null list and keeps it.
  CurrencyGroupBundleFactory::SetCurrencyGroupBundleDataList(nullptr);
  Show();
}

void CurrencyGroupBundlesGallery::Show() {
  const auto list = CurrencyGroupBundleFactory::GetCurrencyGroupBundleDataList();
  std::vector<Ref<CurrencyGroupBundleShopItem>> items;
  std::vector<int> displayIndices;
  for (const auto& product : _storeProducts) {
    // Products the list has no data for are left out. The items therefore hold only ids the list
    // knows, which the sort and the tile loop rely on when they use the lookup's result directly.
    if (const auto data = list->GetDataForProductId(product->ProductId()))
      items.push_back(New<CurrencyGroupBundleShopItem>(data, product));
  }
  // The sort is stable, so bundles with equal display indices keep the order of the product table.
  std::ranges::stable_sort(items, {}, [&](const Ref<CurrencyGroupBundleShopItem>& item) {
    return list->GetDataForProductId(item->ProductId())->DisplayIndex();
  });

  _empty->SetActive(items.empty());
  const auto tiles = _tiles->Children();
  // The tiles are fixed by the scene and reused on each redraw: those past the last item are
  // hidden, and a bundle past the last tile isn't drawn.
  for (size_t at = 0; at < tiles.size(); ++at) {
    SceneObject& tile = *tiles[at];
    tile.SetActive(at < items.size());
    if (at >= items.size()) continue;
    const auto& item = *items[at];
    const auto data = list->GetDataForProductId(item.ProductId());
    SetText(tile, "Banner/Label", BannerText(item.BannerType()));
    tile.FindChild("Banner")->SetActive(item.BannerType() != StoreProductBannerType::None);
    SetText(tile, "Name", item.Name());
    SetText(tile, "Gives", GivesText(item));
    SetText(tile, "Bonus", Format("+{0} bonus", data->DisplayBonusAmount()));
    // Sale and Was are set even without a discount, because a reused tile would otherwise keep the
    // text of an earlier list.
    SetText(tile, "Sale", IsDiscounted(item) ? Format("{0}% off", item.Discount()) : "");
    SetText(tile, "Was", IsDiscounted(item) ? "Was " + item.PriceStringBeforeDiscount() : "");
    SetText(tile, "Price", item.PriceString());
  }
  // The count is of the items matched above, while the largest bonus is asked of the list itself.
  _summary->SetText(items.empty()
                        ? Format("The null list: no bundle to show, and a largest bonus of {0}",
                                 list->GetMaxDisplayBonusAmount())
                        : Format("The server's list: {0} bundles, the largest bonus {1}",
                                 items.size(), list->GetMaxDisplayBonusAmount()));
}

}  // namespace Tarnix::Game
