#pragma once

#include <cstdint>
#include <string>

#include "base/subscription.h"
#include "core/lifecycle/disposable.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "game/bingo/power_ups/power_up_view_contracts.h"
#include "game_data/round/hud_subview_presenter.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

// The panel beside the power-up meter that fills it at once for currency.
namespace Tarnix::Game::PowerUps {

class IInstantPowerUpViewDatasource : public virtual Object {
 public:
  virtual bool IsPowerUpButtonEnabled() const = 0;
  virtual bool IsInstantPowerUpButtonVisible() const = 0;
  virtual bool IsInstantPowerUpCannotAffordContainerVisible() const = 0;
  virtual bool CanPurchaseInstantPowerUp() const = 0;
  virtual std::string PowerUpCostText() const = 0;
  virtual std::string PowerUpCostImage() const = 0;
};

class IInstantPowerUpViewDelegate : public virtual Object {
 public:
  virtual void HandleInstantPowerUpButtonPressed() = 0;
};

struct InstantPowerUpPurchaseConfig {
  Ref<IInstantPowerUpViewDelegate> instantDelegate;
  Ref<IInstantPowerUpViewDatasource> dataSource;
};

/// The panel "instant_boost_canvas": a buy button with the price, or a note that it can't be paid.
class InstantPowerUpPurchaseView final : public Behaviour,
                                         public UI::IConfigurable<InstantPowerUpPurchaseConfig> {
 public:
  static constexpr char kInstantPowerUpReadyAnimationParameter[] = "InstantBoostReady";
  static void Describe(Fields<InstantPowerUpPurchaseView>& fields);

  void Configure(const InstantPowerUpPurchaseConfig& config) override;
  void Refresh();
  void FireReadyAnimation();
  void HandleInstantPowerUpButtonPressed();

 private:
  Ref<IInstantPowerUpViewDelegate> _instantDelegate;
  Ref<IInstantPowerUpViewDatasource> _dataSource;
  Ref<UI::FontController> _instantBuyCostButtonText;
  Ref<Image> _costImage;
  Ref<Button> _instantPowerUpButton;
  Ref<SceneObject> _instantPowerUpCannotAffordContainer;
  Ref<Animator> _instantPowerUpAnimator;
  std::string _loadedCostImage;
  /// Whether the picture of the last one asked for is there, and which load that was.
  bool _costImageShown = true;
  uint64_t _costImageLoads = 0;
  // The last price shown, which stays on the dimmed button while the round pauses or has stopped
  // and gives none: an empty gold button would read as a price lost.
  std::string _shownCost;
};

/// Shows the panel while the meter can be filled: the round has started, no cooldown runs and the
/// meter is below its top level. The power-up controller makes the purchase.
class InstantPowerUpPurchaseViewController final : public IInstantPowerUpViewDelegate,
                                                   public IInstantPowerUpViewDatasource,
                                                   public virtual UI::IViewEventSubscriber,
                                                   public UI::IViewDismissSubscriber,
                                                   public UI::IViewShowBeginSubscriber,
                                                   public Core::IDisposable,
                                                   public Bingo::IHUDSubviewPresenter {
 public:
  static constexpr char kViewManagerName[] = "InstantBoostContainer";
  static constexpr char kViewPrefabName[] = "instant_boost_canvas";

  InstantPowerUpPurchaseViewController(Ref<IInstantPowerUpViewControllerDelegate> vcDelegate,
                                       Ref<IInstantPowerUpViewControllerDataSource> vcDataSource);

  /// What the power-up controller makes when instant purchase is on. Called once at start-up.
  static void Register();

  void Dispose() override;
  void Present() override { RefreshView(); }
  void Dismiss() override;
  void OnViewShowBegin(SceneObject& view) override;
  void OnViewDismiss(SceneObject& view) override;

  void HandleInstantPowerUpButtonPressed() override;

  bool IsInstantPowerUpVisible() const;
  bool IsPowerUpButtonEnabled() const override;
  bool IsInstantPowerUpButtonVisible() const override;
  bool IsInstantPowerUpCannotAffordContainerVisible() const override;
  bool CanPurchaseInstantPowerUp() const override;
  std::string PowerUpCostText() const override;
  std::string PowerUpCostImage() const override;

 private:
  void RefreshView();
  void ShowView();
  void OnViewReady(UI::ReusableView& view);
  void OnViewFailed();

  // The power-up controller owns this panel: held back weakly, so that the two don't keep each
  // other alive once the room lets the controller go.
  Weak<IInstantPowerUpViewControllerDelegate> _delegate;
  Weak<IInstantPowerUpViewControllerDataSource> _dataSource;
  Ref<UI::ViewLoadRequest> _loadRequest;
  Time::OncePerFrame _presses;
  Ref<UI::ReusableView> _reusableView;
  Ref<InstantPowerUpPurchaseView> _view;
  Subscriptions _delegateEvents;
  Subscription _viewEvents;
  /// Between a dismissal and the end of the panel's hide; wanted again meanwhile, as when the round
  /// fires what it sold with no cooldown to follow, it is shown again once it is out.
  bool _hiding = false;
  bool _showWhenHidden = false;
};

}  // namespace Tarnix::Game::PowerUps
