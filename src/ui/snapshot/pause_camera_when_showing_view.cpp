#include "ui/snapshot/pause_camera_when_showing_view.h"

#include <utility>

#include "base/static.h"
#include "core/scene/game_object_extensions.h"
#include "ui/snapshot/snapshot_behaviours.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/views/view_manager.h"

namespace Tarnix::Core {

REGISTER_TYPE(PauseCameraWhenShowingView);

void PauseCameraWhenShowingView::OnWake() {
  _viewShowHideHelper = ComponentExtensions::GetOrAddComponent<UI::ViewShowHideHelper>(*this);
  _viewEvents = _viewShowHideHelper->Subscribe(this);
}

namespace {

Static<int> holding;  // views that froze the world and still show

}  // namespace

bool PauseCameraWhenShowingView::AnyHoldsTheWorld() {
  return *holding > 0;
}

// A view destroyed while it shows never begins to hide: the world runs again all the same.
void PauseCameraWhenShowingView::OnDestroy() {
  if (_froze) Resume();
}

// A show that a hide cut short may still tell of its end as the view fades out: the world behind a
// view on its way out runs on.
void PauseCameraWhenShowingView::OnViewShowEnd(SceneObject&) {
  if (_hidingSinceShow) return;
  if (!std::exchange(_froze, true)) ++*holding;
  UI::Snapshotter::FreezeMainCanvas();
}

void PauseCameraWhenShowingView::OnViewHideBegin(SceneObject&) {
  _hidingSinceShow = true;
  Resume();
}

// The world stays frozen while another dialog or view stands on its picture, whether that came up
// before this view or over it: the last of them takes the picture down as it goes.
void PauseCameraWhenShowingView::Resume() {
  if (std::exchange(_froze, false)) --*holding;
  const auto snapshotter = UI::Snapshotter::MainCanvasSnapshotter();
  if (!snapshotter) return;
  if (UI::SnapshotRemovalBehavior::IsSnapshotNeeded(
          UI::ViewManagerRegistry::MainViewManager(),
          GetComponent<UI::SnapshotRemovalBehavior>().Get()))
    return;
  snapshotter->ResumeAndHide();
}

}  // namespace Tarnix::Core
