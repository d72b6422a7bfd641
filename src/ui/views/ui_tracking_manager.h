#pragma once

#include <map>
#include <string>

#include "core/lifecycle/singleton.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {

/// Times new views from their request to the end of their show, and leaves breadcrumbs.
class UITrackingManager final : public Core::Singleton<UITrackingManager>,
                                public IViewShowEndSubscriber,
                                public IViewHideEndSubscriber,
                                public IViewDismissSubscriber {
 public:
  void OnViewLoadRequested(const std::string& prefabName);
  void OnManagedInstantiation(SceneObject& view);

  void OnViewShowEnd(SceneObject& view) override;
  void OnViewHideEnd(SceneObject& view) override;
  void OnViewDismiss(SceneObject& view) override;

 private:
  // By view, until its dismissal.
  std::map<const SceneObject*, Subscription> _viewEvents;
};

}  // namespace Tarnix::UI
