#pragma once

#include "base/object.h"

namespace Tarnix {

class UserInfoMessage;

/// The record of the "UserInfo" model: the core user record itself, or a game's own around it. It
/// stands in `Tarnix`, beside the records that implement it, as every wire record does whatever
/// its package: their own headers declare it as their base and name it as the records are named.
class IUserInfoMessage : public virtual Object {
 public:
  /// The held record, not a copy.
  virtual Ref<UserInfoMessage> UserInfo() = 0;
};

}  // namespace Tarnix
