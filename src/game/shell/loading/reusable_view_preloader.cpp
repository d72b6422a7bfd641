#include "game/shell/loading/reusable_view_preloader.h"

#include "assets/templates/prefab_loader.h"
#include "base/log.h"
#include "base/strings.h"
#include "engine/scene/rect_transform.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::Core::Initialization {

using namespace UI;

void ReusableViewPreloader::Describe(Fields<ReusableViewPreloader>& fields) {
  fields.Optional("preloadedViews", &ReusableViewPreloader::preloadedViews);
}
REGISTER_TYPE(ReusableViewPreloader);

float ReusableViewPreloader::Progress() const {
  return preloadedViews.empty() ? 1 : static_cast<float>(_viewsLoaded) / ViewCount();
}

void ReusableViewPreloader::PreloadViews() {
  if (_viewsLoaded == ViewCount()) ProgressCompleteEvent(*this);
  const Ref<ViewManager> manager = ViewManagerRegistry::MainViewManager();
  if (!manager && !preloadedViews.empty()) {
    // Nothing would come back for a view asked of no manager.
    Log::Error("There is no main view manager to make the views {0} in",
               Join(preloadedViews, ", "));
    for (size_t i = 0; i < preloadedViews.size(); ++i) CountView();
    return;
  }
  for (const std::string& name : preloadedViews) {
    // A view that fails counts too: loading must end.
    ViewManagerExtensions::ReuseOrCreate(
        manager, name,
        Bind(this,
             [this, name, manager](SceneObject& view) { HandleViewLoaded(view, name, manager); }),
        Bind(this, &ReusableViewPreloader::CountView));
  }
}

void ReusableViewPreloader::HandleViewLoaded(SceneObject& view, const std::string& name,
                                             const Ref<ViewManager>& manager) {
  // The manager that made it keeps it, though another may be the main one by now.
  manager->UnmanageView(&view);
  // A template that can't be loaded sends a stand-in in its place, and one saved broken a bare
  // object with not even a rectangle: kept, either would be handed out for the view, which would
  // then fail where a new load may not.
  if (!Core::PrefabLoader::IsStandIn(view) && view.GetComponent<RectTransform>()) {
    ViewManagerExtensions::StoreForReuse(manager, view, name);
  } else {
    Destroy(view);
  }
  CountView();
}

void ReusableViewPreloader::CountView() {
  ++_viewsLoaded;
  ProgressUpdatedEvent(*this);
  if (_viewsLoaded == ViewCount()) ProgressCompleteEvent(*this);
}

}  // namespace Tarnix::Core::Initialization
