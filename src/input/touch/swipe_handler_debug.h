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

  void OnWake() override;

 private:
  float _trailZPosition = 5;
  Ref<SwipeHandler> _swipeHandler;
  Ref<LineRenderer> _lineRenderer;
  int _pointCount = 0;  // of the trail, which the line is grown to
  Subscriptions _swipes;
};

}  // namespace Tarnix::Core
