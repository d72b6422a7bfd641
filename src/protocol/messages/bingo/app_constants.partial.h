#include "protocol/messages/core/shared_constants_source.h"

namespace Tarnix {

class AppConstantsMessage : public ISharedConstants {
 public:
  Ref<SharedConstantsMessage> GetSharedConstants() const override { return sharedConstants; }
};

}  // namespace Tarnix
