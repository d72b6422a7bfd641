#pragma once

#include <string>

#include "base/object.h"

namespace Tarnix::Core {

/// The user, as rules see them.
class IUserInfoDataSource : public virtual Object {
 public:
  virtual int Id() const = 0;
  virtual std::string MobId() const = 0;
  virtual int Level() const = 0;
  virtual bool IsPayer() const = 0;
};

}  // namespace Tarnix::Core
