#include "features/shop/bundle_packs/bundle_pack_button.h"

#include "client/models/app_strings.h"
#include "engine/authoring/fields.h"
#include "engine/scene/routine.h"
#include "features/shop/bundle_packs/bundle_pack_dialog.h"
#include "features/shop/bundle_packs/bundle_packs_manager.h"
#include "platform/tracking/iap_tracker.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"

namespace Tarnix::BundlePacks {

void BundlePackButton::Describe(Fields<BundlePackButton>& fields) {
  fields.Required("content", &BundlePackButton::_content);
  fields.Optional("saleTimer", &BundlePackButton::_saleTimer);
  fields.Optional("saleCountdown", &BundlePackButton::_saleCountdown);
  fields.Optional("noTimerLabel", &BundlePackButton::_noTimerLabel);
  fields.Optional("discountLabel", &BundlePackButton::_discountLabel);
  fields.Method("OnButtonPressed", &BundlePackButton::OnButtonPressed);
}
REGISTER_TYPE(BundlePackButton);

void BundlePackButton::OnStart() {
  Hide();
  const BundlePacksManager::BundlePacksUpdated refresh = Bind(this, &BundlePackButton::Refresh);
  _packsUpdated = BundlePacksManager::OnBundlePacksUpdated().Subscribe(refresh);
  Refresh();
}

void BundlePackButton::OnEnable() {
  WatchForTheEndOfTheOffer();
}

void BundlePackButton::OnDestroy() {
  _isDestroyed = true;
  _packsUpdated.Reset();
}

// What it shows goes, not its own object: put away, the button would end its routine that watches
// for the offer's end, and an offer shown without a countdown would never be seen to end.
void BundlePackButton::Hide() {
  _content->SetActive(false);
}

void BundlePackButton::Refresh() {
  const auto manager = BundlePacksManager::Instance();
  if (!manager->ShouldShowBundlePack()) {
    Hide();
    return;
  }
  // Whatever the products: the offer's dialog is the one that needs them.
  manager->RequestProducts(
      Bind(this, [this](const Ref<CurrencyShop::IStoreProduct>&,
                        const Ref<CurrencyShop::IStoreProduct>&) { HandleProductsReceived(); }),
      Bind(this, &BundlePackButton::Hide));
}

void BundlePackButton::HandleProductsReceived() {
  StopAllRoutines();
  _watchingForTheEnd = false;
  if (_isDestroyed) return;

  const auto manager = BundlePacksManager::Instance();
  _content->SetActive(true);
  if (_saleTimer) {
    _saleTimer->SetActive(true);
    if (_saleCountdown) {
      if (manager->ShouldShowTimer()) {
        _saleCountdown->Owner().SetActive(true);
        _saleCountdown->SetupCountdown(
            manager->TimeLeft(), Closure([](int seconds) {
              return BundlePacksManager::Instance()->FormatTimeLeftString(seconds);
            }),
            nullptr, Bind(this, &BundlePackButton::Refresh));
        if (_noTimerLabel) _noTimerLabel->Owner().SetActive(false);
        _saleCountdown->RestartCountdown();
      } else {
        const std::string label = manager->LabelInPlaceOfTimer();
        if (label.empty()) {
          _saleTimer->SetActive(false);
        } else if (_noTimerLabel) {
          _noTimerLabel->Owner().SetActive(true);
          _noTimerLabel->SetText(label);
        }
        _saleCountdown->Owner().SetActive(false);
        _watchingForTheEnd = true;
        WatchForTheEndOfTheOffer();
      }
    }
  }
  if (_discountLabel) {
    _discountLabel->Owner().SetActive(true);
    _discountLabel->SetText(Core::AppStrings::Instance()->StringForKey(
        "BUNDLEPACKS:PERCENT_OFF", manager->DisplayedDiscount()));
  }
}

void BundlePackButton::WatchForTheEndOfTheOffer() {
  // A routine ends for good as its object is put away, and none starts on one that is away.
  if (!_watchingForTheEnd || _endOfTheOffer.IsRunning() || !IsActiveAndEnabled()) return;
  _endOfTheOffer = StartRoutine(WaitForTheEndOfTheOffer());
}

Routine BundlePackButton::WaitForTheEndOfTheOffer() {
  while (BundlePacksManager::Instance()->TimeLeft() > 0) co_await WaitSeconds(1);
  _watchingForTheEnd = false;
  Refresh();
}

void BundlePackButton::OnButtonPressed() {
  if (!BundlePacksManager::Instance()->ShouldShowBundlePack()) return;
  // The twin of the press that opened what is still on its way or up, two fingers in one frame,
  // would count a second visit and, for a pack the store lacks, bring up a second error.
  if (_opened && _opened->Opening()) return;
  _opened = New<UI::BundlePackViewController>(nullptr, true);
  _opened->Present(Tarnix::UI::ViewPresentation::Immediate);
  QzLog::QzLogIAPTracker::TrackPageView("BundlePackButton", "HUDBundlePack");
}

}  // namespace Tarnix::BundlePacks
