#pragma once

#include "base/multicast.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {

class ViewManager;

/// A component of a view that animates its show and its hide.
class IViewShowHideDelegate : public virtual Object {
 public:
  // The setters add to what is registered.
  virtual StateEventCallback OnViewDelegateShowComplete() = 0;
  virtual void SetOnViewDelegateShowComplete(Delegate<void()> callback) = 0;
  virtual StateEventCallback OnViewDelegateHideComplete() = 0;
  virtual void SetOnViewDelegateHideComplete(Delegate<void()> callback) = 0;

  virtual void BeginViewDelegateShow() = 0;
  virtual void BeginViewDelegateHide(bool cleanupShow) = 0;
};

/// Runs the life of the view on its object and tells the subscribers. It checks no transition:
/// every operation runs in any state. While the view animates, its canvas group takes no input.
class ViewShowHideHelper final : public Behaviour {
 public:
  using ViewState = UI::ViewState;

  static void Describe(Fields<ViewShowHideHelper>& fields);

  void DoShowView();
  void DoHideView();

  // For the view's owner, around releasing the view.
  void ViewDismiss();
  void ViewDetached();

  /// The subscriber hears the view's events, and is kept, until the subscription goes.
  Subscription Subscribe(const Ref<IViewEventSubscriber>& subscriber);

  ViewState CurrentState() const { return _currentState; }
  bool HasStateCompleted(ViewState state) const { return state < _currentState; }
  Ref<IViewShowHideDelegate> ViewShowHideDelegate() const;
  /// Remembered once found, so it still answers after the view has been released.
  Ref<ViewManager> ParentViewManager();

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnQuit() override { _viewEventSubscriptionManager.Clear(); }
  void OnDestroy() override;

 private:
  Routine ShowNextFrame();
  void OnShowComplete();
  void OnHideComplete();
  void ViewShowBegin();
  void ViewShowEnd();
  void ViewHideBegin();
  void ViewHideEnd();
  void SetInteractable(bool interactable);
  void StopHideWait();
  /// Hears the end of the delegate's show and hide, once.
  void BindDelegate(IViewShowHideDelegate& delegate);

  ViewEventSubscriptionManager _viewEventSubscriptionManager;
  /// Among its object's components, found at first use; empty while there is none.
  mutable Ref<IViewShowHideDelegate> _viewShowHideDelegate;
  /// On the view's own object, found at first use; a view may have none.
  Ref<CanvasGroup> _canvasGroup;
  Ref<ViewManager> _parentViewManager;
  ViewState _currentState = ViewState::ViewStateStarted;
  RoutineHandle _showInternalCoroutine;
  Ref<Core::ICoroutineHelper> _viewHideCoroutine;
  // Asked for while the view was out of the scene, or ended by its putting away before it ran.
  bool _showStepOwed = false;
  bool _delegateBound = false;
  bool _hideUnderWay = false;  // from a hide's beginning to its end, whatever a late show says
};

}  // namespace Tarnix::UI
