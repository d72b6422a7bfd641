/*
 * Turns a wheel of pages about its own x axis from one pending angle, _targetCurveAmount, whose
 * use depends on the scroll state. A swipe fills it with the finger's turn, which the next frame
 * applies whole before going idle. A page step adds one page's angle, which Paging works off with
 * smoothing until Snapping takes over and aims at the nearest page. Page directions are worked out
 * from the object's current local rotation, so no positions are stored. OnWake must run before the
 * first step, since it derives the angle per page.
 */
#include "game/bingo/views/hud/wheel_scroll_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/numbers.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene_object.h"
#include "input/touch/swipe_handler.h"

namespace Tarnix::Game::Bingo {
namespace {

constexpr Vector3 kForward{0, 0, 1};
constexpr Vector3 kAxis{1, 0, 0};
constexpr float kDegreesPerRadian = 57.29578f;

// Through the arc tangent, which keeps the small angles that the last steps of a snap need.
float DegreesBetween(Vector3 a, Vector3 b) {
  return std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)) * kDegreesPerRadian;
}

float ViewportY(Vector2 screenPosition) {
  if (const Ref<Camera> camera = Camera::Main())
    return camera->ScreenToViewportPoint(Vector3(screenPosition, 0)).y;
  return screenPosition.y / static_cast<float>(std::max(1, Screen::Height()));
}

}  // namespace

void WheelScrollLayout::Describe(Fields<WheelScrollLayout>& fields) {
  fields.Optional("smoothTime", &WheelScrollLayout::_smoothTime);
  fields.Optional("snapSpeedThreshold", &WheelScrollLayout::_snapSpeedThreshold);
  fields.Optional("pageCount", &WheelScrollLayout::_pageCount);
  fields.Optional("centerStartingAngleX", &WheelScrollLayout::_centerStartingAngleX);
  fields.Optional("minRelativeY", &WheelScrollLayout::_minRelativeY);
  fields.Optional("maxRelativeY", &WheelScrollLayout::_maxRelativeY);
  fields.Optional("onWheelCenteredChangedNext", &WheelScrollLayout::onWheelCenteredChangedNext);
  fields.Optional("onWheelCenteredChangedPrev", &WheelScrollLayout::onWheelCenteredChangedPrev);
  fields.Method("NextPage", &WheelScrollLayout::NextPage);
  fields.Method("PrevPage", &WheelScrollLayout::PrevPage);
}
REGISTER_TYPE(WheelScrollLayout);

void WheelScrollLayout::OnWake() {
  _swipeHandler = GetComponent<Core::SwipeHandler>();
  if (_swipeHandler)
    _swipeUpdated =
        _swipeHandler->SwipeUpdated.Subscribe(Bind(this, &WheelScrollLayout::HandleSwipeUpdated));
  // The template writes _pageCount straight into its field, so the angle per page, 360 by default,
  // is worked out from it here.
  SetPageCount(_pageCount);
}

void WheelScrollLayout::SetPageCount(int pageCount) {
  // A wheel has a page at the least: none would make each page's angle no number, and turn the
  // wheel to no angle at its first step.
  _pageCount = std::max(1, pageCount);
  _angleDegreePerPage = 360.0f / static_cast<float>(_pageCount);
}

void WheelScrollLayout::OnDestroy() {
  _swipeUpdated.Reset();
}

void WheelScrollLayout::NextPage() {
  StepPages(-_angleDegreePerPage);
}

void WheelScrollLayout::PrevPage() {
  StepPages(_angleDegreePerPage);
}

void WheelScrollLayout::StepPages(float degrees) {
  if (!_pageSteps.First()) return;
  // Added, not set: with four pages, a second NextPage while -60 degrees are left makes -150 to
  // go, so quick steps are not lost.
  _targetCurveAmount += degrees;
  _internalState = ScrollState::Paging;
}

Vector3 WheelScrollLayout::CenterDirection() const {
  return AngleAxis(_centerStartingAngleX, kAxis) * kForward;
}

Vector3 WheelScrollLayout::PageDirection(int page) const {
  const float angle = _centerStartingAngleX + static_cast<float>(page) * _angleDegreePerPage;
  // Page 0 is at the centre while the wheel is unturned. With four pages, page 1 stands 90 degrees
  // on, and NextPage's turn of -90 brings it to the centre.
  return Owner().LocalRotation() * (AngleAxis(angle, kAxis) * kForward);
}

