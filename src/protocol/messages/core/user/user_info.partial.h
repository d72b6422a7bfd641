/*
 * Lets the core user record serve as its own user info source.
 */
#include "protocol/messages/core/user/user_info_source.h"

namespace Tarnix {

class UserInfoMessage : public IUserInfoMessage {
 public:
  Ref<UserInfoMessage> UserInfo() override { return this; }
};

}  // namespace Tarnix
