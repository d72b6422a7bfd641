/*
 * Runs the special offers dialog with its countdown. The controller configures the view with
 * itself as data source and delegate; the view starts the timer from TimeLeft and passes the
 * package rows back, and the controller fills them with reward-group bundles. The moment of the
 * first opening is shared by all controllers of a run, so reopening the dialog continues the
 * countdown.
 */
#include "features/shop/store/special_sales_view_controller.h"

#include "base/numbers.h"
#include "core/time/time_utils.h"
#include "engine/authoring/fields.h"
#include "features/shop/store/currency_shop_utils.h"
#include "ui/text/countdown_label.h"

namespace Tarnix::CurrencyShop {
namespace {

// 24 × 3,600 − 1 seconds, which is 23:59:59.
constexpr int64_t kSaleLength = 86399;

}  // namespace

void SpecialSalesView::Describe(Fields<SpecialSalesView>& fields) {
  fields.Required("currencyPackageCollectionView",
                  &SpecialSalesView::_currencyPackageCollectionView);
  fields.Required("timerLabel", &SpecialSalesView::_timerLabel);
}
REGISTER_TYPE(SpecialSalesView);

void SpecialSalesView::Configure(const SpecialSalesViewConfig& config) {
  // Both references are set first: the timer reads the data source just below, and rows that the
  // collection reports during its Configure would be lost without a delegate.
  _dataSource = config.viewDataSource;
  _delegate = config.viewDelegate;
  _timerLabel->SetupCountdown(_dataSource->TimeLeft(), Closure([](int seconds) {
                                return Core::TimeUtils::FormatDayOrHMSString(seconds);
                              }),
                              nullptr, nullptr);
  _timerLabel->RestartCountdown();
  // PresentPackageList ignores the currency id, so 0 selects nothing here.
  _currencyPackageCollectionView->Configure({.viewDelegate = this, .currencyId = 0});
}

void SpecialSalesView::PresentPackageList(int, const std::vector<Ref<SceneObject>>& views) {
  if (_delegate) _delegate->PresentPackageList(views);
}

SpecialSalesViewController::SpecialSalesViewController() : DialogPresenter(kPrefabName) {}

void SpecialSalesViewController::Present(const Ref<SpecialSalesViewController>& controller,
                                         UI::ViewPresentation type) {
  PresentUnique<SpecialSalesViewController>(controller, type);
}

// The first call in a run starts the clock, though the method is const: the time lives in a
// static. First seen at 1,000, it gives 86,339 at 1,060, 0 at 87,399 and negative values after
// that.
int64_t SpecialSalesViewController::TimeLeft() const {
  auto& firstSeen = *_timeFirstSeen;
  if (!firstSeen) firstSeen = Core::TimeUtils::Now();
  // Saturating arithmetic stops at the type's limits where plain signed arithmetic would overflow.
  return SaturatingSubtract(SaturatingAdd(*firstSeen, kSaleLength), Core::TimeUtils::Now());
}

void SpecialSalesViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  const auto shown = dialog.GetComponent<SpecialSalesView>();
  if (!CameWith(shown)) return;
  shown->Configure({.viewDataSource = this, .viewDelegate = this});
}

void SpecialSalesViewController::PresentPackageList(
    const std::vector<Ref<SceneObject>>& packageItemViews) {
  _packageItemViews = packageItemViews;
  CurrencyPackageCollectionViewControllerConfig config{
      .dataSource = New<RewardGroupBundleStoreItemModel>(),
      .delegate = this,
      .packageItemViews = packageItemViews};
  if (_currencyPackageCollectionViewController) {
    // The kept controller is dismissed before it takes the new rows; a new one has nothing to let
    // go of.
    _currencyPackageCollectionViewController->Dismiss();
    _currencyPackageCollectionViewController->Configure(std::move(config));
  } else {
    _currencyPackageCollectionViewController =
        New<CurrencyPackageCollectionViewController>(std::move(config));
  }
  _currencyPackageCollectionViewController->ShowView();
}

// Reports the shortage as handled in every case; the possible charge affects just the message.
bool SpecialSalesViewController::HandleNotEnoughCurrency(int, bool mayHaveCharged) {
  Shop::CurrencyShopUtils::PresentNotEnoughCurrencyMessage(mayHaveCharged);
  return true;
}

void SpecialSalesViewController::OnDismissed() {
  if (const auto collection = std::exchange(_currencyPackageCollectionViewController, nullptr)) {
    collection->Dismiss();
  }
}

}  // namespace Tarnix::CurrencyShop
