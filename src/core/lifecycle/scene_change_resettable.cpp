/*
 * Holds weak references to registered holders, keyed by address, and resets them when
 * `EngineLifecycleHelper` reports a scene load. Holders may register before `Initialize`, but
 * nothing is reset until it has run.
 */
#include "core/lifecycle/scene_change_resettable.h"

#include <exception>

#include "base/log.h"
#include "core/lifecycle/engine_lifecycle_helper.h"

namespace Tarnix::Core {

void SceneChangeResettableManager::HandleSceneLoaded(Scene&, LoadMode) {
  for (const void* key : _resettables->Keys()) {
    if (const auto resettable = _resettables->GetOr(key)) {
      // One that fails keeps none of the others from their reset.
      try {
        resettable->ResetOnSceneChange();
      } catch (const std::exception& error) {
        Log::Error("A holder's reset after the scene load failed: {0}", error.what());
      }
    } else {
      _resettables->Remove(key);
    }
  }
}

void SceneChangeResettableManager::Initialize() {
  if (*_initialized) return;
  *_initialized = true;
  EngineLifecycleHelper::RegisterForSceneLoaded(&HandleSceneLoaded);
}

void SceneChangeResettableManager::Register(ISceneChangeResettable* resettable) {
  (*_resettables)[resettable] = resettable;
}

void SceneChangeResettableManager::Unregister(ISceneChangeResettable* resettable) {
  // Holders call this from their destructors, which can run when the map doesn't exist, so that is
  // tested before the map is touched.
  if (_resettables.Exists()) _resettables->Remove(resettable);
}

}  // namespace Tarnix::Core
