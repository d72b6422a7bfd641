/*
 * Plays one clip on an object. The constructor binds tracks to properties and records the values
 * found there; `Advance` then samples each track, writes what changed and calls the events that
 * are due. Setting a property or calling an event may stop the playback from within, so
 * `_isStopped` is checked after each.
 */
#include "engine/animation/clip_playback.h"

#include <glm/common.hpp>

#include <algorithm>

#include "base/log.h"
#include "engine/scene/scene_object.h"

namespace Tarnix {

ClipPlayback::ClipPlayback(Ref<AnimationClip> clip, SceneObject& root, float blend)
    : _clip(std::move(clip)), _root(&root), _blend(blend) {
  for (const AnimationClip::Track& track : _clip->tracks) {
    if (const auto property = AnimatedProperty::Find(track.property, root)) {
      // `found` is the start of the blend, the value before the first key and what `Stop`
      // restores. `track` points into the clip, which `_clip` holds.
      _tracks.push_back({.track = &track, .property = *property, .found = property->Get()});
    } else {
      Log::Warning("'{0}' has no '{1}' to animate", root.Path(), track.property.text);
    }
  }
}

void ClipPlayback::Advance(float seconds) {
  if (IsFinished()) return;
  _time += seconds;
  // A clip shorter than its blend lasts until the blend is complete: length 0.2 with blend 0.5
  // ends at 0.5.
  _hasEnded = !_clip->loop && _time >= std::max(_clip->length, _blend);

  const auto time = static_cast<float>(_clip->loop ? std::fmod(_time, _clip->length) : _time);
  for (BoundTrack& bound : _tracks) {
    AnimatedValue value = Sample(bound, time);
    if (_time < _blend && bound.property.IsContinuous()) {
      value.numbers = Lerp(bound.found.numbers, value.numbers, static_cast<float>(_time / _blend));
    }
    if (_clip->snap > 0 && bound.property.IsContinuous()) {
      // With a snap of 2, 7.4 becomes round(3.7) * 2 = 8.
      value.numbers = glm::round(value.numbers / _clip->snap) * _clip->snap;
    }
    // Compares with the last value written here, not with the property, so a change made elsewhere
    // stays until the sampled value changes.
    if (bound.written == value) continue;
    bound.written = value;
    bound.property.Set(value);
    if (_isStopped) return;
  }
  CallDueEvents();
}

void ClipPlayback::Stop() {
  // The exchange lets only the first call restore. A clip that has run out by itself can still be
  // stopped, and then puts its values back.
  if (std::exchange(_isStopped, true) || !_clip->restore) return;
  for (const BoundTrack& bound : _tracks) bound.property.Set(bound.found);
}

bool ClipPlayback::IsFinished() const {
  return _hasEnded || _isStopped;
}

AnimatedValue ClipPlayback::Sample(const BoundTrack& bound, float time) const {
  const std::vector<AnimationClip::Key>& keys = bound.track->keys;
  const auto next = std::ranges::upper_bound(keys, time, {}, &AnimationClip::Key::time);
  if (next == keys.end()) return keys.back().value;

  // Up to its first key, a track comes from the value that it found.
  const bool isFirst = next == keys.begin();
  const AnimatedValue& from = isFirst ? bound.found : (next - 1)->value;
  // Values that can't be interpolated hold until the next key's time is reached.
  if (!bound.property.IsContinuous()) return from;
  // The way to the first key starts at time 0: with that key at 0.5, time 0.25 is halfway from
  // `found`.
  const float progress = InverseLerp(isFirst ? 0 : (next - 1)->time, next->time, time);
  const float eased = next->easing ? next->easing(progress) : progress;
  return {.numbers = LerpUnclamped(from.numbers, next->value.numbers, eased)};
}

void ClipPlayback::CallDueEvents() {
  const std::vector<AnimationClip::Event>& events = _clip->events;
  while (!events.empty() && !_isStopped && _root) {
    // `_eventsCalled` counts across loops. With 2 events and 5 calls made, the next is event 1 of
    // loop 2; at length 3 and event time 1 it is due at 2 * 3 + 1 = 7. A long step can therefore
    // call events of several loops in order.
    const size_t loops = _eventsCalled / events.size();
    if (loops > 0 && !_clip->loop) return;
    const AnimationClip::Event& event = events[_eventsCalled % events.size()];
    if (static_cast<double>(loops) * _clip->length + event.time > _time) return;

    // Counted before the call, so an event without a receiver is skipped once and a nested
    // `Advance` doesn't call the same event again.
    ++_eventsCalled;
    const Ref<SceneObject> receiver =
        event.objectPath.empty() ? _root : _root->FindChild(event.objectPath);
    if (!receiver) continue;
    Log::Guard(event.method, [&] { receiver->SendMessage(event.method, event.argument); });
  }
}

}  // namespace Tarnix
