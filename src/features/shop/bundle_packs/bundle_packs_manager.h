#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/function_ref.h"
#include "base/subscription.h"
#include "client/context/user_info.h"
#include "core/events/qz_event.h"
#include "engine/forward.h"
#include "features/shop/products/store_product.h"

namespace Tarnix {
class BundlePackContentMessage;
}  // namespace Tarnix

namespace Tarnix::BundlePacks {

/// One item of a pack as its tile shows it.
class IBundlePackItem : public virtual Object {
 public:
  virtual int ItemId() const = 0;
  virtual std::string PrefabName() const = 0;
  /// The template of the dialog that lists what was bought.
  virtual std::string RewardPrefabName() const = 0;
  virtual std::string ImagePrefabName() const = 0;
  virtual std::string FallbackSprite() const = 0;
  virtual std::string QuantityLabelText() const = 0;
  virtual std::string NameLabelText() const = 0;
};

class BundlePackItem : public IBundlePackItem {
 public:
  BundlePackItem(const BundlePackContentMessage& message, bool isFeatured);

  int ItemId() const override { return _itemId; }
  std::string PrefabName() const override { return _prefabName; }
  std::string RewardPrefabName() const override { return _prefabName; }
  std::string ImagePrefabName() const override { return _imagePrefabName; }
  std::string FallbackSprite() const override { return _fallbackSprite; }
  std::string QuantityLabelText() const override { return _quantityLabelText; }
  std::string NameLabelText() const override { return _nameLabelText; }

 protected:
  /// A flavour of the offer draws its items through a template of its own.
  void SetPrefabName(std::string name) { _prefabName = std::move(name); }

 private:
  int _itemId = 0;
  std::string _prefabName;
  std::string _imagePrefabName;
  std::string _fallbackSprite;
  std::string _quantityLabelText;
  std::string _nameLabelText;
};

namespace UI {
/// Told when the player taps an item of the offer.
class IBundlePackItemTouchResponder : public virtual Object {
 public:
  virtual void OnBundlePackItemTouched(RectTransform& sourceButtonTransform,
                                       const Ref<IBundlePackItem>& bundlePackItem) = 0;
};
}  // namespace UI

class NullBundlePackItemTouchResponder final : public UI::IBundlePackItemTouchResponder {
 public:
  void OnBundlePackItemTouched(RectTransform&, const Ref<IBundlePackItem>&) override {}
};

using BundlePackProductsCallback =
    Delegate<void(const Ref<CurrencyShop::IStoreProduct>& product,
                  const Ref<CurrencyShop::IStoreProduct>& baseProduct)>;

/// How the current pack is shown: its texts, prices and items.
class IBundlePackStrategy : public virtual Object {
 public:
  virtual std::string Title() = 0;
  virtual Ref<CurrencyShop::IStoreProduct> Product() = 0;
  virtual std::string PriceString() = 0;
  virtual std::string PriceStringBeforeDiscount() = 0;
  /// In percent.
  virtual int DisplayedDiscount() = 0;
  virtual bool ShouldShowTimer() = 0;
  /// Seconds.
  virtual int32_t TimeLeft() = 0;
  virtual std::string LabelInPlaceOfTimer() = 0;
  /// New objects on every call.
  virtual std::vector<Ref<IBundlePackItem>> Items() = 0;
  virtual Ref<UI::IBundlePackItemTouchResponder> BundlePackItemTouchResponder() = 0;
  /// Either product may be empty when the store doesn't sell it.
  virtual void RequestProducts(BundlePackProductsCallback successCallback,
                               Delegate<void()> errorCallback) = 0;
  virtual std::string FormatTimeLeftString(int remainingSeconds) = 0;
};

class BundlePackStrategy : public IBundlePackStrategy {
 public:
  std::string Title() override;
  Ref<CurrencyShop::IStoreProduct> Product() override { return _product; }
  std::string PriceString() override;
  std::string PriceStringBeforeDiscount() override;
  int DisplayedDiscount() override;
  bool ShouldShowTimer() override;
  int32_t TimeLeft() override;
  std::string LabelInPlaceOfTimer() override;
  std::vector<Ref<IBundlePackItem>> Items() override;
  Ref<UI::IBundlePackItemTouchResponder> BundlePackItemTouchResponder() override;
  void RequestProducts(BundlePackProductsCallback successCallback,
                       Delegate<void()> errorCallback) override;
  std::string FormatTimeLeftString(int remainingSeconds) override;

