#include "assets/templates/prefab_load_request.h"

#include "base/static.h"
#include "core/routines/coroutine_helper.h"

namespace Tarnix::Core {
namespace {

Static<Ref<NullPrefabLoadRequest>> nullRequest;

}  // namespace

void PrefabLoadRequest::Cancel() {
  if (IsLoading()) _routine->Stop();
  _routine = nullptr;
}

bool PrefabLoadRequest::IsLoading() const {
  return _routine && _routine->IsRunning();
}

Ref<NullPrefabLoadRequest> NullPrefabLoadRequest::Instance() {
  if (!*nullRequest) *nullRequest = New<NullPrefabLoadRequest>();
  return *nullRequest;
}

}  // namespace Tarnix::Core
