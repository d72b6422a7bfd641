#pragma once

#include <utility>

#include "core/routines/delayed_action.h"
#include "ui/presentation/presentation_action.h"

// The standard presentation actions. They differ in what makes two of them equal, and in how they
// react to the pushes around them.

namespace Tarnix::UI {

/// Runs its callback once, with the priority of the callback's target. It equals any action with
/// the same callback.
class PresentViewAction : public IPresentationAction {
 public:
  explicit PresentViewAction(Delegate<void()> callback, float backgroundDelay = 0)
      : _delayedAction(New<Core::DelayedAction>(std::move(callback), backgroundDelay)) {}

  int Priority() const override;
  float BackgroundDelay() const override { return _delayedAction->Delay(); }
  const Delegate<void()>& PresentationAction() const override { return _delayedAction->Action(); }
  void Process() override { _delayedAction->Process(); }
  bool ShouldPushAction(IViewPresentationManager& manager) override { return true; }
  int CompareTo(const Ref<IPresentationAction>& other) const override;
  bool Equals(const Ref<IPresentationAction>& other) const override;

 protected:
  bool WasStarted() const { return _delayedAction->WasStarted(); }
  bool HasTwinIn(IViewPresentationManager& manager);

 private:
  /// Every standard action but the empty one keeps its callback here. They are this action with
  /// another rule of equality, so they stand on it as classes that differ in a few values share a
  /// base, and a base's fields come before a derived class's own: the quest's and the tutorial's
  /// action have it first.
  Ref<Core::DelayedAction> _delayedAction;
};

/// Refused while another of the same `T` is held. `T` is a mere tag, as a rule the controller.
template <class T>
class UniquePresentViewAction final : public PresentViewAction {
 public:
  using PresentViewAction::PresentViewAction;

  bool ShouldPushAction(IViewPresentationManager& manager) override { return !HasTwinIn(manager); }
  bool Equals(const Ref<IPresentationAction>& other) const override {
    return Is<UniquePresentViewAction>(other) || PresentViewAction::Equals(other);
  }
};

/// Refused while another with the same value is held.
template <class T>
class UniqueValuePresentViewAction final : public PresentViewAction {
 public:
  UniqueValuePresentViewAction(Delegate<void()> callback, T uniqueValue)
      : PresentViewAction(std::move(callback)), _uniqueValue(std::move(uniqueValue)) {}

  bool ShouldPushAction(IViewPresentationManager& manager) override { return !HasTwinIn(manager); }
  bool Equals(const Ref<IPresentationAction>& other) const override {
    const auto twin = As<UniqueValuePresentViewAction>(other);
    return (twin && twin->_uniqueValue == _uniqueValue) || PresentViewAction::Equals(other);
  }

 private:
  T _uniqueValue;
};

/// When pushed, dismisses the one of the same `T` that is showing.
template <class T>
class ReplaceOnPresentViewAction final : public PresentViewAction,
                                         public IPresentationEventSubscriber {
 public:
  ReplaceOnPresentViewAction(Delegate<void()> callback, Delegate<void()> dismissAction)
      : PresentViewAction(std::move(callback)), _dismissAction(std::move(dismissAction)) {}

  bool Equals(const Ref<IPresentationAction>& other) const override {
    return Is<ReplaceOnPresentViewAction>(other) || PresentViewAction::Equals(other);
  }

  void OnWillPushAction(IViewPresentationManager& manager) override {
    const auto showing = manager.Find(this, ViewPresentation::Immediate);
    if (const auto twin = As<ReplaceOnPresentViewAction>(showing)) twin->_dismissAction();
  }
  void OnDidRemoveAction(IViewPresentationManager& manager) override {}

 private:
  Delegate<void()> _dismissAction;
};

/// Gives up its place when anything else is pushed before it has started to show.
class InterruptablePresentViewAction final : public PresentViewAction,
                                             public IOtherPresentationEventSubscriber {
 public:
  using PresentViewAction::PresentViewAction;

  void OnWillPushOtherAction(IViewPresentationManager& manager, IPresentationAction& action,
                             ViewPresentation type) override;
  void OnDidRemoveOtherAction(IViewPresentationManager& manager, IPresentationAction& action,
                              ViewPresentation type) override {}

 private:
  bool _interrupted = false;
};

/// Shows nothing. Pushed as `Immediate`, it holds back the background dialogs. All are equal, and
/// one can be pushed again after its removal.
class EmptyPresentationAction final : public IPresentationAction {
 public:
  EmptyPresentationAction();

  int Priority() const override;
  float BackgroundDelay() const override { return 0; }
  const Delegate<void()>& PresentationAction() const override { return _emptyAction; }
  void Process() override {}
  bool ShouldPushAction(IViewPresentationManager& manager) override { return true; }
  int CompareTo(const Ref<IPresentationAction>& other) const override;
  bool Equals(const Ref<IPresentationAction>& other) const override;

 private:
  /// The one empty callback that every empty action shares, which makes them all equal.
  Delegate<void()> _emptyAction;
};

}  // namespace Tarnix::UI
