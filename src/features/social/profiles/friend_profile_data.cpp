#include "features/social/profiles/friend_profile_data.h"

#include "base/static.h"

namespace Tarnix::Social {

namespace {
Static<Ref<IAppFriendProfileData>> nullProfile;
}  // namespace

Ref<IAppFriendProfileData> NullAppFriendProfileData::Instance() {
  if (!*nullProfile) *nullProfile = New<NullAppFriendProfileData>();
  return *nullProfile;
}

}  // namespace Tarnix::Social
