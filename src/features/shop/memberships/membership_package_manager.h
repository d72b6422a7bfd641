#pragma once

#include <string>
#include <vector>

#include "base/object.h"

// TODO(memberships): the packages and their manager. Until then none is on offer.

namespace Tarnix {
class ItemQuantityMessage;
}

namespace Tarnix::Membership {

class IMembershipPackage : public virtual Object {
 public:
  /// What joining gives.
  virtual std::vector<Ref<ItemQuantityMessage>> InitialRewards() const = 0;
};

class IMembershipPackageManager : public virtual Object {
 public:
  virtual Ref<IMembershipPackage> MembershipPackageForProductId(
      const std::string& productId) const = 0;
};

class NullMembershipPackageManager final : public IMembershipPackageManager {
 public:
  Ref<IMembershipPackage> MembershipPackageForProductId(const std::string&) const override {
    return nullptr;
  }
};

namespace MembershipPackageManagerFactory {

inline Ref<IMembershipPackageManager> GetMembershipPackageManager() {
  return New<NullMembershipPackageManager>();
}

}  // namespace MembershipPackageManagerFactory
}  // namespace Tarnix::Membership
