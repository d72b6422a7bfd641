#include "features/shop/bundle_packs/bundle_packs_manager.h"

#include <algorithm>
#include <unordered_set>

#include "base/log.h"
#include "base/numbers.h"
#include "base/static.h"
#include "client/change_events/change_event_controller.h"
#include "client/context/game_context_controller.h"
#include "client/i_change_event_controller.h"
#include "client/models/app_strings.h"
#include "core/time/time_utils.h"
#include "features/shop/bundle_packs/bundle_packs_info.h"
#include "features/shop/products/store_product_manager.h"
#include "game_data/items/item.h"
#include "game_data/items/item_factory.h"
#include "protocol/messages/change_events/offer_events.gen.h"

namespace Tarnix::BundlePacks {
namespace {

std::string Text(std::string_view key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

/// 0 before the player is known.
int32_t PlayerId() {
  return Core::UserInfo::IsAvailable() ? Core::UserInfo::Instance()->Id() : 0;
}

// A listener that fails is reported, and neither the others nor what raised it wait on it: a
// purchase that marked its pack bought goes on to its dialog, with its spinner put away.
void AnnounceUpdate() {
  BundlePacksManager::OnBundlePacksUpdated().InvokeEach(
      [](const std::exception& error) { Log::Exception(error, "a listener of the bundle packs"); });
}

}  // namespace

BundlePackItem::BundlePackItem(const BundlePackContentMessage& message, bool isFeatured) {
  const auto item = Items::ItemFactory::LoadById<Items::IItem>(message.itemId);
  _itemId = item->ItemId();
  _prefabName = isFeatured ? "BundlePackFeaturedItemCell" : "BundlePackItemCell";
  _fallbackSprite = item->Icon();
  const auto strings = Core::AppStrings::Instance();
  const std::string replacement = item->LabelReplacement();
  _quantityLabelText =
      replacement.empty()
          ? strings->StringForKey("BUNDLEPACKS:X", message.quantity)
          : strings->StringForKey(replacement,
                                  Core::TimeUtils::FormatLongTimeString(item->BonusAmount()));
  _nameLabelText = item->Name();
}

std::string BundlePackStrategy::Title() {
  return Text(BundlePacksInfo::Instance()->Title());
}

std::string BundlePackStrategy::PriceString() {
  return _product ? _product->PriceString() : std::string();
}

std::string BundlePackStrategy::PriceStringBeforeDiscount() {
  return _baseProduct ? _baseProduct->PriceString() : std::string();
}

int BundlePackStrategy::DisplayedDiscount() {
  if (!_product) return 0;
  if (_product->Discount() != 0) return _product->Discount();
  return BundlePacksInfo::Instance()->DisplayedDiscount();
}

bool BundlePackStrategy::ShouldShowTimer() {
  return BundlePacksInfo::Instance()->ShouldShowTimer();
}

int32_t BundlePackStrategy::TimeLeft() {
  // The countdown's seconds: an offer that runs longer than an int counts stays at its end.
  return SaturateToInt(BundlePacksInfo::Instance()->TimeLeft());
}

std::string BundlePackStrategy::LabelInPlaceOfTimer() {
  const std::string key = BundlePacksInfo::Instance()->LabelInPlaceOfTimer();
  return key.empty() ? std::string() : Text(key);
}

std::vector<Ref<IBundlePackItem>> BundlePackStrategy::Items() {
  return ItemsOfThePack([](const BundlePackContentMessage& content, bool isFeatured) {
    return Ref<IBundlePackItem>(New<BundlePackItem>(content, isFeatured));
  });
}

std::vector<Ref<IBundlePackItem>> BundlePackStrategy::ItemsOfThePack(MakeItem make) {
  const auto info = BundlePacksInfo::Instance();
  // Both lists are the catalogue's, of any length: each line is looked up, not sought.
  const auto ids = info->FeaturedItemIds();
  const std::unordered_set<int32_t> featured(ids.begin(), ids.end());
  std::vector<Ref<IBundlePackItem>> items;
  for (const auto& content : info->Content()) {
    if (!content) continue;
    items.push_back(make(*content, featured.contains(content->itemId)));
  }
  return items;
}

Ref<UI::IBundlePackItemTouchResponder> BundlePackStrategy::BundlePackItemTouchResponder() {
  if (!_bundlePackItemTouchResponder) {
    _bundlePackItemTouchResponder = New<NullBundlePackItemTouchResponder>();
  }
  return _bundlePackItemTouchResponder;
}

void BundlePackStrategy::RequestProducts(BundlePackProductsCallback successCallback,
                                         Delegate<void()> errorCallback) {
  CurrencyShop::StoreProductManager::Instance()->RequestStoreProductList(
      Bind(this,
           [this, successCallback](const CurrencyShop::StoreProducts&) {
             const auto manager = CurrencyShop::StoreProductManager::Instance();
             const auto info = BundlePacksInfo::Instance();
             _product = manager->ProductForProductId(info->ProductId());
             const std::string oldProductId = info->OldProductId();
             _baseProduct =
                 oldProductId.empty() ? nullptr : manager->ProductForProductId(oldProductId);
             if (successCallback) successCallback(_product, _baseProduct);
           }),
      Bind(this, [errorCallback] {
        if (errorCallback) errorCallback();
      }));
}

std::string BundlePackStrategy::FormatTimeLeftString(int remainingSeconds) {
  return Core::TimeUtils::FormatInHMS(remainingSeconds);
}

Ref<BundlePacksManager> BundlePacksManager::Instance() {
  static Static<Ref<BundlePacksManager>> instance;
  if (!*instance) *instance = New<BundlePacksManager>();
  return *instance;
}

Core::QzEvent<>& BundlePacksManager::OnBundlePacksUpdated() {
  static Static<Core::QzEvent<>> event;
  return *event;
}

void BundlePacksManager::Initialize(Ref<IBundlePackStrategy> strategy) {
  _strategy = std::move(strategy);
  _contextUpdates = Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &BundlePacksManager::HandleGameContextUpdated));
  _userInfoChanges = Core::UserInfo::OnUserInfoChanged().Subscribe(
      BindWeak(this, &BundlePacksManager::HandleUserInfoChanged));
  // A refused batch may have held the pack's event. Told again, a pack that the server does hold
  // stays as it was first told there.
  _syncErrors = Core::ChangeEventController::OnSyncError().Subscribe(BindWeak(
      this, [this](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) { _told.reset(); }));
}

