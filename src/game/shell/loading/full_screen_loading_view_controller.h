#pragma once

#include <string>

#include "base/delegate.h"
#include "ui/dialogs/dialog_controller.h"

namespace Tarnix::Game {

/// Covers the screen while one screen makes way for another. Both callbacks are optional: the
/// first says that the screen is covered, the second that it is clear again.
class FullScreenLoadingViewController final
    : public Tarnix::UI::DialogPresenter<Tarnix::UI::ReusableView>,
      public Tarnix::UI::IViewShowEndSubscriber,
      public Tarnix::UI::IViewHideEndSubscriber {
 public:
  FullScreenLoadingViewController(std::string prefabName, Delegate<void()> showEndCallback,
                                  Delegate<void()> hideEndCallback = nullptr);

  static void Present(const Ref<FullScreenLoadingViewController>& controller);
  /// Before the view exists, no callback follows.
  void Dismiss();

  void OnViewShowEnd(SceneObject& view) override { _showEndCallback(); }
  void OnViewHideEnd(SceneObject& view) override { std::exchange(_hideEndCallback, nullptr)(); }

 private:
  void OnViewCreated(Tarnix::UI::ReusableView&) override {}
  void BindBackButton(Tarnix::UI::ViewOwner&) override {}
  void OnDismissed() override;

  // The view while it exists, its pending creation and its template's name are the presenter's.
  Delegate<void()> _showEndCallback;
  Delegate<void()> _hideEndCallback;
  bool _loadFailed = false;
};

}  // namespace Tarnix::Game
