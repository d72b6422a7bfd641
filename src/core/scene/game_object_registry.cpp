#include "core/scene/game_object_registry.h"

#include "core/scene/game_object_extensions.h"

namespace Tarnix::Core {

Ref<ObjectRegistry<SceneObject>> GameObjectRegistry::GetRegistry(const std::string& name) {
  if (const auto* existing = _registries.Find(name)) return *existing;

  const auto pool = New<ObjectRegistry<SceneObject>>();
  pool->createAction = Closure([name] { return SceneObject::Create(name); });
  // The validity test and the destroy action are plain functions, the same for every pool: there
  // is no object to make once and share among the pools.
  pool->checkValid = [](const Ref<SceneObject>& object) { return object && !object->IsDoomed(); };
  pool->onFetchAction = Closure([name](const Ref<SceneObject>& object) {
    object->SetName(name);
    object->SetLocalPosition({});
    object->SetActive(true);
    GameObjectExtensions::DestroyAllChildren(*object);
  });
  pool->onDumpAction = Bind(this, &GameObjectRegistry::Shelve);
  pool->destroyAction = [](const Ref<SceneObject>& object) { Destroy(object); };
  _registries.Add(name, pool);
  return pool;
}

void GameObjectRegistry::Reset() {
  for (const auto& [name, pool] : _registries) pool->Reset();
}

void GameObjectRegistry::ClearFromMemory() {
  for (const auto& [name, pool] : _registries) pool->ClearFromMemory();
  _registries.Clear();
}

void GameObjectRegistry::Shelve(const Ref<SceneObject>& object) {
  if (!object) return;
  object->SetParent(&Owner(), Keep::Local);
  object->SetActive(false);
}

}  // namespace Tarnix::Core
