#pragma once

#include <string>
#include <unordered_map>

#include "base/geometry.h"
#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "core/routines/coroutine_helper.h"
#include "engine/forward.h"
#include "platform/diagnostics/load_failures.h"

namespace Tarnix::Core {

class SpriteData;

/// Puts a picture on an image, a sprite renderer or a button, by name or by web address.
/// The target is hidden while its picture loads, and stays so if that fails. A built-in picture is
/// there, and the callback has run, when the call returns. Asking again, even with an empty name,
/// takes the place of a load still on its way to the same target, which then calls back false; a
/// picture found at once then shows the target again, as it does after one that failed. An empty
/// name or a missing target does nothing else and calls nothing back. Stopping the handle cancels
/// the callback.
class SpriteBehaviourExtensions {
 public:
  /// The pivot of a sprite made from a downloaded picture.
  static constexpr Vector2 kDefaultCenter{0.5f, 0.5f};
  /// The pool key of spare loading spinners.
  static constexpr char kLoadingSpinnerPrefabName[] = "loading_spinner.prefab";

  /// The argument is whether a sprite was applied.
  using Callback = Delegate<void(bool)>;

  /// Reports failed and slow loads as "name|reason".
  static Multicast<SpriteBehaviorFailureEventHandler>& LoadFailed();

  static Ref<ICoroutineHelper> AsyncLoadSprite(const Ref<Image>& image,
                                               const std::string& spriteName,
                                               Callback callback = nullptr,
                                               bool shouldAddLoadingSpinner = false,
                                               bool shouldCache = false);
  static Ref<ICoroutineHelper> AsyncLoadSprite(const Ref<SpriteRenderer>& renderer,
                                               const std::string& spriteName,
                                               Callback callback = nullptr,
                                               bool shouldAddLoadingSpinner = false,
                                               bool shouldCache = false);
  /// The same, for an image of a view kept for its next user, such as a pooled row or a reusable
  /// dialog: the picture that its template gives it is noted at the first load asked for onto it,
  /// and an empty name puts that back (a load still on its way included), where the plain load
  /// leaves the last user's picture showing. A template without a picture of its own shows none.
  static Ref<ICoroutineHelper> AsyncLoadSpriteOrTemplate(const Ref<Image>& image,
                                                         const std::string& spriteName,
                                                         Callback callback = nullptr,
                                                         bool shouldAddLoadingSpinner = false,
                                                         bool shouldCache = false);
  /// The same for a sprite renderer, with its shared material.
  static Ref<ICoroutineHelper> AsyncLoadSpriteOrTemplate(const Ref<SpriteRenderer>& renderer,
                                                         const std::string& spriteName,
                                                         Callback callback = nullptr,
                                                         bool shouldAddLoadingSpinner = false,
                                                         bool shouldCache = false);
  /// Only HTTP and HTTPS addresses are fetched. Cached pictures last until a memory warning.
  static Ref<ICoroutineHelper> AsyncLoadSpriteFromURL(const Ref<Image>& image,
                                                      const std::string& url,
                                                      Callback callback = nullptr,
                                                      bool shouldAddLoadingSpinner = false,
                                                      bool shouldCache = false);
  /// Hides nothing, and calls back with true whatever was found.
  static Ref<ICoroutineHelper> AsyncLoadSprites(const Ref<Selectable>& button,
                                                const std::string& backgroundSpriteName,
                                                const std::string& pressedSpriteName,
                                                const std::string& disabledSpriteName,
                                                Callback callback = nullptr,
                                                bool shouldCache = false);
  /// Whether the target shows that picture now: it holds the sprite of that name and is not hidden,
  /// as a load of another picture that was stopped or failed leaves it, over the sprite it held
  /// before. For a view that leaves a picture it shows as it is, rather than load it again.
  static bool ShowsPicture(const Image& image, const std::string& spriteName);
  static bool ShowsPicture(const SpriteRenderer& renderer, const std::string& spriteName);
  /// A load still on its way to the target, by its identity, no longer lands there, as if something
  /// else had been asked for: for a loader of another kind that puts its own picture there now.
  /// Returns whether there was one; it had hidden the target until it landed.
  static bool ForgetLoadOnto(const Detail::Cell* target);
  /// How many loads are noted as on their way to a target, stopped ones whose target is still there
  /// included.
  static size_t LoadsNoted();
  /// How many components have a spinner up or on its way, those of stopped loads included.
  static size_t SpinnersNoted();
  /// The number of the load noted on the target, by its identity, or 0 for none. A load that failed
  /// keeps its number there until another is asked for, so a caller that read it when it asked
  /// tells its own failure, number unchanged, from its load having given way to another.
  static uint64_t LoadNotedOnto(const Detail::Cell* target);
  /// A social network's profile picture, or else the default one.
  static Ref<ICoroutineHelper> AsyncLoadFBSprite(const Ref<Image>& image,
                                                 const std::string& fbUserID,
                                                 const std::string& defaultProfileImage,
                                                 const std::string& size);

  using ProfilePictureLoader =
      Delegate<Routine(std::string fbuid, std::string size, Ref<Image> image,
                       std::string defaultImage, bool forceSquare)>;

  /// How the social layer fetches a profile picture; its gateway sets this when it starts. While
  /// unset, the default picture is shown.
  static ProfilePictureLoader& ProfilePictureHook();

 private:
  struct Picture;
  struct PictureLoad;
  struct AwaitedLoad;
  struct TemplatePicture;
  struct Shown;
  /// Gets a record that has a sprite, or else nothing.
  using DataCallback = Delegate<void(const Ref<SpriteData>&)>;

