/*
 * Lets the plain queue record serve as its own base record, and hands out the user's queued crafts
 * by mutable reference.
 */
#include "protocol/messages/dormant/board/record_interfaces.h"

namespace Tarnix {

class GlobalCraftQueueMessage : public IGlobalCraftQueueMessage {
 public:
  GlobalCraftQueueMessage& BaseGlobalCraftQueue() override { return *this; }
};

class UserGlobalCraftQueueMessage {
 public:
  std::vector<Ref<UserGlobalCraftStateMessage>>& QueuedCrafts() { return _queueCrafts; }
};

}  // namespace Tarnix
