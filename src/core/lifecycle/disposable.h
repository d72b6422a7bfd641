#pragma once

#include "base/object.h"

namespace Tarnix::Core {

/// An object that its owner ends at a chosen moment, while others may still refer to it.
class IDisposable : public virtual Object {
 public:
  virtual void Dispose() = 0;
};

}  // namespace Tarnix::Core
