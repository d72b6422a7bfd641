#pragma once

#include <string>

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

class AudioController;

/// In seconds.
struct AudioOptions {
  static const AudioOptions Default;

  float delay = 0;      // one that is no finite number is none
  float startTime = 0;  // into the clip
};

/// A sound that was started.
class IAudioNode : public virtual Object {
 public:
  virtual void Stop() = 0;
};

/// Loads and plays one sound at a time, on an object of its own. An effect's node goes back to the
/// pool when it has finished; a music node is `Unmanaged` and stays. It is enabled only while it
/// has a sound.
class AudioNode final : public Behaviour, public IAudioNode {
 public:
  static constexpr char OBJECT_POOL_NAME[] = "AudioNode";

  void Init(AudioController& audioController, const std::string& audioName, bool loop);
  /// `onFinishedDelegate` runs when the clip would have ended, even if it is stopped before; as
  /// soon as it is known that it will never play.
  void Play(AudioOptions options, Delegate<void()> onFinishedDelegate = nullptr,
            bool fromLoadResponse = false);
  void Stop() override;
  /// Also lets go of the clip.
  void StopAndFlush();
  void Pause();
  void RewindAudio();
  void CleanUp();

  // What is heard is the node's own volume times the master. These three end a fade.
  void SetVolume(float newVolume) { SetVolume(newVolume, _masterVolume); }
  void SetVolume(float newVolume, float masterVolume);
  void ChangeMasterVolume(float masterVolume);

  void Fade(float from, float to, float duration);
  void FadeTo(float targetVolume, float duration) { Fade(Volume(), targetVolume, duration); }
  void FadeIn(float duration) { FadeTo(1, duration); }
  void FadeOut(float duration) { FadeTo(0, duration); }

  float Volume() const;
  float CurrentTime() const;
  float Progress() const;
  bool IsFinished() const;
  bool IsPlaying() const;
  bool HasSource() const { return static_cast<bool>(_source); }
  const std::string& FileName() const { return _audioFileName; }
  bool Unmanaged() const { return _unmanaged; }
  void SetUnmanaged(bool unmanaged) { _unmanaged = unmanaged; }
  /// Changes whenever the node is given to another sound, or has finished with one.
  int Generation() const { return _generation; }

  /// Each frame while it holds a sound: the node's own frame hook, rather than the lifecycle
  /// helper's list, which only the start-up scene carries, so that a sound ends and fades in every
  /// scene; in the pool, disabled, the node costs nothing.
  void OnFrame() override;

 private:
  /// Cleans a finished node up.
  void InternalUpdate();
  void RequestClip(AudioOptions options, Delegate<void()> onFinishedDelegate);
  void OnAudioAssetLoadResponse(int request, const Ref<AudioClip>& clip, AudioOptions options,
                                Delegate<void()> onFinishedDelegate);
  void StartSource(AudioOptions options);
  void UpdateFade();
  void ApplyVolume();
  void Reset();

  Ref<AudioController> _audioController;
  std::string _audioFileName;
  Ref<AudioClip> _cachedClip;
  Ref<AudioSource> _source;
  bool _loop = false;
  bool _shouldPlay = false;
  bool _paused = false;
  bool _unmanaged = false;
  float _nominalVolume = 1;
  float _masterVolume = 1;
  float _killTime = 0;  // after `_startTime`, by when a sound must be over
  float _startTime = 0;
  float _fadeSourceVolume = 1;
  float _fadeTargetVolume = 1;
  float _fadeDuration = 0;
  float _fadeDurationElapsed = 0;
  bool _fading = false;  // the fade above moves the volume each frame
  int _generation = 0;
  int _latestRequest = 0;
};

/// Stands for one effect. It is safe to keep: once that has finished, it does nothing, whatever its
/// node has gone on to play.
class AudioHandle final : public IAudioNode {
 public:
  explicit AudioHandle(AudioNode& node) : _node(&node), _generation(node.Generation()) {}

  /// Empty once the effect has finished.
  Ref<AudioNode> Node() const;
  void Stop() override;

 private:
  Ref<AudioNode> _node;
  int _generation;
};

}  // namespace Tarnix::Core
