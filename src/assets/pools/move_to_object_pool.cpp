/*
 * Feeds a holder's children to the default pool under their cleaned names when it wakes, then
 * waits for the features to load. At that point it takes one pooled instance out for each listed
 * object, destroys it, and destroys the holder with whatever children are left.
 */
#include "assets/pools/move_to_object_pool.h"

#include "assets/manager/asset_manager.h"
#include "assets/pools/object_pool.h"
#include "base/strings.h"
#include "client/init/boot_events.h"

namespace Tarnix::Core {
namespace {

std::string EntryKeyOf(const SceneObject& object) {
  // "Coin(Clone)" becomes "Coin", the key under which a later take asks for it.
  return Replace(object.Name(), "(Clone)", "");
}

}  // namespace

REGISTER_TYPE(MoveToObjectPool);

void MoveToObjectPool::Describe(Fields<MoveToObjectPool>& fields) {
  fields.Optional("listOfGameObjectsToCleanup", &MoveToObjectPool::_listOfGameObjectsToCleanup);
}

void MoveToObjectPool::OnWake() {
  if (!AssetManager::IsInstantiated()) return Destroy(Owner());

  // Pooling moves a child to another parent, so the loop walks a copy of the list.
  for (const Ref<SceneObject>& child : Owner().CopyOfChildren()) {
    const std::string key = EntryKeyOf(*child);
    if (AssetManager::Instance()->IsPrefabServerAsset(key)) continue;
    ObjectPoolFactory::GetObjectPool()->AddObject(child, key, INT32_MAX);
  }
  _allFeaturesLoaded = SharedInitEvents::AllFeaturesLoaded().Subscribe(
      Bind(this, &MoveToObjectPool::HandleAllFeaturesLoaded));
}

void MoveToObjectPool::HandleAllFeaturesLoaded() {
  for (const Ref<SceneObject>& object : _listOfGameObjectsToCleanup) {
    // The listed object only lends its name: two listed as "Coin" take the two newest from that
    // stack.
    if (object) Destroy(ObjectPoolFactory::GetObjectPool()->InstantiateObject(EntryKeyOf(*object)));
  }
  Destroy(Owner());
}

}  // namespace Tarnix::Core
