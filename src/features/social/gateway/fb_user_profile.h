#pragma once

#include <string>

#include "base/object.h"
#include "platform/social/social_sdk.h"
#include "protocol/messages/core/user/i_fb_user_profile.h"

namespace Tarnix::Social {

/// One person on Facebook, as the game sees them.
class IFBUserProfile : public Tarnix::IFBUserProfile {
 public:
  virtual std::string FirstName() const = 0;
  virtual std::string TokenForBusiness() const = 0;
};

/// The social service's record of one person, read afresh at each call.
class FBUserProfile final : public IFBUserProfile {
 public:
  FBUserProfile() = default;
  explicit FBUserProfile(Core::SocialProfile record) : _record(std::move(record)) {}

  std::string Fbuid() const override { return _record.profileId; }
  std::string TokenForBusiness() const override { return _record.tokenForBusiness; }
  std::string Username() const { return _record.userName; }
  std::string FirstName() const override { return _record.firstName; }
  std::string LastName() const { return _record.lastName; }
  /// The user name: the first and last names are not joined.
  std::string Fullname() const override { return _record.userName; }
  std::string PictureLink() const { return _record.avatarUrl; }
  std::string ProfileImageLink() const override { return _record.avatarUrl; }
  std::string Gender() const { return _record.gender; }
  virtual int Level() const { return 1; }
  /// The record as the social service received it.
  const std::string& ToJson() const { return _record.json; }
  const std::string& Json() const { return _record.json; }
  const Core::SocialProfile& Record() const { return _record; }

 private:
  Core::SocialProfile _record;
};

}  // namespace Tarnix::Social
