#include "assets/surfaces/video_player_extensions.h"

#include <utility>

#include "assets/manager/asset_manager.h"
#include "engine/ui/image.h"

namespace Tarnix::Core::VideoPlayerExtensions {
namespace {

/// Keeps a shown target on the player's frame while the video plays in the player's own texture.
class VideoTargetFeed final : public Behaviour {
 public:
  void Feed(Ref<VideoPlayer> player, Ref<RawImage> target) {
    _player = std::move(player);
    _target = std::move(target);
  }

  void OnLateFrame() override {
    if (!_player || !_target) return;
    _target->SetTexture(_player->GetTexture());
  }

 private:
  Ref<VideoPlayer> _player;
  Ref<RawImage> _target;
};

REGISTER_TYPE(VideoTargetFeed);

/// One call of `AsyncLoadVideo`, known by its identity, which a weak reference keeps.
class VideoLoad final : public Object {};

/// The load that last began on the player, and on the target, of this object. A load that ends
/// after another has begun, most often one stopped for it, which ends when the wait in progress is
/// over, undoes nothing of the later one's.
class VideoLoadMarks final : public Component {
 public:
  Weak<Object> playerLoad;
  Weak<Object> targetLoad;
};

REGISTER_TYPE(VideoLoadMarks);

VideoLoadMarks& MarksOf(const Component& component) {
  Ref<VideoLoadMarks> marks = component.GetComponent<VideoLoadMarks>();
  if (!marks) marks = component.Owner().AddComponent<VideoLoadMarks>();
  return *marks;
}

/// What an absent `onComplete` is replaced by, the same for every load.
void IgnoreCompletion(bool) {}

Ref<ICoroutineHelper> Load(const Ref<VideoPlayer>& videoPlayer, const std::string& videoName,
                           const Ref<RawImage>& videoTarget, bool playOnComplete,
                           Delegate<void(bool)> onComplete) {
  if (!onComplete) onComplete = Delegate<void(bool)>(&IgnoreCompletion);
  const Ref<VideoLoad> load = New<VideoLoad>();
  videoPlayer->Stop();
  MarksOf(*videoPlayer).playerLoad = load;
  if (videoTarget) {
    videoPlayer->SetRenderMode(VideoPlayer::RenderMode::APIOnly);
    videoTarget->SetEnabled(false);
    MarksOf(*videoTarget).targetLoad = load;
    // Whatever it showed before waits with it, and a failed load leaves it blank.
    if (const auto feed = videoTarget->Owner().GetComponent<VideoTargetFeed>())
      feed->Feed(nullptr, nullptr);
  }
  const auto finished = [videoPlayer, videoTarget, playOnComplete, onComplete,
                         mark = Weak<Object>(load)](bool stopped) {
    const bool ownsPlayer = videoPlayer && MarksOf(*videoPlayer).playerLoad == mark;
    const bool ownsTarget = videoTarget && MarksOf(*videoTarget).targetLoad == mark;
    const bool prepared = !stopped && ownsPlayer && videoPlayer->IsPrepared();
    if (!prepared) {
      if (ownsPlayer) videoPlayer->SetClip(nullptr);
      if (ownsTarget) videoTarget->SetTexture(nullptr);
      if (!stopped) onComplete(false);
      return;
    }
    if (ownsTarget) {
      videoTarget->SetTexture(videoPlayer->GetTexture());
      videoTarget->SetEnabled(true);
      auto feed = videoTarget->Owner().GetComponent<VideoTargetFeed>();
      if (!feed) feed = videoTarget->Owner().AddComponent<VideoTargetFeed>();
      feed->Feed(videoPlayer, videoTarget);
    }
    if (playOnComplete) videoPlayer->Play();
    onComplete(true);
  };
  return CoroutineHelper::StartCoroutine(
      LoadVideoCoroutine(videoPlayer, videoName, Weak<Object>(load)), Closure(finished));
}

}  // namespace

// With a mark, only while that load is the last begun on the player: one that a later load
// overtook, whose clip came after the later one's, would put its own clip in the later one's place
// and stop it.
Routine LoadVideoCoroutine(Ref<VideoPlayer> videoPlayer, std::string videoName,
                           Weak<Object> loadMark) {
  const bool marked = loadMark.Identity() != nullptr;
  const auto own = [&] {
    return videoPlayer &&
           (!marked || MarksOf(*videoPlayer).playerLoad.Identity() == loadMark.Identity());
  };
  const Ref<AssetLoadRequest> request = AssetManager::Load<VideoClip>(videoName);
  co_await request;
  const Ref<VideoClip> clip = request->Asset<VideoClip>();
  if (!clip || !own()) co_return;

  videoPlayer->SetClip(clip);
  videoPlayer->Prepare();
  while (own() && !videoPlayer->IsPrepared()) co_await NextFrame();
}

Ref<ICoroutineHelper> AsyncLoadVideo(const Ref<VideoPlayer>& videoPlayer,
                                     const std::string& videoName, bool playOnComplete,
                                     Delegate<void(bool)> onComplete) {
  return Load(videoPlayer, videoName, nullptr, playOnComplete, std::move(onComplete));
}

Ref<ICoroutineHelper> AsyncLoadVideo(const Ref<VideoPlayer>& videoPlayer,
                                     const std::string& videoName, const Ref<RawImage>& videoTarget,
                                     bool playOnComplete, Delegate<void(bool)> onComplete) {
  return Load(videoPlayer, videoName, videoTarget, playOnComplete, std::move(onComplete));
}

}  // namespace Tarnix::Core::VideoPlayerExtensions

namespace Tarnix::Core {

void VideoPlayerLoader::Describe(Fields<VideoPlayerLoader>& fields) {
  fields.Required("videoName", &VideoPlayerLoader::_videoName);
  fields.Optional("target", &VideoPlayerLoader::_target);
  fields.Method("Replay", &VideoPlayerLoader::Replay);
}
REGISTER_TYPE(VideoPlayerLoader);

void VideoPlayerLoader::Replay() {
  if (_load) _load->Stop();
  Ref<VideoPlayer> player = Owner().GetComponent<VideoPlayer>();
  if (!player) player = Owner().AddComponent<VideoPlayer>();
  _load = _target ? VideoPlayerExtensions::AsyncLoadVideo(player, _videoName, _target, true)
                  : VideoPlayerExtensions::AsyncLoadVideo(player, _videoName, true);
}

void VideoPlayerLoader::OnDestroy() {
  if (_load) _load->Stop();
}

}  // namespace Tarnix::Core
