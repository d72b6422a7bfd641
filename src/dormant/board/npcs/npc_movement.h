#pragma once

#include <functional>
#include <vector>

#include "base/geometry.h"
#include "base/multicast.h"
#include "engine/scene/component.h"

namespace Tarnix::CellBoard::NPCs {

/// Walks a character along a path of points and says when it is done.
class INPCMovementHandler : public virtual Object {
 public:
  /// The last segment is about to be walked. An interface holds no event of its own, so each
  /// handler hands out the one it keeps.
  virtual Multicast<void()>& WillArriveToDestination() = 0;
  virtual void MoveAlongPath(std::vector<Vector3> path,
                             std::function<void()> onNavigationCompleteCallback) = 0;
  virtual void StopMovement() = 0;
  virtual void PauseMovement() = 0;
  virtual void ResumeMovement() = 0;
  virtual void Reset() = 0;
};

/// Walks on the ground plane, one segment in `LerpTime` seconds whatever its length, turning at
/// once to face the way it goes. The callback comes on the second frame after the last point is
/// reached: one frame advances past the segment, the next reports the end.
class TopDownMovementHandler : public Behaviour, public INPCMovementHandler {
 public:
  static void Describe(Fields<TopDownMovementHandler>& fields);

  Multicast<void()>& WillArriveToDestination() override { return _willArriveToDestination; }
  void MoveAlongPath(std::vector<Vector3> path,
                     std::function<void()> onNavigationCompleteCallback) override;
  void StopMovement() override;
  void PauseMovement() override { isPaused = true; }
  void ResumeMovement() override { isPaused = false; }
  void Reset() override;
  virtual bool HasReachedDestination() const;

  float LerpTime() const { return _lerpTime; }
  /// 0 counts as 1.
  void SetLerpTime(float seconds) { _lerpTime = seconds == 0 ? 1.0f : seconds; }
  bool IsMoving() const { return _path.has_value() && !isPaused; }
  void OnDestinationReached();
  bool HasReachedNextNode() const { return _currentLerpTime >= _lerpTime; }
  void UpdateCurrentNode();
  Vector3 FirstNode() const;
  Vector3 LastNode() const;
  Vector3 CurrentNode() const;
  Vector3 NextNode() const;

  void OnStart() override { CheckWillArrive(); }
  void OnFrame() override;

  bool isPaused = false;

 private:
  void CheckWillArrive();
  void Forget();
  int Length() const { return _path ? static_cast<int>(_path->size()) : 0; }

  Multicast<void()> _willArriveToDestination;
  float _lerpTime = 1;
  std::optional<std::vector<Vector3>> _path;
  std::function<void()> _callback;
  int _currentIndex = 0;
  float _currentLerpTime = 0;
};

}  // namespace Tarnix::CellBoard::NPCs
