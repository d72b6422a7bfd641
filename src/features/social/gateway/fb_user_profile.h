#pragma once

#include <string>

#include "base/object.h"
#include "platform/social/social_sdk.h"

namespace Tarnix::Social {

/// One person on Facebook, as the game sees them.
class IFBUserProfile : public virtual Object {
 public:
  virtual std::string Fbuid() const = 0;
  virtual std::string Fullname() const = 0;
  virtual std::string FirstName() const = 0;
  virtual std::string TokenForBusiness() const = 0;
};

// TODO(social): the rest of the profile: last name, picture, gender, what it says about playing.
class FBUserProfile final : public IFBUserProfile {
 public:
  FBUserProfile() = default;
  explicit FBUserProfile(Core::SocialProfile record) : _record(std::move(record)) {}

  std::string Fbuid() const override { return _record.profileId; }
  std::string Fullname() const override { return _record.userName; }
  std::string FirstName() const override { return _record.firstName; }
  std::string TokenForBusiness() const override { return _record.tokenForBusiness; }
  /// The record as the social service received it.
  const std::string& Json() const { return _record.json; }
  const Core::SocialProfile& Record() const { return _record; }

 private:
  Core::SocialProfile _record;
};

}  // namespace Tarnix::Social
