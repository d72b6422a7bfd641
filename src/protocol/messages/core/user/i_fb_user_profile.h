#pragma once

#include <string>

#include "base/object.h"

namespace Tarnix {

/// Somebody known through Facebook, as friend lists show them.
class IFBUserProfile : public virtual Object {
 public:
  virtual std::string Fbuid() const = 0;
  virtual std::string Fullname() const = 0;
  /// Empty when the picture has to be found by the id.
  virtual std::string ProfileImageLink() const = 0;
};

}  // namespace Tarnix
