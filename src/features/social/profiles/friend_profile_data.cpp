/*
 * Makes the shared null profile on the first request and returns the stored one afterwards.
 */
#include "features/social/profiles/friend_profile_data.h"

#include "base/static.h"

namespace Tarnix::Social {

Ref<IAppFriendProfileData> NullAppFriendProfileData::Instance() {
  if (!*_instance) *_instance = New<NullAppFriendProfileData>();
  return *_instance;
}

}  // namespace Tarnix::Social
