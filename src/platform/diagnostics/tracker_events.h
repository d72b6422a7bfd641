#pragma once

#include <string>

namespace Tarnix::Core {

/// Tells the server of something worth counting, with the next batch of change events.
void QueueTrackerEvent(std::string key, std::string value);

}  // namespace Tarnix::Core
