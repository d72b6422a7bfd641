#include "core/lifecycle/scene_change_resettable.h"

#include <exception>

#include "base/log.h"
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
      // One that fails keeps none of the others from their reset.
      try {
        resettable->ResetOnSceneChange();
      } catch (const std::exception& error) {
        Log::Error("A holder's reset after the scene load failed: {0}", error.what());
      }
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
