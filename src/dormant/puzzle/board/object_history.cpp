/*
 * Collects snapshots through `AddCheckpoint`, holds the latest as pending, and commits it from
 * `OnFrame` once its time has come. `Move` then walks the committed entries for undo and redo.
 */
#include "dormant/puzzle/board/object_history.h"

#include <algorithm>

#include "engine/runtime/time.h"

namespace Tarnix::Puzzle {
namespace {

bool SameSnapshot(const Ref<Object>& a, const Ref<Object>& b) {
  if (a == b) return true;
  const auto snapshot = As<IHistorySnapshot>(a);
  return snapshot && b && snapshot->Equals(*b);
}

}  // namespace

void ObjectHistory::Describe(Fields<ObjectHistory>& fields) {
  fields.Optional("maxHistory", &ObjectHistory::maxHistory);
}

REGISTER_TYPE(ObjectHistory);

void ObjectHistory::Reset() {
  _currentIndex = 0;
  _history.clear();
  _pendingObject = nullptr;
  _nextCheckPointTime = 0;
}

void ObjectHistory::AddCheckpoint(Ref<Object> newObject) {
  if (!_history.empty() && SameSnapshot(newObject, _history[_currentIndex])) return;
  _pendingObject = std::move(newObject);
  const float now = Time::Now();
  // With the time at 0, a change at 10 s sets it to 11, and one at 10.5 leaves it there. A change
  // at 11.5 is still within a second of 11, so it is kept at the next frame.
  if (now - _nextCheckPointTime > _checkpointInterval)
    _nextCheckPointTime = now + _checkpointInterval;
}

void ObjectHistory::OnFrame() {
  if (_pendingObject && Time::Now() >= _nextCheckPointTime) Commit();
}

void ObjectHistory::Commit() {
  // Entries past the current one are the redo branch, and a new commit drops them: at index 2 of 5
  // entries, three stay.
  if (!_history.empty()) _history.resize(_currentIndex + 1);
  // A history keeps one entry at the least: with none allowed, the oldest to drop would be one that
  // isn't there.
  if (static_cast<int>(_history.size()) >= std::max(maxHistory, 1))
    _history.erase(_history.begin());
  _history.push_back(std::move(_pendingObject));
  _currentIndex = static_cast<int>(_history.size()) - 1;
  _pendingObject = nullptr;
}

Ref<Object> ObjectHistory::Move(int step) {
  if (_history.empty()) return nullptr;
  _currentIndex = std::clamp(_currentIndex + step, 0, static_cast<int>(_history.size()) - 1);
  return _history[_currentIndex];
}

}  // namespace Tarnix::Puzzle
