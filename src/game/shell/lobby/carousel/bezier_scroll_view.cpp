#include "game/shell/lobby/carousel/bezier_scroll_view.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "base/numbers.h"
#include "core/curves/base_curve.h"
#include "core/curves/bezier_curve.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/renderer.h"
#include "engine/input/input.h"
#include "engine/runtime/time.h"
#include "game/shell/lobby/lobby_scroll_locator.h"
#include "input/touch/swipe_handler.h"

namespace Tarnix::Game {
using InfiniteScrollViewEvents::Tell;

void BezierScrollData::ReconfigureIndex(int newElementIndex) {
  ElementIndex = newElementIndex;
  if (_element) _element->SetName(std::to_string(newElementIndex));
}

void BezierScrollData::ApplyNewPosition() {
  const float t = DesiredCurveT - std::floor(DesiredCurveT);
  if (_element && _calculateCurvePosition) _element->SetPosition(_calculateCurvePosition(t));
  if (_element && _onPlaced) _onPlaced(*_element, t);
  // What is left of the step stays: an element that has more ends to cross still reads as past one.
  CurveT = t;
}

void BezierScrollView::Describe(Fields<BezierScrollView>& fields) {
  fields.Optional("pivot", &BezierScrollView::_pivot);
  fields.Optional("smoothTime", &BezierScrollView::_smoothTime);
  fields.Optional("swipeMagnitude", &BezierScrollView::_swipeMagnitude);
  fields.Optional("snapSpeedThreshold", &BezierScrollView::_snapSpeedThreshold);
  fields.Optional("swipeDirection", &BezierScrollView::_swipeDirection);
  fields.Optional("invertSwipeDirection", &BezierScrollView::_invertSwipeDirection);
  fields.Optional("endScale", &BezierScrollView::_endScale);
  fields.Optional("totalElements", &BezierScrollView::_totalElements);
  fields.Required("curve", &BezierScrollView::_curve);
  fields.Method("NextPage", &BezierScrollView::NextPage);
  fields.Method("PrevPage", &BezierScrollView::PrevPage);
}
REGISTER_TYPE(BezierScrollView);

void BezierScrollView::OnWake() {
  DirtyData();
  _swipeHandler = GetComponent<Core::SwipeHandler>();
  if (_swipeHandler) {
    _swipeUpdated =
        _swipeHandler->SwipeUpdated.Subscribe(Bind(this, &BezierScrollView::HandleSwipeUpdated));
  }
}

void BezierScrollView::OnFrame() {
  if (_internalState != ScrollState::Idle) InternalUpdate();
}

void BezierScrollView::Configure(int totalElements, int startingElementIndex) {
  _totalElements = totalElements;
  _startingElementIndex = startingElementIndex;
  // What was left of a page or a swipe belongs to the layout before: going on with it would carry
  // the new starting entry off the pivot.
  _targetCurveAmount = 0;
  _pageVelocity = 0;
  _internalState = ScrollState::Idle;
  DirtyData();
}

void BezierScrollView::NextPage() {
  _targetCurveAmount -= SpacingStep();
  _internalState = ScrollState::Paging;
}

void BezierScrollView::PrevPage() {
  _targetCurveAmount += SpacingStep();
  _internalState = ScrollState::Paging;
}

// The children alone, where the design reads `ChildCount`: a read changes nothing, and the repairs
// that `ChildCount` makes (the total of entries, the records) are made by the layout, which wakes
// the carousel and follows every `Configure`, before a page can be turned.
float BezierScrollView::SpacingStep() const {
  const int count = Owner().ChildCount();
  return count == 0 ? 0 : 1.0f / static_cast<float>(count);
}

int BezierScrollView::ChildCount() {
  const int count = Owner().ChildCount();
  if (count == 0) {
    _data.clear();
    return 0;
  }
  if (_totalElements < 1) {
    Log::Warning(
        "BezierScrollView: not enough elements to populate number of children in scroll view.");
    _totalElements = count;
  }
  if (static_cast<int>(_data.size()) != count) _data.assign(count, {});
  return count;
}

// In 64 bits: a sum of an index and a count may pass an int's range on its way round.
int BezierScrollView::WrapIndex(int64_t value) const {
  const int64_t total = _totalElements;
  if (total < 1) return 0;
  return static_cast<int>((value % total + total) % total);
}

void BezierScrollView::Place(SceneObject& element, float t) const {
  if (_endScale == 1) return;
  // 0 at the pivot, 1 at the further end of the curve.
  const float away = std::min(1.0f, std::abs(t - _pivot) / std::max(_pivot, 1 - _pivot));
  element.SetLocalScale(Vector3(Lerp(1.0f, _endScale, away)));
}

void BezierScrollView::DirtyData() {
  const int count = ChildCount();
  if (count == 0) return;
  const float step = 1.0f / static_cast<float>(count);
  // The owner dresses each element for its index, so every index lies among the entries: a
  // starting index past them starts where it wraps to.
  const int start = WrapIndex(_startingElementIndex);
  int index = start;
  int wrapped = 0;
  int unwrapped = 0;
  for (int i = 0; i < count; ++i) {
    float x = _pivot + static_cast<float>(i) * step;
    if (x >= 1) {
      index = WrapIndex(int64_t{i} + start + _totalElements - count);
      ++wrapped;
    } else {
      ++unwrapped;
    }
    x -= std::floor(x);
    const Ref<SceneObject> element = &Owner().Child(i);
    BezierScrollData& data = _data[i];
    data._element = element;
    data._calculateCurvePosition = [this](float t) { return CalculateCurvePosition(t); };
    data._onPlaced = [this](SceneObject& object, float t) { Place(object, t); };
    data.CurveT = x;
    data.DesiredCurveT = x;
    data.ReconfigureIndex(index);
    data.ApplyNewPosition();
    Tell(onElementInstantiated, index, element);
    index = WrapIndex(int64_t{index} + 1);
  }
  _rangeStart = WrapIndex(int64_t{start} - wrapped);
  _rangeEnd = WrapIndex(int64_t{unwrapped} + start - 1);
}

float BezierScrollView::Smooth(float offset) {
  return SmoothDamp(offset, 0, _pageVelocity, _smoothTime, Time::Delta());
}

float BezierScrollView::UpdateElementsOverFixedOffset(float offset) {
  const float rest = Smooth(offset);
  if (std::abs(rest) < _snapSpeedThreshold) _internalState = ScrollState::Snapping;
  UpdateElementPositions(offset - rest);
  return rest;
}

float BezierScrollView::UpdateDrag(float offset) {
  const float step = Smooth(offset);
  if (std::abs(step) < _snapSpeedThreshold) _internalState = ScrollState::Snapping;
  UpdateElementPositions(step);
  return step;
}

void BezierScrollView::InternalUpdate() {
  switch (_internalState) {
    case ScrollState::Paging:
      _targetCurveAmount = UpdateElementsOverFixedOffset(_targetCurveAmount);
      break;
    case ScrollState::Swiping:
      _targetCurveAmount = UpdateDrag(_targetCurveAmount);
      break;
    case ScrollState::Snapping:
      _targetCurveAmount = UpdateElementsOverFixedOffset(MinSnapOffsetFromCenter());
      break;
    case ScrollState::Idle:
      break;
  }
  if (std::abs(_targetCurveAmount) >= kEpsilon) return;
  _targetCurveAmount = 0;
  _internalState = ScrollState::Idle;
  const BezierScrollData closest = ClosestChildToPivot();
  if (closest._element) Tell(onElementCentered, closest.ElementIndex, closest._element);
}

void BezierScrollView::HandleSwipeUpdated(const Ref<Core::SwipeData>& data) {
  const Vector3 swipe = data->SwipeVectorViewportSpace();
  float amount = _swipeDirection == SwipeDirection::Vertical ? swipe.y : swipe.x;
  if (_invertSwipeDirection) amount = -amount;
  _targetCurveAmount = _swipeMagnitude * amount;
  _internalState = ScrollState::Swiping;
}

void BezierScrollView::UpdateElementPositions(float delta) {
  // Each whole turn of the curve moves every element on by one entry per element, so a step of as
  // many turns as there are entries comes back to where it began. Only the rest of the step is
  // walked, which bounds the turns below by the entries rather than by the step: in single
  // precision a step of 2^24 or more loses nothing to a turn, and would never end. A step of no
  // number moves nothing. Without elements there is nothing to move, and nothing for a follower
  // to repeat.
  if (Owner().ChildCount() == 0) return;
  if (!std::isfinite(delta)) delta = 0;
  delta = std::fmod(delta, static_cast<float>(std::max(_totalElements, 1)));
  Tell(onScrollDeltaChanged, delta);
  std::vector<BezierScrollData*> pastEnd;
  std::vector<BezierScrollData*> beforeStart;
  std::vector<BezierScrollData*> inside;
  for (BezierScrollData& data : _data) {
    data.DesiredCurveT = data.CurveT + delta;
    if (data.DesiredCurveT > 1) {
      pastEnd.push_back(&data);
    } else if (data.DesiredCurveT < 0) {
      beforeStart.push_back(&data);
    } else {
      inside.push_back(&data);
    }
  }
  std::stable_sort(beforeStart.begin(), beforeStart.end(),
                   [](auto* a, auto* b) { return a->DesiredCurveT < b->DesiredCurveT; });
  std::stable_sort(pastEnd.begin(), pastEnd.end(),
                   [](auto* a, auto* b) { return a->DesiredCurveT > b->DesiredCurveT; });
  // An element that crosses more than one whole curve comes round again, once per crossing.
  for (size_t i = 0; i < beforeStart.size(); ++i) {
    BezierScrollData& data = *beforeStart[i];
    if (data.DesiredCurveT < -1) beforeStart.push_back(&data);
    ShiftBackToFront(data);
    data.ApplyNewPosition();
  }
  for (size_t i = 0; i < pastEnd.size(); ++i) {
    BezierScrollData& data = *pastEnd[i];
    if (data.DesiredCurveT > 2) pastEnd.push_back(&data);
    ShiftFrontToBack(data);
    data.ApplyNewPosition();
  }
  for (BezierScrollData* data : inside) data->ApplyNewPosition();
}

void BezierScrollView::ShiftBackToFront(BezierScrollData& data) {
  Tell(onElementHidden, data.ElementIndex, data._element);
  _rangeStart = WrapIndex(int64_t{_rangeStart} + 1);
  _rangeEnd = WrapIndex(int64_t{_rangeEnd} + 1);
  if (data.DesiredCurveT < -1) data.DesiredCurveT += 1;
  data.ReconfigureIndex(_rangeEnd);
  Tell(onElementShown, data.ElementIndex, data._element);
  Tell(onElementRangeChanged, _rangeStart, _rangeEnd);
}

void BezierScrollView::ShiftFrontToBack(BezierScrollData& data) {
  Tell(onElementHidden, data.ElementIndex, data._element);
  _rangeStart = WrapIndex(int64_t{_rangeStart} - 1);
  _rangeEnd = WrapIndex(int64_t{_rangeEnd} - 1);
  if (data.DesiredCurveT > 2) data.DesiredCurveT -= 1;
  data.ReconfigureIndex(_rangeStart);
  Tell(onElementShown, data.ElementIndex, data._element);
  Tell(onElementRangeChanged, _rangeStart, _rangeEnd);
}

BezierScrollData BezierScrollView::ClosestChildToPivot() const {
  BezierScrollData closest;
  float best = 2147483648.0f;
  for (const BezierScrollData& data : _data) {
    const float distance = std::abs(data.CurveT - _pivot);
    if (distance >= best) continue;
    best = distance;
    closest = data;
  }
  return closest;
}

float BezierScrollView::MinSnapOffsetFromCenter() const {
  return _pivot - ClosestChildToPivot().CurveT;
}

float BezierScrollView::UpdateSnapping() {
  return UpdateElementsOverFixedOffset(MinSnapOffsetFromCenter());
}

void BezierScrollView::HandleEditorUpdate() {
  DirtyData();
  if (Input::KeyWentDown(KeyCode::A)) PrevPage();
  if (Input::KeyWentDown(KeyCode::S)) NextPage();
}

// Through the object's whole transform, not only its position: the lobby scales the carousel down
// on narrow screens, and its spacing must shrink with its cards.
Vector3 BezierScrollView::CalculateCurvePosition(float t) const {
  if (!_curve) return Vector3(0);
  return Owner().TransformPoint(_curve->GetPoint(t));
}

void BezierScrollFollower::Describe(Fields<BezierScrollFollower>& fields) {
  fields.Optional("pivot", &BezierScrollFollower::_pivot);
  fields.Optional("followMagnitude", &BezierScrollFollower::_followMagnitude);
  fields.Optional("bezierScrollView", &BezierScrollFollower::_bezierScrollView);
}
REGISTER_TYPE(BezierScrollFollower);

void BezierScrollFollower::OnWake() {
  DirtyData();
  if (_bezierScrollView) Follow(_bezierScrollView);
}

void BezierScrollFollower::OnDestroy() {
  StopFollowing();
}

void BezierScrollFollower::Configure(const Ref<IInfiniteScrollView>& followView) {
  StopFollowing();
  Follow(followView);
}

void BezierScrollFollower::Follow(const Ref<IInfiniteScrollView>& view) {
  _sourceView = view;
  if (_sourceView) {
    _scrollDeltas += _sourceView->OnScrollDeltaChanged().Subscribe(
        Bind(this, &BezierScrollFollower::OnScrollDeltaChanged));
  }
}

void BezierScrollFollower::StopFollowing() {
  _scrollDeltas.Clear();
  _sourceView = nullptr;
}

void BezierScrollFollower::DirtyData() {
  const int count = Owner().ChildCount();
  if (count == static_cast<int>(_data.size())) return;
  _data.clear();
  if (count == 0) return;
  _curve = GetComponent<Core::BezierCurve>();
  _spacingStep = 1.0f / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    const float t = Repeat(_pivot + static_cast<float>(i) * _spacingStep, 1);
    const Ref<SceneObject> child = &Owner().Child(i);
    child->SetPosition(CalculateCurvePosition(t));
    _data.push_back({child, t});
  }
}

