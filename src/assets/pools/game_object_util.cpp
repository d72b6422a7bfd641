/*
 * Hands out bare scene objects and takes them back through the default pool, all under one entry
 * key, so that callers share a single stock. A returned object loses its behaviours, gets its
 * transform reset, and is then offered to the pool; only an admitted one is renamed and loses its
 * children, since a refused one is destroyed whole.
 */
#include "assets/pools/game_object_util.h"

#include "assets/pools/object_pool.h"
#include "base/strings.h"
#include "core/scene/game_object_extensions.h"
#include "core/scene/transform_extensions.h"

namespace Tarnix::Core::GameObjectUtil {
namespace {

constexpr int kPoolLimit = 100;
constexpr char kPlainName[] = "Object";

}  // namespace

Ref<SceneObject> GetGameObject() {
  // No parent is passed, so a pooled object comes back still under the pool, while a new one has
  // no parent.
  const auto pooled = ObjectPoolFactory::GetObjectPool("")->InstantiateObject(OBJECT_POOL_NAME);
  return pooled ? pooled : SceneObject::Create(kPlainName);
}

Ref<SceneObject> GetGameObjectWithName(std::string name) {
  Ref<SceneObject> object = GetGameObject();
  object->SetName(std::move(name));
  return object;
}

void DestroyOrAddToObjectPool(const Ref<SceneObject>& gameObject) {
  // An object already on its way out must not be filed: the pool would hand it out dead.
  if (!gameObject || gameObject->IsDoomed()) return;

  GameObjectExtensions::DestroyAllMonobehaviours(*gameObject);
  TransformExtensions::Reset(*gameObject);
  const auto pool = ObjectPoolFactory::GetObjectPool("");
  // The asynchronous add keeps the object out of reach until the next frame, so nobody is given it
  // while its children are still being removed below.
  if (!pool->AddObjectAsync(gameObject, OBJECT_POOL_NAME, kPoolLimit)) {
    Destroy(gameObject);
    return;
  }
  gameObject->SetName(kPlainName);
  GameObjectExtensions::DestroyAllChildren(*gameObject);
}

bool IsSelfPoolingOneShotParticle(const Ref<SceneObject>& gameObject) {
  const auto effect = gameObject ? gameObject->GetComponent<ISelfPoolingEffect>() : nullptr;
  return effect && effect->ShouldPool();
}

Ref<SceneObject> FindWithWildcard(std::string_view path) {
  const std::vector<std::string> names = Split(path, '*');
  Ref<SceneObject> found = SceneObject::Find(names.front());
  // A path without '*' gives one name and skips the loop; a name that isn't found ends the search
  // with null.
  for (size_t i = 1; found && i < names.size(); ++i) {
    found = GameObjectExtensions::FindRecursively(*found, names[i]);
  }
  return found;
}

}  // namespace Tarnix::Core::GameObjectUtil
