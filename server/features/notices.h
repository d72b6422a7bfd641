#pragma once

#include "protocol/messages/live_ops/notice.gen.h"
#include "server/feature.h"

namespace Tarnix::Server {

/// While this holds a notice, the game is down for maintenance: every call is refused, and the
/// refusal carries these notices, the first of which the client shows in place of the game.
extern const GameModel<DisplayNoticesMessage> kMaintenance;

}  // namespace Tarnix::Server
