#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace Tarnix {

/// Plays one clip at a time. What it reports follows the engine's unscaled clock, so the game runs
/// the same with a sound device and without. Disabling it stops it.
class AudioSource final : public Behaviour {
 public:
  static void Describe(Fields<AudioSource>& fields);

  const Ref<AudioClip>& Clip() const { return _clip; }
  /// Another clip stops the one that is playing.
  void SetClip(Ref<AudioClip> clip);

  /// From 0 to 1.
  float Volume() const { return _volume; }
  void SetVolume(float volume);
  bool Loop() const { return _loop; }
  void SetLoop(bool loop);

  /// Starts from the position that was set or paused at; if it is playing or has played to the
  /// end, from the start. Without a clip, or unless active and enabled, it does nothing.
  void Play() { PlayDelayed(0); }
  void PlayDelayed(float seconds);
  void Pause();
  /// Also rewinds.
  void Stop();
  /// True during the delay too.
  bool IsPlaying() const;

  /// Seconds into the clip. It stays at the end of a clip that has played out.
  float Position() const;
  void SetPosition(float seconds);
  int SamplePosition() const;

  void OnEnable() override;
  void OnDisable() override { Stop(); }
  void OnFieldsChanged() override;

 private:
  void StartAt(float position, float delay);
  float DelayLeft() const;
  /// Without regard to the clip's length.
  double Reached() const;

  Ref<AudioClip> _clip;
  float _volume = 1;
  bool _loop = false;
  bool _playOnEnable = false;

  bool _isRolling = false;
  float _startPosition = 0;
  double _startTime = 0;
  uint64_t _voice = 0;
};

}  // namespace Tarnix
