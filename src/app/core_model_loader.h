#pragma once

#include "base/static.h"
#include "client/context/model_loader.h"
#include "core/lifecycle/disposable.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::Core {

/// Registers the models that every game on this client has. The game's own loader runs it first.
class GameContextModelLoaderCore final : public IGameContextModelLoader {
 public:
  /// The object "GameContextModelLoader" of the newest loader, which outlives scene loads.
  static inline Static<Ref<SceneObject>> gameContextModelLoaderParent;

  GameContextModelLoaderCore();

  void LoadModels(GameContextController& gameContextController) override;
  /// Disposes of the models, in the order of their registration.
  void CleanUpModels() override;

  /// A model that is a component, on an object of its own under that parent.
  template <class T>
  Ref<T> CreateAndSetupGameContextModel(const std::string& propertyName) {
    return SceneObject::Create(propertyName, gameContextModelLoaderParent->Get())
        ->template AddComponent<T>();
  }

 private:
  std::vector<Ref<IDisposable>> _disposableModels;
};

}  // namespace Tarnix::Core
