#pragma once

#include <optional>
#include <unordered_set>

#include "core/lifecycle/singleton.h"

namespace Tarnix::Core {

/// Keeps its object's size on screen steady while the camera zooms, by scaling it with its depth in
/// front of the main camera. `CameraRelativeScaleManager` does the scaling for all of them.
class CameraRelativeScale final : public Behaviour {
 public:
  static void Describe(Fields<CameraRelativeScale>& fields);

  /// Scales the object by `objectScale` for each unit of its signed distance from the plane, at
  /// most `zoomLimit` when it has one. Only while enabled.
  void UpdateScale(const Plane& cameraPlane);

  bool IsActive() const { return isActive; }

  void OnWake() override;
  void OnDestroy() override;
  void OnEnable() override { isActive = true; }
  void OnDisable() override { isActive = false; }

  bool hasZoomLimit = false;
  float zoomLimit = 0;
  float objectScale = 1;

 private:
  bool isActive = false;
};

/// Rescales every registered object together, about every `kUpdateIntervalMs` of real time, and a
/// newly registered one at the end of the frame in which it came.
class CameraRelativeScaleManager final : public Singleton<CameraRelativeScaleManager> {
 public:
  static constexpr double kUpdateIntervalMs = 45;

  /// Ignored until the manager has woken.
  void RegisterScaleScript(const Ref<CameraRelativeScale>& billboard);
  void UnregisterScaleScript(const Ref<CameraRelativeScale>& billboard);

  const Plane& CameraPlane() const { return _cameraPlane; }

  void OnWake() override;
  void OnLateFrame() override;

 private:
  using Set = std::unordered_set<Ref<CameraRelativeScale>>;

  double ElapsedMs() const;

  std::optional<Set> _scaleScripts;
  std::optional<Set> _recentlyAddedScaleScripts;
  std::optional<double> _timer;  // a stopwatch: the real second it started at, while it runs
  Plane _cameraPlane;
};

}  // namespace Tarnix::Core
