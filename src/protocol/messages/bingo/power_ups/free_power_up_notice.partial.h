/*
 * Names the view controller for this notice, as text that includes the namespace.
 */
#include "protocol/messages/live_ops/notice_message.h"

namespace Tarnix {

class FreePowerUpNoticeMessage : public INoticeMessage {
 public:
  std::string_view ControllerNamespaceAndClassName() const override {
    return "Tarnix.Game.DisplayNotice.FreePowerUpNoticeViewController";
  }
};

}  // namespace Tarnix