const Ref<IBundlePackStrategy>& BundlePacksManager::Strategy() {
  if (!_strategy) _strategy = New<BundlePackStrategy>();
  return _strategy;
}

void BundlePacksManager::HandleGameContextUpdated(const Core::GameContextData& updated) {
  const auto info = BundlePacksInfo::Instance();
  if (!updated.Contains(info->PropertyName())) return;
  if (info->HasUserBundlePack() || (_told && _told->playerId != PlayerId())) {
    _told.reset();
  } else if (_told && info->HasData()) {
    // The server hasn't heard yet that the player saw it; telling it again would be refused.
    info->SetUserBundlePack(_told->bundlePackId, _told->seenTime);
  }
  RefreshUserBundlePack();
}

void BundlePacksManager::HandleUserInfoChanged(Core::UserInfo::UserInfoKeyType kind) {
  if (kind == Core::UserInfo::UserInfoKeyType::Level) RefreshUserBundlePack();
}

void BundlePacksManager::RefreshUserBundlePack() {
  AssignNewBundlePackToUserIfNeeded();
  AnnounceUpdate();
}

void BundlePacksManager::AssignNewBundlePackToUserIfNeeded() {
  const auto info = BundlePacksInfo::Instance();
  if (!info->HasData() || !info->IsUserReadyForNextBundle()) return;
  if (const int32_t next = info->GetNextBundlePackId(); next != 0) MarkBundlePackAsSeen(next);
}

void BundlePacksManager::MarkBundlePackAsSeen(int32_t bundlePackId) {
  const auto info = BundlePacksInfo::Instance();
  if (!info->HasData()) return;
  const int64_t seenTime = Core::TimeUtils::Now();
  info->SetUserBundlePack(bundlePackId, seenTime);
  _told = Told{PlayerId(), bundlePackId, seenTime};
  UserBundlePackOfferCountManager::Instance()->IncrementOfferCountFor(bundlePackId);
  auto event = New<ShownPackChangeEventMessage>();
  event->packId = bundlePackId;
  event->seenTime = seenTime;
  // A pack is seen because of something else, most often a level that a grant has just reached:
  // the server must hear of that grant first, or the pack isn't for the player yet.
  Core::ChangeEventControllerLocator::Get()->AddConsequentChangeEvent(event);
  AnnounceUpdate();
}

bool BundlePacksManager::ShouldShowBundlePack() const {
  const auto info = BundlePacksInfo::Instance();
  // A pack that grants nothing or takes away, kept on offer from before its content changed, isn't
  // sold.
  return info->HasData() && info->HasUserBundlePack() && info->TimeLeft() > 0 &&
         !info->IsUserBundlePackPurchased() &&
         BundlePacksInfo::IsSellable(*info->ActiveBundlePackMessage());
}

void BundlePacksManager::MarkUserBundlePackAsPurchased() {
  const auto info = BundlePacksInfo::Instance();
  if (!info->HasData()) return;
  info->MarkUserBundlePackAsPurchased();
  AnnounceUpdate();
}

void BundlePacksManager::RequestProducts(BundlePackProductsCallback callback,
                                         Delegate<void()> errorCallback) {
  Strategy()->RequestProducts(std::move(callback), std::move(errorCallback));
}

std::string BundlePacksManager::ProductId() const {
  return BundlePacksInfo::Instance()->ProductId();
}

std::string BundlePacksManager::OldProductId() const {
  return BundlePacksInfo::Instance()->OldProductId();
}

}  // namespace Tarnix::BundlePacks
