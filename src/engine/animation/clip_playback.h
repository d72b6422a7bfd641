#pragma once

#include <vector>

#include "engine/animation/animation_clip.h"

namespace Tarnix {

/// One playing of a clip on an object. A track writes only while its value moves, so a finished
/// clip costs nothing and leaves its properties to others.
class ClipPlayback final : public Object {
 public:
  /// Over the first `blend` seconds, values glide from where they were to the clip's.
  ClipPlayback(Ref<AnimationClip> clip, SceneObject& root, float blend = 0);

  /// Sets the values, then calls the events that have come due. Any of that may `Stop` it.
  void Advance(float seconds);
  void Stop();
  bool IsFinished() const;

 private:
  struct BoundTrack {
    const AnimationClip::Track* track;
    AnimatedProperty property;
    AnimatedValue found;
    std::optional<AnimatedValue> written;
  };

  AnimatedValue Sample(const BoundTrack& bound, float time) const;
  void CallDueEvents();

  Ref<AnimationClip> _clip;
  Ref<SceneObject> _root;
  float _blend;
  std::vector<BoundTrack> _tracks;
  double _time = 0;
  size_t _eventsCalled = 0;  // over all loops
  bool _hasEnded = false;
  bool _isStopped = false;
};

}  // namespace Tarnix
