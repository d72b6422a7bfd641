#pragma once

#include <cstdint>
#include <string>

// Shared with the local server, which compares it with the player of a call: it needs no engine.

namespace Tarnix::Core {

/// The account as a purchase names it to the app store, which keeps it in its signed record: a
/// digest from which the account's id can't be read back, 64 characters long, as the stores allow.
/// Empty for no account (an id below 1).
std::string ObfuscatedAccountId(int32_t accountId);

}  // namespace Tarnix::Core
