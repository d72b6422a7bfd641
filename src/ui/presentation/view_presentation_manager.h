#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "base/subscription.h"
#include "core/lifecycle/singleton.h"
#include "ui/presentation/present_view_actions.h"
#include "ui/presentation/presentation_action.h"

namespace Tarnix::UI {

/// Keeps dialogs from piling up. Immediate actions go on a stack and show at once; background
/// actions wait in a queue, by priority, until the stack is empty. An action stays until its
/// controller removes it, and holds back the whole queue meanwhile.
class ViewPresentationManager final : public Core::Singleton<ViewPresentationManager>,
                                      public IViewPresentationManager {
 public:
  /// Until then, actions are only stored.
  void Initialize();
  /// Forgets every action without telling it, and waits for `Initialize` again.
  void Reset();

  // Its replaceable operations, in the order of their slots.
  std::string ToString() const override;
  void OnDestroy() override { Reset(); }
  void Push(const Ref<IPresentationAction>& presentViewAction, ViewPresentation type) override;
  Ref<IPresentationAction> Remove(const Ref<IPresentationAction>& action) override;
  Ref<IPresentationAction> Find(const Ref<IPresentationAction>& action,
                                ViewPresentation type) override;
  Ref<IPresentationAction> RemoveFrom(const Ref<IPresentationAction>& action,
                                      ViewPresentation type) override;
  /// Removes the topmost stacked action whose callback belongs to the controller.
  void Abandon(const Object& controller);

  bool IsPresenting() const { return !_stack.empty() || !_queue.empty(); }
  /// Whether anything shows now or will without further word: a queue that is held back shows
  /// nothing until it is resumed, so a wait for quiet must not wait on it.
  bool HasViewsToShow() const {
    return !_stack.empty() || (FirstReady() && _pauseBackgroundViewPresentationCount == 0);
  }

  /// The screen is being left (a tap on Play). The background actions waiting now for which
  /// `holds` is true keep their places but show only once `ReleaseHeldBackgroundViews` says the
  /// screen is back, rather than come up over what the tap opened; those pushed meanwhile go on
  /// as ever.
  void HoldQueuedBackgroundViews(FunctionRef<bool(const IPresentationAction&)> holds);
  bool BackgroundIsPaused() const { return _pauseBackgroundViewPresentationCount > 0; }
  void ReleaseHeldBackgroundViews();
  /// Holds one queued action as those above, whatever the pauses.
  void HoldBackgroundView(const Ref<IPresentationAction>& action);
  /// Until the result goes, the background actions pushed are held as those above are: the
  /// screen's own notices that fall due while the player is elsewhere (in a room) wait for its
  /// return. A holder that fails midway lets go all the same; holds from several places add up.
  Subscription HoldPushes();

  // Pauses are counted.
  void PauseBackgroundViewPresentation();
  void ResumeBackgroundViewPresentation();

  /// The type of each stacked or queued action's controller, one an action, for a check that
  /// nothing is asked for twice; an action whose callback has no object is left out.
  std::vector<std::string> ControllerKinds() const;

  /// Whether a finger (or the mouse's button) is down: a dialog that came up under it would take
  /// the tap that it began on something else.
  static bool AFingerIsDown();

  void OnEnable() override { ProcessNext(); }
  void OnDisable() override {
    StopBackgroundCoroutine();
    StopProcessNextCoroutine();
  }

 private:
  using Actions = std::vector<Ref<IPresentationAction>>;

  Actions& ActionsOf(ViewPresentation type);
  void InsertBackgroundAction(const Ref<IPresentationAction>& action);
  void SendPushingNotifications(IPresentationAction& action, ViewPresentation type);
  void SubscribeToOthersIfNecessary(const Ref<IPresentationAction>& action);
  void UnsubscribeToOthersIfNecessary(const Ref<IPresentationAction>& action);
  void StopBackgroundCoroutine();
  void StopProcessNextCoroutine();
  void SendRemovingNotifications(IPresentationAction& action, ViewPresentation type);
  void ForOtherSubscribers(FunctionRef<void(IOtherPresentationEventSubscriber&)> notify);
  /// Labels the frame-rate samples with the controller that is showing, or with none.
  static void TrackPresentationAction(const IPresentationAction* action);

  void ProcessNext();
  Routine ProcessOncePushesSettle();
  void ProcessImmediateViews();
  void ProcessBackgroundViews();
  Routine StackAfterDelay(Ref<IPresentationAction> action);
  /// The first queued action that isn't held: the one whose delay runs, if one does.
  Ref<IPresentationAction> FirstReady() const;
  /// Stops the delay that runs when the first queued action that isn't held is no longer `next`.
  void RestartDelayIfNextChanged(const Ref<IPresentationAction>& next);

  Actions _stack;  // the top is first
  Actions _queue;
  std::vector<Ref<IOtherPresentationEventSubscriber>> _otherEventSubscribers;
  RoutineHandle _backgroundDelayCoroutine;
  RoutineHandle _processNextCoroutine;
  bool _isInitialized = false;
  int _queuedViewsPendingProcessing = 0;
  int _pauseBackgroundViewPresentationCount = 0;
  Actions _held;  // queued actions that wait for their screen's return
  int _holdingPushes = 0;
  /// Counts the resets, each of which ends the holds on pushes taken before it.
  uint32_t _resets = 0;
  /// The action whose own push is running its first turn, if one is.
  const IPresentationAction* _pushing = nullptr;
  SubscriptionSource _pushHolds;
};

/// The queue for plain callbacks: `Push(manager, Bind(this, &Shop::ShowView), type)`, and later
/// `Remove(manager, Bind(this, &Shop::ShowView))`.
namespace ViewPresentationManagerExtensions {

void Push(const Ref<IViewPresentationManager>& manager, Delegate<void()> callback,
          ViewPresentation type);

template <class T>
void PushUnique(const Ref<IViewPresentationManager>& manager, Delegate<void()> callback,
                ViewPresentation type) {
  manager->Push(New<UniquePresentViewAction<T>>(std::move(callback)), type);
}

Ref<IPresentationAction> Remove(const Ref<IViewPresentationManager>& manager,
                                Delegate<void()> callback);

}  // namespace ViewPresentationManagerExtensions
}  // namespace Tarnix::UI
