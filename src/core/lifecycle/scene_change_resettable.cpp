#include "core/lifecycle/scene_change_resettable.h"

#include "base/static.h"
#include "core/lifecycle/engine_lifecycle_helper.h"

namespace Tarnix::Core::SceneChangeResettableManager {
namespace {

Static<OrderedMap<const void*, Weak<ISceneChangeResettable>>> resettables;
// Set once the scene loads are heard, so that starting up again doesn't reset twice per load.
Static<bool> initialized;

void HandleSceneLoaded(Scene&, LoadMode) {
  for (const void* key : resettables->Keys()) {
    if (const auto resettable = resettables->GetOr(key)) {
      resettable->ResetOnSceneChange();
    } else {
      resettables->Remove(key);
    }
  }
}

}  // namespace

void Initialize() {
  if (*initialized) return;
  *initialized = true;
  EngineLifecycleHelper::RegisterForSceneLoaded(&HandleSceneLoaded);
}

void Register(ISceneChangeResettable* resettable) {
  (*resettables)[resettable] = resettable;
}

void Unregister(ISceneChangeResettable* resettable) {
  if (resettables.Exists()) resettables->Remove(resettable);
}

}  // namespace Tarnix::Core::SceneChangeResettableManager
