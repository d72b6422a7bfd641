#pragma once

#include <string>

#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::UI {

class AnimatorStateMachineAdapter;

/// Shows and hides its view through the animator. The graph must leave "Show" when the show is over
/// and "Hide" when the hide is, and relay those exits.
class AnimatorShowHideDelegate final : public Behaviour, public IViewShowHideDelegate {
 public:
  static void Describe(Fields<AnimatorShowHideDelegate>& fields);

  StateEventCallback OnViewDelegateShowComplete() override;
  void SetOnViewDelegateShowComplete(Delegate<void()> callback) override;
  StateEventCallback OnViewDelegateHideComplete() override;
  void SetOnViewDelegateHideComplete(Delegate<void()> callback) override;
  void BeginViewDelegateShow() override;
  void BeginViewDelegateHide(bool cleanupShow) override;

  std::string ShowStateName = "Show";
  /// Without a `ShowStateName`, the show is over when this state is entered.
  std::string ShowCompleteStateName = "Idle";
  std::string HideStateName = "Hide";
  std::string ShowParameter = "ViewShouldShow";
  std::string HideParameter = "ViewShouldHide";
  /// A bool that the show sets when the view shows beneath a `ScreenCover`, where no one sees it,
  /// for a graph that has it: the graph may show it at once instead of fading it in.
  std::string UnseenParameter = "ViewIsUnseen";

 private:
  Ref<AnimatorStateMachineAdapter> Adapter();
  /// Its show and hide then end as they begin.
  bool CannotPlay();

  /// The animator's wrapper on the same object, found or added at first use. Added where there is
  /// none: it holds the helper's show and hide callbacks, which a view that cannot play
  /// still calls to end its show and hide (`CannotPlay`).
  Ref<AnimatorStateMachineAdapter> _adapter;
  bool _warnedCannotPlay = false;
};

}  // namespace Tarnix::UI
