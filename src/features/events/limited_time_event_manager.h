/*
 * Declares the interfaces for limited-time events, their tasks, their filters and their manager,
 * with defaults that answer that there is no event. A caller gets a manager from the locator, asks
 * it for an event and tests the result with IsValid before using it, since an empty Ref is a
 * normal answer.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "base/object.h"

// TODO(events): the manager, its events and their null objects. Until then no event runs.

namespace Tarnix::LimitedTimeEvents {

class ILimitedTimeEventTask : public virtual Object {
 public:
  virtual int TaskIndex() const = 0;
  virtual bool CanCompleteTask() const = 0;
};

class ILimitedTimeEvent : public virtual Object {
 public:
  // An event that doesn't override this reports id 0.
  virtual int EventId() const { return 0; }
  virtual bool IsExpiredEvent() const = 0;
  /// Unix seconds.
  virtual int32_t StartTime() const = 0;
  virtual int32_t EndTime() const = 0;
};

/// Picks the events of one kind.
class ILimitedTimeEventFilter : public virtual Object {};

class ILimitedTimeEventManager : public virtual Object {
 public:
  virtual Ref<ILimitedTimeEvent> ActiveEventUserCanParticipateIn(int eventId) { return nullptr; }
  virtual std::vector<Ref<ILimitedTimeEvent>> ActiveEventsUserCanParticipateIn() { return {}; }
  virtual Ref<ILimitedTimeEvent> ActiveEventUserCanParticipateInForFilter(
      const Ref<ILimitedTimeEventFilter>& filter) {
    return nullptr;
  }
};

namespace LimitedTimeEventManagerLocator {
// Each call makes a new manager, so two callers don't share one.
inline Ref<ILimitedTimeEventManager> GetManager() {
  return New<ILimitedTimeEventManager>();
}
}  // namespace LimitedTimeEventManagerLocator

inline namespace ILimitedTimeEventExtensions {
// Tests only that the Ref holds an event: an expired one passes, so IsExpiredEvent has to be asked
// separately.
inline bool IsValid(const Ref<ILimitedTimeEvent>& event) {
  return static_cast<bool>(event);
}
inline Ref<ILimitedTimeEventTask> GetCurrentTask(const ILimitedTimeEvent& event) {
  return nullptr;
}
}  // namespace ILimitedTimeEventExtensions

inline namespace ILimitedTimeEventTaskExtensions {
// False for the result of GetCurrentTask above, which is an empty Ref for every event.
inline bool IsValid(const Ref<ILimitedTimeEventTask>& task) {
  return static_cast<bool>(task);
}
}  // namespace ILimitedTimeEventTaskExtensions

}  // namespace Tarnix::LimitedTimeEvents
