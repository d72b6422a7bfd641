/*
 * Exposes the message's embedded base record through the IUserInfoMessage interface.
 */
#include "protocol/messages/core/user/user_info_source.h"

namespace Tarnix {

class AppUserInfoMessage : public IUserInfoMessage {
 public:
  Ref<UserInfoMessage> UserInfo() override { return baseUserInfoMessage; }
};

}  // namespace Tarnix
