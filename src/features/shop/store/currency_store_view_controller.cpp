/*
 * Opens the tabbed currency store, or steers the one already queued or showing, and fills its
 * active tab with packages. An ask gets its store from ReuseOrMakeViewController and then hands it
 * to Present. When the dialog comes, the controller configures the view with itself as delegate
 * and data source. The package lists report their item views through the view to the controller,
 * which keeps them by currency id and fills the active tab from them.
 */
#include "features/shop/store/currency_store_view_controller.h"

#include "base/static.h"
#include "base/strings.h"
#include "client/context/shared_constants.h"
#include "features/shop/store/currency_shop_utils.h"
#include "features/shop/store/special_sales_view_controller.h"

namespace Tarnix::CurrencyShop {
namespace {

// The store last put in the queue: until it shows, it is the one that a later ask retargets.
Static<Weak<CurrencyStoreViewController>> asked;

}  // namespace

// The order here fixes each tab's index: coins 0, gems 1, tickets 2. CurrencyStoreView matches its
// collection views to these by position, so the two orders must change together.
CurrencyStoreViewModel::CurrencyStoreViewModel()
    : _tabs{New<CoinsCurrencyStoreItemModel>(), New<GemsCurrencyStoreItemModel>(),
            New<TicketsCurrencyStoreItemModel>()} {}

int CurrencyStoreViewModel::GetIndexForCurrencyId(int currencyId) const {
  for (int index = 0; index < Count(); ++index) {
    if (_tabs[index]->CurrencyId() == currencyId) return index;
  }
  return -1;
}

int CurrencyStoreViewModel::GetCurrencyIdAtIndex(int index) const {
  const auto tab = GetDataSourceAtIndex(index);
  return tab ? tab->CurrencyId() : -1;
}

// The range check lets callers pass on the -1 of GetIndexForCurrencyId: with three tabs, both -1
// and 3 give null.
Ref<ICurrencyPackageCollectionViewControllerDataSource>
CurrencyStoreViewModel::GetDataSourceAtIndex(int index) const {
  return index >= 0 && index < Count() ? _tabs[index] : nullptr;
}

REGISTER_TYPE(CurrencyStoreView);

void CurrencyStoreView::Describe(Fields<CurrencyStoreView>& fields) {
  fields.Required("currencyPackageCollectionViews",
                  &CurrencyStoreView::_currencyPackageCollectionViews);
  fields.Required("tabNavigatedView", &CurrencyStoreView::_tabNavigatedView);
  fields.Method("OnSpecialSaleButtonPressed", &CurrencyStoreView::OnSpecialSaleButtonPressed);
}

void CurrencyStoreView::Configure(const CurrencyStoreViewConfig& config) {
  // Set before the lists are configured, since PresentPackageList drops a report that comes while
  // there is no delegate.
  _delegate = config.viewDelegate;
  _dataSource = config.viewDataSource;
  _tabNavigatedView->Configure(config.tabViewConfig);
  _currencyIds.clear();
  for (int index = 0; index < static_cast<int>(_currencyPackageCollectionViews.size()); ++index) {
    _currencyIds.push_back(_dataSource->GetCurrencyIdAtIndex(index));
  }
  for (int index = 0; index < static_cast<int>(_currencyPackageCollectionViews.size()); ++index) {
    _currencyPackageCollectionViews[index]->Configure({this, _currencyIds[index]});
  }
  Refresh();
}

void CurrencyStoreView::Refresh() {
  _tabNavigatedView->Refresh();
}

void CurrencyStoreView::OnSpecialSaleButtonPressed() {
  // OnDisable clears the delegate, so a press that arrives once the dialog is hidden does nothing.
  if (_delegate) _delegate->HandleSpecialSaleButtonPressed();
}

void CurrencyStoreView::PresentPackageList(int currencyId,
                                           const std::vector<Ref<SceneObject>>& packageItemViews) {
  if (_delegate) _delegate->PresentPackageList(currencyId, packageItemViews);
}

Ref<CurrencyStoreViewController> CurrencyStoreViewController::Current() {
  return *_instance;
}

Ref<CurrencyStoreViewController> CurrencyStoreViewController::ReuseOrMakeViewController(
    int currencyId) {
  if (*_instance) {
    (*_instance)->SetActiveCurrencyId(currencyId);
    return *_instance;
  }
  const int index = CurrencyStoreViewModel().GetIndexForCurrencyId(currencyId);
  // One that waits its turn or loads opens on the tab asked for last, rather than the later ask,
  // refused as its twin, opening nothing.
  if (const Ref<CurrencyStoreViewController> waiting = asked->Lock();
      waiting && waiting->UnderWay()) {
    // Setting the index is enough here: PresentActiveCollection reads it once the dialog has come
    // and the lists report.
    waiting->_activeIndex = index;
    return waiting;
  }
  return New<CurrencyStoreViewController>(index);
}

void CurrencyStoreViewController::Present(const Ref<CurrencyStoreViewController>& controller,
                                          UI::ViewPresentation type) {
  PresentUnique<CurrencyStoreViewController>(controller, type);
  // Recorded only if it is under way after the attempt, so a refused store doesn't displace the
  // one that waits. The weak reference doesn't keep a finished store alive.
  if (controller && controller->UnderWay()) *asked = Weak<CurrencyStoreViewController>(controller);
}

CurrencyStoreViewController::CurrencyStoreViewController(int activeIndex)
    : DialogPresenter(kPrefabName), _activeIndex(activeIndex) {}

void CurrencyStoreViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _storeView = dialog.GetComponent<CurrencyStoreView>();
  if (!CameWith(_storeView)) return;
  *_instance = this;
  // Must come before Configure: an id left from an earlier dialog would make its list's first
  // report look like a repeat, and the active tab would stay unfilled.
  _packageItemViews.clear();
  _storeView->Configure({.viewDelegate = this,
                         .viewDataSource = this,
                         .tabViewConfig = {.viewDelegate = this, .viewDataSource = this}});
}

