#pragma once

#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Core {

/// Freezes the world behind the view on its object, from when that has shown until it hides or
/// goes.
class PauseCameraWhenShowingView final : public Component,
                                         public UI::IViewShowBeginSubscriber,
                                         public UI::IViewShowEndSubscriber,
                                         public UI::IViewHideBeginSubscriber {
 public:
  /// Whether a view that froze the world behind it still shows.
  static bool AnyHoldsTheWorld();

  void OnViewShowBegin(SceneObject&) override { _hidingSinceShow = false; }
  void OnViewShowEnd(SceneObject& view) override;
  void OnViewHideBegin(SceneObject& view) override;
  void OnWake() override;
  void OnDestroy() override;

 private:
  void Resume();

  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  bool _froze = false;  // from its showing's end until it resumes the world
  bool _hidingSinceShow = false;
  Subscription _viewEvents;
};

}  // namespace Tarnix::Core
