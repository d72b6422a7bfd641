#include "features/social/profiles/friend_profile_data.h"

#include "base/static.h"

namespace Tarnix::Social {

namespace {
Static<Ref<IAppFriendProfileData>> _instance;
}  // namespace

Ref<IAppFriendProfileData> NullAppFriendProfileData::Instance() {
  if (!*_instance) *_instance = New<NullAppFriendProfileData>();
  return *_instance;
}

}  // namespace Tarnix::Social
