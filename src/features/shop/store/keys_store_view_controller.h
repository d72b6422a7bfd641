#pragma once

#include "features/shop/store/currency_package_collection.h"
#include "features/social/dialogs/item_request_dialog.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/dialog.h"

// The keys store: the keys packages of the currency store in a dialog of their own, with what keys
// are for and a way to ask friends for them.
namespace Tarnix::Game::Shop {

class IKeysStoreViewDelegate : public virtual Object {
 public:
  virtual void HandleCloseButtonPressed() = 0;
  virtual void OpenKeysInfoDialog() = 0;
  virtual void OpenSocialItemRequestDialog() = 0;
};

class IKeysStoreViewDataSource : public virtual Object {
 public:
  virtual bool IsFacebookSupported() const = 0;
};

struct KeysStoreViewConfig {
  Ref<IKeysStoreViewDelegate> viewDelegate;
  Ref<IKeysStoreViewDataSource> dataSource;
};

class KeysStoreView final : public Behaviour, public UI::IConfigurable<KeysStoreViewConfig> {
 public:
  static void Describe(Fields<KeysStoreView>& fields);
  /// Its dialog is kept for the next showing: hidden, it lets go of the one that showed it.
  void OnDisable() override { _delegate = nullptr; }

  void Configure(const KeysStoreViewConfig& config) override;
  void OnInfoPressed() {
    if (_delegate) _delegate->OpenKeysInfoDialog();
  }
  void OnAskFriendsPressed() {
    if (_delegate) _delegate->OpenSocialItemRequestDialog();
  }
  void OnClosePressed() {
    if (_delegate) _delegate->HandleCloseButtonPressed();
  }

 private:
  // No code of the store fills it: the template shows the balance itself.
  Ref<UI::FontController> _inventoryAmountLabel;
  Ref<SceneObject> _askFriendsButtonContainer;
  Ref<IKeysStoreViewDelegate> _delegate;
};

class KeysStoreViewController final
    : public UI::DialogPresenter<UI::ReusableDialog>,
      public IKeysStoreViewDelegate,
      public IKeysStoreViewDataSource,
      public CurrencyShop::ICurrencyPackageCollectionViewDelegate,
      public CurrencyShop::ICurrencyPackageCollectionViewControllerDelegate,
      public ::Tarnix::Social::ISocialRequestItemProvider {
 public:
  static constexpr char kPrefabName[] = "keys_store_dialog";

  KeysStoreViewController();
  /// Refused while another keys store waits or shows (the reason is at its definition).
  static void Present(const Ref<KeysStoreViewController>& controller, UI::ViewPresentation type);

  void HandleCloseButtonPressed() override { Hide(); }
  void OpenKeysInfoDialog() override;
  void OpenSocialItemRequestDialog() override;
  bool IsFacebookSupported() const override;

  void PresentPackageList(int currencyId,
                          const std::vector<Ref<SceneObject>>& packageItemViews) override;
  bool HandleNotEnoughCurrency(int currencyId, bool mayHaveCharged) override;

  void OpenFbConnectDialog();
  void OpenLimitReachedErrorDialog();
  void OpenYouHaveNoFriendsErrorDialog();

  int SocialRequestItemId() const override;
  std::string SocialRequestItemName() const override;
  std::string SocialRequestItemImage() const override { return "icon_package_keys_store.png"; }

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;

  Ref<CurrencyShop::CurrencyPackageCollectionViewController>
      _currencyPackageCollectionViewController;
  // The dialog while it exists (`_dialog`) is the presenter's, which every dialog goes through.
  /// The store's view on the dialog, while it shows.
  Ref<KeysStoreView> _keysStoreView;
  /// The message that the last press of the friends' button brought up. The log-in that its
  /// positive answer starts is bound at that press, so no callback for it is kept here.
  Ref<UI::MessageViewController> _requestAnswer;
};

/// What keys open.
class KeysStoreInfoViewController final : public UI::DialogController {
 public:
  KeysStoreInfoViewController() : DialogController("keys_store_info_dialog") {}
  /// Refused while another waits or shows: a second tap on the info button before the first dialog
  /// has shown, as a tap with two fingers makes, would bring the same dialog up twice.
  static void Present(const Ref<KeysStoreInfoViewController>& controller,
                      UI::ViewPresentation type) {
    PresentUnique<KeysStoreInfoViewController>(controller, type);
  }

 private:
  void OnViewCreated(UI::Dialog&) override {}
};

}  // namespace Tarnix::Game::Shop