void BezierScrollFollower::UpdateElementPositions(float delta) {
  for (BezierScrollFollowerData& data : _data) {
    const float t = Repeat(data.CurveT + delta, 1);
    data._element->SetPosition(CalculateCurvePosition(t));
    data.CurveT = t;
  }
}

void BezierScrollFollower::HandleEditorUpdate() {
  DirtyData();
  UpdateElementPositions(0);
}

void BezierScrollFollower::OnScrollDeltaChanged(float delta) {
  UpdateElementPositions(_followMagnitude * delta);
}

Vector3 BezierScrollFollower::CalculateCurvePosition(float t) const {
  if (!_curve) return Vector3(0);
  return Owner().TransformPoint(_curve->GetPoint(t));
}

void BezierScrollFollowerGroupPresenter::Describe(
    Fields<BezierScrollFollowerGroupPresenter>& fields) {
  fields.Optional("followers", &BezierScrollFollowerGroupPresenter::_followers);
}
REGISTER_TYPE(BezierScrollFollowerGroupPresenter);

void BezierScrollFollowerGroupPresenter::OnStart() {
  _scrollViewSet = Lobby::LobbyScrollLocator::OnScrollViewSet().Subscribe(
      Bind(this, &BezierScrollFollowerGroupPresenter::PresentScrollViewFollowers));
  if (const auto view = Lobby::LobbyScrollLocator::GetLobbyScrollView())
    PresentScrollViewFollowers(view);
}

void BezierScrollFollowerGroupPresenter::PresentScrollViewFollowers(
    const Ref<IInfiniteScrollView>& scrollView) {
  for (const auto& follower : _followers) follower->Configure(scrollView);
}

}  // namespace Tarnix::Game
