/*
 * Hands out the message's own shared constants record through the ISharedConstants interface.
 */
#include "protocol/messages/core/shared_constants_source.h"

namespace Tarnix {

class AppConstantsMessage : public ISharedConstants {
 public:
  Ref<SharedConstantsMessage> SharedConstants() const override { return sharedConstants; }
};

}  // namespace Tarnix
