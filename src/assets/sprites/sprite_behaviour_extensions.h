#pragma once

#include <string>

#include "base/multicast.h"
#include "core/routines/coroutine_helper.h"
#include "engine/forward.h"
#include "platform/diagnostics/load_failures.h"

/// Puts a picture on an image, a sprite renderer or a button, by name or by web address.
/// The target is hidden while its picture loads, and stays so if that fails. A built-in picture is
/// there, and the callback has run, when the call returns. Asking again, even with an empty name,
/// takes the place of a load still on its way to the same target, which then calls back false; a
/// picture found at once then shows the target again, as it does after one that failed. An empty
/// name or a missing target does nothing else and calls nothing back. Stopping the handle cancels
/// the callback.
namespace Tarnix::Core::SpriteBehaviourExtensions {

/// The argument is whether a sprite was applied.
using Callback = Delegate<void(bool)>;

/// Reports failed and slow loads as "name|reason".
Multicast<SpriteBehaviorFailureEventHandler>& LoadFailed();

Ref<ICoroutineHelper> AsyncLoadSprite(const Ref<Image>& image, const std::string& spriteName,
                                      Callback callback = nullptr,
                                      bool shouldAddLoadingSpinner = false,
                                      bool shouldCache = false);
Ref<ICoroutineHelper> AsyncLoadSprite(const Ref<SpriteRenderer>& renderer,
                                      const std::string& spriteName, Callback callback = nullptr,
                                      bool shouldAddLoadingSpinner = false,
                                      bool shouldCache = false);
/// The same, for an image of a view kept for its next user, such as a pooled row or a reusable
/// dialog: the picture that its template gives it is noted at the first load asked for onto it,
/// and an empty name puts that back (a load still on its way included), where the plain load
/// leaves the last user's picture showing. A template without a picture of its own shows none.
Ref<ICoroutineHelper> AsyncLoadSpriteOrTemplate(const Ref<Image>& image,
                                                const std::string& spriteName,
                                                Callback callback = nullptr,
                                                bool shouldAddLoadingSpinner = false,
                                                bool shouldCache = false);
/// The same for a sprite renderer, with its shared material.
Ref<ICoroutineHelper> AsyncLoadSpriteOrTemplate(const Ref<SpriteRenderer>& renderer,
                                                const std::string& spriteName,
                                                Callback callback = nullptr,
                                                bool shouldAddLoadingSpinner = false,
                                                bool shouldCache = false);
/// Only HTTP and HTTPS addresses are fetched. Cached pictures last until a memory warning.
Ref<ICoroutineHelper> AsyncLoadSpriteFromURL(const Ref<Image>& image, const std::string& url,
                                             Callback callback = nullptr,
                                             bool shouldAddLoadingSpinner = false,
                                             bool shouldCache = false);
/// Hides nothing, and calls back with true whatever was found.
Ref<ICoroutineHelper> AsyncLoadSprites(const Ref<Selectable>& button,
                                       const std::string& backgroundSpriteName,
                                       const std::string& pressedSpriteName,
                                       const std::string& disabledSpriteName,
                                       Callback callback = nullptr, bool shouldCache = false);
/// Whether the target shows that picture now: it holds the sprite of that name and is not hidden,
/// as a load of another picture that was stopped or failed leaves it, over the sprite it held
/// before. For a view that leaves a picture it shows as it is, rather than load it again.
bool ShowsPicture(const Image& image, const std::string& spriteName);
bool ShowsPicture(const SpriteRenderer& renderer, const std::string& spriteName);
/// A load still on its way to the target, by its identity, no longer lands there, as if something
/// else had been asked for: for a loader of another kind that puts its own picture there now.
/// Returns whether there was one; it had hidden the target until it landed.
bool ForgetLoadOnto(const Detail::Cell* target);
/// How many loads are noted as on their way to a target, stopped ones whose target is still there
/// included.
size_t LoadsNoted();
/// The number of the load noted on the target, by its identity, or 0 for none. A load that failed
/// keeps its number there until another is asked for, so a caller that read it when it asked tells
/// its own failure, number unchanged, from its load having given way to another.
uint64_t LoadNotedOnto(const Detail::Cell* target);
/// A social network's profile picture, or else the default one.
Ref<ICoroutineHelper> AsyncLoadFBSprite(const Ref<Image>& image, const std::string& fbUserID,
                                        const std::string& defaultProfileImage,
                                        const std::string& size);

using ProfilePictureLoader = Delegate<Routine(std::string fbuid, std::string size, Ref<Image> image,
                                              std::string defaultImage, bool forceSquare)>;

/// How the social layer fetches a profile picture; its gateway sets this when it starts. While
/// unset, the default picture is shown.
ProfilePictureLoader& ProfilePictureHook();

}  // namespace Tarnix::Core::SpriteBehaviourExtensions
