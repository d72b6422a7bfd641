#pragma once

#include <cstdint>
#include <string>

#include "base/ordered_map.h"
#include "base/static.h"
#include "core/lifecycle/singleton.h"
#include "input/audio/audio_node.h"

namespace Tarnix::Core {

class IAudioController : public virtual Object {
 public:
  virtual Ref<IAudioNode> PlaySFX(const std::string& filename, float volume, float delay) = 0;
};

/// Plays the music and all effects, loading each clip when it is first asked for. A file name
/// without a dot gets ".wav"; an action name is looked up in the server's `AudioFileForAction`. A
/// sound that doesn't exist is silent.
///
///     AudioController::Instance()->PlaySFX("daub");
class AudioController final : public Singleton<AudioController>, public IAudioController {
 public:
  static constexpr char kMasterVolumeMusicKey[] = "MasterVolumeMusic";
  static constexpr char kMusicSourceName[] = "music_source";
  static constexpr float kMusicSourceDefaultVolume = 1;

  /// The clip is empty when it couldn't be loaded.
  using OnRetrieveAudioAsset = Delegate<void(const Ref<AudioClip>& clip, AudioOptions options,
                                             Delegate<void()> onFinishedDelegate)>;

  static void Describe(Fields<AudioController>& fields);

  /// While muted, both master volumes read 0 and no effect starts.
  bool Muted() const { return _muted; }
  void SetMuted(bool muted) { _muted = muted; }

  // Effects

  /// Empty when nothing was started. A `duckMusicToVolume` below 1 lowers the music meanwhile.
  Ref<AudioHandle> PlaySFX(const std::string& filename, float volume, float delay, bool loop,
                           float duckMusicToVolume = 1);
  Ref<IAudioNode> PlaySFX(const std::string& filename, float volume = 1, float delay = 0) override;
  void PlaySFXForAction(const std::string& action, float volume = 1, float duckMusicToVolume = 1);
  /// Plays unless this rule played the file within the last `period` frames.
  void PlaySFXNoOverlap(const std::string& filename, int period, float volume = 1);
  void PlaySFXNoOverlapForAction(const std::string& action, int period, float volume = 1);

  // These take the name exactly as it was played.
  bool IsPlayingSFX(const std::string& name) const;
  void StopSFX(const std::string& name);
  void StopAllSFX();

  float MasterVolumeSFX() const { return _muted ? 0 : _masterVolumeSFX; }
  void SetMasterVolumeSFX(float volume);
  void UpdateSFXVolumeWithUserSettings();

  // Music

  /// `delay` holds back the start only of a track that resumes.
  void PlayBGMusic(const std::string& filename, bool forceReplay = false, bool loop = true,
                   bool resume = false, float delay = 0, float crossfadeDuration = 0);
  void StopBGMusic();
  void FadeBGMIn(float duration, float delay = 0);
  /// Stops the music at the end.
  void FadeBGMOut(float duration, float delay = 0);
  void FadeBGMTo(float targetVolume, float duration, float delay = 0);

  float MasterVolumeMusic() const { return _muted ? 0 : _masterVolumeMusic; }
  /// The device remembers it.
  void SetMasterVolumeMusic(float volume);
  void UpdateMusicVolumeWithUserSettings();

  const Ref<AudioNode>& SourceMusic() const { return _sourceMusicInternal; }
  void SetSourceMusic(Ref<AudioNode> node);
  bool IsPlayingBGMusic() const {
    return _sourceMusicInternal && _sourceMusicInternal->IsPlaying();
  }
  /// Empty without a music node.
  std::string CurrentBGMFilename() const;

  // Clips

  static std::string ValidateAudioFilename(const std::string& name);
  /// Calls back at once for a cached clip.
  void GetAsyncAudioAsset(const std::string& filename, AudioOptions options,
                          OnRetrieveAudioAsset callback,
                          Delegate<void()> onFinishedDelegate = nullptr);
  Ref<AudioClip> CachedClipForFileName(const std::string& filename) const;
  void UnloadCachedClipForFileName(const std::string& filename);
  void UnloadAll();

  void OnWake() override;
  void OnStart() override;

 private:
  friend class AudioNode;

  Ref<AudioNode> CreateNewSource(const std::string& name, bool unmanaged);
  void RegisterAudioNode(AudioNode& node) { _availableSFXSources.Add(&node); }
  void UnregisterAudioNode(AudioNode& node) { _availableSFXSources.Remove(&node); }
  Routine LoadClip(std::string name, AudioOptions options, OnRetrieveAudioAsset callback,
                   Delegate<void()> onFinishedDelegate);

  bool DuckMusic(float volume);
  void FinishedDuckingMusic();
  void InitAndPlaySourceMusic(const std::string& name, bool loop, float volume,
                              AudioOptions options);
  Routine Crossfade(float delay, float duration);
  void EndCrossfade();
  /// Fades the music to `targetVolume`; then, with `setMasterVolume`, keeps the volume it reached
  /// as the music's master (not stored), and calls `callback`.
  void FadeBGM(float targetVolume, float duration, float delay, Delegate<void()> callback,
               bool setMasterVolume);
  Routine FadeMusic(float targetVolume, float duration, float delay, Delegate<void()> callback,
                    bool setMasterVolume);
  /// Lets go of the node's clip; `shouldCleanup` cleans the node up, else it is stopped and
  /// flushed.
  void StopAudioNode(AudioNode& node, bool shouldCleanup);

  // The fields stand in the order of the controller's design, its two settings public among them.
  Ref<AudioNode> _crossfadingOutBGM;
  OrderedSet<Ref<AudioNode>> _availableSFXSources;
  OrderedMap<std::string, Ref<AudioClip>> _cacheClips;
  RoutineHandle _crossfadeBGMCoroutineHelper;
  RoutineHandle _fadeBGMCoroutineHelper;
  float _masterVolumeMusic = 1;
  float _masterVolumeSFX = 1;
  Ref<AudioNode> _sourceMusicInternal;
  OrderedMap<std::string, int64_t> _lastPlayedSFX;  // frame numbers
  OrderedMap<std::string, float> _lastMusicTime;
  float _preduckedMusicVolume = 1;

 public:
  /// The music it starts with, if the scene gives one.
  Ref<AudioClip> introMusic;
  /// How many idle effect nodes wait in the pool; none by default.
  int audioNodePoolLimit = 0;

 private:
  bool _muted = false;
  /// The effects that have ducked the music and not yet finished, and the game time by which the
  /// music is back up after the last of them.
  int _duckingEffects = 0;
  float _unduckedAt = 0;
};

class AudioControllerLocator {
 public:
  /// Empty brings the real controller back.
  static void Provide(Ref<IAudioController> audioController);
  static Ref<IAudioController> Resolve();

 private:
  /// The controller provided in place of the real one, if any.
  static inline Static<Ref<IAudioController>> _audioController;
};
}  // namespace Tarnix::Core
