/*
 * Cancelling stops a coroutine that still runs and drops it, so a second Cancel does nothing; the
 * null request is one shared object, made on first use.
 */
#include "assets/templates/prefab_load_request.h"

#include "base/static.h"
#include "core/routines/coroutine_helper.h"

namespace Tarnix::Core {
void PrefabLoadRequest::Cancel() {
  if (IsLoading()) _routine->Stop();
  _routine = nullptr;
}

bool PrefabLoadRequest::IsLoading() const {
  return _routine && _routine->IsRunning();
}

Ref<NullPrefabLoadRequest> NullPrefabLoadRequest::Instance() {
  if (!*_instance) *_instance = New<NullPrefabLoadRequest>();
  return *_instance;
}

}  // namespace Tarnix::Core
