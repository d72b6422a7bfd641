/*
 * Loads the pay-table panel and its rows, and feeds both from one data source. When the panel's
 * view arrives, the panel takes the starting bet, begins to listen to the stepper and shows the
 * view; the start of that showing fills the row collection. Each row loads a view of its own and
 * answers its questions by passing its index to the panel, which adds the current bet where
 * amounts and locks depend on it. Dismissing the panel only hides its view: rows and subscriptions
 * go when the view reports its dismissal.
 */
#include "game/bingo/energy_bets/energy_bet_pay_table_view_controller.h"

#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "base/log.h"
#include "game/bingo/energy_bets/energy_bet_payouts.h"
#include "game/bingo/setup/card_select_view_controller.h"
#include "ui/views/view_load_request.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Bingo {

// A row

void EnergyBetPayTableItemViewController::Present() {
  const auto panel = _dataSource.Lock();
  // A second call while the row is loading or already out does nothing, so there is one view to a
  // row at most. A row without a container or a panel stays without a view.
  if (_view || _loadRequest || !_parentContainer || !panel) return;
  _loadRequest = Core::PrefabLoader::InstantiateOnObject(
      _parentContainer, panel->ItemViewPrefabName(),
      BindWeak(this, [this](const Ref<SceneObject>& object) {
        _loadRequest = nullptr;
        _view = object ? object->GetComponent<EnergyBetPayTableItemView>() : nullptr;
        if (!_view) {
          // What a failed load leaves is no row: it would stand bare in the table, and in the pool.
          if (object) Destroy(*object);
          return;
        }
        object->SetName(Format("Tier{0}", Index));
        // From here the row and its view hold each other, until `Dismiss` lets go of the view.
        // Setting the source draws nothing, hence the refresh after it.
        _view->SetDataSource(this);
        _view->Refresh();
      }));
}

void EnergyBetPayTableItemViewController::Refresh() {
  if (_view) _view->Refresh();
}

void EnergyBetPayTableItemViewController::Dismiss() {
  // The member is emptied before the cancel, so whatever the cancel sets off finds no request any
  // more. A row dismissed while still loading has no view and is done after this.
  if (const auto request = std::exchange(_loadRequest, nullptr)) request->Cancel();
  const auto view = std::exchange(_view, nullptr);
  if (!view) return;
  const auto panel = _dataSource.Lock();
  // The pool needs the template's name and the limit, and both come from the panel. With the panel
  // gone, the view can't be pooled and is destroyed.
  if (!panel) {
    Destroy(view->Owner());
    return;
  }
  Core::PrefabLoader::DestroyObject(&view->Owner(), panel->ItemViewPrefabName(),
                                    panel->ObjectPoolLimit(), "");
}

std::string EnergyBetPayTableItemViewController::TitleLabelKey() const {
  const auto panel = _dataSource.Lock();
  const std::string key = panel ? panel->GetTitleLabelKey(Index) : "";
  // A panel that names no label, and one that is gone, both lead to the default label.
  return key.empty() ? EnergyBetPayTableItemView::kDefaultLabelKey : key;
}

std::string EnergyBetPayTableItemViewController::TitleText() const {
  const auto panel = _dataSource.Lock();
  return panel ? panel->GetTitleText(Index) : "";
}

std::string EnergyBetPayTableItemViewController::SecondaryTextLabelKey() const {
  const auto panel = _dataSource.Lock();
  const std::string key = panel ? panel->GetSecondaryTextLabelKey(Index) : "";
  return key.empty() ? EnergyBetPayTableItemView::kDefaultLabelKey : key;
}

std::string EnergyBetPayTableItemViewController::SecondaryText() const {
  const auto panel = _dataSource.Lock();
  return panel ? panel->GetSecondaryText(Index) : "";
}

std::string EnergyBetPayTableItemViewController::PayoutAmountText() const {
  const auto panel = _dataSource.Lock();
  return panel ? panel->GetPayoutAmountText(Index) : "";
}

bool EnergyBetPayTableItemViewController::ShowSpecialContainer() const {
  const auto panel = _dataSource.Lock();
  return panel && panel->IsSpecialPayout(Index);
}

bool EnergyBetPayTableItemViewController::PlayTweenController() const {
  // A locked special tier still shows its special container, but without the animation.
  return !IsLocked() && ShowSpecialContainer();
}

bool EnergyBetPayTableItemViewController::IsLocked() const {
  const auto panel = _dataSource.Lock();
  // With the panel gone a row reads as unlocked and not special.
  return panel && panel->IsLocked(Index);
}

// The panel

EnergyBetPayTableViewController::EnergyBetPayTableViewController(
    Ref<IEnergyBetPayTableDataSource> dataSource)
    : _dataSource(std::move(dataSource)),
      _viewControllerCollection(
          New<UI::ViewControllerCollection<EnergyBetPayTableItemViewController>>(this)) {}

void EnergyBetPayTableViewController::Present() {
  if (_reusableView) {
    if (_view) _view->Configure(this);
    // The data source may have been exchanged since the last showing, so header, bet and rows are
    // all done again. The bet must be set before the refresh, in which the rows read it.
    _energyBetPerCard = _dataSource->GetEnergyBetPerCardStartingValue();
    _viewControllerCollection->Refresh();
    return;
  }
  // The load under way will show the panel by itself when it ends.
  if (_loadRequest) return;
  const auto manager = UI::ViewManagerRegistry::NamedViewManager(_dataSource->ViewManagerName());
  if (!manager) return;
  _loadRequest = UI::ViewManagerExtensions::FindReuseOrCreate<UI::ReusableView>(
      manager, _dataSource->PrefabName(),
      BindWeak(this, &EnergyBetPayTableViewController::OnViewCreated),
      // A table that never came may be asked for again at the next showing.
      BindWeak(this, [this] { _loadRequest = nullptr; }));
}

