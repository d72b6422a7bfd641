#pragma once

#include "client/context/game_context_model.h"
#include "protocol/messages/core/game_context.gen.h"

namespace Tarnix::Core {

/// The versions of the content servers. No loader of this game registers it: ask `HasData` first.
class GameContextCdn final : public GameContextModel<GameContextMessage, GameContextCdn> {
 public:
  std::string ContentCdnVersion() const { return Data()->contentCdnVersion; }
  std::string CdnVersion() const { return Data()->cdnVersion; }
};

}  // namespace Tarnix::Core
