#pragma once

#include <string_view>

#include "base/delegate.h"
#include "base/format.h"
#include "engine/runtime/routine.h"

namespace Tarnix::Core {

class IAsyncRequest;

/// Adds a line to the crash reporter's trail.
void Breadcrumb(std::string_view text);

template <class... Args>
void Breadcrumb(std::string_view pattern, const Args&... args) {
  Breadcrumb(Format(pattern, args...));
}

/// Waits for the request, and calls `onSlow` once if that takes longer than the server allows.
Routine WatchLoad(Ref<IAsyncRequest> request, Delegate<void()> onSlow);

}  // namespace Tarnix::Core
