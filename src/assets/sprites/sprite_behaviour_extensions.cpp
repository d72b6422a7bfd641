#include "assets/sprites/sprite_behaviour_extensions.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "assets/downloads/download_manager.h"
#include "assets/loaders/load_diagnostics.h"
#include "assets/manager/asset_manager.h"
#include "assets/sprites/packed_sprite_codex.h"
#include "assets/sprites/sprite_data.h"
#include "base/log.h"
#include "base/static.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "platform/device/device_utils.h"

namespace Tarnix::Core {
/// What is asked for.
struct SpriteBehaviourExtensions::Picture {
  std::string spriteNameOrUrl;
  bool loadFromUrl = false;
  bool shouldAddLoadingSpinner = false;
  bool shouldCache = false;
};

struct SpriteBehaviourExtensions::AwaitedLoad {
  uint64_t number = 0;
  Weak<Object> target;
};

struct SpriteBehaviourExtensions::TemplatePicture {
  Weak<Object> target;
  Ref<Sprite> sprite;
  Ref<Material> material;
  bool enabled = true;
};

OrderedMap<std::string, Ref<SpriteData>>& SpriteBehaviourExtensions::CachedURLSprites() {
  // Made with the first picture asked for, and emptied at each memory warning from then on.
  if (!_cachedURLSprites.Exists()) DeviceUtils::DidReceiveMemoryWarning() += &ForgetCachedSprites;
  return *_cachedURLSprites;
}

void SpriteBehaviourExtensions::ForgetCachedSprites() {
  _cachedURLSprites->Clear();
}

void SpriteBehaviourExtensions::OnLoadFailed(const Picture& picture, std::string_view reason) {
  const std::string report = Format("{0}|{1}", picture.spriteNameOrUrl, reason);
  Log::Warning("Cannot load a picture: {0}", report);
  // Heard inside the load's routine: a listener that failed would end it, and the picture would
  // never answer, its image hidden under its spinner for good.
  LoadFailed().RaiseEach(
      [](const std::exception& error) {
        Log::Exception(error, "a listener to a picture's failure");
      },
      report);
}

Routine SpriteBehaviourExtensions::Watch(Ref<IAsyncRequest> request, Picture picture,
                                         const char* slowReason) {
  for (SlowLoadWatch watch; !request->IsFinished();) {
    if (watch.JustTimedOut()) OnLoadFailed(picture, slowReason);
    co_await NextFrame();
  }
}

Ref<Sprite> SpriteBehaviourExtensions::FindPacked(const std::string& spriteName) {
  return PackedSpriteCodex::Instance().GetPackedSpriteReferenceIfAvailable(spriteName);
}

bool SpriteBehaviourExtensions::CanLoadSpriteFromScriptableObject(const std::string& spriteName) {
  return SpriteDataUtils::CanLoadSpriteData(SpriteDataUtils::GetDataNameFromSpriteName(spriteName));
}

bool SpriteBehaviourExtensions::ImageNeedsDownload(const Picture& picture) {
  const std::string& name = picture.spriteNameOrUrl;
  if (CachedURLSprites().Contains(name)) return false;
  if (picture.loadFromUrl) return true;
  const Ref<AssetManager> manager = AssetManager::Instance();
  if (!manager) return false;
  return !manager->IsAssetDownloaded(
      CanLoadSpriteFromScriptableObject(name)
          ? SpriteDataUtils::GetDataNameFromSpriteName(name)
          : manager->ResolveAssetKey(name, WantedType::Of<Sprite>()));
}

void SpriteBehaviourExtensions::Deliver(const Picture& picture, const Ref<SpriteData>& data,
                                        const DataCallback& callback) {
  if (picture.shouldCache) CachedURLSprites()[picture.spriteNameOrUrl] = data;
  callback(data);
}

void SpriteBehaviourExtensions::Fail(const Picture& picture, std::string_view reason,
                                     const DataCallback& callback) {
  OnLoadFailed(picture, reason);
  callback(nullptr);
}

Routine SpriteBehaviourExtensions::LoadFromUrl(Picture picture, DataCallback callback) {
  const auto request =
      DownloadManager::Instance()->DownloadAsset<Texture>(picture.spriteNameOrUrl, false);
  co_await Watch(request, picture, "loadFromUrlTimeout");
  const Ref<Texture> texture = request->DownloadAsset();
  if (!texture) co_return Fail(picture, "loadFromUrl|textureFail", callback);
  // A texture always makes its sprite: the decoder gives none for a picture of no pixels or of a
  // size past reading, which fails above, so no sprite can fail to be made here.
  const SpriteLayout layout{.area = Rect(0, 0, texture->Width(), texture->Height()),
                            .pivot = kDefaultCenter};
  Deliver(picture, New<SpriteData>(New<Sprite>(texture, layout)), callback);
}

Routine SpriteBehaviourExtensions::LoadFromSpriteData(Picture picture, DataCallback callback) {
  const auto request = AssetManager::Load<SpriteData>(
      SpriteDataUtils::GetDataNameFromSpriteName(picture.spriteNameOrUrl));
  co_await Watch(request, picture, "spriteDataAssetLoadTimeout");
  const Ref<SpriteData> data = request->Asset<SpriteData>();
  if (!data) co_return Fail(picture, "loadFromUrl|spriteDataFail", callback);
  if (!data->spriteReference) co_return Fail(picture, "loadFromUrl|spriteFail", callback);
  Deliver(picture, data, callback);
}

/// These are never cached: their loader keeps them.
Routine SpriteBehaviourExtensions::LoadPlainSprite(Picture picture, DataCallback callback) {
  const auto request = AssetManager::Load<Sprite>(picture.spriteNameOrUrl);
  co_await Watch(request, picture, "assetLoadTimeout");
  const Ref<Sprite> sprite = request->Asset<Sprite>();
  if (!sprite) co_return Fail(picture, "assetLoad", callback);
  callback(New<SpriteData>(sprite));
}

/// A load that runs by itself, so that it reports and fills the cache even if its caller is
/// stopped.
struct SpriteBehaviourExtensions::PictureLoad final : IWaitable {
  bool KeepWaiting() override { return !isDone; }
  void Finish(const Ref<SpriteData>& loaded) {
    data = loaded;
    isDone = true;
  }
  Ref<Sprite> LoadedSprite() const { return data ? data->spriteReference : nullptr; }

