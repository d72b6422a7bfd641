#pragma once

#include "assets/pools/object_pool.h"
#include "engine/scene/component.h"
#include "ui/back_button/android_back_button_callbacks.h"
#include "ui/views/view_events.h"

// Components that take the back key while they are the newest to want it. Templates name two of
// them with the spelling "Behavior", so those two keep it.

namespace Tarnix::UI {

/// Base of those that want it from their start until they are destroyed. One on a view kept in a
/// pool for its next use wants it only while it is in use: it gives the key back as the pool takes
/// it, and wants it again when it is back in sight.
class AndroidBackHandlerBehaviour : public Behaviour, public Core::IPooledPart {
 public:
  void OnStart() override { Register(); }
  void OnEnable() override;
  void OnDestroy() override { Unregister(); }
  void Forget() override;

 protected:
  virtual void OnBackPressed() = 0;

  void Register();
  void Unregister();

 private:
  bool _pooled = false;
};

/// Clicks the button on its object. While that is inactive, the press is lost.
class AndroidBackButton final : public AndroidBackHandlerBehaviour {
 private:
  void OnBackPressed() override;
};

class AndroidBackDeselectBehaviour final : public AndroidBackHandlerBehaviour {
 private:
  void OnBackPressed() override;
};

/// Only keeps the key from the handlers below it.
class AndroidBackNoOpBehavior final : public AndroidBackHandlerBehaviour {
 private:
  void OnBackPressed() override {}
};

/// Base of those that want it from their view's show until its dismissal. A press during the show
/// animation counts when that has ended; one during a hide comes to nothing.
class AndroidBackViewBehaviour : public AndroidBackHandlerBehaviour,
                                 public IViewShowBeginSubscriber,
                                 public IViewShowEndSubscriber,
                                 public IViewHideBeginSubscriber,
                                 public IViewDismissSubscriber {
 public:
  void OnViewShowBegin(SceneObject& view) override;
  void OnViewShowEnd(SceneObject& view) override;
  void OnViewHideBegin(SceneObject& view) override;
  void OnViewDismiss(SceneObject& view) override { Unregister(); }

  void OnWake() override;
  void OnStart() override {}
  void OnEnable() override {}
  void OnDestroy() override;
  /// Its view's next show wants the key again.
  void Forget() override { Unregister(); }

 protected:
  virtual void React() = 0;
  void OnBackPressed() override;
  void SetCanPress(bool canPress) { _canPress = canPress; }

 private:
  bool _delayedClose = false;
  bool _canPress = false;
  bool _hidingSinceShow = false;
  Subscription _viewEvents;
};

/// Hides its view.
class AndroidBackDefaultHideBehavior final : public AndroidBackViewBehaviour {
 private:
  void React() override;
};

/// Runs a callback, except right after a tap or another press. Off a view, it works from waking.
class AndroidBackButtonCallbackBehaviour final : public AndroidBackViewBehaviour {
 public:
  static void Describe(Fields<AndroidBackButtonCallbackBehaviour>& fields);

  const Ref<IAndroidBackButtonCallback>& Callback();
  void SetCallback(Ref<IAndroidBackButtonCallback> callback);
  /// Short for an `AndroidBackButtonCallback`.
  void SetCallback(Delegate<void()> action);

  void OnWake() override;
  /// Off a view, it wants the key again when it is back in sight, as one from its start does.
  void OnEnable() override { AndroidBackHandlerBehaviour::OnEnable(); }
  void Forget() override;

 private:
  void OnBackPressed() override;
  void React() override { Callback()->Invoke(); }

  Ref<IAndroidBackButtonCallback> _callback;
};

}  // namespace Tarnix::UI
