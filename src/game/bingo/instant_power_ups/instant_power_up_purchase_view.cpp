#include "game/bingo/instant_power_ups/instant_power_up_purchase_view.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "engine/animation/animator.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "game/bingo/power_ups/power_up_controller.h"
#include "game_data/currency/currency_cost.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::PowerUps {

void InstantPowerUpPurchaseView::Describe(Fields<InstantPowerUpPurchaseView>& fields) {
  fields.Required("instantBuyCostButtonText",
                  &InstantPowerUpPurchaseView::_instantBuyCostButtonText);
  fields.Required("costImage", &InstantPowerUpPurchaseView::_costImage);
  fields.Required("instantPowerUpButton", &InstantPowerUpPurchaseView::_instantPowerUpButton);
  fields.Required("instantPowerUpCannotAffordContainer",
                  &InstantPowerUpPurchaseView::_instantPowerUpCannotAffordContainer);
  fields.Optional("instantPowerUpAnimator", &InstantPowerUpPurchaseView::_instantPowerUpAnimator);
  fields.Method("HandleInstantPowerUpButtonPressed",
                &InstantPowerUpPurchaseView::HandleInstantPowerUpButtonPressed);
}
REGISTER_TYPE(InstantPowerUpPurchaseView);

void InstantPowerUpPurchaseView::Configure(const InstantPowerUpPurchaseConfig& config) {
  _instantDelegate = config.instantDelegate;
  _dataSource = config.dataSource;
  _shownCost.clear();
  Refresh();
}

void InstantPowerUpPurchaseView::Refresh() {
  if (!_dataSource) return;
  _instantPowerUpButton->Owner().SetActive(_dataSource->IsInstantPowerUpButtonVisible());
  _instantPowerUpCannotAffordContainer->SetActive(
      _dataSource->IsInstantPowerUpCannotAffordContainerVisible());
  _instantPowerUpButton->SetInteractable(_dataSource->IsPowerUpButtonEnabled());
  const std::string cost = _dataSource->PowerUpCostText();
  if (!cost.empty()) _shownCost = cost;
  _instantBuyCostButtonText->SetText(_shownCost);
  const std::string image = _dataSource->PowerUpCostImage();
  if (!image.empty() && image != _loadedCostImage) {
    _loadedCostImage = image;
    _costImageShown = false;
    const uint64_t load = ++_costImageLoads;
    // A load that an older one gave way to answers too, and may do so after this one.
    Core::SpriteBehaviourExtensions::AsyncLoadSprite(
        _costImage, image, Bind(this, [this, load](bool shown) {
          if (load != _costImageLoads) return;
          _costImageShown = shown;
          if (shown) _costImage->SetEnabled(!_shownCost.empty());
        }));
  }
  // Before any price is known a gem beside nothing would read as a lost number; while the
  // picture of a new currency loads, or when it couldn't be had, the last one's isn't shown.
  _costImage->SetEnabled(!_shownCost.empty() && _costImageShown);
}

void InstantPowerUpPurchaseView::FireReadyAnimation() {
  if (_instantPowerUpAnimator) {
    _instantPowerUpAnimator->SetTrigger(kInstantPowerUpReadyAnimationParameter);
  }
}

void InstantPowerUpPurchaseView::HandleInstantPowerUpButtonPressed() {
  if (_instantDelegate) _instantDelegate->HandleInstantPowerUpButtonPressed();
}

InstantPowerUpPurchaseViewController::InstantPowerUpPurchaseViewController(
    Ref<IInstantPowerUpViewControllerDelegate> vcDelegate,
    Ref<IInstantPowerUpViewControllerDataSource> vcDataSource)
    : _delegate(std::move(vcDelegate)), _dataSource(std::move(vcDataSource)) {
  const auto refresh = BindWeak(this, &InstantPowerUpPurchaseViewController::RefreshView);
  const Ref<IInstantPowerUpViewControllerDelegate> events = _delegate.Lock();
  if (!events) return;
  for (Multicast<void()>* event : {&events->PowerUpOnCooldown, &events->PowerUpCooldownComplete,
                                   &events->PowerUpInventoryChanged,
                                   &events->MeterChargeLevelGained, &events->GameStateChanged})
    _delegateEvents += event->Subscribe(refresh);
}

void InstantPowerUpPurchaseViewController::Register() {
  PowerUpController::InstantPurchaseViewMaker() =
      Closure([](const Ref<PowerUpController>& controller) -> Ref<Bingo::IHUDSubviewPresenter> {
        return New<InstantPowerUpPurchaseViewController>(controller, controller);
      });
}

// The panel is put away here whatever stage it is at, not only when shown and asked for as
// `Dismiss` requires: a panel still being made would otherwise appear over the round once its
// controller is gone, and one that is hiding would end its hide holding this controller's view.
void InstantPowerUpPurchaseViewController::Dispose() {
  _showWhenHidden = false;
  if (const auto request = std::exchange(_loadRequest, nullptr)) request->Cancel();
  if (const auto view = _reusableView) {
    view->Hide();
    OnViewDismiss(view->Owner());
  }
  _delegateEvents.Clear();
}

