/*
 * Joins the server's reward bundles with the app store's products and offers the matches as shop
 * tiles. Each catalogue update rebuilds a map keyed by store product id, and a request for shop
 * items reads that map only when the product list arrives, so tiles reflect the bundles held at
 * that moment. Before the list is bound, or after disposal, a successful product load yields no
 * tiles rather than an error.
 */
#include "features/shop/reward_group_bundles/reward_group_bundle.h"

#include <algorithm>

#include "base/static.h"
#include "client/context/game_context_controller.h"
#include "features/economy/rewards/reward_manager.h"
#include "features/shop/products/store_product_manager.h"
#include "game_data/currency/currency_reward.h"

namespace Tarnix::RewardGroupBundles {

using namespace CurrencyShop;

// The message must not be null. The group is built from `_message`, not from the parameter, which
// has already been moved from; this relies on `_message` being declared first.
RewardGroupBundle::RewardGroupBundle(Ref<RewardGroupBundleMessage> message)
    : _message(std::move(message)),
      _rewardGroup(_message->rewardGroupMessage ? Rewards::RewardGroup(_message->rewardGroupMessage)
                                                : Rewards::RewardGroup()) {}

namespace {

/// A currency line below zero is refused by the grant after the store has taken the money.
bool GrantsSome(const Rewards::RewardGroup& group) {
  const auto rewards = group.RewardQuantities();
  // Tested before the items, so one currency that takes away rules out the whole bundle, even if
  // it also gives 3 of an item.
  if (Currency::TakesAway(group.GetCurrencyReward())) return false;
  return std::ranges::any_of(rewards, [](const auto& reward) { return reward.Quantity() > 0; }) ||
         Currency::AddsSome(group.GetCurrencyReward());
}

}  // namespace

Ref<NullRewardGroupBundle> NullRewardGroupBundle::Instance() {
  static Static<Ref<NullRewardGroupBundle>> instance;
  if (!*instance) *instance = New<NullRewardGroupBundle>();
  return *instance;
}

bool RewardGroupBundleList::HasRewardGroupBundle(const std::string& storeProductId) const {
  return _bundles.Contains(storeProductId);
}

Ref<IRewardGroupBundle> RewardGroupBundleList::LoadByStoreProductId(
    const std::string& storeProductId) const {
  // Never null for a stored id or an unknown one, but the null bundle's `RewardGroup` is a null
  // pointer, which callers must check.
  if (const auto* bundle = _bundles.Find(storeProductId)) return *bundle;
  return NullRewardGroupBundle::Instance();
}

void RewardGroupBundleList::HandleDataUpdated(const Ref<RewardGroupBundleListMessage>& data) {
  // Cleared before the null check, so an update without data leaves no bundles. Tiles made earlier
  // hold their own references and keep working.
  _bundles.Clear();
  if (!data) return;
  for (const auto& record : data->values) {
    if (!record || record->storeProductId.empty()) continue;
    const auto bundle = New<RewardGroupBundle>(record);
    // A bundle that grants nothing would be bought, and paid for, for nothing.
    if (!GrantsSome(*bundle->RewardGroup())) continue;
    // For a repeated product id the last record that grants something wins; a later one that
    // grants nothing is skipped above and leaves the earlier in place.
    _bundles[record->storeProductId] = bundle;
  }
}

RewardGroupBundleShopItem::RewardGroupBundleShopItem(Ref<IRewardGroupBundle> rewardGroupBundle,
                                                     Ref<IStoreProduct> storeProduct)
    : _storeProduct(std::move(storeProduct)), _bundle(std::move(rewardGroupBundle)) {
  // The null bundle has no group, so its descriptors stay empty.
  if (const auto* group = _bundle->RewardGroup()) {
    _rewardDescriptors = Rewards::RewardManager::GetRewardDescriptors(*group);
  }
}

std::string RewardGroupBundleShopItem::Name() const {
  if (!_bundle->Name().empty()) return _bundle->Name();
  return _storeProduct->Title();
}

void RewardGroupBundleShopItem::Purchase(PurchaseSuccessCallback successCallback,
                                         PurchaseErrorCallback errorCallback,
                                         PurchaseCancelCallback cancelCallback) {
  // What the bundle gives comes back from the server with the purchase's completion.
  PurchaseProduct(false, kPurchaseSuccessString, std::move(successCallback),
                  std::move(errorCallback), std::move(cancelCallback));
}

RewardGroupBundleManager::RewardGroupBundleManager(Ref<StoreProductManager> storeProducts)
    : _storeProducts(std::move(storeProducts)) {}

void RewardGroupBundleManager::InitGameContextModel(Core::IGameContextController& gcController) {
  // Bound again, as at each start-up: the list it held stops hearing, whoever else holds it.
  if (_bundleList) _bundleList->Dispose();
  _bundleList = New<RewardGroupBundleList>();
  _bundleList->InitGameContextModel(gcController, "RewardGroupBundleList", Core::CacheDataType::SDV,
                                    true);
}

void RewardGroupBundleManager::Dispose() {
  if (const auto list = std::exchange(_bundleList, nullptr)) list->Dispose();
}

void RewardGroupBundleManager::GetCurrencyShopItems(int,
                                                    CurrencyShopItemRequestSuccess successCallback,
                                                    CurrencyShopItemRequestError errorCallback) {
  _storeProducts->RequestStoreProductList(
      Bind(this,
           [this, successCallback](const StoreProducts& products) {
             // Kept as the concrete type until sorted, because the tile's `DisplayPriority` isn't
             // part of the shop item interface.
             std::vector<Ref<RewardGroupBundleShopItem>> bundles;
             for (const auto& product : products) {
               if (!product->IsRewardGroupBundle() || !_bundleList ||
                   !_bundleList->HasRewardGroupBundle(product->ProductId())) {
                 continue;
               }
               bundles.push_back(New<RewardGroupBundleShopItem>(
                   _bundleList->LoadByStoreProductId(product->ProductId()), product));
             }
             // This is the tile's priority, taken from the price, not the one in the server's
             // message. Prices of 4.99 and 4.49 both count as 4 and keep the app store's order;
             // 9.99 counts as 9 and follows them.
             std::stable_sort(bundles.begin(), bundles.end(), [](const auto& a, const auto& b) {
               return a->DisplayPriority() < b->DisplayPriority();
             });
             successCallback(ShopItems(bundles.begin(), bundles.end()));
           }),
      Closure([errorCallback] { errorCallback("Invalid IAP request sent to the server."); }));
}

// Replaces the installed manager; references that `GetManager` returned earlier still point to the
// old one.
void RewardGroupManagerLocator::SetManager(Ref<IRewardGroupBundleManager> newManager) {
  *_manager = std::move(newManager);
}

Ref<IRewardGroupBundleManager> RewardGroupManagerLocator::GetManager() {
  return Installed(
      *_manager,
      "manager not set for RewardGroupManagerLocator. Please make sure to call SetManager on "
      "initialization.");
}

}  // namespace Tarnix::RewardGroupBundles
