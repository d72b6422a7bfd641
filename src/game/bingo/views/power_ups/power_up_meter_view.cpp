#include "game/bingo/views/power_ups/power_up_meter_view.h"

#include <algorithm>
#include <utility>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/scene/game_object_extensions.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/time.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "features/tutorials/actions/game_actions_ui.h"
#include "game/bingo/free_power_ups/free_power_up_manager.h"
#include "game/bingo/power_ups/bingo_power_up.h"
#include "game/bingo/power_ups/power_up_package.h"
#include "game/bingo/power_ups/power_up_view_contracts.h"
#include "input/audio/audio_controller.h"
#include "ui/text/font_controller.h"
#include "ui/tweens/tween_controller.h"
#include "ui/tweens/value_tweens.h"
#include "ui/views/view_load_request.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::PowerUps {

void PowerUpMeterBarOutlets::Describe(Fields<PowerUpMeterBarOutlets>& fields) {
  fields.Required("barContainer", &PowerUpMeterBarOutlets::barContainer);
  fields.Required("barSlider", &PowerUpMeterBarOutlets::barSlider);
  fields.Optional("barFillSoundFXName", &PowerUpMeterBarOutlets::barFillSoundFXName);
}

void PowerUpMeterButtonOutlets::Describe(Fields<PowerUpMeterButtonOutlets>& fields) {
  fields.Required("buttonContainer", &PowerUpMeterButtonOutlets::buttonContainer);
  fields.Required("button", &PowerUpMeterButtonOutlets::button);
}

void PowerUpMeterView::Describe(Fields<PowerUpMeterView>& fields) {
  fields.Optional("sliderChargeAnimateTime", &PowerUpMeterView::_sliderChargeAnimateTime);
  fields.Optional("teaserCharge", &PowerUpMeterView::_teaserCharge);
  fields.Required("meterBarOutletsPerLevel", &PowerUpMeterView::_meterBarOutletsPerLevel);
  fields.Required("meterButtonOutletsPerLevel", &PowerUpMeterView::_meterButtonOutletsPerLevel);
  fields.Required("freezeMeterBar", &PowerUpMeterView::_freezeMeterBar);
  fields.Required("freezeMeterButton", &PowerUpMeterView::_freezeMeterButton);
  fields.Required("freePowerUpAmount", &PowerUpMeterView::_freePowerUpAmount);
  fields.Required("availablePowerUpAmountNumber", &PowerUpMeterView::_availablePowerUpAmountNumber);
  fields.Required("activePowerUpIcon", &PowerUpMeterView::_activePowerUpIcon);
  fields.Required("autoApplyPowerUpContainer", &PowerUpMeterView::_autoApplyPowerUpContainer);
  fields.Optional("autoApplyMeterObjects", &PowerUpMeterView::_autoApplyMeterObjects);
  fields.Required("buyButtonContainer", &PowerUpMeterView::_buyButtonContainer);
  fields.Required("buyButton", &PowerUpMeterView::_buyButton);
  fields.Required("buyPowerUpAmount", &PowerUpMeterView::_buyPowerUpAmount);
  fields.Required("buyPowerUpCost", &PowerUpMeterView::_buyPowerUpCost);
  fields.Optional("buyPowerUpCostIcon", &PowerUpMeterView::_buyPowerUpCostIcon);
  fields.Required("insufficientFundContainer", &PowerUpMeterView::_insufficientFundContainer);
  fields.Optional("arrowTransform", &PowerUpMeterView::_arrowTransform);
  fields.Optional("animator", &PowerUpMeterView::_animator);
  fields.Optional("powerUpIconTween", &PowerUpMeterView::_powerUpIconTween);
  fields.Optional("maxLevelBarFillGradientOverlayImage",
                  &PowerUpMeterView::_maxLevelBarFillGradientOverlayImage);
  fields.Optional("tweenController", &PowerUpMeterView::_tweenController);
  fields.Optional("tweenSliderValue", &PowerUpMeterView::_tweenSliderValue);
  fields.Method("HandlePowerUpButtonPressed", &PowerUpMeterView::HandlePowerUpButtonPressed);
  fields.Method("HandlePowerUpBuyButtonPressed", &PowerUpMeterView::HandlePowerUpBuyButtonPressed);
  fields.Method("OnMaxLevelSliderBarValueChanged",
                &PowerUpMeterView::OnMaxLevelSliderBarValueChanged);
}
REGISTER_TYPE(PowerUpMeterView);

