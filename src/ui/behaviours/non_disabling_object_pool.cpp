/*
 * Shifts an object away as it joins the pool and back by the same offset as it leaves.
 */
#include "ui/behaviours/non_disabling_object_pool.h"

namespace Tarnix::Game {

namespace {

void MoveAlongItsAxes(SceneObject& object, Vector3 offset) {
  // The offset turns with the object, so the shift back cancels the first only while its rotation
  // is the same.
  object.SetPosition(object.Position() + object.Rotation() * offset);
}

}  // namespace

REGISTER_TYPE(NonDisablingObjectPool);

void NonDisablingObjectPool::OnAddGameObjectToPool(SceneObject& addedGameObject) {
  addedGameObject.SetParent(&Owner(), Keep::Local);
  MoveAlongItsAxes(addedGameObject, _giantOffset);
}

void NonDisablingObjectPool::OnInstantiateGameObjectFromPool(SceneObject& instantiatedGameObject) {
  MoveAlongItsAxes(instantiatedGameObject, -_giantOffset);
}

}  // namespace Tarnix::Game
