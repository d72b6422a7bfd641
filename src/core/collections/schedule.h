#pragma once

#include <map>
#include <vector>

#include "base/object.h"

namespace Tarnix::Core {

/// Values that take effect at ordered steps (levels, ranks, bets) and stay in force until the next
/// step. Walks as (step, value) pairs in ascending order. A predicate given to a lookup asks only
/// of the value, and may be asked of the steps in any order.
///
/// An update in the middle of a walk raises nothing: the ordered map keeps every position through
/// an insert or a change of value, so the walk goes on over sound entries and meets a step added
/// ahead of it. Nor does it disturb a walk over `Keys`: the list is marked stale and is rebuilt
/// only at the next call of `Keys`.
template <class TKey, class TValue>
class Schedule {
  struct AnyValue {
    bool operator()(const TValue&) const { return true; }
  };

 public:
  Schedule() = default;
  Schedule(std::initializer_list<std::pair<const TKey, TValue>> steps) : _scheduleData(steps) {}

  /// Copies any map of steps to values.
  template <class Map>
    requires requires(const Map& map) { map.begin(); }
  explicit Schedule(const Map& scheduleData) {
    for (const auto& [step, value] : scheduleData) UpdateStepValue(step, value);
  }

  /// Copies a dictionary message, which may be absent.
  template <class Message>
  explicit Schedule(const Ref<Message>& scheduleData)
      : Schedule(scheduleData ? Schedule(scheduleData->data) : Schedule()) {}

  int Count() const { return static_cast<int>(_scheduleData.size()); }

  /// The steps in ascending order; good until the next update.
  const std::vector<TKey>& Keys() const {
    if (!_keysBuilt) {
      _keys.clear();
      for (const auto& [step, value] : _scheduleData) _keys.push_back(step);
      _keysBuilt = true;
    }
    return _keys;
  }

  /// The largest step at or below `currentStep` whose value passes the predicate.
  template <class Predicate = AnyValue>
  TKey GetCurrentKey(const TKey& currentStep, TKey defaultKey = {},
                     Predicate valuePredicate = {}) const {
    const auto* entry = FindCurrent(currentStep, valuePredicate);
    return entry ? entry->first : defaultKey;
  }

  /// The value of the step that `GetCurrentKey` finds.
  template <class Predicate = AnyValue>
  TValue GetCurrentValue(const TKey& currentStep, TValue defaultValue = {},
                         Predicate valuePredicate = {}) const {
    const auto* entry = FindCurrent(currentStep, valuePredicate);
    return entry ? entry->second : defaultValue;
  }

  /// The value of exactly that step, or the default value.
  TValue GetValueAtStep(const TKey& currentStep) const {
    const auto entry = _scheduleData.find(currentStep);
    return entry == _scheduleData.end() ? TValue{} : entry->second;
  }

  void UpdateStepValue(const TKey& step, TValue value) {
    _scheduleData.insert_or_assign(step, std::move(value));
    _keysBuilt = false;
  }

  // The schedule's enumeration of (step, value) pairs. A range-for walks it through these two, so
  // they take the place of an enumerator object and its virtual operations; a walk is begun afresh,
  // never reset.
  auto begin() const { return _scheduleData.begin(); }
  auto end() const { return _scheduleData.end(); }

 private:
  template <class Predicate>
  const std::pair<const TKey, TValue>* FindCurrent(const TKey& currentStep,
                                                   Predicate& valuePredicate) const {
    // Down from the step reached, so that a lookup costs the steps it passes over there, not every
    // step below: a table of many steps, whose rows each look up their own, fills in time with its
    // length rather than with its square.
    for (auto entry = _scheduleData.upper_bound(currentStep); entry != _scheduleData.begin();) {
      --entry;
      if (valuePredicate(entry->second)) return &*entry;
    }
    return nullptr;
  }

  std::map<TKey, TValue> _scheduleData;
  mutable std::vector<TKey> _keys;
  mutable bool _keysBuilt = false;
};

/// Whole steps to whole values. An alias: it adds nothing to the schedule, not even a constructor.
using IntToIntSchedule = Schedule<int, int>;

namespace ScheduleExtensions {

/// The inverse lookup, for a schedule of thresholds: the last step before the first threshold that
/// `currentValue` has not reached.
template <class TKey, class TValue>
TKey GetCurrentStep(const Schedule<TKey, TValue>& schedule,
                    const std::type_identity_t<TValue>& currentValue,
                    std::type_identity_t<TKey> defaultStep) {
  TKey reached = defaultStep;
  for (const auto& [step, threshold] : schedule) {
    if (currentValue < threshold) break;
    reached = step;
  }
  return reached;
}

}  // namespace ScheduleExtensions
}  // namespace Tarnix::Core
