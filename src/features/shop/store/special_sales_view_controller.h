#pragma once

#include <cstdint>
#include <optional>

#include "base/static.h"
#include "features/shop/store/currency_package_collection.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/dialog.h"

// The special offers: the reward-group bundles that the app store sells, with a day's countdown.
namespace Tarnix::CurrencyShop {

class ISpecialSalesViewDataSource : public virtual Object {
 public:
  /// Seconds.
  virtual int64_t TimeLeft() const = 0;
};

class ISpecialSalesViewDelegate : public virtual Object {
 public:
  virtual void PresentPackageList(const std::vector<Ref<SceneObject>>& packageItemViews) = 0;
};

struct SpecialSalesViewConfig {
  Ref<ISpecialSalesViewDataSource> viewDataSource;
  Ref<ISpecialSalesViewDelegate> viewDelegate;
};

class SpecialSalesView final : public Behaviour,
                               public UI::IConfigurable<SpecialSalesViewConfig>,
                               public ICurrencyPackageCollectionViewDelegate {
 public:
  static void Describe(Fields<SpecialSalesView>& fields);
  /// Its dialog is kept for the next showing: hidden, it lets go of the one that showed it.
  void OnDisable() override {
    _dataSource = nullptr;
    _delegate = nullptr;
  }

  void Configure(const SpecialSalesViewConfig& config) override;
  void PresentPackageList(int currencyId,
                          const std::vector<Ref<SceneObject>>& packageItemViews) override;

 private:
  Ref<CurrencyPackageCollectionView> _currencyPackageCollectionView;
  /// It counts down in the day-or-clock format, a plain function of the seconds left: there is no
  /// formatter to make once and keep.
  Ref<UI::CountdownLabel> _timerLabel;
  Ref<ISpecialSalesViewDataSource> _dataSource;
  Ref<ISpecialSalesViewDelegate> _delegate;
};

class SpecialSalesViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                         public ISpecialSalesViewDataSource,
                                         public ISpecialSalesViewDelegate,
                                         public ICurrencyPackageCollectionViewControllerDelegate {
 public:
  static constexpr char kPrefabName[] = "special_sale_dialog";

  SpecialSalesViewController();
  /// At most one is queued or shown.
  static void Present(const Ref<SpecialSalesViewController>& controller, UI::ViewPresentation type);
  using ViewPresenter::Dismiss;

  /// A day less a second from the first opening in this run; nothing keeps it on the device.
  int64_t TimeLeft() const override;
  void PresentPackageList(const std::vector<Ref<SceneObject>>& packageItemViews) override;
  bool HandleNotEnoughCurrency(int currencyId, bool mayHaveCharged) override;

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;

  std::vector<Ref<SceneObject>> _packageItemViews;
  // The dialog while it exists (`_view`) is the presenter's, which every dialog goes through.
  Ref<CurrencyPackageCollectionViewController> _currencyPackageCollectionViewController;
  /// When the player first opened the offers in this run, in seconds; unset until then.
  static inline Static<std::optional<int64_t>> _timeFirstSeen;
};

}  // namespace Tarnix::CurrencyShop
