/*
 * Plays one music track at a time, two during a crossfade, and effects beside it, each on an audio
 * node from the object pool or newly made. Clips are cached under their completed file names.
 * Music changes run as two routines, a fade and a crossfade, and starting a track or a fade first
 * ends whichever is under way. Ducking for an effect is built on those fades, with a count of the
 * effects that still hold the music down.
 */
#include "input/audio/audio_controller.h"

#include <cmath>
#include <limits>

#include "assets/manager/asset_manager.h"
#include "assets/pools/object_pool.h"
#include "base/numbers.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "core/scene/game_object_extensions.h"
#include "engine/audio/audio_clip.h"
#include "engine/runtime/time.h"
#include "engine/storage/settings.h"

namespace Tarnix::Core {
namespace {

constexpr float kDuckSeconds = 0.25f;
constexpr float kUnduckSeconds = 2;

/// A master volume is at least nothing. One read back from a damaged setting, without end or no
/// number, would reach the mixer as a gain without end, or none at all: no number and no end above
/// are the whole, as with no setting, and no end below is silence.
float MasterVolume(float volume) {
  // No number needs its own test, because std::max(0.0f, NaN) gives 0 and would silence the sound.
  // A volume of -0.5 becomes 0, while 1.5 stays as it is.
  return std::isnan(volume) || volume == std::numeric_limits<float>::infinity()
             ? 1
             : std::max(0.0f, volume);
}

const std::string* FileForAction(const std::string& action) {
  // An action asked for before the shared constants exist plays nothing, like one without a file.
  if (!SharedConstants::IsAvailable()) return nullptr;
  return SharedConstants::Instance()->AudioFileForAction().Find(action);
}

void UnloadClip(const std::string& name) {
  if (const auto assets = AssetManager::Instance()) {
    assets->UnloadAsset(name, WantedType::Of<AudioClip>());
  }
}

}  // namespace

REGISTER_TYPE(AudioController);

void AudioController::Describe(Fields<AudioController>& fields) {
  fields.Optional("introMusic", &AudioController::introMusic);
  fields.Optional("audioNodePoolLimit", &AudioController::audioNodePoolLimit);
}

// On waking rather than starting, so that whoever asks for the controller can use it at once.
void AudioController::OnWake() {
  // The key is the completed name, "theme.wav" for a clip named "theme", because the lookups
  // complete the name too.
  if (introMusic) _cacheClips[ValidateAudioFilename(introMusic->Name())] = introMusic;
  // The setter writes back what it accepted, so a damaged stored volume is also replaced in the
  // settings.
  SetMasterVolumeMusic(Settings::GetFloat(kMasterVolumeMusicKey, 1));
}

void AudioController::OnStart() {
  // Music may have been started between waking and this call; it then plays on, and the intro
  // music is skipped.
  if (_sourceMusicInternal) return;
  SetSourceMusic(CreateNewSource(kMusicSourceName, true));
  if (introMusic) PlayBGMusic(introMusic->Name(), true);
}

Ref<AudioNode> AudioController::CreateNewSource(const std::string& name, bool unmanaged) {
  Ref<SceneObject> object = ObjectPoolFactory::GetObjectPool()->InstantiateOnObject(
      &Owner(), AudioNode::OBJECT_POOL_NAME);
  // The pool may have no object to give; a new one then takes its place.
  if (!object) object = SceneObject::Create(name, &Owner());
  object->SetName(name);

  const Ref<AudioNode> node = ComponentExtensions::GetOrAddComponent<AudioNode>(object);
  node->SetUnmanaged(unmanaged);
  return node;
}

Ref<AudioHandle> AudioController::PlaySFX(const std::string& filename, float volume, float delay,
                                          bool loop, float duckMusicToVolume) {
  // Checked before a node is taken or the music ducked, so a refused effect leaves no trace.
  // Muting lands here as well, since it makes the master volume read 0.
  if (volume <= 0 || MasterVolumeSFX() <= 0 || filename.empty()) return nullptr;

  const Ref<AudioNode> node = CreateNewSource("source_" + filename, false);
  node->Init(*this, filename, loop);
  node->SetVolume(volume, MasterVolumeSFX());
  const auto handle = New<AudioHandle>(*node);

  Delegate<void()> onFinishedDelegate;
  // Only a duck that was counted gets the finishing call. Each one counted needs exactly one, or
  // the count never comes back to 0 and the music stays low.
  if (DuckMusic(duckMusicToVolume))
    onFinishedDelegate = Bind(this, &AudioController::FinishedDuckingMusic);
  node->Play({.delay = delay}, std::move(onFinishedDelegate));
  return handle;
}

Ref<IAudioNode> AudioController::PlaySFX(const std::string& filename, float volume, float delay) {
  // The fourth argument picks the other overload; with three, this function would call itself
  // without end.
  return PlaySFX(filename, volume, delay, false);
}

void AudioController::PlaySFXForAction(const std::string& action, float volume,
                                       float duckMusicToVolume) {
  if (const std::string* file = FileForAction(action)) {
    PlaySFX(*file, volume, 0, false, duckMusicToVolume);
  }
}

void AudioController::PlaySFXNoOverlap(const std::string& filename, int period, float volume) {
  // With a period of 10 and a last play at frame 100, the file is refused up to frame 110 and
  // plays again from 111.
  if (Time::FrameCount() - _lastPlayedSFX.GetOr(filename) <= period) return;
  PlaySFX(filename, volume);
  _lastPlayedSFX[filename] = Time::FrameCount();
}

void AudioController::PlaySFXNoOverlapForAction(const std::string& action, int period,
                                                float volume) {
  if (const std::string* file = FileForAction(action)) PlaySFXNoOverlap(*file, period, volume);
}

bool AudioController::IsPlayingSFX(const std::string& name) const {
  return std::ranges::any_of(_availableSFXSources, [&](const Ref<AudioNode>& node) {
    return node && node->FileName() == name && !node->IsFinished();
  });
}

void AudioController::StopSFX(const std::string& name) {
  for (const Ref<AudioNode>& node : _availableSFXSources) {
    if (node && node->FileName() == name) node->StopAndFlush();
  }
}

void AudioController::StopAllSFX() {
  for (const Ref<AudioNode>& node : _availableSFXSources) {
    if (node) node->Stop();
  }
}

void AudioController::SetMasterVolumeSFX(float volume) {
  if (volume == MasterVolumeSFX()) return;
  _masterVolumeSFX = MasterVolume(volume);
  for (const Ref<AudioNode>& node : _availableSFXSources) {
    // The getter is passed rather than the field, so that a muted controller hands out 0.
    if (node) node->ChangeMasterVolume(MasterVolumeSFX());
  }
}

void AudioController::UpdateSFXVolumeWithUserSettings() {
  SetMasterVolumeSFX(UserInfo::Instance()->EffectsSoundEnabled() ? 1 : 0);
}

bool AudioController::DuckMusic(float volume) {
  // Coming back up to silence would count as a fade-out, and end the track.
  if (volume >= 1 || !_sourceMusicInternal || MasterVolumeMusic() <= 0) return false;

  // An effect that ducks while the music is ducked, or on its way back up, keeps the volume from
  // before the first: taken now, it would be the ducked one, and the music would come back to that
  // and stay low for good.
  const bool isDucked = _duckingEffects > 0 || Time::Now() < _unduckedAt;
  if (!isDucked) {
    // During a crossfade the current node is still on its way up from 0. Its volume of the moment
    // would become the one to return to, so the master is taken instead.
    _preduckedMusicVolume = _crossfadeBGMCoroutineHelper.IsRunning()
                                ? MasterVolumeMusic()
                                : _sourceMusicInternal->Volume();
  }
  ++_duckingEffects;
  FadeBGMTo(volume, kDuckSeconds);
  return true;
}

void AudioController::FinishedDuckingMusic() {
  // With two effects overlapping, the first to finish brings the count from 2 to 1 and the music
  // stays down; the second brings it to 0 and starts the way back. A volume of 0 is no target to
  // return to, as FadeBGMTo would take it for a fade-out and stop the track.
  if (--_duckingEffects > 0 || _preduckedMusicVolume <= 0) return;
  // If the last effect finishes at second 10, this is 12: an effect that ducks at second 11 still
  // counts as ducking lowered music and keeps the older volume.
  _unduckedAt = Time::Now() + kUnduckSeconds;
  FadeBGMTo(_preduckedMusicVolume, kUnduckSeconds);
}

void AudioController::PlayBGMusic(const std::string& filename, bool forceReplay, bool loop,
                                  bool resume, float delay, float crossfadeDuration) {
  const std::string name = ValidateAudioFilename(filename);
  // The completed names are compared, so asking for "theme" while "theme.wav" plays changes
  // nothing, whatever the other arguments say.
  if (!forceReplay && IsPlayingBGMusic() && CurrentBGMFilename() == name) return;

  // A fade of the music before would go on over the new track, and one that ends in a stop would
  // stop it: the new track starts at its own volume.
  _fadeBGMCoroutineHelper.Stop();
  EndCrossfade();
  const bool crossfades = crossfadeDuration > 0;
  // Taken before SetSourceMusic replaces it. If an earlier crossfade was cut short just above,
  // this is the track that was coming in, and it now becomes the one to fade out.
  const Ref<AudioNode> previous = _sourceMusicInternal;
  if (crossfades || !previous) SetSourceMusic(CreateNewSource(kMusicSourceName, true));
  AssetManager::RegisterAssetLoaderToKeep(name);

  // A track stopped at second 42 resumes there. One without a noted place starts at 0 and gets the
  // default options.
  const float start = resume ? _lastMusicTime.GetOr(name) : 0;
  const AudioOptions options =
      Approximately(start, 0) ? AudioOptions::Default : AudioOptions{delay, start};
  InitAndPlaySourceMusic(name, loop, crossfades ? 0 : kMusicSourceDefaultVolume, options);
  if (!crossfades) return;
  // Set only after SetSourceMusic, which ends any crossfade and would have destroyed this node at
  // once.
  _crossfadingOutBGM = previous;
  _crossfadeBGMCoroutineHelper = StartRoutine(Crossfade(delay, crossfadeDuration));
}

void AudioController::InitAndPlaySourceMusic(const std::string& name, bool loop, float volume,
                                             AudioOptions options) {
  _sourceMusicInternal->Init(*this, name, loop);
  // Without a crossfade this can be the node that was playing the track before, so it is stopped
  // before it starts again.
  _sourceMusicInternal->Stop();
  _sourceMusicInternal->Play(options);
  _sourceMusicInternal->SetVolume(volume, MasterVolumeMusic());
}

Routine AudioController::Crossfade(float delay, float duration) {
  // Until the delay is over the old track plays on and the new one runs at volume 0.
  co_await WaitSeconds(delay);
  _sourceMusicInternal->ChangeMasterVolume(MasterVolumeMusic());
  _sourceMusicInternal->FadeIn(duration);
  if (_crossfadingOutBGM) {
    // SetMasterVolumeMusic tells only the current node, so a change made during the delay reaches
    // the outgoing one here.
    _crossfadingOutBGM->ChangeMasterVolume(MasterVolumeMusic());
    _crossfadingOutBGM->FadeOut(duration);
  }
  co_await WaitSeconds(duration);
  // A change of the master volume meanwhile will have cut the fade short.
  _sourceMusicInternal->SetVolume(kMusicSourceDefaultVolume);
  // This stops the very routine that calls it, so it has to stay the last step.
  EndCrossfade();
}

void AudioController::EndCrossfade() {
  _crossfadeBGMCoroutineHelper.Stop();
  // The field is emptied before the node is taken down, so a second call finds nothing left to
  // end. Without a crossfade under way this does nothing.
  if (const Ref<AudioNode> outgoing = std::exchange(_crossfadingOutBGM, nullptr)) {
    StopAudioNode(*outgoing, true);
    Destroy(outgoing->Owner());
  }
}

void AudioController::StopAudioNode(AudioNode& node, bool shouldCleanup) {
  if (!node.FileName().empty()) {
    AssetManager::UnregisterAssetLoaderToKeep(node.FileName());
    // Read before the node is cleaned up, and only for the current music; PlayBGMusic starts from
    // it when asked to resume.
    if (_sourceMusicInternal == &node) _lastMusicTime[node.FileName()] = node.CurrentTime();
  }
  if (shouldCleanup) {
    node.CleanUp();
  } else {
    node.StopAndFlush();
  }
}

void AudioController::StopBGMusic() {
  if (!_sourceMusicInternal) return;
  StopAudioNode(*_sourceMusicInternal, true);
  Destroy(_sourceMusicInternal->Owner());
  // Comes last, because StopAudioNode notes the track's place only while the node is still the
  // current one.
  SetSourceMusic(nullptr);
}

void AudioController::SetSourceMusic(Ref<AudioNode> node) {
  if (node == _sourceMusicInternal) return;
  // Both routines use the current node after their waits without checking it again, so neither may
  // outlive a change of node, least of all a change to none.
  _fadeBGMCoroutineHelper.Stop();
  EndCrossfade();
  _sourceMusicInternal = std::move(node);
}

std::string AudioController::CurrentBGMFilename() const {
  return _sourceMusicInternal ? _sourceMusicInternal->FileName() : "";
}

void AudioController::FadeBGMIn(float duration, float delay) {
  FadeBGM(1, duration, delay, nullptr, true);
}

void AudioController::FadeBGMOut(float duration, float delay) {
  if (!_sourceMusicInternal) return;
  // The master volume is left alone: taking over the 0 reached here would silence the next track
  // too.
  FadeBGM(0, duration, delay, Bind(this, &AudioController::StopBGMusic), false);
}

void AudioController::FadeBGMTo(float targetVolume, float duration, float delay) {
  // A target of 0 or less is more than a quiet volume: it stops the track at the end of the fade.
  if (targetVolume <= 0) return FadeBGMOut(duration, delay);
  FadeBGM(targetVolume, duration, delay, nullptr, true);
}

void AudioController::FadeBGM(float targetVolume, float duration, float delay,
                              Delegate<void()> callback, bool setMasterVolume) {
  // The earlier fade goes together with its callback, so a fade-out that is overtaken by another
  // fade no longer stops the music.
  _fadeBGMCoroutineHelper.Stop();
  EndCrossfade();
  if (!_sourceMusicInternal) return;
  _fadeBGMCoroutineHelper =
      StartRoutine(FadeMusic(targetVolume, duration, delay, std::move(callback), setMasterVolume));
}

Routine AudioController::FadeMusic(float targetVolume, float duration, float delay,
                                   Delegate<void()> callback, bool setMasterVolume) {
  co_await WaitSeconds(delay);
  _sourceMusicInternal->Fade(MasterVolumeMusic(), targetVolume, duration);
  co_await WaitSeconds(duration);
  if (setMasterVolume) {
    // The node fades a frame behind, which a short fade would leave in the master for good.
    _sourceMusicInternal->SetVolume(Clamp01(targetVolume));
    // After a duck to 0.3 the master itself is 0.3, until the fade back up raises it again.
    _masterVolumeMusic = _sourceMusicInternal->Volume();
  }
  // Kept as the last step, since the callback may be StopBGMusic, which stops this routine by way
  // of SetSourceMusic.
  if (callback) callback();
}

void AudioController::SetMasterVolumeMusic(float volume) {
  if (volume == MasterVolumeMusic()) return;
  _masterVolumeMusic = MasterVolume(volume);
  if (_sourceMusicInternal) _sourceMusicInternal->ChangeMasterVolume(_masterVolumeMusic);
  Settings::SetFloat(kMasterVolumeMusicKey, MasterVolumeMusic());
}

void AudioController::UpdateMusicVolumeWithUserSettings() {
  SetMasterVolumeMusic(UserInfo::Instance()->MusicSoundEnabled() ? 1 : 0);
}

std::string AudioController::ValidateAudioFilename(const std::string& name) {
  // Completing a name twice does no harm, as "daub.wav" already has its dot; callers can pass
  // either form.
  return name.find('.') == std::string::npos ? name + ".wav" : name;
}

void AudioController::GetAsyncAudioAsset(const std::string& filename, AudioOptions options,
                                         OnRetrieveAudioAsset callback,
                                         Delegate<void()> onFinishedDelegate) {
  if (const Ref<AudioClip> clip = CachedClipForFileName(filename)) {
    // A cached clip is handed over before this function returns, any other in a later step, so the
    // caller must be ready for the callback before it calls.
    return callback(clip, options, std::move(onFinishedDelegate));
  }
  StartRoutine(LoadClip(ValidateAudioFilename(filename), options, std::move(callback),
                        std::move(onFinishedDelegate)));
}

// The name and delegates are taken by value, because the routine goes on after the caller's own
// may be gone.
Routine AudioController::LoadClip(std::string name, AudioOptions options,
                                  OnRetrieveAudioAsset callback,
                                  Delegate<void()> onFinishedDelegate) {
  Ref<AssetLoadRequest> request = AssetManager::Load<AudioClip>(name);
  co_await request;
  if (!request->LoadedObject() && !AssetManager::IsInstantiated()) {
    // It isn't built in, so only the manager can find it.
    co_await WaitUntil(&AssetManager::IsInstantiated);
    request = AssetManager::Load<AudioClip>(name);
    co_await request;
  }

  const Ref<AudioClip> clip = request->Asset<AudioClip>();
  if (clip) {
    // Another load of the same name may fill the entry during this wait, and its clip then stays
    // in the cache.
    co_await NextFrame();
    // An entry whose clip was unloaded elsewhere is replaced, or the sound would load every time.
    if (!_cacheClips.GetOr(name)) _cacheClips[name] = clip;
  }
  // Called for a clip that failed to load as well, so the caller gets its finishing delegate back
  // and can settle whatever waits on it.
  callback(clip, options, std::move(onFinishedDelegate));
}

Ref<AudioClip> AudioController::CachedClipForFileName(const std::string& filename) const {
  return _cacheClips.GetOr(ValidateAudioFilename(filename));
}

void AudioController::UnloadCachedClipForFileName(const std::string& filename) {
  const std::string name = ValidateAudioFilename(filename);
  // A clip that isn't in the cache ends the call here, with the nodes left untouched.
  if (!_cacheClips.Remove(name)) return;
  // A copy is walked, since cleaning a node up may take it out of the set.
  for (const Ref<AudioNode>& node : _availableSFXSources.ToVector()) {
    if (!node || node->FileName() != filename) continue;
    node->CleanUp();
    break;
  }
  // Unloaded only after the node has been cleaned up, so that it isn't still using the clip.
  UnloadClip(name);
}

void AudioController::UnloadAll() {
  StopBGMusic();
  for (const Ref<AudioNode>& node : _availableSFXSources.ToVector()) {
    if (node) node->CleanUp();
  }
  _availableSFXSources.Clear();
  // The cache's keys are the only list of what to unload, so it is cleared afterwards. The music
  // and the effects have been taken down by then.
  for (const std::string& name : _cacheClips.Keys()) UnloadClip(name);
  _cacheClips.Clear();
}

void AudioControllerLocator::Provide(Ref<IAudioController> audioController) {
  *_audioController = std::move(audioController);
}

Ref<IAudioController> AudioControllerLocator::Resolve() {
  if (*_audioController) return *_audioController;
  // The singleton is looked up at each call and not kept here.
  return AudioController::Instance();
}

}  // namespace Tarnix::Core
