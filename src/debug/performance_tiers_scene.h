#pragma once

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::PerformanceTracking {
class FPSServerTracker;
}

namespace Tarnix::Core {

/// The performance tiers at work (`--scene performance_tiers`). A frame-rate tracker samples the
/// game twice a second and the tier handler turns its samples into a tier; the lamp's listener
/// pauses its pulse at the slowest tier and lets it go on once the tier is back at the middle.
/// `SlowDown` holds the game at a few frames a second, `MiddlePace` at a rate of the middle tier,
/// which the lamp waits for, and `FullSpeed` lets it run as it did (a rise straight past the middle
/// tier leaves the lamp at rest, as the listener is told only of a tier that holds); the label says
/// the tier, the average of the last samples and what the lamp does.
class PerformanceTiersScene final : public Behaviour {
 public:
  static void Describe(Fields<PerformanceTiersScene>& fields);

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  void SlowDown();
  void MiddlePace();
  void FullSpeed();

 private:
  Ref<PerformanceTracking::FPSServerTracker> _tracker;
  Ref<Animator> _lamp;
  Ref<TextGraphic> _status;
  int _slowFrameRate = 10;
  int _middleFrameRate = 45;
  int _fullFrameRate = 0;  // the engine's, as the scene began
};

}  // namespace Tarnix::Core
