#pragma once

#include <cstdint>

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/authored_event.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

class TouchEventData;

/// Flags: a swipe can have a horizontal and a vertical one at once.
enum class SwipeDirection { None = 0, Up = 1, Down = 2, Left = 4, Right = 8 };

/// The path of a touch from its first move, in screen pixels. A handler reuses its one record.
class SwipeData final : public Object {
 public:
  Vector2 SwipeVector() const { return EndPosition - StartPosition; }
  /// By the main camera; none without one.
  Vector3 SwipeVectorViewportSpace() const;

  /// Whether it is far enough from its start to have a direction.
  bool IsValid() const { return _swipeDirection != 0; }
  bool IsHorizontal() const { return IsLeft() || IsRight(); }
  bool IsVertical() const { return IsUp() || IsDown(); }
  bool IsLeft() const { return Has(SwipeDirection::Left); }
  bool IsRight() const { return Has(SwipeDirection::Right); }
  bool IsUp() const { return Has(SwipeDirection::Up); }
  bool IsDown() const { return Has(SwipeDirection::Down); }

  /// Returns `IsValid`.
  bool HandleSwipeUpdated(const TouchEventData& eventData, float minSwipeDistance);
  void Reset();

  Vector2 StartPosition{0};
  Vector2 EndPosition{0};
  Vector2 PrevEndPosition{0};
  int64_t StartTime = 0;  // by `TimeUtils::Now`; 0 between swipes

 private:
  bool Has(SwipeDirection flag) const { return (_swipeDirection & static_cast<int>(flag)) != 0; }

  int _swipeDirection = 0;
};

/// Turns validated touches, anywhere on the screen, into swipe events while it is enabled.
class SwipeHandler : public Behaviour {
 public:
  using SwipeEvent = AuthoredEvent<Ref<SwipeData>>;

  static void Describe(Fields<SwipeHandler>& fields);

  Vector2 StartPosition() const { return _swipe->StartPosition; }

  void HandleTouchMove(const TouchEventData& eventData);
  void HandleTouchEnd(const TouchEventData& eventData);
  void HandleTouchCancel(const TouchEventData& eventData);

  void OnEnable() override;
  void OnDisable() override;

  /// In every frame that the touch is held.
  SwipeEvent SwipeUpdated;
  /// For a release without a direction, and in every frame without a touch.
  SwipeEvent SwipeCancelled;
  SwipeEvent SwipeEnded;

  // The fields in their declared order: the swipe, then the setting.
 private:
  Ref<SwipeData> _swipe = New<SwipeData>();

 public:
  float minSwipeDistance = 100;

 protected:
  virtual bool ShouldHandleTouchEvent(const TouchEventData& eventData) { return true; }
  virtual bool ShouldHandleTouchEventEnd(const TouchEventData& eventData) { return true; }
  /// From its first handled move to its end or cancellation.
  bool SwipeInProgress() const { return _swipe->StartTime != 0; }

 private:
  Subscriptions _touches;
};

/// Handles only touches that are inside a rectangle, or whose swipe began there.
class SwipeRectHandler : public SwipeHandler {
 public:
  static void Describe(Fields<SwipeRectHandler>& fields);

  Vector2 ConvertToViewportSpace(Vector2 screenCoordinates) const;

  void OnStart() override;

 protected:
  bool ShouldHandleTouchEvent(const TouchEventData& eventData) override;
  bool ShouldHandleTouchEventEnd(const TouchEventData& eventData) override;

 private:
  Ref<RectTransform> _swipeRect;
  Ref<Camera> _cam;  // the last one tagged "UICamera"
};

}  // namespace Tarnix::Core
