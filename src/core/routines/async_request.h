#pragma once

#include <string>

#include "base/object.h"

namespace Tarnix::Core {

/// Work that ends on a later frame, as its caller sees it.
class IAsyncRequest : public virtual Object {
 public:
  /// Empty unless it failed.
  virtual std::string Error() const = 0;
  virtual bool IsFinished() const = 0;
  /// From 0 to 1.
  virtual float Progress() const = 0;
};

}  // namespace Tarnix::Core
