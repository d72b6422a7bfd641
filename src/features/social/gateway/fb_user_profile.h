#pragma once

#include <string>

#include "base/object.h"
#include "platform/social/social_sdk.h"
#include "protocol/messages/core/user/i_fb_user_profile.h"

namespace Tarnix::Social {

/// One person on Facebook, as the game sees them: the social service's record of them, read
/// afresh at each call.
class FBUserProfile final : public IFBUserProfile {
 public:
  explicit FBUserProfile(Core::SocialProfile socialSdkProfile)
      : _socialSdkProfile(std::move(socialSdkProfile)) {}

  std::string Fbuid() const override { return _socialSdkProfile.profileId; }
  std::string TokenForBusiness() const { return _socialSdkProfile.tokenForBusiness; }
  std::string Username() const { return _socialSdkProfile.userName; }
  std::string FirstName() const { return _socialSdkProfile.firstName; }
  std::string LastName() const { return _socialSdkProfile.lastName; }
  /// The user name: the first and last names are not joined.
  std::string Fullname() const override { return _socialSdkProfile.userName; }
  std::string PictureLink() const { return _socialSdkProfile.avatarUrl; }
  std::string ProfileImageLink() const override { return _socialSdkProfile.avatarUrl; }
  std::string Gender() const { return _socialSdkProfile.gender; }
  virtual int Level() const { return 1; }
  /// The record as the social service received it.
  const std::string& ToJson() const { return _socialSdkProfile.json; }

 private:
  Core::SocialProfile _socialSdkProfile;
};

}  // namespace Tarnix::Social
