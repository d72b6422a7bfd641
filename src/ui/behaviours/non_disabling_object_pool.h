#pragma once

#include "assets/pools/object_pool.h"

namespace Tarnix::Game {

/// A pool whose objects keep running: it parks them far out of sight instead of deactivating them.
class NonDisablingObjectPool final : public Core::ObjectPool {
 public:
  static constexpr char kObjectPoolKey[] = "nondis";

  NonDisablingObjectPool() { SetObjectPoolKey(kObjectPoolKey); }

 private:
  void OnAddGameObjectToPool(SceneObject& addedGameObject) override;
  void OnInstantiateGameObjectFromPool(SceneObject& instantiatedGameObject) override;

  /// How far a parked object is moved, along its own axes.
  Vector3 _giantOffset{0, 10'000, 0};
};

}  // namespace Tarnix::Game
