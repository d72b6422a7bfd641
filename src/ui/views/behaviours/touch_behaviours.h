#pragma once

#include <vector>

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/authored_event.h"
#include "engine/scene/component.h"
#include "engine/scene/rect_transform.h"
#include "input/touch/touch_input.h"

namespace Tarnix::UI {

/// Raises `onTouchedOutside` for a touch that is in none of `insideRects`.
class DetectTouchOutsideUIObject final : public Behaviour {
 public:
  static void Describe(Fields<DetectTouchOutsideUIObject>& fields);

  bool IsTouchingOutside(Vector2 touchPosition) const;

  void SetInsideRects(std::vector<Ref<RectTransform>> rects) { _insideRects = std::move(rects); }
  AuthoredEvent<>& OnTouchedOutside() { return _onTouchedOutside; }

  void OnEnable() override;
  void OnDisable() override;
  void OnParentChanged() override { _parentCanvas = nullptr; }

 private:
  Core::TouchInput::TouchEvent& WatchedEvent() const;
  void OnTouchMove(const Core::TouchEventData& touch);
  void OnTouch(const Core::TouchEventData& touch);

  std::vector<Ref<RectTransform>> _insideRects;
  AuthoredEvent<> _onTouchedOutside;
  bool _detectTouchUp = false;
  bool _cancelOnDrag = false;

 public:
  /// Switches every detector off at once, for tools that must touch the screen freely.
  static inline bool TouchOutsideDetectionDisabled = false;

 private:
  static constexpr float DRAG_THRESHOLD = 0.5f;  // pixels in one move

  bool _didDrag = false;
  /// The nearest canvas above, found at first use and again after a move.
  mutable Ref<Canvas> _parentCanvas;
  Subscriptions _touches;
};

}  // namespace Tarnix::UI
