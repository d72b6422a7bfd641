/*
 * Moves an object point by point over the ground plane, a step per frame. MoveAlongPath stores the
 * points and the completion callback, and OnFrame then blends between the current point and the
 * next until the index reaches the last one. The path, index and segment time belong together and
 * are always cleared together, while the pause flag is separate and outlives them.
 */
#include "dormant/board/npcs/npc_movement.h"

#include <algorithm>

#include "engine/authoring/fields.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::CellBoard::NPCs {

REGISTER_TYPE(TopDownMovementHandler);

void TopDownMovementHandler::Describe(Fields<TopDownMovementHandler>& fields) {
  fields.Optional("lerpTime", &TopDownMovementHandler::_lerpTime);
  fields.Optional("isPaused", &TopDownMovementHandler::isPaused);
}

void TopDownMovementHandler::MoveAlongPath(std::vector<Vector3> path,
                                           std::function<void()> onNavigationCompleteCallback) {
  _path = std::move(path);
  _callback = std::move(onNavigationCompleteCallback);
  _currentIndex = 0;
  _currentLerpTime = 0;
}

void TopDownMovementHandler::Forget() {
  _path.reset();
  _callback = nullptr;
  _currentIndex = 0;
  _currentLerpTime = 0;
}

void TopDownMovementHandler::StopMovement() {
  Forget();
}

// Leaves isPaused as it is, so a path given after a reset during a pause waits for ResumeMovement.
void TopDownMovementHandler::Reset() {
  Forget();
}

bool TopDownMovementHandler::HasReachedDestination() const {
  // Length is signed, so an empty path compares 0 with -1 and counts as reached. A single point is
  // reached at once too.
  return !_path || isPaused || _currentIndex >= Length() - 1;
}

void TopDownMovementHandler::OnDestinationReached() {
  // The callback may hand over the next path at once: forget this one first.
  const auto callback = std::exchange(_callback, nullptr);
  Forget();
  if (callback) callback();
}

void TopDownMovementHandler::UpdateCurrentNode() {
  _currentLerpTime = 0;
  ++_currentIndex;
  CheckWillArrive();
}

void TopDownMovementHandler::CheckWillArrive() {
  // True when one segment is left: with four points, at index 2, as 2 + 2 equals 4.
  if (_path && Length() == _currentIndex + 2) _willArriveToDestination();
}

Vector3 TopDownMovementHandler::FirstNode() const {
  return Length() > 0 ? _path->front() : Owner().Position();
}

Vector3 TopDownMovementHandler::LastNode() const {
  return Length() > 0 ? _path->back() : Owner().Position();
}

Vector3 TopDownMovementHandler::CurrentNode() const {
  return _currentIndex >= 0 && _currentIndex < Length() ? (*_path)[_currentIndex]
                                                        : Owner().Position();
}

Vector3 TopDownMovementHandler::NextNode() const {
  return _currentIndex >= 0 && _currentIndex < Length() - 1 ? (*_path)[_currentIndex + 1]
                                                            : Owner().Position();
}

void TopDownMovementHandler::OnFrame() {
  auto& owner = Owner();
  const auto OnGround = [&owner] {
    Vector3 position = owner.Position();
    position.y = 0;
    owner.SetPosition(position);
  };
  OnGround();
  if (!_path || isPaused) return;
  if (HasReachedDestination()) return OnDestinationReached();
  if (HasReachedNextNode()) return UpdateCurrentNode();
  // Capped so that the blend ends exactly on the next point; HasReachedNextNode then holds on the
  // following frame.
  _currentLerpTime = std::min(_currentLerpTime + Time::Delta(), _lerpTime);
  const Vector3 from = CurrentNode();
  const Vector3 to = NextNode();
  owner.SetPosition(from + (to - from) * (_currentLerpTime / _lerpTime));
  // Two equal points give no direction to face, so the old facing stays.
  if (to - from != Vector3(0, 0, 0)) owner.SetForward(to - from);
  OnGround();
}

}  // namespace Tarnix::CellBoard::NPCs
