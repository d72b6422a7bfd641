/*
 * Gives the plain display notice an empty controller name, meaning none.
 */
#include "protocol/messages/live_ops/notice_message.h"

namespace Tarnix {

class DisplayNoticeMessage : public INoticeMessage {
 public:
  std::string_view ControllerNamespaceAndClassName() const override { return {}; }
};

}  // namespace Tarnix
