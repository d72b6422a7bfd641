#pragma once

#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

/// A part of a pooled object that forgets its last user as the object goes back to a pool: the
/// delegates, data sources and callbacks it was handed, and whatever it runs on their behalf. Every
/// pool calls it as it admits the object, so that nothing the object does while it waits, or once
/// the pool has handed it on, reaches the last user, who may be gone; the next user configures it
/// afresh.
class IPooledPart : public virtual Object {
 public:
  virtual void Forget() = 0;
};

/// Keeps spare scene objects by entry key, which is usually their template's name.
class IObjectPool : public virtual Object {
 public:
  /// The one stored last, active again but still under the pool; empty when there is none.
  virtual Ref<SceneObject> InstantiateObject(const std::string& poolKey) = 0;
  virtual Ref<SceneObject> InstantiateOnObject(const Ref<SceneObject>& parent,
                                               const std::string& poolKey) = 0;
  /// False, leaving the object alone, when the key already has `limit` of them. What it admits
  /// forgets its user (`IPooledPart`). One that it holds already, under any key, stays as it is,
  /// stored once.
  virtual bool AddObject(const Ref<SceneObject>& gameObject, const std::string& poolKey,
                         int limit) = 0;
  /// The object can be taken, and counts towards the limit, only from the next frame.
  virtual bool AddObjectAsync(const Ref<SceneObject>& gameObject, const std::string& poolKey,
                              int limit) = 0;
  virtual bool HasObject(const std::string& poolKey) const = 0;
  /// Destroys the newest until `newLimit` are left; nothing for a negative one.
  virtual void Trim(const std::string& poolKey, int newLimit) = 0;
  virtual void Clear() = 0;
  /// Those that someone else has destroyed count until a take skips them.
  virtual int ObjectCount(const std::string& poolKey) const = 0;
};

/// A pool that keeps its objects inactive, as its children. It is registered while it exists.
class ObjectPool : public Behaviour, public IObjectPool {
 public:
  /// The key that it registers under, to be set before it wakes. Empty is the default pool.
  void SetObjectPoolKey(std::string objectPoolKey) { _objectPoolKey = std::move(objectPoolKey); }

  Ref<SceneObject> InstantiateObject(const std::string& poolKey) override;
  Ref<SceneObject> InstantiateOnObject(const Ref<SceneObject>& parent,
                                       const std::string& poolKey) override;
  bool AddObject(const Ref<SceneObject>& gameObject, const std::string& poolKey,
                 int limit) override;
  bool AddObjectAsync(const Ref<SceneObject>& gameObject, const std::string& poolKey,
                      int limit) override;
  bool HasObject(const std::string& poolKey) const override { return ObjectCount(poolKey) > 0; }
  void Trim(const std::string& poolKey, int newLimit) override;
  void Clear() override;
  int ObjectCount(const std::string& poolKey) const override;

  void OnWake() override { RegisterSelf(); }
  void OnDestroy() override { UnregisterSelf(); }

 protected:
  virtual void RegisterSelf();
  virtual void UnregisterSelf();
  virtual void OnAddGameObjectToPool(SceneObject& addedGameObject);
  virtual void OnInstantiateGameObjectFromPool(SceneObject& instantiatedGameObject);

 private:
  struct PendingObject {
    std::string poolKey;
    Ref<SceneObject> objectToPool;
  };

  Ref<SceneObject> Take(SceneObject* parent, const std::string& poolKey);
  /// The key's stack, made empty the first time the key is asked for.
  std::vector<Ref<SceneObject>>& ObjectsForKey(const std::string& poolKey) {
    return _objects[poolKey];
  }
  bool Holds(const Ref<SceneObject>& gameObject) const;
  bool AddObjectInternal(const Ref<SceneObject>& gameObject, const std::string& poolKey, int limit,
                         bool addAsync);
  Routine FlushPendingObjects();

  std::string _objectPoolKey;
  OrderedMap<std::string, std::vector<Ref<SceneObject>>> _objects;
  std::vector<PendingObject> _pendingObjects;
  /// The routine that flushes the pending adds: a flush is scheduled while it runs. A pool whose
  /// object goes inactive loses it, and the next asynchronous add schedules another.
  RoutineHandle _pendingAddScheduled;
};

/// The pools, by key.
class ObjectPoolFactory final {
 public:
  ObjectPoolFactory() = delete;
  static constexpr char kDefaultPoolKey[] = "";

  /// A key that has no pool gets a plain one, which survives scene loads.
  static Ref<IObjectPool> GetObjectPool(const std::string& objectPoolKey = kDefaultPoolKey);
  static void SetObjectPoolForKey(Ref<IObjectPool> objectPool, const std::string& objectPoolKey);
  static void RemoveObjectPoolForKey(const std::string& objectPoolKey);
  /// The pools with their keys, in the order they were registered.
  static const OrderedMap<std::string, Ref<IObjectPool>>& GetEnumerator();
  static void ClearAll();

 private:
  /// By pool key; empty at the start.
  static inline Static<OrderedMap<std::string, Ref<IObjectPool>>> _objectPools;
};

namespace IObjectPoolExtensions {

/// Has every part of the object and of all below it forget its user (`IPooledPart`), as a pool
/// does when it admits the object; for whatever else keeps objects for reuse.
void ForgetUser(const SceneObject& object);

/// What the pool refuses is destroyed, its parts forgetting their user as if it had been taken.
void PoolOrDestroy(IObjectPool& objectPool, const Ref<SceneObject>& gameObject,
                   const std::string& poolName, int limit);

}  // namespace IObjectPoolExtensions

/// Makes its object, which must be a root, survive scene loads.
class DontDestroyOnLoad final : public Component {
 public:
  void OnWake() override;
};

}  // namespace Tarnix::Core