void PowerUpMeterView::OnWake() {
  _viewEvents =
      Core::GameObjectExtensions::GetOrAddComponent<UI::ViewShowHideHelper>(Owner())->Subscribe(
          this);
  // The bars' tween runs on the bars' clock, wherever the template put the two.
  if (_tweenController && _tweenSliderValue)
    _tweenSliderValue->SetParentController(_tweenController);
  // Pointing right at the panel, for as long as the panel wants it: touches leave it be.
  if (_arrowTransform) {
    _highlightArrowAction = New<Actions::GameActionHighlightTransform>(
        _arrowTransform, /*dismissOnAnyTouch=*/false, /*duration=*/0, Core::Direction::Right,
        Vector3{}, /*selectionManagerDeselect=*/false, /*destroyIfTargetLost=*/true, Vector3{});
    // Part of the room's frame: a dialog or the card picker over the frame covers it as well, even
    // when the arrow comes back after they opened.
    _highlightArrowAction->standsWithTarget = true;
  }
}

void PowerUpMeterView::OnEnable() {
  // Put away while its frozen bar drained: the drain goes on from the share that is left now.
  if (std::exchange(_drainCut, false)) {
    if (_dataSource && _dataSource->IsPowerUpOnCooldown()) {
      StartCooldownAnimation();
    } else {
      _freezeMeterBar.barSlider->SetValue(0);
    }
  }
  // Put away while a level's bar filled, the gain's end was lost with its routine: back, the gain
  // ends now, so the new level, its bar and its level-up show. Only the component switched off
  // keeps its routine, which ends the gain itself.
  if (!_levelGainPending || _levelGainEnd.IsRunning()) return;
  _levelGainPending = false;
  if (const PowerUpMeterBarOutlets* bar = CachedMeterBar()) bar->barSlider->SetValue(1);
  HandleSliderFinishedAnimatingToNewLevel(false);
}

void PowerUpMeterView::OnDisable() {
  // Put away with the panel, the bars' tween stands still until the panel is back, where the time
  // it was away has moved on: a growing bar stands now where it was going, and a cooldown's drain
  // starts again when the panel is back. Where only this component is switched off, or the tween
  // lies outside the panel, it goes on by itself.
  if (!IsSliderAnimating() || _tweenController->IsActiveAndEnabled()) return;
  const Ref<Slider> slider = _tweenSliderValue->TargetSlider();
  StopSliderAnimation();
  if (slider == _freezeMeterBar.barSlider) {
    _drainCut = true;
    return;
  }
  slider->SetValue(_tweenSliderValue->Target());
}

void PowerUpMeterView::OnDestroy() {}

void PowerUpMeterView::OnViewShowBegin(SceneObject&) {
  UpdatePowerUpArrow();
}

void PowerUpMeterView::OnViewDismiss(SceneObject&) {
  _levelGainEnd.Stop();
  _levelGainPending = false;
  // A bounce under way would bring the arrow back after this.
  if (_powerUpIconTween) _powerUpIconTween->ResetController();
  if (_highlightArrowAction) _highlightArrowAction->Undo();
  // The panel waits in its pool for the next round's meter: it keeps nothing of this one.
  _dataSource = nullptr;
  _delegate = nullptr;
}

void PowerUpMeterView::Configure(const PowerUpMeterViewConfig& config) {
  _delegate = config.Delegate;
  _dataSource = config.DataSource;
  _levelGainPending = false;
  // A slide of the last round's, cut as the panel hid, is not this one's to finish.
  StopSliderAnimation();
  _drainCut = false;
  _cachedChargeLevel = _dataSource->PowerUpChargeLevel();
  _shouldAnimateCachedChargeMeter = false;
  Refresh();
}

