/*
 * Plays effects loaded through PrefabLoader and remembers each by weak reference, so that Forget
 * can destroy those still alive and turn away those still loading.
 */
#include "assets/templates/pooled_effects.h"

#include <utility>

#include "assets/templates/prefab_loader.h"
#include "engine/authoring/fields.h"

namespace Tarnix::Core {

REGISTER_TYPE(PooledEffects);

Ref<PooledEffects> PooledEffects::Of(SceneObject& view) {
  if (Ref<PooledEffects> effects = view.GetComponent<PooledEffects>()) return effects;
  return view.AddComponent<PooledEffects>();
}

void PooledEffects::Play(const Ref<SceneObject>& container, const std::string& prefabName) {
  PrefabLoader::InstantiateWholeOnObject(
      container, prefabName, Bind(this, [this, uses = _uses](const Ref<SceneObject>& effect) {
        // A load begun when the count was 0 and arriving after Forget made it 1 is destroyed
        // without being recorded.
        if (uses != _uses) return Destroy(effect);
        std::erase_if(_playing, [](const Weak<SceneObject>& played) {
          const Ref<SceneObject> object = played.Lock();
          return !object || object->IsDoomed();
        });
        _playing.emplace_back(effect);
      }));
}

void PooledEffects::Forget() {
  ++_uses;
  // The list is emptied before the first Destroy, so nothing that runs meanwhile can disturb the
  // loop.
  for (const Weak<SceneObject>& played : std::exchange(_playing, {})) {
    if (const Ref<SceneObject> effect = played.Lock(); effect && !effect->IsDoomed())
      Destroy(effect);
  }
}

}  // namespace Tarnix::Core
