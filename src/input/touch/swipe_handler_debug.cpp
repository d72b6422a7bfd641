#include "input/touch/swipe_handler_debug.h"

#include "base/build_config.h"
#include "core/scene/game_object_extensions.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/line_renderer.h"

namespace Tarnix::Core {

REGISTER_TYPE(SwipeHandlerDebug);

void SwipeHandlerDebug::Describe(Fields<SwipeHandlerDebug>& fields) {
  fields.Optional("trailZPosition", &SwipeHandlerDebug::trailZPosition);
  fields.Optional("swipeHandler", &SwipeHandlerDebug::swipeHandler);
}

Ref<LineRenderer> SwipeHandlerDebug::GetLineRenderer() {
  return ComponentExtensions::GetRequiredComponent<LineRenderer>(*this);
}

void SwipeHandlerDebug::OnWake() {
  if (!kDebugBuild) return Destroy(Owner());
  if (!swipeHandler) return;

  _lineRenderer = GetLineRenderer();
  _lineRenderer->SetWorldSpace(false);
  _swipes +=
      swipeHandler->SwipeUpdated.Subscribe(Bind(this, &SwipeHandlerDebug::HandleSwipeUpdated));
  _swipes += swipeHandler->SwipeEnded.Subscribe(Bind(this, &SwipeHandlerDebug::HandleSwipeEnded));
  _swipes +=
      swipeHandler->SwipeCancelled.Subscribe(Bind(this, &SwipeHandlerDebug::HandleSwipeCancelled));
}

void SwipeHandlerDebug::HandleSwipeUpdated(const Ref<SwipeData>& swipeData) {
  constexpr Color kValid{0, 1, 0};
  constexpr Color kTooShort{1, 0, 0};
  // Without a handler it took no line either: its template's calls draw nothing.
  if (!_lineRenderer) return;
  const Ref<Camera> camera = Camera::Main();
  if (!camera) return;  // nowhere in the world to draw the trail
  const Vector3 screenPoint(swipeData->EndPosition, trailZPosition);
  std::vector<Vector3>& points = _lineRenderer->Points();
  points.resize(++_pointCount);
  points.back() = camera->ScreenToWorldPoint(screenPoint);
  _lineRenderer->SetColors(kWhite, swipeData->IsValid() ? kValid : kTooShort);
}

void SwipeHandlerDebug::ClearPoints() {
  _pointCount = 0;
  if (_lineRenderer) _lineRenderer->Points().clear();
}

}  // namespace Tarnix::Core
