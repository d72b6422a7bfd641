#include "game/bingo/loading/bingo_prefab_loader.h"

#include "assets/manager/asset_manager.h"
#include "assets/pools/object_pool.h"
#include "core/routines/coroutine_helper.h"
#include "engine/authoring/fields.h"

namespace Tarnix::Game::Bingo {
namespace {

void PlaceUnder(const Ref<SceneObject>& instance, const Ref<SceneObject>& parent) {
  if (parent) instance->SetParent(parent, Keep::Local);
}

Routine Load(std::string prefabname, Ref<SceneObject> parent,
             BingoPrefabLoader::SuccessCallback onSuccess,
             BingoPrefabLoader::FailureCallback onFailure) {
  const auto pool =
      Core::ObjectPoolFactory::GetObjectPool(Core::ObjectPoolFactory::kDefaultPoolKey);
  if (const Ref<SceneObject> pooled = pool->InstantiateObject(prefabname)) {
    PlaceUnder(pooled, parent);
    onSuccess(pooled);
    co_return;
  }

  const bool placed = static_cast<bool>(parent);
  const auto request =
      Core::AssetManager::Load(prefabname + ".prefab", WantedType::Of<SceneObject>(), true);
  while (!request->IsFinished()) co_await NextFrame();
  // Its parent went while it loaded, and with it whoever asked: made now, it would stand at the
  // scene's root with nobody to take it away.
  if (placed && (!parent || parent->IsDoomed())) co_return;

  const Ref<SceneObject> prefab = request->Asset<SceneObject>();
  if (!prefab) {
    const std::string error = request->Error();
    onFailure(error.empty() ? BingoPrefabLoader::kMissingAssetError : error);
    co_return;
  }
  // So has whoever was to place it, though its parent stands: made now, it would stand there for
  // good, neither placed nor given back.
  if (!onSuccess.IsCallable()) co_return;
  const Ref<SceneObject> instance = Instantiate(*prefab);
  PlaceUnder(instance, parent);
  onSuccess(instance);
}

}  // namespace

void BingoPrefabLoader::BingoPrefabLoadRequest::Cancel() {
  if (_routine) _routine->Stop();
}

bool BingoPrefabLoader::BingoPrefabLoadRequest::IsLoading() const {
  return _routine && _routine->IsRunning();
}

Ref<Core::IPrefabLoadRequest> BingoPrefabLoader::InstantiateObject(const std::string& prefabname,
                                                                   const Ref<SceneObject>& parent,
                                                                   SuccessCallback onSuccess,
                                                                   FailureCallback onFailure) {
  // The one pair of empty callbacks that every load without its own shares.
  static const SuccessCallback noSuccessCallback = Closure([](const Ref<SceneObject>&) {});
  static const FailureCallback noFailureCallback = Closure([](const std::string&) {});
  if (!onSuccess) onSuccess = noSuccessCallback;
  if (!onFailure) onFailure = noFailureCallback;
  return New<BingoPrefabLoadRequest>(Core::CoroutineHelper::StartCoroutine(
      Load(prefabname, parent, std::move(onSuccess), std::move(onFailure))));
}

void BingoTileLabelData::LabelData::Describe(Fields<LabelData>& fields) {
  fields.Required("key", &LabelData::key);
  fields.Required("kernOffset", &LabelData::kernOffset);
}

void BingoTileLabelData::Describe(Fields<BingoTileLabelData>& fields) {
  fields.Optional("kernTable", &BingoTileLabelData::_kernTable);
}
REGISTER_TYPE(BingoTileLabelData);

float BingoTileLabelData::KernOffset(const std::string& key) const {
  for (const LabelData& entry : _kernTable) {
    if (entry.key == key) return entry.kernOffset;
  }
  return 0;
}

}  // namespace Tarnix::Game::Bingo
