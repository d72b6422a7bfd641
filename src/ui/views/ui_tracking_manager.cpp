#include "ui/views/ui_tracking_manager.h"

#include "core/scene/game_object_extensions.h"
#include "platform/diagnostics/crash_reporter.h"
#include "platform/performance/performance_tracker.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::UI {

using PerformanceTracking::PerformanceTracker;
using PerformanceTracking::TrackingKey;

void UITrackingManager::OnViewLoadRequested(const std::string& prefabName) {
  const auto tracker = PerformanceTracker::PerfTracker();
  if (!tracker || prefabName.empty()) return;
  // A view is timed from its latest request. One asked for before that never showed (it failed to
  // load, or was abandoned before its show ended) would otherwise still hold the timer, and the
  // next show would count from that request.
  tracker->CancelTrackingKey(TrackingKey::kDialogTrackingKey, prefabName);
  tracker->StartTrackingKey(TrackingKey::kDialogTrackingKey, prefabName);
}

void UITrackingManager::OnManagedInstantiation(SceneObject& view) {
  _viewEvents[&view] =
      Core::ComponentExtensions::GetOrAddComponent<ViewShowHideHelper>(view)->Subscribe(this);
}

void UITrackingManager::OnViewShowEnd(SceneObject& view) {
  if (const auto tracker = PerformanceTracker::PerfTracker()) {
    tracker->EndTrackingKey(TrackingKey::kDialogTrackingKey, view.Name());
  }
  Core::CrashReporterController::Instance()->LeaveBreadcrumb("Showing: " + view.Name());
}

void UITrackingManager::OnViewHideEnd(SceneObject& view) {
  Core::CrashReporterController::Instance()->LeaveBreadcrumb("Hide: " + view.Name());
}

void UITrackingManager::OnViewDismiss(SceneObject& view) {
  _viewEvents.erase(&view);
}

}  // namespace Tarnix::UI
