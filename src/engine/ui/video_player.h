#pragma once

#include <vector>

#include "engine/authoring/asset.h"
#include "engine/graphics/texture.h"
#include "engine/scene/component.h"

namespace Tarnix {

/// A short film as the art gives it: its frames in order and how many a second. It is authored as
/// `name.asset.yaml` with `type: VideoClip`, naming a sprite's texture for each frame.
class VideoClip final : public Asset {
 public:
  static void Describe(Fields<VideoClip>& fields);

  const std::vector<Ref<Texture>>& Frames() const { return _frames; }
  void SetFrames(std::vector<Ref<Texture>> frames) { _frames = std::move(frames); }
  float FrameRate() const { return _frameRate; }
  void SetFrameRate(float frameRate) { _frameRate = frameRate; }
  /// In seconds.
  float Length() const;

 private:
  std::vector<Ref<Texture>> _frames;
  float _frameRate = 12;
};

/// Shows a clip's frames one after another. A clip is prepared before it can play: preparing
/// takes until the next frame, and a clip without frames never gets there. The frame in view is
/// `GetTexture()`, for whoever draws it.
class VideoPlayer final : public Behaviour {
 public:
  enum class RenderMode {
    /// The player shows the frame on the raw image of its own object.
    RawImageOnObject,
    /// The player only keeps `GetTexture()` up to date, for code to read.
    APIOnly,
  };

  static void Describe(Fields<VideoPlayer>& fields);

  const Ref<VideoClip>& Clip() const { return _clip; }
  /// Another clip, or none, stops the player and forgets what was prepared.
  void SetClip(Ref<VideoClip> clip);
  RenderMode GetRenderMode() const { return _renderMode; }
  void SetRenderMode(RenderMode mode) { _renderMode = mode; }
  bool IsLooping() const { return _isLooping; }
  void SetLooping(bool looping) { _isLooping = looping; }

  void Prepare();
  bool IsPrepared() const { return _state >= State::Prepared; }
  /// Prepares first when it must, and starts once prepared.
  void Play();
  void Pause();
  /// Rewinds, and forgets what was prepared.
  void Stop();
  bool IsPlaying() const { return _state == State::Playing; }

  /// The frame in view; empty until the clip is prepared.
  const Ref<Texture>& GetTexture() const { return _texture; }
  /// Seconds into the clip.
  float Seconds() const { return _time; }

  void OnFrame() override;
  void OnDisable() override { Pause(); }

 private:
  enum class State { Stopped, Preparing, Prepared, Paused, Playing };

  void ShowFrameAt(float time);

  Ref<VideoClip> _clip;
  RenderMode _renderMode = RenderMode::RawImageOnObject;
  bool _isLooping = false;
  bool _playWhenPrepared = false;
  State _state = State::Stopped;
  float _time = 0;
  Ref<Texture> _texture;
};

}  // namespace Tarnix
