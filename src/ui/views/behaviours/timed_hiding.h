#pragma once

#include "engine/scene/component.h"
#include "ui/views/element_recycler.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {

class ViewShowHideHelper;

/// Hides its view a while after each show begins.
class DismissViewAfterDelay final : public Behaviour,
                                    public IViewShowBeginSubscriber,
                                    public IViewHideBeginSubscriber,
                                    public IRecyclable {
 public:
  static void Describe(Fields<DismissViewAfterDelay>& fields);

  float DismissDelay() const { return _dismissDelay; }
  void SetDismissDelay(float seconds) { _dismissDelay = seconds; }

  void OnViewShowBegin(SceneObject& view) override;
  void OnViewHideBegin(SceneObject& view) override { StopHiding(); }
  void OnReuse() override {}
  void OnStore() override { StopHiding(); }

  void OnEnable() override;

  void OnWake() override;
  void OnDestroy() override;

 private:
  void HideAfter(double seconds);
  Routine HideLater(double seconds);
  void StopHiding();

  float _dismissDelay = 3;
  Ref<ViewShowHideHelper> _viewShowHideHelper;
  // A dialog that waits for its container begins to show before it is active: the wait starts
  // once it is.
  bool _hidePending = false;
  bool _waiting = false;
  double _hidesAt = 0;  // scaled game time
  RoutineHandle _hiding;
  Subscription _viewEvents;
};

/// Hides its dialog, without the animation, a while after it starts.
class DialogHideWithoutAnimation final : public Behaviour {
 public:
  static void Describe(Fields<DialogHideWithoutAnimation>& fields);

  void OnEnable() override;
  void OnStart() override;

  float destructionDelay = 0;

 private:
  Routine HideLater(double seconds);

  bool _waiting = false;
  double _hidesAt = 0;  // scaled game time
  RoutineHandle _hiding;
};

}  // namespace Tarnix::UI
