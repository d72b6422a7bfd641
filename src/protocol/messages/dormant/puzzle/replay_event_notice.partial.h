/*
 * Names the view controller for the replay event notice, as a string literal.
 */
#include "protocol/messages/live_ops/notice_message.h"

namespace Tarnix {

class ReplayEventNoticeMessage : public INoticeMessage {
 public:
  std::string_view ControllerNamespaceAndClassName() const override {
    return "Tarnix.Game.ReplayEvent.UI.ReplayEventEndViewController";
  }
};

}  // namespace Tarnix
