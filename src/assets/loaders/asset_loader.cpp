/*
 * Keeps the assets that a loader was asked for and turns engine loads into requests. `GetOrLoad`
 * makes an asset, has it load and returns its request: `Hold` sets a finished one at once, while
 * `Await` sets a pending one and swaps it when its routine ends. `Remove` and `Clear` clean up the
 * entries they drop, which stops a routine that still waits.
 */
#include "assets/loaders/asset_loader.h"

#include <utility>
#include <vector>

#include "client/context/shared_constants.h"
#include "engine/content/resources.h"
#include "engine/runtime/time.h"

namespace Tarnix::Core {

// With no object the request is finished all the same, so a miss is remembered like a hit.
void LoaderAsset::Hold(Ref<Object> object) {
  _lastAccessTime = Time::Now();
  _request = MakeFinishedRequest(std::move(object));
}

Ref<AssetLoadRequest> LoaderAsset::MakeFinishedRequest(Ref<Object> object) const {
  return New<AssetBundleLoadRequest>(std::move(object));
}

void AsyncLoaderAsset::Cleanup() {
  if (_coroutine) std::exchange(_coroutine, nullptr)->Stop();
}

void AsyncLoaderAsset::Await(Ref<AssetRequest> asyncRequest) {
  Cleanup();
  _asyncRequest = std::move(asyncRequest);
  _lastAccessTime = Time::Now();
  // Callers who took this request keep it after the swap below; it reads the same engine load.
  _request = New<AsyncLoadRequest>(_asyncRequest);
  // A stopped routine still reports its end, later: by then another may be waiting in its place.
  _coroutine = CoroutineHelper::StartCoroutine(
      WhileLoading(_request), BindWeak(this, [this, asyncRequest = _asyncRequest](bool stopped) {
        if (stopped) return;
        _coroutine = nullptr;
        _request = MakeFinishedRequest(asyncRequest->Result());
      }));
}

Routine WhileLoading(Ref<AssetLoadRequest> request) {
  co_await request;
}

Ref<AssetLoadRequest> CachedAssets::GetOrLoad(const std::string& key, const std::string& assetName,
                                              const WantedType& type,
                                              FunctionRef<Ref<IAssetLoaderAsset>()> make) {
  // A synchronous caller may thus get a request still under way, if an asynchronous one made the
  // entry.
  if (const auto named = _assets.find(key); named != _assets.end()) {
    if (const auto kept = named->second.find(type.type); kept != named->second.end()) {
      kept->second->SetLastAccessTime(Time::Now());
      return kept->second->Request();
    }
  }
  Ref<IAssetLoaderAsset> asset = make();
  // Loading comes first: it sets the request returned below, and if it throws, nothing is kept.
  asset->Load(assetName, type);
  return (_assets[key][type.type] = std::move(asset))->Request();
}

void CachedAssets::Store(const std::string& key, const Object& object,
                         Ref<IAssetLoaderAsset> asset) {
  _assets[key][typeid(object)] = std::move(asset);
}

bool CachedAssets::Remove(const std::string& key, const WantedType& type) {
  return Remove(key, std::type_index(type.type));
}

bool CachedAssets::Remove(const std::string& key, std::type_index type) {
  const auto named = _assets.find(key);
  if (named == _assets.end()) return false;
  const auto kept = named->second.find(type);
  if (kept == named->second.end()) return false;
  // Held here so that the asset outlives its entry and is cleaned up after the maps are settled.
  const Ref<IAssetLoaderAsset> asset = std::move(kept->second);
  named->second.erase(kept);
  if (named->second.empty()) _assets.erase(named);
  asset->Cleanup();
  return true;
}

void CachedAssets::RemoveIdleSince(float time) {
  // Collected first, since `Remove` erases from the maps being walked.
  std::vector<std::pair<std::string, std::type_index>> idle;
  for (const auto& [key, types] : _assets)
    for (const auto& [type, asset] : types)
      if (asset->LastAccessTime() < time) idle.emplace_back(key, type);
  for (const auto& [key, type] : idle) Remove(key, type);
}

void CachedAssets::Clear() {
  for (const auto& [key, types] : std::exchange(_assets, {}))
    for (const auto& [type, asset] : types) asset->Cleanup();
}

bool UsesAsyncLoading() {
  // Until the shared constants are available the answer is no.
  return SharedConstants::IsAvailable() && SharedConstants::Instance()->UseAsyncLoading();
}

}  // namespace Tarnix::Core
