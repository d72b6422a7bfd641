/*
 * Plays a clip by making a fresh ClipPlayback in Play and driving it from a routine, which
 * advances it by the frame's delta until it is finished. _playback holds the current one, and
 * Stop, disabling and a new Play all let go of it.
 */
#include "engine/animation/clip_player.h"

#include "engine/animation/clip_playback.h"
#include "engine/runtime/time.h"

namespace Tarnix {

void ClipPlayer::Describe(Fields<ClipPlayer>& fields) {
  fields.Optional("clip", &ClipPlayer::_clip);
  fields.Optional("playOnEnable", &ClipPlayer::_playOnEnable);
  fields.Method("Play", &ClipPlayer::Play);
  fields.Method("Stop", &ClipPlayer::Stop);
}
REGISTER_TYPE(ClipPlayer);

void ClipPlayer::ClipField::Read(const Data& data, ReadContext& context) {
  asset = AnimationClip::ReadOrFind(data, context);
  if (asset && context.Owner()) asset->Check(*context.Owner(), data, context);
}

void ClipPlayer::Play() {
  Stop();
  if (!_clip.asset || !IsActiveAndEnabled()) return;
  _playback = New<ClipPlayback>(_clip.asset, Owner());
  StartRoutine(Run(_playback));
}

void ClipPlayer::Stop() {
  // The member is cleared first, so a call to Stop from within playback->Stop() finds nothing left
  // to stop.
  if (const Ref<ClipPlayback> playback = std::exchange(_playback, nullptr)) playback->Stop();
}

bool ClipPlayer::IsPlaying() const {
  return _playback && !_playback->IsFinished();
}

void ClipPlayer::OnEnable() {
  if (_playOnEnable) Play();
}

Routine ClipPlayer::Run(Ref<ClipPlayback> playback) {
  playback->Advance(0);
  while (!playback->IsFinished()) {
    co_await NextFrame();
    playback->Advance(Time::Delta());
  }
  playback->Stop();
}

}  // namespace Tarnix
