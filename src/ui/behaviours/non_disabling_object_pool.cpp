#include "ui/behaviours/non_disabling_object_pool.h"

namespace Tarnix::Game {

namespace {

constexpr float kGiantOffset = 10'000;

void MoveUp(SceneObject& object, float distance) {
  object.SetPosition(object.Position() + object.Up() * distance);
}

}  // namespace

REGISTER_TYPE(NonDisablingObjectPool);

void NonDisablingObjectPool::OnAddGameObjectToPool(SceneObject& addedGameObject) {
  addedGameObject.SetParent(&Owner(), Keep::Local);
  MoveUp(addedGameObject, kGiantOffset);
}

void NonDisablingObjectPool::OnInstantiateGameObjectFromPool(SceneObject& instantiatedGameObject) {
  MoveUp(instantiatedGameObject, -kGiantOffset);
}

}  // namespace Tarnix::Game
