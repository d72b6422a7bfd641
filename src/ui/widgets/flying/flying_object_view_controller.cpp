#include "ui/widgets/flying/flying_object_view_controller.h"

#include "base/log.h"
#include "ui/views/view_load_request.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"

namespace Tarnix::UI {

using namespace Rewards::FlyingObject;

void FlyingObjectViewController::ShowView() {
  Ref<ViewManager> viewManager;
  if (IFlyingObjectConfigExtensions::IsValid(*_config)) {
    const std::string managerName = _config->viewManagerName();
    viewManager = managerName.empty() ? ViewManagerRegistry::MainViewManager()
                                      : ViewManagerRegistry::NamedViewManager(managerName);
  }
  if (!viewManager) return IFlyingObjectConfigExtensions::CallAllCallbacks(*_config, nullptr);

  _isDismissed = false;
  const std::string prefabName = _config->prefabName();
  for (int index = 0; index < std::max(_config->count(), 1); ++index) {
    const size_t copy = _copies.size();
    _copies.push_back({.index = index});
    // Asked for by what shows and hides it: a copy without it could go neither on screen nor back
    // to its pool, and its landing would never be told.
    _loadRequest = ViewManagerExtensions::ReuseOrCreate<ReusableView>(
        viewManager, prefabName,
        Bind(this, [this, copy](ReusableView& shown) { OnViewCreated(shown, copy); }),
        Bind(this, [this, index] { OnAnimationComplete(index); }));
    // A pooled copy has come and been configured by now, the list may have moved since.
    if (copy < _copies.size()) _copies[copy].loadRequest = _loadRequest;
  }
}

void FlyingObjectViewController::OnViewCreated(ReusableView& shown, size_t copy) {
  if (copy >= _copies.size()) return;  // dismissed as it came
  const int index = _copies[copy].index;
  const Ref<IFlyingObjectView> view = shown.GetComponent<IFlyingObjectView>();
  if (!view) {
    // It has nothing to fly: it goes, and lands at once for whoever counts the copies.
    shown.HideAsBare("The flying copy", shown.Owner().Name());
    return OnAnimationComplete(index);
  }
  _view = view;
  _copies[copy].view = view;
  view->Configure({_config, index, this});
  shown.Show();
}

void FlyingObjectViewController::Dismiss() {
  _isDismissed = true;
  _view = nullptr;
  _loadRequest = nullptr;
  // Hiding a copy may report its landing at once; the list is gone by then.
  for (const Copy& copy : std::exchange(_copies, {})) {
    if (copy.loadRequest) copy.loadRequest->Cancel();
    if (copy.view && !copy.hasLanded) copy.view->Hide();
  }
}

void FlyingObjectViewController::OnPlayBegan(SceneObject& view) {
  if (!_isDismissed) _config->viewLoadedCallback()(&view);
}

void FlyingObjectViewController::OnAnimationComplete(int index) {
  for (Copy& copy : _copies) {
    if (copy.index == index && copy.view && !copy.hasLanded) {
      copy.hasLanded = true;
      break;
    }
  }
  if (_isDismissed) return;

  // A landing report that throws still lets the flight complete, for whoever waits on it.
  try {
    if (index < _config->count()) _config->progressCallback()(index);
  } catch (const std::exception& error) {
    Log::Exception(error, "a flying copy's landing report");
  }
  // Widened: a count at an int's start would wrap round below every index.
  if (int64_t{index} + 1 >= _config->count()) _config->completionCallback()();
}

}  // namespace Tarnix::UI
