#pragma once

#include <utility>

#include "base/delegate.h"

namespace Tarnix::Core::ActionExtensions {

/// Whether the handler must not be called: it is empty, or its target has been destroyed.
template <class... Args>
bool IsInvalid(const Delegate<void(Args...)>& action) {
  return !action.IsCallable();
}

/// Calls the handler unless it is invalid.
template <class... Params, class... Args>
void SafeInvoke(const Delegate<void(Params...)>& action, Args&&... args) {
  if (!IsInvalid(action)) action(std::forward<Args>(args)...);
}

}  // namespace Tarnix::Core::ActionExtensions
