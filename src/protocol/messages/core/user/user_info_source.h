#pragma once

#include "base/object.h"

namespace Tarnix {

class UserInfoMessage;

/// The record of the "UserInfo" model: the core user record itself, or a game's own around it.
class IUserInfoMessage : public virtual Object {
 public:
  /// The held record, not a copy.
  virtual Ref<UserInfoMessage> UserInfo() = 0;
};

}  // namespace Tarnix