void InstantPowerUpPurchaseViewController::RefreshView() {
  if (IsInstantPowerUpVisible()) return ShowView();
  Dismiss();
}

void InstantPowerUpPurchaseViewController::ShowView() {
  // Shown again now, it would be put away as its hide ends, and stay away until the next turn of
  // the meter. One that went with its scene as it hid ends no hide: the next is asked for at once.
  if (_hiding && _reusableView) {
    _showWhenHidden = true;
    return;
  }
  _hiding = false;
  if (_loadRequest || _view) {
    if (_view) _view->Refresh();
    return;
  }
  const Ref<UI::ViewManager> manager = UI::ViewManagerRegistry::NamedViewManager(kViewManagerName);
  if (!manager) return;
  _loadRequest = UI::ViewManagerExtensions::ReuseOrCreate<UI::ReusableView>(
      manager, kViewPrefabName, BindWeak(this, &InstantPowerUpPurchaseViewController::OnViewReady),
      BindWeak(this, &InstantPowerUpPurchaseViewController::OnViewFailed));
}

// A panel that couldn't be made is asked for again at the next refresh, not waited on for good.
void InstantPowerUpPurchaseViewController::OnViewFailed() {
  _loadRequest = nullptr;
}

void InstantPowerUpPurchaseViewController::OnViewReady(UI::ReusableView& view) {
  _view = view.Owner().GetComponent<InstantPowerUpPurchaseView>();
  if (!_view) {
    // Bare, it would stand empty over the round and then wait in its pool for the next one. Like a
    // panel that couldn't be made, it is asked for again at the next refresh.
    _loadRequest = nullptr;
    view.HideAsBare("The instant power-up panel", kViewPrefabName);
    return;
  }
  _reusableView = &view;
  _view->Configure({.instantDelegate = this, .dataSource = this});
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
}

void InstantPowerUpPurchaseViewController::Dismiss() {
  _showWhenHidden = false;
  if (!_reusableView || !_loadRequest) return;
  _loadRequest = nullptr;
  _hiding = true;
  _reusableView->Hide();
}

void InstantPowerUpPurchaseViewController::OnViewShowBegin(SceneObject&) {
  if (_view && IsPowerUpButtonEnabled() && IsInstantPowerUpVisible() &&
      CanPurchaseInstantPowerUp()) {
    _view->FireReadyAnimation();
  }
  RefreshView();
}

void InstantPowerUpPurchaseViewController::OnViewDismiss(SceneObject&) {
  _reusableView = nullptr;
  _viewEvents.Reset();
  if (const auto view = std::exchange(_view, nullptr)) view->Configure({});
  _loadRequest = nullptr;
  _hiding = false;
  if (std::exchange(_showWhenHidden, false)) RefreshView();
}

void InstantPowerUpPurchaseViewController::HandleInstantPowerUpButtonPressed() {
  // The round fires what it sells at once: with no cooldown to follow, the offer stands again for
  // a second finger of the frame, which would pay a second time.
  if (!_presses.First()) return;
  if (const auto events = _delegate.Lock()) events->HandleInstantPowerUpButtonPressed();
}

bool InstantPowerUpPurchaseViewController::IsInstantPowerUpVisible() const {
  const auto source = _dataSource.Lock();
  if (!source) return false;
  const bool started = source->GameStarted();
  return !source->IsPowerUpOnCooldown() &&
         source->PowerUpChargeLevel() < source->MaxPowerUpChargeLevel() && started;
}

bool InstantPowerUpPurchaseViewController::IsPowerUpButtonEnabled() const {
  const auto source = _dataSource.Lock();
  return source && source->HasActivePowerUp() && !source->GameStopped();
}

bool InstantPowerUpPurchaseViewController::IsInstantPowerUpButtonVisible() const {
  return IsInstantPowerUpVisible() && CanPurchaseInstantPowerUp();
}

bool InstantPowerUpPurchaseViewController::IsInstantPowerUpCannotAffordContainerVisible() const {
  return IsInstantPowerUpVisible() && !CanPurchaseInstantPowerUp();
}

bool InstantPowerUpPurchaseViewController::CanPurchaseInstantPowerUp() const {
  const auto source = _dataSource.Lock();
  return source && source->CanPurchaseInstantPowerUp();
}

std::string InstantPowerUpPurchaseViewController::PowerUpCostText() const {
  const auto source = _dataSource.Lock();
  if (!source) return "";
  const auto cost = source->InstantPowerUpCost();
  if (!source->IsActive() || !Currency::IsValid(cost)) return "";
  const auto amount = Currency::GetSingularCurrencyAmount(*cost);
  return Currency::IsValid(amount) ? Format("{0}", amount->Amount()) : "";
}

std::string InstantPowerUpPurchaseViewController::PowerUpCostImage() const {
  const auto source = _dataSource.Lock();
  if (!source) return "";
  const auto cost = source->InstantPowerUpCost();
  if (!source->IsActive() || !Currency::IsValid(cost)) return "";
  const auto amount = Currency::GetSingularCurrencyAmount(*cost);
  return Currency::IsValid(amount) ? Currency::GetCurrencyThumbnail(*amount) : "";
}

}  // namespace Tarnix::Game::PowerUps
