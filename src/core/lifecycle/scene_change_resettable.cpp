#include "core/lifecycle/scene_change_resettable.h"

#include <exception>

#include "base/log.h"
#include "base/static.h"
#include "core/lifecycle/engine_lifecycle_helper.h"

namespace Tarnix::Core::SceneChangeResettableManager {
namespace {

Static<OrderedMap<const void*, Weak<ISceneChangeResettable>>> _resettables;
// Set once the scene loads are heard, so that starting up again doesn't reset twice per load.
Static<bool> initialized;

void HandleSceneLoaded(Scene&, LoadMode) {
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

}  // namespace

void Initialize() {
  if (*initialized) return;
  *initialized = true;
  EngineLifecycleHelper::RegisterForSceneLoaded(&HandleSceneLoaded);
}

void Register(ISceneChangeResettable* resettable) {
  (*_resettables)[resettable] = resettable;
}

void Unregister(ISceneChangeResettable* resettable) {
  if (_resettables.Exists()) _resettables->Remove(resettable);
}

}  // namespace Tarnix::Core::SceneChangeResettableManager
