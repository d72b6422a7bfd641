#pragma once

#include <string>
#include <utility>

#include "base/errors.h"
#include "core/events/event_manager.h"

namespace Tarnix::Testing {

/// Fails at every event of its kind that it hears, with `message`; attached and detached by hand.
template <class Event>
class FailingListener final : public Tarnix::Events::IEventListener<Event> {
 public:
  explicit FailingListener(std::string message = "broken") : _message(std::move(message)) {}
  void OnEventReceived(const Event&) override { throw InvalidOperationError(_message); }
  void AttachToEvents() override {}
  void DetachFromEvents() override {}

 private:
  std::string _message;
};

}  // namespace Tarnix::Testing
