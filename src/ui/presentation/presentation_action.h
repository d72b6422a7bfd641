#pragma once

#include "base/delegate.h"

namespace Tarnix::UI {

enum class ViewPresentation {
  Immediate,   ///< At once, over whatever is showing.
  Background,  ///< In order of priority, when nothing else is showing.
};

class IPresentationAction;

/// What actions see of the presentation queue. The stored action decides whether it equals the one
/// that is looked for.
class IViewPresentationManager : public virtual Object {
 public:
  virtual void Push(const Ref<IPresentationAction>& action, ViewPresentation type) = 0;
  /// Returns the stored action that was removed, if any.
  virtual Ref<IPresentationAction> Remove(const Ref<IPresentationAction>& action) = 0;
  /// `Immediate` searches the stack and `Background` the queue.
  virtual Ref<IPresentationAction> Find(const Ref<IPresentationAction>& action,
                                        ViewPresentation type) = 0;
  /// The same, searching only the stack (`Immediate`) or only the queue (`Background`).
  virtual Ref<IPresentationAction> RemoveFrom(const Ref<IPresentationAction>& action,
                                              ViewPresentation type) = 0;
};

/// One turn in front of the player. It lasts until somebody removes it from the queue.
class IPresentationAction : public virtual Object {
 public:
  /// Lower goes first.
  virtual int Priority() const = 0;
  /// The seconds that it waits in the background once its turn has come.
  virtual float BackgroundDelay() const = 0;
  /// The callback that shows the view.
  virtual const Delegate<void()>& PresentationAction() const = 0;
  /// Called whenever it is on top of the stack. It shows its view at most once.
  virtual void Process() = 0;
  /// False drops the push without notice.
  virtual bool ShouldPushAction(IViewPresentationManager& manager) = 0;
  // How actions order and find each other are members of the action itself rather than two
  // interfaces of their own, a comparable and an equatable one: nothing else of the program is
  // sorted or sought through such interfaces, so each would have this one class implementing it.
  virtual int CompareTo(const Ref<IPresentationAction>& other) const = 0;
  virtual bool Equals(const Ref<IPresentationAction>& other) const = 0;
};

/// For an action that wants to hear of its own push and removal.
class IPresentationEventSubscriber : public virtual Object {
 public:
  virtual void OnWillPushAction(IViewPresentationManager& manager) = 0;
  virtual void OnDidRemoveAction(IViewPresentationManager& manager) = 0;
};

/// For an action that wants to hear of all the others while it is held.
class IOtherPresentationEventSubscriber : public virtual Object {
 public:
  virtual void OnWillPushOtherAction(IViewPresentationManager& manager, IPresentationAction& action,
                                     ViewPresentation type) = 0;
  virtual void OnDidRemoveOtherAction(IViewPresentationManager& manager,
                                      IPresentationAction& action, ViewPresentation type) = 0;
};

}  // namespace Tarnix::UI
