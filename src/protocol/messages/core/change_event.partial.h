#include "protocol/change_event.h"

namespace Tarnix {

class ChangeEventMessage {
 public:
  /// Refuses a header that hasn't been numbered. Inside an event it is written as it stands.
  Bytes Serialize() const override;
};

class ChangeEventMessageList {
 public:
  /// Encodes the events as they are now.
  explicit ChangeEventMessageList(const std::vector<Ref<IChangeEvent>>& events);
};

}  // namespace Tarnix
