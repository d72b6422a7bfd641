#pragma once

#include <string>
#include <vector>

#include "engine/animation/animated_property.h"
#include "engine/animation/easing.h"
#include "engine/authoring/asset.h"
#include "engine/authoring/type_info.h"

namespace Tarnix {

/// Values over time for an object and those below it, and methods to call on the way. It is read
/// from `name.clip.yaml`, or written where it is used.
class AnimationClip final : public Asset {
 public:
  struct Key {
    float time = 0;
    Easing easing = nullptr;  // of the way here; none is linear
    AnimatedValue value;
  };

  struct Track {
    PropertyPath property;
    std::vector<Key> keys;
  };

  struct Event {
    float time = 0;
    std::string objectPath;
    std::string method;
    MethodArgument argument;
  };

  static Ref<AnimationClip> Read(const Data& data, ReadContext& context);
  /// Reads a clip's name as well as a clip.
  static Ref<AnimationClip> ReadOrFind(const Data& data, ReadContext& context);

  /// Reports, at `at`, whatever the clip names that `root` lacks.
  void Check(SceneObject& root, const Data& at, ReadContext& context) const;

  float length = 0;
  bool loop = false;
  bool restore = false;  // puts back the values it found when it stops
  /// Above 0, numbers that move smoothly move in whole multiples of this instead, so that the
  /// value changes only when it crosses one: a slow drift of an object by a few pixels then
  /// gives the screen a new picture only as often as the object moves a whole pixel.
  float snap = 0;
  std::vector<Track> tracks;
  std::vector<Event> events;  // in order of time
};

}  // namespace Tarnix
