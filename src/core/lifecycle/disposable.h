#pragma once

#include <span>
#include <string_view>

#include "base/object.h"

namespace Tarnix::Core {

/// An object that its owner ends at a chosen moment, while others may still refer to it.
class IDisposable : public virtual Object {
 public:
  virtual void Dispose() = 0;
};

/// Disposes of each in order. One that fails is logged, with `what` it was, and keeps none of the
/// others from going.
void DisposeEach(std::span<const Ref<IDisposable>> disposables, std::string_view what);

}  // namespace Tarnix::Core
