#pragma once

#include <string>

#include "core/routines/coroutine_helper.h"
#include "engine/forward.h"

/// Loading a video to show. The engine has no video decoder, so every load fails, on the next
/// frame: `onComplete` hears false, unless the handle was stopped.
namespace Tarnix::Core::VideoPlayerExtensions {

Ref<ICoroutineHelper> AsyncLoadVideo(const std::string& videoName, bool playOnComplete,
                                     Delegate<void(bool)> onComplete = nullptr);

/// The target is disabled at once, and left without a texture.
Ref<ICoroutineHelper> AsyncLoadVideo(const std::string& videoName, const Ref<RawImage>& videoTarget,
                                     bool playOnComplete,
                                     Delegate<void(bool)> onComplete = nullptr);

}  // namespace Tarnix::Core::VideoPlayerExtensions
