#pragma once

#include <string>

#include "base/multicast.h"

namespace Tarnix::Core {

/// The name of the device's state of connection, as analytics rows carry it.
std::string NetworkReachability();

/// Whether the game's server can be reached, as the server client learns it request by request.
/// The server client raises these; they are declared here so that the device's trackers can listen.
namespace ServerReachability {
/// A request was answered.
Multicast<void()>& Answered();
/// A request failed on the way: no answer, or not one of the server's own.
Multicast<void()>& Unreachable();
}  // namespace ServerReachability

}  // namespace Tarnix::Core
