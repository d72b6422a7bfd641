#pragma once

#include <cstdint>
#include <string>

// Shared with the local server, which compares it with the player of a call: it needs no engine.

namespace Tarnix::Core {

/// The account as a purchase names it to the app store, which keeps it in its signed record: a
/// digest of its id, 64 characters long as the stores allow, so that the record doesn't carry the
/// id in the clear (ids are few enough to be tried one by one, so it hides nothing from someone who
/// sets out to; it only has to tell accounts apart). Empty for no account (an id below 1).
std::string ObfuscatedAccountId(int32_t accountId);

}  // namespace Tarnix::Core
