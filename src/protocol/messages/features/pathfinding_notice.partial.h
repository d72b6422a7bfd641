/*
 * Gives the pathfinding room notice the constant name of the view controller that shows it.
 */
#include "protocol/messages/live_ops/notice_message.h"

namespace Tarnix {

class PathfindingRoomNoticeMessage : public INoticeMessage {
 public:
  std::string_view ControllerNamespaceAndClassName() const override {
    return "Tarnix.Game.Pathfinding.PathfindingRoomNoticeViewController";
  }
};

}  // namespace Tarnix
