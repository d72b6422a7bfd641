#pragma once

#include <string>

#include "base/delegate.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {
class ReusableView;
class ViewLoadRequest;
}  // namespace Tarnix::UI

namespace Tarnix::Game {

/// Covers the screen while one screen makes way for another. Both callbacks are optional: the
/// first says that the screen is covered, the second that it is clear again.
class FullScreenLoadingViewController final : public Tarnix::UI::IViewShowEndSubscriber,
                                              public Tarnix::UI::IViewHideEndSubscriber,
                                              public Tarnix::UI::IViewDismissSubscriber {
 public:
  FullScreenLoadingViewController(std::string prefabName, Delegate<void()> showEndCallback,
                                  Delegate<void()> hideEndCallback = nullptr);

  static void Present(const Ref<FullScreenLoadingViewController>& controller);
  /// Before the view exists, no callback follows.
  void Dismiss();

  void OnViewShowEnd(SceneObject& view) override { _showEndCallback(); }
  void OnViewHideEnd(SceneObject& view) override { std::exchange(_hideEndCallback, nullptr)(); }
  void OnViewDismiss(SceneObject& view) override;

 private:
  void ShowView();
  void OnViewCreated(Tarnix::UI::ReusableView& view);
  void OnLoadFailed();
  void LeaveQueue();

  std::string _prefabName;
  Delegate<void()> _showEndCallback;
  Delegate<void()> _hideEndCallback;
  Ref<Tarnix::UI::ReusableView> _view;
  Ref<Tarnix::UI::ViewLoadRequest> _viewLoadRequest;
  bool _loadFailed = false;
};

}  // namespace Tarnix::Game
