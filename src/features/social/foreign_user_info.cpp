/*
 * Copies a player's id, name, Facebook id and level out of a server record or the local user
 * model, and writes the stored values back as a message.
 */
#include "features/social/foreign_user_info.h"

#include "client/context/user_info.h"

namespace Tarnix::Social {

ForeignUserInfo::ForeignUserInfo(const Ref<ForeignUserInfoMessage>& message) {
  if (!message) return;
  _userId = message->userId;
  _name = message->name;
  _fbuid = message->fbuid;
  _level = message->level;
}

ForeignUserInfo::ForeignUserInfo(const Ref<Core::UserInfo>& user) {
  if (!user || !user->HasData()) return;
  _userId = user->Id();
  _name = user->Name();
  _fbuid = user->FacebookId();
  _level = user->Level();
}

ForeignUserInfo::ForeignUserInfo(int64_t userId, std::string name, std::string fbuid, int level)
    : _userId(userId), _name(std::move(name)), _fbuid(std::move(fbuid)), _level(level) {}

std::string ForeignUserInfo::Name() const {
  if (Core::UserInfo::IsAvailable()) {
    const auto user = Core::UserInfo::Instance();
    // The live name wins only when the model has data and the ids match: with 7 on both sides a
    // rename shows here at once, while Message() still sends the stored name.
    if (user->HasData() && static_cast<int64_t>(user->Id()) == _userId) return user->Name();
  }
  return _name;
}

Ref<ForeignUserInfoMessage> ForeignUserInfo::Message() const {
  auto message = New<ForeignUserInfoMessage>();
  message->userId = _userId;
  message->name = _name;
  message->fbuid = _fbuid;
  message->level = _level;
  return message;
}

}  // namespace Tarnix::Social
