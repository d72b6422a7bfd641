#pragma once

#include <string>
#include <string_view>

namespace Tarnix::Server {

/// SHA-256, as 64 hexadecimal digits.
std::string Digest(std::string_view data);
/// The same form, and unguessable.
std::string RandomToken();

}  // namespace Tarnix::Server
