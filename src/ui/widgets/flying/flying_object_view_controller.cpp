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
    // Asked for by what shows and hides it: a copy without it could go neither on screen nor back
    // to its pool, and its landing would never be told.
    _loadRequest = ViewManagerExtensions::ReuseOrCreate<ReusableView>(
        viewManager, settings.prefabName,
        Bind(this, [this, index](ReusableView& shown) { OnViewCreated(shown, index); }),
        Bind(this, [this, index] { OnAnimationComplete(index); }));
  }
}

void FlyingObjectViewController::OnViewCreated(ReusableView& shown, int index) {
  const Ref<IFlyingObjectView> view = shown.GetComponent<IFlyingObjectView>();
  if (!view) {
    // It has nothing to fly: it goes, and lands at once for whoever counts the copies.
    shown.HideAsBare("The flying copy", shown.Owner().Name());
    return OnAnimationComplete(index);
  }
  _view = view;
  _viewIndex = index;
  _viewHasLanded = false;
  view->Configure({_config, index, this});
  shown.Show();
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
