/*
 * Keeps inactive scene objects on one stack per entry key and hands out the newest first. An add
 * parks the object under the pool, makes its parts forget their user and stores it, at once or
 * through a pending list that a routine empties on the next frame; a take pops it, activates it
 * and restarts its effects. Pools enter themselves in the factory's static map when they wake and
 * leave it when destroyed, and the factory makes a pool for a key that has none.
 */
#include "assets/pools/object_pool.h"

#include <algorithm>

#include "base/listeners.h"
#include "base/lists.h"
#include "engine/graphics/particle_system.h"
#include "engine/scene/scene.h"

namespace Tarnix::Core {
REGISTER_TYPE(ObjectPool);
REGISTER_TYPE(DontDestroyOnLoad);

Ref<SceneObject> ObjectPool::InstantiateObject(const std::string& poolKey) {
  return Take(nullptr, poolKey);
}

Ref<SceneObject> ObjectPool::InstantiateOnObject(const Ref<SceneObject>& parent,
                                                 const std::string& poolKey) {
  return parent ? Take(parent.Get(), poolKey) : nullptr;
}

Ref<SceneObject> ObjectPool::Take(SceneObject* parent, const std::string& poolKey) {
  if (poolKey.empty()) return nullptr;
  std::vector<Ref<SceneObject>>& stack = ObjectsForKey(poolKey);
  while (!stack.empty() && (!stack.back() || stack.back()->IsDoomed())) stack.pop_back();
  if (stack.empty()) return nullptr;

  // It leaves the stack before it is activated, so code that runs on activation and takes from the
  // same key can't be given this object again.
  const Ref<SceneObject> instance = std::move(stack.back());
  stack.pop_back();
  OnInstantiateGameObjectFromPool(*instance);
  if (parent) instance->SetParent(parent, Keep::Local);
  // A pool that doesn't deactivate its objects would otherwise hand out spent effects.
  for (const auto& particles :
       instance->GetComponentsInChildren<ParticleSystem>(Inactive::Include)) {
    // Effects that don't play on enable are left for the new user to start.
    if (particles->PlaysOnEnable()) particles->Play();
  }
  return instance;
}

bool ObjectPool::AddObject(const Ref<SceneObject>& gameObject, const std::string& poolKey,
                           int limit) {
  return AddObjectInternal(gameObject, poolKey, limit, false);
}

bool ObjectPool::AddObjectAsync(const Ref<SceneObject>& gameObject, const std::string& poolKey,
                                int limit) {
  return AddObjectInternal(gameObject, poolKey, limit, true);
}

// Looks through every key's stack and the pending list, so its cost grows with all that the pool
// stores, not just with one key.
bool ObjectPool::Holds(const Ref<SceneObject>& gameObject) const {
  if (!gameObject) return false;
  for (const auto& stack : _objects.Values()) {
    if (std::ranges::find(stack, gameObject) != stack.end()) return true;
  }
  return std::ranges::find(_pendingObjects, gameObject, &PendingObject::objectToPool) !=
         _pendingObjects.end();
}

bool ObjectPool::AddObjectInternal(const Ref<SceneObject>& gameObject, const std::string& poolKey,
                                   int limit, bool addAsync) {
  // This comes before the limit check, so giving an object back twice succeeds even when its key
  // is full. Stored twice, it would go to two users at once.
  if (Holds(gameObject)) return true;
  // Pending adds aren't in the count: with 99 stored and a limit of 100, two asynchronous adds in
  // one frame both pass, and the flush leaves 101. A limit of 0 refuses everything new.
  if (!gameObject || poolKey.empty() || ObjectCount(poolKey) >= limit) return false;
  // The object is parked and deactivated while its parts still know their user; only then do they
  // forget.
  OnAddGameObjectToPool(*gameObject);
  IObjectPoolExtensions::ForgetUser(*gameObject);
  if (!addAsync) {
    ObjectsForKey(poolKey).push_back(gameObject);
  } else {
    _pendingObjects.push_back({poolKey, gameObject});
    // One routine serves all the adds made before it runs, so later ones in the same frame just
    // join the list.
    if (!_pendingAddScheduled.IsRunning())
      _pendingAddScheduled = StartRoutine(FlushPendingObjects());
  }
  return true;
}

Routine ObjectPool::FlushPendingObjects() {
  co_await NextFrame();
  // The list is swapped for an empty one before filing. The limit was checked at the add and isn't
  // checked again here.
  for (const auto& [poolKey, object] : std::exchange(_pendingObjects, {}))
    ObjectsForKey(poolKey).push_back(object);
}

void ObjectPool::Trim(const std::string& poolKey, int newLimit) {
  // Find, unlike ObjectsForKey, doesn't create a stack for an unknown key.
  std::vector<Ref<SceneObject>>* stack = _objects.Find(poolKey);
  if (!stack || newLimit < 0) return;
  // With five stored and a new limit of 2, the three newest go and the two oldest stay.
  for (; Count(*stack) > newLimit; stack->pop_back()) Destroy(stack->back());
}

void ObjectPool::Clear() {
  // Trim empties the stacks but leaves the keys in place, so the walk over them isn't disturbed.
  // Pending adds aren't touched and are filed by the next flush.
  for (const std::string& poolKey : _objects.Keys()) Trim(poolKey, 0);
}

int ObjectPool::ObjectCount(const std::string& poolKey) const {
  const std::vector<Ref<SceneObject>>* stack = _objects.Find(poolKey);
  return stack ? Count(*stack) : 0;
}

void ObjectPool::RegisterSelf() {
  // Replaces whichever pool held the key before.
  ObjectPoolFactory::SetObjectPoolForKey(this, _objectPoolKey);
}

void ObjectPool::UnregisterSelf() {
  // A scene loaded again wakes its pool before the old one goes, and that one must stay.
  if (ObjectPoolFactory::GetEnumerator().GetOr(_objectPoolKey) == this)
    ObjectPoolFactory::RemoveObjectPoolForKey(_objectPoolKey);
}

void ObjectPool::OnAddGameObjectToPool(SceneObject& addedGameObject) {
  addedGameObject.SetParent(&Owner(), Keep::Local);
  addedGameObject.SetActive(false);
}

void ObjectPool::OnInstantiateGameObjectFromPool(SceneObject& instantiatedGameObject) {
  instantiatedGameObject.SetActive(true);
}

Ref<IObjectPool> ObjectPoolFactory::GetObjectPool(const std::string& objectPoolKey) {
  if (Ref<IObjectPool> known = _objectPools->GetOr(objectPoolKey)) return known;

  // The pool must know its key before it wakes, or it would displace the default one.
  const Ref<SceneObject> holder = SceneObject::Create("ObjectPool");
  holder->SetActive(false);
  const Ref<ObjectPool> pool = holder->AddComponent<ObjectPool>();
  pool->SetObjectPoolKey(objectPoolKey);
  holder->AddComponent<DontDestroyOnLoad>();
  // Activation wakes both components: the pool registers itself under its key, which is how the
  // next call finds it, and the holder, a root because it was made without a parent, is kept
  // across loads.
  holder->SetActive(true);
  return pool;
}

void ObjectPoolFactory::SetObjectPoolForKey(Ref<IObjectPool> objectPool,
                                            const std::string& objectPoolKey) {
  (*_objectPools)[objectPoolKey] = std::move(objectPool);
}

void ObjectPoolFactory::RemoveObjectPoolForKey(const std::string& objectPoolKey) {
  _objectPools->Remove(objectPoolKey);
}

const OrderedMap<std::string, Ref<IObjectPool>>& ObjectPoolFactory::GetEnumerator() {
  return *_objectPools;
}

void ObjectPoolFactory::ClearAll() {
  for (const Ref<IObjectPool>& pool : _objectPools->Values()) {
    if (pool) pool->Clear();
  }
}

void IObjectPoolExtensions::ForgetUser(const SceneObject& object) {
  // Inactive parts must be included, because ObjectPool has already deactivated the object when it
  // gets here.
  TellEach(object.GetComponentsInChildren<IPooledPart>(Inactive::Include),
           [](const Ref<IPooledPart>& part) { part->Forget(); });
}

void IObjectPoolExtensions::PoolOrDestroy(IObjectPool& objectPool,
                                          const Ref<SceneObject>& gameObject,
                                          const std::string& poolName, int limit) {
  // An admitted object has forgotten its user inside AddObject, so only a refused one goes on;
  // null is refused too and ends here.
  if (objectPool.AddObject(gameObject, poolName, limit) || !gameObject) return;
  // Given back all the same: until the end of the frame it must not reach its last user either.
  ForgetUser(*gameObject);
  Destroy(gameObject);
}

void DontDestroyOnLoad::OnWake() {
  Scenes::KeepAcrossLoads(Owner());
}

}  // namespace Tarnix::Core
