/*
 * Names the view controller that shows each King of the Hill notice.
 */
#include "protocol/messages/live_ops/notice_message.h"

namespace Tarnix {

// The controller is named for the new king, so it can't be derived from this type's name.
class KingOfTheHillDethronementNoticeMessage : public INoticeMessage {
 public:
  std::string_view ControllerNamespaceAndClassName() const override {
    return "Tarnix.Game.LimitedTimeEvents.KingOfTheHill.KingOfTheHillNewKingViewController";
  }
};

class KingOfTheHillEventEndRewardNoticeMessage : public INoticeMessage {
 public:
  std::string_view ControllerNamespaceAndClassName() const override {
    return "Tarnix.Game.LimitedTimeEvents.KingOfTheHill.KingOfTheHillEventEndRewardViewController";
  }
};

// Returns the same name as the notice without images, so a renamed controller must be changed in
// both classes.
class KingOfTheHillEventEndRewardWithImagesNoticeMessage : public INoticeMessage {
 public:
  std::string_view ControllerNamespaceAndClassName() const override {
    return "Tarnix.Game.LimitedTimeEvents.KingOfTheHill.KingOfTheHillEventEndRewardViewController";
  }
};

}  // namespace Tarnix