const PowerUpMeterBarOutlets* PowerUpMeterView::CachedMeterBar() const {
  if (_meterBarOutletsPerLevel.empty()) return nullptr;
  const int last = static_cast<int>(_meterBarOutletsPerLevel.size()) - 1;
  return &_meterBarOutletsPerLevel[std::clamp(_cachedChargeLevel, 0, last)];
}

bool PowerUpMeterView::IsAtMaxPowerLevel() const {
  return _cachedChargeLevel > static_cast<int>(_meterBarOutletsPerLevel.size()) - 1;
}

void PowerUpMeterView::Refresh() {
  if (!_dataSource) return;
  RefreshActivePowerUp();
  if (_dataSource->HasPowerUpInventory()) {
    RefreshMeterBar();
  } else {
    const bool canBuy = _dataSource->CanUserPurchasePowerUpPackage();
    _buyButtonContainer->SetActive(canBuy);
    _insufficientFundContainer->SetActive(!canBuy);
    if (canBuy) {
      if (const Ref<IPowerUpPackage> package = _dataSource->InGamePowerUpPackage()) {
        _buyPowerUpAmount->SetText(std::to_string(package->RewardAmount()));
        _buyPowerUpCost->SetText(std::to_string(package->Price()));
        if (_buyPowerUpCostIcon) {
          Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(_buyPowerUpCostIcon,
                                                                     package->PriceImage());
        }
      }
    }
    // Without a stock there is nothing to fire.
    for (const auto& button : _meterButtonOutletsPerLevel) button.buttonContainer->SetActive(false);
    _freezeMeterBar.barContainer->SetActive(false);
    _freezeMeterButton.buttonContainer->SetActive(false);
    _autoApplyPowerUpContainer->SetActive(false);
    RefreshSliders();
  }
  _buyButton->SetInteractable(!_dataSource->GameStopped());
}

void PowerUpMeterView::RefreshActivePowerUp() {
  const bool free = FreePowerUpsActive();
  _freePowerUpAmount->SetActive(free);
  _availablePowerUpAmountNumber->Owner().SetActive(!free);
  _availablePowerUpAmountNumber->SetText(_dataSource->AvailablePowerUpAmountString());
  const std::string thumbnail = _dataSource->ActivePowerUpThumbnail();
  _activePowerUpIcon->SetEnabled(!thumbnail.empty());
  // Asked for even without a name: the picture of the power-up before, still on its way, then no
  // longer lands on the hidden icon.
  Core::SpriteBehaviourExtensions::AsyncLoadSprite(_activePowerUpIcon, thumbnail);
}

void PowerUpMeterView::RefreshInteractable() {
  const bool interactable = _dataSource && _dataSource->IsInteractionEnabled();
  for (const auto& button : _meterButtonOutletsPerLevel)
    button.button->SetInteractable(interactable);
  _freezeMeterButton.button->SetInteractable(interactable);
  _buyButton->SetInteractable(_dataSource && !_dataSource->GameStopped());
}

void PowerUpMeterView::RefreshSliders() {
  const PowerUpMeterBarOutlets* shown = CachedMeterBar();
  for (int i = 0; i < static_cast<int>(_meterBarOutletsPerLevel.size()); ++i) {
    const auto& bar = _meterBarOutletsPerLevel[i];
    bar.barContainer->SetActive(&bar == shown);
    if (&bar == shown) bar.barSlider->SetValue(_dataSource->GetMeterChargeRatioAtLevel(i));
  }
}

void PowerUpMeterView::RefreshMeterBar() {
  if (!_dataSource) return;
  _buyButtonContainer->SetActive(false);
  _insufficientFundContainer->SetActive(false);
  RefreshInteractable();
  RefreshSliders();
  const bool autoApply = _dataSource->AutoApplyEnabled();
  const bool cooldown = _dataSource->IsPowerUpOnCooldown();
  for (int i = 0; i < static_cast<int>(_meterButtonOutletsPerLevel.size()); ++i) {
    _meterButtonOutletsPerLevel[i].buttonContainer->SetActive(
        !autoApply && _dataSource->IsButtonActiveAtChargeLevel(i));
  }
  _freezeMeterBar.barContainer->SetActive(cooldown);
  _freezeMeterButton.buttonContainer->SetActive(cooldown && !autoApply);
  _autoApplyPowerUpContainer->SetActive(autoApply);
  if (!autoApply) return;
  for (int i = 0; i < static_cast<int>(_autoApplyMeterObjects.size()); ++i) {
    _autoApplyMeterObjects[i]->SetActive(cooldown || i < _cachedChargeLevel);
  }
}

