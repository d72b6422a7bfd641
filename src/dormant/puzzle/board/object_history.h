#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace Tarnix::Puzzle {

/// A snapshot that can tell whether it equals another. Any other object equals only itself.
class IHistorySnapshot : public virtual Object {
 public:
  virtual bool Equals(const Object& other) const = 0;
};

/// A throttled history of snapshots with undo and redo. The first change after a quiet spell waits
/// one interval, and changes within it only replace the waiting snapshot, so a burst of changes
/// makes one checkpoint.
class ObjectHistory final : public Behaviour {
 public:
  static void Describe(Fields<ObjectHistory>& fields);

  void Reset();
  void AddCheckpoint(Ref<Object> newObject);
  /// None while the history is empty; stays at the oldest entry. An entry that is not a T is an
  /// `InvalidCastError`.
  template <class T>
  Ref<T> Undo() {
    return Cast<T>(Move(-1));
  }
  /// Stays at the newest entry.
  template <class T>
  Ref<T> Redo() {
    return Cast<T>(Move(+1));
  }

  int CurrentIndex() const { return _currentIndex; }
  const std::vector<Ref<Object>>& History() const { return _history; }
  bool HasPending() const { return _pendingObject != nullptr; }
  /// Engine time at which the waiting snapshot is kept.
  float NextCheckPointTime() const { return _nextCheckPointTime; }

  void OnWake() override { Reset(); }
  void OnFrame() override;

  /// The most entries kept.
  int maxHistory = 50;

 private:
  static constexpr float _checkpointInterval = 1.0f;  // seconds

  Ref<Object> Move(int step);
  void Commit();

  int _currentIndex = 0;
  std::vector<Ref<Object>> _history;
  Ref<Object> _pendingObject;
  float _nextCheckPointTime = 0;
};

}  // namespace Tarnix::Puzzle
