#include "ui/snapshot/pause_camera_when_showing_view.h"

#include "core/scene/game_object_extensions.h"
#include "ui/snapshot/snapshotter.h"

namespace Tarnix::Core {

REGISTER_TYPE(PauseCameraWhenShowingView);

void PauseCameraWhenShowingView::OnWake() {
  _viewShowHideHelper = ComponentExtensions::GetOrAddComponent<UI::ViewShowHideHelper>(*this);
  _viewEvents = _viewShowHideHelper->Subscribe(this);
}

void PauseCameraWhenShowingView::OnDestroy() {}

void PauseCameraWhenShowingView::OnViewShowEnd(SceneObject&) {
  UI::Snapshotter::FreezeMainCanvas();
}

void PauseCameraWhenShowingView::OnViewHideBegin(SceneObject&) {
  if (const auto snapshotter = UI::Snapshotter::MainCanvasSnapshotter()) {
    snapshotter->ResumeAndHide();
  }
}

}  // namespace Tarnix::Core