 protected:
  using MakeItem =
      FunctionRef<Ref<IBundlePackItem>(const BundlePackContentMessage& content, bool isFeatured)>;
  /// One item, made by `make`, for each line of the catalogue's pack, in its order, featured where
  /// the catalogue says.
  static std::vector<Ref<IBundlePackItem>> ItemsOfThePack(MakeItem make);

 private:
  Ref<CurrencyShop::IStoreProduct> _product;
  Ref<CurrencyShop::IStoreProduct> _baseProduct;
  Ref<UI::IBundlePackItemTouchResponder> _bundlePackItemTouchResponder;
};

/// What the screens ask about the current pack, and what picks the next one.
class BundlePacksManager final : public Object {
 public:
  /// What hears that the current pack, or what is known of it, has changed.
  using BundlePacksUpdated = Core::QzEvent<>::Handler;

  static Ref<BundlePacksManager> Instance();
  /// It starts with no handler: raised to nobody, an event does nothing.
  static Core::QzEvent<>& OnBundlePacksUpdated();

  /// Once, when shared start-up has finished.
  void Initialize(Ref<IBundlePackStrategy> strategy);

  bool ShouldShowBundlePack() const;
  void MarkUserBundlePackAsPurchased();
  void AssignNewBundlePackToUserIfNeeded();
  void MarkBundlePackAsSeen(int32_t bundlePackId);
  void RefreshUserBundlePack();

  void RequestProducts(BundlePackProductsCallback callback, Delegate<void()> errorCallback);
  std::string FormatTimeLeftString(int seconds) {
    return Strategy()->FormatTimeLeftString(seconds);
  }
  bool ShouldShowTimer() { return Strategy()->ShouldShowTimer(); }
  std::string Title() { return Strategy()->Title(); }
  int32_t TimeLeft() { return Strategy()->TimeLeft(); }
  std::string LabelInPlaceOfTimer() { return Strategy()->LabelInPlaceOfTimer(); }
  int DisplayedDiscount() { return Strategy()->DisplayedDiscount(); }
  std::vector<Ref<IBundlePackItem>> Items() { return Strategy()->Items(); }
  Ref<CurrencyShop::IStoreProduct> Product() { return Strategy()->Product(); }
  std::string PriceString() { return Strategy()->PriceString(); }
  std::string PriceStringBeforeDiscount() { return Strategy()->PriceStringBeforeDiscount(); }
  Ref<UI::IBundlePackItemTouchResponder> BundlePackItemTouchResponder() {
    return Strategy()->BundlePackItemTouchResponder();
  }
  std::string ProductId() const;
  std::string OldProductId() const;

  const Ref<IBundlePackStrategy>& Strategy();
  void SetStrategy(Ref<IBundlePackStrategy> strategy) { _strategy = std::move(strategy); }

 private:
  void HandleGameContextUpdated(const Core::GameContextData& updated);
  void HandleUserInfoChanged(Core::UserInfo::UserInfoKeyType kind);

  struct Told {
    int32_t playerId;
    int32_t bundlePackId;
    int64_t seenTime;
  };

  Ref<IBundlePackStrategy> _strategy;
  Subscription _contextUpdates;
  Subscription _userInfoChanges;
  Subscription _syncErrors;
  /// The pack last told seen, until the server's catalogue shows it as the player's: an answer
  /// made before the server had the event, which holds no current pack, doesn't make it new again.
  /// It is the player's who saw it, and goes with a refused batch, which may have held its event.
  std::optional<Told> _told;
};

}  // namespace Tarnix::BundlePacks
