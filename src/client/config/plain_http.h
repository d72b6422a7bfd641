#pragma once

#include <string_view>

namespace Tarnix::Core::Initialization {

/// Whether a build may speak plain HTTP to that host. A debug build may to any; a player's build
/// only to this machine, over which nothing travels the network.
bool AcceptsPlainHttpTo(std::string_view host, bool debugBuild);

}  // namespace Tarnix::Core::Initialization
