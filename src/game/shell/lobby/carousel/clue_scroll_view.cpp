/*
 * Turns a ring of children about the vertical axis and reuses them over a longer list of entries.
 * Pages and swipes only set a target in degrees and a state; OnFrame works the target off with
 * smooth damping, and Rotate turns the ring and gives new indices to children that cross behind
 * it. Once little movement is left the ring snaps its nearest child to the front, then goes idle
 * and tells which entry is centred. Layout must have run first, as it sets the page angle, the
 * angle sign and the index range that the shifts move along.
 */
#include "game/shell/lobby/carousel/clue_scroll_view.h"

#include <cmath>

#include "base/numbers.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/time.h"
#include "input/touch/swipe_handler.h"

namespace Tarnix::Game::Lobby {

using InfiniteScrollViewEvents::Tell;

namespace {

constexpr Vector3 kForward{0, 0, 1};
constexpr Vector3 kRight{1, 0, 0};

Quaternion AboutY(float degrees) {
  return FromEuler({0, degrees, 0});
}

}  // namespace

void PivotScrollData::ReconfigureIndex(int newElementIndex) {
  ElementIndex = newElementIndex;
  if (_element) _element->SetName(std::to_string(newElementIndex));
}

void ClueScrollView::Describe(Fields<ClueScrollView>& fields) {
  fields.Optional("smoothTime", &ClueScrollView::_smoothTime);
  fields.Optional("swipeMagnitude", &ClueScrollView::_swipeMagnitude);
  fields.Optional("snapSpeedThreshold", &ClueScrollView::_snapSpeedThreshold);
  fields.Optional("centerStartingAngleY", &ClueScrollView::_centerStartingAngleY);
  fields.Optional("contentContainer", &ClueScrollView::_contentContainer);
  fields.Optional("swipeDirection", &ClueScrollView::_swipeDirection);
  fields.Optional("totalElements", &ClueScrollView::_totalElements);
  fields.Method("NextPage", &ClueScrollView::NextPage);
  fields.Method("PrevPage", &ClueScrollView::PrevPage);
}
REGISTER_TYPE(ClueScrollView);

// Without a swipe handler on the object the ring is still laid out and can be turned by pages.
void ClueScrollView::OnWake() {
  _swipeHandler = GetComponent<Core::SwipeHandler>();
  if (_swipeHandler) {
    _swipeUpdated =
        _swipeHandler->SwipeUpdated.Subscribe(Bind(this, &ClueScrollView::HandleSwipeUpdated));
  }
  Layout();
}

SceneObject& ClueScrollView::Container() const {
  return _contentContainer ? *_contentContainer : Owner();
}

Vector3 ClueScrollView::FrontDirection() const {
  return AboutY(_centerStartingAngleY) * kForward;
}

// Signed degrees from the front to the element's own right-plus-forward diagonal, so an unrotated
// element stands 45 degrees away from a front angle of 0. The diagonal needs no normalising,
// because its length scales both arguments of the arc tangent alike.
float ClueScrollView::AngleOf(const SceneObject& element) const {
  const Vector3 front = FrontDirection();
  const Vector3 direction = element.Rotation() * (kRight + kForward);
  // The arc tangent keeps its precision near the front, where the cosine's would not.
  const float angle =
      glm::degrees(std::atan2(glm::cross(front, direction).y, glm::dot(front, direction)));
  return angle * _angleSign;
}

// Zero counts as either sign, so an angle of exactly 0 is not taken for a crossing.
bool ClueScrollView::HaveSameSign(float a, float b) {
  return a == 0 || b == 0 || (a < 0) == (b < 0);
}

// In 64 bits: a sum of an index and a count may pass an int's range on its way round.
int ClueScrollView::WrapIndex(int64_t value) const {
  const int64_t total = _totalElements;
  if (total < 1) return 0;
  // A C++ remainder keeps the sign of the dividend, so the total is added before the second
  // remainder: with 10 entries, -1 gives 9 and 10 gives 0.
  return static_cast<int>((value % total + total) % total);
}

void ClueScrollView::Configure(int totalElements, int startingElementIndex) {
  _totalElements = totalElements;
  _startingElementIndex = startingElementIndex;
  // What was left of a page or a swipe belongs to the layout before.
  _targetCurveAmount = 0;
  _pageVelocity = 0;
  _internalState = ScrollState::Idle;
  Layout();
}

void ClueScrollView::Layout() {
  SceneObject& container = Container();
  const int count = container.ChildCount();
  if (count < 1) {
    _data.clear();
    return;
  }
  // With no entries the children keep the rotations and indices they have, as there is nothing to
  // number them with.
  if (_totalElements < 1) return;
  if (static_cast<int>(_data.size()) != count) _data.assign(count, {});
  _angleDegreePerPage = -360.0f / static_cast<float>(count);

  // Angles are counted so that turning the ring by d degrees adds d to each, whichever way round
  // the scene's axes are.
  SceneObject& probe = container.Child(0);
  // Reset before probing, because AngleOf multiplies by it and a -1 left from an earlier layout
  // would invert the comparison. The probe's test rotations are overwritten when the loop reaches
  // child 0.
  _angleSign = 1;
  probe.SetRotation(AboutY(0));
  const float before = AngleOf(probe);
  probe.SetRotation(AboutY(1));
  _angleSign = AngleOf(probe) > before ? 1 : -1;

  // Children up to the back of the ring count on from the starting entry, and those past it count
  // back from it. With five children, child 0 at the front, 10 entries and a start of 0, the
  // angles are 0, -72, -144, 144 and 72; the jump to 144 marks the back, so the indices are 0, 1,
  // 2, 8, 9 and the range runs from 8 to 2.
  int forward = 0;
  int backward = 0;
  bool crossedTheBack = false;
  float previousAngle = 0;
  for (int i = 0; i < count; ++i) {
    const Ref<SceneObject> child = &container.Child(i);
    child->SetRotation(AboutY(static_cast<float>(i) * _angleDegreePerPage));
    const float angle = AngleOf(*child);
    if (i > 0 && IsBehind(angle) && !HaveSameSign(angle, previousAngle)) crossedTheBack = true;
    const int index = crossedTheBack ? WrapIndex(int64_t{i} - count + _startingElementIndex)
                                     : WrapIndex(int64_t{_startingElementIndex} + i);
    (crossedTheBack ? backward : forward) += 1;
    PivotScrollData& data = _data[i];
    data._element = child;
    data.Angle = angle;
    data.ReconfigureIndex(index);
    Tell(onElementInstantiated, index, child);
    previousAngle = angle;
  }
  _rangeStart = WrapIndex(int64_t{_startingElementIndex} - backward);
  _rangeEnd = WrapIndex(int64_t{_startingElementIndex} + forward - 1);
}

// The page angle is negative, so this raises the target: by 72 degrees with five children, which
// brings the child at -72 to the front. A call during a turn adds its page to what is left.
void ClueScrollView::NextPage() {
  _targetCurveAmount -= _angleDegreePerPage;
  _internalState = ScrollState::Paging;
}

void ClueScrollView::PrevPage() {
  _targetCurveAmount += _angleDegreePerPage;
  _internalState = ScrollState::Paging;
}

void ClueScrollView::HandleSwipeUpdated(const Ref<Core::SwipeData>& data) {
  const Vector3 swipe = data->SwipeVectorViewportSpace();
  // Assigned rather than added, so each swipe update replaces the one before and anything left of
  // a page.
  _targetCurveAmount =
      (_swipeDirection == SwipeDirection::Vertical ? swipe.y : swipe.x) * _swipeMagnitude;
  _internalState = ScrollState::Swiping;
}

void ClueScrollView::OnFrame() {
  if (_internalState == ScrollState::Idle) return;
  switch (_internalState) {
    case ScrollState::Paging:
      _targetCurveAmount = StepOverFixedOffset(_targetCurveAmount);
      break;
    case ScrollState::Swiping:
      _targetCurveAmount = StepDrag(_targetCurveAmount);
      break;
    case ScrollState::Snapping:
      // Measured afresh each frame from the nearest child: one at -3 degrees gives a target of 3.
      _targetCurveAmount = StepOverFixedOffset(-ClosestToFront().Angle);
      break;
    case ScrollState::Idle:
      break;
  }
  if (std::abs(_targetCurveAmount) >= kEpsilonThreshold) return;
  _targetCurveAmount = 0;
  // Set before the event is told, so a listener that starts a new page from it is not put back to
  // idle.
  _internalState = ScrollState::Idle;
  const PivotScrollData closest = ClosestToFront();
  if (closest._element) Tell(onElementCentered, closest.ElementIndex, closest._element);
}

// Turns the ring by what damping took off the target and returns the rest: a target of 72 with 65
// left turns it 7 degrees. The turns of one page thus add up to that page.
float ClueScrollView::StepOverFixedOffset(float target) {
  const float rest = SmoothDamp(target, 0, _pageVelocity, _smoothTime, Time::Delta());
  Rotate(target - rest);
  if (std::abs(rest) < _snapSpeedThreshold) _internalState = ScrollState::Snapping;
  return rest;
}

// Here the damped value is itself the turn: a target of 5 damped to 4 turns the ring 4 degrees and
// is the next frame's target, so the ring coasts in shrinking steps.
float ClueScrollView::StepDrag(float target) {
  const float step = SmoothDamp(target, 0, _pageVelocity, _smoothTime, Time::Delta());
  Rotate(step);
  if (std::abs(step) < _snapSpeedThreshold) _internalState = ScrollState::Snapping;
  return step;
}

void ClueScrollView::Rotate(float degrees) {
  Tell(onScrollDeltaChanged, degrees);
  Owner().SetLocalRotation(Owner().LocalRotation() * AboutY(degrees));
  for (PivotScrollData& data : _data) {
    // The sign also flips at the front, so only a flip beyond 90 degrees counts as passing behind.
    // Turned by 20, a child at 170 reads -170: its angle fell, so it shifts forward.
    const float angle = AngleOf(*data._element);
    // Told of no entries, the ring still turns (and its movement ends) but has no index to give.
    if (_totalElements > 0 && IsBehind(angle) && !HaveSameSign(angle, data.Angle)) {
      if (data.Angle > angle) {
        ShiftForward(data);
      } else if (data.Angle < angle) {
        ShiftBack(data);
      }
    }
    data.Angle = angle;
  }
}

// Hidden is told with the old index and shown with the new one. With 10 entries and a range of 8
// to 2, the child showing 8 takes 3 and the range becomes 9 to 3.
void ClueScrollView::ShiftForward(PivotScrollData& data) {
  Tell(onElementHidden, data.ElementIndex, data._element);
  _rangeStart = WrapIndex(int64_t{_rangeStart} + 1);
  _rangeEnd = WrapIndex(int64_t{_rangeEnd} + 1);
  data.ReconfigureIndex(_rangeEnd);
  Tell(onElementShown, data.ElementIndex, data._element);
  Tell(onElementRangeChanged, _rangeStart, _rangeEnd);
}

// The mirror case: from a range of 8 to 2, the child showing 2 takes 7 and the range becomes 7 to
// 1.
void ClueScrollView::ShiftBack(PivotScrollData& data) {
  Tell(onElementHidden, data.ElementIndex, data._element);
  _rangeStart = WrapIndex(int64_t{_rangeStart} - 1);
  _rangeEnd = WrapIndex(int64_t{_rangeEnd} - 1);
  data.ReconfigureIndex(_rangeStart);
  Tell(onElementShown, data.ElementIndex, data._element);
  Tell(onElementRangeChanged, _rangeStart, _rangeEnd);
}

// Measures the elements as they stand instead of using the stored angles, and returns a copy, so
// changing the result does not alter the ring.
PivotScrollData ClueScrollView::ClosestToFront() const {
  PivotScrollData closest;
  float best = 1e9f;
  for (const PivotScrollData& data : _data) {
    const float angle = std::abs(AngleOf(*data._element));  // ties keep the earlier one
    if (angle >= best) continue;
    best = angle;
    closest = data;
    closest.Angle = AngleOf(*data._element);
  }
  return closest;
}

}  // namespace Tarnix::Game::Lobby