  Ref<SpriteData> data;
  bool isDone = false;
};

Ref<SpriteBehaviourExtensions::PictureLoad> SpriteBehaviourExtensions::LoadTextureImageSprite(
    const Picture& picture) {
  const auto road = picture.loadFromUrl ? &LoadFromUrl
                    : CanLoadSpriteFromScriptableObject(picture.spriteNameOrUrl)
                        ? &LoadFromSpriteData
                        : &LoadPlainSprite;
  const auto load = New<PictureLoad>();
  CoroutineHelper::StartCoroutine(road(picture, Bind(load, &PictureLoad::Finish)));
  return load;
}

/// Calls back with nothing when the component is gone by then. A load asked for onto the component
/// after this one takes its place, and this one's end leaves that one's spinner alone.
Routine SpriteBehaviourExtensions::LoadImageSpriteCoroutine(Ref<Component> component,
                                                            Picture picture,
                                                            DataCallback callback) {
  RemoveLoadingSpinner(component);
  std::optional<uint64_t> spinner;
  if (picture.shouldAddLoadingSpinner && ImageNeedsDownload(picture))
    spinner = AddLoadingSpinner(component);

  Ref<SpriteData> data = CachedURLSprites().GetOr(picture.spriteNameOrUrl);
  if (!data) {
    const Ref<PictureLoad> load = LoadTextureImageSprite(picture);
    co_await load;
    data = load->data;
  }
  if (spinner) RemoveLoadingSpinner(component, *spinner);
  callback(component ? data : nullptr);
}

bool SpriteBehaviourExtensions::IsForAnotherSprite(const Ref<Material>& material) {
  return material && material->HasProperty(_etcAlphaPropertyID);
}

void SpriteBehaviourExtensions::ApplyToImage(Image& image, const SpriteData& data) {
  image.SetSprite(data.spriteReference);
  if (data.materialReference || IsForAnotherSprite(image.GetMaterial()))
    image.SetMaterial(data.materialReference);
}

void SpriteBehaviourExtensions::ReplaceOnImage(Image& image, const SpriteData& data) {
  image.SetSprite(data.spriteReference);
  image.SetMaterial(data.materialReference);
}

void SpriteBehaviourExtensions::ApplyToRenderer(SpriteRenderer& renderer, const SpriteData& data) {
  renderer.SetSprite(data.spriteReference);
  if (data.materialReference) {
    renderer.SetSharedMaterial(data.materialReference);
  } else if (IsForAnotherSprite(renderer.SharedMaterial())) {
    // Made once, for every renderer that needs it.
    if (!*_defaultSpriteMaterial)
      *_defaultSpriteMaterial = New<Material>(Shader::Find("Sprites/Default"));
    renderer.SetSharedMaterial(*_defaultSpriteMaterial);
  }
}

/// Notes a load onto the target as the last one asked for there, and returns its number.
uint64_t SpriteBehaviourExtensions::AwaitLoad(const Ref<Object>& target) {
  std::erase_if(*_awaitedLoads, [](const auto& awaited) { return !awaited.second.target; });
  const uint64_t number = ++*_loadsAsked;
  (*_awaitedLoads)[target.Identity()] = {number, target};
  return number;
}

/// Whether the load of that number is still the last one asked for onto the target, which then
/// awaits nothing more.
bool SpriteBehaviourExtensions::TakeAwaitedLoad(const void* target, uint64_t number) {
  const auto awaited = _awaitedLoads->find(target);
  if (awaited == _awaitedLoads->end() || awaited->second.number != number) return false;
  _awaitedLoads->erase(awaited);
  return true;
}

template <class Target>
Ref<ICoroutineHelper> SpriteBehaviourExtensions::LoadOnto(const Ref<Target>& target,
                                                          Picture picture,
                                                          void (*apply)(Target&, const SpriteData&),
                                                          Callback callback) {
  if (!target) return NullCoroutineHelper::Instance();
  // Whatever was asked for here before is no longer wanted, nothing included, and neither is the
  // spinner of one whose handle was stopped: a picture found at once, or none, starts no load that
  // would take it away.
  const bool replacesALoad = _awaitedLoads->erase(target.Identity()) > 0;
  if (replacesALoad) RemoveLoadingSpinner(target);
  if (picture.spriteNameOrUrl.empty()) return NullCoroutineHelper::Instance();
  if (const Ref<Sprite> packed =
          picture.loadFromUrl ? nullptr : FindPacked(picture.spriteNameOrUrl)) {
    target->SetSprite(packed);
    // The load that it replaces hid the target, and would have shown it again when it landed.
    if (replacesALoad) target->SetEnabled(true);
    callback(true);
    return NullCoroutineHelper::Instance();
  }

  target->SetEnabled(false);
  const uint64_t number = AwaitLoad(target);
  const auto onLoaded = [target, apply, callback, number](const Ref<SpriteData>& data) {
    // One that could not be had stays noted, as a stopped one does, since it left the target
    // hidden: a picture found at once there afterwards shows it again, where it stayed hidden.
    if (!data || !TakeAwaitedLoad(target.Identity(), number)) return callback(false);
    apply(*target, *data);
    target->SetEnabled(true);
    callback(true);
  };
  return CoroutineHelper::StartCoroutine(
      LoadImageSpriteCoroutine(target, std::move(picture), Closure(onLoaded)));
}

template <class Target>
bool SpriteBehaviourExtensions::Shows(const Target& target, const std::string& spriteName) {
  const Ref<Sprite>& shown = target.GetSprite();
  return target.IsEnabled() && shown && !spriteName.empty() &&
         shown->Name() == SpriteDataUtils::BareName(spriteName);
}

bool SpriteBehaviourExtensions::ShowsPicture(const Image& image, const std::string& spriteName) {
  return Shows(image, spriteName);
}

bool SpriteBehaviourExtensions::ShowsPicture(const SpriteRenderer& renderer,
                                             const std::string& spriteName) {
  return Shows(renderer, spriteName);
}

bool SpriteBehaviourExtensions::ForgetLoadOnto(const Detail::Cell* target) {
  return _awaitedLoads->erase(target) > 0;
}

size_t SpriteBehaviourExtensions::LoadsNoted() {
  return _awaitedLoads->size();
}

uint64_t SpriteBehaviourExtensions::LoadNotedOnto(const Detail::Cell* target) {
  const auto noted = _awaitedLoads->find(target);
  return noted == _awaitedLoads->end() ? 0 : noted->second.number;
}

Ref<SpriteBehaviourExtensions::PictureLoad> SpriteBehaviourExtensions::LoadStateSprite(
    const std::string& spriteName, bool shouldCache) {
  const Ref<Sprite> packed = FindPacked(spriteName);
  if (!packed && !spriteName.empty())
    return LoadTextureImageSprite({.spriteNameOrUrl = spriteName, .shouldCache = shouldCache});
  const auto load = New<PictureLoad>();
  load->Finish(New<SpriteData>(packed));
  return load;
}

/// Like a picture asked for onto an image, a background still on its way gives way to whatever is
/// asked for there after it.
Routine SpriteBehaviourExtensions::LoadButtonBackground(Ref<Image> image, Picture picture) {
  if (!image) co_return;
  const bool replacesALoad = _awaitedLoads->erase(image.Identity()) > 0;
  if (replacesALoad) RemoveLoadingSpinner(image);
  if (const Ref<Sprite> packed = FindPacked(picture.spriteNameOrUrl)) {
    image->SetSprite(packed);
    if (replacesALoad) image->SetEnabled(true);
    co_return;
  }
  const uint64_t number = AwaitLoad(image);
  const auto onLoaded = [image, number, replacesALoad](const Ref<SpriteData>& data) {
    if (!TakeAwaitedLoad(image.Identity(), number) || !data) return;
    ReplaceOnImage(*image, *data);
    if (replacesALoad) image->SetEnabled(true);
  };
  co_await LoadImageSpriteCoroutine(image, picture, Closure(onLoaded));
}

/// The pressed and disabled pictures of a button asked for again meanwhile are left to that ask.
Routine SpriteBehaviourExtensions::LoadButtonSprites(Ref<Selectable> button, Picture background,
                                                     std::string pressedName,
                                                     std::string disabledName, Callback callback) {
  const uint64_t number = AwaitLoad(button);
  co_await LoadButtonBackground(button->GetComponent<Image>(), background);

  const Ref<PictureLoad> pressed = LoadStateSprite(pressedName, background.shouldCache);
  const Ref<PictureLoad> disabled = LoadStateSprite(disabledName, background.shouldCache);
  co_await pressed;
  co_await disabled;
  if (TakeAwaitedLoad(button.Identity(), number) && button &&
      (pressed->LoadedSprite() || disabled->LoadedSprite())) {
    button->SetSpriteState(
        {.pressed = pressed->LoadedSprite(), .disabled = disabled->LoadedSprite()});
  }
  callback(true);
}

Ref<Material> SpriteBehaviourExtensions::MaterialOf(const Image& image) {
  return image.GetMaterial();
}
Ref<Material> SpriteBehaviourExtensions::MaterialOf(const SpriteRenderer& renderer) {
  return renderer.SharedMaterial();
}
void SpriteBehaviourExtensions::PutBack(Image& image, const TemplatePicture& kept) {
  image.SetSprite(kept.sprite);
  image.SetMaterial(kept.material);
}
void SpriteBehaviourExtensions::PutBack(SpriteRenderer& renderer, const TemplatePicture& kept) {
  renderer.SetSprite(kept.sprite);
  renderer.SetSharedMaterial(kept.material);
}

template <class Target>
Ref<ICoroutineHelper> SpriteBehaviourExtensions::LoadOrTemplate(const Ref<Target>& target,
                                                                const std::string& spriteName,
                                                                Callback callback,
                                                                bool shouldAddLoadingSpinner,
                                                                bool shouldCache) {
  if (!target) return NullCoroutineHelper::Instance();
  std::erase_if(*_templatePictures, [](const auto& kept) { return !kept.second.target; });
  const TemplatePicture& kept =
      _templatePictures
          ->try_emplace(target.Identity(),
                        TemplatePicture{target, target->GetSprite(), MaterialOf(*target),
                                        target->IsEnabled()})
          .first->second;
  if (!spriteName.empty()) {
    // Shown as the template has it, unless it had no picture; the load hides it while it comes.
    target->SetEnabled(kept.enabled);
    return AsyncLoadSprite(target, spriteName, std::move(callback), shouldAddLoadingSpinner,
                           shouldCache);
  }
  // Whatever was on its way here gives way to the template's picture, and so does the spinner of
  // one that was stopped, which no later load would take away.
  _awaitedLoads->erase(target.Identity());
  RemoveLoadingSpinner(target);
  PutBack(*target, kept);
  // A template that leaves the picture to the data shows none, rather than a plain square.
  target->SetEnabled(kept.enabled && kept.sprite);
  return NullCoroutineHelper::Instance();
}

Multicast<SpriteBehaviorFailureEventHandler>& SpriteBehaviourExtensions::LoadFailed() {
  return LoadFailures::OfSprites();
}

Ref<ICoroutineHelper> SpriteBehaviourExtensions::AsyncLoadSprite(const Ref<Image>& image,
                                                                 const std::string& spriteName,
                                                                 Callback callback,
                                                                 bool shouldAddLoadingSpinner,
                                                                 bool shouldCache) {
  return LoadOnto(image, {spriteName, false, shouldAddLoadingSpinner, shouldCache}, &ApplyToImage,
                  std::move(callback));
}

Ref<ICoroutineHelper> SpriteBehaviourExtensions::AsyncLoadSprite(
    const Ref<SpriteRenderer>& renderer, const std::string& spriteName, Callback callback,
    bool shouldAddLoadingSpinner, bool shouldCache) {
  return LoadOnto(renderer, {spriteName, false, shouldAddLoadingSpinner, shouldCache},
                  &ApplyToRenderer, std::move(callback));
}

Ref<ICoroutineHelper> SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
    const Ref<Image>& image, const std::string& spriteName, Callback callback,
    bool shouldAddLoadingSpinner, bool shouldCache) {
  return LoadOrTemplate(image, spriteName, std::move(callback), shouldAddLoadingSpinner,
                        shouldCache);
}