void EnergyBetPayTableViewController::OnViewCreated(UI::ReusableView& view) {
  _loadRequest = nullptr;
  const auto table = view.GetComponent<EnergyBetPayTableView>();
  if (!table) {
    // Without its table the view has nothing to show, and is not shown empty beside the picker.
    Log::Error("The view \"{0}\" has no pay table.", _dataSource->PrefabName());
    // Nor does it go to the pool, which would hand it to the next room as it came.
    view.DiscardWhenHidden();
    view.Hide();
    return;
  }
  _reusableView = &view;
  _view = table;
  _view->Configure(this);
  // Each showing starts again from the starting bet, then follows the stepper.
  _energyBetPerCard = _dataSource->GetEnergyBetPerCardStartingValue();
  // Both subscriptions must stand before `Show`: the rows are first filled in `OnViewShowBegin`,
  // which would otherwise be missed and leave the table empty.
  _listening = ListenWhileHeld();
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
}

void EnergyBetPayTableViewController::Dismiss() {
  if (const auto request = std::exchange(_loadRequest, nullptr)) request->Cancel();
  // Only the reference to the shown view goes now; `_view`, the rows and the listening last until
  // `OnViewDismiss`. A `Present` in between therefore asks for a view again instead of redrawing
  // the one that is leaving.
  if (const auto view = std::exchange(_reusableView, nullptr)) view->Hide();
}

void EnergyBetPayTableViewController::SetDataSource(Ref<IEnergyBetPayTableDataSource> dataSource) {
  _dataSource = std::move(dataSource);
  // A panel not yet shown needs no more than the assignment: `OnViewCreated` reads the header and
  // the starting bet from whatever source is set when the view arrives.
  if (_reusableView) Present();
}

void EnergyBetPayTableViewController::OnViewShowBegin(SceneObject&) {
  // The rows wait for this moment because they need the container of `_view`, which is set just
  // before the view is shown.
  _viewControllerCollection->Refresh();
}

void EnergyBetPayTableViewController::OnViewDismiss(SceneObject& view) {
  _listening.Reset();
  // The panel is still there while its rows are cleared, so they can ask it for the template's
  // name and the limit under which their views are pooled.
  _viewControllerCollection->Clear();
  // `Dismiss` may have forgotten the view already.
  if (const auto owner = view.GetComponent<UI::ReusableView>()) {
    _viewEvents.Reset();
  }
  _reusableView = nullptr;
  _view = nullptr;
}

void EnergyBetPayTableViewController::OnEventReceived(
    const CardSelectStepperValueChangedEvent& event) {
  // Stored first, since the refresh reads it: when the stepper moves from 1 to 3, each row asks
  // again and gets its amount and lock for a bet of 3.
  _energyBetPerCard = event.SelectedStepperValue;
  _viewControllerCollection->Refresh();
}

void EnergyBetPayTableViewController::AttachToEvents() {
  Listen<CardSelectStepperValueChangedEvent>(this);
}

std::string EnergyBetPayTableViewController::HeaderText() const {
  return _dataSource->HeaderText();
}

int EnergyBetPayTableViewController::PoolCount() {
  return _dataSource->PoolCount();
}

int EnergyBetPayTableViewController::ObjectPoolLimit() const {
  // The pool keeps as many row views as the count given to the collection.
  return _dataSource->PoolCount();
}

std::string EnergyBetPayTableViewController::ItemViewPrefabName() const {
  return _dataSource->ItemViewPrefabName();
}

bool EnergyBetPayTableViewController::IsSpecialPayout(int index) const {
  return _dataSource->IsSpecialPayout(index);
}

std::string EnergyBetPayTableViewController::GetTitleLabelKey(int index) const {
  return _dataSource->GetTitleLabelKey(index);
}

std::string EnergyBetPayTableViewController::GetTitleText(int index) const {
  return _dataSource->GetTitleText(index);
}

std::string EnergyBetPayTableViewController::GetSecondaryTextLabelKey(int index) const {
  return _dataSource->GetSecondaryTextLabelKey(index);
}

std::string EnergyBetPayTableViewController::GetSecondaryText(int index) const {
  return _dataSource->GetSecondaryText(index);
}

std::string EnergyBetPayTableViewController::GetPayoutAmountText(int index) const {
  // Rows know only their index; the bet is added here, so one stored number sets the amounts of
  // the whole table.
  return _dataSource->GetPayoutAmountText(index, _energyBetPerCard);
}

bool EnergyBetPayTableViewController::IsLocked(int index) const {
  return _dataSource->IsPayoutLocked(index, _energyBetPerCard);
}

Ref<EnergyBetPayTableItemViewController> EnergyBetPayTableViewController::MakeViewController(
    int index) {
  // Without a view the container is null, and such a row loads nothing when presented. The row
  // keeps the panel weakly, as the panel owns the collection that holds it.
  return New<EnergyBetPayTableItemViewController>(_view ? _view->ItemContainer() : nullptr, this,
                                                  index);
}

void EnergyBetPayTableViewController::ConfigureViewController(
    EnergyBetPayTableItemViewController& row, int index) {
  // A row may be given another tier; its view shows that tier from its next refresh, as texts are
  // asked for by index each time.
  row.Index = index;
}

}  // namespace Tarnix::Game::Bingo