void PowerUpMeterView::ShowCurrentLevel() {
  if (_dataSource) _cachedChargeLevel = _dataSource->PowerUpChargeLevel();
}

void PowerUpMeterView::OnLateFrame() {
  if (!std::exchange(_shouldAnimateCachedChargeMeter, false) || !_dataSource) return;
  AnimateCachedMeterBar();
}

void PowerUpMeterView::AnimateCachedMeterBar() {
  const PowerUpMeterBarOutlets* bar = CachedMeterBar();
  if (!bar) return;
  const float from = bar->barSlider->Value();
  if (_cachedChargeLevel == _dataSource->PowerUpChargeLevel()) {
    const float ratio = _dataSource->PowerUpChargeSliderRatio();
    AnimateSlider(bar->barSlider, from, ratio == 0 ? _teaserCharge : ratio,
                  _sliderChargeAnimateTime);
    return;
  }
  // A level was gained: fill this bar, then go on with the next one.
  AnimateSlider(bar->barSlider, from, 1, _sliderChargeAnimateTime);
  _levelGainEnd.Stop();
  _levelGainEnd = StartRoutine(LevelGainEnd(_sliderChargeAnimateTime));
  _levelGainPending = _levelGainEnd.IsRunning();
}

void PowerUpMeterView::AnimateSlider(const Ref<Slider>& slider, float from, float to,
                                     float seconds) {
  StopSliderAnimation();
  // With no time to move in (none, or no number), or nothing to move it, it stands where it goes.
  // A time without end holds it where it starts, as a rest without end does.
  if (!_tweenController || !_tweenSliderValue || !(seconds > 0)) {
    slider->SetValue(to);
    return;
  }
  _tweenSliderValue->SetTargetSlider(slider);
  _tweenSliderValue->SetSource(from);
  _tweenSliderValue->SetTarget(to);
  _tweenController->SetDurationInSeconds(seconds);
  _tweenController->PlayOneShot(Bind(this, &PowerUpMeterView::HandleSliderAnimated));
}

bool PowerUpMeterView::IsSliderAnimating() const {
  return _tweenController && _tweenSliderValue && _tweenController->IsPlaying() &&
         _tweenSliderValue->TargetSlider();
}

void PowerUpMeterView::StopSliderAnimation() {
  if (!_tweenController) return;
  // Where it stands: a reset would take the slider back to where the tween began.
  _tweenController->Stop();
  _tweenController->SetOnCompleteCallback(nullptr);
}

void PowerUpMeterView::HandleSliderAnimated() {
  // Exactly there, as the last bar's overlay, shown below full, asks.
  if (const Ref<Slider>& slider = _tweenSliderValue->TargetSlider())
    slider->SetValue(_tweenSliderValue->Target());
}

Routine PowerUpMeterView::LevelGainEnd(float delay) {
  co_await WaitSeconds(delay);
  _levelGainPending = false;
  HandleSliderFinishedAnimatingToNewLevel(false);
}

void PowerUpMeterView::HandleSliderFinishedAnimatingToNewLevel(bool manuallyCancelled) {
  if (manuallyCancelled || !_dataSource) return;
  const bool leveledUp = !_dataSource->AutoApplyEnabled();
  if (leveledUp) {
    if (_animator) _animator->SetTrigger(kLeveledUpState);
    if (const PowerUpMeterBarOutlets* bar = CachedMeterBar();
        bar && !bar->barFillSoundFXName.empty()) {
      Core::AudioController::Instance()->PlaySFX(bar->barFillSoundFXName);
    }
  }
  _cachedChargeLevel = _dataSource->PowerUpChargeLevel();
  // The arrow comes at the new level, so that reaching the top points at the fire button.
  if (leveledUp) BounceIconThenUpdateArrow();
  RefreshMeterBar();
  if (IsAtMaxPowerLevel()) return;
  if (const PowerUpMeterBarOutlets* bar = CachedMeterBar()) bar->barSlider->SetValue(0);
  FlagBarAnimation();
}

