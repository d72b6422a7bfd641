#pragma once

#include <cstdint>
#include <string>

#include "protocol/messages/live_ops/foreign_user.gen.h"

namespace Tarnix::Core {
class UserInfo;
}

namespace Tarnix::Social {

/// Another player as a leaderboard or a friend list shows them, from the server's record.
class ForeignUserInfo final : public Object {
 public:
  /// An absent record gives a player of zeros.
  explicit ForeignUserInfo(const Ref<ForeignUserInfoMessage>& message);
  /// The local player as others see them; a user model without data gives a player of zeros.
  explicit ForeignUserInfo(const Ref<Core::UserInfo>& user);
  ForeignUserInfo(int64_t userId, std::string name, std::string fbuid, int level);

  int64_t UserId() const { return _userId; }
  /// The local player's own entry follows a rename at once; the stored name is the server's.
  std::string Name() const;
  const std::string& Fbuid() const { return _fbuid; }
  int Level() const { return _level; }
  /// The stored values as the wire carries them.
  Ref<ForeignUserInfoMessage> Message() const;

 private:
  int64_t _userId = 0;
  std::string _name;
  std::string _fbuid;
  int _level = 0;
};

}  // namespace Tarnix::Social
