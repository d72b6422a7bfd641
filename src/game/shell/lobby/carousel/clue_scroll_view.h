#pragma once

#include <cstdint>
#include <vector>

#include "base/subscription.h"
#include "engine/scene/component.h"
#include "ui/collections/infinite_scroll_view.h"

namespace Tarnix::Core {
class SwipeData;
class SwipeHandler;
}  // namespace Tarnix::Core

namespace Tarnix::Game::Lobby {

/// One element of a ring carousel: its last angle from the front and the entry it shows.
struct PivotScrollData {
  Ref<SceneObject> _element;
  float Angle = 0;  // degrees, signed
  int ElementIndex = 0;

  Quaternion Rotation() const { return _element->Rotation(); }
  void ReconfigureIndex(int newElementIndex);
};

/// A ring carousel: its children stand at equal angles round a vertical axis and the whole ring
/// turns; a child that passes behind the ring takes the index of the next entry to come round.
class ClueScrollView final : public Behaviour, public InfiniteScrollViewEventsOf<ClueScrollView> {
 public:
  static constexpr float kEpsilonThreshold = 0.0001f;
  static constexpr float kAngleThreshold = 90;

  static void Describe(Fields<ClueScrollView>& fields);

  void Configure(int totalElements, int startingElementIndex) override;
  void NextPage() override;
  void PrevPage() override;

  ScrollState InternalState() const { return _internalState; }
  int RangeStart() const { return _rangeStart; }
  int RangeEnd() const { return _rangeEnd; }
  const std::vector<PivotScrollData>& Data() const { return _data; }
  void SetCenterStartingAngleY(float degrees) { _centerStartingAngleY = degrees; }

  void HandleSwipeUpdated(const Ref<Core::SwipeData>& data);
  void Rotate(float degrees);
  /// An empty record when there are no elements.
  PivotScrollData ClosestToFront() const;

  void OnWake() override;
  void OnFrame() override;

 private:
  SceneObject& Container() const;
  Vector3 FrontDirection() const;
  float AngleOf(const SceneObject& element) const;
  static bool IsBehind(float angle) { return angle > kAngleThreshold || angle < -kAngleThreshold; }
  static bool HaveSameSign(float a, float b);
  int WrapIndex(int64_t value) const;
  void Layout();
  float StepOverFixedOffset(float target);
  float StepDrag(float target);
  void ShiftForward(PivotScrollData& data);
  void ShiftBack(PivotScrollData& data);

  float _smoothTime = 0.3f;
  float _swipeMagnitude = 0.03f;
  float _snapSpeedThreshold = 0.02f;
  float _centerStartingAngleY = 0;
  Ref<SceneObject> _contentContainer;
  SwipeDirection _swipeDirection = SwipeDirection::Horizontal;
  float _angleDegreePerPage = 0;
  float _angleSign = 1;
  Ref<Core::SwipeHandler> _swipeHandler;
  Subscription _swipeUpdated;
  std::vector<PivotScrollData> _data;
  float _pageVelocity = 0;
  float _targetCurveAmount = 0;
  int _rangeStart = 0;
  int _rangeEnd = 0;
  int _startingElementIndex = 0;
  int _totalElements = 10;
  // This carousel's own events, each made empty with it; the base above only hands them out.
  friend class InfiniteScrollViewEventsOf<ClueScrollView>;
  InfiniteScrollViewEvents::ScrollDeltaChange onScrollDeltaChanged;
  InfiniteScrollViewEvents::ScrollVisibleRange onElementRangeChanged;
  InfiniteScrollViewEvents::ScrollElementChange onElementInstantiated;
  InfiniteScrollViewEvents::ScrollElementChange onElementShown;
  InfiniteScrollViewEvents::ScrollElementChange onElementHidden;
  InfiniteScrollViewEvents::ScrollElementChange onElementCentered;
  ScrollState _internalState = ScrollState::Idle;
};

}  // namespace Tarnix::Game::Lobby
