#include "assets/sprites/loading_spinners.h"

#include "assets/manager/asset_manager.h"
#include "assets/pools/object_pool.h"
#include "base/static.h"
#include "core/routines/coroutine_helper.h"

namespace Tarnix::Core::LoadingSpinners {
namespace {

constexpr char kLoadingSpinnerPoolKey[] = "loading_spinner.prefab";
constexpr char kSpinnerAssetKey[] = "LoadingSpinner.prefab";
constexpr int kSpareSpinners = 10;

/// The spinner is empty until its template has loaded.
Static<OrderedMap<Ref<Component>, Ref<SceneObject>>> imagesWithActiveLoadingSpinnerLoads;

bool LacksSpinner(const Ref<Component>& component) {
  const Ref<SceneObject>* spinner = imagesWithActiveLoadingSpinnerLoads->Find(component);
  return component && spinner && !*spinner;
}

Routine GetLoadingSpinnerPrefabCoroutine(Ref<Component> component) {
  const Ref<AssetLoadRequest> request = AssetManager::Load<SceneObject>(kSpinnerAssetKey);
  co_await request;
  const Ref<SceneObject> prefab = request->Asset<SceneObject>();
  if (!prefab || !LacksSpinner(component)) co_return;
  const Ref<SceneObject> spinner = Instantiate(*prefab, &component->Owner());
  (*imagesWithActiveLoadingSpinnerLoads)[component] = spinner;
}

}  // namespace

void AddLoadingSpinner(const Ref<Component>& component) {
  const Ref<SceneObject> spare = ObjectPoolFactory::GetObjectPool()->InstantiateOnObject(
      &component->Owner(), kLoadingSpinnerPoolKey);
  (*imagesWithActiveLoadingSpinnerLoads)[component] = spare;
  if (!spare) CoroutineHelper::StartCoroutine(GetLoadingSpinnerPrefabCoroutine(component));
}

void RemoveLoadingSpinner(const Ref<Component>& component) {
  const Ref<SceneObject> spinner = imagesWithActiveLoadingSpinnerLoads->GetOr(component);
  imagesWithActiveLoadingSpinnerLoads->Remove(component);
  if (!spinner) return;
  IObjectPoolExtensions::PoolOrDestroy(*ObjectPoolFactory::GetObjectPool(), spinner,
                                       kLoadingSpinnerPoolKey, kSpareSpinners);
}

}  // namespace Tarnix::Core::LoadingSpinners
