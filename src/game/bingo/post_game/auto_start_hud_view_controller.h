#pragma once

#include "assets/pools/object_pool.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "game_data/round/hud_subview_presenter.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

// The HUD's auto-start toggle: on when the round ends, the next round starts by itself.
namespace Tarnix::Game::Bingo {

class IAutoStartHUDViewDataSource : public virtual Object {
 public:
  virtual bool ShouldShow() const = 0;
  virtual bool IsSelected() const = 0;
};

class IAutoStartHUDViewDelegate : public virtual Object {
 public:
  virtual void OnToggleTapped(bool enabled) = 0;
};

struct AutoStartHUDViewConfig {
  Ref<IAutoStartHUDViewDataSource> viewDataSource;
  Ref<IAutoStartHUDViewDelegate> viewDelegate;
};

/// The panel. Where auto-start is off it stays, but can be neither seen nor touched.
class AutoStartHUDView final : public Behaviour,
                               public UI::IConfigurable<AutoStartHUDViewConfig>,
                               public Core::IPooledPart {
 public:
  static void Describe(Fields<AutoStartHUDView>& fields);
  /// As `Release` of whoever configured it, as the pool admits the panel.
  void Forget() override;

  void Configure(const AutoStartHUDViewConfig& config) override;
  /// Lets go of `owner`, if it still answers the switch: the panel waits in its pool for the next
  /// round.
  void Release(const IAutoStartHUDViewDelegate* owner) {
    if (_delegate.Get() == owner) _delegate = nullptr;
  }
  void OnToggleTapped();

 private:
  Ref<CanvasGroup> _canvasGroup;
  Ref<Toggle> _toggle;
  Ref<IAutoStartHUDViewDelegate> _delegate;
};

/// One for each round. It reads and sets the current round's choice.
class AutoStartHUDViewController final : public IAutoStartHUDViewDataSource,
                                         public IAutoStartHUDViewDelegate,
                                         public IHUDSubviewPresenter,
                                         public UI::IViewDismissSubscriber {
 public:
  static constexpr char kContainerName[] = "AutoStartContainer";
  static constexpr char kPrefabName[] = "auto_start_hud_view";

  bool ShouldShow() const override;
  bool IsSelected() const override;
  void OnToggleTapped(bool enabled) override;
  void Present() override;
  void Dismiss() override;
  void OnViewDismiss(SceneObject& view) override;

 private:
  void HandleViewCreated(UI::ReusableView& view);

  Ref<UI::ViewLoadRequest> _viewLoadRequest;
  Ref<UI::ReusableView> _reusableView;
  Ref<AutoStartHUDView> _view;
  Subscription _viewEvents;
};

}  // namespace Tarnix::Game::Bingo
