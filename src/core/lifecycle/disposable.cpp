/*
 * Calls `Dispose` on a list of references from front to back, skipping null entries and logging a
 * `std::exception` before going on to the next.
 */
#include "core/lifecycle/disposable.h"

#include <exception>

#include "base/log.h"

namespace Tarnix::Core {

void DisposeEach(std::span<const Ref<IDisposable>> disposables, std::string_view what) {
  for (const Ref<IDisposable>& disposable : disposables) {
    if (!disposable) continue;
    try {
      disposable->Dispose();
    } catch (const std::exception& error) {
      Log::Error("Disposing of {0} failed: {1}", what, error.what());
    }
  }
}

}  // namespace Tarnix::Core
