#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/subscription.h"
#include "core/forward.h"
#include "engine/scene/component.h"
#include "ui/collections/infinite_scroll_view.h"
#include "ui/tweens/tween_reel_scroll.h"

namespace Tarnix::Core {
class SwipeData;
class SwipeHandler;
}  // namespace Tarnix::Core

namespace Tarnix::Game {

/// One element of a curved carousel: where it stands on the curve and which entry it shows.
struct BezierScrollData {
  Ref<SceneObject> _element;
  float CurveT = 0;         // always within 0 to 1
  float DesiredCurveT = 0;  // after the pending step; may lie outside 0 to 1
  int ElementIndex = 0;
  std::function<Vector3(float)> _calculateCurvePosition;
  std::function<void(SceneObject&, float)> _onPlaced;

  /// Names the element after its index, which is how journeys and the pools tell them apart.
  void ReconfigureIndex(int newElementIndex);
  void ApplyNewPosition();
};

/// The lobby's carousel: its children stand at even steps along a curve, the one at the pivot is
/// the current one, and an element that runs off one end comes back at the other carrying the
/// next entry index. Entries outnumber elements, so owners re-dress an element when its index
/// changes; scrolling never makes or destroys an object.
class BezierScrollView final : public Behaviour,
                               public InfiniteScrollViewEventsOf<BezierScrollView>,
                               public UI::IReelScrollView {
 public:
  using ScrollState = ::Tarnix::Game::ScrollState;
  using SwipeDirection = ::Tarnix::Game::SwipeDirection;

  static constexpr float kEpsilon = 0.0001f;

  static void Describe(Fields<BezierScrollView>& fields);

  void Configure(int totalElements, int startingElementIndex) override;
  void NextPage() override;
  void PrevPage() override;

  float SpacingStep() const override;
  int ChildCount();
  ScrollState InternalState() const { return _internalState; }
  void SetInternalState(ScrollState state) { _internalState = state; }
  int RangeStart() const { return _rangeStart; }
  int RangeEnd() const { return _rangeEnd; }
  const std::vector<BezierScrollData>& Data() const { return _data; }

  void HandleSwipeUpdated(const Ref<Core::SwipeData>& data);
  void UpdateElementPositions(float delta) override;
  /// An empty record when there are no elements.
  BezierScrollData ClosestChildToPivot() const;
  float MinSnapOffsetFromCenter() const;
  float UpdateSnapping();
  Vector3 CalculateCurvePosition(float t) const;
  /// For a tool that shows the carousel while its template is edited, not the running game: lays
  /// the elements out afresh, and A and S turn a page back and forward.
  void HandleEditorUpdate();
  void DirtyData();
  void SetCurve(Ref<Core::BaseCurve> curve) { _curve = std::move(curve); }

  void OnWake() override;
  void OnFrame() override;

 private:
  void InternalUpdate();
  float UpdateElementsOverFixedOffset(float offset);
  float UpdateDrag(float offset);
  float Smooth(float offset);
  void ShiftBackToFront(BezierScrollData& data);
  void ShiftFrontToBack(BezierScrollData& data);
  int WrapIndex(int64_t value) const;
  void Place(SceneObject& element, float t) const;

  float _pivot = 0.5f;
  float _smoothTime = 0.3f;
  float _swipeMagnitude = 0.03f;
  float _snapSpeedThreshold = 0.02f;
  SwipeDirection _swipeDirection = SwipeDirection::Horizontal;
  bool _invertSwipeDirection = false;
  // The lobby's depth: elements shrink and fade towards the ends of the curve.
  float _endScale = 1;
  Ref<Core::BaseCurve> _curve;
  Ref<Core::SwipeHandler> _swipeHandler;
  Subscription _swipeUpdated;

  std::vector<BezierScrollData> _data;
  float _pageVelocity = 0;
  float _targetCurveAmount = 0;
  int _rangeStart = 0;
  int _rangeEnd = 0;
  int _startingElementIndex = 0;
  int _totalElements = 0;
  // This carousel's own events, each made empty with it; the base above only hands them out.
  friend class InfiniteScrollViewEventsOf<BezierScrollView>;
  InfiniteScrollViewEvents::ScrollDeltaChange onScrollDeltaChanged;
  InfiniteScrollViewEvents::ScrollVisibleRange onElementRangeChanged;
  InfiniteScrollViewEvents::ScrollElementChange onElementInstantiated;
  InfiniteScrollViewEvents::ScrollElementChange onElementShown;
  InfiniteScrollViewEvents::ScrollElementChange onElementHidden;
  InfiniteScrollViewEvents::ScrollElementChange onElementCentered;
  ScrollState _internalState = ScrollState::Idle;
};

/// Moves its own children along its own curve as a carousel moves, scaled, without indices.
class BezierScrollFollower final : public Behaviour {
 public:
  struct BezierScrollFollowerData {
    Ref<SceneObject> _element;
    float CurveT = 0;
  };

  static void Describe(Fields<BezierScrollFollower>& fields);

  void Configure(const Ref<IInfiniteScrollView>& followView);
  const std::vector<BezierScrollFollowerData>& Data() const { return _data; }
  void DirtyData();
  void UpdateElementPositions(float delta);
  void OnScrollDeltaChanged(float delta);
  Vector3 CalculateCurvePosition(float t) const;
  /// For a tool that shows the followers while their template is edited, each of its frames, not
  /// the running game: lays out a changed set of children and puts each back on its curve.
  void HandleEditorUpdate();

  void OnWake() override;
  void OnDestroy() override;

 private:
  void Follow(const Ref<IInfiniteScrollView>& view);
  void StopFollowing();

  std::vector<BezierScrollFollowerData> _data;
  float _spacingStep = 0;
  Ref<Core::BaseCurve> _curve;
  float _pivot = 0.5f;
  float _followMagnitude = 1;
  Ref<BezierScrollView> _bezierScrollView;
  Ref<IInfiniteScrollView> _sourceView;
  Subscriptions _scrollDeltas;
};

/// Points a group of followers at whichever lobby carousel is current.
class BezierScrollFollowerGroupPresenter final : public Behaviour {
 public:
  static void Describe(Fields<BezierScrollFollowerGroupPresenter>& fields);

  void PresentScrollViewFollowers(const Ref<IInfiniteScrollView>& scrollView);

  void OnStart() override;

 private:
  std::vector<Ref<BezierScrollFollower>> _followers;
  Subscription _scrollViewSet;
};

}  // namespace Tarnix::Game
