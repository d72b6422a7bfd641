#pragma once

#include "engine/scene/component.h"
#include "ui/behaviours/procedural_animations.h"

namespace Tarnix::Game {

/// The little motions that code starts, on show (`--scene motions`): a ball that jumps across to
/// the other side of its card and back, turning over, one that shakes, less and less, and one that
/// squashes and stretches, each set off by its button; beside them a ball that pulses while it is
/// picked, and fades back when a tap on the floor lets it go.
class MotionsScene final : public Behaviour {
 public:
  static void Describe(Fields<MotionsScene>& fields);

  void OnStart() override;

  void Jump();
  void Shake();
  void Squeeze();

 private:
  Ref<AnimationJump> _jumper;
  Ref<AnimationShake> _shaker;
  Ref<AnimationSqueeze> _squeezer;
  /// How far the jumper goes across, in world units, and back the next time.
  float _jumpAcross = 1.6f;
  float _jumpHeight = 0.5f;
  float _duration = 0.8f;
  Vector3 _home{0};
  bool _across = false;
};

}  // namespace Tarnix::Game
