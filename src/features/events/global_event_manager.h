#pragma once

#include <cstdint>

#include "features/events/limited_time_event_manager.h"

// TODO(events): the global event, its progress and its thresholds. Until then none runs.
namespace Tarnix::LimitedTimeEvents {

class GlobalEventProgress : public virtual Object {
 public:
  virtual void AddPoints(int points) {}
};

class GlobalEventManager final : public ILimitedTimeEventFilter {
 public:
  static Ref<GlobalEventManager> Instance() { return New<GlobalEventManager>(); }

  bool IsValid(const ILimitedTimeEvent& event) const override { return false; }
  bool HasGlobalEventData(const ILimitedTimeEvent& event) const { return false; }
  /// Empty while the player has none.
  Ref<GlobalEventProgress> GetCurrentGlobalEventProgress() const { return nullptr; }
  /// What the listeners of the round's end set for it.
  int GlobalEventPointsEarnedInGame() const { return _pointsEarnedInGame; }
  void SetGlobalEventPointsEarnedInGame(int points) { _pointsEarnedInGame = points; }
  /// The highest threshold newly reached, whose rewards it grants.
  int64_t GrantThresholdRewards(const Ref<GlobalEventProgress>& progress) { return 0; }

 private:
  int _pointsEarnedInGame = 0;
};

}  // namespace Tarnix::LimitedTimeEvents