void PowerUpMeterView::BounceIconThenUpdateArrow() {
  // The arrow waits for the bounce, one motion after the other. A bounce that can't play now holds
  // no arrow back.
  if (_powerUpIconTween && _powerUpIconTween->IsActiveAndEnabled()) {
    _powerUpIconTween->PlayOneShot(Bind(this, &PowerUpMeterView::UpdatePowerUpArrow));
    return;
  }
  UpdatePowerUpArrow();
}

void PowerUpMeterView::StartCooldownAnimation() {
  _levelGainEnd.Stop();
  _levelGainPending = false;
  _shouldAnimateCachedChargeMeter = false;
  ShowCurrentLevel();
  RefreshMeterBar();
  AnimateSlider(_freezeMeterBar.barSlider, _dataSource->CooldownPercentageRemaining(), 0,
                _dataSource->CooldownTimeRemaining());
}

bool PowerUpMeterView::ShouldShowPowerUpArrow() const {
  if (_dataSource->IsPowerUpOnCooldown()) return false;
  // With nothing to fire, it points at the offer.
  if (!_dataSource->HasPowerUpInventory() && _dataSource->CanUserPurchasePowerUpPackage() &&
      !_dataSource->GameStopped()) {
    return true;
  }
  return IsAtMaxPowerLevel();
}

void PowerUpMeterView::UpdatePowerUpArrow() {
  if (!_highlightArrowAction || !_dataSource) return;
  if (ShouldShowPowerUpArrow()) {
    _highlightArrowAction->Execute();
  } else {
    _highlightArrowAction->Undo();
  }
}

void PowerUpMeterView::HandlePowerUpButtonPressed() {
  if (_delegate) _delegate->HandlePowerUpButtonPressed();
}

void PowerUpMeterView::HandlePowerUpBuyButtonPressed() {
  if (_delegate) _delegate->HandlePowerUpBuyButtonPressed();
}

void PowerUpMeterView::OnMaxLevelSliderBarValueChanged(float value) {
  if (_maxLevelBarFillGradientOverlayImage)
    _maxLevelBarFillGradientOverlayImage->SetActive(value < 1);
}

PowerUpMeterViewController::PowerUpMeterViewController(
    const Ref<IPowerUpMeterViewControllerDelegate>& vcDelegate,
    const Ref<IPowerUpMeterViewControllerDataSource>& vcDataSource)
    : _delegate(vcDelegate), _dataSource(vcDataSource) {}

void PowerUpMeterViewController::Present() {
  Ref<UI::ViewManager> manager = UI::ViewManagerRegistry::NamedViewManager(kViewManagerName);
  if (!manager) return;
  if (_viewLoadRequest && _viewLoadRequest->IsLoading()) return;
  // The panel that stands already, rather than a second one over it that no dismissal would reach.
  _viewLoadRequest = UI::ViewManagerExtensions::FindReuseOrCreate<UI::ReusableView>(
      manager, kViewPrefabName, BindWeak(this, &PowerUpMeterViewController::OnViewReady));
}

void PowerUpMeterViewController::OnViewReady(UI::ReusableView& view) {
  _viewLoadRequest = nullptr;
  _view = view.Owner().GetComponent<PowerUpMeterView>();
  if (!_view) {
    // A panel without its meter would stay unseen in its manager for the rest of the run: it goes,
    // and the next showing makes its panel from the template.
    view.HideAsBare("The power-up meter", kViewPrefabName);
    return;
  }
  _view->Configure({.Delegate = this, .DataSource = this});
  _reusableView = &view;
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
}

void PowerUpMeterViewController::Dismiss() {
  if (const auto request = std::exchange(_viewLoadRequest, nullptr)) request->Cancel();
  if (_reusableView) _reusableView->Hide();
}

void PowerUpMeterViewController::OnViewShowBegin(SceneObject&) {
  Subscribe();
}

