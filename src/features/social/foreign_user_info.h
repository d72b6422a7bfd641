#pragma once

#include <cstdint>
#include <string>

#include "protocol/messages/live_ops/foreign_user.gen.h"

namespace Tarnix::Social {

/// Another player as a leaderboard or a friend list shows them, from the server's record.
class ForeignUserInfo final : public Object {
 public:
  /// An absent record gives a player of zeros.
  explicit ForeignUserInfo(const Ref<ForeignUserInfoMessage>& message) {
    if (!message) return;
    _userId = message->userId;
    _name = message->name;
    _facebookId = message->fbuid;
    _level = message->level;
  }

  int64_t UserId() const { return _userId; }
  const std::string& Name() const { return _name; }
  const std::string& FacebookId() const { return _facebookId; }
  int Level() const { return _level; }

 private:
  int64_t _userId = 0;
  std::string _name;
  std::string _facebookId;
  int _level = 0;
};

}  // namespace Tarnix::Social
