#pragma once

#include <string>
#include <vector>

#include "client/init/progress_notifier.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {
class ViewManager;
}

namespace Tarnix::Core::Initialization {

/// Creates views ahead of use, into the main view manager's pool. It must wake after that manager.
class ReusableViewPreloader final : public Behaviour, public IProgressNotifier {
 public:
  static void Describe(Fields<ReusableViewPreloader>& fields);

  void PreloadViews();
  int ViewCount() const { return static_cast<int>(preloadedViews.size()); }
  float Progress() const override;
  float ViewLoadProgress() const { return Progress(); }

  void OnWake() override { PreloadViews(); }

  std::vector<std::string> preloadedViews;

 private:
  void HandleViewLoaded(SceneObject& view, const std::string& name,
                        const Ref<UI::ViewManager>& manager);
  void CountView();

  int _viewsLoaded = 0;
};

}  // namespace Tarnix::Core::Initialization
