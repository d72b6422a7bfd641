#pragma once

#include <string>

#include "base/delegate.h"
#include "base/object.h"

namespace Tarnix {
class IChangeEvent;
}

namespace Tarnix::Core {

/// Tells the server of something worth counting, with the next batch of change events.
void QueueTrackerEvent(std::string key, std::string value);

/// Where those events go: the client's change-event queue serves itself here, from a constant at
/// namespace scope in its own file.
namespace TrackerEvents {

using Queue = Delegate<void(Ref<IChangeEvent>)>;

/// The last queue served wins.
struct Served {
  explicit Served(Queue queue);
};

}  // namespace TrackerEvents

}  // namespace Tarnix::Core
