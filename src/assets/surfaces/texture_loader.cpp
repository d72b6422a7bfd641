/*
 * Loads textures for callers or ahead of need, keeps a material's template texture, fills plain
 * textures and builds thumbnail addresses. Loads started through `LoadTextureOnObject` or
 * `PreloadTexture` run on the shared runner, and the former returns a handle to its caller.
 */
#include "assets/surfaces/texture_loader.h"

#include "assets/manager/asset_manager.h"
#include "base/format.h"
#include "client/context/game_context_cdn.h"
#include "client/context/shared_constants.h"
#include "engine/graphics/material.h"
#include "engine/graphics/texture.h"

namespace Tarnix::Core {

REGISTER_TYPE(TextureLoader);

Ref<CoroutineHelper> TextureLoader::LoadTextureOnObject(const Ref<SceneObject>& onObject,
                                                        std::string textureName,
                                                        Callback callback) {
  return CoroutineHelper::StartCoroutine(
      LoadTextureAsync(std::move(textureName), std::move(callback), onObject));
}

Routine TextureLoader::LoadTextureAsync(std::string textureName, Callback callback,
                                        Weak<SceneObject>) {
  // No extension is added here, unlike for materials and meshes, so the name must carry its own.
  const Ref<AssetLoadRequest> request = AssetManager::Load<Texture>(textureName);
  co_await request;
  callback(request->Asset<Texture>());
}

void TemplateTexture::Show(Material& material, const Ref<Texture>& picture) {
  // Noted only once, before the first change: with template T, showing A and then nothing brings
  // back T. The optional also remembers a template without a texture. Use one instance per
  // material, since the noted texture goes to whichever material is passed.
  if (!_texture) _texture = material.MainTexture();
  material.SetMainTexture(picture ? picture : *_texture);
}

void TexturePreloader::PreloadTexture(const std::string& textureName) {
  CoroutineHelper::StartCoroutine(PreloadTextureAsync(textureName));
}

Routine TexturePreloader::PreloadTextureAsync(std::string textureName) {
  const Ref<AssetManager> assets = AssetManager::Instance();
  // Without an asset manager the preload is dropped, not postponed.
  if (!assets) co_return;
  const Ref<AssetLoadRequest> request =
      assets->LoadLocalAssetAsync(textureName, WantedType::Of<Texture>());
  co_await request;
}

Ref<Texture> Texture2DUtils::CreateTextureWithColor(Color color, int width, int height) {
  const auto texture = New<Texture>(width, height);
  texture->Fill(color);
  return texture;
}

std::string LegacyImageUtils::CrossPromoQuestThumbnailImageUrlWithFileName(
    const std::string& fileName) {
  const std::string prefix = SharedConstants::Instance()->CrossPromoQuestThumbnailImagePath();
  // A name that already contains the prefix comes back unchanged, so a finished address can be
  // passed in again.
  if (prefix.empty() || fileName.find(prefix) != std::string::npos) return fileName;
  const Ref<GameContextCdn> cdn = GameContextCdn::Instance();
  // With prefix "p/", file "a.png" and content version "7" this gives "p/a.png?v=7&x=1"; until the
  // content data is there, the version is "1".
  return Format("{0}{1}?v={2}&x=1", prefix, fileName,
                cdn->HasData() ? cdn->ContentCdnVersion() : "1");
}

}  // namespace Tarnix::Core
