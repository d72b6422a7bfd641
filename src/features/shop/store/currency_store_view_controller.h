#pragma once

#include <map>
#include <vector>

#include "base/static.h"
#include "engine/scene/component.h"
#include "features/quests/quest_actions.h"
#include "features/shop/store/currency_package_collection.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/widgets/tab_navigated_view.h"

namespace Tarnix::CurrencyShop {

/// The store's tabs, always coins, gems and tickets.
class CurrencyStoreViewModel {
 public:
  CurrencyStoreViewModel();

  /// -1 when no tab sells it.
  int GetIndexForCurrencyId(int currencyId) const;
  /// -1 outside the tabs.
  int GetCurrencyIdAtIndex(int index) const;
  /// Empty outside the tabs.
  Ref<ICurrencyPackageCollectionViewControllerDataSource> GetDataSourceAtIndex(int index) const;
  int Count() const { return static_cast<int>(_tabs.size()); }

 private:
  std::vector<Ref<ICurrencyPackageCollectionViewControllerDataSource>> _tabs;
};

class ICurrencyStoreViewDelegate : public virtual ICurrencyPackageCollectionViewDelegate {
 public:
  virtual void HandleSpecialSaleButtonPressed() = 0;
};

class ICurrencyStoreViewDataSource : public virtual Object {
 public:
  virtual int GetCurrencyIdAtIndex(int index) const = 0;
};

/// The tab that the store opens on is not a setting of its own: it is the data source's
/// `ActiveIndex`, which the tab bar reads as it refreshes, and a currency given here beside it
/// could only disagree with it.
struct CurrencyStoreViewConfig {
  Ref<ICurrencyStoreViewDelegate> viewDelegate;
  Ref<ICurrencyStoreViewDataSource> viewDataSource;
  UI::TabNavigatedViewConfig tabViewConfig;
};

/// The store's dialog: a tab bar, and a list of packages under each tab.
class CurrencyStoreView final : public Behaviour,
                                public UI::IConfigurable<CurrencyStoreViewConfig>,
                                public ICurrencyPackageCollectionViewDelegate {
 public:
  static void Describe(Fields<CurrencyStoreView>& fields);
  /// Its dialog is kept for the next showing: hidden, it lets go of the one that showed it.
  void OnDisable() override {
    _delegate = nullptr;
    _dataSource = nullptr;
  }

  void Configure(const CurrencyStoreViewConfig& config) override;
  void Refresh();
  void OnSpecialSaleButtonPressed();
  void PresentPackageList(int currencyId,
                          const std::vector<Ref<SceneObject>>& packageItemViews) override;

 private:
  std::vector<Ref<CurrencyPackageCollectionView>> _currencyPackageCollectionViews;
  Ref<UI::TabNavigatedView> _tabNavigatedView;
  Ref<ICurrencyStoreViewDelegate> _delegate;
  Ref<ICurrencyStoreViewDataSource> _dataSource;
  std::vector<int> _currencyIds;
};

/// The currency store: coins, gems and tickets, a tab each. At most one is queued or showing;
/// asking for another currency while it shows switches its tab.
class CurrencyStoreViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                          public ICurrencyStoreViewDelegate,
                                          public ICurrencyStoreViewDataSource,
                                          public UI::ITabNavigatedViewDataSource,
                                          public UI::ITabNavigatedViewDelegate,
                                          public ICurrencyPackageCollectionViewControllerDelegate {
 public:
  static constexpr char kPrefabName[] = "currency_store_dialog";

  /// The store that shows, switched to that currency's tab; else a new one opening on it.
  static Ref<CurrencyStoreViewController> ReuseOrMakeViewController(int currencyId);
  static void Present(const Ref<CurrencyStoreViewController>& controller,
                      UI::ViewPresentation type);
  /// The store that shows, if one does.
  static Ref<CurrencyStoreViewController> Current();

  explicit CurrencyStoreViewController(int activeIndex = -1);

  void PresentPackageList(int currencyId,
                          const std::vector<Ref<SceneObject>>& packageItemViews) override;
  void HandleSpecialSaleButtonPressed() override;
  int GetCurrencyIdAtIndex(int index) const override { return _model.GetCurrencyIdAtIndex(index); }
  int ActiveIndex() const override { return _activeIndex; }
  void SetActiveIndex(int index) override;
  void SetActiveCurrencyId(int currencyId);
  bool HandleNotEnoughCurrency(int currencyId, bool mayHaveCharged) override;
  /// Hides the dialog, if it shows.
  void Dismiss() { Hide(); }

  const Ref<CurrencyPackageCollectionViewController>& Collection() const {
    return _currencyPackageCollectionViewController;
  }

 private:
  /// The store whose dialog is showing, or none. It is set as the dialog comes, not as it begins
  /// to show: the dialog may wait for a finger to lift before it shows, and an ask for another
  /// currency meanwhile then switches this store's tab, where a second store would be refused by
  /// the queue and leave the first on its tab.
  static inline Static<Ref<CurrencyStoreViewController>> _instance;

  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;
  void PresentActiveCollection();

  Ref<CurrencyPackageCollectionViewController> _currencyPackageCollectionViewController;
  // The dialog while it exists (`_view`) is the presenter's, which every dialog goes through.
  Ref<CurrencyStoreView> _storeView;
  std::map<int, std::vector<Ref<SceneObject>>> _packageItemViews;
  CurrencyStoreViewModel _model;
  int _activeIndex;
};

/// The quest action "goToCurrencyStore", optionally followed by ":" and a currency id.
class GoToCurrencyStoreAction final : public QuestActions::IQuestAction {
 public:
  static constexpr int kCurrencyIdIndex = 1;

  bool Perform(const std::vector<std::string>& commandComponents) override;
  std::string GetCommand() const override { return "goToCurrencyStore"; }
  QuestActions::QuestActionPriority GetPriority() const override {
    return QuestActions::QuestActionPriority::GameSpecific;
  }
};

}  // namespace Tarnix::CurrencyShop