void CurrencyStoreViewController::OnDismissed() {
  // Clears only its own entry, so that a store that has since taken the place keeps it.
  if (*_instance == this) *_instance = nullptr;
  if (_currencyPackageCollectionViewController) _currencyPackageCollectionViewController->Dismiss();
  _storeView = nullptr;
}

void CurrencyStoreViewController::PresentPackageList(
    int currencyId, const std::vector<Ref<SceneObject>>& packageItemViews) {
  // Only the first report for a currency can fill the tab. With gems active, a report for coins is
  // just stored, and the first one for gems shows the list; a later one for gems replaces the
  // stored views, which are used the next time that tab is presented.
  const bool isNew = !_packageItemViews.contains(currencyId);
  _packageItemViews[currencyId] = packageItemViews;
  if (isNew && currencyId == _model.GetCurrencyIdAtIndex(_activeIndex)) PresentActiveCollection();
}

void CurrencyStoreViewController::PresentActiveCollection() {
  // Closed, it fills no tab: its dialog is kept, hidden, for the next store, which fills it anew.
  if (!_storeView) return;
  const auto dataSource = _model.GetDataSourceAtIndex(_activeIndex);
  if (!dataSource) return;
  // Refreshed before the containers are looked up, so the tab bar follows ActiveIndex even when
  // the new tab's list hasn't reported yet.
  _storeView->Refresh();
  // The previous tab's list goes first, as one collection controller serves all the tabs and is
  // configured again below.
  if (_currencyPackageCollectionViewController) _currencyPackageCollectionViewController->Dismiss();
  const auto containers = _packageItemViews.find(dataSource->CurrencyId());
  if (containers == _packageItemViews.end()) return;  // told when its list shows
  CurrencyPackageCollectionViewControllerConfig config{dataSource, this, containers->second};
  if (_currencyPackageCollectionViewController) {
    _currencyPackageCollectionViewController->Configure(std::move(config));
  } else {
    _currencyPackageCollectionViewController =
        New<CurrencyPackageCollectionViewController>(std::move(config));
  }
  _currencyPackageCollectionViewController->ShowView();
}

void CurrencyStoreViewController::SetActiveIndex(int index) {
  // Asking for the active tab again leaves its list up instead of dismissing and refilling it.
  if (index == _activeIndex) return;
  _activeIndex = index;
  PresentActiveCollection();
}

void CurrencyStoreViewController::SetActiveCurrencyId(int currencyId) {
  SetActiveIndex(_model.GetIndexForCurrencyId(currencyId));
}

void CurrencyStoreViewController::HandleSpecialSaleButtonPressed() {
  SpecialSalesViewController::Present(New<SpecialSalesViewController>(),
                                      UI::ViewPresentation::Immediate);
}

bool CurrencyStoreViewController::HandleNotEnoughCurrency(int currencyId, bool mayHaveCharged) {
  const int gems = Core::SharedConstants::Instance()->FavorCurrencyId();
  // Lacking any other currency leads to the tab of FavorCurrencyId; lacking that one itself brings
  // the message, the only case that uses mayHaveCharged.
  if (currencyId != gems) {
    SetActiveCurrencyId(gems);
    return true;
  }
  Shop::CurrencyShopUtils::PresentNotEnoughCurrencyMessage(mayHaveCharged);
  return true;
}

REGISTER_QUEST_ACTION(GoToCurrencyStoreAction);

bool GoToCurrencyStoreAction::Perform(const std::vector<std::string>& commandComponents) {
  // Without a currency, or with one that isn't a number, the store opens on favor points.
  int currencyId = Core::SharedConstants::Instance()->FavorCurrencyId();
  // The command name is component 0, so an id needs a size of at least 2: "goToCurrencyStore"
  // alone has 1 and keeps the default.
  if (static_cast<int>(commandComponents.size()) > kCurrencyIdIndex)
    currencyId = ParseInt(commandComponents[kCurrencyIdIndex]).value_or(currencyId);
  CurrencyStoreViewController::Present(
      CurrencyStoreViewController::ReuseOrMakeViewController(currencyId),
      UI::ViewPresentation::Immediate);
  return true;
}

}  // namespace Tarnix::CurrencyShop
