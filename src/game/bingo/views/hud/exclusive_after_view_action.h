#pragma once

#include <vector>

#include "assets/pools/object_pool.h"
#include "base/delegate.h"
#include "core/events/qz_event.h"
#include "core/routines/delayed_action.h"
#include "input/touch/touch_input.h"
#include "ui/presentation/presentation_action.h"

// A presentation action that knows whether anything has been presented over it, and a touch
// validator that lets the card wheel's swipes through only while nothing has.
namespace Tarnix::Game::Bingo {

class IExclusiveAfterActionDelegate : public virtual Object {
 public:
  virtual bool IsExclusiveAfter() const = 0;
};

class ExclusiveAfterViewAction final : public UI::IPresentationAction,
                                       public UI::IOtherPresentationEventSubscriber,
                                       public IExclusiveAfterActionDelegate {
 public:
  ExclusiveAfterViewAction(bool onlyCheckStack, Delegate<void()> action);

  bool IsExclusiveAfter() const override { return _cachedActions.empty(); }

  int Priority() const override;
  float BackgroundDelay() const override { return _delayedAction->Delay(); }
  const Delegate<void()>& PresentationAction() const override { return _delayedAction->Action(); }
  void Process() override;
  bool ShouldPushAction(UI::IViewPresentationManager&) override { return true; }
  int CompareTo(const Ref<UI::IPresentationAction>& other) const override;
  bool Equals(const Ref<UI::IPresentationAction>& other) const override;

  void OnWillPushOtherAction(UI::IViewPresentationManager& manager, UI::IPresentationAction& action,
                             UI::ViewPresentation type) override;
  void OnDidRemoveOtherAction(UI::IViewPresentationManager& manager,
                              UI::IPresentationAction& action, UI::ViewPresentation type) override;

 private:
  void Count(UI::IPresentationAction& action, UI::ViewPresentation type, bool pushed);

  std::vector<Ref<UI::IPresentationAction>> _cachedActions;
  bool _onlyCheckStack;
  /// What it shows, at once: it knows whether it has been shown.
  Ref<Core::DelayedAction> _delayedAction;

 public:
  /// With the new value of `IsExclusiveAfter`.
  Core::QzEvent<bool> OnIsExclusiveAfterChanged;
};

/// Refuses touches while something covers the wheel, and whenever it has no action to ask.
class SwipeRectExclusiveAfterTouchInvalidator final : public Core::TouchValidator,
                                                      public Core::IPooledPart {
 public:
  static void Describe(Fields<SwipeRectExclusiveAfterTouchInvalidator>&) {}
  /// Lets go of the last round's action: the wheel waits in a pool for the next round.
  void Forget() override;

  const Ref<IExclusiveAfterActionDelegate>& ExclusiveAfterActionDelegate() const {
    return _delegate;
  }
  void SetExclusiveAfterActionDelegate(Ref<IExclusiveAfterActionDelegate> actionDelegate) {
    _delegate = std::move(actionDelegate);
  }
  bool IsTouchValid(Vector2) override { return _delegate && _delegate->IsExclusiveAfter(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<IExclusiveAfterActionDelegate> _delegate;
};

}  // namespace Tarnix::Game::Bingo
