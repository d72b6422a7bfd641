#pragma once

#include "base/subscription.h"
#include "engine/runtime/time.h"
#include "engine/scene/authored_event.h"
#include "engine/scene/component.h"
#include "ui/collections/infinite_scroll_view.h"

namespace Tarnix::Core {
class SwipeData;
class SwipeHandler;
}  // namespace Tarnix::Core

namespace Tarnix::Game::Bingo {

/// A 3D wheel of pages that turns about its local x axis: a vertical swipe turns it with the
/// finger, and a page step turns it one page with a smoothed motion, then settles it exactly on
/// the page nearest the centre. It hears the swipe handler on its own object.
class WheelScrollLayout final : public Behaviour {
 public:
  using ScrollState = ::Tarnix::Game::ScrollState;
  using ScrollWheelChange = AuthoredEvent<>;

  static void Describe(Fields<WheelScrollLayout>& fields);

  /// A page step each way. Two fingers on a control wired to them in one frame step once: one step
  /// a frame, which a later frame's step adds to.
  void NextPage();
  void PrevPage();
  ScrollState InternalState() const { return _internalState; }
  void SetInternalState(ScrollState state) { _internalState = state; }
  int ActivePageIndex() const { return _activePageIndex; }
  void SetPageCount(int pageCount);
  /// The page whose direction is nearest the centre's; the first of equals.
  int ClosestPageToPivot() const;
  /// The turn that a swipe between those screen points asks for, in degrees.
  float SwipeAngle(Vector2 previousScreenPosition, Vector2 currentScreenPosition) const;

  void OnWake() override;
  void OnDestroy() override;
  void OnFrame() override;
  /// Put away, it finishes the motion under way at once: its view sets it at its resting angle
  /// when it comes up again, and a motion that went on from there would turn it off that rest.
  void OnDisable() override;

  // Raised during a swipe when another page comes to the centre.
  ScrollWheelChange onWheelCenteredChangedNext;
  ScrollWheelChange onWheelCenteredChangedPrev;

 private:
  static constexpr float kEpsilonThreshold = 0.0001f;

  void HandleSwipeUpdated(const Ref<Core::SwipeData>& data);
  Vector3 CenterDirection() const;
  Vector3 PageDirection(int page) const;
  float AngleOnWheel(float screenY) const;
  /// The turn that brings the page nearest the centre exactly onto it.
  float AngleToClosestPage() const;
  void RotateWheel(float degrees);
  /// One smoothed step of the rotation still to make; returns what remains.
  float PagingStep();
  void StepPages(float degrees);

  float _smoothTime = 0.3f;
  float _snapSpeedThreshold = 0.02f;
  int _pageCount = 1;
  float _centerStartingAngleX = 0;
  float _minRelativeY = 0.03f;
  float _maxRelativeY = 0.8f;

  Ref<Core::SwipeHandler> _swipeHandler;
  Subscription _swipeUpdated;
  float _pageVelocity = 0;
  float _targetCurveAmount = 0;
  float _angleDegreePerPage = 360;
  int _activePageIndex = 0;
  ScrollState _internalState = ScrollState::Idle;
  Time::OncePerFrame _pageSteps;
};

}  // namespace Tarnix::Game::Bingo
