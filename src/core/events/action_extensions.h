#pragma once

#include <utility>

#include "base/delegate.h"

namespace Tarnix::Core::ActionExtensions {

/// Whether the handler must not be called: it is empty, or its target has been destroyed. A free
/// function has no target, and stays valid. One form for handlers of every signature.
inline bool IsInvalid(const Detail::DelegateBase& action) {
  return !action.IsCallable();
}

/// Calls the handler when there is one. It asks nothing of its validity; but a handler's target
/// that no longer exists can't be called, and the delegate passes over it.
template <class... Params, class... Args>
void SafeInvoke(const Delegate<void(Params...)>& action, Args&&... args) {
  if (action) action(std::forward<Args>(args)...);
}

}  // namespace Tarnix::Core::ActionExtensions
