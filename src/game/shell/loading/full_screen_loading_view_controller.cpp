#include "game/shell/loading/full_screen_loading_view_controller.h"

namespace Tarnix::Game {

using namespace Tarnix::UI;

FullScreenLoadingViewController::FullScreenLoadingViewController(std::string prefabName,
                                                                 Delegate<void()> showEndCallback,
                                                                 Delegate<void()> hideEndCallback)
    : DialogPresenter(std::move(prefabName), false),
      _showEndCallback(std::move(showEndCallback)),
      _hideEndCallback(std::move(hideEndCallback)) {}

void FullScreenLoadingViewController::Present(
    const Ref<FullScreenLoadingViewController>& controller) {
  ViewPresenter::Present(controller, ViewPresentation::Immediate);
}

void FullScreenLoadingViewController::Dismiss() {
  Close();
  // Without a view there is no hide to end, and whoever waits for the screen to clear would wait
  // for good: it is clear already, so it hears so at once.
  if (_loadFailed) std::exchange(_hideEndCallback, nullptr)();
}

void FullScreenLoadingViewController::OnDismissed() {
  switch (HowItEnded()) {
    case Ending::Dismissed:
      _showEndCallback = nullptr;
      break;
    case Ending::Failed:
    case Ending::Refused:
      // The screens then change in plain sight, which is better than not at all.
      _loadFailed = true;
      _showEndCallback();
      break;
    case Ending::Abandoned:
      break;
  }
}

}  // namespace Tarnix::Game
