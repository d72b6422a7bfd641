#include "ui/widgets/flying/flying_object_view_controller.h"

#include "base/log.h"
#include "ui/views/view_load_request.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"

namespace Tarnix::UI {

using namespace Rewards::FlyingObject;

void FlyingObjectViewController::ShowView() {
  const FlightSettings& settings = _config->Settings();
  Ref<ViewManager> viewManager;
  if (IFlyingObjectConfigExtensions::IsValid(*_config)) {
    viewManager = settings.viewManagerName.empty()
                      ? ViewManagerRegistry::MainViewManager()
                      : ViewManagerRegistry::NamedViewManager(settings.viewManagerName);
  }
  if (!viewManager) return IFlyingObjectConfigExtensions::CallAllCallbacks(*_config, nullptr);

  _isDismissed = false;
  for (int index = 0; index < std::max(settings.count, 1); ++index) {
    _loadRequest = ViewManagerExtensions::ReuseOrCreate<IFlyingObjectView>(
        viewManager, settings.prefabName,
        Bind(this, [this, index](IFlyingObjectView& view) { OnViewCreated(view, index); }),
        Bind(this, [this, index] { OnAnimationComplete(index); }));
  }
}

void FlyingObjectViewController::OnViewCreated(IFlyingObjectView& view, int index) {
  _view = &view;
  _viewIndex = index;
  _viewHasLanded = false;
  view.Configure({_config, index, this});
  view.ViewObject().GetComponent<ReusableView>()->Show();
}

void FlyingObjectViewController::Dismiss() {
  _isDismissed = true;
  if (_loadRequest) _loadRequest->Cancel();
  const Ref<IFlyingObjectView> view = std::exchange(_view, nullptr);
  if (view && !_viewHasLanded) view->Hide();
}

void FlyingObjectViewController::OnPlayBegan(SceneObject& view) {
  if (!_isDismissed) _config->Settings().viewLoadedCallback(&view);
}

void FlyingObjectViewController::OnAnimationComplete(int index) {
  if (index == _viewIndex) _viewHasLanded = true;
  if (_isDismissed) return;

  const FlightSettings& settings = _config->Settings();
  // A landing report that throws still lets the flight complete, for whoever waits on it.
  try {
    if (index < settings.count) settings.progressCallback(index);
  } catch (const std::exception& error) {
    Log::Exception(error, "a flying copy's landing report");
  }
  // Widened: a count at an int's start would wrap round below every index.
  if (int64_t{index} + 1 >= settings.count) settings.completionCallback();
}

}  // namespace Tarnix::UI
