#pragma once

#include <string>

#include "core/routines/coroutine_helper.h"
#include "engine/forward.h"
#include "engine/ui/video_player.h"

/// Loading a video by name onto a player, downloading it if necessary, and playing it.
namespace Tarnix::Core::VideoPlayerExtensions {

/// Stops the player, loads the clip and prepares it, then plays it when `playOnComplete`.
/// `onComplete` hears true once the clip is prepared and false when there was no clip to load.
/// Stopping the handle takes the clip off the player and calls nothing. A load that a later one on
/// the same player overtakes leaves the player to it and hears false.
Ref<ICoroutineHelper> AsyncLoadVideo(const Ref<VideoPlayer>& videoPlayer,
                                     const std::string& videoName, bool playOnComplete,
                                     Delegate<void(bool)> onComplete = nullptr);

/// The same, showing the video in `videoTarget`: it is disabled until the clip is prepared, then
/// shows the player's frames; a failed or stopped load leaves it disabled without a texture.
Ref<ICoroutineHelper> AsyncLoadVideo(const Ref<VideoPlayer>& videoPlayer,
                                     const std::string& videoName, const Ref<RawImage>& videoTarget,
                                     bool playOnComplete,
                                     Delegate<void(bool)> onComplete = nullptr);

/// The routine that both run: load, hand the clip to the player, and wait until it is prepared.
/// Each gives it the mark of its own load, so that a load that a later one on the same player has
/// overtaken touches the player no more; without a mark it keeps to the player whatever begins.
Routine LoadVideoCoroutine(Ref<VideoPlayer> videoPlayer, std::string videoName,
                           Weak<Object> loadMark = nullptr);

}  // namespace Tarnix::Core::VideoPlayerExtensions

namespace Tarnix::Core {

/// Loads a named video onto the player of its own object when it starts, and plays it in the
/// target; `Replay` loads it again from the start.
class VideoPlayerLoader final : public Behaviour {
 public:
  static void Describe(Fields<VideoPlayerLoader>& fields);

  void OnStart() override { Replay(); }
  void Replay();
  void OnDestroy() override;

 private:
  std::string _videoName;
  Ref<RawImage> _target;
  Ref<ICoroutineHelper> _load;
};

}  // namespace Tarnix::Core
