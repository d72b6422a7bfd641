/*
 * Carries one sound at a time from its name to its end. `Init` ties the node to a controller, a
 * name and a source; `Play` then either starts the source or asks the controller for the clip,
 * whose answer leads back into `Play`. `OnFrame` polls for the end and moves a fade, and `CleanUp`
 * gives the node back to the pool or destroys it. Late answers are told apart by `_shouldPlay` and
 * `_latestRequest`, and kept handles by `_generation`.
 */
#include "input/audio/audio_node.h"

#include <cmath>

#include "assets/pools/object_pool.h"
#include "base/log.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "engine/audio/audio_source.h"
#include "engine/runtime/time.h"
#include "input/audio/audio_controller.h"

namespace Tarnix::Core {
namespace {

// Slack added to the time after which `Progress()` reports the end, wherever the source's position
// stands.
constexpr float kKillMargin = 1;  // seconds
// Share of a fade's duration from which it jumps to its target: a 2 s fade ends after about 1.9 s.
constexpr float kFadeSnapsAt = 0.95f;

}  // namespace

const AudioOptions AudioOptions::Default;

// `Play` must follow before the node's next `OnFrame`: with no clip and nothing asked for,
// `IsFinished()` holds and the node would be cleaned up. `SetUnmanaged` must come earlier still,
// as it decides whether the node is registered.
void AudioNode::Init(AudioController& audioController, const std::string& audioName, bool loop) {
  _audioController = &audioController;
  _loop = loop;
  _source = ComponentExtensions::GetOrAddComponent<AudioSource>(*this);
  _source->SetLoop(loop);
  // The same name keeps a clip that is still cached, so the next `Play` needs no load.
  if (audioName != _audioFileName) {
    _audioFileName = audioName;
    StopAndFlush();
  }
  if (!_unmanaged) audioController.RegisterAudioNode(*this);
  SetEnabled(true);
}

void AudioNode::Play(AudioOptions options, Delegate<void()> onFinishedDelegate,
                     bool fromLoadResponse) {
  if (!_source) return;
  // A delay worked out from a spoiled number would keep the node, and any duck it began, for good.
  if (!std::isfinite(options.delay)) options.delay = 0;
  _shouldPlay = true;
  _paused = false;
  if (!_cachedClip) return RequestClip(options, std::move(onFinishedDelegate));
  if (_source->IsPlaying()) return CleanUp();

  // A fresh start ends a fade, but the answer to a load does not: a fade begun while the clip was
  // loading goes on.
  if (!fromLoadResponse) _fading = false;
  if (onFinishedDelegate) {
    CoroutineHelper::DoAfterDelay(options.delay + _cachedClip->Length(),
                                  Closure([onFinishedDelegate](bool) { onFinishedDelegate(); }));
  }
  if (!Log::Guard(_audioFileName, [&] { StartSource(options); })) CleanUp();
}

void AudioNode::RequestClip(AudioOptions options, Delegate<void()> onFinishedDelegate) {
  // Only the newest request may start the sound. If `Play` is called twice before the clip
  // arrives, answer 1 finds `_latestRequest` at 2 and merely runs its delegate.
  const int request = ++_latestRequest;
  // Not bound to the node: `onFinishedDelegate` is owed even if that is destroyed first.
  const auto respond = [node = Ref(this), request](const Ref<AudioClip>& clip, AudioOptions options,
                                                   Delegate<void()> onFinishedDelegate) {
    if (!node) return onFinishedDelegate();
    node->OnAudioAssetLoadResponse(request, clip, options, std::move(onFinishedDelegate));
  };
  _audioController->GetAsyncAudioAsset(_audioFileName, options, Closure(respond),
                                       std::move(onFinishedDelegate));
}

void AudioNode::OnAudioAssetLoadResponse(int request, const Ref<AudioClip>& clip,
                                         AudioOptions options,
                                         Delegate<void()> onFinishedDelegate) {
  // `Stop` and `Pause` both clear `_shouldPlay`, so either of them during a load makes the answer
  // void.
  if (request != _latestRequest || !_shouldPlay) return onFinishedDelegate();
  if (!clip) {
    if (!_unmanaged) CleanUp();
    return onFinishedDelegate();
  }
  _cachedClip = clip;
  Play(options, std::move(onFinishedDelegate), true);
}

void AudioNode::StartSource(AudioOptions options) {
  const float length = _cachedClip->Length();
  // A start at or past the end plays from the beginning: 5 s into a 3 s clip becomes 0. Negative
  // values become 0 too, and so does NaN, because `std::max` returns its first argument when the
  // comparison fails.
  const float position = options.startTime >= length ? 0 : std::max(0.0f, options.startTime);
  _killTime = position + options.delay + length + kKillMargin;
  _startTime = Time::Now() + options.delay;

  _source->SetEnabled(true);
  _source->SetClip(_cachedClip);
  _source->SetPosition(position);
  _source->PlayDelayed(options.delay);
}

// Keeps the clip. An effect's node is then cleaned up by its next `OnFrame`, while an unmanaged
// one can play again without a load.
void AudioNode::Stop() {
  if (_source) _source->Stop();
  _shouldPlay = false;
  _paused = false;
  _fading = false;
}

void AudioNode::StopAndFlush() {
  Stop();
  _cachedClip = nullptr;
  if (_source) _source->SetClip(nullptr);
}

void AudioNode::Pause() {
  if (_source) _source->Pause();
  _shouldPlay = false;
  // Tells a pause from a stop, since both clear `_shouldPlay`; without it `IsFinished()` would
  // give a paused effect's node away.
  _paused = true;
  _fading = false;
}

void AudioNode::RewindAudio() {
  _fading = false;
  if (_source) _source->SetPosition(0);
}

void AudioNode::CleanUp() {
  // A second call does nothing, so a node cannot enter the pool twice.
  if (!IsEnabled()) return;
  StopAndFlush();
  SetEnabled(false);
  // From here on, handles to the sound that has just ended find no node.
  ++_generation;
  if (_unmanaged) return;

  if (!_audioController) return Destroy(Owner());
  _audioController->UnregisterAudioNode(*this);
  const int limit = _audioController->audioNodePoolLimit;
  if (!ObjectPoolFactory::GetObjectPool()->AddObject(&Owner(), OBJECT_POOL_NAME, limit)) {
    return Destroy(Owner());
  }
  Reset();
  GameObjectExtensions::DestroyAllChildren(Owner());
}

// Now rather than at the frame's end: the pool may hand the node to the next sound in this frame,
// whose `Init` must add a source of its own.
void AudioNode::Reset() {
  // `_generation` and `_latestRequest` are not reset. If they began again at 0, a late answer to
  // the former sound's request 1 would pass for the next sound's.
  _audioFileName.clear();
  _cachedClip = nullptr;
  if (const auto source = std::exchange(_source, nullptr)) DestroyImmediate(*source);
  _fading = false;
  _loop = false;
  _shouldPlay = false;
  _paused = false;
  _unmanaged = false;
  SetVolume(1, 1);
  _killTime = 0;
}

void AudioNode::SetVolume(float newVolume, float masterVolume) {
  _nominalVolume = std::max(0.0f, newVolume);
  ChangeMasterVolume(masterVolume);
}

void AudioNode::ChangeMasterVolume(float masterVolume) {
  _masterVolume = masterVolume;
  _fading = false;
  ApplyVolume();
}

void AudioNode::ApplyVolume() {
  // A volume without end, silenced, is no number, which the source would pass to the mixer.
  const float volume = _nominalVolume * _masterVolume;
  if (_source) _source->SetVolume(std::isnan(volume) ? 0 : volume);
}

void AudioNode::Fade(float from, float to, float duration) {
  if (!_source) return;
  _fadeSourceVolume = Clamp01(from);
  _fadeTargetVolume = Clamp01(to);
  _fadeDuration = duration;
  _fadeDurationElapsed = 0;
  _fading = true;
}

void AudioNode::UpdateFade() {
  // A duration of zero or less jumps straight to the target.
  const float progress = _fadeDuration > 0 ? _fadeDurationElapsed / _fadeDuration : 1;
  if (progress >= kFadeSnapsAt) return SetVolume(_fadeTargetVolume);

  // Set directly, because `SetVolume` would end the fade. The elapsed time grows only afterwards,
  // so the first step is heard at exactly the starting volume.
  _nominalVolume = Lerp(_fadeSourceVolume, _fadeTargetVolume, progress);
  ApplyVolume();
  _fadeDurationElapsed += Time::Delta();
}

float AudioNode::Volume() const {
  return _source ? _source->Volume() : 0;
}

float AudioNode::CurrentTime() const {
  return _source ? _source->Position() : 0;
}

bool AudioNode::IsPlaying() const {
  return _source && _source->IsPlaying();
}

float AudioNode::Progress() const {
  // A node still waiting for its clip reports 0, and so does not count as finished.
  if (!_source || !_cachedClip) return 0;
  if (_killTime > 0 && Time::Now() - _startTime > _killTime) return 1;
  const int samples = _cachedClip->SampleCount();
  return samples > 0 ? static_cast<float>(_source->SamplePosition()) / samples : 1;
}

bool AudioNode::IsFinished() const {
  if (!_source || (!_shouldPlay && !_cachedClip)) return true;
  // A loop has no end of its own: an effect's loop is over once stopped, an unmanaged one only
  // when its clip has been let go.
  if (_loop) return !_shouldPlay && !_paused && !_unmanaged;
  // An effect stopped is over, though its delay or its clip's length has yet to run: it would
  // otherwise hold its node until then, which a delay of years makes for good.
  if (!_shouldPlay && !_paused && !_unmanaged) return true;
  return Progress() >= 1;
}

void AudioNode::OnFrame() {
  // Comes before the fade: cleaning up clears `_fading`, so a node just given up is not faded.
  InternalUpdate();
  if (_fading) UpdateFade();
}

void AudioNode::InternalUpdate() {
  if (IsFinished()) CleanUp();
}

Ref<AudioNode> AudioHandle::Node() const {
  // A handle made at generation 4 stops matching when `CleanUp` raises the node's to 5, even if
  // the node is already playing something else.
  return _node && _node->Generation() == _generation ? _node : nullptr;
}

void AudioHandle::Stop() {
  if (const Ref<AudioNode> node = Node()) node->Stop();
}

}  // namespace Tarnix::Core
