#pragma once

#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "client/context/game_context_model.h"
#include "protocol/messages/core/game_context.gen.h"

namespace Tarnix::Quests {

/// Model "InstalledBinaryList": which of our other games the server found on the device, and the
/// player's level in each. Each update tells the cross-promotion tasks; each resume asks again.
class InstalledBinaryList final
    : public Core::SharedModel<InstalledBinaryListMessage, InstalledBinaryList> {
 public:
  InstalledBinaryList();
  void HandleOnDispose() override;

 private:
  void HandleGameContextUpdated(const Core::GameContextData& updatedKeys);
  void HandleApplicationPause(bool pause);

  Subscription _gameContextUpdated;
};

}  // namespace Tarnix::Quests
