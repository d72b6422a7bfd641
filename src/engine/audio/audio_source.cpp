/*
 * Plays a clip through the mixer while keeping its own account of where playback is. The position
 * comes from the unscaled clock, as _startPosition plus the time since _startTime, and the mixer
 * is not asked for it, so a source behaves the same without an audio device. StartAt begins a
 * voice and sets this state, and Stop clears it.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_device.h"
#include "engine/runtime/time.h"

namespace Tarnix {

void AudioSource::Describe(Fields<AudioSource>& fields) {
  fields.Optional("clip", &AudioSource::_clip);
  fields.Optional("volume", &AudioSource::_volume);
  fields.Optional("loop", &AudioSource::_loop);
  fields.Optional("playOnEnable", &AudioSource::_playOnEnable);
  fields.Method("Play", &AudioSource::Play);
  fields.Method("Stop", &AudioSource::Stop);
}
REGISTER_TYPE(AudioSource);

void AudioSource::SetClip(Ref<AudioClip> clip) {
  if (clip == _clip) return;
  Stop();
  _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  _volume = volume;
  OnFieldsChanged();
}

void AudioSource::SetLoop(bool loop) {
  if (loop == _loop) return;
  // Count from here, so that the loops so far don't end it and an ended clip stays ended.
  const float delay = DelayLeft();
  _startPosition = Position();
  _isRolling = IsPlaying();
  _startTime = Time::Unscaled() + delay;
  _loop = loop;
  OnFieldsChanged();
}

void AudioSource::PlayDelayed(float seconds) {
  if (!_clip || !IsActiveAndEnabled()) return;
  // A source that was started and not stopped begins again at 0, even if its clip has ended. After
  // Pause or SetPosition it goes on from the stored position, unless that is the end.
  const bool startsOver = _isRolling || _startPosition >= _clip->Length();
  StartAt(startsOver ? 0 : _startPosition, std::max(seconds, 0.0f));
}

void AudioSource::Pause() {
  // Read before Stop, which sets the position back to 0.
  const float position = Position();
  Stop();
  _startPosition = position;
}

void AudioSource::Stop() {
  if (Mixer* mixer = AudioDevice::CurrentMixer()) mixer->Stop(_voice);
  _voice = 0;
  _isRolling = false;
  _startPosition = 0;
}

bool AudioSource::IsPlaying() const {
  // Nothing clears _isRolling when a clip runs out; the end shows in the time reached.
  return _isRolling && _clip && (_loop || Reached() < _clip->Length());
}

float AudioSource::Position() const {
  if (!_clip || _clip->SampleCount() == 0) return 0;
  const double length = _clip->Length();
  // At 7.5 seconds, a looping clip of 3 seconds is at 1.5 and one without a loop stays at 3. A
  // stopped source doesn't wrap, so a position set to the very end isn't turned into 0.
  const bool wraps = _loop && _isRolling;
  return static_cast<float>(wraps ? std::fmod(Reached(), length) : std::min(Reached(), length));
}

void AudioSource::SetPosition(float seconds) {
  const float position = Clamp(seconds, 0, _clip ? _clip->Length() : 0);
  // A start that is still delayed keeps the rest of its delay.
  if (IsPlaying()) return StartAt(position, DelayLeft());
  Stop();
  _startPosition = position;
}

int AudioSource::SamplePosition() const {
  if (!_clip) return 0;
  if (Position() >= _clip->Length()) return _clip->SampleCount();
  return TruncateToInt(double{Position()} * _clip->SampleRate());
}

void AudioSource::OnEnable() {
  if (_playOnEnable) Play();
}

void AudioSource::OnFieldsChanged() {
  _volume = Clamp01(_volume);
  if (Mixer* mixer = AudioDevice::CurrentMixer()) mixer->Adjust(_voice, _volume, _loop);
}

void AudioSource::StartAt(float position, float delay) {
  Stop();
  _isRolling = true;
  _startPosition = position;
  _startTime = Time::Unscaled() + delay;
  if (Mixer* mixer = AudioDevice::CurrentMixer()) {
    _voice = mixer->Start({_clip->GetWaveform(), position, delay, _volume, _loop});
  }
}

float AudioSource::DelayLeft() const {
  return static_cast<float>(std::max(_startTime - Time::Unscaled(), 0.0));
}

double AudioSource::Reached() const {
  // During a delay the difference is negative and counts as 0, so the position waits at
  // _startPosition.
  return _startPosition + (_isRolling ? std::max(Time::Unscaled() - _startTime, 0.0) : 0);
}

}  // namespace Tarnix
