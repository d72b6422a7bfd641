#pragma once

#include <string>
#include <vector>

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "game_data/round/hud_subview_presenter.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Actions {
class GameActionHighlightTransform;
}  // namespace Tarnix::Actions
namespace Tarnix::Game::PowerUps {
class IPowerUpMeterViewControllerDataSource;
class IPowerUpMeterViewControllerDelegate;
class IPowerUpPackage;
}  // namespace Tarnix::Game::PowerUps

// The player's handle on power-ups in a round: the active one and the stock, a bar per level that
// fills with correct daubs, a fire button, the frozen bar of a cooldown, and the offer to buy some.
namespace Tarnix::Game::PowerUps {

class IPowerUpMeterViewDataSource : public virtual Object {
 public:
  virtual int PowerUpChargeLevel() const = 0;
  virtual float PowerUpChargeSliderRatio() const = 0;
  virtual bool IsFrozenChargeMeterActive() const = 0;
  virtual float CooldownTimeRemaining() const = 0;
  virtual float CooldownPercentageRemaining() const = 0;
  virtual bool IsPowerUpOnCooldown() const = 0;
  virtual std::string ActivePowerUpThumbnail() const = 0;
  virtual std::string AvailablePowerUpAmountString() const = 0;
  virtual Ref<IPowerUpPackage> InGamePowerUpPackage() const = 0;
  virtual bool HasPowerUpInventory() const = 0;
  virtual bool CanUserPurchasePowerUpPackage() const = 0;
  virtual bool IsInteractionEnabled() const = 0;
  virtual bool AutoApplyEnabled() const = 0;
  virtual bool GameStopped() const = 0;
  virtual bool IsButtonActiveAtChargeLevel(int chargeLevel) const = 0;
  virtual bool IsMeterActiveAtLevel(int chargeLevel) const = 0;
  virtual float GetMeterChargeRatioAtLevel(int chargeLevel) const = 0;
};

class IPowerUpMeterViewDelegate : public virtual Object {
 public:
  virtual void HandlePowerUpButtonPressed() = 0;
  virtual void HandlePowerUpBuyButtonPressed() = 0;
};

struct PowerUpMeterViewConfig {
  Ref<IPowerUpMeterViewDelegate> Delegate;
  Ref<IPowerUpMeterViewDataSource> DataSource;
};

struct PowerUpMeterBarOutlets {
  static void Describe(Fields<PowerUpMeterBarOutlets>& fields);
  Ref<SceneObject> barContainer;
  Ref<Slider> barSlider;
  std::string barFillSoundFXName;
};

struct PowerUpMeterButtonOutlets {
  static void Describe(Fields<PowerUpMeterButtonOutlets>& fields);
  Ref<SceneObject> buttonContainer;
  Ref<Button> button;
};

class PowerUpMeterView final : public Behaviour,
                               public UI::IConfigurable<PowerUpMeterViewConfig>,
                               public UI::IViewShowBeginSubscriber,
                               public UI::IViewDismissSubscriber {
 public:
  static constexpr char kLeveledUpState[] = "LeveledUp";
  static void Describe(Fields<PowerUpMeterView>& fields);

  void Configure(const PowerUpMeterViewConfig& config) override;
  void Refresh();
  void RefreshMeterBar();
  /// The fire buttons, and the buy button unless the round has stopped.
  void RefreshInteractable();
  void ShowCurrentLevel();
  void StartCooldownAnimation();
  bool ShouldShowPowerUpArrow() const;
  void UpdatePowerUpArrow();
  /// Animates the shown bar once this frame's updates are done.
  void FlagBarAnimation() { _shouldAnimateCachedChargeMeter = true; }
  bool IsAtMaxPowerLevel() const;

  void HandlePowerUpButtonPressed();
  void HandlePowerUpBuyButtonPressed();
  void OnMaxLevelSliderBarValueChanged(float value);
  void OnViewShowBegin(SceneObject& view) override;
  void OnViewDismiss(SceneObject& view) override;

 private:
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnLateFrame() override;
  const PowerUpMeterBarOutlets* CachedMeterBar() const;
  void RefreshActivePowerUp();
  void RefreshSliders();
  void AnimateCachedMeterBar();
  void HandleSliderFinishedAnimatingToNewLevel(bool manuallyCancelled);
  void BounceIconThenUpdateArrow();
  /// Moves one slider, and stops the one that moved before.
  void AnimateSlider(const Ref<Slider>& slider, float from, float to, float seconds);
  bool IsSliderAnimating() const;
  void StopSliderAnimation();
  void HandleSliderAnimated();
  Routine LevelGainEnd(float delay);

  float _sliderChargeAnimateTime = 0.3f;
  float _teaserCharge = 0.1f;
  std::vector<PowerUpMeterBarOutlets> _meterBarOutletsPerLevel;
  std::vector<PowerUpMeterButtonOutlets> _meterButtonOutletsPerLevel;
  PowerUpMeterBarOutlets _freezeMeterBar;
  PowerUpMeterButtonOutlets _freezeMeterButton;
  Ref<SceneObject> _freePowerUpAmount;
  Ref<UI::FontController> _availablePowerUpAmountNumber;
  Ref<Image> _activePowerUpIcon;
  Ref<SceneObject> _autoApplyPowerUpContainer;
  std::vector<Ref<SceneObject>> _autoApplyMeterObjects;
  Ref<SceneObject> _buyButtonContainer;
  Ref<Button> _buyButton;
  Ref<UI::FontController> _buyPowerUpAmount;
  Ref<UI::FontController> _buyPowerUpCost;
  Ref<Image> _buyPowerUpCostIcon;
  Ref<SceneObject> _insufficientFundContainer;
  Ref<SceneObject> _arrowTransform;
  Ref<Animator> _animator;
  /// The icon's bounce at a level gained. Without it the icon stands still, and the arrow comes at
  /// once.
  Ref<UI::TweenControllerBase> _powerUpIconTween;
  Ref<SceneObject> _maxLevelBarFillGradientOverlayImage;
  /// The clock and the tween that move the bars, one slider at a time. Without either the bars
  /// stand at once where they go.
  Ref<UI::TweenController> _tweenController;
  Ref<UI::TweenSliderValue> _tweenSliderValue;

  int _cachedChargeLevel = 0;
  Ref<IPowerUpMeterViewDataSource> _dataSource;
  Ref<IPowerUpMeterViewDelegate> _delegate;
  /// The pending end of a level gain. A routine of the panel's own rather than a delayed call on
  /// the shared routine runner: it ends with the panel rather than filling bars of a panel that has
  /// gone, and a gain that the panel's going cut short ends when the panel is back (`OnEnable`).
  RoutineHandle _levelGainEnd;
  /// The bouncing arrow at `_arrowTransform`, made when the panel wakes.
  Ref<Actions::GameActionHighlightTransform> _highlightArrowAction;
  bool _shouldAnimateCachedChargeMeter = false;
  bool _levelGainPending = false;  // a level's bar is filling, and the gain is yet to end
  bool _drainCut = false;          // put away while the frozen bar drained
  Subscription _viewEvents;
};

class PowerUpMeterViewController final : public IPowerUpMeterViewDelegate,
                                         public IPowerUpMeterViewDataSource,
                                         public Bingo::IHUDSubviewPresenter,
                                         public UI::IViewShowBeginSubscriber,
                                         public UI::IViewDismissSubscriber {
 public:
  static constexpr char kViewManagerName[] = "BoostMeterContainer";
  static constexpr char kViewPrefabName[] = "bingo_boost_meter_view";

  PowerUpMeterViewController(const Ref<IPowerUpMeterViewControllerDelegate>& vcDelegate,
                             const Ref<IPowerUpMeterViewControllerDataSource>& vcDataSource);

  void Present() override;
  void Dismiss() override;
  void OnViewShowBegin(SceneObject& view) override;
  void OnViewDismiss(SceneObject& view) override;

  void HandlePowerUpButtonPressed() override;
  void HandlePowerUpBuyButtonPressed() override;

  int PowerUpChargeLevel() const override;
  float PowerUpChargeSliderRatio() const override;
  bool IsFrozenChargeMeterActive() const override { return IsPowerUpOnCooldown(); }
  float CooldownTimeRemaining() const override;
  float CooldownPercentageRemaining() const override;
  bool IsPowerUpOnCooldown() const override;
  std::string ActivePowerUpThumbnail() const override;
  std::string AvailablePowerUpAmountString() const override;
  Ref<IPowerUpPackage> InGamePowerUpPackage() const override;
  bool HasPowerUpInventory() const override;
  bool CanUserPurchasePowerUpPackage() const override;
  bool IsInteractionEnabled() const override;
  bool AutoApplyEnabled() const override;
  bool GameStopped() const override;
  bool IsButtonActiveAtChargeLevel(int chargeLevel) const override;
  bool IsMeterActiveAtLevel(int chargeLevel) const override;
  float GetMeterChargeRatioAtLevel(int chargeLevel) const override;

 private:
  void OnViewReady(UI::ReusableView& view);
  void Subscribe();
  void Unsubscribe();
  void HandleActivePowerUpUpdated();
  void HandleMeterChargeGained();
  void HandlePowerUpOnCooldown();
  void HandlePowerUpCooldownComplete();
  void HandlePowerUpInventoryChanged();
  void HandleGameStateChanged();
  void HandleApplicationPause(bool paused);
  bool ShouldAnimateFromEmpty() const;

  // The power-up controller owns this one.
  Weak<IPowerUpMeterViewControllerDelegate> _delegate;
  Weak<IPowerUpMeterViewControllerDataSource> _dataSource;
  Ref<UI::ReusableView> _reusableView;
  Ref<PowerUpMeterView> _view;
  // The view on its way: a dismissal before it comes lets it go unshown.
  Ref<UI::ViewLoadRequest> _viewLoadRequest;
  bool _subscribed = false;
  Time::OncePerFrame _buyPresses;
  Subscriptions _events;  // the delegate's
  Subscription _viewEvents;
};

}  // namespace Tarnix::Game::PowerUps