int WheelScrollLayout::ClosestPageToPivot() const {
  const Vector3 center = CenterDirection();
  int closest = 0;
  float best = 2147483648.0f;
  for (int page = 0; page < _pageCount; ++page) {
    const float angle = DegreesBetween(center, PageDirection(page));
    if (angle < best) {
      best = angle;
      closest = page;
    }
  }
  return closest;
}

// Maps a screen height to the front of a round wheel: 180 degrees at the bottom of the band, 90 at
// its middle, 0 at its top. With the band 0.03 to 0.8, a height of 0.6075 gives y = 0.75 and
// acos(0.5), 60 degrees. Heights outside clamp to the ends, and an empty band gives 180
// everywhere, so swipes turn nothing.
float WheelScrollLayout::AngleOnWheel(float viewportY) const {
  const float band = _maxRelativeY - _minRelativeY;
  const float y =
      band > 0 ? (std::clamp(viewportY, _minRelativeY, _maxRelativeY) - _minRelativeY) / band : 0;
  const float angle = std::acos(std::min(1.0f, std::abs(0.5f - y) * 2)) * kDegreesPerRadian;
  return y < 0.5f ? 180 - angle : angle;
}

float WheelScrollLayout::SwipeAngle(Vector2 previousScreenPosition,
                                    Vector2 currentScreenPosition) const {
  return AngleOnWheel(ViewportY(currentScreenPosition)) -
         AngleOnWheel(ViewportY(previousScreenPosition));
}

void WheelScrollLayout::HandleSwipeUpdated(const Ref<Core::SwipeData>& data) {
  _targetCurveAmount = SwipeAngle(data->PrevEndPosition, data->EndPosition);
  _internalState = ScrollState::Swiping;
}

void WheelScrollLayout::RotateWheel(float degrees) {
  Owner().SetLocalRotation(Owner().LocalRotation() * AngleAxis(degrees, kAxis));
}

float WheelScrollLayout::PagingStep() {
  const float remaining =
      SmoothDamp(_targetCurveAmount, 0, _pageVelocity, _smoothTime, Time::Delta());
  // Only the part worked off this frame is turned: from -90 with -60 left, the wheel moves -30.
  RotateWheel(_targetCurveAmount - remaining);
  return remaining;
}

float WheelScrollLayout::AngleToClosestPage() const {
  const Vector3 center = CenterDirection();
  const Vector3 page = PageDirection(ClosestPageToPivot());
  const float angle = DegreesBetween(center, page);
  // A page 5 degrees past the centre about +x needs -5 to come back.
  return glm::cross(center, page).x > 0 ? -angle : angle;
}

void WheelScrollLayout::OnDisable() {
  switch (_internalState) {
    case ScrollState::Idle:
      return;
    case ScrollState::Swiping:
      // The turn that the finger made is made; only the frame to show it is missing.
      return OnFrame();
    case ScrollState::Paging:
    case ScrollState::Snapping:
      // The turn still due comes first; from the old angle, the nearest page could be the one
      // being left.
      RotateWheel(_targetCurveAmount);
      RotateWheel(AngleToClosestPage());
      break;
  }
  _targetCurveAmount = 0;
  _pageVelocity = 0;
  _internalState = ScrollState::Idle;
}

void WheelScrollLayout::OnFrame() {
  switch (_internalState) {
    case ScrollState::Idle:
      return;
    case ScrollState::Paging: {
      const float remaining = PagingStep();
      if (std::abs(remaining) < _snapSpeedThreshold) _internalState = ScrollState::Snapping;
      _targetCurveAmount = remaining;
      break;
    }
    case ScrollState::Swiping: {
      // Asked before this frame's turn, so a page change is reported on the first swiping frame
      // that starts with another page at the centre.
      const int page = ClosestPageToPivot();
      if (page != _activePageIndex) {
        if (_targetCurveAmount > 0) {
          onWheelCenteredChangedNext.Invoke();
        } else {
          onWheelCenteredChangedPrev.Invoke();
        }
        _activePageIndex = page;
      }
      RotateWheel(_targetCurveAmount);
      _targetCurveAmount = 0;
      _internalState = ScrollState::Idle;
      return;
    }
    case ScrollState::Snapping:
      // Aims anew from the wheel's real rotation at each frame, which takes out the rounding that
      // the paging steps gathered.
      _targetCurveAmount = AngleToClosestPage();
      _targetCurveAmount = PagingStep();
      break;
  }
  if (std::abs(_targetCurveAmount) < kEpsilonThreshold) {
    _targetCurveAmount = 0;
    _internalState = ScrollState::Idle;
  }
}

}  // namespace Tarnix::Game::Bingo
