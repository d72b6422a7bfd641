/*
 * Both overloads start one coroutine that waits a frame and logs a warning; the closure passed
 * along with it then clears the target and reports the failure.
 */
#include "core/scene/video_player_extensions.h"

#include "base/log.h"
#include "engine/ui/image.h"

namespace Tarnix::Core::VideoPlayerExtensions {
namespace {

// The name is taken by value, as the coroutine resumes after the caller's string may have gone.
Routine LoadVideoCoroutine(std::string videoName) {
  co_await NextFrame();
  Log::Warning("Cannot play {0}: there is no video decoder", videoName);
}

}  // namespace

Ref<ICoroutineHelper> AsyncLoadVideo(const std::string& videoName, bool playOnComplete,
                                     Delegate<void(bool)> onComplete) {
  return AsyncLoadVideo(videoName, nullptr, playOnComplete, std::move(onComplete));
}

Ref<ICoroutineHelper> AsyncLoadVideo(const std::string& videoName, const Ref<RawImage>& videoTarget,
                                     bool /*playOnComplete*/, Delegate<void(bool)> onComplete) {
  if (videoTarget) videoTarget->SetEnabled(false);
  // Copies the target and the callback, since it outlives this call. A stopped load still clears
  // the texture.
  const auto fail = [videoTarget, onComplete](bool stopped) {
    if (videoTarget) videoTarget->SetTexture(nullptr);
    if (!stopped) onComplete(false);
  };
  return CoroutineHelper::StartCoroutine(LoadVideoCoroutine(videoName), Closure(fail));
}

}  // namespace Tarnix::Core::VideoPlayerExtensions