void PowerUpMeterViewController::OnViewDismiss(SceneObject& owner) {
  // Shown again while it hid, the meter took another view: the one that has now hidden is let go,
  // and the one on screen stays this controller's to refresh and to hide.
  if (_reusableView && &_reusableView->Owner() != &owner) {
    if (const auto hidden = owner.GetComponent<UI::ReusableView>()) _viewEvents.Reset();
    return;
  }
  Unsubscribe();
  _reusableView = nullptr;
  _viewEvents.Reset();
  _view = nullptr;
}

void PowerUpMeterViewController::Subscribe() {
  using Self = PowerUpMeterViewController;
  const Ref<IPowerUpMeterViewControllerDelegate> events = _delegate.Lock();
  if (!events || std::exchange(_subscribed, true)) return;
  _events +=
      events->ActivePowerUpUpdated.Subscribe(BindWeak(this, &Self::HandleActivePowerUpUpdated));
  _events += events->MeterChargeUpdated.Subscribe(BindWeak(this, &Self::HandleMeterChargeGained));
  _events += events->PowerUpOnCooldown.Subscribe(BindWeak(this, &Self::HandlePowerUpOnCooldown));
  _events += events->PowerUpCooldownComplete.Subscribe(
      BindWeak(this, &Self::HandlePowerUpCooldownComplete));
  _events += events->PowerUpInventoryChanged.Subscribe(
      BindWeak(this, &Self::HandlePowerUpInventoryChanged));
  _events += events->GameStateChanged.Subscribe(BindWeak(this, &Self::HandleGameStateChanged));
  Core::ApplicationLifecycleUtils::RegisterForApplicationPause(
      BindWeak(this, &Self::HandleApplicationPause));
}

void PowerUpMeterViewController::Unsubscribe() {
  if (!std::exchange(_subscribed, false)) return;
  Core::ApplicationLifecycleUtils::UnregisterForApplicationPause(
      BindWeak(this, &PowerUpMeterViewController::HandleApplicationPause));
  _events.Clear();
}

bool PowerUpMeterViewController::ShouldAnimateFromEmpty() const {
  return PowerUpChargeLevel() == 0 && !IsPowerUpOnCooldown() && HasPowerUpInventory();
}

void PowerUpMeterViewController::HandleActivePowerUpUpdated() {
  if (!_view) return;
  _view->Refresh();
  if (ShouldAnimateFromEmpty()) _view->FlagBarAnimation();
}

void PowerUpMeterViewController::HandleMeterChargeGained() {
  if (_view && !IsPowerUpOnCooldown()) _view->FlagBarAnimation();
}

void PowerUpMeterViewController::HandlePowerUpOnCooldown() {
  if (!_view) return;
  _view->StartCooldownAnimation();
  _view->UpdatePowerUpArrow();
}

void PowerUpMeterViewController::HandlePowerUpCooldownComplete() {
  if (!_view) return;
  _view->ShowCurrentLevel();
  _view->Refresh();
  _view->UpdatePowerUpArrow();
}

void PowerUpMeterViewController::HandlePowerUpInventoryChanged() {
  if (!_view) return;
  _view->ShowCurrentLevel();
  _view->Refresh();
  _view->UpdatePowerUpArrow();
  const Ref<IPowerUpMeterViewControllerDataSource> source = _dataSource.Lock();
  if (source && source->IsActive() && ShouldAnimateFromEmpty()) _view->FlagBarAnimation();
}

void PowerUpMeterViewController::HandleGameStateChanged() {
  if (!_view) return;
  // The buttons and the arrow only: a full refresh would set the bars to the bare ratio, taking the
  // little share from an empty bar and cutting one that grows.
  _view->RefreshInteractable();
  _view->UpdatePowerUpArrow();
}

void PowerUpMeterViewController::HandleApplicationPause(bool paused) {
  if (paused || !_view) return;
  if (IsPowerUpOnCooldown()) {
    _view->StartCooldownAnimation();
    return;
  }
  _view->ShowCurrentLevel();
  _view->Refresh();
  // The refresh sets the bare ratio: an empty bar grows to its little share again.
  if (ShouldAnimateFromEmpty()) _view->FlagBarAnimation();
}

