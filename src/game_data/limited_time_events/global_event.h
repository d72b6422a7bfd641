#pragma once

#include <cstdint>
#include <vector>

#include "base/object.h"

namespace Tarnix {
class GlobalEventMessage;
}  // namespace Tarnix

// The global part of an event's definition: its kind and its point multipliers.
namespace Tarnix::LimitedTimeEvents::GlobalEvents {

enum class GlobalEventType : int32_t {
  EventTypeNone = 0,
  EventTypePersonal = 1,
  EventTypeCommunity = 2,
  EventTypeLeaderboard = 3,
  EventTypeTeam = 4,
};

class IGlobalEvent : public virtual Object {
 public:
  virtual GlobalEventType EventType() const = 0;
  /// By tier, from tier 0. A list on the wire is never absent, only empty: a record sent without
  /// multipliers answers an empty one, which every reader takes as no multiplier, a tier of 1.
  /// The record's list by value: events and their records are replaced on every update of the
  /// event list, so a reference into one could outlive it, and no reader can change the event's
  /// data through what it was handed.
  virtual std::vector<int32_t> PointMultiplierTiers() const = 0;
};

/// Reads the very record inside the event's data; it is never copied.
class GlobalEvent final : public IGlobalEvent {
 public:
  /// The null description when there is no record.
  static Ref<IGlobalEvent> MakeWithMessage(const Ref<GlobalEventMessage>& message);

  explicit GlobalEvent(Ref<GlobalEventMessage> message) : _message(std::move(message)) {}

  GlobalEventType EventType() const override;
  std::vector<int32_t> PointMultiplierTiers() const override;

 private:
  Ref<GlobalEventMessage> _message;
};

class NullGlobalEvent final : public IGlobalEvent {
 public:
  static Ref<IGlobalEvent> Instance();

  GlobalEventType EventType() const override { return GlobalEventType::EventTypeNone; }
  std::vector<int32_t> PointMultiplierTiers() const override { return {}; }
};

}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents
