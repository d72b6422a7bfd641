/*
 * Ties the rewards notice to its view controller by a string literal, so the returned view
 * outlives the record.
 */
#include "protocol/messages/live_ops/notice_message.h"

namespace Tarnix {

class ReactExperienceRewardsNoticeMessage : public INoticeMessage {
 public:
  std::string_view ControllerNamespaceAndClassName() const override {
    return "Tarnix.Game.ReactExperience.ReactExperienceRewardsViewController";
  }
};

}  // namespace Tarnix