void PowerUpMeterViewController::HandlePowerUpButtonPressed() {
  if (const auto events = _delegate.Lock()) events->HandlePowerUpButtonPressed();
}

void PowerUpMeterViewController::HandlePowerUpBuyButtonPressed() {
  // A second finger in the frame of the first would buy and spend a second time, whether or not
  // the first purchase filled the stock; and the offer stands only for an empty stock.
  if (!_buyPresses.First()) return;
  if (HasPowerUpInventory() || !CanUserPurchasePowerUpPackage()) return;
  const Ref<IPowerUpPackage> package = InGamePowerUpPackage();
  if (!package) return;
  package->Purchase(Closure([](const std::string&) {}),
                    Closure([](const CurrencyShop::PurchaseFailure&) {}), Closure([] {}));
}

int PowerUpMeterViewController::PowerUpChargeLevel() const {
  const auto source = _dataSource.Lock();
  return source ? source->PowerUpChargeLevel() : 0;
}

float PowerUpMeterViewController::PowerUpChargeSliderRatio() const {
  const auto source = _dataSource.Lock();
  return source ? source->MeterChargeRatio() : 0;
}

float PowerUpMeterViewController::CooldownTimeRemaining() const {
  const auto source = _dataSource.Lock();
  return source ? source->PowerUpCooldownTimeRemaining() : 0;
}

float PowerUpMeterViewController::CooldownPercentageRemaining() const {
  const auto source = _dataSource.Lock();
  return source ? source->PowerUpCooldownPercentageRemaining() : 0;
}

bool PowerUpMeterViewController::IsPowerUpOnCooldown() const {
  const auto source = _dataSource.Lock();
  return source && source->IsPowerUpOnCooldown();
}

std::string PowerUpMeterViewController::ActivePowerUpThumbnail() const {
  const auto source = _dataSource.Lock();
  const Ref<IBingoPowerUp> active = source ? source->ActivePowerUp() : nullptr;
  return active ? active->Thumbnail() : std::string();
}

std::string PowerUpMeterViewController::AvailablePowerUpAmountString() const {
  const auto source = _dataSource.Lock();
  return std::to_string(source ? source->AvailablePowerUpAmount() : 0);
}

Ref<IPowerUpPackage> PowerUpMeterViewController::InGamePowerUpPackage() const {
  const auto source = _dataSource.Lock();
  return source ? source->InGamePowerUpPackage() : nullptr;
}

bool PowerUpMeterViewController::HasPowerUpInventory() const {
  const auto source = _dataSource.Lock();
  return source && source->AvailablePowerUpAmount() > 0;
}

bool PowerUpMeterViewController::CanUserPurchasePowerUpPackage() const {
  const auto source = _dataSource.Lock();
  return source && source->CanUserPurchasePowerUpPackage();
}

bool PowerUpMeterViewController::IsInteractionEnabled() const {
  const auto source = _dataSource.Lock();
  return source && source->IsActive() && !source->AutoApplyEnabled() &&
         !source->IsPowerUpOnCooldown() && source->PowerUpChargeLevel() != 0;
}

bool PowerUpMeterViewController::AutoApplyEnabled() const {
  const auto source = _dataSource.Lock();
  return source && source->AutoApplyEnabled();
}

bool PowerUpMeterViewController::GameStopped() const {
  const auto source = _dataSource.Lock();
  return !source || source->GameStopped();
}

bool PowerUpMeterViewController::IsButtonActiveAtChargeLevel(int chargeLevel) const {
  return !IsPowerUpOnCooldown() && chargeLevel == PowerUpChargeLevel();
}

bool PowerUpMeterViewController::IsMeterActiveAtLevel(int chargeLevel) const {
  return !IsPowerUpOnCooldown() && PowerUpChargeLevel() >= chargeLevel;
}

float PowerUpMeterViewController::GetMeterChargeRatioAtLevel(int chargeLevel) const {
  const auto source = _dataSource.Lock();
  return source ? source->GetMeterChargeRatioAtLevel(chargeLevel) : 0;
}

}  // namespace Tarnix::Game::PowerUps
