/*
 * Keeps bundle records in a map keyed by store product id and turns a bundle, paired with its
 * store product, into a shop tile. Each update rebuilds the whole map, so lookups and the highest
 * bonus reflect only the latest list. Callers reach the list through one shared slot in the
 * factory.
 */
#include "features/shop/currency_group_bundles/currency_group_bundle.h"

#include <algorithm>

#include "features/economy/rewards/reward_descriptor.h"
#include "game_data/currency/currency_reward.h"

namespace Tarnix::CurrencyGroupBundles {

int64_t CurrencyGroupBundleData::AmountForCurrencyId(int currencyId) const {
  if (!_message->currencyAmounts) return 0;
  // Entries aren't summed: with 50 and then 20 listed for one currency, the answer is 50.
  for (const auto& amount : _message->currencyAmounts->currencyAmounts) {
    if (amount && amount->currencyId == currencyId) return amount->amount;
  }
  return 0;
}

CurrencyGroupBundleDataList::CurrencyGroupBundleDataList(
    const Ref<CurrencyGroupBundleDataListMessage>& list) {
  SetData(list);
  HandleDataUpdated(list);
}

Ref<CurrencyGroupBundleData> CurrencyGroupBundleDataList::GetDataForProductId(
    const std::string& productId) const {
  return _bundles.GetOr(productId);
}

int CurrencyGroupBundleDataList::GetMaxDisplayBonusAmount() const {
  // Starting at 1 gives an empty list the null list's answer; bonuses of 0 and 5 give 5.
  int most = 1;
  for (const auto& [id, bundle] : _bundles) most = std::max(most, bundle->DisplayBonusAmount());
  return most;
}

void CurrencyGroupBundleDataList::HandleDataUpdated(
    const Ref<CurrencyGroupBundleDataListMessage>& data) {
  // Cleared before the null check, so an update without data also drops the old bundles.
  _bundles.Clear();
  if (!data) return;
  for (const auto& record : data->values) {
    // When two records share a product id, the later one replaces the earlier.
    if (record) _bundles[record->storeProductId] = New<CurrencyGroupBundleData>(record);
  }
}

Ref<ICurrencyGroupBundleDataList> CurrencyGroupBundleFactory::GetCurrencyGroupBundleDataList() {
  // Setting an empty list brings the null list back at the next request.
  if (!*_currencyGroupBundleDataList)
    *_currencyGroupBundleDataList = New<NullCurrencyGroupBundleDataList>();
  return *_currencyGroupBundleDataList;
}

void CurrencyGroupBundleFactory::SetCurrencyGroupBundleDataList(
    Ref<ICurrencyGroupBundleDataList> newList) {
  *_currencyGroupBundleDataList = std::move(newList);
}

CurrencyGroupBundleShopItem::CurrencyGroupBundleShopItem(
    Ref<CurrencyGroupBundleData> bundleData, Ref<CurrencyShop::IStoreProduct> storeProduct)
    : _bundleData(std::move(bundleData)), _storeProduct(std::move(storeProduct)) {
  auto descriptor = New<Rewards::RewardDescriptor>();
  // Reads the member, since the parameter has already been moved from.
  descriptor->SetCurrencyReward(Currency::GameCurrencyReward::CreateGameCurrencyReward(
      _bundleData->GameCurrencyAmountGroupMessage()));
  _rewardDescriptors = {descriptor};
}

void CurrencyGroupBundleShopItem::Purchase(CurrencyShop::PurchaseSuccessCallback successCallback,
                                           CurrencyShop::PurchaseErrorCallback errorCallback,
                                           CurrencyShop::PurchaseCancelCallback cancelCallback) {
  PurchaseProduct(false, std::string(), std::move(successCallback), std::move(errorCallback),
                  std::move(cancelCallback));
}

}  // namespace Tarnix::CurrencyGroupBundles
