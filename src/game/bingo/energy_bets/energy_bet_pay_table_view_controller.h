#pragma once

#include <string>

#include "assets/forward.h"
#include "core/events/event_manager.h"
#include "game/bingo/energy_bets/energy_bet_pay_table_view.h"
#include "game_data/round/hud_subview_presenter.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/forward.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::Bingo {

class CardSelectStepperValueChangedEvent;
class IEnergyBetPayTableDataSource;

/// What a row asks of its panel, by the row's index.
class IEnergyBetPayTableItemViewControllerDataSource : public virtual Object {
 public:
  virtual int ObjectPoolLimit() const = 0;
  virtual std::string ItemViewPrefabName() const = 0;
  virtual bool IsSpecialPayout(int index) const = 0;
  virtual std::string GetTitleLabelKey(int index) const = 0;
  virtual std::string GetTitleText(int index) const = 0;
  virtual std::string GetSecondaryTextLabelKey(int index) const = 0;
  virtual std::string GetSecondaryText(int index) const = 0;
  virtual std::string GetPayoutAmountText(int index) const = 0;
  virtual bool IsLocked(int index) const = 0;
};

/// One row of the pay table, pooled under its template's name.
class EnergyBetPayTableItemViewController final : public UI::IViewControllerCollectionElement,
                                                  public IEnergyBetPayTableItemViewDataSource {
 public:
  EnergyBetPayTableItemViewController(
      Ref<SceneObject> parentContainer,
      Ref<IEnergyBetPayTableItemViewControllerDataSource> dataSource, int index)
      : _parentContainer(std::move(parentContainer)), _dataSource(dataSource), Index(index) {}

  void Present() override;
  void Refresh() override;
  void Dismiss() override;

  std::string TitleLabelKey() const override;
  std::string TitleText() const override;
  std::string SecondaryTextLabelKey() const override;
  std::string SecondaryText() const override;
  std::string PayoutAmountText() const override;
  bool ShowSpecialContainer() const override;
  bool PlayTweenController() const override;
  bool IsLocked() const override;

 private:
  Ref<EnergyBetPayTableItemView> _view;
  Ref<SceneObject> _parentContainer;
  // The panel, which owns its rows.
  Weak<IEnergyBetPayTableItemViewControllerDataSource> _dataSource;
  Ref<Core::IPrefabLoadRequest> _loadRequest;

 public:
  /// The tier that the row shows.
  int Index;
};

/// The pay table of an energy-bet room: a row a tier, with what each pays at the bet on the
/// picker's stepper, locked where the bet doesn't open it. Every move of the stepper redraws all
/// rows.
class EnergyBetPayTableViewController final
    : public IHUDSubviewPresenter,
      public UI::IViewDismissSubscriber,
      public UI::IViewShowBeginSubscriber,
      public IEnergyBetPayTableViewDataSource,
      public IEnergyBetPayTableItemViewControllerDataSource,
      public Events::IEventListener<CardSelectStepperValueChangedEvent>,
      public UI::IViewControllerCollectionDelegate<EnergyBetPayTableItemViewController> {
 public:
  explicit EnergyBetPayTableViewController(Ref<IEnergyBetPayTableDataSource> dataSource);

  /// Shown already, it starts again from the starting bet.
  void Present() override;
  void Dismiss() override;
  /// The rows of the next card selection; a panel that is shown keeps showing and takes them at
  /// once, so that a picker opened again doesn't wait for the last one's panel to go.
  void SetDataSource(Ref<IEnergyBetPayTableDataSource> dataSource);
  void OnViewShowBegin(SceneObject& view) override;
  void OnViewDismiss(SceneObject& view) override;
  void OnEventReceived(const CardSelectStepperValueChangedEvent& event) override;
  void AttachToEvents() override;

  std::string HeaderText() const override;

  int PoolCount() override;
  int ObjectPoolLimit() const override;
  std::string ItemViewPrefabName() const override;
  bool IsSpecialPayout(int index) const override;
  std::string GetTitleLabelKey(int index) const override;
  std::string GetTitleText(int index) const override;
  std::string GetSecondaryTextLabelKey(int index) const override;
  std::string GetSecondaryText(int index) const override;
  std::string GetPayoutAmountText(int index) const override;
  bool IsLocked(int index) const override;
  Ref<EnergyBetPayTableItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(EnergyBetPayTableItemViewController& row, int index) override;

  /// The bet whose amounts and locks the rows show.
  int EnergyBetPerCard() const { return _energyBetPerCard; }

 private:
  void OnViewCreated(UI::ReusableView& view);

  Ref<IEnergyBetPayTableDataSource> _dataSource;
  Ref<UI::ViewControllerCollection<EnergyBetPayTableItemViewController>> _viewControllerCollection;
  Ref<UI::ReusableView> _reusableView;
  Ref<EnergyBetPayTableView> _view;
  Ref<UI::ViewLoadRequest> _loadRequest;
  int _energyBetPerCard = 0;
  Subscription _viewEvents;
  Subscription _listening;  // while its view is out
};

}  // namespace Tarnix::Game::Bingo