Ref<ICoroutineHelper> SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
    const Ref<SpriteRenderer>& renderer, const std::string& spriteName, Callback callback,
    bool shouldAddLoadingSpinner, bool shouldCache) {
  return LoadOrTemplate(renderer, spriteName, std::move(callback), shouldAddLoadingSpinner,
                        shouldCache);
}

Ref<ICoroutineHelper> SpriteBehaviourExtensions::AsyncLoadSpriteFromURL(
    const Ref<Image>& image, const std::string& url, Callback callback,
    bool shouldAddLoadingSpinner, bool shouldCache) {
  return LoadOnto(image, {url, true, shouldAddLoadingSpinner, shouldCache}, &ReplaceOnImage,
                  std::move(callback));
}

Ref<ICoroutineHelper> SpriteBehaviourExtensions::AsyncLoadSprites(
    const Ref<Selectable>& button, const std::string& backgroundSpriteName,
    const std::string& pressedSpriteName, const std::string& disabledSpriteName, Callback callback,
    bool shouldCache) {
  if (!button || backgroundSpriteName.empty()) return NullCoroutineHelper::Instance();
  return CoroutineHelper::StartCoroutine(LoadButtonSprites(
      button, {.spriteNameOrUrl = backgroundSpriteName, .shouldCache = shouldCache},
      pressedSpriteName, disabledSpriteName, std::move(callback)));
}

Ref<ICoroutineHelper> SpriteBehaviourExtensions::AsyncLoadFBSprite(
    const Ref<Image>& image, const std::string& fbUserID, const std::string& defaultProfileImage,
    const std::string& size) {
  if (!ProfilePictureHook().IsCallable()) return AsyncLoadSprite(image, defaultProfileImage);
  if (!image) return NullCoroutineHelper::Instance();
  // A kept view shows its template's picture until this player's lands, never the last player's.
  // A template without one hides the image meanwhile, so the picture that lands shows it again.
  LoadOrTemplate(image, "", nullptr, false, false);
  return CoroutineHelper::StartCoroutine(
      ProfilePictureHook()(fbUserID, size, image, defaultProfileImage, true),
      Closure([image](bool stopped) {
        if (!stopped && image && image->GetSprite()) image->SetEnabled(true);
      }));
}

SpriteBehaviourExtensions::ProfilePictureLoader& SpriteBehaviourExtensions::ProfilePictureHook() {
  return *_profilePictureHook;
}

}  // namespace Tarnix::Core
