/*
 * Plays a list of textures as a film. `Play` and `Prepare` only ask for a start; `OnFrame` moves a
 * clip from preparing to ready, advances the time and wraps or pauses at the end. `ShowFrameAt` is
 * where time turns into a texture, kept for callers and, in one mode, put on the object's raw
 * image. `Stop` undoes all of it.
 */
#include "engine/ui/video_player.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/numbers.h"
#include "engine/runtime/time.h"
#include "engine/ui/image.h"

namespace Tarnix {

void VideoClip::Describe(Fields<VideoClip>& fields) {
  fields.Required("frames", &VideoClip::_frames);
  fields.Optional("frameRate", &VideoClip::_frameRate);
}
REGISTER_TYPE(VideoClip);

float VideoClip::Length() const {
  return _frameRate > 0 ? static_cast<float>(_frames.size()) / _frameRate : 0;
}

void VideoPlayer::Describe(Fields<VideoPlayer>& fields) {
  fields.Optional("clip", &VideoPlayer::_clip);
  fields.Optional("renderMode", &VideoPlayer::_renderMode);
  fields.Optional("isLooping", &VideoPlayer::_isLooping);
  fields.Method("Play", &VideoPlayer::Play);
  fields.Method("Stop", &VideoPlayer::Stop);
}
REGISTER_TYPE(VideoPlayer);

void VideoPlayer::SetClip(Ref<VideoClip> clip) {
  // Setting the same clip again doesn't interrupt it.
  if (clip == _clip) return;
  Stop();
  _clip = std::move(clip);
}

void VideoPlayer::Prepare() {
  if (_state == State::Stopped) _state = State::Preparing;
}

void VideoPlayer::Play() {
  if (_state == State::Stopped || _state == State::Preparing) {
    // Does nothing when preparing is already under way; the flag is then enough to start it.
    Prepare();
    _playWhenPrepared = true;
    return;
  }
  _state = State::Playing;
}

void VideoPlayer::Pause() {
  if (_state == State::Playing) _state = State::Paused;
  // Withdraws a start that is still waiting. The preparing itself goes on and ends in `Prepared`.
  _playWhenPrepared = false;
}

void VideoPlayer::Stop() {
  _state = State::Stopped;
  _playWhenPrepared = false;
  _time = 0;
  _texture = nullptr;
  if (_renderMode == RenderMode::RawImageOnObject) {
    if (const auto image = Owner().GetComponent<RawImage>()) image->SetTexture(nullptr);
  }
}

void VideoPlayer::OnFrame() {
  if (_state == State::Preparing) {
    // A clip is ready once it has a frame to show; one without never is.
    if (!_clip || _clip->Frames().empty() || _clip->FrameRate() <= 0) return;
    // Reads the wish to play and clears it in one step. The first frame is shown either way, and
    // time begins to run on the next call.
    _state = std::exchange(_playWhenPrepared, false) ? State::Playing : State::Prepared;
    ShowFrameAt(0);
    return;
  }
  if (_state != State::Playing) return;

  float time = _time + Time::Delta();
  const float length = _clip->Length();
  if (time >= length) {
    if (!_isLooping) {
      _state = State::Paused;
      // Leaves the last frame in view, with `Seconds()` at the full length.
      ShowFrameAt(length);
      return;
    }
    // Keeps the overshoot, so loops don't drift: 24 frames at 12 a second last 2 seconds, and 2.05
    // goes on at 0.05.
    time = std::fmod(time, length);
  }
  ShowFrameAt(time);
}

void VideoPlayer::ShowFrameAt(float time) {
  _time = time;
  const auto& frames = _clip->Frames();
  // The rate is the art's, and may be no number at all: such a time is the first frame.
  const int64_t index = TruncateToInt64(time * _clip->FrameRate());
  // The clamp matters at the very end: 2 seconds at 12 a second is index 24, one past the last
  // frame, and becomes 23.
  _texture = frames[static_cast<size_t>(std::clamp<int64_t>(index, 0, std::ssize(frames) - 1))];
  if (_renderMode == RenderMode::RawImageOnObject) {
    if (const auto image = Owner().GetComponent<RawImage>()) image->SetTexture(_texture);
  }
}

}  // namespace Tarnix