  static OrderedMap<std::string, Ref<SpriteData>>& CachedURLSprites();
  static void OnLoadFailed(const Picture& picture, std::string_view reason);
  static Routine Watch(Ref<IAsyncRequest> request, Picture picture, const char* slowReason);
  static Ref<Sprite> FindPacked(const std::string& spriteName);
  static bool CanLoadSpriteFromScriptableObject(const std::string& spriteName);
  /// These are never cached: their loader keeps them.
  static Routine LoadPlainSprite(Picture picture, DataCallback callback);
  static void ReplaceOnImage(Image& image, const SpriteData& data);
  template <class Target>
  static bool Shows(const Target& target, const std::string& spriteName);
  static Ref<Material> MaterialOf(const Image& image);
  static Ref<Material> MaterialOf(const SpriteRenderer& renderer);
  static void ForgetCachedSprites();
  static bool ImageNeedsDownload(const Picture& picture);
  static void Deliver(const Picture& picture, const Ref<SpriteData>& data,
                      const DataCallback& callback);
  static void Fail(const Picture& picture, std::string_view reason, const DataCallback& callback);
  static Routine LoadFromUrl(Picture picture, DataCallback callback);
  static Routine LoadFromSpriteData(Picture picture, DataCallback callback);
  static Ref<PictureLoad> LoadTextureImageSprite(const Picture& picture);
  static Ref<PictureLoad> LoadStateSprite(const std::string& spriteName, bool shouldCache);
  static Routine LoadImageSpriteCoroutine(Ref<Component> component, Picture picture,
                                          DataCallback callback);
  static void ApplyToRenderer(SpriteRenderer& renderer, const SpriteData& data);
  static bool IsForAnotherSprite(const Ref<Material>& material);
  static void ApplyToImage(Image& image, const SpriteData& data);
  static uint64_t AwaitLoad(const Ref<Object>& target);
  static bool TakeAwaitedLoad(const void* target, uint64_t number);
  template <class Target>
  static Ref<ICoroutineHelper> LoadOnto(const Ref<Target>& target, Picture picture,
                                        void (*apply)(Target&, const SpriteData&),
                                        Callback callback);
  static Routine LoadButtonBackground(Ref<Image> image, Picture picture);
  static Routine LoadButtonSprites(Ref<Selectable> button, Picture background,
                                   std::string pressedName, std::string disabledName,
                                   Callback callback);
  template <class Target>
  static Ref<ICoroutineHelper> LoadOrTemplate(const Ref<Target>& target,
                                              const std::string& spriteName, Callback callback,
                                              bool shouldAddLoadingSpinner, bool shouldCache);
  static void PutBack(Image& image, const TemplatePicture& kept);
  static void PutBack(SpriteRenderer& renderer, const TemplatePicture& kept);

  // The spinners shown over pictures that are being downloaded: at most one for each component.

  /// Attaches a spare one at once, or else a new one when its template has loaded, in place of any
  /// that an earlier load put up there. Returns the number by which the load that asked takes it
  /// away again.
  static uint64_t AddLoadingSpinner(const Ref<Component>& component);
  /// Whichever load put it up. The component may have been destroyed.
  static void RemoveLoadingSpinner(const Ref<Component>& component);
  /// Only the one that `AddLoadingSpinner` numbered so: a load that ends after another has been
  /// asked for onto the same component leaves that one's spinner turning.
  static void RemoveLoadingSpinner(const Ref<Component>& component, uint64_t number);
  static void ForgetGoneComponents();
  static bool LacksSpinner(const Ref<Component>& component, uint64_t number);
  static Routine GetLoadingSpinnerPrefabCoroutine(Ref<Component> component, uint64_t number);
  static void GiveBack(const Ref<SceneObject>& spinner);

  /// Downloaded and asked-to-be-kept pictures, by name or address, until the next memory warning.
  static inline Static<OrderedMap<std::string, Ref<SpriteData>>> _cachedURLSprites;
  /// The property of a material that is made for one sprite's separate alpha texture.
  static constexpr char _etcAlphaPropertyID[] = "_IsETCAlpha";
  /// What a sprite renderer gets in the place of such a material; made on first use.
  static inline Static<Ref<Material>> _defaultSpriteMaterial;
  /// The spinner of each component that asked for one and has not finished, with the number of the
  /// load that put it up; the spinner is empty until its template has loaded.
  static inline Static<OrderedMap<Ref<Component>, Shown>> _imagesWithActiveLoadingSpinnerLoads;
  static inline Static<uint64_t> _spinnersAsked;
  /// The number of the load on its way to each target, by the target's identity: a load that lands
  /// after another was asked for, on a reused row say, must not put the older picture back. A load
  /// that never lands (its handle stopped, its routine ended with the scene, its picture not to be
  /// had) stays noted while its target lasts, since it hid the target; the target is held weakly,
  /// so that its identity goes to no other object while noted here, and a gone target's note goes
  /// at the next load.
  static inline Static<std::unordered_map<const void*, AwaitedLoad>> _awaitedLoads;
  static inline Static<uint64_t> _loadsAsked;
  /// The template's own picture of each image that a kept view fills, by the image's identity,
  /// from before the first load onto it; a gone image's goes at the next such load.
  static inline Static<std::unordered_map<const void*, TemplatePicture>> _templatePictures;
  static inline Static<ProfilePictureLoader> _profilePictureHook;
};

}  // namespace Tarnix::Core
