#include "game/shell/loading/font_asset_loader.h"

#include "assets/manager/asset_manager.h"
#include "client/context/shared_constants.h"
#include "core/routines/coroutine_helper.h"
#include "engine/text/font_asset.h"

namespace Tarnix::Core::Initialization {

REGISTER_TYPE(FontAssetLoader);

void FontAssetLoader::Initialize() {
  if (std::exchange(_initialized, true) || !SharedConstants::IsAvailable()) return;
  // On the routines' own owner: the start waits on the count, so an object of ours that goes
  // inactive midway must not end a load and leave it counted for good.
  for (const std::string& name : SharedConstants::Instance()->AdditionalFontAssets()) {
    ++_loadingFontAssets;
    CoroutineHelper::StartCoroutine(LoadFont(name + ".asset"));
  }
}

bool FontAssetLoader::IsInitialized() const {
  if (!SharedConstants::Instance()->ShouldLoadAdditionalFontAssetsBeforeGameStart()) return true;
  return _initialized && _loadedFontAssets >= _loadingFontAssets;
}

Routine FontAssetLoader::LoadFont(std::string assetKey) {
  // A manager that failed to start never becomes ready: waiting for that would hold the start for
  // good, so the load is tried then too, and fails, and counts as done as a failed load does.
  co_await WaitUntil([] {
    const Ref<AssetManager> assets = AssetManager::Instance();
    return assets && (assets->IsInitialized() || assets->InitializedFailed());
  });
  const Ref<AssetLoadRequest> request = AssetManager::Load<FontAsset>(assetKey);
  co_await request;
  if (const auto font = request->Asset<FontAsset>()) FontAsset::AddGlobalFallback(font);
  ++_loadedFontAssets;
}

}  // namespace Tarnix::Core::Initialization
