#include "features/social/profiles/friend_profile_data.h"

#include "base/static.h"

namespace Tarnix::Social {

namespace {
Static<Ref<IAppFriendProfileData>> nullProfile;
Static<Ref<IAppFriendProfileDataProvider>> provider;
}  // namespace

Ref<IAppFriendProfileData> NullAppFriendProfileData::Instance() {
  if (!*nullProfile) *nullProfile = New<NullAppFriendProfileData>();
  return *nullProfile;
}

void AppFriendProfileDataProviderLocator::SetProvider(Ref<IAppFriendProfileDataProvider> value) {
  *provider = std::move(value);
}

Ref<IAppFriendProfileDataProvider> AppFriendProfileDataProviderLocator::GetProvider() {
  if (!*provider) *provider = New<NullAppFriendProfileDataProvider>();
  return *provider;
}

}  // namespace Tarnix::Social
