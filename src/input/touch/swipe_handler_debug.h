#pragma once

#include "base/subscription.h"
#include "engine/forward.h"
#include "input/touch/swipe_handler.h"

namespace Tarnix::Core {

/// Draws a handler's swipe with the line on its object: green once it has a direction, red until
/// then. Outside debug builds it destroys that object.
class SwipeHandlerDebug final : public Component {
 public:
  static void Describe(Fields<SwipeHandlerDebug>& fields);

  void HandleSwipeUpdated(const Ref<SwipeData>& swipeData);
  void HandleSwipeEnded(const Ref<SwipeData>&) { ClearPoints(); }
  void HandleSwipeCancelled(const Ref<SwipeData>&) { ClearPoints(); }
  void ClearPoints();

  /// The line on its object, which it can't do without. Its name has `Get`: a member named
  /// `LineRenderer` would hide, within this class, the type it returns.
  Ref<LineRenderer> GetLineRenderer();

  void OnWake() override;

  /// The depth at which the trail is drawn, in front of the camera.
  float trailZPosition = 5;
  Ref<SwipeHandler> swipeHandler;

 private:
  int _pointCount = 0;  // of the trail, which the line is grown to
  /// The line that it draws on, taken as it wakes with a handler.
  Ref<LineRenderer> _lineRenderer;
  Subscriptions _swipes;
};

}  // namespace Tarnix::Core
