#include "game/shell/loading/full_screen_loading_view_controller.h"

#include "ui/presentation/view_presentation_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game {

using namespace Tarnix::UI;

FullScreenLoadingViewController::FullScreenLoadingViewController(std::string prefabName,
                                                                 Delegate<void()> showEndCallback,
                                                                 Delegate<void()> hideEndCallback)
    : _prefabName(std::move(prefabName)),
      _showEndCallback(std::move(showEndCallback)),
      _hideEndCallback(std::move(hideEndCallback)) {}

void FullScreenLoadingViewController::Present(
    const Ref<FullScreenLoadingViewController>& controller) {
  ViewPresentationManagerExtensions::Push(
      ViewPresentationManager::Instance(),
      Bind(controller, &FullScreenLoadingViewController::ShowView), ViewPresentation::Immediate);
}

void FullScreenLoadingViewController::ShowView() {
  _viewLoadRequest = ViewManagerExtensions::ReuseOrCreate<ReusableView>(
      ViewManagerRegistry::MainViewManager(), _prefabName,
      Bind(this, &FullScreenLoadingViewController::OnViewCreated),
      Bind(this, &FullScreenLoadingViewController::OnLoadFailed));
}

void FullScreenLoadingViewController::OnViewCreated(ReusableView& view) {
  _view = &view;
  view.SubscribeToViewEvents(this);
  view.Show();
}

void FullScreenLoadingViewController::OnLoadFailed() {
  // The screens then change in plain sight, which is better than not at all.
  _loadFailed = true;
  _showEndCallback();
}

void FullScreenLoadingViewController::Dismiss() {
  if (_viewLoadRequest) std::exchange(_viewLoadRequest, nullptr)->Cancel();
  if (_view) return _view->Hide();

  LeaveQueue();
  if (_loadFailed) std::exchange(_hideEndCallback, nullptr)();
}

void FullScreenLoadingViewController::OnViewDismiss(SceneObject& view) {
  if (_view) std::exchange(_view, nullptr)->UnsubscribeToViewEvents(this);
  _viewLoadRequest = nullptr;
  _showEndCallback = nullptr;
  LeaveQueue();
}

void FullScreenLoadingViewController::LeaveQueue() {
  if (!ViewPresentationManager::IsInstantiated()) return;
  ViewPresentationManagerExtensions::Remove(ViewPresentationManager::Instance(),
                                            Bind(this, &FullScreenLoadingViewController::ShowView));
}

}  // namespace Tarnix::Game
