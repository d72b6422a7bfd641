#pragma once

#include <string>

namespace Tarnix::Core {

/// The name of the device's state of connection, as analytics rows carry it.
std::string NetworkReachability();

}  // namespace Tarnix::Core
