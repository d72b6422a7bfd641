#include "ui/collections/pooled_view_controller.h"

#include <utility>

#include "base/log.h"

namespace Tarnix::UI {

PooledViewController::PooledViewController(Ref<SceneObject> parentObject, std::string prefabName,
                                           int poolLimit)
    : _parentObject(std::move(parentObject)),
      _prefabName(std::move(prefabName)),
      _poolLimit(poolLimit) {}

Core::PrefabObjectPoolingConfig PooledViewController::Pooling() const {
  Core::PrefabObjectPoolingConfig pooling;
  pooling.objectPoolingLimit = _poolLimit;
  return pooling;
}

void PooledViewController::Load() {
  // A template that can't be loaded leaves nothing: kept, the empty object in its place would
  // stand bare in the list and go to the pool at the dismissal, to be handed out for the next.
  _loadRequest = Core::PrefabLoader::InstantiateWholeOnObject(
      _parentObject, _prefabName, Bind(this, &PooledViewController::HandleLoaded), nullptr,
      Pooling());
}

void PooledViewController::HandleLoaded(const Ref<SceneObject>& instance) {
  if (!instance) return;
  if (!FindViews(*instance)) {
    Log::Error("The list's item \"{0}\" came without what it shows, so it goes unseen.",
               _prefabName);
    ForgetViews();
    Destroy(*instance);
    HandleCameWithoutViews();
    return;
  }
  _instance = instance;
  Refresh();
}

void PooledViewController::Dismiss() {
  if (_loadRequest) _loadRequest->Cancel();
  _loadRequest = nullptr;
  if (_instance) Core::PrefabLoader::DestroyObject(_instance, _prefabName, Pooling());
  _instance = nullptr;
  ForgetViews();
}

}  // namespace Tarnix::UI
